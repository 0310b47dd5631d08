// End-to-end fixture that drives the real game: a fresh game folder linked to build/game's
// data, a fresh user folder, the binary started with its layout log on (PELMORA_LOG_LAYOUT),
// and real X input through xdotool aimed at the targets the game logs, screenshots and the
// table the game logs at rest read back. Needs DISPLAY.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/image.h"
#include "unit/test_support.h"

namespace e2e {

namespace fs = std::filesystem;
using testutil::ReadBytes;
using testutil::Shell;

// A piece as the table logs it: "piece COL ROW X Y TRT GROUP" (logical pixels).
struct Piece {
    int col = 0, row = 0, x = 0, y = 0, trt = 0, group = 0;
};

// The last block the table logged at rest: "table N COLS ROWS CELLW CELLH HX HY", one piece
// line each, top of the pile first, "table end".
struct TableView {
    int count = 0, cols = 0, rows = 0, cellW = 0, cellH = 0, homeX = 0, homeY = 0;
    std::vector<Piece> pieces;
    int HomeX(const Piece& p) const { return homeX + cellW * p.col; }
    int HomeY(const Piece& p) const { return homeY + cellH * p.row; }
    bool AtHome(const Piece& p) const {
        return std::abs(p.x - HomeX(p)) <= 2 && std::abs(p.y - HomeY(p)) <= 2;
    }
};

class GameDriver : public ::testing::Test {
public:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
        char tmpl[] = "/tmp/pelmora_game_e2e_XXXXXX";
        dir = ::mkdtemp(tmpl);
        const fs::path built = PELMORA_GAME_DIR;
        fs::create_directories(dir + "/game");
        fs::create_directories(dir + "/xdg");
        fs::create_directory_symlink(built / "DATA", dir + "/game/DATA");
        for (const char* f : {"Font_big.fnt", "PuzzleComix.fnt", "numbers.fnt", "pzls.xml"})
            fs::copy_file(built / f, dir + "/game/" + f);
    }
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (dir.empty()) return;
        // A sanitizer build checks the heap when the game ends normally: a leak or a memory
        // error it reports fails the test, whatever the test itself looked at.
        const std::string err = ReadBytes(dir + "/err.txt");
        bool reported = false;
        for (const char* report : {"ERROR: LeakSanitizer", "ERROR: AddressSanitizer",
                                   "LeakSanitizer has encountered a fatal error"})
            reported = reported || err.find(report) != std::string::npos;
        EXPECT_FALSE(reported) << err;
        // Whatever else failed (an unexpected exit status, say), the game's standard error may
        // say why.
        if (HasFailure() && !reported) std::cerr << "the game's standard error:\n" << err << "\n";
        plat::RemoveTree(dir);
    }
    std::string Root() const { return dir + "/xdg/Quarrow/Pelmora 2"; }
    // The player the game last chose ("LC.pzl"), once it reads `expected` or after 10 s: the
    // game logs its choice just before it writes the file.
    std::string LastPlayer(const std::string& expected) const {
        const std::string path = Root() + "/LC.pzl";
        WaitFor([&] { return ReadBytes(path) == expected; }, 10);
        return ReadBytes(path);
    }
    std::string Log() const { return ReadBytes(dir + "/out.txt"); }

    void Start() {
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (chdir((dir + "/game").c_str()) != 0) _exit(90);
            setenv("XDG_DATA_HOME", (dir + "/xdg").c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
            setenv("PELMORA_LOG_LAYOUT", "1", 1);
            if (!freopen((dir + "/out.txt").c_str(), "w", stdout)) _exit(91);
            if (!freopen((dir + "/err.txt").c_str(), "w", stderr)) _exit(92);
            execl(PELMORA_GAME_DIR "/pelmora2", "pelmora2", static_cast<char*>(nullptr));
            _exit(93);
        }
    }
    // Occurrences of text in the log.
    int Count(const std::string& text) const {
        const std::string log = Log();
        int n = 0;
        for (size_t p = log.find(text); p != std::string::npos; p = log.find(text, p + 1)) ++n;
        return n;
    }
    // Polls (up to `seconds`) until ok() holds.
    static bool WaitFor(const std::function<bool()>& ok, double seconds = 60) {
        for (int i = 0; i < int(seconds * 10); ++i) {
            if (ok()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return ok();
    }
    // Waits (up to `seconds`) until text is in the log at least n times; no longer than the
    // game runs.
    bool WaitLog(const std::string& text, int n = 1, double seconds = 60) {
        for (int i = 0; i < int(seconds * 10); ++i) {
            if (Count(text) >= n) return true;
            if (Reaped()) return Count(text) >= n;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return Count(text) >= n;
    }
    std::string Window() {
        // Appended, not "literal" + a temporary: GCC 12 at -O3 may warn inside that operator
        // (bug 105651) in every test that calls this.
        std::string cmd = "xdotool search --all --pid ";
        cmd += std::to_string(pid);
        cmd += " --class REVEZEV 2>/dev/null | head -1";
        std::string id = Shell(cmd);
        id.erase(id.find_last_not_of("\r\n") + 1);
        return id;
    }
    // The game's window once the first menu frame has been laid out, focused.
    void WaitForMenu() {
        ASSERT_TRUE(WaitLog("Settings off ok\n")) << Log();
        // The window may be mapped a moment after the first frame has been logged.
        WaitFor([&] { return !(win = Window()).empty(); }, 10);
        ASSERT_FALSE(win.empty()) << Shell("xdotool search --class REVEZEV") << " pid " << pid;
        // The first frame may switch the video mode; let the window system settle.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Focus();
        for (int i = 0; i < 50 && !Geometry(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Raises and focuses the game window and waits until it has the focus: a game that lost
    // it pauses (and minimises), and input to a paused game is never seen by its frames.
    void Focus() {
        for (int i = 0; i < 50; ++i) {
            Shell("xdotool windowactivate --sync " + win + " windowfocus --sync " + win + " 2>/dev/null");
            std::string focused = Shell("xdotool getwindowfocus 2>/dev/null");
            focused.erase(focused.find_last_not_of("\r\n") + 1);
            if (focused == win) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // The game resumes on the focus event it is about to read.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    // The window's client size; false until it is known.
    bool Geometry() {
        int x = 0, y = 0;
        return Geometry(x, y, winW, winH) && winW > 0;
    }
    // The window's client position and size.
    bool Geometry(int& x, int& y, int& w, int& h) {
        const std::string geo = Shell("xdotool getwindowgeometry " + win);
        const size_t p = geo.find("Position: "), g = geo.find("Geometry: ");
        return p != std::string::npos && g != std::string::npos &&
               std::sscanf(geo.c_str() + p, "Position: %d,%d", &x, &y) == 2 &&
               std::sscanf(geo.c_str() + g, "Geometry: %dx%d", &w, &h) == 2;
    }
    // The last "layout <name> x y" the game logged (waiting up to 10 s for it: the log is
    // written in blocks, so it can lag behind other lines).
    std::pair<int, int> Target(const std::string& name) {
        WaitFor([&] { return Count("layout " + name + " ") > 0; }, 10);
        const std::string log = Log();
        size_t at = log.rfind("layout " + name + " ");
        EXPECT_NE(at, std::string::npos) << name;
        int x = 0, y = 0;
        if (at != std::string::npos) std::sscanf(log.c_str() + at + 8 + name.size(), "%d %d", &x, &y);
        return {x, y};
    }
    // Logical pixels to window pixels: the logical screen is scaled uniformly and centred.
    std::pair<int, int> ToWindow(int x, int y) {
        auto [lw, lh] = Target("screen");
        Geometry();
        const double s = std::min(double(winW) / lw, double(winH) / lh);
        const double ox = (winW - lw * s) / 2, oy = (winH - lh * s) / 2;
        return {int(ox + x * s), int(oy + y * s)};
    }
    // A press and a later release `hold` seconds apart at logical (lx, ly): the game sees them
    // in different frames, as from a hand.
    void ClickAt(int lx, int ly, double hold = 0.5) {
        auto [x, y] = ToWindow(lx, ly);
        Focus();
        Shell("xdotool mousemove --window " + win + " " + std::to_string(x) + " " + std::to_string(y) +
              " sleep 0.1 mousedown 1 sleep " + std::to_string(hold) + " mouseup 1 sleep 0.3");
    }
    void Click(const std::string& target, double hold = 0.5) {
        auto [lx, ly] = Target(target);
        ClickAt(lx, ly, hold);
    }
    // Clicks at logical (lx, ly) until text is in the log once more than before the first
    // click: a click that reaches the game while a focus change has paused it, or whose press
    // and release fall into one slow frame of a loaded machine, is lost; so an answer missing
    // after 5 s clicks again, holding longer. False when it never came or the game ended. For
    // targets where a second click does no harm.
    bool ClickAtUntil(int lx, int ly, const std::string& text, int tries = 5) {
        return ClickRepeated([&] { return std::make_pair(lx, ly); }, text, tries);
    }
    // The same at a target (looked up again for each click: the screen may have moved it).
    bool ClickUntil(const std::string& target, const std::string& text, int tries = 5) {
        return ClickRepeated([&] { return Target(target); }, text, tries);
    }
    // Real key presses (XTEST) into the focused game window: keys sent to a window that has
    // no focus would arrive as synthetic events without their modifier keys.
    // The key is held until the game has logged its code and a few frames have passed: a press
    // and release read in one frame never count as a press.
    void Key(const std::string& keys, int vk) {
        Focus();
        std::string line = "\n";  // appended, as in Window()
        line += std::to_string(vk);
        line += '\n';
        const int before = Count(line);
        Shell("xdotool keydown " + keys);
        for (int i = 0; i < 100 && Count(line) == before; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        Shell("xdotool keyup " + keys);
        // A release and the next press read in one frame cancel out (the counter goes 0xFF,
        // then 0): leave the loop time for frames in between, even on a loaded machine.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    // True once the process has ended (its status kept in lastStatus).
    bool Reaped() {
        if (pid < 0) return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid) return false;
        pid = -1;
        lastStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
        return true;
    }
    // Exit status, or -1 when the process did not end within 30 s.
    int WaitExit() {
        for (int i = 0; i < 300; ++i) {
            if (Reaped()) return lastStatus;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -1;
    }
    // The whole screen as a PNG in the test's working folder, kept for a look; its pixels.
    plat::Image Screenshot(const std::string& name) {
        const std::string file = (fs::current_path() / name).string();
        Shell("xwd -root -silent | convert xwd:- '" + file + "' 2>/dev/null");
        plat::Image img;
        EXPECT_TRUE(plat::DecodeImageFile(file, img)) << file;
        return img;
    }
    // The last table the game logged at rest; empty before the first.
    TableView TableAtRest() const {
        std::istringstream in(Log());
        std::string line;
        TableView cur, done;
        while (std::getline(in, line)) {
            if (line.rfind("table end", 0) == 0) {
                done = cur;
            } else if (line.rfind("table ", 0) == 0) {
                cur = TableView();
                std::sscanf(line.c_str(), "table %d %d %d %d %d %d %d", &cur.count, &cur.cols, &cur.rows,
                            &cur.cellW, &cur.cellH, &cur.homeX, &cur.homeY);
            } else if (line.rfind("piece ", 0) == 0) {
                Piece p;
                std::sscanf(line.c_str(), "piece %d %d %d %d %d %d", &p.col, &p.row, &p.x, &p.y, &p.trt,
                            &p.group);
                cur.pieces.push_back(p);
            }
        }
        return done;
    }
    // The player folder holding set.bin, "" when there is none.
    std::string PlayerSettings() {
        if (!fs::exists(Root())) return "";
        for (const auto& e : fs::directory_iterator(Root()))
            if (e.is_directory() && fs::exists(e.path() / "set.bin")) return (e.path() / "set.bin").string();
        return "";
    }

    std::string dir, win;
    pid_t pid = -1;
    int lastStatus = -1;
    int winW = 0, winH = 0;

private:
    bool ClickRepeated(const std::function<std::pair<int, int>()>& where, const std::string& text, int tries) {
        const int before = Count(text);
        for (int t = 0; t < tries; ++t) {
            const auto [lx, ly] = where();
            ClickAt(lx, ly, 0.3 + 0.4 * t);
            for (int i = 0; i < 50; ++i) {
                if (Count(text) > before) return true;
                if (Reaped()) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        return Count(text) > before;
    }
};

}  // namespace e2e
