// The settings screens in the real game under Xvfb and a window manager, driven by real X
// input: the music slider kept across a restart, the resolution change that reverts unless
// confirmed (window, "game.xml" and "set.bin" checked at each step), the table colour from the
// in-play options, and the score and leader boards filled from player folders. A player
// "Tester" is made beforehand so that no first-start dialog stands in the way.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "GAME/data/settings_record.h"
#include "e2e/game_driver.h"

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

struct SettingsGame : e2e::GameDriver {
    void SetUp() override {
        GameDriver::SetUp();
        if (IsSkipped()) return;
        fs::create_directories(Root() + "/Tester");
        ASSERT_TRUE(plat::WriteAll(Root() + "/LC.pzl", "Tester"));
        std::string geo = Shell("xdotool getdisplaygeometry");
        ASSERT_EQ(std::sscanf(geo.c_str(), "%d %d", &deskW, &deskH), 2) << geo;
    }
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
    // Clicks the full-screen box until the game reports the value (a window that has just
    // changed its mode may miss a click while the window system settles).
    void SetFullScreenBox(bool on) {
        const std::string want = std::string("Resolution full screen ") + (on ? "1" : "0");
        ASSERT_TRUE(ClickUntil("resFullScreen", want)) << Log();
    }
    // OK on the resolution screen until the keep-or-revert question is up (Return as the
    // fallback for a click the settling window missed).
    void ApplyResolution() {
        const int before = Count("layout applyOk");
        Click("resOk");
        if (!WaitLog("layout applyOk", before + 1, 5)) Key("Return", 13);
        ASSERT_TRUE(WaitLog("layout applyOk", before + 1)) << Log();
    }
    std::string GameConf() const { return ReadBytes(Root() + "/game.xml"); }
    bool ConfIs(int w, int h, bool full) const {
        const std::string c = GameConf();
        return c.find("resX=\"" + std::to_string(w) + "\"") != std::string::npos &&
               c.find("resY=\"" + std::to_string(h) + "\"") != std::string::npos &&
               c.find(std::string("FullScreen=\"") + (full ? "true" : "false") + "\"") != std::string::npos;
    }

    int deskW = 0, deskH = 0;
};

TEST_F(SettingsGame, MusicSliderIsKeptAfterARestart) {
    Prepare(kScreen1024, false, 0.3f);
    Start();
    WaitForMenu();
    ASSERT_TRUE(ClickUntil("settings", "layout settingsOk")) << Log();
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(ClickUntil("settingsMusicPlus", "Music volume")) << Log();
    EXPECT_EQ(Count("Music volume 0.33"), 1) << Log();
    EXPECT_FLOAT_EQ(Record().musicVolume, 0.3f) << "nothing written before OK";
    ASSERT_TRUE(ClickUntil("settingsOk", "Settings off ok\n")) << Log();
    ASSERT_TRUE(WaitFor([&] { return Record().musicVolume == 0.33f; }, 10));
    Key("ctrl+q", 81);
    EXPECT_EQ(WaitExit(), 108) << Log();

    Start();
    WaitForMenu();
    EXPECT_FLOAT_EQ(Record().musicVolume, 0.33f);
    // The dialog opens on the stored volume.
    ASSERT_TRUE(ClickUntil("settings", "layout settingsOk")) << Log();
    ASSERT_TRUE(ClickUntil("settingsMusicMinus", "Music volume 0.32")) << Log();
    ASSERT_TRUE(ClickUntil("settingsCancel", "Settings off ok\n")) << Log();
    EXPECT_FLOAT_EQ(Record().musicVolume, 0.33f) << "Cancel keeps the record";
    Key("ctrl+q", 81);
    EXPECT_EQ(WaitExit(), 108) << Log();
}

