// The options dialog opened over a puzzle in play: music and sound volume, the game's own
// cursor and the table colour (a row of four swatches). Like the settings dialog it reports each
// change for a preview and writes the record only on OK or Return. Laid out once, when made,
// with the gui pack selected by the caller; main thread only.
#pragma once

#include "GAME/shell/settings_screen.h"
#include "ST/sprite.h"

class JBUTTON;
struct PUZZLE_PLAYER_PROFILE;

// The table colours (iColorBackground_0..3) as four swatches; the chosen one has a shadow.
struct CHOICE4_ROW {
    JBUTTON* buttons[4] = {};
    JSPRITE* swatch = nullptr;
    JSPRITE* shadow = nullptr;
    int chosen = 0;
    int x = 0, y = 0;
    int colors[4] = {};

    // The swatch from the caller's pack, the buttons and the shadow from the menu pack; chosen
    // is the first of the four colours equal to `colour` (0 when none is).
    explicit CHOICE4_ROW(int colour);
    ~CHOICE4_ROW();
    CHOICE4_ROW(const CHOICE4_ROW&) = delete;
    CHOICE4_ROW& operator=(const CHOICE4_ROW&) = delete;

    // Button k goes to (x + 95 k, y).
    void SetPosition(int px, int py);
    // The index of the first button pressed in this frame (left or right), which becomes
    // chosen; -1 when none.
    int Update();
    void Draw();
};

// Index of the first colour equal to `colour`, 0 when none is.
int ChosenColour(const int (&colors)[4], int colour);
// The current global table colour of index k (0..3).
int TableColour(int k);

namespace GAME {

class PUZZLE_OPTIONS_GAME : public VOLUME_DIALOG {
public:
    explicit PUZZLE_OPTIONS_GAME(PUZZLE_PLAYER_PROFILE* settings);
    ~PUZZLE_OPTIONS_GAME() override;

    // 0, 8 (a swatch: `color`), 5 / 6 (a volume), 7 (cursor), 1 (OK: written to the record),
    // -1 (Cancel).
    int Update(int code, float step) override;
    int Draw(int code) override;

    CHOICE4_ROW* colorRow = nullptr;
    int color = -1;  // pending value
};

}  // namespace GAME
