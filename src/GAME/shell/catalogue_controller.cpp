// The controller's side of the catalogue: the groups of pictures read from "pzls.xml", the book
// panel whose tabs switch between them and the saves page, and their layout and drawing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "GAME/data/tables.h"
#include "GAME/shell/catalogue.h"
#include "GAME/shell/catalogue_panel.h"
#include "GAME/shell/loading.h"
#include "GAME/shell/puzzle.h"
#include "GAME/shell/saves_page.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "ST/input.h"
#include "ST/sprite.h"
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

// How long a menu notice stays unless a click takes it away first.
constexpr float kNoticeSeconds = 6.0f;
// The notice plate: its frame (kept as drawn, never stretched) and the room around the text.
constexpr int kNoticeEdge = 20, kNoticePadX = 20, kNoticePadY = 6;

// `plate` over (l, t)-(r, b) as a nine-slice: its corners of `edge` texels as they are, its
// edges and middle stretched between them, so a plate of any size keeps its frame.
void DrawSliced(JSPRITE& plate, int l, int t, int r, int b, int edge) {
    const int w = plate.imageWidth, h = plate.imageHeight;
    if (w <= 2 * edge || h <= 2 * edge) return;
    const int xs[4] = {l, l + edge, r - edge, r}, ys[4] = {t, t + edge, b - edge, b};
    const int us[4] = {0, edge, w - edge, w}, vs[4] = {0, edge, h - edge, h};
    plate.SetAnchor(1);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            plate.SetSize(xs[col + 1] - xs[col], ys[row + 1] - ys[row]);
            plate.SetUV(float(us[col]) / float(w), float(vs[row]) / float(h), float(us[col + 1]) / float(w),
                        float(vs[row + 1]) / float(h));
            plate.DrawAt(float(xs[col]), float(ys[row]));
        }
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
    const int W = 2 * JGAMENAME->centreX, H = 2 * JGAMENAME->centreY;
    LoadCatalogue("pzls.xml", W, H, groups, framesPanel ? framesPanel->TabsReach(W, H) : 0);
    if (groups.size() > before) currentGroup = groups.back();
}

void PUZZLE::PictureFolder() {
    pictureFolder = "DATA/puzzles/";
    pictureFolder += "low/";
    LogPictureFolder();
}

