#include "GAME/shell/start_puzzle.h"

#include <sstream>
#include <string>

#include "GAME/data/piece_rule.h"
#include "GAME/data/settings_record.h"
#include "GAME/data/tables.h"
#include "GAME/play/pieces_system.h"
#include "GAME/shell/catalogue.h"
#include "GAME/shell/catalogue_panel.h"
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

// ---- the controller's starts and options screen ----

namespace {

// A new table with the player's settings read through its hooks and the shared plates lent to
// it (the level win is wired when the play panel is shown).
std::unique_ptr<GAME::PUZZLE_PIECES_SYSTEM> NewTable() {
    auto table = std::make_unique<GAME::PUZZLE_PIECES_SYSTEM>();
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

// The catalogue's side is worked out from the thumbnail; the picture itself may be another
// shape or far smaller (a replaced file). A picture the rule cannot cut at that side takes the
// largest side below it that it can; the side is returned, unchanged when the rule allows none
// (the start is then refused).
int FitCatalogueSide(GAME::PUZZLE_PIECES_SYSTEM& table, int Min) {
    const JINTEX tex = table.picture ? table.picture->quad.tex : nullptr;
    const auto [W, H] = JINNAME->TextureSize(tex);
    if (Min < 1 || CutGridAllowed(W, H, Min)) return Min;
    const int fit = CutFitShortSide(W, H, Min);
    if (fit < 1) return Min;
    plat::LogLine("start: a " + std::to_string(W) + "x" + std::to_string(H) +
                  " picture cannot be cut with " + std::to_string(Min) +
                  " pieces on its short side; cut with " + std::to_string(fit));
    table.Min = fit;
    return fit;
}

// The log line of a start whose picture did not load (missing from the pack, or not an image).
std::string NotLoaded(const PUZZLE_START& s) {
    return "start: picture '" + s.picture + "' cannot be loaded from the pack; the menu stays";
}

void TintTable(GAME::PUZZLE_PIECES_SYSTEM& table, const PUZZLE_PLAYER_PROFILE* record) {
    if (record && table.tableSprite) table.tableSprite->quad.colour = uint32_t(record->color);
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

}  // namespace

namespace GAME {

void PUZZLE::LogStart() const {
    const PUZZLE_PIECES_SYSTEM& t = *piecesSystem;
    std::ostringstream line;
    line << "start: " << t.ImgAdr << " Min " << t.Min << " rotation " << int(t.rt) << " distortion "
         << DistortionPercent(t.distort);
    plat::LogLine(line.str());
}

// A table is reused only while nothing has been loaded into it: a second start in the same
// frame (the play button and Return) loads into a fresh one instead of loading the save twice
// into one table.
void PUZZLE::StartSave() {
    plat::LogLine("Loading save");
    const std::string path = savePanel ? savePanel->SelectedPath() : std::string();
    if (path.empty()) {
        plat::LogLine("Loading save: none selected");
        return;
    }
    if (piecesSystem && piecesSystem->subState != 0) piecesSystem.reset();
    if (!piecesSystem) piecesSystem = NewTable();
    PUZZLE_PLAYER_PROFILE* record = Settings();
    if (piecesSystem->LoadSave(path.c_str(), record, referenceArea) != 0) {
        // A save whose picture the piece-count rule cannot cut as saved says so in the menu;
        // any other failure (logged by the loader) with the line that it cannot be loaded, and
        // the page lists again what still loads (the file is kept).
        if (piecesSystem->picture && !CheckCuttable(piecesSystem->Min)) return;
        LeaveToMenu(LEAVE_QUIET);
        menuNotice = chTEXT_SAVE_NOT_LOADED;
        ReloadSaves();
        return;
    }
    piecesSystem->subState = 4;
    piecesSystem->Reset(0);
    TintTable(*piecesSystem, record);
    EnterPlay(ENTRY_RESUMED);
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
        optionsBar->ApplyOptions(piecesSystem.get());
    } else if (r == PUZZLE_OPTIONS_BAR::START && piecesSystem) {
        // The bar stays (neither updated nor drawn in play) until the next options screen.
        piecesSystem->subState = 3;
        EnterPlay(ENTRY_NEW);
    } else if (r == PUZZLE_OPTIONS_BAR::BACK || (r != 0 && !piecesSystem)) {
        LeaveToMenu(LEAVE_OPTIONS);
    }
}

void PUZZLE::DrawOptionsScreen() {
    if (!optionsBar) return;
    // However many updates moved a slider since the last frame, the cut is redrawn once.
    if (optionsBar->RedrawPreview(piecesSystem.get()))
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

bool PUZZLE::CheckCuttable(int Min) {
    const JINTEX tex = piecesSystem && piecesSystem->picture ? piecesSystem->picture->quad.tex : nullptr;
    const auto [W, H] = JINNAME->TextureSize(tex);
    // The options screen (kAnyCount) asks whether its bar can offer the picture a count.
    const bool cuttable = Min == kAnyCount ? optionsBar && optionsBar->FitPicture(W, H)
                                           : CutGridAllowed(W, H, Min);
    // The preview starts at the side the narrowed slider offers, one the rule allows.
    if (cuttable && Min == kAnyCount) piecesSystem->Min = optionsBar->Pieces();
    if (cuttable) return true;
    LeaveToMenu(LEAVE_OPTIONS,
                ("start: a " + std::to_string(W) + "x" + std::to_string(H) +
                 " picture cannot be cut with " +
                 (Min == kAnyCount ? std::string("any number of") : std::to_string(Min)) +
                 " pieces on its short side; the menu stays")
                    .c_str());
    menuNotice = chTEXT_PUZZLE_NOT_CUT;
    return false;
}

void PUZZLE::SetPzlOpt() {
    LogPictureFolder();
    JSOUND::Play(sndButtonPress);
    if (tab == TAB_SAVES) return;
    FRAMES_GROUP* group = GroupOfTab();
    FRAME* f = group ? group->Selected() : nullptr;
    // Without a picture there is no preview to show: the menu stays.
    if (!f) {
        plat::LogLine("options: tab " + std::to_string(tab) + " has no picture");
        return;
    }
    // A bar kept from a confirmed options screen is replaced.
    optionsBar.reset();
    optionsBar = std::make_unique<PUZZLE_OPTIONS_BAR>();
    LogBarTargets(*optionsBar);
    currentGroup = group;
    picturePath = f->adrFm;
    plat::LogLine("Starting " + picturePath);
    piecesSystem.reset();
    PUZZLE_PLAYER_PROFILE* record = Settings();
    const PUZZLE_START s =
        PreviewStart(*f, JGAMENAME->centreY, optionsBar->Height(), optionsBar->Rotation());
    piecesSystem = NewTable();
    if (!InitTable(*piecesSystem, s, record)) {
        LeaveToMenu(LEAVE_OPTIONS, NotLoaded(s).c_str());
        menuNotice = chTEXT_PICTURE_NOT_LOADED;
        return;
    }
    if (!CheckCuttable(kAnyCount)) return;
    picturePath = s.thumbnail;
    piecesSystem->ImgSmAdr = picturePath;
    piecesSystem->subState = s.subState;
    piecesSystem->DrawCutPattern(0xFFFFFFFFu, 1, nullptr);
    LogLayoutTarget("previewStart", float(piecesSystem->Min),
                    float(piecesSystem->cols * piecesSystem->rows));
    TintTable(*piecesSystem, record);
    EnterPlay(ENTRY_PREVIEW);
}

void PUZZLE::StartNow() {
    LogPictureFolder();
    JSOUND::Play(sndButtonPlayPress);
    if (groups.empty()) return;
    if (tab > FRAMES_PANEL::kGroupTabs) {
        StartSave();
        return;
    }
    plat::LogLine("Starting");
    FRAMES_GROUP* group = GroupOfTab();
    FRAME* f = group ? group->Selected() : nullptr;
    if (!f) {
        plat::LogLine("Starting: tab " + std::to_string(tab) + " has no picture");
        return;
    }
    currentGroup = group;
    picturePath = pictureFolder;
    picturePath = f->adrFm;
    if (piecesSystem) {
        piecesSystem.reset();
        plat::LogLine("Piece Sys Destroyed ");
    }
    PUZZLE_PLAYER_PROFILE* record = Settings();
    const PUZZLE_START s = CatalogueStart(*f, JINNAME->GetScreenWidth());
    piecesSystem = NewTable();
    if (!InitTable(*piecesSystem, s, record)) {
        LeaveToMenu(LEAVE_QUIET, NotLoaded(s).c_str());
        menuNotice = chTEXT_PICTURE_NOT_LOADED;
        return;
    }
    if (!CheckCuttable(FitCatalogueSide(*piecesSystem, s.Min))) return;
    piecesSystem->ImgSmAdr = s.thumbnail;
    piecesSystem->subState = s.subState;
    TintTable(*piecesSystem, record);
    EnterPlay(ENTRY_NEW);
}

}  // namespace GAME

void OnStartNow() {
    if (puzzle) puzzle->StartNow();
}

void OnSetPzlOpt() {
    if (puzzle) puzzle->SetPzlOpt();
}
