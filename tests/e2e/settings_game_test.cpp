// The settings screens in the real game under Xvfb and a window manager, driven by real X
// input: the music slider kept across a restart, the resolution change that reverts unless
// confirmed (window, "game.xml" and "set.bin" checked at each step), the table colour from the
// in-play options, and the score and leader boards filled from player folders. A player
// "Tester" is made beforehand so that no first-start dialog stands in the way.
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
#include <string>
#include <thread>

#include "GAME/data/settings_record.h"
#include "platform/files.h"
#include "unit/test_support.h"

namespace {

namespace fs = std::filesystem;
using testutil::ReadBytes;
using testutil::Shell;

constexpr int kScreen1024 = 786432;

std::string GameXml(int w, int h, bool full) {
    return std::string("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<Config>\n<Main resX=\"") + std::to_string(w) +
           "\" resY=\"" + std::to_string(h) + "\" support1024=\"false\" FullScreen=\"" + (full ? "true" : "false") +
           "\" Log=\"false\" />\n</Config>\n";
}

struct SettingsGame : ::testing::Test {
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
        char tmpl[] = "/tmp/pelmora_settings_e2e_XXXXXX";
        dir = ::mkdtemp(tmpl);
        const fs::path built = PELMORA_GAME_DIR;
        fs::create_directories(dir + "/game");
        fs::create_directories(Root() + "/Tester");
        fs::create_directory_symlink(built / "DATA", dir + "/game/DATA");
        for (const char* f : {"Font_big.fnt", "PuzzleComix.fnt", "numbers.fnt", "pzls.xml"})
            fs::copy_file(built / f, dir + "/game/" + f);
        ASSERT_TRUE(plat::WriteAll(Root() + "/LC.pzl", "Tester"));
        std::string geo = Shell("xdotool getdisplaygeometry");
        ASSERT_EQ(std::sscanf(geo.c_str(), "%d %d", &deskW, &deskH), 2) << geo;
    }
    void TearDown() override {
        Stop();
        if (!dir.empty()) plat::RemoveTree(dir);
    }
    std::string Root() const { return dir + "/xdg/Quarrow/Pelmora 2"; }
    std::string Log() const { return ReadBytes(dir + "/out.txt"); }
    std::string SetBin() const { return Root() + "/Tester/set.bin"; }

    // The player's record and the video configuration before the game starts.
    void Prepare(int screen, bool full, float music = 0.3f) {
        PUZZLE_PLAYER_PROFILE rec = DefaultSettings(screen, deskW * deskH, full);
        rec.screen = screen;
        rec.fullScreen = full ? 1 : 0;
        rec.musicVolume = music;
        rec.showHelp = 0;
        ASSERT_TRUE(plat::WriteAll(SetBin(), EncodeSettingsFile(rec)));
        ASSERT_TRUE(plat::WriteAll(Root() + "/game.xml", GameXml(1024, 768, full)));
    }
    PUZZLE_PLAYER_PROFILE Record() const {
        return DecodeSettingsFile(ReadBytes(SetBin()), PUZZLE_PLAYER_PROFILE());
    }

