#include "GAME/shell/start_puzzle.h"

#include <sstream>
#include <string>

#include "GAME/data/settings_record.h"
#include "GAME/data/tables.h"
#include "GAME/play/pieces_system.h"
#include "GAME/shell/catalogue.h"
#include "GAME/shell/catalogue_panel.h"
#include "GAME/shell/dialogs.h"
#include "GAME/shell/loading.h"
#include "GAME/shell/options_bar.h"
#include "GAME/shell/puzzle.h"
#include "GAME/shell/puzzle_tools.h"
#include "GAME/shell/saves_page.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "ST/sound.h"
#include "platform/system.h"

PUZZLE_START CatalogueStart(const FRAME& f, int screenWidth) {
    PUZZLE_START s;
    s.picture = f.adrFm;
    s.thumbnail = f.adrSm;
    s.Min = f.Min;
    s.fitHeight = int(0.7 * screenWidth);
    s.rotation = f.rot != 0;
    s.distortion = 1.0f;
    s.subState = 3;
    s.help = true;
    return s;
}

PUZZLE_START PreviewStart(const FRAME& f, int centreY, int barHeight, bool rotation) {
    PUZZLE_START s;
    s.picture = f.adrFm;
    s.thumbnail = f.adrSm;
    s.Min = 3;
    s.fitHeight = 2 * centreY - barHeight;
    s.rotation = rotation;
    s.distortion = 0.0f;
    s.subState = 2;
    s.help = false;
    return s;
}

// ---- the controller's catalogue, options screen and starts ----

namespace {

void Log(const std::string& line) {
    plat::LogLine(line);
}

// The line both starts write first (the number and "folder is" run together).
void LogFolderLine(const GAME::PUZZLE& p) {
    Log("Adr generating automaticaly for " + std::to_string(p.referenceArea) + "folder is" +
        p.pictureFolder);
}

// The group of the selected tab, or null when the tab has none (the saves page, or a catalogue
// with fewer groups than tabs).
FRAMES_GROUP* GroupOfTab(const GAME::PUZZLE& p) {
    if (p.tab < 1 || p.tab > FRAMES_PANEL::kGroupTabs || size_t(p.tab) > p.groups.size())
        return nullptr;
    return p.groups[size_t(p.tab - 1)];
}

// A new table with the player's settings read through its hooks and the shared plates lent to
// it (the level win is wired when the play panel is shown).
GAME::PUZZLE_PIECES_SYSTEM* NewTable() {
    auto* table = new GAME::PUZZLE_PIECES_SYSTEM();
    table->hooks.helpOn = [](const PUZZLE_PLAYER_PROFILE* r) { return r && r->showHelp != 0; };
    table->hooks.fastCollectorOn = [](const PUZZLE_PLAYER_PROFILE* r) {
        return r && r->fastCollector != 0;
    };
    GAME::LendTablePlates(*table);
    return table;
}

// The picture of a start into table from the low pack; false (logged) when it does not load.
bool InitTable(GAME::PUZZLE_PIECES_SYSTEM& table, const PUZZLE_START& s,
               PUZZLE_PLAYER_PROFILE* record) {
    PACK_SCOPE low(chLowPack);
    return table.Init(s.picture.c_str(), s.Min, s.fitHeight, record, s.rotation, s.distortion,
                      s.borderType);
}

void TintTable(GAME::PUZZLE_PIECES_SYSTEM& table, const PUZZLE_PLAYER_PROFILE* record) {
    if (record && table.tableSprite) table.tableSprite->quad.colour = uint32_t(record->color);
}

void LogStart(const GAME::PUZZLE_PIECES_SYSTEM& t) {
    std::ostringstream line;
    line << "start: " << t.ImgAdr << " Min " << t.Min << " rotation " << int(t.rt) << " distortion "
         << DistortionPercent(t.distort);
    Log(line.str());
}

// Where the thumbnails, arrows and tabs are, for tests driving the real game (off unless the
// layout log is switched on).
void LogCatalogueTargets(const GAME::PUZZLE& p) {
    for (FRAMES_GROUP* g : p.groups) {
        if (g->frames.size() < 9) continue;
        for (int i = 0; i < 8; ++i)
            LogLayoutTarget(("thumb" + std::to_string(i)).c_str(), g->frames[size_t(i)]->x,
                            g->frames[size_t(i)]->y);
        LogLayoutTarget("nextPage", g->nextButton->x, g->nextButton->y);
        LogLayoutTarget("prevPage", g->prevButton->x, g->prevButton->y);
        break;
    }
}

void LogBarTargets(const PUZZLE_OPTIONS_BAR& bar) {
    LogLayoutTarget("piecesKnob", bar.piecesSlider->knobX, bar.piecesSlider->knobY);
    LogLayoutTarget("piecesEnd", bar.piecesSlider->trackX + bar.piecesSlider->length,
                    bar.piecesSlider->trackY);
    LogLayoutTarget("distortKnob", bar.distortionSlider->knobX, bar.distortionSlider->knobY);
    LogLayoutTarget("rotationBox", bar.rotationBox->x, bar.rotationBox->y);
    LogLayoutTarget("optionsOk", bar.okButton->x, bar.okButton->y);
    LogLayoutTarget("optionsBack", bar.cancelButton->x, bar.cancelButton->y);
}

// A saved puzzle from the saves page. A table is reused only while nothing has been loaded into
// it: a second start in the same frame (the play button and Return) loads into a fresh one
// instead of loading the save twice into one table.
void StartSave(GAME::PUZZLE& p) {
    Log("Loading save");
    const std::string path = p.savePanel ? p.savePanel->SelectedPath() : std::string();
    if (path.empty()) {
        Log("Loading save: none selected");
        return;
    }
    if (p.piecesSystem && p.piecesSystem->subState != 0) {
        delete p.piecesSystem;
        p.piecesSystem = nullptr;
    }
    if (!p.piecesSystem) p.piecesSystem = NewTable();
    PUZZLE_PLAYER_PROFILE* record = p.Settings();
    if (p.piecesSystem->LoadSave(path.c_str(), record, p.referenceArea) != 0) {
        delete p.piecesSystem;
        p.piecesSystem = nullptr;
        p.state = GAME::STATE_MENU;
        // Say so, and list again what can still be loaded (the save is kept on disk).
        p.ShowNotice(NOTICE_SAVE_NOT_LOADED);
        p.ReloadSaves();
        return;
    }
    p.piecesSystem->subState = 4;
    p.piecesSystem->Reset(0);
    TintTable(*p.piecesSystem, record);
    LogStart(*p.piecesSystem);
    p.state = GAME::STATE_PLAY;
    p.ShowPlayPanel();
}

// What the menu shows (tab and page) and the preview's cut, for tests driving the real game
// (off unless the layout log is switched on).
void LogShown(const GAME::PUZZLE& p) {
    const FRAMES_GROUP* g = GroupOfTab(p);
    LogLayoutTarget("shown", float(p.tab), float(g ? g->page : 0));
}

}  // namespace

