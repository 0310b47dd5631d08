#include "GAME/shell/play_options.h"

#include <cstdio>

#include "GAME/data/settings_record.h"
#include "GAME/data/tables.h"
#include "GAME/shell/dialogs.h"
#include "GAME/shell/loading.h"
#include "GAME/play/pieces_system.h"
#include "GAME/shell/puzzle.h"
#include "GAME/shell/settings_screen.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "ST/slider.h"
#include "ST/sound.h"
#include "platform/system.h"

using namespace settings_ui;

int ChosenColour(const int (&colors)[4], int colour) {
    for (int k = 0; k < 4; ++k)
        if (colors[k] == colour) return k;
    return 0;
}

int TableColour(int k) {
    switch (k) {
        case 0: return iColorBackground_0;
        case 1: return iColorBackground_1;
        case 2: return iColorBackground_2;
        default: return iColorBackground_3;
    }
}

// ---- the colour row ----

CHOICE4_ROW::CHOICE4_ROW(int colour) {
    swatch = new JSPRITE(chChoiceColorBack);
    {
        PACK_SCOPE menu(chMenuPack);
        for (JBUTTON*& b : buttons) {
            b = new JBUTTON(chWhitePlain);
            b->SetFrameSize(75, 75);
            b->SetAnchor(0);
        }
        shadow = new JSPRITE(chQShadow);
    }
    for (int k = 0; k < 4; ++k) colors[k] = TableColour(k);
    swatch->SetSize(51, 55);
    swatch->SetAnchor(0);
    shadow->SetSize(75, 75);
    shadow->SetAnchor(0);
    chosen = ChosenColour(colors, colour);
}

CHOICE4_ROW::~CHOICE4_ROW() {
    for (JBUTTON* b : buttons) delete b;
    delete swatch;
    delete shadow;
}

void CHOICE4_ROW::SetPosition(int px, int py) {
    x = px;
    y = py;
    for (int k = 0; k < 4; ++k) {
        buttons[k]->x = float(px + 95 * k);
        buttons[k]->y = float(py);
    }
}

int CHOICE4_ROW::Update() {
    for (int k = 0; k < 4; ++k) {
        if (buttons[k]->Update(0, 0.0f) != 0) {
            chosen = k;
            return k;
        }
    }
    return -1;
}

void CHOICE4_ROW::Draw() {
    for (int k = 0; k < 4; ++k) {
        JBUTTON* b = buttons[k];
        if (k == chosen) shadow->DrawAt(b->x + 8.0f, b->y + 8.0f);
        b->Draw(0);
        swatch->quad.colour = uint32_t(colors[k]);
        swatch->x = float(int(b->x));
        swatch->y = float(int(b->y));
        swatch->Draw(0);
    }
}

// ---- the dialog ----

namespace GAME {

PUZZLE_OPTIONS_GAME::PUZZLE_OPTIONS_GAME(PUZZLE_PLAYER_PROFILE* record)
    : VOLUME_DIALOG("PUZZLE_OPTIONS_GAME::PUZZLE_OPTIONS_GAME ", chCheckBox, record) {
    color = record->color;
    const float cx = float(JGAMENAME->centreX), cy = float(JGAMENAME->centreY);
    const float H = float(imageHeight);
    LayoutRows(chTEXT_SETTINGS_HEADER, 20.0f);
    // Side by side across the bottom edge, a quarter of each hanging below it.
    okButton->x = float(PairX(cx, okButton, -1));
    okButton->y = float(int(cy + H / 2.0f - float(okButton->imageHeight) / 4.0f));
    cancelButton->x = float(PairX(cx, cancelButton, +1));
    cancelButton->y = float(int(cy + H / 2.0f - float(cancelButton->imageHeight) / 4.0f));
    colorRow = new CHOICE4_ROW(record->color);
    colorRow->SetPosition(int(cx - 50.0f), int(cy + 0.2f * H));
    plat::LogLine("PUZZLE SETTINGS OK");
}

PUZZLE_OPTIONS_GAME::~PUZZLE_OPTIONS_GAME() { delete colorRow; }

int PUZZLE_OPTIONS_GAME::Update(int, float) {
    const int k = colorRow->Update();
    if (k >= 0 && k <= 3) {
        // The colour as the tables hold it now, not the row's copy.
        color = TableColour(k);
        return SETTINGS_FAST_COLLECTOR;  // 8: the table colour
    }
    if (const int r = UpdateRows()) return r;
    const int r = UpdateOkCancel();
    if (r == SETTINGS_OK) settings->color = color;
    return r;
}

int PUZZLE_OPTIONS_GAME::Draw(int) {
    if (blackSplain) blackSplain->Draw(0);
    DrawRows(fontMain, chTEXT_SETTINGS_HEADER);
    okButton->Draw(0);
    cancelButton->Draw(0);
    // Hangs below the row's centre line (top-left alignment).
    const int labelX = int(float(JGAMENAME->centreX) - 0.45f * float(imageWidth));
    DrawLabel(fontMain, FONT_TOP_LEFT, labelX, colorRow->y, chTEXT_GAME_BACKGROUND);
    colorRow->Draw();
    return 0;
}

}  // namespace GAME

// ---- the controller's side ----

namespace GAME {

void PUZZLE::ToggleOptionsGame() {
    if (Close(optionsGame)) return;
    PUZZLE_PLAYER_PROFILE* record = Settings();
    if (!record) return;
    {
        PACK_SCOPE gui(chGuiPack);
        optionsGame = std::make_unique<PUZZLE_OPTIONS_GAME>(record);
    }
    for (int k = 0; k < 4; ++k) {
        const JBUTTON* b = optionsGame->colorRow->buttons[k];
        const char* names[4] = {"optionsColour0", "optionsColour1", "optionsColour2", "optionsColour3"};
        LogLayoutTarget(names[k], b->x, b->y);
    }
    LogLayoutTarget("optionsOk", optionsGame->okButton->x, optionsGame->okButton->y);
    LogLayoutTarget("optionsCancel", optionsGame->cancelButton->x, optionsGame->cancelButton->y);
}

bool PUZZLE::UpdateOptionsGame() {
    if (!optionsGame) return false;
    const int r = optionsGame->Update(0, 0.0f);
    JSPRITE* table = piecesSystem ? piecesSystem->tableSprite : nullptr;
    switch (r) {
        case SETTINGS_FAST_COLLECTOR: {  // 8: the table colour
            if (table) table->quad.colour = uint32_t(optionsGame->color);
            char line[32];
            std::snprintf(line, sizeof line, "Table colour %08X", unsigned(optionsGame->color));
            plat::LogLine(line);
            break;
        }
        case SETTINGS_MUSIC:
        case SETTINGS_SOUND:
        case SETTINGS_CURSOR:
            PreviewVolumesAndCursor(this, r, optionsGame->musicVolume, optionsGame->soundVolume,
                                    optionsGame->cursor);
            break;
        case SETTINGS_OK:
        case SETTINGS_CANCEL:
            // Applying the stored record undoes every preview after a Cancel.
            SetPrefences();
            if (table) table->quad.colour = uint32_t(Settings()->color);
            ToggleOptionsGame();
            break;
        default:
            break;
    }
    return true;
}

void PUZZLE::DrawOptionsGame() {
    if (optionsGame) optionsGame->Draw(0);
}

}  // namespace GAME
