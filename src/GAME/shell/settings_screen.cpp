#include "GAME/shell/settings_screen.h"

#include <cstdio>

#include "GAME/data/settings_record.h"
#include "GAME/data/tables.h"
#include "GAME/shell/dialogs.h"
#include "GAME/shell/loading.h"
#include "GAME/shell/puzzle.h"
#include "GAME/shell/resolution.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "ST/slider.h"
#include "ST/sound.h"
#include "platform/system.h"

namespace {

enum : int { VK_RETURN = 13, VK_ESCAPE = 27 };

// Label colour of the flat buttons while the mouse is on them (or they are pressed).
constexpr uint32_t kFlatLabelActive = 0xFFBD683D;

}  // namespace

namespace settings_ui {

bool KeyNow(int vk) { return JINPUTNAME->Key(vk) == 1; }

void DrawLabel(JFONT* font, int align, int x, int y, const char* text) {
    if (!font || !text) return;
    if (font->page) font->page->quad.colour = uint32_t(iFontMainColor);
    font->align = align;
    font->DrawPrintf(x, y, text);
}

JIN::JSLIDER_E* MakeVolumeSlider(float volume, float length) {
    auto* s = new JIN::JSLIDER_E(chSlider, chSliderMinus, chSliderPlus);
    s->SetLength(length);
    s->minimum = 0.0f;
    s->maximum = 100.0f;
    const float shown = volume * 100.0f;  // float x float, as the stored value was made
    s->SetValue(float(int(shown)));
    s->prevPercent = s->percent;
    return s;
}

float SliderVolume(const JIN::JSLIDER_E* slider) { return slider->value / 100.0f; }

JBUTTONCHK* MakeCheckBox(const char* texture, bool on) {
    auto* box = new JBUTTONCHK(texture);
    box->layered = 1;
    box->ticked = on ? 1 : 0;
    return box;
}

void PreviewVolumesAndCursor(GAME::PUZZLE* controller, int result, float music, float sound, uint8_t cursor) {
    char line[64];
    if (result == SETTINGS_MUSIC) {
        SetMusicVolume(music);
        std::snprintf(line, sizeof line, "Music volume %.2f", double(music));
        plat::LogLine(line);
    } else if (result == SETTINGS_SOUND) {
        SetSoundVolume(sound);
        std::snprintf(line, sizeof line, "Sound volume %.2f", double(sound));
        plat::LogLine(line);
    } else if (result == SETTINGS_CURSOR) {
        controller->ShowGameCursor(cursor != 0);
    }
}

int PairX(float cx, const JBUTTONMAP4* button, int side) {
    return int(cx + float(side) * float(button->imageWidth) / 8.0f);
}

}  // namespace settings_ui

using namespace settings_ui;

