// End-to-end fixture that drives the real game: a fresh game folder linked to build/game's
// data, a fresh user folder, the binary started with its layout log on (PELMORA_LOG_LAYOUT),
// and real X input through xdotool aimed at the targets the game logs. Needs DISPLAY.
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
#include <string>
#include <thread>
#include <utility>

#include "platform/files.h"
#include "unit/test_support.h"

namespace e2e {

namespace fs = std::filesystem;
using testutil::ReadBytes;
using testutil::Shell;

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
        if (!dir.empty()) plat::RemoveTree(dir);
    }
    std::string Root() const { return dir + "/xdg/Quarrow/Pelmora 2"; }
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
    // Waits (up to 60 s) until text is in the log at least n times.
    bool WaitLog(const std::string& text, int n = 1) {
        for (int i = 0; i < 600; ++i) {
            if (Count(text) >= n) return true;
            if (Reaped()) return Count(text) >= n;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    std::string Window() {
        std::string id = Shell("xdotool search --all --pid " + std::to_string(pid) +
                               " --class REVEZEV 2>/dev/null | head -1");
        id.erase(id.find_last_not_of("\r\n") + 1);
        return id;
    }
    // The game's window once the first menu frame has been laid out, focused.
    void WaitForMenu() {
        ASSERT_TRUE(WaitLog("Settings off ok\n")) << Log();
        win = Window();
        ASSERT_FALSE(win.empty());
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
        std::string geo = Shell("xdotool getwindowgeometry " + win);
        size_t at = geo.find("Geometry: ");
        return at != std::string::npos && std::sscanf(geo.c_str() + at, "Geometry: %dx%d", &winW, &winH) == 2 &&
               winW > 0;
    }
    // The last "layout <name> x y" the game logged.
    std::pair<int, int> Target(const std::string& name) {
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
    // A press and a later release `hold` seconds apart: the game sees them in different frames,
    // as from a hand.
    void Click(const std::string& target, double hold = 0.5) {
        auto [lx, ly] = Target(target);
        auto [x, y] = ToWindow(lx, ly);
        Focus();
        Shell("xdotool mousemove --window " + win + " " + std::to_string(x) + " " + std::to_string(y) +
              " sleep 0.1 mousedown 1 sleep " + std::to_string(hold) + " mouseup 1 sleep 0.3");
    }
    // Real key presses (XTEST) into the focused game window: keys sent to a window that has
    // no focus would arrive as synthetic events without their modifier keys.
    // The key is held until the game has logged its code and a few frames have passed: a press
    // and release read in one frame never count as a press.
    void Key(const std::string& keys, int vk) {
        Focus();
        const std::string line = "\n" + std::to_string(vk) + "\n";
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
};

}  // namespace e2e
