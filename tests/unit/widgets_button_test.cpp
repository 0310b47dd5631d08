#include <algorithm>
#include <memory>
#include <vector>

#include "ST/app.h"
#include "ST/font.h"

#include "ST/button.h"
#include "ST/input.h"
#include "unit/widgets_harness.h"

using namespace widgets_test;

namespace {

enum Act { NONE, DOWN, UP };

// One frame: where the mouse is, what the left button does, what the button reports.
struct Step {
    int x, y;
    Act act;
    int result;
    int state;
    int frame;  // the strip frame shown after the update
};

struct Script {
    const char* name;
    bool enabled;
    std::vector<Step> steps;
};

// The strip is 128 x 32: 32 x 32 frames; at (200, 100) the hit box is 184..216 x 84..116.
constexpr int IN_X = 200, IN_Y = 100, OUT_X = 300, OUT_Y = 100;

int FrameShown(const JSPRITE& s) { return int(s.quad.v[0].u / 0.25f + 0.5f); }

class ButtonTest : public WidgetTest {};

TEST_F(ButtonTest, Map4StateAndResultOverPressHoldRelease) {
    const std::vector<Script> scripts = {
        {"click inside", true,
         {{IN_X, IN_Y, NONE, 0, 1, 1},
          {IN_X, IN_Y, DOWN, 0, 2, 2},
          {IN_X, IN_Y, NONE, 0, 2, 2},
          // the click frame keeps the pressed frame on screen
          {IN_X, IN_Y, UP, 1, 0, 2},
          {IN_X, IN_Y, NONE, 0, 1, 1}}},
        {"press inside, out, back, release inside", true,
         {{IN_X, IN_Y, DOWN, 0, 2, 2},
          {OUT_X, OUT_Y, NONE, 0, 0, 0},
          {IN_X, IN_Y, NONE, 0, 1, 1},
          {IN_X, IN_Y, UP, 0, 1, 1}}},
        {"press outside, move in, release", true,
         {{OUT_X, OUT_Y, DOWN, 0, 0, 0},
          {IN_X, IN_Y, NONE, 0, 1, 1},
          {IN_X, IN_Y, UP, 0, 1, 1}}},
        {"press inside, release outside", true,
         {{IN_X, IN_Y, DOWN, 0, 2, 2},
          {OUT_X, OUT_Y, UP, 0, 0, 0}}},
        {"edge pixel is outside", true,
         {{184, IN_Y, DOWN, 0, 0, 0},
          {185, IN_Y, NONE, 0, 1, 1}}},
        {"disabled still reports the click", false,
         {{OUT_X, OUT_Y, NONE, 0, 3, 3},
          {IN_X, IN_Y, DOWN, 0, 3, 3},
          {IN_X, IN_Y, UP, 1, 0, 3}}},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        JBUTTONMAP4 button(Fixture("strip4.png").c_str());
        button.x = IN_X;
        button.y = IN_Y;
        button.enabled = script.enabled ? 1 : 0;
        int i = 0;
        for (const Step& s : script.steps) {
            SCOPED_TRACE(i++);
            mouse.MoveTo(s.x, s.y);
            if (s.act == DOWN) mouse.Down();
            if (s.act == UP) mouse.Up();
            EXPECT_EQ(button.Update(0, 0.0f), s.result);
            EXPECT_EQ(button.state, s.state);
            EXPECT_EQ(FrameShown(button), s.frame);
            EndFrame();
        }
        mouse.MoveTo(OUT_X, OUT_Y);
        mouse.Up();
        EndFrame();
        EndFrame();
    }
}

TEST_F(ButtonTest, Map4HitBoxIsOneUnscaledFrame) {
    JBUTTONMAP4 button(Fixture("strip4.png").c_str());
    EXPECT_EQ(button.frameWidth, 32);
    EXPECT_EQ(button.frameHeight, 32);
    EXPECT_FLOAT_EQ(button.sx, 0.25f);
    button.SetScaleBoth(1.4f);
    EXPECT_FLOAT_EQ(button.sx, 0.35f);
    EXPECT_FLOAT_EQ(button.sy, 1.4f);
    button.x = IN_X;
    button.y = IN_Y;
    mouse.MoveTo(IN_X + 17, IN_Y);  // inside the magnified image, outside one frame
    button.Update(0, 0.0f);
    EXPECT_EQ(button.state, 0);
    EndFrame();
}

int plainCalls = 0;
std::vector<int32_t> argCalls;
void Plain() { ++plainCalls; }
void WithArg(int32_t v) { argCalls.push_back(v); }

// Presses and releases over the button in two frames, as a real click arrives.
int Click(BUTTONACT& b, Mouse& mouse) {
    mouse.MoveTo(int(b.x), int(b.y));
    mouse.Down();
    int r = b.Update(0, 0.0f);
    EndFrame();
    mouse.Up();
    r += b.Update(0, 0.0f);
    EndFrame();
    return r;
}

TEST_F(ButtonTest, ButtonActRunsItsCallbackOncePerCompletedClick) {
    plainCalls = 0;
    argCalls.clear();
    BUTTONACT plain(Fixture("strip4.png").c_str(), &Plain);
    BUTTONACT withArg(Fixture("strip4.png").c_str(), &WithArg, 42);
    EXPECT_EQ(plain.state, 0);
    plain.x = withArg.x = IN_X;
    plain.y = withArg.y = IN_Y;

    EXPECT_EQ(Click(plain, mouse), 1);
    EXPECT_EQ(plainCalls, 1);
    // Holding the button over it afterwards runs nothing more.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(plain.Update(0, 0.0f), 0);
        EndFrame();
    }
    EXPECT_EQ(plainCalls, 1);

