#include "GAME/shell/puzzle.h"

#include <memory>
#include <string>

#include "GAME/data/profile.h"
#include "GAME/data/profile_manager.h"
#include "GAME/data/settings_record.h"
#include "GAME/data/tables.h"
#include "GAME/play/pieces_system.h"
#include "GAME/shell/boards.h"
#include "GAME/shell/catalogue_panel.h"
#include "GAME/shell/dialogs.h"
#include "GAME/shell/loading.h"
#include "GAME/shell/options_bar.h"
#include "GAME/shell/play_options.h"
#include "GAME/shell/play_panel.h"
#include "GAME/shell/saves_page.h"
#include "GAME/shell/settings_screen.h"
#include "GAME/shell/win_dialog.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/cursor.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "ST/partic.h"
#include "ST/sound.h"
#include "platform/system.h"

GAME::PUZZLE* puzzle = nullptr;
bool settingsApplied = false;

namespace {

enum : int { VK_RETURN = 13, VK_CONTROL = 17, VK_ESCAPE = 27, VK_Q = 81 };

struct MENU_BUTTON_DEF {
    std::unique_ptr<BUTTONACT> GAME::PUZZLE::*field;
    const char* const* texture;
    const char* const* hint;
    BUTTONACT::Callback callback;
};

// Creation order of the menu buttons.
const MENU_BUTTON_DEF kMenuButtons[7] = {
    {&GAME::PUZZLE::settingsButton, &chButtonSettings, &chTEXT_DOWN_PANELKA_OPTIONS, nullptr},
    {&GAME::PUZZLE::scoreButton, &chButtonCompleat, &chTEXT_DOWN_PANELKA_SCORE, nullptr},
    {&GAME::PUZZLE::playButton, &chButtonPlay, &chTEXT_DOWN_PANELKA_PLAY, OnStartNow},
    {&GAME::PUZZLE::changeButton, &chButtonCut, &chTEXT_DOWN_PANELKA_CHANGE, OnSetPzlOpt},
    {&GAME::PUZZLE::exitButton, &chButtonExit, &chTEXT_DOWN_PANELKA_EXIT, OnQuit},
    {&GAME::PUZZLE::trophyButton, &chButtonTrophy, &chTEXT_DOWN_PANELKA_TROFY, nullptr},
    {&GAME::PUZZLE::topButton, &chButtonTop, &chTEXT_DOWN_PANELKA_TOP, nullptr},
};

}  // namespace

PUZZLE_FAKE::PUZZLE_FAKE() : JSPRITE(JINTEX(nullptr)) { plat::LogLine("FAKE_____FAKE"); }

void OnQuit() {
    JSOUND::Play(sndButtonPress);
    puzzle->AskQuit();
}

