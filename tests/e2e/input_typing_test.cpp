// Names typed in one burst into the real game's profile manager (real X key events from
// xdotool with no delay, so several presses and releases reach the game between two frames):
// every character arrives, in order, Latin with Shift and doubled letters as well as Cyrillic
// typed on a Russian layout, and the Return sent right behind them is still seen as a press.
// (Letters missing from the layout are no test: xdotool lends them a spare key code and takes
// it back before the game can read the key.) Clicks with no time between press and release, as
// a touchpad tap gives them, work the buttons as slow ones do.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e/game_driver.h"

namespace {

namespace fs = std::filesystem;
using e2e::ReadBytes;
using e2e::Shell;

struct Typing : e2e::GameDriver {
    void TearDown() override {
        RestoreLayout();
        e2e::GameDriver::TearDown();
    }
    // Switches the X keyboard layout of the test's display; TearDown puts the first one back.
    void UseLayout(const std::string& name) {
        if (layout.empty()) {
            std::string query = Shell("setxkbmap -query");
            size_t at = query.find("layout:");
            layout = at == std::string::npos ? "us" : query.substr(at + 7);
            layout.erase(0, layout.find_first_not_of(" \t"));
            layout.erase(layout.find_first_of("\r\n"));
        }
        Shell("setxkbmap -layout " + name);
        // The game learns of the new map from the server; give it a moment to read it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    void RestoreLayout() {
        if (!layout.empty()) UseLayout(layout);
    }

    // Opens the manager's name entry, types the name and Return with no pause between the
    // keys, waits for the new row, then chooses it with OK.
    void AddPlayer(const std::string& name) {
        const int opened = Count("layout managerAdd");
        Click("upPanel");
        ASSERT_TRUE(WaitLog("layout managerAdd", opened + 1)) << Log();
        Click("managerAdd");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Focus();
        const int rows = Count("Element added ");
        Shell("xdotool type --delay 0 '" + name + "'; xdotool key Return");
        ASSERT_TRUE(WaitLog("Element added ", rows + 1)) << Log();
        const int chosen = Count("manager send new name");
        Click("managerOk");
        ASSERT_TRUE(WaitLog("manager send new name", chosen + 1)) << Log();
    }

    std::string layout;  // the display's layout before the test changed it
};

TEST_F(Typing, NamesTypedInOneBurstArriveWhole) {
    Start();
    WaitForMenu();
    // Shift for the capitals, "nn" and "ll": a release and the next press of one key.
    AddPlayer("AnnaBell");
    EXPECT_EQ(LastPlayer("AnnaBell"), "AnnaBell") << Log();
    EXPECT_TRUE(fs::is_directory(Root() + "/AnnaBell"));
    // Cyrillic from a Russian layout, Shift and a doubled letter again.
    UseLayout("ru");
    AddPlayer("Жанна");
    EXPECT_EQ(LastPlayer("Жанна"), "Жанна") << Log();
    EXPECT_TRUE(fs::is_directory(Root() + "/Жанна"));
    RestoreLayout();  // Q is on the Latin layout
    Key("ctrl+q", 81);
    EXPECT_EQ(WaitExit(), 108) << Log();
}

TEST_F(Typing, ClicksWithNoHoldWorkTheButtons) {
    Start();
    WaitForMenu();
    // Press and release in one X request: they reach the game between two frames.
    auto tap = [&](const std::string& target) {
        auto [x, y] = ToWindow(Target(target).first, Target(target).second);
        Focus();
        Shell("xdotool mousemove --window " + win + " " + std::to_string(x) + " " +
              std::to_string(y) + " sleep 0.2 click 1");
    };
    const int opened = Count("layout managerAdd");
    tap("upPanel");
    ASSERT_TRUE(WaitLog("layout managerAdd", opened + 1)) << "the name plate opens the manager\n"
                                                          << Log();
    const int chosen = Count("manager send new name");
    tap("managerOk");
    ASSERT_TRUE(WaitLog("manager send new name", chosen + 1)) << "OK closes it\n" << Log();
    Key("ctrl+q", 81);
    EXPECT_EQ(WaitExit(), 108) << Log();
}

}  // namespace
