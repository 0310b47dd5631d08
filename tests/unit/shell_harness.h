// Test harness of the game shell: the application on the null GPU backend in a scratch game
// folder (the generated packs and fonts, default tables) with a scratch user folder, no audio
// device, and a clock the test drives. The loading sequence runs once, on the test's thread,
// with hooks that record lock depth and everything it makes; its record stays for the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace JST {
class ST;
}

namespace shell_test {

struct OBSERVED {
    std::string what;
    int value = 0;
    int lockDepth = 0;
};

struct LOADING_RECORD {
    std::vector<OBSERVED> events;  // in order
    std::string log;               // standard output of the whole sequence
    int maxDepthWhileSleeping = 0;
    int sleeps = 0;
};

// The record of the one loading run (made on first use).
const LOADING_RECORD& Loading();
// The log of the controller's first update after loading (run once, on first use). After it
// the profile manager of the first start is closed, so later frames reach the controller.
const std::string& FirstFrameLog();
// Deletes every child a test left open on the controller (questions, help, settings, the
// table), returns it to the menu and clears the input.
void CloseEverything();
// The scratch game folder (working folder) and user data folder.
const std::string& GameFolder();
const std::string& UserFolder();

// The fake clock behind plat::NowMs.
void AdvanceClock(uint32_t ms);

// Sets up once: folders, tables, application, loading (so the controller and fonts exist).
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
};

// Input as the window layer delivers it (logical pixels; Win32 key codes).
void MoveMouse(int x, int y);
void PressLeft();
void ReleaseLeft();
void PressRight();
void KeyDown(int vk);
void KeyUp(int vk);
// Closes the input frame (what the application's update does after the callback).
void EndFrame();
// Clears every counter (between tests).
void ClearInput();

// One click on a four-frame button of a dialog at (x, y): the press in one frame, the release
// in the next; the first non-zero result of the dialog's updates (0 when both gave none).
int Click(JST::ST& dialog, float x, float y);
// A key pressed and released around one update of the dialog, then two frames closed; its
// result.
int Key(JST::ST& dialog, int vk);

}  // namespace shell_test
