// The controller's preferences, layout and drawing.
#include <cstdlib>
#include <string>

#include "GAME/data/profile.h"
#include "GAME/data/profile_manager.h"
#include "GAME/data/settings_record.h"
#include "GAME/data/tables.h"
#include "GAME/play/pieces_system.h"
#include "GAME/shell/dialogs.h"
#include "GAME/shell/loading.h"
#include "GAME/shell/puzzle.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "ST/partic.h"
#include "ST/sound.h"
#include "platform/system.h"

namespace {

// With PELMORA_LOG_LAYOUT set, every layout pass logs where the menu's targets are, so tests
// driving the real game with X input know where to click. Off by default.
bool LayoutLogOn() {
    static const bool on = std::getenv("PELMORA_LOG_LAYOUT") != nullptr;
    return on;
}


}  // namespace

void LogLayoutTarget(const char* name, float x, float y) {
    if (!LayoutLogOn()) return;
    plat::LogLine(std::string("layout ") + name + " " + std::to_string(int(x)) + " " + std::to_string(int(y)));
}

namespace {

const char* const kButtonNames[7] = {"settings", "score", "play", "change", "exit", "trophy", "top"};
// Menu row offsets in units of d, by creation order.
const double kButtonSlots[7] = {2.2, -1.2, 0.0, 1.2, 3.2, -3.2, -2.2};
// Draw order by creation index: settings, score, change, exit, play, trophy, top.
const int kDrawOrder[7] = {0, 1, 3, 4, 2, 5, 6};

}  // namespace

