#include "GAME/shell/resolution.h"

#include <algorithm>
#include <cstring>

#include "GAME/data/tables.h"
#include "GAME/shell/dialogs.h"
#include "GAME/shell/puzzle.h"
#include "GAME/shell/settings_screen.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "ST/sound.h"
#include "platform/system.h"

using namespace settings_ui;

namespace {
enum : int { VK_RETURN = 13, VK_ESCAPE = 27 };
}  // namespace

RESOLUTION_OFFER OfferedResolutions(int desktopW, int desktopH) {
    RESOLUTION_OFFER offer;
    offer.has1440 = desktopW > 1440 && desktopH > 900;
    offer.has1920 = desktopW > 1920 && desktopH > 1080;
    return offer;
}

std::string DesktopLabel(const char* systemText, int desktopW, int desktopH) {
    std::string label = systemText ? systemText : "";
    label += "\n(" + std::to_string(desktopW) + "x" + std::to_string(desktopH) + ")";
    return label;
}

// ---- one choice ----

RESOLUTION_CHOICE::RESOLUTION_CHOICE(JFONT* f, const char* checkBox, std::string text)
    : font(f), box(MakeCheckBox(checkBox, false)), label(std::move(text)) {}

RESOLUTION_CHOICE::~RESOLUTION_CHOICE() { delete box; }

void RESOLUTION_CHOICE::Place(int px, int py) {
    x = px;
    y = py;
    box->x = float(px);
    box->y = float(py);
}

bool RESOLUTION_CHOICE::Ticked() const { return box->ticked != 0; }
void RESOLUTION_CHOICE::SetTicked(bool on) { box->ticked = on ? 1 : 0; }

// ---- keep or revert ----

APPLY_RESOLUTION::APPLY_RESOLUTION() : JSPRITE(chWindowMini) {
    okButton = new JBUTTONMAP4(chOkButton);
    cancelButton = new JBUTTONMAP4(chCancelButton);
    timeLeft = fTimeForResetVideoMode;
    Layout();
}

APPLY_RESOLUTION::~APPLY_RESOLUTION() {
    delete okButton;
    delete cancelButton;
}

void APPLY_RESOLUTION::Layout() {
    const float cx = float(JGAMENAME->centreX), cy = float(JGAMENAME->centreY);
    x = cx;
    y = cy;
    const float H = float(imageHeight);
    // Side by side across the bottom edge, a quarter of each hanging below it.
    okButton->x = float(PairX(cx, okButton, -1));
    okButton->y = float(int(cy + H / 2.0f - float(okButton->imageHeight) / 4.0f));
    cancelButton->x = float(PairX(cx, cancelButton, +1));
    cancelButton->y = float(int(cy + H / 2.0f - float(cancelButton->imageHeight) / 4.0f));
    LogLayoutTarget("applyOk", okButton->x, okButton->y);
    LogLayoutTarget("applyCancel", cancelButton->x, cancelButton->y);
}

int APPLY_RESOLUTION::Update(int, float) {
    timeLeft -= JGAMENAME->timer.GetDelta();
    if (timeLeft <= 0.0f) return SETTINGS_APPLY_VIDEO;
    if (okButton->Update(0, 0.0f) != 0) return SETTINGS_OK;
    if (cancelButton->Update(0, 0.0f) != 0) return SETTINGS_APPLY_VIDEO;
    return 0;
}

int APPLY_RESOLUTION::SecondsShown() const { return int(timeLeft + 0.5f); }

int APPLY_RESOLUTION::Draw(int) {
    JSPRITE::Draw(0);
    DrawLabel(fontMain, FONT_CENTRE, int(x), int(y), chTEXT_DIALOG_APPLY_RESOLUTION);
    if (fontMain) {
        // Top-left at the centre line, one and a bit lines down.
        fontMain->align = FONT_TOP_LEFT;
        fontMain->DrawPrintf(int(x), int(y + 1.2f * float(fontMain->lineHeight)), "%i", SecondsShown());
    }
    okButton->Draw(0);
    cancelButton->Draw(0);
    return 1;
}

// ---- the resolution screen ----