void PUZZLE::LayoutGroups() {
    const int W = screenWidth / 2 * 2, H = screenHeight / 2 * 2;
    // The cards keep clear of the tabs where the panel will put them for this screen (the
    // saves page's too, laid out next).
    const int reach = framesPanel ? framesPanel->TabsReach(W, H) : 0;
    if (savePanel) savePanel->tabsReach = framesPanel ? framesPanel->TabsReach(screenWidth, screenHeight) : 0;
    for (FRAMES_GROUP* g : groups) {
        currentGroup = g;
        g->tabsReach = reach;
        g->RelayoutFramesInScreen(W, H);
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

void PUZZLE::UpdateMenuNotice() {
    // A notice stays for its time or until the player presses; a new one has its own time.
    if (menuNotice != noticeTimed) noticeLeft = kNoticeSeconds;
    if (menuNotice) {
        noticeLeft -= JGAMENAME ? JGAMENAME->timer.GetDelta() : 0.0f;
        JINPUT* in = JINPUTNAME;
        if (in->left == 1) {
            // The press that puts the notice away is all it does: its plate hides the page
            // arrows, and a turn or a start the player could not see coming must not follow
            // on the release. With the counter cleared the release never reads as a click.
            LogLayoutTarget("noticeClosed", float(in->x), float(in->y));
            in->left = 0;
            menuNotice = nullptr;
        } else if (noticeLeft <= 0.0f) {
            menuNotice = nullptr;
        }
    }
    noticeTimed = menuNotice;
}

void PUZZLE::UpdateFramesPanel() {
    if (framesPanel) framesPanel->Update();
}

void PUZZLE::DrawCatalogue() {
    if (framesPanel) framesPanel->Draw();
    FRAMES_GROUP* shown = GroupOfTab();
    // Only the page shown keeps its thumbnails decoded: the page of a tab left behind lets go.
    for (FRAMES_GROUP* g : groups)
        if (g != shown) g->LetGoPage();
    if (savePanel && !(tab == TAB_SAVES && hasSaves)) savePanel->LetGoPage();
    if (shown) shown->Draw({shadowSplain, whiteSplain, lTexSplain, rotYesSplain, rotNoSplain});
}

void PUZZLE::DrawCatalogueLabels() {
    if (framesPanel) framesPanel->DrawLabels();
    DrawMenuNotice();
}

std::pair<int, int> PUZZLE::NoticeCentre(int& w, int h) const {
    // Under the lowest card of the page shown (a tilted card's box, its shadow with it), on the
    // book above its lower edge: the page arrows there hide for the notice's few seconds.
    const FRAMES_GROUP* g = tab == TAB_SAVES && hasSaves ? savePanel.get() : GroupOfTab();
    float lowest = float(JGAMENAME->centreY);
    if (g) {
        const size_t first = size_t(8 * std::max(g->page, 0));
        for (size_t i = first; i < g->frames.size() && i < first + 8; ++i) {
            const FRAME* f = g->frames[i];
            const float fw = f->quad.v[2].x - f->quad.v[0].x + float(iCountPixelForFrame);
            const float fh = f->quad.v[2].y - f->quad.v[0].y + float(iCountPixelForFrame);
            const float half = 0.5f * (std::fabs(fw * std::sin(f->angle)) + std::fabs(fh * std::cos(f->angle)));
            lowest = std::max(lowest, f->y + half + 10.0f);
        }
    }
    // Over the page arrows when there is room, and then as wide as they reach: they hide whole
    // rather than peek out from under it. lowestCy keeps the plate on the book.
    const int cx = JGAMENAME->centreX, lowestCy = int(float(screenHeight) * fOptSizeDRY) - h + h / 2;
    int cy = int(std::ceil(lowest)) + 6 + h / 2;
    if (g && g->nextButton && g->prevButton) {
        const JBUTTONMAP4 &next = *g->nextButton, &prev = *g->prevButton;
        cy = std::min(std::max(cy, int(next.y)), lowestCy);
        const float reach = std::max(std::fabs(next.x + 0.5f * float(next.frameWidth) - float(cx)),
                                     std::fabs(prev.x - 0.5f * float(prev.frameWidth) - float(cx)));
        const float half = 0.5f * float(next.frameHeight);
        if (float(cy - h / 2) < next.y + half && float(cy + h / 2) > next.y - half)
            w = std::max(w, 2 * int(std::ceil(reach)) + 8);
    }
    return {cx, std::min(cy, lowestCy)};
}

void PUZZLE::DrawMenuNotice() {
    if (!menuNotice || !fontMain || !fontMain->page) return;
    if (!noticePlate) {
        PACK_SCOPE gui(chGuiPack);
        noticePlate = std::make_unique<JSPRITE>(chWindowMini);
    }
    // Each line centred on the plate, the plate sized to the text.
    std::vector<std::string> lines;
    for (const char *p = menuNotice, *end; ; p = end + 1) {
        end = std::strchr(p, '\n');
        lines.emplace_back(p, end ? size_t(end - p) : std::strlen(p));
        if (!end) break;
    }
    int textW = 0;
    for (const std::string& line : lines) textW = std::max(textW, fontMain->TextWidth(line.c_str()));
    const int L = fontMain->lineHeight;
    int w = textW + 2 * (kNoticeEdge + kNoticePadX);
    const int h = int(lines.size()) * L + 2 * (kNoticeEdge + kNoticePadY);
    const auto [cx, cy] = NoticeCentre(w, h);
    const int left = cx - w / 2, top = cy - h / 2;
    DrawSliced(*noticePlate, left, top, left + w, top + h, kNoticeEdge);
    fontMain->page->quad.colour = uint32_t(iFontMainColor);
    for (size_t i = 0; i < lines.size(); ++i) {
        fontMain->align = FONT_CENTRE;
        fontMain->DrawText(cx, top + kNoticeEdge + kNoticePadY + int(i) * L + L / 2, lines[i].c_str());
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
