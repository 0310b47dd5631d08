// Scoring and the join effects on a real table (null device, fake clock): the popups and
// bullets a join sets off, the counter catching up with the score, and a one-piece puzzle
// that is won without a join.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "GAME/data/profile.h"
#include "GAME/data/scores.h"
#include "GAME/data/settings_record.h"
#include "GAME/play/pocket.h"
#include "GAME/play/save_file.h"
#include "GAME/play/score.h"
#include "GAME/shell/trophies.h"
#include "GAME/shell/win_dialog.h"
#include "ST/button.h"
#include "platform/files.h"
#include "play_interact_world.h"
#include "unit/data_support.h"

namespace {

using playtest::World;

TEST(WinPlay, JoinSetsOffPopupAndBulletAndTheCounterCatchesUp) {
    World w;
    ASSERT_TRUE(w.StartPuzzle(400, 400, 2, false));
    GAME::PUZZLE_PIECES_SYSTEM& s = *w.sys;
    ASSERT_NE(s.scoreCounter, nullptr);
    EXPECT_EQ(s.scoreCounter->colour, 0xFFD53E07u);
    w.Drag(World::PosOf(s.grid[0]), w.Home(0, 0));
    ASSERT_EQ(s.regCg, 0);

    // Piece (1, 0) beside the anchor: one join. Watch the frames right after the drop.
    const PUZZLE_PIECE* p = s.grid[1];
    const playtest::Point from = World::PosOf(p), to = w.Home(1, 0);
    w.JumpDrag(from, to);
    ASSERT_EQ(s.regCg, 1);
    EXPECT_TRUE(GAME::CanSavePuzzle(s));  // in play and not solved
    ASSERT_EQ(s.effects.size(), 2u);
    auto* text = dynamic_cast<GAME::PUZZLE_EXPENSE*>(s.effects[0]);
    auto* bullet = dynamic_cast<GAME::PARTICLE_BULLET*>(s.effects[1]);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(text->text, "+" + std::to_string(s.regSc));
    EXPECT_EQ(bullet->targetX, 512);
    EXPECT_EQ(bullet->targetY, 1);
    EXPECT_EQ(s.scoreCounter->target, s.regSc);

    // The bullet is gone after about half a second, the text after one; the counter reaches
    // the score in two.
    w.Frames(70);
    EXPECT_EQ(s.effects.size(), 1u);
    w.Frames(40);
    EXPECT_TRUE(s.effects.empty());
    w.Frames(120);
    EXPECT_EQ(s.scoreCounter->Shown(), s.regSc);
}

TEST(WinPlay, OnePiecePuzzleIsWonOnceItLands) {
    World w;
    ASSERT_TRUE(w.StartPuzzle(400, 300, 1, false));
    GAME::PUZZLE_PIECES_SYSTEM& s = *w.sys;
    ASSERT_EQ(s.cols * s.rows, 1);
    ASSERT_EQ(s.pieces.size(), 1u);
    // Landed in StartPuzzle: the closing effect has begun.
    EXPECT_NE(s.winState, -1);
    EXPECT_EQ(s.regSc, 1);
    EXPECT_EQ(s.regFinishP, 1);
    int solved = 0;
    for (int k = 0; k < 600; ++k)
        if (w.Frame() == 0x36) ++solved;
    EXPECT_EQ(s.winState, -2);
    EXPECT_EQ(solved, 1);
    // Nothing restarts it, and a solved puzzle is never written as a save (Ctrl+Q while the
    // win dialog is open must not bring it back to the saves page).
    EXPECT_FALSE(StartSinglePieceWin(s));
    EXPECT_EQ(s.regSc, 1);
    EXPECT_FALSE(GAME::CanSavePuzzle(s));
}

TEST(WinPlay, LevelWinThroughTheTableHookLeavesTheSaveForTheCommit) {
    World w;
    ASSERT_TRUE(w.StartPuzzle(400, 300, 1, false));
    GAME::PUZZLE_PIECES_SYSTEM& s = *w.sys;
    const std::string save = (std::filesystem::current_path() / "7.pzl").string();
    std::ofstream(save) << "<root/>";
    s.saveFile = save;

    PUZZLE_PLAYER_PROFILE record;
    record.puzzlesDone = 4;
    record.trofei[TROPHY_INCONSTANCY] = 1;
    record.score = 20;
    std::unique_ptr<GAME::JDIALOGWIN> dialog;
    int wins = 0;
    s.hooks.levelWin = [&](GAME::PUZZLE_PIECES_SYSTEM& t) {
        ++wins;
        dialog.reset(LevelWin(t, &record, {}));
    };
    s.hooks.winDialogUpdate = [&] { return dialog ? dialog->Update(0, 0.0f) : 0; };

    int solvedAt = -1;
    for (int k = 0; k < 600 && solvedAt < 0; ++k) {
        // The pocket left open until the win.
        if (s.pocket && s.winState != -2) {
            s.pocket->open = 1;
            s.pocket->x = float(s.pocket->openX);
            s.pocket->y = float(s.pocket->openY);
            s.pocket->button->enabled = 0;  // latched, as a click leaves it
        }
        if (w.Frame() == GAME::TABLE_SOLVED) solvedAt = k;
    }
    ASSERT_GE(solvedAt, 0);
    ASSERT_TRUE(dialog);
    ASSERT_NE(s.pocket, nullptr);
    EXPECT_EQ(s.pocket->open, 0);
    EXPECT_EQ(s.pocket->slide, -1);
    EXPECT_EQ(wins, 1);
    EXPECT_TRUE(std::filesystem::exists(save)) << "deleted only once the win is on disk";
    EXPECT_EQ(dialog->record->pieces, 1);
    EXPECT_EQ(dialog->record->score, 1);
    EXPECT_EQ(dialog->record->trophyInconstancy, 2);  // the fifth solved puzzle
    EXPECT_EQ(dialog->record->trophyCollector, 0);    // 1 piece < 10
    // The record moves only as the win is recorded, by the same arithmetic.
    EXPECT_EQ(record.puzzlesDone, 4);
    EXPECT_EQ(record.score, 20);
    const WIN_TOTALS totals = CountWin(s, record);
    EXPECT_EQ(record.trofei[TROPHY_INCONSTANCY], 2);
    EXPECT_EQ(record.puzzlesDone, 5);
    EXPECT_EQ(record.pieces, 1);
    EXPECT_EQ(record.score, 21);
    EXPECT_EQ(record.playSeconds, int(s.regTa));
    EXPECT_TRUE(totals.Match(5, 21, 1, int(s.regTa)));
    // Behind the dialog the pocket slides shut and its button shows it closed.
    w.Frames(100);
    EXPECT_EQ(s.pocket->slide, 0);
    EXPECT_EQ(s.pocket->x, 20.0f);
    EXPECT_EQ(s.pocket->y, 20.0f);
    EXPECT_EQ(s.pocket->button->enabled, 1);

    // Return closes the dialog: the table answers leave.
    w.Frame();
    w.app->input.KeyDown(13);
    EXPECT_EQ(w.Frame(), GAME::TABLE_LEAVE);
    EXPECT_EQ(wins, 1);
}

// A one-piece puzzle played to its win, standing for the picture lnd02.jpg.
bool WonTable(World& w) {
    if (!w.StartPuzzle(400, 300, 1, false)) return false;
    for (int k = 0; k < 600 && w.sys->winState != -2; ++k) w.Frame();
    w.sys->ImgAdr = "lnd02.jpg";
    return w.sys->winState == -2;
}

TEST(WinPlay, SolvedScoreIsWrittenOnceWithTheSettings) {
    World w;
    ASSERT_TRUE(WonTable(w));
    GAME::PUZZLE_PIECES_SYSTEM& s = *w.sys;
    s.rt = 1;
    s.regTa = 754.5f;

    data_test::DataHome home;
    data_test::FakeVideo video;
    PROFILE profile(nullptr, &video);
    const std::string path = ScoresPath(profile);
    ASSERT_FALSE(path.empty());
    profile.GetSettings()->puzzlesDone = 7;

    const std::string save = std::filesystem::path(path).parent_path() / "4.pzl";
    std::ofstream(save) << "<Save/>";
    s.saveFile = save;

    EXPECT_EQ(SaveSolvedScore(s, profile, nullptr), SOLVED_SCORE::WRITTEN);
    EXPECT_EQ(s.scoreSaved, 1);
    EXPECT_FALSE(std::filesystem::exists(save)) << "the win is on disk: the save goes";
    EXPECT_EQ(SaveSolvedScore(s, profile, nullptr), SOLVED_SCORE::ALREADY);  // once per table
    const SCORES_READ read = ParseScores(testutil::ReadBytes(path));
    ASSERT_TRUE(read.whole);
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0].face, "lnd02.jpg");
    EXPECT_EQ(read.rows[0].score, s.regSc);
    EXPECT_EQ(read.rows[0].count, 1);
    EXPECT_TRUE(read.rows[0].rotata);
    EXPECT_DOUBLE_EQ(read.rows[0].time, 754.5);
    // The settings record went out with the row, the win counted in it (once).
    const std::string setBin = testutil::ReadBytes(
        std::filesystem::path(path).parent_path() / "set.bin");
    ASSERT_GE(setBin.size(), 76u);
    EXPECT_EQ(uint8_t(setBin[56]), 8);
    EXPECT_EQ(profile.GetSettings()->puzzlesDone, 8);
}

