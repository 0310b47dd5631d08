// The controller's side of the catalogue: the groups of pictures read from "pzls.xml", the book
// panel whose tabs switch between them and the saves page, and their layout and drawing.
#include <string>

#include "GAME/data/tables.h"
#include "GAME/shell/catalogue.h"
#include "GAME/shell/catalogue_panel.h"
#include "GAME/shell/loading.h"
#include "GAME/shell/puzzle.h"
#include "GAME/shell/saves_page.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/font.h"
#include "ST/input.h"
#include "platform/system.h"

namespace {

// Where the thumbnails and arrows are, for tests driving the real game (off unless the layout
// log is switched on).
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

// What the menu shows (tab and page), for tests driving the real game (off unless the layout
// log is switched on).
void LogShown(const GAME::PUZZLE& p) {
    const FRAMES_GROUP* g = p.GroupOfTab();
    LogLayoutTarget("shown", float(p.tab), float(g ? g->page : 0));
}

}  // namespace

namespace GAME {

FRAMES_GROUP* PUZZLE::GroupOfTab() const {
    if (tab < 1 || tab > FRAMES_PANEL::kGroupTabs || size_t(tab) > groups.size()) return nullptr;
    return groups[size_t(tab - 1)];
}

void PUZZLE::LogPictureFolder() const {
    // The number and "folder is" run together, as the game has always written it.
    plat::LogLine("Adr generating automaticaly for " + std::to_string(referenceArea) + "folder is" +
                  pictureFolder);
}

void PUZZLE::LoadFramesList() {
    const size_t before = groups.size();
    LoadCatalogue("pzls.xml", 2 * JGAMENAME->centreX, 2 * JGAMENAME->centreY, groups);
    if (groups.size() > before) currentGroup = groups.back();
}

void PUZZLE::PictureFolder() {
    pictureFolder = "DATA/puzzles/";
    pictureFolder += "low/";
    LogPictureFolder();
}

void PUZZLE::LayoutGroups() {
    for (FRAMES_GROUP* g : groups) {
        currentGroup = g;
        g->RelayoutFramesInScreen(screenWidth / 2 * 2, screenHeight / 2 * 2);
    }
    LogCatalogueTargets(*this);
}

void PUZZLE::UpdateGroup() {
    FRAMES_GROUP* g = GroupOfTab();
    if (!g) return;
    const int page = g->page, selected = g->selected;
    if (g->Update() == FRAMES_GROUP::START) StartNow();
    if (g->page != page) LogShown(*this);
    if (g->selected != selected) LogLayoutTarget("selected", float(tab), float(g->selected));
}

void PUZZLE::CreateFramesPanel() {
    framesPanel = std::make_unique<FRAMES_PANEL>();
}

void PUZZLE::SetCatalogueTab(int n) {
    SwitchCatalogueTab(n, framesPanel.get(), changeButton.get(), tab, hasSaves);
    LogShown(*this);
    if (tab == TAB_SAVES) NoticeUnreadableSaves();
}

void PUZZLE::NoticeUnreadableSaves() {
    if (!savePanel || menuNotice || (hasSaves && tab != TAB_SAVES)) return;
    if (!savePanel->TakeNewRefusals()) return;
    plat::LogLine("saves notice: " + std::to_string(savePanel->refused.size()) +
                  " saves cannot be read; the files are kept");
    menuNotice = chTEXT_SAVES_UNREADABLE;
}

void PUZZLE::UpdateFramesPanel() {
    // The notice of a puzzle that could not be cut stays until the player clicks.
    if (menuNotice && JINPUTNAME->left == 1) menuNotice = nullptr;
    if (framesPanel) framesPanel->Update();
}

void PUZZLE::DrawCatalogue() {
    if (framesPanel) framesPanel->Draw();
    if (FRAMES_GROUP* g = GroupOfTab())
        g->Draw({shadowSplain, whiteSplain, lTexSplain, rotYesSplain, rotNoSplain});
}

void PUZZLE::DrawCatalogueLabels() {
    if (framesPanel) framesPanel->DrawLabels();
    if (menuNotice && fontBig) {
        fontBig->align = FONT_CENTRE;
        fontBig->page->quad.colour = uint32_t(iFontMainColor);
        fontBig->DrawText(JGAMENAME->centreX, JGAMENAME->centreY, menuNotice);
    }
}

void PUZZLE::LayoutFramesPanel() {
    if (!framesPanel) return;
    framesPanel->ResetPanel(screenWidth, screenHeight);
    for (int i = 0; i < 4; ++i)
        LogLayoutTarget(("tab" + std::to_string(i + 1)).c_str(), framesPanel->tabs[i]->x,
                        framesPanel->tabs[i]->y);
}

}  // namespace GAME