namespace GAME {

void PUZZLE::SetPrefences() {
    plat::LogLine("PUZZLE::SetPrefences()");
    PUZZLE_PLAYER_PROFILE* record = Settings();
    if (state != STATE_PLAY) {
        const bool full = record->fullScreen != 0;
        if (const SCREEN_MODE* mode = FindScreenMode(record->screen))
            JGAMENAME->SystemReset(mode->width, mode->height, full);
        else if (record->screen == SCREEN_DESKTOP)
            JGAMENAME->SystemReset(JGAMENAME->desktopW, JGAMENAME->desktopH, full);
        else
            JGAMENAME->SystemReset(JGAMENAME->resX, JGAMENAME->resY, JGAMENAME->fullScreen);
    }
    ShowGameCursor(record->cursor != 0);
    SetSoundVolume(record->soundVolume);
    SetMusicVolume(record->musicVolume);
    plat::LogLine("Reset...");
    Reset(record->screen);
    plat::LogLine("Reset ok");
    profile->SaveSettings();
    UpdateProgressButton();
    SetCatalogueTab(1);
    plat::LogLine("Prefences ok");
}

void PUZZLE::SettingsOff() {
    if (!settingsApplied) {
        settingsApplied = true;
        SetPrefences();
    }
    plat::LogLine("Settings off");
    JSOUND::Play(sndButtonPress);
    if (settingsDialog) {
        settingsDialog.reset();
        plat::LogLine("Settings off ok");
    }
}

void PUZZLE::Reset(int area) {
    const int cx = JGAMENAME->centreX, cy = JGAMENAME->centreY;
    // The dimming plate exists from the end of loading on; the profile manager draws it too.
    profile->dimPlate = blackSplain;
    if (blackSplain) {
        blackSplain->SetSize(JINNAME->GetScreenWidth(), JINNAME->GetScreenHeight());
        blackSplain->SetAnchor(0);
        blackSplain->x = float(cx);
        blackSplain->y = float(cy);
    }
    plat::LogLine("Reset puzzle");
    screenWidth = JINNAME->GetScreenWidth();
    screenHeight = JINNAME->GetScreenHeight();
    referenceArea = area;
    LogLayoutTarget("screen", float(screenWidth), float(screenHeight));
    plat::LogLine("Reset panels");

    border->SetSize(border->imageWidth, screenWidth);
    upPanel->x = float(screenWidth / 2);
    upPanel->y = float(upPanel->imageHeight / 2);
    changePlayer->x = float(int(upPanel->x + 360.0f));
    changePlayer->y = float(int(upPanel->y + 50.0f));
    LogLayoutTarget("upPanel", upPanel->x, upPanel->y);

    plat::LogLine("Reset buttons");
    const int mh = menuPanel->imageHeight / 2;
    const double playQuadW = double(playButton->quad.v[3].x - playButton->quad.v[0].x);
    const int d = int(0.8 * double(int(0.25 * playQuadW)));
    const int rowY = screenHeight - mh;
    menuPanel->x = float(screenWidth / 2);
    menuPanel->y = float(rowY);
    for (int i = 0; i < 7; ++i) {
        BUTTONACT* b = MenuButton(i);
        b->x = float(int(double(screenWidth / 2) + kButtonSlots[i] * double(d)));
        b->y = float(rowY);
        LogLayoutTarget(kButtonNames[i], b->x, b->y);
    }

    plat::LogLine("Reset backs");
    plat::LogLine("dificult...");
    const int barHeight = LayoutOptionsBar();

    plat::LogLine("piece system...");
    if (piecesSystem) {
        piecesSystem->tableLeft = 50;
        piecesSystem->tableTop = 50;
        piecesSystem->tableRight = screenWidth - 50;
        piecesSystem->tableBottom = screenHeight - 50;
        piecesSystem->Reset(screenHeight - (optionsBar ? barHeight : 0));
    }

    plat::LogLine("Reset player panel");
    LayoutPlayPanel();
    LayoutGroups();
    LayoutSavesPage();
    PictureFolder();

    linoleum->SetSize(screenWidth, screenHeight);
    linoleum->SetAnchor(0);
    linoleum->FitUV();
    linoleum->x = float(cx);
    linoleum->y = float(cy);

    // Each corner decoration is at most half the screen high, scaled in whole per cent.
    auto cornerScale = [this](const JSPRITE* s) {
        const int h2 = screenHeight / 2, t = s->imageHeight;
        return h2 < t ? float(double(h2 * 100 / t) / 100.0) : 1.0f;
    };
    pencils->SetScaleUniform(cornerScale(pencils.get()));
    pencils->SetAnchor(3);
    pencils->x = 0.0f;
    pencils->y = float(screenHeight);
    flashDrive->SetScaleUniform(cornerScale(flashDrive.get()));
    flashDrive->SetAnchor(4);
    flashDrive->x = float(screenWidth);
    flashDrive->y = float(screenHeight);

    LayoutFramesPanel();
    if (profile->manager) profile->manager->Layout(screenWidth, screenHeight);
    plat::LogLine("Reset puzzle ok");
}

int PUZZLE::Draw(int) {
    if (state != STATE_PLAY) return 0;
    // The floor and the border under the table go into the renderer's cached layer with it;
    // the table closes the layer after its flat pieces.
    JINNAME->BeginCachedLayer();
    linoleum->Draw(0);
    DrawBorder();
    if (piecesSystem) piecesSystem->Draw(0);
    JINNAME->EndCachedLayer();
    DrawPlayPanel();
    return 0;
}

void PUZZLE::DrawBorder() {
    // One strip, drawn down the left edge, along the bottom, down the right and along the top.
    constexpr float kQuarterTurn = -1.5707964f;
    border->SetAnchor(1);
    border->DrawAt(0.0f, 0.0f);
    border->Render(0.0f, float(screenHeight), border->sx, border->sy, kQuarterTurn, border->pivotX,
                   border->pivotY);
    border->SetAnchor(2);
    border->DrawAt(float(screenWidth), 0.0f);
    border->Render(0.0f, 0.0f, border->sx, border->sy, kQuarterTurn, border->pivotX, border->pivotY);
}

void PUZZLE::DrawOverlay() {
    if (state == STATE_PLAY) {
        DrawOptionsGame();
        if (saveQuest) saveQuest->Draw(0);
        if (quitQuest) quitQuest->Draw(0);
        DrawPlayPanelHints();
        if (piecesSystem) TableDrawOverlay();
        if (helpScreen) helpScreen->Draw(0);
    } else if (state == STATE_OPTIONS && optionsBar) {
        linoleum->Draw(0);
        DrawOptionsScreen();
        DrawBorder();
    } else {
        linoleum->Draw(0);
        JINNAME->SetFilter(true);
        pencils->Draw(0);
        flashDrive->Draw(0);
        JINNAME->SetFilter(false);
        DrawBorder();
        menuPanel->Draw(0);
        upPanel->Draw(0);
        changePlayer->Draw(0);
        if (fontMain) {
            fontMain->align = FONT_LEFT_MIDDLE;
            fontMain->DrawPrintf(int(changePlayer->x - 43.0f), int(changePlayer->y + 9.0f),
                                 chTEXT_CHANGE_PLAYER);
        }
        // The line runs between the banner's end pieces.
        profile->DrawPlayerName(JGAMENAME->centreX, int(0.4 * double(upPanel->imageHeight)),
                                upPanel->imageWidth - 80);

        DrawCatalogue();
        if (tab == TAB_SAVES) DrawSavesPage();
        DrawCatalogueLabels();
        // Not updated in the last frame: a dialog holds the input, so no button stays raised
        // with its tooltip under it as if the mouse were still there.
        if (!menuUpdated) RestMenuButtons();
        for (int i : kDrawOrder) MenuButton(i)->Draw(0);
        for (int i : kDrawOrder) MenuButton(i)->DrawHint();
        profile->DrawProfileManager();
        if (settingsDialog) settingsDialog->Draw(0);
        DrawScoreBoards();
        DrawTrofeiPanel();
        if (quitQuest) quitQuest->Draw(0);
        // The help of a puzzle left open stays, invisible, in the menu.
    }
    if (notice) notice->Draw(0);
    trail->Draw(0);
    burst->Draw(0);
}

void PUZZLE::RestMenuButtons() {
    for (int i = 0; i < 7; ++i) MenuButton(i)->Rest();
}

// ---- dialogs opened by the controller ----

void PUZZLE::ShowFaq(int n) {
    PUZZLE_PLAYER_PROFILE* record = Settings();
    if (!record || record->showHelp == 0) return;
    {
        PACK_SCOPE gui(chGuiPack);
        // A help still open (a start-of-play help carried into the menu) is replaced, not leaked.
        helpScreen.reset();
        if (n == FAQ_MOUSE) {
            helpScreen = std::make_unique<FAQ_SCREEN>(piecesSystem && piecesSystem->rt ? FAQ_MOUSE_ROTATION
                                                                                       : FAQ_MOUSE);
        } else {
            helpScreen = std::make_unique<FAQ_SCREEN>(FAQ_POCKET);
            record->showHelp = 0;
        }
    }
}

void PUZZLE::AskQuit() {
    {
        PACK_SCOPE gui(chGuiPack);
        // An exit click and Escape in one frame ask once.
        quitQuest.reset();
        quitQuest = std::make_unique<PUZZLE_QUIT_QUEST>();
    }
    LogLayoutTarget("quitYes", quitQuest->yesButton->x, quitQuest->yesButton->y);
    LogLayoutTarget("quitNo", quitQuest->noButton->x, quitQuest->noButton->y);
}

void PUZZLE::ShowNotice(const char* const* text) {
    {
        PACK_SCOPE gui(chGuiPack);
        notice.reset();
        notice = std::make_unique<PUZZLE_NOTICE>(text);
    }
    LogLayoutTarget("noticeOk", notice->yesButton->x, notice->yesButton->y);
}

}  // namespace GAME
