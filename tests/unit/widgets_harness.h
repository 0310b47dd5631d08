// Test harness for the widget tests: the engine fixture (the application object on the null
// GPU backend), the input state driven frame by frame as the window procedure would, and the
// widget images of tests/fixtures/widgets loaded as plain files.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "unit/engine_fixture.h"

struct JINPUT;
class JFONT;

namespace widgets_test {

std::string Fixture(const char* name);  // path of a widget fixture image

// One frame of input as the window layer delivers it, then the widget's update, then the end
// of the input frame. Mouse in logical pixels.
struct Mouse {
    void MoveTo(int x, int y);
    void Down();
    void Up();
};

JINPUT& Input();
// Closes the input frame (counters age, typed character cleared).
void EndFrame();
// The frame step the timer reports to widgets, seconds.
void SetStep(float seconds);
// A key press in this frame, with the character it types (0: none), as the window layer does.
void KeyDown(int vk, char32_t typed = 0);
void KeyUp(int vk);
// tests/fixtures/fonts/tiny.fnt: a 16-px font of a few Latin and Cyrillic letters.
std::unique_ptr<JFONT> LoadTinyFont();

// The engine fixture, with the engine's widget slots pointing at the fixture images.
class WidgetTest : public testenv::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    Mouse mouse;
};

}  // namespace widgets_test