namespace GAME {

PUZZLE::PUZZLE() {
    {
        PACK_SCOPE menu(chMenuPack);
        plat::LogLine("PUZZLE()");
        profile = std::make_unique<PROFILE>(fontBig);
        PUZZLE_PLAYER_PROFILE* record = Settings();
        SetSoundVolume(record->soundVolume);
        SetMusicVolume(record->musicVolume);

        tab = 1;
        hasSaves = false;
        screenWidth = JINNAME->GetScreenWidth();
        screenHeight = JINNAME->GetScreenHeight();

        changePlayer = std::make_unique<JSPRITE>(chChangePlayer);
        upPanel = std::make_unique<JBUTTON>(chUpPanel);
        menuPanel = std::make_unique<JSPRITE>(chMenuPanel);
        menuPanel->ClampUV();
        for (const MENU_BUTTON_DEF& def : kMenuButtons) {
            auto& b = this->*def.field;
            b = std::make_unique<BUTTONACT>(*def.texture, def.callback);
            b->hint = *def.hint;
            b->hintFont = fontMain;
        }
        for (int i = 0; i < 7; ++i) {
            BUTTONACT* b = MenuButton(i);
            b->hintFill = 0xAAFFFFFF;
            b->hintBorder = 0xBB1A4780;
            b->hintColour = uint32_t(iFontMainColor);
        }
    }

    CreateFramesPanel();

    {
        PACK_SCOPE menu(chMenuPack);
        const int cx = JGAMENAME->centreX, cy = JGAMENAME->centreY;
        linoleum = std::make_unique<JSPRITE>(chLinoleum);
        linoleum->SetSize(2 * cx, 2 * cy);
        linoleum->SetAnchor(0);
        linoleum->FitUV();
        linoleum->x = float(cx);
        linoleum->y = float(cy);
        border = std::make_unique<JSPRITE>(chBorder);
        border->SetPivot(0, 0);
        border->SetScale(0.5f, 2.1f);
        border->SetUV(0.0f, 0.0f, 0.5f, 1.0f);
    }

    LoadFramesList();
    SetCatalogueTab(1);
    state = STATE_MENU;
    LoadSaves();
    plat::LogLine((std::string("Saves = ") + (hasSaves ? "1" : "0")).c_str());

    {
        PACK_SCOPE effects(chEffectsPack);
        trail = std::make_unique<JIN::PARTIC>(chSnow, 0, 40);
        trail->SetType(0);
        burst = std::make_unique<JIN::PARTIC>(chBlow, 0, 0);
        burst->SetType(2);
        burst->templ.life = 1.0f;
    }
    {
        PACK_SCOPE menu(chMenuPack);
        pencils = std::make_unique<JSPRITE>(chPencils);
        pencils->SetAnchor(3);
        flashDrive = std::make_unique<JSPRITE>(chUSBFlashDrive);
        flashDrive->SetAnchor(4);
    }

    pictureFolder = "DATA/puzzles/";
    referenceArea = 480000;
    settingsDialog = std::make_unique<PUZZLE_FAKE>();
    trail->SpawnAll();
    plat::LogLine("===============Puzzle init ok!===========");
}

BUTTONACT* PUZZLE::MenuButton(int i) const { return (this->*kMenuButtons[i].field).get(); }

bool PUZZLE::SettingsVideoOnTrial() const {
    const auto* dialog = dynamic_cast<const PUZZLE_SETTINGS*>(settingsDialog.get());
    return dialog && dialog->VideoOnTrial();
}

PUZZLE_PLAYER_PROFILE* PUZZLE::Settings() const { return profile ? profile->GetSettings() : nullptr; }

void PUZZLE::ShowGameCursor(bool game) {
    JGAMENAME->ShowSystemCursor(!game);
    if (mouseCursor) mouseCursor->quad.colour = game ? 0xFFFFFFFFu : 0u;
}

int PUZZLE::UpdateProgressButton() { return profile->UpdateProgressButton(scoreButton.get()); }

int PUZZLE::Update(int, float) {
    menuUpdated = false;
    // Each step below that ends the frame returns true; the first open child takes it.
    SaveAndQuitOnCtrlQ();
    if (MagnifierTookTheClick()) return 0;
    UpdateParticles();
    if (UpdateSettingsDialog()) return 0;
    if (UpdateProfileManager()) return 0;
    if (UpdateNotice()) return 0;
    if (UpdateHelpScreen()) return 0;
    if (UpdateQuitQuestion()) return 0;
    if (UpdateBoards()) return 0;
    UpdateState();
    return 0;
}

void PUZZLE::SaveAndQuitOnCtrlQ() {
    // Fires on the press and on the release frame alike.
    const JINPUT* in = JINPUTNAME;
    if (in->Key(VK_CONTROL) != 0 && in->Key(VK_Q) != 0) SaveAndQuit();
}

bool PUZZLE::MagnifierTookTheClick() {
    // A click with the magnifier on only switches it off (the left one still throws its burst).
    JINPUT* in = JINPUTNAME;
    const bool magnifier = piecesSystem && piecesSystem->magnifierOn;
    if (in->left == 1) burst->EmitAt(30, in->x, in->y);
    if ((in->left == 1 || in->right == 1) && magnifier) {
        TableToggleMagnifier();
        ReleasePanelButton(PANEL_MAGNIFIER);
        return true;
    }
    return false;
}

void PUZZLE::UpdateParticles() {
    // The particles follow the mouse whatever is open.
    const JINPUT* in = JINPUTNAME;
    trail->SetSource(float(in->x + 16), float(in->y + 24));
    trail->Update(0, 0.0f);
    burst->Update(0, 0.0f);
}

bool PUZZLE::UpdateSettingsDialog() {
    // The placeholder on the first frame answers OK.
    if (!settingsDialog) return false;
    const int r = settingsDialog->Update(0, 0.0f);
    if (r == SETTINGS_OK || r == SETTINGS_CANCEL) {
        SetPrefences();
        SettingsOff();
    } else if (r == SETTINGS_APPLY_VIDEO) {
        // A mode on trial reaches "game.xml" only once it is kept; a revert writes the old.
        profile->videoOnTrial = SettingsVideoOnTrial();
        SetPrefences();
        settingsDialog->Update(SETTINGS_RELAYOUT, 0.0f);
    } else if (r == SETTINGS_MUSIC || r == SETTINGS_SOUND || r == SETTINGS_CURSOR) {
        PreviewSettings(r);
    }
    if (profile->videoOnTrial && !SettingsVideoOnTrial()) {
        profile->videoOnTrial = false;
        profile->SaveSettings();
    }
    return true;
}

bool PUZZLE::UpdateProfileManager() {
    const int managed = profile->HandleProfileManager();
    if (managed == PROFILE::MANAGER_BUSY) return true;
    if (managed == PROFILE::MANAGER_PLAYER_CHANGED) {
        ReloadSaves();
        SetPrefences();
    }
    return false;
}

bool PUZZLE::UpdateNotice() {
    // A notice holds every frame until it is closed.
    if (!notice) return false;
    if (notice->Update(0, 0.0f) != DIALOG_OPEN) notice.reset();
    return true;
}

bool PUZZLE::UpdateHelpScreen() {
    // Play runs beneath the help screen until it has been shown.
    if (!helpScreen) return false;
    if (helpScreen->Update(0, 0.0f) != DIALOG_OPEN) {
        if (piecesSystem) piecesSystem->helpClosed = 1;
        helpScreen.reset();
        return true;
    }
    return helpScreen->shown != 0;
}

bool PUZZLE::UpdateQuitQuestion() {
    if (!quitQuest) return false;
    const int r = quitQuest->Update(0, 0.0f);
    if (r == DIALOG_OPEN) return true;
    if (r == DIALOG_NO) {
        quitQuest.reset();
        return true;
    }
    if (r != DIALOG_YES) return false;
    profile->SaveSettings();
    quitQuest.reset();
    if (state == STATE_PLAY) {
        if (piecesSystem && piecesSystem->Solved()) {
            // Nothing to save on a solved table: its win is recorded before leaving.
            RecordPendingWin();
            LeaveToMenu(LEAVE_ANSWERED, "Puzzle quit +1");
            ReloadSaves();
            UpdateProgressButton();
            return true;
        }
        // Only a puzzle with a score is worth asking about.
        if (piecesSystem && piecesSystem->regSc != 0) {
            PACK_SCOPE gui(chGuiPack);
            saveQuest.reset();
            saveQuest = std::make_unique<PUZZLE_SAVE_QUEST>();
        } else {
            LeaveToMenu(LEAVE_ANSWERED, "Puzzle quit -1");
        }
        return true;
    }
    // From the menu the game ends after this pass, which goes on.
    if (state == STATE_MENU) JGAMENAME->running = 0;
    return false;
}

void PUZZLE::UpdateState() {
    if (state == STATE_PLAY)
        UpdatePlay();
    else if (state == STATE_OPTIONS && optionsBar)
        UpdateOptionsScreen();
    else
        UpdateMenu();
}

void PUZZLE::EnterPlay(ENTRY entry) {
    if (entry == ENTRY_PREVIEW) {
        state = STATE_OPTIONS;
        return;
    }
    LogStart();
    state = STATE_PLAY;
    ShowPlayPanel();
    if (entry == ENTRY_NEW) ShowFaq(FAQ_MOUSE);
}

void PUZZLE::LeaveToMenu(LEAVE how, const char* text) {
    // The pieces system's destructor brings the menu music back.
    piecesSystem.reset();
    saveQuest.reset();
    // A start-of-play help not yet shown must not follow the player into the menu.
    helpScreen.reset();
    // A bar kept from a confirmed options screen stays: only leaving that screen drops it.
    if (how == LEAVE_OPTIONS) optionsBar.reset();
    state = STATE_MENU;
    if (text) plat::LogLine(text);
    if (how == LEAVE_ANSWERED) {
        // The click that answered the question must not reach the menu.
        JINPUTNAME->left = 0;
        JINPUTNAME->right = 0;
        JINPUTNAME->middle = 0;
    } else if (how == LEAVE_WON) {
        ReloadSaves();
        UpdateProgressButton();
    }
}

void PUZZLE::UpdatePlay() {
    if (saveQuest) {
        const int r = saveQuest->Update(0, 0.0f);
        if (r == DIALOG_OPEN) return;
        if (r == DIALOG_YES && saveQuest->failed) {
            profile->SaveSettings();
            if (saveQuest->quit) {
                // The player asked to quit the game, not to go back to the menu.
                plat::LogLine("quit without saving");
                JGAMENAME->running = 0;
                return;
            }
            LeaveToMenu(LEAVE_ANSWERED, "Puzzle quit, not saved");
            return;
        }
        if (r == DIALOG_YES) {
            // A puzzle where nothing has been joined yet is not worth a file.
            if (piecesSystem && piecesSystem->regCg != 0 && !SavePuzzleInPlay()) {
                AskSaveFailed(false);
                return;
            }
            LeaveToMenu(LEAVE_ANSWERED, "Puzzle quit +1");
            ReloadSaves();
            return;
        }
        if (r == DIALOG_NO && saveQuest->failed) {
            saveQuest.reset();
            plat::LogLine("Puzzle kept after a failed save");
            return;
        }
        if (r == DIALOG_NO) {
            profile->SaveSettings();
            LeaveToMenu(LEAVE_ANSWERED, "Puzzle quit -1");
            return;
        }
    }
    if (UpdateOptionsGame()) return;
    const int panel = UpdatePlayPanel();
    if (panel != PANEL_NONE) {
        if (piecesSystem) piecesSystem->ClearHint();
        OnPanelResult(panel);
        return;
    }
    if (piecesSystem) OnTableResult(piecesSystem->Update(0, 0.0f));
}

void PUZZLE::OnPanelResult(int result) {
    PUZZLE_PIECES_SYSTEM* ps = piecesSystem.get();
    if (result == PANEL_EXIT) {
        AskQuit();
        return;
    }
    if (result == PANEL_OPTIONS) {
        ToggleOptionsGame();
        return;
    }
    if (!ps) return;
    switch (result) {
        case PANEL_GHOST:
            ps->ghostPicture = ps->ghostPicture ? 0 : 1;
            JSOUND::Play(ps->ghostPicture ? sndToolsOn : sndToolsOff);
            if (ps->picture) {
                ps->picture->SetScale(1.0f, 1.0f);
                ps->picture->quad.colour = 0xAAFFFFFF;
                ps->picture->x = float(JGAMENAME->centreX);
                ps->picture->y = float(JGAMENAME->centreY);
            }
            ps->ghostPicture ? PressPanelButton(PANEL_GHOST) : ReleasePanelButton(PANEL_GHOST);
            break;
        case PANEL_BORDER:
            // After the border run nothing switches: the button only shows the state again.
            ps->ToggleBorderOnly() ? PressPanelButton(PANEL_BORDER) : ReleasePanelButton(PANEL_BORDER);
            break;
        case PANEL_HINT:
            TableShowHint() ? PressPanelButton(PANEL_HINT) : ReleasePanelButton(PANEL_HINT);
            break;
        case PANEL_PREVIEW:
            if (TableToggleFlyFrame()) {
                PressPanelButton(PANEL_PREVIEW);
                ps->bandOn = 0;
            } else {
                ReleasePanelButton(PANEL_PREVIEW);
            }
            break;
        case PANEL_SORT:
            TableSortPieces();
            break;
        case PANEL_MAGNIFIER:
            TableToggleMagnifier() ? PressPanelButton(PANEL_MAGNIFIER) : ReleasePanelButton(PANEL_MAGNIFIER);
            break;
        default:
            break;
    }
}

void PUZZLE::OnTableResult(int result) {
    switch (result) {
        case TABLE_WHOLE:
            DeactivatePlayPanel();
            break;
        case TABLE_SOLVED:
            SaveScore();
            break;
        case TABLE_LEAVE:
            LeaveToMenu(LEAVE_WON);
            break;
        case TABLE_MAGNIFIER_CLOSED:
            ReleasePanelButton(PANEL_MAGNIFIER);
            break;
        case TABLE_PREVIEW_CLOSED:
            ReleasePanelButton(PANEL_PREVIEW);
            break;
        case TABLE_HINT_ENDED:
            ReleasePanelButton(PANEL_HINT);
            break;
        case TABLE_POCKET_HELP:
            ShowFaq(FAQ_POCKET);
            break;
        default:
            break;
    }
}

void PUZZLE::UpdateMenu() {
    JINPUT* in = JINPUTNAME;
    menuUpdated = true;
    // The notice first: the press that closes it reaches nothing else.
    UpdateMenuNotice();
    // Nothing here ends the frame: each step acts on what the ones before left.
    if (upPanel->Update(0, 0.0f) != 0) {
        JSOUND::Play(sndButtonPress);
        profile->SaveSettings();
        profile->OpenProfileManager();
        if (GAME::PAZZLE_PROFILE_MANAGER* m = profile->manager) {
            LogLayoutTarget("managerOk", m->okButton->x, m->okButton->y);
            LogLayoutTarget("managerAdd", m->addButton->x, m->addButton->y);
        }
    }
    // Neighbouring hit boxes overlap: a click between two buttons acts on the nearer only.
    const NEAREST_BUTTON_SCOPE shared({settingsButton.get(), scoreButton.get(), playButton.get(),
                                       changeButton->enabled ? changeButton.get() : nullptr,
                                       exitButton.get(), trophyButton.get(), topButton.get()});
    playButton->Update(0, 0.0f);
    if (scoreButton->Update(0, 0.0f) != 0 && scoreButton->enabled) {
        JSOUND::Play(sndButtonPress);
        ToggleScoreBoard();
    }
    if (changeButton->enabled) changeButton->Update(0, 0.0f);
    if (topButton->Update(0, 0.0f) != 0) {
        JSOUND::Play(sndButtonPress);
        ToggleLiderBoard();
    }
    if (trophyButton->Update(0, 0.0f) != 0) {
        JSOUND::Play(sndButtonPress);
        ToggleTrofeiPanel();
    }
    if (settingsButton->Update(0, 0.0f) == BUTTONACT::CLICKED) {
        JSOUND::Play(sndButtonPress);
        ShowSettings();
    }
    exitButton->Update(0, 0.0f);
    if (in->Key(VK_ESCAPE) == 1) AskQuit();
    // A start by the play button in this same frame is not repeated by Return: a second start
    // would load into the puzzle just made.
    if (in->Key(VK_RETURN) == 1 && state == STATE_MENU && !piecesSystem) StartNow();
    UpdateFramesPanel();
    if (hasSaves && tab == TAB_SAVES) UpdateSavesPage();
    UpdateGroup();
}

}  // namespace GAME

int OnFrameUpdate() {
    if (hintSparkles) hintSparkles->Update(0, 0.0f);
    if (joinBurst) joinBurst->Update(0, 0.0f);
    if (bulletTrail) bulletTrail->Update(0, 0.0f);
    puzzle->Update(0, 0.0f);
    mouseCursor->Update(0, 0.0f);
    return 0;
}

void OnFrameDraw() { puzzle->Draw(0); }

void OnDrawOverlay() {
    if (puzzle) puzzle->DrawOverlay();
    mouseCursor->Draw(0);
}

void OnDeviceReset() {
    if (puzzle) puzzle->Reset(JGAMENAME->screenArea);
}

void OnGameEnd() {
    // The controller exists once loading is over; before that no puzzle can be on the table.
    if (puzzle && JGAMENAME->state == 0) puzzle->RecordPendingWin();
}
