// The two windows that show trophies: GAME::JDIALOGWIN, opened when a puzzle is solved (pieces,
// rotation, score, play time and one icon per trophy this win changed; closes with OK or
// Return), and JIN::TROFEI_PANEL, the menu's trophy board (all seven families at the player's
// stored levels, faint while not won). Both centre on the screen centre. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "GAME/shell/trophies.h"
#include "ST/sprite.h"

struct JINPUT;
class JFONT;
class BUTTONACT;
class JBUTTONMAP4;

// Shared plates the dialogs draw but do not own (the loading screen makes them): the screen
// dimmer and the two rotation icons. Any of them may be null (not drawn).
struct DIALOG_PLATES {
    JSPRITE* dim = nullptr;
    JSPRITE* rotYes = nullptr;
    JSPRITE* rotNo = nullptr;
};

namespace GAME {

class PUZZLE;
class PUZZLE_PIECES_SYSTEM;

class JDIALOGWIN : public JSPRITE {
public:
    // The window from `window` in the selected pack (the caller selects the gui pack); the
    // trophy icons come from the trophy pack. Takes ownership of record (never null). Ends with
    // no pack selected.
    JDIALOGWIN(const char* window, WIN_RECORD* record, const DIALOG_PLATES& plates = {});
    ~JDIALOGWIN() override;

    // -1 when the dialog is to close (OK clicked or Return pressed in this frame; the press
    // sound plays and the trophies are not updated), else 0.
    int Update(int code, float step) override;
    int Draw(int code) override;
    int GetFlag() override { return 1; }

    BUTTONACT* okButton = nullptr;  // owned
    JSPRITE* plate = nullptr;       // owned: the card behind the numbers
    WIN_RECORD* record = nullptr;   // owned
    std::vector<TROFEI*> trophies;  // owned, in family order
    DIALOG_PLATES plates;
    JINPUT* input = nullptr;        // borrowed
};

}  // namespace GAME

namespace JIN {

class TROFEI_PANEL : public JSPRITE {
public:
    // levels: the seven stored trophy levels, read now. The window, back and magnifier come
    // from the selected pack (the gui pack), the icons from the trophy pack. Ends with no pack
    // selected.
    TROFEI_PANEL(JFONT* font, const uint8_t* levels, const DIALOG_PLATES& plates = {});
    ~TROFEI_PANEL() override;

    // Hovers first; then -1 on an OK click or Return (with the press sound), else 0.
    int Update(int code, float step) override;
    int Draw(int code) override;
    int GetFlag() override { return 1; }

    JBUTTONMAP4* okButton = nullptr;  // owned
    JSPRITE* back = nullptr;          // owned
    JSPRITE* magnifier = nullptr;     // owned, drawn only
    JFONT* font = nullptr;            // borrowed: the tooltips' font
    std::vector<TROFEI*> trophies;    // exactly seven, owned, in family order
    DIALOG_PLATES plates;
    JINPUT* input = nullptr;
};

}  // namespace JIN

// The shared plates of the loading screen (dimmer, rotation icons) for the dialogs.
DIALOG_PLATES SharedPlates();

// Wires a table's level win to the shell: on the solve, LevelWin on the controller's current
// player record opens the win dialog (owned by the hooks, so it lives as long as the table);
// the dialog is updated while the table is solved and drawn by the table's overlay. Logs the
// dialog's OK button as a layout target.
void InstallLevelWin(GAME::PUZZLE_PIECES_SYSTEM& table, GAME::PUZZLE* controller);
