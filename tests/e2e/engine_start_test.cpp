// The real game binary in a fresh game folder and a fresh user folder under Xvfb: first start,
// "game.xml", the log, a centred window, closing by the window system, and a missing display.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/files.h"
#include "platform/window.h"
#include "unit/test_support.h"

namespace {

using testutil::ReadBytes;
using testutil::Shell;

struct Game : ::testing::Test {
    void SetUp() override {
        char tmpl[] = "/tmp/pelmora_e2e_XXXXXX";
        dir = ::mkdtemp(tmpl);
        ASSERT_TRUE(plat::MakeDirs(dir + "/game"));
        ASSERT_TRUE(plat::MakeDirs(dir + "/xdg"));
    }
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        plat::RemoveTree(dir);
    }
    std::string Conf() const { return dir + "/xdg/Quarrow/Pelmora 2/game.xml"; }
    std::string Log() const { return ReadBytes(dir + "/out.txt"); }

    void Start(bool withDisplay = true) {
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (chdir((dir + "/game").c_str()) != 0) _exit(90);
            setenv("XDG_DATA_HOME", (dir + "/xdg").c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
            if (!withDisplay) unsetenv("DISPLAY");
            if (!freopen((dir + "/out.txt").c_str(), "w", stdout)) _exit(91);
            if (!freopen((dir + "/err.txt").c_str(), "w", stderr)) _exit(92);
            execl(PELMORA_GAME_DIR "/pelmora2", "pelmora2", static_cast<char*>(nullptr));
            _exit(93);
        }
    }
    // The window id once the game shows its window and runs its loop; "" after 60 s.
    std::string WaitForWindow() {
        for (int i = 0; i < 600; ++i) {
            std::string id = Shell("xdotool search --all --pid " + std::to_string(pid) +
                                   " --class REVEZEV 2>/dev/null | head -1");
            if (!id.empty() && Log().find("RUN!") != std::string::npos) {
                id.erase(id.find_last_not_of("\r\n") + 1);
                return id;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return "";
    }
    // Exit status, or -1 when the process did not end within 30 s.
    int WaitExit() {
        for (int i = 0; i < 300; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -1;
    }
    std::string dir;
    pid_t pid = -1;
};

TEST_F(Game, FirstStartWritesConfigAndClosesWith108) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
    Start();
    std::string win = WaitForWindow();
    ASSERT_FALSE(win.empty()) << Log();

    ASSERT_TRUE(plat::InitWindowing());
    bool has1024 = false;
    for (const plat::VideoMode& m : plat::VideoModes())
        if (m.w == 1024 && m.h == 768 && m.refresh == 60 && m.rbits == 8 && m.gbits == 8 && m.bbits == 8)
            has1024 = true;
    plat::Size desk = plat::DesktopSize();
    int w = has1024 ? desk.w : 1024, h = has1024 ? desk.h : 768;
    EXPECT_EQ(ReadBytes(Conf()), "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<Config>\n<Main resX=\"" +
                                 std::to_string(w) + "\" resY=\"" + std::to_string(h) +
                                 "\" support1024=\"" + (has1024 ? "true" : "false") +
                                 "\" FullScreen=\"true\" Log=\"false\" />\n</Config>\n");
    std::string geo = Shell("xdotool getwindowgeometry " + win);
    EXPECT_NE(geo.find(std::to_string(desk.w) + "x" + std::to_string(desk.h)), std::string::npos)
        << "full screen covers the desktop: " << geo;

    Shell("xdotool windowclose " + win);
    EXPECT_EQ(WaitExit(), 108);
    std::string log = Log();
    for (const char* line : {"Grafix init... ", "Programm starting ", "Config created", "Grafix ok",
                             "Config loaded", "RUN!"})
        EXPECT_NE(log.find(std::string(line) + "\n"), std::string::npos) << line;
    EXPECT_LT(log.find("Grafix init... "), log.find("Programm starting "));
}

// A full-screen start opens its window full screen: the first time the window is on the
// screen at all it already covers the desktop (a decorated 1024 x 768 window flashed first).
TEST_F(Game, AFullScreenStartShowsNoOtherWindowFirst) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
    ASSERT_TRUE(plat::InitWindowing());
    const plat::Size desk = plat::DesktopSize();
    Start();
    std::string first;
    for (int i = 0; i < 6000 && first.empty(); ++i) {
        const std::string id = Shell("xdotool search --onlyvisible --pid " + std::to_string(pid) +
                                     " 2>/dev/null | head -1");
        if (!id.empty()) first = Shell("xdotool getwindowgeometry " + id);
        else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(first.empty()) << Log();
    EXPECT_NE(first.find("Position: 0,0"), std::string::npos) << first;
    EXPECT_NE(first.find(std::to_string(desk.w) + "x" + std::to_string(desk.h)), std::string::npos)
        << first;
    ASSERT_FALSE(WaitForWindow().empty()) << Log();
}

TEST_F(Game, WindowedModeIsCentred) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
    ASSERT_TRUE(plat::MakeDirs(dir + "/xdg/Quarrow/Pelmora 2"));
    const std::string conf =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<Config>\n<Main resX=\"800\" resY=\"600\" "
        "support1024=\"false\" FullScreen=\"false\" Log=\"false\" />\n</Config>\n";
    ASSERT_TRUE(plat::WriteAll(Conf(), conf));
    Start();
    std::string win = WaitForWindow();
    ASSERT_FALSE(win.empty()) << Log();
    ASSERT_TRUE(plat::InitWindowing());
    plat::Size desk = plat::DesktopSize();
    std::string geo;
    // The window system applies position and size asynchronously.
    for (int i = 0; i < 50; ++i) {
        geo = Shell("xdotool getwindowgeometry " + win);
        if (geo.find("800x600") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_NE(geo.find("Geometry: 800x600"), std::string::npos) << geo;
    // A window manager places its frame where the window asked to be, so the client area may
    // sit a border and a title bar lower and to the right.
    int x = -1, y = -1;
    size_t at = geo.find("Position: ");
    ASSERT_NE(at, std::string::npos) << geo;
    ASSERT_EQ(std::sscanf(geo.c_str() + at, "Position: %d,%d", &x, &y), 2) << geo;
    EXPECT_GE(x, desk.w / 2 - 400) << geo;
    EXPECT_LE(x, desk.w / 2 - 400 + 16) << geo;
    EXPECT_GE(y, desk.h / 2 - 300) << geo;
    EXPECT_LE(y, desk.h / 2 - 300 + 48) << geo;
    Shell("xdotool windowclose " + win);
    EXPECT_EQ(WaitExit(), 108);
    EXPECT_EQ(ReadBytes(Conf()), conf) << "a good file is left as it was";
}

TEST_F(Game, NoDisplayReportsErrorInitRender) {
    Start(false);
    int status = WaitExit();
    EXPECT_NE(status, 0);
    EXPECT_NE(status, -1) << "the game must end on its own";
    EXPECT_NE(ReadBytes(dir + "/err.txt").find("Error Init Render"), std::string::npos);
    EXPECT_NE(Log().find("MESSAGE [Error] Error Init Render"), std::string::npos);
}

}  // namespace
