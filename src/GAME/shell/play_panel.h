// PLAY_PANEL: the strip of eight tool buttons along the bottom of the table while a puzzle is
// played. It lays the buttons out in one row, gives them the wave (buttons near the mouse grow,
// rise and push their neighbours aside) and turns a click into a number 1..8 that the controller
// acts on; it never acts itself. Main thread only.
#pragma once

#include "ST/sprite.h"

struct JINPUT;
class BUTTONACT;

// Result numbers of the buttons (what Update returns and PressButton/ReleaseButton take).
enum : int {
    PANEL_NONE = 0,
    PANEL_GHOST = 1,
    PANEL_EXIT = 2,
    PANEL_BORDER = 3,
    PANEL_HINT = 4,
    PANEL_PREVIEW = 5,
    PANEL_SORT = 6,
    PANEL_MAGNIFIER = 7,
    PANEL_OPTIONS = 8,
    PANEL_HELD = -3,  // a button is being held down
};

// The wave of one button whose centre lies d image heights from the mouse. Pure.
struct PANEL_WAVE {
    bool near = false;   // d < 0.7 (exactly 0.7 is far)
    float scale = 0.7f;  // 1.4 - d near, else 0.7
    int rise = 0;        // trunc(-45 (0.7 - d)) near: up to 31 pixels up
};
PANEL_WAVE PanelWave(double d);
// How far a near button pushes each neighbour aside, measured again from its raised place
// (d2 in image heights): trunc(20 (0.7 - d2)); negative pulls the neighbours inwards.
int PanelPush(double d2);
// The resting x offset of a button from the panel's centre (-340 .. +306); 0 for others.
float PanelOffset(int result);

class PLAY_PANEL : public JSPRITE {
public:
    // The background from `texture` with its top twentieth cut off, then the eight buttons,
    // all from the selected pack (the caller selects the level pack; the pack is cleared at the
    // end). Logs "init player panel".
    explicit PLAY_PANEL(const char* texture);
    // Logs "Destroying play panel..." and "Play panel destroyed ".
    ~PLAY_PANEL() override;

    void SetPosition(int x, int y);
    // The top edge of the tray's picture (logical pixels).
    int Top() const;
    // Every button back to its resting place; scales are left as they are.
    void Layout();
    // 0 nothing, 1..8 a completed click (2 also for Escape), -3 while a button is held.
    // Inactive: 0 at once, nothing moves.
    int Update(int code, float step) override;
    // Background and buttons with smooth filtering; tooltips are drawn by DrawHints. Returns 1.
    int Draw(int code) override;
    // The buttons' tooltips (the controller's overlay pass).
    void DrawHints();

    // n 1..7: the button shows its latched look (enabled 0, state 3, fourth frame); it still
    // reports clicks. Other n do nothing.
    void PressButton(int n);
    // n 1..7: back to normal (enabled, state 0, first frame). Other n do nothing.
    void ReleaseButton(int n);
    // Every button back to normal; logs "Drop Buttons".
    void DropButtons();
    // The button of result n (1..8), else null.
    BUTTONACT* Button(int n) const;

    BUTTONACT* exitButton = nullptr;  // owned, as are the seven below
    BUTTONACT* borderButton = nullptr;
    BUTTONACT* ghostButton = nullptr;
    BUTTONACT* hintButton = nullptr;
    BUTTONACT* previewButton = nullptr;
    BUTTONACT* sortButton = nullptr;
    BUTTONACT* magnifierButton = nullptr;
    BUTTONACT* optionsButton = nullptr;
    JINPUT* input = nullptr;  // borrowed: the application's input
    bool active = true;       // cleared when the puzzle is solved
    // While cleared: the exit button and Escape still answer (the controller sets it while a
    // solved table's win is not yet recorded, so the player can still leave).
    bool exitOnly = false;

private:
    void Release(BUTTONACT* b);
    // Every button at rest: in place, at the far scale, not hovered, its tooltip hidden.
    void Rest();

    bool updated = false;  // Update ran (active) since the last Draw
};

// Releases the border button of the given panel (null-safe): what the table asks for when the
// frame is complete and border-only mode ends.
void ReleaseBorderButton(PLAY_PANEL* panel);
// The same on the play panel of the global controller; nothing without a controller or panel.
void ReleaseBorderButton();
