#include "unit/widgets_harness.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "ST/app.h"
#include "ST/font.h"
#include "ST/widget_tables.h"

namespace widgets_test {

namespace {

// The slot values live as long as the process, as the tables' own texts do.
const std::string& Stored(const char* name) {
    static std::string paths[16];
    static int next = 0;
    std::string& p = paths[next++ % 16];
    p = Fixture(name);
    return p;
}

}  // namespace

std::string Fixture(const char* name) { return std::string(PELMORA_FIXTURES) + "/widgets/" + name; }

JINPUT& Input() { return *JINPUTNAME; }

void Mouse::MoveTo(int x, int y) { JINPUTNAME->MouseMove(x, y); }
void Mouse::Down() { JINPUTNAME->ButtonDown(0); }
void Mouse::Up() { JINPUTNAME->ButtonUp(0); }

void EndFrame() { JINPUTNAME->NextFrame(); }

void SetStep(float seconds) { JGAMENAME->timer.step = seconds; }

void KeyDown(int vk, char32_t typed) {
    // As the window does: the key event clears the character, the char event that follows it
    // brings the new one.
    std::memset(JINPUTNAME->chars, 0, sizeof JINPUTNAME->chars);
    JINPUTNAME->KeyDown(vk);
    if (typed) JINPUTNAME->TypeChar(typed);
}

void KeyUp(int vk) { JINPUTNAME->KeyUp(vk); }

std::unique_ptr<JFONT> LoadTinyFont() {
    // The descriptor names its page by a bare file name, found in the working folder.
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) cwd[0] = 0;
    const std::string folder = std::string(PELMORA_FIXTURES) + "/fonts";
    auto font = std::make_unique<JFONT>();
    if (chdir(folder.c_str()) == 0) {
        font->LoadFont("tiny.fnt");
        if (cwd[0] && chdir(cwd) != 0) ADD_FAILURE() << "cannot return to " << cwd;
    }
    return font;
}

void WidgetTest::SetUp() {
    EngineTest::SetUp();
    chWindowMini = Stored("window.png").c_str();
    chOkButton = Stored("strip4.png").c_str();
    chCancelButton = Stored("strip4.png").c_str();
    chChangePlayerListBack = Stored("names_back.png").c_str();
    chChangePlayerItem = Stored("stroke.png").c_str();
    chSlider = Stored("slider.png").c_str();
    chSliderMinus = Stored("minus.png").c_str();
    chSliderPlus = Stored("plus.png").c_str();
    JINPUTNAME->MouseMove(0, 0);
    SetStep(0.0f);
}

void WidgetTest::TearDown() {
    // Leave no button or key held for the next test.
    JINPUTNAME->ButtonUp(0);
    JINPUTNAME->NextFrame();
    JINPUTNAME->NextFrame();
    EngineTest::TearDown();
}

}  // namespace widgets_test