    EXPECT_EQ(Click(withArg, mouse), 1);
    ASSERT_EQ(argCalls.size(), 1u);
    EXPECT_EQ(argCalls[0], 42);

    // A disabled button shows frame 3 and still runs its callback; owners check the flag.
    plain.enabled = 0;
    mouse.MoveTo(OUT_X, OUT_Y);
    plain.Update(0, 0.0f);
    EXPECT_EQ(FrameShown(plain), 3);
    EndFrame();
    EXPECT_EQ(Click(plain, mouse), 1);
    EXPECT_EQ(plainCalls, 2);
}

TEST_F(ButtonTest, ButtonActHoverSoundFlagAndHint) {
    BUTTONACT b(Fixture("strip4.png").c_str(), nullptr);
    b.x = IN_X;
    b.y = IN_Y;
    b.hintFont = nullptr;
    // The flag follows the hover state: set on entering, cleared on leaving or pressing.
    struct {
        int x;
        Act act;
        unsigned char played;
    } steps[] = {
        {IN_X, NONE, 1}, {IN_X, NONE, 1}, {OUT_X, NONE, 0}, {IN_X, NONE, 1},
        {IN_X, DOWN, 0}, {IN_X, UP, 0},   {IN_X, NONE, 1},
    };
    for (const auto& s : steps) {
        mouse.MoveTo(s.x, IN_Y);
        if (s.act == DOWN) mouse.Down();
        if (s.act == UP) mouse.Up();
        b.Update(0, 0.0f);
        EXPECT_EQ(b.hoverPlayed, s.played);
        EndFrame();
    }
}