namespace GAME {

void PUZZLE::LoadFramesList() {
    thumbnailPlates = {shadowSplain, whiteSplain, lTexSplain, rotYesSplain, rotNoSplain};
    const size_t before = groups.size();
    LoadCatalogue("pzls.xml", 2 * JGAMENAME->centreX, 2 * JGAMENAME->centreY, groups);
    if (groups.size() > before) currentGroup = groups.back();
}

void PUZZLE::PictureFolder() {
    pictureFolder = "DATA/puzzles/";
    pictureFolder += "low/";
    LogFolderLine(*this);
}

void PUZZLE::LayoutGroups() {
    for (FRAMES_GROUP* g : groups) {
        currentGroup = g;
        g->RelayoutFramesInScreen(screenWidth / 2 * 2, screenHeight / 2 * 2);
    }
    LogCatalogueTargets(*this);
}

void PUZZLE::UpdateGroup() {
    FRAMES_GROUP* g = GroupOfTab(*this);
    if (!g) return;
    const int page = g->page, selected = g->selected;
    if (g->Update() == 999) StartNow();
    if (g->page != page) LogShown(*this);
    if (g->selected != selected) LogLayoutTarget("selected", float(tab), float(g->selected));
}

void PUZZLE::CreateFramesPanel() {
    framesPanel = new FRAMES_PANEL();
    catalogueTabHandler = [](int n) {
        if (puzzle) puzzle->SetCatalogueTab(n);
    };
}

void PUZZLE::SetCatalogueTab(int n) {
    SwitchCatalogueTab(n, framesPanel, changeButton, tab, hasSaves);
    LogShown(*this);
}

void PUZZLE::UpdateFramesPanel() {
    if (framesPanel) framesPanel->Update();
}

void PUZZLE::DrawCatalogue() {
    if (framesPanel) framesPanel->Draw();
    if (FRAMES_GROUP* g = GroupOfTab(*this)) g->Draw();
}

void PUZZLE::DrawCatalogueLabels() {
    if (framesPanel) framesPanel->DrawLabels();
}

void PUZZLE::LayoutFramesPanel() {
    if (!framesPanel) return;
    framesPanel->ResetPanel(screenWidth, screenHeight);
    for (int i = 0; i < 4; ++i)
        LogLayoutTarget(("tab" + std::to_string(i + 1)).c_str(), framesPanel->tabs[i]->x,
                        framesPanel->tabs[i]->y);
}

int PUZZLE::LayoutOptionsBar() {
    if (!optionsBar) return 0;
    optionsBar->Layout();
    LogBarTargets(*optionsBar);
    return optionsBar->Height();
}

void PUZZLE::UpdateOptionsScreen() {
    const int r = optionsBar->Update();
    if (r == PUZZLE_OPTIONS_BAR::CHANGED) {
        optionsBar->ApplyOptions(piecesSystem);
    } else if (r == PUZZLE_OPTIONS_BAR::START && piecesSystem) {
        // The bar stays (neither updated nor drawn in play) until the next options screen.
        state = STATE_PLAY;
        piecesSystem->subState = 3;
        LogStart(*piecesSystem);
        ShowPlayPanel();
        ShowFaq(1);
    } else if (r == PUZZLE_OPTIONS_BAR::BACK || (r != 0 && !piecesSystem)) {
        delete piecesSystem;
        piecesSystem = nullptr;
        delete optionsBar;
        optionsBar = nullptr;
        state = STATE_MENU;
    }
}

void PUZZLE::DrawOptionsScreen() {
    if (!optionsBar) return;
    // However many updates moved a slider since the last frame, the cut is redrawn once.
    if (optionsBar->RedrawPreview(piecesSystem))
        LogLayoutTarget("preview", float(piecesSystem->Min),
                        float(piecesSystem->cols * piecesSystem->rows));
    if (!piecesSystem) {
        optionsBar->Draw(0, 0);
        return;
    }
    optionsBar->Draw(DistortionPercent(piecesSystem->distort),
                     piecesSystem->cols * piecesSystem->rows);
    piecesSystem->Draw(0);
}

void PUZZLE::SetPzlOpt() {
    LogFolderLine(*this);
    JSOUND::Play(sndButtonPress);
    if (tab == TAB_SAVES) return;
    FRAMES_GROUP* group = GroupOfTab(*this);
    FRAME* f = group ? group->Selected() : nullptr;
    // Without a picture there is no preview to show: the menu stays.
    if (!f) {
        Log("options: tab " + std::to_string(tab) + " has no picture");
        return;
    }
    // A bar kept from a confirmed options screen is replaced.
    delete optionsBar;
    optionsBar = new PUZZLE_OPTIONS_BAR();
    LogBarTargets(*optionsBar);
    currentGroup = group;
    picturePath = f->adrFm;
    Log("Starting " + picturePath);
    delete piecesSystem;
    PUZZLE_PLAYER_PROFILE* record = Settings();
    const PUZZLE_START s =
        PreviewStart(*f, JGAMENAME->centreY, optionsBar->Height(), optionsBar->Rotation());
    piecesSystem = NewTable();
    if (!InitTable(*piecesSystem, s, record)) {
        delete piecesSystem;
        piecesSystem = nullptr;
        delete optionsBar;
        optionsBar = nullptr;
        state = STATE_MENU;
        return;
    }
    picturePath = s.thumbnail;
    piecesSystem->ImgSmAdr = picturePath;
    piecesSystem->subState = s.subState;
    piecesSystem->DrawCutPattern(0xFFFFFFFFu, 1, nullptr);
    TintTable(*piecesSystem, record);
    state = STATE_OPTIONS;
}

void PUZZLE::StartNow() {
    LogFolderLine(*this);
    JSOUND::Play(sndButtonPlayPress);
    if (groups.empty()) return;
    if (tab > FRAMES_PANEL::kGroupTabs) {
        StartSave(*this);
        return;
    }
    Log("Starting");
    FRAMES_GROUP* group = GroupOfTab(*this);
    FRAME* f = group ? group->Selected() : nullptr;
    if (!f) {
        Log("Starting: tab " + std::to_string(tab) + " has no picture");
        return;
    }
    currentGroup = group;
    picturePath = pictureFolder;
    picturePath = f->adrFm;
    if (piecesSystem) {
        delete piecesSystem;
        piecesSystem = nullptr;
        Log("Piece Sys Destroyed ");
    }
    PUZZLE_PLAYER_PROFILE* record = Settings();
    const PUZZLE_START s = CatalogueStart(*f, JINNAME->GetScreenWidth());
    piecesSystem = NewTable();
    if (!InitTable(*piecesSystem, s, record)) {
        delete piecesSystem;
        piecesSystem = nullptr;
        state = STATE_MENU;
        return;
    }
    piecesSystem->ImgSmAdr = s.thumbnail;
    piecesSystem->subState = s.subState;
    TintTable(*piecesSystem, record);
    LogStart(*piecesSystem);
    state = STATE_PLAY;
    ShowPlayPanel();
    ShowFaq(1);
}

}  // namespace GAME

void OnStartNow() {
    if (puzzle) puzzle->StartNow();
}

void OnSetPzlOpt() {
    if (puzzle) puzzle->SetPzlOpt();
}