namespace GAME {

PUZZLE_RESOLUTION::PUZZLE_RESOLUTION(JFONT* f, PUZZLE_PLAYER_PROFILE* record)
    : JSPRITE(chWindow), settings(record), font(f) {
    plat::LogLine("PUZZLE_RESOLUTION::PUZZLE_RESOLUTION() ");
    saved.screen = record->screen;
    saved.fullScreen = record->fullScreen;
    const int dw = JGAMENAME->desktopW, dh = JGAMENAME->desktopH;
    const RESOLUTION_OFFER offer = OfferedResolutions(dw, dh);
    auto text = [](const char* t) { return std::string(t ? t : ""); };
    choiceFullScreen = new RESOLUTION_CHOICE(font, chCheckBox, text(chTEXT_DIALOG_SELECT_RESOLUTION_FS));
    choice1024 = new RESOLUTION_CHOICE(font, chCheckBox, text(chTEXT_DIALOG_SELECT_RESOLUTION_XGA));
    if (offer.has1440)
        choice1440 = new RESOLUTION_CHOICE(font, chCheckBox, text(chTEXT_DIALOG_SELECT_RESOLUTION_MAC_AIR));
    if (offer.has1920)
        choice1920 = new RESOLUTION_CHOICE(font, chCheckBox, text(chTEXT_DIALOG_SELECT_RESOLUTION_FULLHD));
    choiceDesktop =
        new RESOLUTION_CHOICE(font, chCheckBox, DesktopLabel(chTEXT_DIALOG_SELECT_RESOLUTION_SYSTEM, dw, dh));
    picture = new JSPRITE(chWindowChangeResolution);
    okButton = new BUTTONACT(chOkButton, static_cast<BUTTONACT::Callback>(nullptr));
    cancelButton = new JBUTTONMAP4(chCancelButton);
    SelectResolutionBox(record->screen);
    choiceFullScreen->SetTicked(record->fullScreen != 0);
    Layout();
    plat::LogLine("PUZZLE_RESOLUTION::PUZZLE_RESOLUTION() OK");
}

PUZZLE_RESOLUTION::~PUZZLE_RESOLUTION() {
    delete okButton;
    delete cancelButton;
    delete choice1024;
    delete choice1440;
    delete choice1920;
    delete choiceDesktop;
    delete picture;
    delete choiceFullScreen;
    // The question belongs to the screen: closing the settings mid-countdown must not leak it.
    delete confirmation;
}

void PUZZLE_RESOLUTION::ClearChecks() {
    for (RESOLUTION_CHOICE* c : {choice1024, choice1440, choice1920, choiceDesktop})
        if (c) c->SetTicked(false);
}

void PUZZLE_RESOLUTION::SelectResolutionBox(int screen) {
    ClearChecks();
    switch (screen) {
        case SCREEN_1024:
            choice1024->SetTicked(true);
            break;
        case SCREEN_1440:
            if (choice1440) choice1440->SetTicked(true);
            break;
        case SCREEN_1920:
            if (choice1920) choice1920->SetTicked(true);
            break;
        default:
            choiceDesktop->SetTicked(true);
            choiceFullScreen->SetTicked(JGAMENAME->fullScreen);
            break;
    }
}

void PUZZLE_RESOLUTION::Layout() {
    const float cx = float(JGAMENAME->centreX), cy = float(JGAMENAME->centreY);
    const float H = float(imageHeight);
    x = cx;
    y = cy;
    choiceFullScreen->Place(int(cx - 250.0f), int(cy + 90.0f));
    if (choice1920) choice1920->Place(int(cx + 100.0f), int(cy - 120.0f));
    if (choice1440) choice1440->Place(int(cx + 100.0f), int(cy - 50.0f));
    choice1024->Place(int(cx + 100.0f), int(cy + 20.0f));
    choiceDesktop->Place(int(cx + 100.0f), int(cy + 90.0f));
    picture->x = float(int(cx - 140.0f));
    picture->y = float(int(cy - 70.0f));
    const float buttonY = float(int(cy + fButtonSokandCancelIdenty * H));
    okButton->x = float(PairX(cx, okButton, -1));
    okButton->y = buttonY;
    cancelButton->x = float(PairX(cx, cancelButton, +1));
    cancelButton->y = buttonY;
    LogLayoutTarget("resFullScreen", choiceFullScreen->box->x, choiceFullScreen->box->y);
    LogLayoutTarget("res1024", choice1024->box->x, choice1024->box->y);
    LogLayoutTarget("resDesktop", choiceDesktop->box->x, choiceDesktop->box->y);
    LogLayoutTarget("resOk", okButton->x, okButton->y);
    LogLayoutTarget("resCancel", cancelButton->x, cancelButton->y);
    if (confirmation) confirmation->Layout();
}

void PUZZLE_RESOLUTION::RestoreSaved() {
    settings->screen = saved.screen;
    settings->fullScreen = saved.fullScreen;
}

int PUZZLE_RESOLUTION::Update(int, float) {
    if (confirmation) {
        const int r = confirmation->Update(0, 0.0f);
        if (r == SETTINGS_APPLY_VIDEO) {
            RestoreSaved();
            delete confirmation;
            confirmation = nullptr;
            SelectResolutionBox(settings->screen);
            choiceFullScreen->SetTicked(saved.fullScreen != 0);
            plat::LogLine("Resolution restored");
            return SETTINGS_APPLY_VIDEO;
        }
        if (r == SETTINGS_OK) {
            delete confirmation;
            confirmation = nullptr;
            plat::LogLine("Resolution kept");
            return SETTINGS_CANCEL;
        }
        return 0;
    }

    struct SIZE_BOX {
        RESOLUTION_CHOICE* choice;
        int screen;
    };
    for (const SIZE_BOX& s : {SIZE_BOX{choice1024, SCREEN_1024}, SIZE_BOX{choice1440, SCREEN_1440},
                              SIZE_BOX{choice1920, SCREEN_1920}, SIZE_BOX{choiceDesktop, SCREEN_DESKTOP}}) {
        if (!s.choice || s.choice->box->Update(0, 0.0f) == 0) continue;
        // Radio behaviour: a click on the ticked box keeps it ticked.
        ClearChecks();
        s.choice->SetTicked(true);
        settings->screen = s.screen;
        plat::LogLine("Resolution screen " + std::to_string(s.screen));
        if (s.screen == SCREEN_DESKTOP) {
            settings->fullScreen = 1;
            choiceFullScreen->SetTicked(true);
        }
    }
    // The desktop size is always full screen: its box locks the switch.
    if (!choiceDesktop->Ticked() && choiceFullScreen->box->Update(0, 0.0f) != 0) {
        settings->fullScreen = choiceFullScreen->Ticked() ? 1 : 0;
        plat::LogLine(std::string("Resolution full screen ") + (settings->fullScreen ? "1" : "0"));
        return SETTINGS_FULLSCREEN_TOGGLED;
    }
    if (okButton->Update(0, 0.0f) == 1 || KeyNow(VK_RETURN)) {
        JSOUND::Play(sndButtonPress);
        if (settings->screen == saved.screen && settings->fullScreen == saved.fullScreen) return SETTINGS_OK;
        {
            PACK_SCOPE gui(chGuiPack);
            confirmation = new APPLY_RESOLUTION();
        }
        return SETTINGS_APPLY_VIDEO;
    }
    if (cancelButton->Update(0, 0.0f) != 0 || KeyNow(VK_ESCAPE)) {
        JSOUND::Play(sndButtonPress);
        RestoreSaved();
        return SETTINGS_CANCEL;
    }
    return 0;
}

int PUZZLE_RESOLUTION::Draw(int) {
    JSPRITE::Draw(0);
    picture->Draw(0);
    const int cx = JGAMENAME->centreX, cy = JGAMENAME->centreY;
    DrawLabel(fontBig, FONT_CENTRE, cx, cy - 230, chTEXT_DIALOG_SELECT_RESOLUTION_HEADER);
    for (RESOLUTION_CHOICE* c : {choice1024, choice1440, choice1920, choiceDesktop, choiceFullScreen}) {
        if (!c) continue;
        c->box->Draw(0);
        // A label of several lines is centred on its box as a block; the leading empty line
        // of the desktop's text would only hang it a line below the box.
        const char* text = c->label.c_str();
        while (*text == '\n') ++text;
        const int lines = 1 + int(std::count(text, text + std::strlen(text), '\n'));
        const int lineHeight = c->font ? c->font->lineHeight : 0;
        DrawLabel(c->font, FONT_LEFT_MIDDLE, c->x + 30, c->y - (lines - 1) * lineHeight / 2, text);
    }
    okButton->Draw(0);
    cancelButton->Draw(0);
    if (confirmation) confirmation->Draw(0);
    return 0;
}

}  // namespace GAME