// When the row or the record cannot reach the disk, the save the puzzle came from stays: the
// player can resume it and win again; and the record in memory does not keep the win.
TEST(WinPlay, ASaveIsKeptWhenTheWinCannotBeWritten) {
    World w;
    ASSERT_TRUE(WonTable(w));
    GAME::PUZZLE_PIECES_SYSTEM& s = *w.sys;

    struct Case {
        const char* what;
        std::function<void(const std::string& folder)> spoil;
    };
    const Case cases[] = {
        {"a scores file too large to read",
         [](const std::string& folder) {
             data_test::WriteBytes(folder + "Progress.xml",
                                   "<root>" + std::string(plat::kMaxDataFileBytes, ' ') + "</root>");
         }},
        {"a folder where the scores file goes",
         [](const std::string& folder) {
             std::filesystem::create_directories(folder + "Progress.xml/x");
         }},
        {"a folder where the settings record goes",
         [](const std::string& folder) {
             std::filesystem::create_directories(folder + "set.bin/x");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data_test::DataHome home;
        data_test::FakeVideo video;
        PROFILE profile(nullptr, &video);
        const std::string folder = profile.PlayerFolder();
        ASSERT_FALSE(folder.empty());
        std::filesystem::remove(folder + "set.bin");
        c.spoil(folder);
        const std::string save = folder + "2.pzl";
        std::ofstream(save) << "<Save/>";
        s.saveFile = save;
        s.scoreSaved = 0;
        EXPECT_EQ(SaveSolvedScore(s, profile, nullptr), SOLVED_SCORE::LOST);
        EXPECT_TRUE(std::filesystem::exists(save));
        // Nothing of the win stays in memory for a later write of the record to carry.
        EXPECT_EQ(profile.GetSettings()->puzzlesDone, 0);
        EXPECT_EQ(profile.GetSettings()->score, 0);
        EXPECT_EQ(profile.GetSettings()->pieces, 0);
    }
}

}  // namespace
