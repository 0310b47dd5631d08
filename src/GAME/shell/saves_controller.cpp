// The controller's side of saved puzzles: building and refilling the saves page, its frame and
// layout, and writing the puzzle on the table when the player leaves it (the save question's
// yes, the save-and-quit keys).
#include <string>

#include "GAME/data/profile.h"
#include "GAME/data/tables.h"
#include "GAME/play/pieces_system.h"
#include "GAME/play/save_file.h"
#include "GAME/shell/catalogue_panel.h"
#include "GAME/shell/dialogs.h"
#include "GAME/shell/loading.h"
#include "GAME/shell/puzzle.h"
#include "GAME/shell/saves_page.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "ST/input.h"
#include "ST/sound.h"
#include "platform/system.h"

namespace {

// Win32 virtual-key codes of the save-and-quit keys.
enum : int { VK_CONTROL = 17, VK_Q = 81 };

// Where the saves tab, each save and the trash button are, for tests driving the real game (off
// unless the layout log is switched on).
void LogSaveTargets(const SAVE_PANEL& panel, const FRAMES_PANEL* book) {
    if (book && book->tabs[FRAMES_PANEL::kSavesTab]) {
        const BUTTONACT* tab = book->tabs[FRAMES_PANEL::kSavesTab];
        LogLayoutTarget("savesTab", tab->x, tab->y);
    }
    if (panel.frames.empty()) return;
    for (size_t i = 0; i < panel.frames.size(); ++i) {
        const FRAME* f = panel.frames[i];
        LogLayoutTarget(("save" + std::to_string(i)).c_str(), f->x, f->y);
    }
    LogLayoutTarget("saveDelete", panel.deleteButton->x, panel.deleteButton->y);
}

}  // namespace

namespace GAME {

void PUZZLE::LoadSaves() {
    plat::LogLine("Load Saves");
    JSOUND::Play(sndButtonPlayPress);
    savePanel = std::make_unique<SAVE_PANEL>();
    const int found = savePanel->FillSaves(profile ? profile->PlayerFolder() : std::string());
    if (found > 0) {
        hasSaves = true;
        if (framesPanel) framesPanel->showSavesTab = 1;
    } else {
        if (framesPanel) framesPanel->showSavesTab = 0;
        plat::LogLine("Saves loaded");
    }
    NoticeUnreadableSaves();
}

void PUZZLE::ReloadSaves() {
    plat::LogLine("Reloading");
    if (!savePanel) return;
    if (hasSaves) savePanel->Clear();
    plat::LogLine("Clear ok");
    const int found = savePanel->FillSaves(profile ? profile->PlayerFolder() : std::string());
    if (found > 0) {
        hasSaves = true;
        if (framesPanel) framesPanel->showSavesTab = 1;
        savePanel->RelayoutSavesInScreen(screenWidth, screenHeight);
        LogSaveTargets(*savePanel, framesPanel.get());
        NoticeUnreadableSaves();
        return;
    }
    if (framesPanel) {
        framesPanel->showSavesTab = 0;
        framesPanel->SelectTab(1);
    }
    hasSaves = false;
    tab = 1;
    // The options button was disabled for the saves tab; tab 1 needs it.
    if (changeButton) {
        changeButton->enabled = 1;
        changeButton->ShowFrame(JBUTTONMAP4::NORMAL);
    }
    plat::LogLine("Reloading ok");
    NoticeUnreadableSaves();
}

void PUZZLE::UpdateSavesPage() {
    if (savePanel && savePanel->Update() == -1) ReloadSaves();
}

void PUZZLE::DrawSavesPage() {
    if (savePanel && hasSaves && tab == TAB_SAVES)
        savePanel->Draw({shadowSplain, whiteSplain, lTexSplain, rotYesSplain, rotNoSplain});
}

void PUZZLE::LayoutSavesPage() {
    if (!savePanel) return;
    savePanel->RelayoutSavesInScreen(screenWidth, screenHeight);
    LogSaveTargets(*savePanel, framesPanel.get());
}

bool PUZZLE::SavePuzzleInPlay() {
    // A table not cut yet or already solved has nothing to save: that is no failure (a solved
    // one's win is recorded by RecordPendingWin).
    if (!piecesSystem || !CanSavePuzzle(*piecesSystem)) return true;
    return piecesSystem->SavePuzzle(profile ? profile->PlayerFolder().c_str() : "", referenceArea);
}

void PUZZLE::RecordPendingWin() {
    if (!piecesSystem || !piecesSystem->WinPending()) return;
    piecesSystem->ReportWinNow();
    SaveScore();
}

void PUZZLE::AskSaveFailed(bool quit) {
    const int trouble = piecesSystem ? piecesSystem->lastSaveTrouble : SAVE_TROUBLE_OTHER;
    plat::LogLine("save failed: the player stays in the puzzle (cause " + std::to_string(trouble) + ")");
    quitQuest.reset();
    PACK_SCOPE gui(chGuiPack);
    saveQuest.reset();
    saveQuest = std::make_unique<PUZZLE_SAVE_QUEST>(trouble, quit);
    LogLayoutTarget("saveFailedYes", saveQuest->yesButton->x, saveQuest->yesButton->y);
    LogLayoutTarget("saveFailedNo", saveQuest->noButton->x, saveQuest->noButton->y);
}

void PUZZLE::SaveAndQuit() {
    if (saveQuest && saveQuest->failed) {
        // Only a new press answers: the keys still held from the failed try do not.
        const JINPUT* in = JINPUTNAME;
        if (in->Key(VK_Q) == 1 || in->Key(VK_CONTROL) == 1) {
            plat::LogLine("quit without saving");
            JGAMENAME->running = 0;
        }
        return;
    }
    if (piecesSystem && piecesSystem->Solved()) {
        // The quit asked for quits: a win that cannot be written keeps its save (logged).
        RecordPendingWin();
        JGAMENAME->running = 0;
        return;
    }
    if (!SavePuzzleInPlay()) {
        AskSaveFailed(true);
        return;
    }
    JGAMENAME->running = 0;
}

}  // namespace GAME