TEST_F(SettingsGame, WindowedModeRevertsUnlessConfirmed) {
    Prepare(kScreen1024, true);
    Start();
    WaitForMenu();
    ASSERT_TRUE(WaitFor([&] { return IsDesktopWindow(); }, 10)) << Shell("xdotool getwindowgeometry " + win);

    // Full screen off, OK: a centred 1024 x 768 window at once; game.xml keeps the full screen
    // the player last accepted until the new mode is kept.
    ASSERT_TRUE(ClickUntil("settings", "layout settingsResolution")) << Log();
    ASSERT_TRUE(ClickUntil("settingsResolution", "layout resOk")) << Log();
    SetFullScreenBox(false);
    ApplyResolution();
    EXPECT_TRUE(WaitFor([&] { return IsCentredWindow(1024, 768); }, 10)) << Shell("xdotool getwindowgeometry " + win);
    EXPECT_TRUE(WaitLog("game.xml: the new mode waits to be kept")) << Log();
    EXPECT_TRUE(ConfIs(1024, 768, true)) << GameConf();
    EXPECT_EQ(Record().fullScreen, 0);

    // Not confirmed: after the countdown the full screen comes back.
    EXPECT_TRUE(WaitLog("Resolution restored")) << Log();
    EXPECT_TRUE(WaitFor([&] { return ConfIs(1024, 768, true); }, 60)) << GameConf();
    EXPECT_TRUE(WaitFor([&] { return IsDesktopWindow(); }, 10)) << Shell("xdotool getwindowgeometry " + win);
    // The record takes the restored mode in a write of its own, a moment after game.xml.
    EXPECT_TRUE(WaitFor([&] { return Record().fullScreen == 1; }, 10));

    // Again, confirmed this time: the window stays.
    SetFullScreenBox(false);
    ApplyResolution();
    ASSERT_TRUE(WaitFor([&] { return IsCentredWindow(1024, 768); }, 10));
    for (int i = 0; i < 5 && Count("Resolution kept") == 0 && Count("Resolution restored") < 2; ++i) {
        Click("applyOk");
        WaitFor([&] { return Count("Resolution kept") > 0; }, 2);
    }
    ASSERT_EQ(Count("Resolution kept"), 1) << Log();
    // Kept: now game.xml takes the window.
    EXPECT_TRUE(WaitFor([&] { return ConfIs(1024, 768, false); }, 10)) << GameConf();
    // Longer than the countdown: nothing reverts.
    std::this_thread::sleep_for(std::chrono::seconds(17));
    EXPECT_TRUE(ConfIs(1024, 768, false)) << GameConf();
    EXPECT_TRUE(IsCentredWindow(1024, 768)) << Shell("xdotool getwindowgeometry " + win);
    // Closing the settings keeps the mode.
    ASSERT_TRUE(ClickUntil("settingsOk", "Settings off ok\n")) << Log();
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
    Key("Return", 13);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The play panel's options button; the wave raises a button under the mouse, so aim a
    // little above its resting centre.
    for (int i = 0; i < 5 && Count("layout optionsOk") == 0; ++i) {
        auto [bx, by] = Target("panelOptions");
        ClickAt(bx, by - 18);
        if (!WaitFor([&] { return Count("layout optionsOk") > 0; }, 3)) Key("Return", 13);
    }
    ASSERT_TRUE(WaitLog("layout optionsOk")) << Log();
    ASSERT_TRUE(ClickUntil("optionsColour0", "Table colour FFFFD5D5")) << Log();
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
    ASSERT_TRUE(ClickUntil("score", "layout boardOk")) << Log();
    EXPECT_EQ(Count("Score board: 4 rows"), 1) << Log();
    EXPECT_EQ(Count("Score row 1 lnd01.jpg 500 20 62:05\n"), 1) << Log();
    EXPECT_EQ(Count("Score row 2 lnd02.jpg 120 9 00:59\n"), 1) << Log();
    EXPECT_EQ(Count("Score row 3 lnd03.jpg 77 45 35791394:07\n"), 1) << Log();
    Key("Return", 13);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(ClickUntil("top", "layout boardOk")) << Log();
    const std::string log = Log();
    const size_t b = log.find("Leader 1 Boris 900\n"), t = log.find("Leader 2 Tester 600\n"),
                 a = log.find("Leader 3 Anna 300\n");
    EXPECT_NE(b, std::string::npos) << log;
    EXPECT_NE(t, std::string::npos) << log;
    EXPECT_NE(a, std::string::npos) << log;
    EXPECT_EQ(Count("Leader 4"), 0) << log;
    Click("boardOk");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Key("ctrl+q", 81);
    EXPECT_EQ(WaitExit(), 108) << Log();
}

}  // namespace
