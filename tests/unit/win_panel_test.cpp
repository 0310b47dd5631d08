// The play panel on the null device with the generated level pack: the wave arithmetic, the
// protocol of its Update (inactive, Escape, held presses, latched buttons) and the fitness of
// the generated button strips for the wave.
#include <gtest/gtest.h>

#include <memory>

#include "GAME/shell/play_panel.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "unit/win_env.h"

namespace {

constexpr int kEscape = 27;

TEST(WinPanelWave, Arithmetic) {
    struct Case {
        double d;
        bool near;
        float scale;
        int rise;
    } cases[] = {
        {0.0, true, 1.4f, -31},  // trunc(-45 x 0.7) = trunc(-31.5)
        {0.2, true, 1.2f, -22},
        {0.5, true, 0.9f, -8},  // 0.7 - 0.5 is just under 0.2 in double: -8.99.. -> -8
        {0.69, true, 0.71f, 0},
        {0.7, false, 0.7f, 0},  // exactly 0.7 heights counts as far
        {3.0, false, 0.7f, 0},
    };
    for (const Case& c : cases) {
        const PANEL_WAVE w = PanelWave(c.d);
        EXPECT_EQ(w.near, c.near) << c.d;
        EXPECT_NEAR(w.scale, c.scale, 1e-6) << c.d;
        EXPECT_EQ(w.rise, c.rise) << c.d;
    }
    // The worked example: a 64-px image risen 31 px pushes its neighbours 4 px aside; at 40 px
    // the re-measured distance is past 0.7 and the neighbours are pulled in.
    EXPECT_EQ(PanelPush(31.0 / 64.0), 4);
    EXPECT_EQ(PanelPush(31.0 / 40.0), -1);
    EXPECT_EQ(PanelPush(0.7), 0);
    EXPECT_EQ(PanelOffset(PANEL_OPTIONS), 212.5f);
}

class WinPanel : public ::testing::Test {
protected:
    void SetUp() override {
        wintest::App();
        wintest::ResetInput();
        {
            PACK_SCOPE level(chLevelPack);
            panel = std::make_unique<PLAY_PANEL>(chPlayPanel);
        }
        panel->SetPosition(512, int(0.97 * 768));
        ASSERT_EQ(fileSys.chPackName, nullptr);
    }
    // One frame: mouse at p, optional button change, Update, input frame closed.
    int Frame(int x, int y, int button = 0) {
        JINPUTNAME->MouseMove(x, y);
        if (button > 0) JINPUTNAME->ButtonDown(0);
        if (button < 0) JINPUTNAME->ButtonUp(0);
        const int r = panel->Update(0, 0.0f);
        JINPUTNAME->NextFrame();
        return r;
    }
    // Press, hold a frame, release at (x, y); returns the release frame's result.
    int Click(int x, int y, int* pressResult = nullptr) {
        Frame(x, y);
        const int pressed = Frame(x, y, 1);
        if (pressResult) *pressResult = pressed;
        Frame(x, y);
        return Frame(x, y, -1);
    }
    std::unique_ptr<PLAY_PANEL> panel;
};

TEST_F(WinPanel, RestingRowAndGeneratedStripsFitTheWave) {
    // Left to right: preview, ghost, magnifier, border, hint, sort, options, exit.
    const int order[] = {PANEL_PREVIEW, PANEL_GHOST, PANEL_MAGNIFIER, PANEL_BORDER,
                         PANEL_HINT,    PANEL_SORT,  PANEL_OPTIONS,   PANEL_EXIT};
    const int xs[] = {172, 257, 342, 427, 512, 597, 724, 818};
    for (int i = 0; i < 8; ++i) {
        BUTTONACT* b = panel->Button(order[i]);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->x, float(xs[i])) << order[i];
        EXPECT_EQ(b->y, 744.0f);
        // The generated strips are four frames; the wave needs frames at least 63 px high.
        EXPECT_EQ(b->imageWidth % 4, 0);
        EXPECT_GE(b->frameHeight, 63) << order[i];
    }
    // Resting hit rectangles never overlap.
    for (int i = 0; i + 1 < 8; ++i) {
        const BUTTONACT* a = panel->Button(order[i]);
        const BUTTONACT* b = panel->Button(order[i + 1]);
        EXPECT_LE(int(a->x) + a->frameWidth / 2, int(b->x) - b->frameWidth / 2)
            << order[i] << " overlaps " << order[i + 1];
    }
    // Every button's resting centre is still clickable after the rise, and no button visited
    // earlier takes the click.
    for (int n = PANEL_GHOST; n <= PANEL_OPTIONS; ++n) {
        const BUTTONACT* b = panel->Button(n);
        SetUp();
        b = panel->Button(n);
        int pressed = 0;
        EXPECT_EQ(Click(int(b->x), int(b->y), &pressed), n) << "button " << n;
        EXPECT_EQ(pressed, PANEL_HELD) << "button " << n;
    }
}