namespace GAME {

// ---- what both dialogs share ----

VOLUME_DIALOG::VOLUME_DIALOG(const char* logLine, const char* checkBox, PUZZLE_PLAYER_PROFILE* record)
    : JSPRITE(chWindow), settings(record) {
    plat::LogLine(logLine);
    musicVolume = record->musicVolume;
    soundVolume = record->soundVolume;
    cursor = record->cursor;
    const float length = float(imageWidth) / 2.5f;
    musicSlider = MakeVolumeSlider(musicVolume, length);
    soundSlider = MakeVolumeSlider(soundVolume, length);
    cursorBox = MakeCheckBox(checkBox, record->cursor != 0);
    okButton = new JBUTTONMAP4(chOkButton);
    cancelButton = new JBUTTONMAP4(chCancelButton);
    gear = new JSPRITE(chSettingsGear);
    fortepiano = new JSPRITE(chSettingsFortepiano);
    violin = new JSPRITE(chSettingsViolin);
}

VOLUME_DIALOG::~VOLUME_DIALOG() {
    delete musicSlider;
    delete soundSlider;
    delete cursorBox;
    delete okButton;
    delete cancelButton;
    delete gear;
    delete fortepiano;
    delete violin;
}

void VOLUME_DIALOG::LayoutRows(const char* header, float gearGap) {
    const float cx = float(JGAMENAME->centreX), cy = float(JGAMENAME->centreY);
    const float H = float(imageHeight);
    x = cx;
    y = cy;
    musicSlider->SetPosition(cx - 50.0f, cy - 0.2f * H);
    soundSlider->SetPosition(cx - 50.0f, cy - 0.05f * H);
    cursorBox->x = float(int(cx - 50.0f));
    cursorBox->y = float(int(cy + 46.0f));
    const float t = fontBig ? float(fontBig->TextWidth(header)) : 0.0f;
    gear->x = float(int(cx + t / 2.0f + float(gear->imageWidth) / 2.0f + gearGap));
    gear->y = float(int(cy - 0.37f * H));
    fortepiano->x = float(int(cx - 130.0f));
    fortepiano->y = float(int(cy - 0.05f * H));
    violin->x = float(int(cx - 130.0f));
    violin->y = float(int(cy - 0.2f * H));
}

int VOLUME_DIALOG::UpdateRows() {
    if (musicSlider->Update(0, 0.0f)) {
        musicVolume = SliderVolume(musicSlider);
        return SETTINGS_MUSIC;
    }
    if (soundSlider->Update(0, 0.0f)) {
        soundVolume = SliderVolume(soundSlider);
        JSOUND::Play(sndPuzzleSelection);
        return SETTINGS_SOUND;
    }
    if (cursorBox->Update(0, 0.0f)) {
        cursor = cursorBox->ticked ? 1 : 0;
        return SETTINGS_CURSOR;
    }
    return 0;
}

int VOLUME_DIALOG::UpdateOkCancel() {
    if (okButton->Update(0, 0.0f) == 1 || KeyNow(VK_RETURN)) {
        settings->cursor = cursor;
        settings->musicVolume = musicVolume;
        settings->soundVolume = soundVolume;
        return SETTINGS_OK;
    }
    if (cancelButton->Update(0, 0.0f) == 1 || KeyNow(VK_ESCAPE)) return SETTINGS_CANCEL;
    return 0;
}

void VOLUME_DIALOG::DrawRows(JFONT* labels, const char* header) {
    JSPRITE::Draw(0);
    gear->Draw(0);
    violin->Draw(0);
    fortepiano->Draw(0);
    const float cx = float(JGAMENAME->centreX), cy = float(JGAMENAME->centreY);
    const float W = float(imageWidth), H = float(imageHeight);
    DrawLabel(fontBig, FONT_CENTRE, int(cx), int(cy - 0.37f * H), header);
    const int labelX = int(cx - 0.45f * W);
    DrawLabel(labels, FONT_LEFT_MIDDLE, labelX, int(musicSlider->trackY), chTEXT_GAME_MUSIC);
    musicSlider->Draw(0);
    DrawLabel(labels, FONT_LEFT_MIDDLE, labelX, int(soundSlider->trackY), chTEXT_GAME_SOUND);
    soundSlider->Draw(0);
    DrawLabel(labels, FONT_LEFT_MIDDLE, labelX, int(cursorBox->y), chTEXT_GAME_CURSOR);
    cursorBox->Draw(0);
}

// ---- the settings dialog ----

PUZZLE_SETTINGS::PUZZLE_SETTINGS(const char* checkBox, JFONT* f, PUZZLE_PLAYER_PROFILE* record)
    : VOLUME_DIALOG("PUZZLE_SETTINGS::PUZZLE_SETTINGS ", checkBox, record), font(f) {
    fastCollector = record->fastCollector;
    // A hand-edited record may hold any byte here; the box shows on or off all the same.
    fastCollectorBox = MakeCheckBox(checkBox, record->fastCollector != 0);
    resolutionButton = new JBUTTONMAP4(chFlat);
    authorsButton = new JBUTTONMAP4(chFlat);
    plat::LogLine("PUZZLE SETTINGS OK");
    RelayoutSettings();
}

PUZZLE_SETTINGS::~PUZZLE_SETTINGS() {
    delete fastCollectorBox;
    delete resolutionButton;
    delete authorsButton;
    delete authorsScreen;
    delete resolutionScreen;
}

void PUZZLE_SETTINGS::RelayoutSettings() {
    const float cx = float(JGAMENAME->centreX), cy = float(JGAMENAME->centreY);
    const float W = float(imageWidth), H = float(imageHeight);
    LayoutRows(chTEXT_SETTINGS_MENU_HEADER, 40.0f);
    fastCollectorBox->x = float(int(cx + 0.5f * W - 115.0f));
    fastCollectorBox->y = float(int(cy + 46.0f));
    const float flatY = float(int(cy + 0.25f * H));
    resolutionButton->x = float(PairX(cx, resolutionButton, -1));
    resolutionButton->y = flatY;
    authorsButton->x = float(PairX(cx, authorsButton, +1));
    authorsButton->y = flatY;
    const float okY = float(int(cy + fButtonSokandCancelIdenty * H));
    okButton->x = float(PairX(cx, okButton, -1));
    okButton->y = okY;
    cancelButton->x = float(PairX(cx, cancelButton, +1));
    cancelButton->y = okY;
    if (resolutionScreen) resolutionScreen->Layout();
    LogLayoutTarget("settingsMusicPlus", musicSlider->plus->x, musicSlider->plus->y);
    LogLayoutTarget("settingsMusicMinus", musicSlider->minus->x, musicSlider->minus->y);
    LogLayoutTarget("settingsCursor", cursorBox->x, cursorBox->y);
    LogLayoutTarget("settingsResolution", resolutionButton->x, resolutionButton->y);
    LogLayoutTarget("settingsOk", okButton->x, okButton->y);
    LogLayoutTarget("settingsCancel", cancelButton->x, cancelButton->y);
    plat::LogLine("PUZZLE SETTINGS RESET OK");
}

int PUZZLE_SETTINGS::Update(int mode, float) {
    if (mode == SETTINGS_RELAYOUT) RelayoutSettings();

    if (authorsScreen) {
        if (authorsScreen->Update(0, 0.0f) == 1) {
            delete authorsScreen;
            authorsScreen = nullptr;
        }
        return 0;
    }
    if (resolutionScreen) {
        const int r = resolutionScreen->Update(0, 0.0f);
        if (r == SETTINGS_OK || r == SETTINGS_CANCEL) {
            delete resolutionScreen;
            resolutionScreen = nullptr;
            return 0;
        }
        if (r == SETTINGS_FULLSCREEN_TOGGLED || r == SETTINGS_APPLY_VIDEO) return r;
        return 0;
    }

    if (const int r = UpdateRows()) return r;
    if (fastCollectorBox->Update(0, 0.0f)) {
        fastCollector = fastCollectorBox->ticked ? 1 : 0;
        return SETTINGS_FAST_COLLECTOR;
    }
    if (resolutionButton->Update(0, 0.0f) == 1) {
        JSOUND::Play(sndButtonDisabled);
        {
            PACK_SCOPE gui(chGuiPack);
            resolutionScreen = new PUZZLE_RESOLUTION(font, settings);
        }
    }
    if (authorsButton->Update(0, 0.0f) == 1) {
        JSOUND::Play(sndButtonDisabled);
        {
            PACK_SCOPE gui(chGuiPack);
            authorsScreen = new PUZZLE_AUTHORS();
        }
    }
    const int r = UpdateOkCancel();
    if (r == SETTINGS_OK) settings->fastCollector = fastCollector;
    return r;
}

bool PUZZLE_SETTINGS::VideoOnTrial() const { return resolutionScreen && resolutionScreen->confirmation; }

int PUZZLE_SETTINGS::Draw(int) {
    if (blackSplain) blackSplain->Draw(0);
    if (authorsScreen) {
        authorsScreen->Draw(0);
        return 0;
    }
    if (resolutionScreen) {
        resolutionScreen->Draw(0);
        return 0;
    }
    DrawRows(font, chTEXT_SETTINGS_MENU_HEADER);
    DrawLabel(fontMain, FONT_RIGHT_MIDDLE, int(fastCollectorBox->x - 50.0f), int(fastCollectorBox->y - 10.0f),
              chTEXT_GAME_FAST_COLLECTOR);
    fastCollectorBox->Draw(0);
    auto flat = [&](JBUTTONMAP4* b, const char* label) {
        b->Draw(0);
        if (!font || !label) return;
        if (font->page)
            font->page->quad.colour = b->state == JBUTTONMAP4::NORMAL ? uint32_t(iFontMainColor) : kFlatLabelActive;
        font->align = FONT_CENTRE;
        font->DrawPrintf(int(b->x), int(b->y), label);
    };
    flat(resolutionButton, chTEXT_SETTINGS_MENU_RESOLUTION);
    flat(authorsButton, chTEXT_SETTINGS_MENU_AUTOR);
    okButton->Draw(0);
    cancelButton->Draw(0);
    return 0;
}

}  // namespace GAME

// ---- the controller's side ----

namespace GAME {

void PUZZLE::ShowSettings() {
    PUZZLE_PLAYER_PROFILE* record = Settings();
    if (!record) return;
    settingsDialog.reset();
    {
        PACK_SCOPE gui(chGuiPack);
        settingsDialog = std::make_unique<PUZZLE_SETTINGS>(chCheckBox, fontMain, record);
    }
}

void PUZZLE::PreviewSettings(int result) {
    auto* dialog = dynamic_cast<PUZZLE_SETTINGS*>(settingsDialog.get());
    if (!dialog) return;
    PreviewVolumesAndCursor(this, result, dialog->musicVolume, dialog->soundVolume, dialog->cursor);
}

}  // namespace GAME