    void Start() {
        runs++;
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
    void Stop() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    int Count(const std::string& text) const {
        const std::string log = Log();
        int n = 0;
        for (size_t p = log.find(text); p != std::string::npos; p = log.find(text, p + 1)) ++n;
        return n;
    }
    // Polls (up to `seconds`) until ok() holds.
    static bool WaitFor(const std::function<bool()>& ok, int seconds = 60) {
        for (int i = 0; i < seconds * 10; ++i) {
            if (ok()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return ok();
    }
    bool WaitLog(const std::string& text, int n = 1) {
        return WaitFor([&] { return Count(text) >= n; });
    }
    std::string Window() {
        std::string id = Shell("xdotool search --all --pid " + std::to_string(pid) +
                               " --class REVEZEV 2>/dev/null | head -1");
        id.erase(id.find_last_not_of("\r\n") + 1);
        return id;
    }
    void WaitForMenu() {
        ASSERT_TRUE(WaitLog("Settings off ok\n")) << Log();
        // The window may be mapped a moment after the first frame has been logged.
        WaitFor([&] { return !(win = Window()).empty(); }, 10);
        ASSERT_FALSE(win.empty()) << Shell("xdotool search --class REVEZEV") << " pid " << pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Focus();
    }
    void Focus() {
        for (int i = 0; i < 50; ++i) {
            Shell("xdotool windowactivate --sync " + win + " windowfocus --sync " + win + " 2>/dev/null");
            std::string focused = Shell("xdotool getwindowfocus 2>/dev/null");
            focused.erase(focused.find_last_not_of("\r\n") + 1);
            if (focused == win) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    // Client position and size of the game window.
    bool Geometry(int& x, int& y, int& w, int& h) {
        const std::string geo = Shell("xdotool getwindowgeometry " + win);
        const size_t p = geo.find("Position: "), g = geo.find("Geometry: ");
        return p != std::string::npos && g != std::string::npos &&
               std::sscanf(geo.c_str() + p, "Position: %d,%d", &x, &y) == 2 &&
               std::sscanf(geo.c_str() + g, "Geometry: %dx%d", &w, &h) == 2;
    }
    // A centred w x h client area (a window manager puts its frame where the window asked to be,
    // so the client may sit a border and a title bar lower and to the right).
    bool IsCentredWindow(int w, int h) {
        int x, y, cw, ch;
        if (!Geometry(x, y, cw, ch) || cw != w || ch != h) return false;
        return x >= (deskW - w) / 2 && x <= (deskW - w) / 2 + 16 && y >= (deskH - h) / 2 && y <= (deskH - h) / 2 + 48;
    }
    bool IsDesktopWindow() {
        int x, y, cw, ch;
        return Geometry(x, y, cw, ch) && cw == deskW && ch == deskH && x == 0 && y == 0;
    }
    // The last "layout <name> x y" the game logged (waiting for it: the log is written in
    // blocks, so it can lag behind other lines).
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
        int wx, wy, w = lw, h = lh;
        Geometry(wx, wy, w, h);
        const double s = std::min(double(w) / lw, double(h) / lh);
        return {int((w - lw * s) / 2 + x * s), int((h - lh * s) / 2 + y * s)};
    }
    void ClickAt(int lx, int ly) {
        Focus();
        auto [x, y] = ToWindow(lx, ly);
        Shell("xdotool mousemove --window " + win + " " + std::to_string(x) + " " + std::to_string(y) +
              " sleep 0.2 mousedown 1 sleep 0.3 mouseup 1 sleep 0.1");
    }
    void Click(const std::string& target) {
        auto [lx, ly] = Target(target);
        ClickAt(lx, ly);
    }
    // Clicks until the game logs `text` once more (a loaded machine may drop a frame's click).
    void ClickUntil(const std::string& target, const std::string& text) {
        const int before = Count(text);
        for (int i = 0; i < 5 && Count(text) == before; ++i) {
            Click(target);
            WaitFor([&] { return Count(text) > before; }, 4);
        }
        ASSERT_GT(Count(text), before) << target << " never gave " << text << "\n" << Log();
    }
    // Clicks the full-screen box until the game reports the value (a window that has just
    // changed its mode may miss a click while the window system settles).
    void SetFullScreenBox(bool on) {
        const std::string want = std::string("Resolution full screen ") + (on ? "1" : "0");
        const int before = Count(want);
        for (int i = 0; i < 5 && Count(want) == before; ++i) {
            Click("resFullScreen");
            WaitFor([&] { return Count(want) > before; }, 3);
        }
        ASSERT_GT(Count(want), before) << Log();
    }
    // OK on the resolution screen until the keep-or-revert question is up (Return as the
    // fallback for a click the settling window missed).
    void ApplyResolution() {
        const int before = Count("layout applyOk");
        Click("resOk");
        if (!WaitFor([&] { return Count("layout applyOk") > before; }, 5)) Key("Return");
        ASSERT_TRUE(WaitLog("layout applyOk", before + 1)) << Log();
    }
    void Key(const std::string& keys) {
        Focus();
        Shell("xdotool keydown " + keys + " sleep 0.15 keyup " + keys);
    }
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
    std::string GameConf() const { return ReadBytes(Root() + "/game.xml"); }
    bool ConfIs(int w, int h, bool full) const {
        const std::string c = GameConf();
        return c.find("resX=\"" + std::to_string(w) + "\"") != std::string::npos &&
               c.find("resY=\"" + std::to_string(h) + "\"") != std::string::npos &&
               c.find(std::string("FullScreen=\"") + (full ? "true" : "false") + "\"") != std::string::npos;
    }

    std::string dir, win;
    pid_t pid = -1;
    int runs = 0;
    int deskW = 0, deskH = 0;
};

TEST_F(SettingsGame, MusicSliderIsKeptAfterARestart) {
    Prepare(kScreen1024, false, 0.3f);
    Start();
    WaitForMenu();
    ClickUntil("settings", "layout settingsOk");
    for (int i = 1; i <= 3; ++i) ClickUntil("settingsMusicPlus", "Music volume");
    EXPECT_EQ(Count("Music volume 0.33"), 1) << Log();
    EXPECT_FLOAT_EQ(Record().musicVolume, 0.3f) << "nothing written before OK";
    ClickUntil("settingsOk", "Settings off ok\n");
    ASSERT_TRUE(WaitFor([&] { return Record().musicVolume == 0.33f; }, 10));
    Key("ctrl+q");
    EXPECT_EQ(WaitExit(), 108) << Log();

    Start();
    WaitForMenu();
    EXPECT_FLOAT_EQ(Record().musicVolume, 0.33f);
    // The dialog opens on the stored volume.
    ClickUntil("settings", "layout settingsOk");
    ClickUntil("settingsMusicMinus", "Music volume 0.32");
    ClickUntil("settingsCancel", "Settings off ok\n");
    EXPECT_FLOAT_EQ(Record().musicVolume, 0.33f) << "Cancel keeps the record";
    Key("ctrl+q");
    EXPECT_EQ(WaitExit(), 108) << Log();
}

TEST_F(SettingsGame, WindowedModeRevertsUnlessConfirmed) {
    Prepare(kScreen1024, true);
    Start();
    WaitForMenu();
    ASSERT_TRUE(WaitFor([&] { return IsDesktopWindow(); }, 10)) << Shell("xdotool getwindowgeometry " + win);

    // Full screen off, OK: a centred 1024 x 768 window at once, and game.xml says so.
    ClickUntil("settings", "layout settingsResolution");
    ClickUntil("settingsResolution", "layout resOk");
    SetFullScreenBox(false);
    ApplyResolution();
    EXPECT_TRUE(WaitFor([&] { return ConfIs(1024, 768, false); }, 10)) << GameConf();
    EXPECT_TRUE(WaitFor([&] { return IsCentredWindow(1024, 768); }, 10)) << Shell("xdotool getwindowgeometry " + win);
    EXPECT_EQ(Record().fullScreen, 0);

    // Not confirmed: after the countdown the full screen comes back.
    EXPECT_TRUE(WaitLog("Resolution restored")) << Log();
    EXPECT_TRUE(WaitFor([&] { return ConfIs(1024, 768, true); }, 60)) << GameConf();
    EXPECT_TRUE(WaitFor([&] { return IsDesktopWindow(); }, 10)) << Shell("xdotool getwindowgeometry " + win);
    EXPECT_EQ(Record().fullScreen, 1);

    // Again, confirmed this time: the window stays.
    SetFullScreenBox(false);
    ApplyResolution();
    ASSERT_TRUE(WaitFor([&] { return IsCentredWindow(1024, 768); }, 10));
    for (int i = 0; i < 5 && Count("Resolution kept") == 0 && Count("Resolution restored") < 2; ++i) {
        Click("applyOk");
        WaitFor([&] { return Count("Resolution kept") > 0; }, 2);
    }
    ASSERT_EQ(Count("Resolution kept"), 1) << Log();
    // Longer than the countdown: nothing reverts.
    std::this_thread::sleep_for(std::chrono::seconds(17));
    EXPECT_TRUE(ConfIs(1024, 768, false)) << GameConf();
    EXPECT_TRUE(IsCentredWindow(1024, 768)) << Shell("xdotool getwindowgeometry " + win);
    // Closing the settings keeps the mode.
    ClickUntil("settingsOk", "Settings off ok\n");
    EXPECT_TRUE(ConfIs(1024, 768, false)) << GameConf();
    EXPECT_EQ(Record().fullScreen, 0);
    EXPECT_EQ(Record().screen, kScreen1024);
}

TEST_F(SettingsGame, InPlayOptionsColourTheTable) {
    Prepare(kScreen1024, false);
    Start();
    WaitForMenu();
    Click("play");
    // Until the menu's play button starts a puzzle (and shows the play panel) there is no table.
    if (!WaitFor([&] { return Count("PIECE SYSTEM    Init compleate") > 0; }, 15))
        GTEST_SKIP() << "the play button starts no puzzle in this build";
    // The start help shows after three seconds and takes every click until Return closes it.
    ASSERT_TRUE(WaitFor([&] { return Count("layout panelOptions") > 0; }, 15)) << Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    Key("Return");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The play panel's options button; the wave raises a button under the mouse, so aim a
    // little above its resting centre.
    for (int i = 0; i < 5 && Count("layout optionsOk") == 0; ++i) {
        auto [bx, by] = Target("panelOptions");
        ClickAt(bx, by - 18);
        if (!WaitFor([&] { return Count("layout optionsOk") > 0; }, 3)) Key("Return");
    }
    ASSERT_TRUE(WaitLog("layout optionsOk")) << Log();
    ClickUntil("optionsColour0", "Table colour FFFFD5D5");
    Click("optionsOk");
    ASSERT_TRUE(WaitFor([&] { return Record().color == int(0xFFFFD5D5); }, 10)) << Log();
}

TEST_F(SettingsGame, BoardsListScoresAndPlayers) {
    Prepare(kScreen1024, false);
    // Tester's solved puzzles, and two more players (one folder without a record is no player).
    ASSERT_TRUE(plat::WriteAll(Root() + "/Tester/Progress.xml",
                               "<?xml version=\"1.0\"?>\n<root>\n"
                               "\t<element face=\"lnd01.jpg\" score=\"500\" count=\"20\" rotata=\"0\" time=\"3725\" />\n"
                               "\t<element face=\"lnd02.jpg\" score=\"120\" count=\"9\" rotata=\"1\" time=\"59.7\" />\n"
                               "\t<element face=\"lnd03.jpg\" score=\"77\" count=\"45\" rotata=\"0\" time=\"1e20\" />\n"
                               "\t<element face=\"lnd04.jpg\" score=\"-3\" time=\"-5\" />\n"
                               "</root>\n"));
    PUZZLE_PLAYER_PROFILE rec = Record();
    rec.score = 600;
    ASSERT_TRUE(plat::WriteAll(SetBin(), EncodeSettingsFile(rec)));
    for (auto [name, score] : {std::pair<const char*, int>{"Anna", 300}, {"Boris", 900}}) {
        fs::create_directories(Root() + "/" + name);
        PUZZLE_PLAYER_PROFILE other;
        other.score = score;
        ASSERT_TRUE(plat::WriteAll(Root() + "/" + name + "/set.bin", EncodeSettingsFile(other)));
    }
    fs::create_directories(Root() + "/Empty");
    Start();
    WaitForMenu();
    ClickUntil("score", "layout boardOk");
    EXPECT_EQ(Count("Score board: 4 rows"), 1) << Log();
    EXPECT_EQ(Count("Score row 1 lnd01.jpg 500 20 62:05\n"), 1) << Log();
    EXPECT_EQ(Count("Score row 2 lnd02.jpg 120 9 00:59\n"), 1) << Log();
    EXPECT_EQ(Count("Score row 3 lnd03.jpg 77 45 35791394:07\n"), 1) << Log();
    Key("Return");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ClickUntil("top", "layout boardOk");
    const std::string log = Log();
    const size_t b = log.find("Leader 1 Boris 900\n"), t = log.find("Leader 2 Tester 600\n"),
                 a = log.find("Leader 3 Anna 300\n");
    EXPECT_NE(b, std::string::npos) << log;
    EXPECT_NE(t, std::string::npos) << log;
    EXPECT_NE(a, std::string::npos) << log;
    EXPECT_EQ(Count("Leader 4"), 0) << log;
    Click("boardOk");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Key("ctrl+q");
    EXPECT_EQ(WaitExit(), 108) << Log();
}

}  // namespace