TEST_F(WinPanel, WaveUnderTheMouse) {
    // Mouse on hint's resting centre (80-px strips): hint grows to 1.4 and rises 31 px; the
    // re-measured 31/80 pushes border and sort trunc(20 x 0.3125) = 6 px aside.
    EXPECT_EQ(Frame(512, 744), 0);
    BUTTONACT* hint = panel->Button(PANEL_HINT);
    EXPECT_FLOAT_EQ(hint->sx, 0.25f * 1.4f);
    EXPECT_FLOAT_EQ(hint->sy, 1.4f);
    EXPECT_EQ(hint->y, 713.0f);
    EXPECT_EQ(panel->Button(PANEL_BORDER)->x, 421.0f);
    EXPECT_EQ(panel->Button(PANEL_SORT)->x, 603.0f);
    EXPECT_FLOAT_EQ(panel->Button(PANEL_EXIT)->sy, 0.7f);
    // The next frame starts from the resting row again.
    EXPECT_EQ(Frame(1000, 100), 0);
    EXPECT_EQ(hint->y, 744.0f);
    EXPECT_FLOAT_EQ(hint->sy, 0.7f);
    EXPECT_EQ(panel->Button(PANEL_BORDER)->x, 427.0f);
}

// A frame in which the panel is not updated (a dialog or the win dialog holds the input)
// draws every button at rest: none stays raised and hovered under the dialog.
TEST_F(WinPanel, ButtonsRestWhileSomethingElseHoldsTheInput) {
    panel->PressButton(PANEL_GHOST);
    EXPECT_EQ(Frame(512, 744), 0);
    BUTTONACT* hint = panel->Button(PANEL_HINT);
    panel->Draw(0);
    EXPECT_EQ(hint->y, 713.0f) << "updated this frame: the wave stays";
    EXPECT_EQ(hint->state, JBUTTONMAP4::HOVER);
    panel->Draw(0);
    EXPECT_EQ(hint->y, 744.0f);
    EXPECT_FLOAT_EQ(hint->sy, 0.7f);
    EXPECT_EQ(hint->state, JBUTTONMAP4::NORMAL);
    EXPECT_EQ(hint->hintVisible, 0);
    EXPECT_EQ(panel->Button(PANEL_BORDER)->x, 427.0f);
    EXPECT_EQ(panel->Button(PANEL_GHOST)->enabled, 0) << "a latched tool stays latched";
    EXPECT_EQ(panel->Button(PANEL_GHOST)->state, JBUTTONMAP4::DISABLED);
}

TEST_F(WinPanel, InactivePanelIgnoresEverything) {
    panel->active = false;
    BUTTONACT* hint = panel->Button(PANEL_HINT);
    hint->x = 5;
    JINPUTNAME->KeyDown(kEscape);
    EXPECT_EQ(Frame(512, 744, 1), 0);
    EXPECT_EQ(hint->x, 5.0f);
}

