// The real game in a fresh game folder (the generated data) and a fresh user folder under
// Xvfb, driven by real X input: loading, the menu, the quit question, Ctrl+Q, and leaving while
// it still loads. PELMORA_LOG_LAYOUT makes the game log where its click targets are.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e/game_driver.h"
#include "platform/image.h"

namespace {

namespace fs = std::filesystem;
using e2e::ReadBytes;
using e2e::Shell;
using ShellGame = e2e::GameDriver;

TEST_F(ShellGame, ExitButtonAndYesEndTheGameWithItsFilesWritten) {
    Start();
    WaitForMenu();
    const std::string log = Log();
    EXPECT_LT(log.find("Initialising game\n"), log.find("Init Complete\n"));
    EXPECT_LT(log.find("Init Complete\n"), log.find("Settings off ok\n"));
    Click("exit");
    ASSERT_TRUE(WaitLog("layout quitYes")) << Log();
    Click("quitYes");
    EXPECT_EQ(WaitExit(), 108) << Log();
    EXPECT_TRUE(fs::exists(Root() + "/game.xml"));
    EXPECT_FALSE(PlayerSettings().empty()) << "set.bin of the player";
}

TEST_F(ShellGame, EscapeAsksAndNoStaysInTheMenu) {
    // The keyboard path of the question (its buttons are clicked in the other tests and in
    // the unit tests): Escape asks, Escape in the question answers no, Return answers yes.
    Start();
    WaitForMenu();
    for (int asked = 1; asked <= 2; ++asked) {
        Key("Escape", 27);
        ASSERT_TRUE(WaitLog("layout quitYes", asked)) << Log();
        Key("Escape", 27);  // no
    }
    EXPECT_GT(pid, 0) << "still running";
    // Back in the menu, Escape asks again (inside the question it would only answer no).
    Key("Escape", 27);
    ASSERT_TRUE(WaitLog("layout quitYes", 3)) << Log();
    Key("Return", 13);  // yes
    EXPECT_EQ(WaitExit(), 108) << Log();
}

TEST_F(ShellGame, CtrlQInTheMenuEndsTheGame) {
    Start();
    WaitForMenu();
    Key("ctrl+q", 81);
    EXPECT_EQ(WaitExit(), 108) << Log();
}

TEST_F(ShellGame, PlayerPlateOpensTheManagerWhereANewPlayerIsAddedAndChosen) {
    Start();
    WaitForMenu();
    Click("upPanel");
    ASSERT_TRUE(WaitLog("layout managerAdd")) << Log();
    Click("managerAdd");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Focus();
    // Each letter held for a moment, as typed by a hand.
    for (char ch : std::string("tester")) Key(std::string(1, ch), ch - 'a' + 'A');
    Key("Return", 13);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Click("managerOk");
    ASSERT_TRUE(WaitLog("manager send new name")) << Log();
    EXPECT_EQ(LastPlayer("tester"), "tester");
    EXPECT_TRUE(fs::is_directory(Root() + "/tester"));
    // The menu greets the new player and goes on working: leave by the quit question.
    Key("Escape", 27);
    ASSERT_TRUE(WaitLog("layout quitYes")) << Log();
    Click("quitYes");
    EXPECT_EQ(WaitExit(), 108) << Log();
    EXPECT_TRUE(fs::exists(Root() + "/tester/set.bin"));
}

// Two splash logos keep the loading thread waiting for 4 s: time to leave while it loads.
struct Loading : ShellGame {
    void SetUp() override {
        ShellGame::SetUp();
        if (IsSkipped()) return;
        plat::Image img;
        img.w = 320;
        img.h = 200;
        img.argb.assign(size_t(img.w) * img.h, 0xFF336699);
        ASSERT_TRUE(plat::WritePNG(dir + "/game/logo1.png", img));
        ASSERT_TRUE(plat::WritePNG(dir + "/game/logo2.png", img));
    }
    void WaitForSplash() {
        ASSERT_TRUE(WaitLog("new JSPRITE(lTex);\n")) << Log();
        for (int i = 0; i < 100 && (win = Window()).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_FALSE(win.empty());
        Focus();
        ASSERT_EQ(Count("Sound ini..."), 0) << "still in the splash";
    }
};

TEST_F(Loading, CtrlQDuringTheSplashEndsTheGame) {
    Start();
    WaitForSplash();
    Key("ctrl+q", 81);
    EXPECT_EQ(WaitExit(), 108) << Log();
    EXPECT_EQ(Count("Init Complete"), 0) << "it ended while loading";
}

TEST_F(Loading, ClosingTheWindowDuringTheSplashEndsTheGame) {
    Start();
    WaitForSplash();
    Shell("xdotool windowclose " + win);
    EXPECT_EQ(WaitExit(), 108) << Log();
    EXPECT_EQ(Count("Init Complete"), 0) << "it ended while loading";
}

}  // namespace
