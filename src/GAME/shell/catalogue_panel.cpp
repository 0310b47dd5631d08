#include "GAME/shell/catalogue_panel.h"

#include <algorithm>
#include <sstream>

#include "GAME/data/tables.h"
#include "GAME/shell/catalogue.h"
#include "GAME/shell/puzzle.h"
#include "ST/app.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "ST/sound.h"
#include "platform/system.h"

namespace {

// Before the loading thread has made the controller there is nothing to switch.
void Switch(int tab) {
    if (puzzle) puzzle->SetCatalogueTab(tab);
}

// Caption colour of a tab that is hovered, pressed or selected (terracotta).
constexpr uint32_t kActiveCaption = 0xFFBD683Du;

}  // namespace

void OnTab1() {
    Switch(1);
}
void OnTab2() {
    Switch(2);
}
void OnTab3() {
    Switch(3);
}
void OnTab4() {
    Switch(4);
}
void OnTab5() {
    Switch(5);
}
void OnSavesTab() {
    Switch(FRAMES_PANEL::SAVES_PAGE);
}

FRAMES_PANEL::FRAMES_PANEL() {
    {
        PACK_SCOPE book(chBookPack);
        leftPage = new GAME::JTILE_MAP_9(chB1_1, chB2_1, chB3_1, chB1_2, chB2_2, chB3_2, chB1_3,
                                         chB2_3, chB3_3);
        rightPage = new GAME::JTILE_MAP_9(chB3_1, chB4_1, chB5_1, chB3_2, chB4_2, chB5_2, chB3_3,
                                          chB4_3, chB5_3);
    }
    // The spine column is drawn by the right page alone, over the left one.
    leftPage->ReleaseTileTexture(13);
    leftPage->ReleaseTileTexture(23);
    leftPage->ReleaseTileTexture(33);

    {
        PACK_SCOPE menu(chMenuPack);
        const BUTTONACT::Callback callbacks[kTabs] = {OnTab1, OnTab2, OnTab3,
                                                      OnTab4, OnTab5, OnSavesTab};
        for (int i = 0; i < kTabs; ++i) {
            tabs[i] = new BUTTONACT(chGalleryButton, callbacks[i]);
            tabs[i]->hoverSound = sndButtonOver.load();
        }
    }

    ResetPanel(JINNAME->GetScreenWidth(), JINNAME->GetScreenHeight());
    showSavesTab = 0;
}

FRAMES_PANEL::~FRAMES_PANEL() {
    for (BUTTONACT* t : tabs) delete t;
    delete leftPage;
    delete rightPage;
}

void FRAMES_PANEL::ResetPanel(int W, int H) {
    left = int(float(W) * fOptSizeULX);
    right = int(float(W) * fOptSizeDRX);
    top = int(float(H) * fOptSizeULY);
    bottom = int(float(H) * fOptSizeDRY);
    // The recorded image width: the tile's texture itself was released.
    tileWidth = leftPage->part[GAME::JTILE_MAP_9::TR]->imageWidth;
    const int half = W / 2;
    std::ostringstream line;
    line << "reset: x: " << half - left << " y: " << bottom - top;
    plat::LogLine(line.str());

    // Values whose left and right edges add up to more than the screen's width would leave
    // the pages apart at the spine, the table showing between them: each page is wider by the
    // gap (BookWidening), so that they meet.
    const int pageW = tileWidth / 2 - left + half + BookWidening(W), pageH = bottom - top;
    leftPage->Resize(pageW, pageH);
    rightPage->Resize(pageW, pageH);
    const int cx = JGAMENAME->centreX, cy = JGAMENAME->centreY;
    leftPage->SetPosition(half + tileWidth / 4 - (right - left) / 4, cy);
    rightPage->SetPosition(cx - 1 - tileWidth / 4 + (right - left) / 4, cy);

    // By the pages as drawn: they stay centred on the screen whatever the book's values.
    const BOOK_AREA book = BookArea(W, H);
    const int tabX = book.left + PageOffset(W) + kTabReach - tabs[0]->imageWidth / 8;
    const int bookH = book.bottom - book.top;
    for (int i = 0; i < kTabs; ++i) {
        const int k = i < kGroupTabs ? i + 1 : 5;
        const int halfW = (tabs[i]->frameWidth + 1) / 2, halfH = (tabs[i]->frameHeight + 1) / 2;
        tabs[i]->x = float(tabX);
        tabs[i]->y = float(int(book.top + k * 0.145 * bookH + 30));
        // A low book takes its tabs closer together, down to one on another.
        if (int(book.top + 5 * 0.145 * bookH + 30) + halfH > book.bottom)
            tabs[i]->y = float(book.top + halfH + (k - 1) * std::max(bookH - 2 * halfH, 0) / 4);
        // A book pushed to the screen's edge by the tuning values keeps its tabs on the screen.
        KeepButtonOnScreen(*tabs[i], halfW, halfH, W, H);
    }
}