TEST_F(WinPanel, EscapeIsTheExitButtonBeforeAnyButton) {
    for (int n = PANEL_GHOST; n <= PANEL_OPTIONS; ++n) panel->Button(n)->SetScale(1.0f, 1.0f);
    panel->Button(PANEL_HINT)->x = 0;
    JINPUTNAME->KeyDown(kEscape);
    EXPECT_EQ(Frame(512, 744), PANEL_EXIT);
    // Laid out, but neither scaled nor updated.
    EXPECT_EQ(panel->Button(PANEL_HINT)->x, 512.0f);
    for (int n = PANEL_GHOST; n <= PANEL_OPTIONS; ++n)
        EXPECT_FLOAT_EQ(panel->Button(n)->sy, 1.0f) << n;
    // Only the frame of the press counts.
    EXPECT_EQ(Frame(512, 744), 0);
}

TEST_F(WinPanel, HeldPressFreezesTheRestOfTheRow) {
    Frame(512, 744);
    // The buttons after hint in the visiting order: border, exit, ghost.
    for (int n : {PANEL_BORDER, PANEL_EXIT, PANEL_GHOST}) panel->Button(n)->SetScale(1.0f, 1.0f);
    EXPECT_EQ(Frame(512, 744, 1), PANEL_HELD);
    EXPECT_EQ(Frame(512, 744), PANEL_HELD);
    for (int n : {PANEL_BORDER, PANEL_EXIT, PANEL_GHOST})
        EXPECT_FLOAT_EQ(panel->Button(n)->sy, 1.0f) << n;
    // Released elsewhere: no click.
    EXPECT_EQ(Frame(100, 100, -1), 0);
}

TEST_F(WinPanel, LatchedButtonsStillClick) {
    panel->PressButton(PANEL_HINT);
    BUTTONACT* hint = panel->Button(PANEL_HINT);
    EXPECT_EQ(hint->enabled, 0);
    EXPECT_EQ(hint->state, JBUTTONMAP4::DISABLED);
    EXPECT_FLOAT_EQ(hint->quad.v[0].u, 0.75f);
    int pressed = 0;
    // Holding a latched button shows its latched look, never the held state.
    EXPECT_EQ(Click(512, 744, &pressed), PANEL_HINT);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(hint->enabled, 0);

    panel->ReleaseButton(PANEL_HINT);
    EXPECT_EQ(hint->enabled, 1);
    EXPECT_EQ(hint->state, JBUTTONMAP4::NORMAL);
    EXPECT_FLOAT_EQ(hint->quad.v[0].u, 0.0f);
}

TEST_F(WinPanel, BorderClickComesBackUnlatched) {
    panel->PressButton(PANEL_BORDER);
    BUTTONACT* border = panel->Button(PANEL_BORDER);
    EXPECT_EQ(Click(int(border->x), int(border->y)), PANEL_BORDER);
    EXPECT_EQ(border->enabled, 1);
    EXPECT_EQ(border->state, JBUTTONMAP4::NORMAL);
    EXPECT_FLOAT_EQ(border->quad.v[0].u, 0.0f);
    ReleaseBorderButton(nullptr);  // null-safe
    panel->PressButton(PANEL_BORDER);
    ReleaseBorderButton(panel.get());
    EXPECT_EQ(border->enabled, 1);
}

TEST_F(WinPanel, LatchOnlyForToolButtons) {
    BUTTONACT* options = panel->Button(PANEL_OPTIONS);
    for (int n : {8, 0, -1, 9}) {
        panel->PressButton(n);
        EXPECT_EQ(options->enabled, 1) << n;
        EXPECT_FLOAT_EQ(options->quad.v[0].u, 0.0f) << n;
    }
    panel->PressButton(PANEL_GHOST);
    panel->PressButton(PANEL_SORT);
    panel->DropButtons();
    EXPECT_EQ(panel->Button(PANEL_GHOST)->enabled, 1);
    EXPECT_EQ(panel->Button(PANEL_SORT)->enabled, 1);
    EXPECT_EQ(panel->Draw(0), 1);
    panel->DrawHints();
}

}  // namespace
