// The win tests' driver on the real binary under Xvfb with real X input: a player who has seen
// the help screens, in a 1024 x 768 window, puts four-piece puzzles together with the mouse
// (PELMORA_LOG_LAYOUT tells where the targets and pieces are) and the test reads the files the
// win leaves in the player's folder.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "GAME/data/settings_record.h"
#include "e2e/game_driver.h"
#include "platform/files.h"

namespace e2e {

class WinDriver : public GameDriver {
protected:
    void SetUp() override {
        GameDriver::SetUp();
        if (IsSkipped()) return;
        SetUpPlayer();
    }
    // The catalogue (its selected second picture lnd02 in four pieces) and the player "Tester".
    void SetUpPlayer() {
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
        // The selected (second) picture: the square lnd02 in four pieces.
        std::ofstream(dir + "/game/pzls.xml", std::ios::trunc)
            << "<?xml version=\"1.0\"?>\n<catalogue><group>"
               "<pic adrSm=\"lnd02.jpg\" amount=\"4\" rot=\"0\" adrFm=\"lnd02.jpg\"/>"
               "<pic adrSm=\"lnd02.jpg\" amount=\"4\" rot=\"0\" adrFm=\"lnd02.jpg\"/>"
               "</group></catalogue>\n";
        // A player who has seen the help screens, in a 1024 x 768 window.
        fs::create_directories(Root() + "/Tester");
        ASSERT_TRUE(plat::WriteAll(Root() + "/LC.pzl", "Tester"));
        PUZZLE_PLAYER_PROFILE rec = DefaultSettings(SCREEN_1024, 1280 * 1024, false);
        rec.screen = SCREEN_1024;
        rec.fullScreen = 0;
        rec.showHelp = 0;
        ASSERT_TRUE(plat::WriteAll(Folder() + "set.bin", EncodeSettingsFile(rec)));
    }
    std::string Folder() const { return Root() + "/Tester/"; }

    std::string Move(int lx, int ly) {
        auto [x, y] = ToWindow(lx, ly);
        return "mousemove --window " + win + " " + std::to_string(x) + " " + std::to_string(y);
    }
    // A drag as a hand makes it, then `tail` (more xdotool commands) in the same command.
    void Drag(int x0, int y0, int x1, int y1, const std::string& tail = "") {
        Focus();
        // Appended piece by piece: GCC 12's Release build warns inside "literal" + string
        // (its bug 105651).
        std::string cmd = "xdotool ";
        cmd += Move(x0 + 2, y0 + 2);
        cmd += " sleep 0.05 ";
        cmd += Move(x0, y0);
        cmd += " sleep 0.1 mousedown 1 sleep 0.12";
        for (int k = 1; k <= 5; ++k) {
            cmd += ' ';
            cmd += Move(x0 + (x1 - x0) * k / 5, y0 + (y1 - y0) * k / 5);
            cmd += " sleep 0.05";
        }
        cmd += " sleep 0.15 mouseup 1";
        cmd += tail;
        Shell(cmd);
    }
    // A point on a piece no piece above it in the pile covers (pieces here are large and lie
    // over each other); false when none of a few candidates is clear.
    static bool FreePoint(const TableView& t, size_t i, int& x, int& y) {
        const Piece& p = t.pieces[i];
        for (int fy : {0, -3, 3, -1, 1})
            for (int fx : {0, -3, 3, -1, 1}) {
                x = p.x + fx * t.cellW / 10;
                y = p.y + fy * t.cellH / 10;
                bool clear = true;
                for (size_t j = 0; j < i && clear; ++j)
                    clear = std::abs(t.pieces[j].x - x) > t.cellW * 6 / 10 ||
                            std::abs(t.pieces[j].y - y) > t.cellH * 6 / 10;
                if (clear) return true;
            }
        return false;
    }
    // The highest piece of the pile not at home that can be taken, where to take it and where
    // to put it down (its home, shifted as the press is from its centre). False when none.
    static bool NextMove(const TableView& t, int& x0, int& y0, int& x1, int& y1) {
        for (size_t i = 0; i < t.pieces.size(); ++i) {
            const Piece& p = t.pieces[i];
            if (t.AtHome(p) || !FreePoint(t, i, x0, y0)) continue;
            x1 = t.HomeX(p) + x0 - p.x;
            y1 = t.HomeY(p) + y0 - p.y;
            return true;
        }
        return false;
    }
    static int NotHome(const TableView& t) {
        int n = 0;
        for (const Piece& p : t.pieces) n += !t.AtHome(p);
        return n;
    }

    // Starts a new puzzle and takes every piece home; the last drop is followed by tail() (made
    // once play has begun, so it may use the play screen's targets).
    void PlayToTheLastDrop(const std::function<std::string()>& tail) {
        Start();
        WaitForMenu();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(ClickUntil("play", "Starting")) << Log();
        ASSERT_TRUE(WaitLog("table end", 1, 60)) << Log();
        DropUntil(0, tail);
    }
    // Takes pieces of the table in play home until `left` are away from it; with 0 the last drop
    // is followed by tail() in the same command.
    void DropUntil(int left, const std::function<std::string()>& tail = {}) {
        for (int guard = 0; guard < 16; ++guard) {
            const TableView t = TableAtRest();
            ASSERT_EQ(t.count, 4) << Log();
            ASSERT_GT(NotHome(t), 0) << "whole before the last drop";
            if (NotHome(t) <= left) return;
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            ASSERT_TRUE(NextMove(t, x0, y0, x1, y1)) << "no piece can be taken\n" << Log();
            if (left == 0 && NotHome(t) == 1) {
                Drag(x0, y0, x1, y1, tail ? tail() : std::string());
                return;
            }
            const int rests = Count("table end");
            Drag(x0, y0, x1, y1);
            WaitLog("table end", rests + 1, 5);
        }
        FAIL() << "the pieces never came home\n" << Log();
    }

    // The win is on disk once: one row with a win id, one puzzle done, no save left.
    void ExpectTheWinRecorded() {
        const std::string progress = ReadBytes(Folder() + "Progress.xml");
        int rows = 0;
        for (size_t at = progress.find("<element"); at != std::string::npos; at = progress.find("<element", at + 1))
            ++rows;
        EXPECT_EQ(rows, 1) << progress << Log();
        EXPECT_NE(progress.find("face=\"lnd02.jpg\""), std::string::npos) << progress;
        EXPECT_NE(progress.find("count=\"4\""), std::string::npos) << progress;
        EXPECT_NE(progress.find(" win=\""), std::string::npos) << progress;
        const PUZZLE_PLAYER_PROFILE rec =
            DecodeSettingsFile(ReadBytes(Folder() + "set.bin"), PUZZLE_PLAYER_PROFILE());
        EXPECT_EQ(rec.puzzlesDone, 1);
        EXPECT_EQ(rec.pieces, 4);
        EXPECT_GT(rec.score, 0);
        for (const auto& e : fs::directory_iterator(Folder()))
            EXPECT_NE(e.path().extension(), ".pzl") << "a save left: " << e.path();
    }
    // Within the sparkles the win is recorded ahead of them (at 3 s a slow machine may already
    // have ended them).
    void ExpectRecordedAheadOfTheSparkles(double delay) {
        if (delay < 2.5) {
            EXPECT_GT(Count("win reported before its sparkles ended"), 0) << Log();
        }
    }
    std::string Sleeping(double seconds) const { return " sleep " + std::to_string(seconds); }
};

}  // namespace e2e