int FRAMES_PANEL::TabsReach(int W, int H) const {
    const BOOK_AREA book = BookArea(W, H);
    const int halfW = (tabs[0]->frameWidth + 1) / 2;
    const int x = book.left + PageOffset(W) + kTabReach - tabs[0]->imageWidth / 8;
    const int kept = 2 * halfW >= W ? W / 2 : std::clamp(x, halfW, W - halfW);
    return kept + tabs[0]->imageWidth / 8;
}

void FRAMES_PANEL::SelectTab(int n) {
    for (BUTTONACT* t : tabs) {
        t->enabled = 1;
        t->state = JBUTTONMAP4::NORMAL;
        t->ShowFrame(JBUTTONMAP4::NORMAL);
    }
    BUTTONACT* chosen = n >= 1 && n <= kGroupTabs ? tabs[n - 1]
                        : n == SAVES_PAGE         ? tabs[kSavesTab]
                                                  : nullptr;
    if (!chosen) return;
    chosen->enabled = 0;
    chosen->state = JBUTTONMAP4::DISABLED;
    chosen->ShowFrame(JBUTTONMAP4::DISABLED);
}

int FRAMES_PANEL::Update() {
    for (int i = 0; i < 4; ++i)
        if (tabs[i]->Update(0, 0.0f)) break;
    if (showSavesTab) tabs[kSavesTab]->Update(0, 0.0f);
    return 1;
}

void FRAMES_PANEL::Draw() {
    leftPage->Draw(0);
    rightPage->Draw(0);
    for (int i = 3; i >= 0; --i) tabs[i]->Draw(0);
    if (showSavesTab) tabs[kSavesTab]->Draw(0);
}

int FRAMES_PANEL::ShownFrame(int i) const {
    return int(tabs[i]->quad.v[0].u * 4.0f + 0.5f);
}

void FRAMES_PANEL::DrawLabels() {
    if (!fontMain) return;
    savedSpacing = fontMain->spacing;
    fontMain->spacing = -8;
    const char* captions[4] = {chTEXT_BOOK_CATEGORY_0, chTEXT_BOOK_CATEGORY_1,
                               chTEXT_BOOK_CATEGORY_2, chTEXT_BOOK_CATEGORY_3};
    auto caption = [&](int i, const char* text) {
        fontMain->page->quad.colour =
            ShownFrame(i) == 0 ? uint32_t(iFontMainColor) : kActiveCaption;
        fontMain->align = FONT_CENTRE;
        // Drawn as text, never as a format: a '%' in strings.xml shows as it stands.
        fontMain->DrawPrintf(int(tabs[i]->x), int(tabs[i]->y - 5.0f), text ? text : "");
    };
    for (int i = 3; i >= 0; --i) caption(i, captions[i]);
    if (showSavesTab) caption(kSavesTab, chTEXT_BOOK_CATEGORY_SAVE);
    fontMain->page->quad.colour = uint32_t(iFontMainColor);
    fontMain->spacing = savedSpacing;
}

void SwitchCatalogueTab(int n, FRAMES_PANEL* panel, JBUTTONMAP4* changeButton, int32_t& tab,
                        bool hasSaves) {
    JSOUND::Play(sndButtonPress);
    if (panel) panel->SelectTab(n);
    if (changeButton) {
        changeButton->enabled = 1;
        changeButton->ShowFrame(JBUTTONMAP4::NORMAL);
    }
    if (n >= 1 && n <= FRAMES_PANEL::kGroupTabs) {
        tab = n;
    } else if (n == FRAMES_PANEL::SAVES_PAGE && hasSaves) {
        if (changeButton) {
            changeButton->enabled = 0;
            changeButton->ShowFrame(JBUTTONMAP4::DISABLED);
        }
        tab = n;
    }
}