TEST_F(ButtonTest, HintShowsWhileHoveredAboveTheButton) {
    std::unique_ptr<JFONT> font = LoadTinyFont();
    ASSERT_EQ(font->spacing, 4);
    BUTTONACT b(Fixture("strip4.png").c_str(), nullptr);
    b.x = IN_X;
    b.y = IN_Y;
    b.hintFont = font.get();
    b.hint = "Hello";
    SetStep(0.01f);
    // The hint follows the state left by the previous update: visible from the second
    // hovered update, hidden again once the mouse has left.
    const struct {
        int x;
        unsigned char visible;
    } steps[] = {{IN_X, 0}, {IN_X, 1}, {IN_X, 1}, {OUT_X, 1}, {OUT_X, 0}};
    for (const auto& s : steps) {
        mouse.MoveTo(s.x, IN_Y);
        b.Update(0, 0.0f);
        EXPECT_EQ(b.hintVisible, s.visible);
        EndFrame();
    }
    mouse.MoveTo(IN_X, IN_Y);
    b.Update(0, 0.0f);
    b.Update(0, 0.0f);
    ASSERT_EQ(b.hintVisible, 1);

    auto* dev = static_cast<plat::gpu::NullDevice*>(JINNAME->Device());
    dev->draws.clear();
    const uint32_t colour = font->page->quad.colour;
    b.DrawHint();
    // "Hello" measures 5 glyphs (52 px) + 5 spacings = 72; the button's top edge is at 84 and
    // the font's line is 16: the box spans (164, 72)-(244, 98).
    ASSERT_FALSE(dev->draws.empty());
    const auto& fill = dev->draws.front();
    EXPECT_EQ(fill.state.tex, nullptr);
    float x1 = 1e9f, y1 = 1e9f, x2 = -1e9f, y2 = -1e9f;
    for (const auto& v : fill.verts) {
        x1 = std::min(x1, v.x), y1 = std::min(y1, v.y);
        x2 = std::max(x2, v.x), y2 = std::max(y2, v.y);
        EXPECT_EQ(v.argb, b.hintFill);
    }
    EXPECT_EQ(x1, 164.0f);
    EXPECT_EQ(y1, 72.0f);
    EXPECT_EQ(x2, 244.0f);
    EXPECT_EQ(y2, 98.0f);
    int glyphs = 0;
    for (const auto& d : dev->draws)
        if (d.state.tex == font->page->quad.tex) glyphs += int(d.verts.size()) / 6;
    EXPECT_EQ(glyphs, 5);
    EXPECT_EQ(font->page->quad.colour, colour);  // put back
    SetStep(0.0f);
    EndFrame();
}

TEST_F(ButtonTest, PlainButtonScaledRectangleIsStrict) {
    JBUTTON b(Fixture("window.png").c_str());
    b.SetFrameSize(100, 40);
    b.x = 200;
    b.y = 100;
    b.SetScale(0.5f, 0.5f);
    struct {
        int x, y;
        Act act;
        int result;
    } cases[] = {
        {176, 91, DOWN, 1},   // left edge is 175
        {175, 91, DOWN, 0},
        {224, 109, DOWN, 1},  // right edge 225, bottom edge 110
        {225, 100, DOWN, 0},
        {200, 110, DOWN, 0},
        {200, 100, NONE, 0},  // inside, no press
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        mouse.MoveTo(c.x, c.y);
        if (c.act == DOWN) mouse.Down();
        EXPECT_EQ(b.HitTest(), c.x != 175 && c.x != 225 && c.y != 110);
        EXPECT_EQ(b.Update(0, 0.0f), c.result);
        EndFrame();
        if (c.act == DOWN) mouse.Up();
        EndFrame();
    }
}

TEST_F(ButtonTest, CheckBoxTogglesOnPressStrictlyInsideItsCircle) {
    JBUTTONCHK box(Fixture("check.png").c_str());
    EXPECT_EQ(box.radius, 20);
    EXPECT_FLOAT_EQ(box.sx, 0.5f);
    box.x = 100.1f;  // the mouse at x = 120 is then 19.9 away
    box.y = 100.0f;
    struct {
        int x;
        int result;
        int ticked;
    } cases[] = {{120, 1, 1}, {121, 0, 1}, {120, 1, 0}, {81, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        mouse.MoveTo(c.x, 100);
        mouse.Down();
        EXPECT_EQ(box.Update(0, 0.0f), c.result);
        EXPECT_EQ(box.ticked, c.ticked);
        EndFrame();
        // Held and released: no further toggles.
        EXPECT_EQ(box.Update(0, 0.0f), 0);
        EndFrame();
        mouse.Up();
        EXPECT_EQ(box.Update(0, 0.0f), 0);
        EndFrame();
    }
    box.x = 100.0f;
    mouse.MoveTo(120, 100);  // exactly on the circle
    mouse.Down();
    EXPECT_EQ(box.Update(0, 0.0f), 0);
    EndFrame();
    mouse.Up();
    EndFrame();
}

}  // namespace
