// Where the catalogue puts things (thumbnails, arrows, counter, the book's pages and tabs) at
// 1024 x 768 and 1920 x 1080, what a frame of input does to a group (selection, paging), and
// the tab switch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <pugixml.hpp>
#include <string>
#include <utility>

#include "GAME/data/loader.h"
#include "GAME/data/tables.h"
#include "GAME/shell/catalogue.h"
#include "GAME/shell/catalogue_panel.h"
#include "ST/app.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "unit/catalogue_env.h"
#include "unit/test_support.h"

using namespace catalogue_test;

namespace {

// A group of n 4:3 thumbnails (lnd01.jpg is 224 x 168), laid out for W x H.
std::unique_ptr<FRAMES_GROUP> Group(int n, int W = 1024, int H = 768) {
    std::string xml = "<g>";
    for (int i = 0; i < n; ++i) xml += "<p adrSm=\"lnd01.jpg\" amount=\"48\" adrFm=\"lnd01.jpg\"/>";
    xml += "</g>";
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    testing::internal::CaptureStdout();
    auto g = std::make_unique<FRAMES_GROUP>(doc.first_child());
    g->RelayoutFramesInScreen(W, H);
    testing::internal::GetCapturedStdout();
    return g;
}

// One click at (x, y) as two frames of input (the press, then the release), with update run in
// each; returns what update answered in the press frame and, through release, in the other.
template <class F>
int ClickAt(int x, int y, F update, int* release = nullptr) {
    MoveTo(x, y);
    Press();
    const int r = update();
    EndFrame();
    Release();
    const int r2 = update();
    EndFrame();
    if (release) *release = r2;
    return r;
}

class CatalogueLayout : public CatalogueTest {};

TEST_F(CatalogueLayout, ThumbnailsArrowsAndCounter) {
    struct Row {
        int W, H;
        float x[4], y[2];
        int w, h, hitW, hitH;
        int nextX, prevX, arrowY, counterX, counterY;
    };
    // Products of the screen size with the float tuning values are taken in single precision:
    // at 1920, 0.9f x 1920 is 1728, so right = 1663.
    const Row rows[] = {
        {1024,
         768,
         {270.2f, 407.8f, 614.2f, 751.8f},
         {271.8f, 454.2f},
         103,
         77,
         133,
         100,
         556,
         436,
         599,
         756,
         532},
        {1920,
         1080,
         {468.1f, 748.9f, 1170.1f, 1450.9f},
         {384.8f, 655.2f},
         210,
         157,
         273,
         204,
         1080,
         848,
         860,
         1563,
         798},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.W) + "x" + std::to_string(r.H));
        auto g = Group(9, r.W, r.H);
        for (int c = 0; c < 8; ++c) {
            const FRAME& f = *g->frames[size_t(c)];
            EXPECT_NEAR(f.x, r.x[c % 4], 1e-3) << "slot " << c + 1;
            EXPECT_NEAR(f.y, r.y[c / 4], 1e-3) << "slot " << c + 1;
            EXPECT_EQ(int(f.quad.v[2].x), r.w);
            EXPECT_EQ(int(f.quad.v[2].y), r.h);
            EXPECT_EQ(f.frameWidth, r.hitW);
            EXPECT_EQ(f.frameHeight, r.hitH);
            EXPECT_EQ(f.pivotX, r.w / 2);
        }
        // The ninth picture takes slot 1 of the next page.
        EXPECT_EQ(g->frames[8]->x, g->frames[0]->x);
        EXPECT_EQ(g->frames[8]->y, g->frames[0]->y);
        EXPECT_EQ(int(g->nextButton->x), r.nextX);
        EXPECT_EQ(int(g->prevButton->x), r.prevX);
        EXPECT_EQ(int(g->nextButton->y), r.arrowY);
        EXPECT_EQ(int(g->prevButton->y), r.arrowY);
        EXPECT_EQ(g->counterX, r.counterX);
        EXPECT_EQ(g->counterY, r.counterY);
    }
}

TEST_F(CatalogueLayout, BookPagesAndTabs) {
    testing::internal::CaptureStdout();
    FRAMES_PANEL panel;
    panel.ResetPanel(1024, 768);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("reset: x: 410 y: 537"), std::string::npos) << log;
    // The spine tile's texture is released; its recorded width still sets the overlap.
    EXPECT_EQ(panel.leftPage->part[GAME::JTILE_MAP_9::TR]->quad.tex, nullptr);
    EXPECT_EQ(panel.tileWidth, 64);
    EXPECT_EQ(int(panel.leftPage->x), 324);
    EXPECT_EQ(int(panel.rightPage->x), 699);
    EXPECT_EQ(int(panel.leftPage->y), 384);
    const int tabW = panel.tabs[0]->imageWidth;
    const int tabY[6] = {222, 300, 378, 456, 534, 534};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(int(panel.tabs[i]->x), 102 + 65 + 47 - tabW / 8) << "tab " << i;
        EXPECT_EQ(int(panel.tabs[i]->y), tabY[i]) << "tab " << i;
    }
    // Another screen: the layout follows it.
    SetScreen(1920, 1080);
    testing::internal::CaptureStdout();
    panel.ResetPanel(1920, 1080);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(panel.left, 192);
    EXPECT_EQ(panel.right, 1728);
    EXPECT_EQ(int(panel.tabs[0]->y), int(162 + 0.145 * (918 - 162) + 30));
    EXPECT_EQ(int(panel.leftPage->x), 960 + 16 - (1728 - 192) / 4);
}

// The book's values of "config.xml" and the range it accepts for each.
struct BookRange {
    const char* name;
    double lo, hi;
};
const BookRange kBookRanges[] = {
    {"max_frame_rotation", 0, 1},         {"offset_from_page", 0, 200},
    {"size_of_frames_in_percent", 0.1, 1}, {"count_pixel_for_frame", 0, 200},
    {"count_pixel_for_frames_offset", -200, 200}, {"frames_extra_boundbox", 0.5, 3},
    {"opt_size_ULX", 0, 0.35},            {"opt_size_ULY", 0, 0.35},
    {"opt_size_DRX", 0.65, 1},            {"opt_size_DRY", 0.65, 1},
};

// Every corner of the joint range of the book's values that "config.xml" accepts, on every
// screen size the game offers, keeps each tab and each thumbnail's white card (turned by the
// largest tilt either way) wholly on the screen.
TEST_F(CatalogueLayout, TabsAndThumbnailsStayOnScreenAtEveryCornerOfTheRanges) {
    const auto& values = kBookRanges;
    const int n = int(std::size(values));
    pugi::xml_document config;
    ASSERT_TRUE(config.load_string(DefaultConfigBytes().c_str()));
    pugi::xml_node book = config.first_child().child("book");

    // Landscape, square and portrait thumbnails.
    std::string xml = "<g>";
    for (const char* pic : {"lnd01.jpg", "lnd02.jpg", "lnd07.jpg", "lnd01.jpg", "lnd07.jpg",
                            "lnd02.jpg", "lnd01.jpg", "lnd07.jpg", "lnd02.jpg"})
        xml += std::string("<p adrSm=\"") + pic + "\" amount=\"48\"/>";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string((xml + "</g>").c_str()));
    testing::internal::CaptureStdout();
    FRAMES_GROUP group(doc.first_child());
    FRAMES_PANEL panel;
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(group.frames[2]->ThumbWidth(), 168);
    ASSERT_EQ(group.frames[2]->ThumbHeight(), 224);

    int offScreen = 0;
    for (const auto& [W, H] : {std::pair{1024, 768}, {1440, 900}, {1920, 1080}}) {
        SetScreen(W, H);
        for (int corner = 0; corner < (1 << n); ++corner) {
            std::string where;
            for (int i = 0; i < n; ++i) {
                char v[32];
                std::snprintf(v, sizeof v, "%g", (corner >> i & 1) ? values[i].hi : values[i].lo);
                book.child(values[i].name).attribute("var").set_value(v);
                where += std::string(" ") + values[i].name + "=" + v;
            }
            testing::internal::CaptureStdout();
            ReadConfigTable(config.first_child());
            const std::string refused = testing::internal::GetCapturedStdout();
            ASSERT_EQ(refused.find("out of range"), std::string::npos) << where << refused;
            ASSERT_FLOAT_EQ(fOptSizeDRX, float((corner >> 8 & 1) ? 1.0 : 0.65)) << where;
            for (size_t i = 0; i < group.frames.size(); ++i)
                group.frames[i]->angle = (i % 2 ? -1.0f : 1.0f) * fMaxFrameRotation;
            testing::internal::CaptureStdout();
            panel.ResetPanel(W, H);
            group.RelayoutFramesInScreen(W, H);
            testing::internal::GetCapturedStdout();

            // A rectangle centred on (x, y), turned by angle, within the screen (a pixel of slack
            // for the truncations of drawing).
            auto onScreen = [&](float x, float y, float w, float h, float angle) {
                const float c = std::cos(angle), sn = std::sin(angle);
                for (const auto& [dx, dy] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}) {
                    const float px = x + dx * w * c - dy * h * sn, py = y + dx * w * sn + dy * h * c;
                    if (px < -1.0f || py < -1.0f || px > float(W) + 1.0f || py > float(H) + 1.0f) return false;
                }
                return true;
            };
            for (int t = 0; t < FRAMES_PANEL::kTabs; ++t) {
                const BUTTONACT& tab = *panel.tabs[t];
                const float w = (tab.quad.v[2].x - tab.quad.v[0].x) * tab.sx;
                const float h = (tab.quad.v[2].y - tab.quad.v[0].y) * tab.sy;
                // The drawn quad's centre: the pivot is the strip's centre, scaled with it.
                const float cx = tab.x + (0.5f * (tab.quad.v[2].x - tab.quad.v[0].x) - float(tab.pivotX)) * tab.sx;
                const float cy = tab.y + (0.5f * (tab.quad.v[2].y - tab.quad.v[0].y) - float(tab.pivotY)) * tab.sy;
                if (!onScreen(cx, cy, w, h, 0.0f) && ++offScreen < 5)
                    ADD_FAILURE() << "tab " << t + 1 << " at " << tab.x << "," << tab.y << " " << W << "x" << H << where;
            }
            for (size_t i = 0; i < group.frames.size(); ++i) {
                const FRAME& f = *group.frames[i];
                // The white card as drawn: its border is less on a book too small for it.
                const float card = float(group.plateBorder);
                const float w = f.quad.v[2].x - f.quad.v[0].x, h = f.quad.v[2].y - f.quad.v[0].y;
                if (!onScreen(f.x, f.y, std::fabs(w) + card, std::fabs(h) + card, f.angle) && ++offScreen < 5)
                    ADD_FAILURE() << "thumbnail " << i << " at " << f.x << "," << f.y << " size " << w << "x" << h
                                  << " " << W << "x" << H << where;
            }
        }
    }
    EXPECT_EQ(offScreen, 0);
    ASSERT_TRUE(config.load_string(DefaultConfigBytes().c_str()));
    ReadConfigTable(config.first_child());
    SetScreen(1024, 768);
}

// The drawn rectangle of a sprite (anchor and scale as drawn; no turn).
struct Box {
    float l, t, r, b;
};
Box Drawn(const JSPRITE& s) {
    const float w = (s.quad.v[2].x - s.quad.v[0].x) * s.sx, h = (s.quad.v[2].y - s.quad.v[0].y) * s.sy;
    const float cx = s.x + (0.5f * (s.quad.v[2].x - s.quad.v[0].x) - float(s.pivotX)) * s.sx;
    const float cy = s.y + (0.5f * (s.quad.v[2].y - s.quad.v[0].y) - float(s.pivotY)) * s.sy;
    return {cx - 0.5f * w, cy - 0.5f * h, cx + 0.5f * w, cy + 0.5f * h};
}

// Every corner of the joint range of the book's values, on every screen size the game offers:
// the pages meet at the spine and cover the book's area; each card (its white card turned by the largest tilt either
// way) and its badges lie on the book, within its rim and right of the tabs' ends; each tab
// lies by the book's left edge and within its height. The catalogue's and the saves page's
// cards alike (a save's thumbnail carries a progress badge too). At the default values the
// cards and tabs stand where they always stood.
TEST_F(CatalogueLayout, CardsTabsAndBadgesStayOnTheBookAtEveryCornerOfTheRanges) {
    const auto& values = kBookRanges;
    const int n = int(std::size(values));
    pugi::xml_document config;
    ASSERT_TRUE(config.load_string(DefaultConfigBytes().c_str()));
    pugi::xml_node book = config.first_child().child("book");

    // Landscape, square, portrait and long thin thumbnails; large and small piece counts.
    std::string xml = "<g>";
    for (const char* pic : {"lnd01.jpg", "lnd02.jpg", "lnd07.jpg", "lnd03.jpg", "lnd07.jpg",
                            "lnd02.jpg", "lnd01.jpg", "lnd07.jpg", "lnd02.jpg"})
        xml += std::string("<p adrSm=\"") + pic + "\" amount=\"" + (pic[4] == '7' ? "1000" : "9") + "\"/>";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string((xml + "</g>").c_str()));
    testing::internal::CaptureStdout();
    FRAMES_GROUP group(doc.first_child());
    FRAMES_PANEL panel;
    // A page of the same thumbnails with progress badges, as the saves page has them.
    FRAMES_GROUP saves(doc.first_child());
    for (FRAME* f : saves.frames) SetPercentLabel(f->label.get(), 100);
    testing::internal::GetCapturedStdout();

    int faults = 0;
    auto fault = [&](const std::string& what) {
        if (++faults <= 8) ADD_FAILURE() << what;
    };
    for (const auto& [W, H] : {std::pair{1024, 768}, {1440, 900}, {1920, 1080}}) {
        SetScreen(W, H);
        for (int corner = 0; corner <= (1 << n); ++corner) {
            // The last round: the default values.
            const bool defaults = corner == (1 << n);
            std::string where = std::string(" ") + std::to_string(W) + "x" + std::to_string(H);
            if (defaults) {
                ASSERT_TRUE(config.load_string(DefaultConfigBytes().c_str()));
                book = config.first_child().child("book");
                where += " defaults";
            }
            for (int i = 0; i < n && !defaults; ++i) {
                char v[32];
                std::snprintf(v, sizeof v, "%g", (corner >> i & 1) ? values[i].hi : values[i].lo);
                book.child(values[i].name).attribute("var").set_value(v);
                where += std::string(" ") + values[i].name + "=" + v;
            }
            testing::internal::CaptureStdout();
            ReadConfigTable(config.first_child());
            for (FRAMES_GROUP* g : {&group, &saves})
                for (size_t i = 0; i < g->frames.size(); ++i)
                    g->frames[i]->angle = (i % 2 ? -1.0f : 1.0f) * fMaxFrameRotation;
            panel.ResetPanel(W, H);
            const int reach = panel.TabsReach(W, H);
            for (FRAMES_GROUP* g : {&group, &saves}) {
                g->tabsReach = reach;
                g->RelayoutFramesInScreen(W, H);
            }
            testing::internal::GetCapturedStdout();

            const BOOK_AREA area = BookArea(W, H);
            // The pages as drawn cover the area.
            const Box tl = Drawn(*panel.leftPage->part[GAME::JTILE_MAP_9::TL]);
            const Box br = Drawn(*panel.rightPage->part[GAME::JTILE_MAP_9::BR]);
            if (tl.l > float(area.left) + 1 || tl.t > float(area.top) + 1 || br.r < float(area.right) - 1 ||
                br.b < float(area.bottom) - 1)
                fault(std::string("pages drawn ") + std::to_string(tl.l) + "," + std::to_string(tl.t) + " - " +
                      std::to_string(br.r) + "," + std::to_string(br.b) + " short of the book's area" + where);
            // The pages meet at the spine: the left one shows its first two columns.
            const Box spineL = Drawn(*panel.leftPage->part[GAME::JTILE_MAP_9::T]);
            const Box spineR = Drawn(*panel.rightPage->part[GAME::JTILE_MAP_9::TL]);
            if (spineL.r < spineR.l)
                fault(std::string("pages apart at the spine: ") + std::to_string(spineL.r) + " to " +
                      std::to_string(spineR.l) + where);
            const float L = float(area.left + kBookRim) - 0.5f, T = float(area.top + kBookRim) - 0.5f;
            const float R = float(area.right - kBookRim) + 0.5f, B = float(area.bottom - kBookRim) + 0.5f;
            auto on = [&](float x, float y) { return x >= L && x <= R && y >= T && y <= B; };

            float tabsRight = 0;
            for (int t = 0; t < FRAMES_PANEL::kTabs; ++t) {
                const Box b = Drawn(*panel.tabs[t]);
                tabsRight = std::max(tabsRight, b.r);
                // By the book's left edge: over it, most of its width out over the page.
                if (b.r < float(area.left) + 20 || b.l > float(area.left) + float(area.right - area.left) / 2 ||
                    b.t < float(area.top) - 0.5f || b.b > float(area.bottom) + 0.5f)
                    fault(std::string("tab ") + std::to_string(t + 1) + " at " + std::to_string(b.l) + "," + std::to_string(b.t) +
                          "-" + std::to_string(b.r) + "," + std::to_string(b.b) + " off the book" + where);
            }
            for (FRAMES_GROUP* g : {&group, &saves})
                for (size_t i = 0; i < g->frames.size(); ++i) {
                    const FRAME& f = *g->frames[i];
                    const float w = f.quad.v[2].x - f.quad.v[0].x, h = f.quad.v[2].y - f.quad.v[0].y;
                    const float cw = w + float(g->plateBorder), ch = h + float(g->plateBorder);
                    const float c = std::cos(f.angle), sn = std::sin(f.angle);
                    bool ok = true;
                    float left = 1e9f;
                    for (const auto& [dx, dy] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}) {
                        const float px = f.x + dx * cw * c - dy * ch * sn, py = f.y + dx * cw * sn + dy * ch * c;
                        ok = ok && on(px, py);
                        left = std::min(left, px);
                    }
                    // The badges hang on the picture's unturned lower and upper right corners.
                    const float cx = f.x + 0.5f * w, cy = f.y + 0.5f * h, top = f.y - 0.5f * h;
                    const NUMBER_LABEL& label = *f.label;
                    ok = ok && on(cx - float(std::max(label.numberWidth, label.height)), cy - float(label.height)) && on(cx, cy);
                    if (label.percent >= 0)
                        ok = ok && on(cx - float(label.percentWidth), top) && on(cx, top + float(label.height));
                    left = std::min({left, cx - float(std::max(label.numberWidth, label.height)),
                                     label.percent >= 0 ? cx - float(label.percentWidth) : left});
                    if (!ok)
                        fault(std::string(g == &saves ? "save " : "card ") + std::to_string(i) + " at " + std::to_string(f.x) +
                              "," + std::to_string(f.y) + " size " + std::to_string(w) + "x" + std::to_string(h) +
                              " border " + std::to_string(g->plateBorder) + " off the book" + where);
                    if (left < tabsRight - float(kTabTuck) - 0.5f)
                        fault(std::string("card ") + std::to_string(i) + " reaches " + std::to_string(left) + ", under the tabs ending at " +
                              std::to_string(tabsRight) + where);
                }
        }
        // The defaults, against the layout as it always was (book's values centred: l, t, r, b).
        const int l = int(float(W) * 0.1f) + 65, t = int(float(H) * 0.15f) + 40;
        const int r = int(float(W) * 0.9f) - 65, b = int(float(H) * 0.85f) - 40;
        const int cellW = (r - l) / 4, cellH = (b - t) / 2;
        EXPECT_EQ(group.plateBorder, 20);
        for (int i = 0; i < 8; ++i) {
            const int c = i + 1, k = c <= 4 ? c : c - 4;
            const double d = c % 2 == 1 ? 0.1 : -0.1;
            EXPECT_EQ(group.frames[size_t(i)]->x, float(d * cellW + double(cellW * k + l - cellW / 2))) << W << " " << i;
            EXPECT_EQ(group.frames[size_t(i)]->y,
                      c <= 4 ? float(0.1 * cellH + (t + cellH - cellH / 2) - 20)
                             : float(-0.1 * cellH + (t + 2 * cellH - cellH / 2) - 20)) << W << " " << i;
        }
        EXPECT_EQ(int(panel.tabs[0]->x), int(float(W) * 0.1f) + 65 + 47 - panel.tabs[0]->imageWidth / 8) << W;
        EXPECT_EQ(int(panel.tabs[0]->y), int(int(float(H) * 0.15f) + 0.145 * (int(float(H) * 0.85f) - int(float(H) * 0.15f)) + 30)) << W;
    }
    EXPECT_EQ(faults, 0);
    ASSERT_TRUE(config.load_string(DefaultConfigBytes().c_str()));
    ReadConfigTable(config.first_child());
    SetScreen(1024, 768);
}

TEST_F(CatalogueLayout, GroupUpdateSelectsOnPressAndPagesOnClick) {
    auto g = Group(17);
    // A fresh group highlights its second picture.
    EXPECT_EQ(g->selected, 1);
    // A press on the third thumbnail selects it at once.
    auto update = [&] { return g->Update(); };
    auto at = [](const JSPRITE* s) { return std::pair{int(s->x), int(s->y)}; };
    int released = -1;
    EXPECT_EQ(ClickAt(at(g->frames[2]).first, at(g->frames[2]).second, update, &released), 2);
    EXPECT_EQ(g->selected, 2);
    EXPECT_EQ(released, 0);
    // The disabled previous arrow ignores a whole click.
    EXPECT_EQ(ClickAt(at(g->prevButton).first, at(g->prevButton).second, update, &released), 0);
    EXPECT_EQ(released, 0);
    EXPECT_EQ(g->page, 0);
    EXPECT_EQ(g->selected, 2);
    // Next pages on a completed click (press, then release inside) and selects the page's first.
    MoveTo(at(g->nextButton).first, at(g->nextButton).second);
    Press();
    g->Update();
    EndFrame();
    EXPECT_EQ(g->page, 0) << "a press alone does not page";
    Release();
    g->Update();
    EndFrame();
    EXPECT_EQ(g->page, 1);
    EXPECT_EQ(g->selected, 8);
    EXPECT_TRUE(g->prevButton->enabled);
    // The thumbnails of page 2 are the ones that answer now (slot 1 is picture 8).
    EXPECT_EQ(ClickAt(at(g->frames[0]).first, at(g->frames[0]).second, update), 8);
    // Two more clicks reach the last page, where next is disabled and does nothing.
    for (int click = 0; click < 2; ++click)
        ClickAt(at(g->nextButton).first, at(g->nextButton).second, update);
    EXPECT_EQ(g->page, 2);
    EXPECT_EQ(g->selected, 16);
    EXPECT_FALSE(g->nextButton->enabled);
    // On the last page only picture 16 is there: a press where slot 2 would be finds nothing.
    EXPECT_EQ(ClickAt(at(g->frames[1]).first, at(g->frames[1]).second, update), 0);
    EXPECT_EQ(g->selected, 16);
}

TEST_F(CatalogueLayout, PressedThumbnailTakesTheFrame) {
    // A thumbnail that answers ends the update: the arrows are not updated in that frame.
    auto g = Group(9);
    // Put the next arrow under the first thumbnail, and hold a press there from an earlier frame.
    g->nextButton->x = g->frames[0]->x;
    g->nextButton->y = g->frames[0]->y;
    MoveTo(int(g->frames[0]->x), int(g->frames[0]->y));
    Press();
    EXPECT_EQ(g->Update(), 0);
    EXPECT_EQ(g->nextButton->pressed, 0) << "not updated in the thumbnail's frame";
    EndFrame();
    Release();
    g->Update();
    EndFrame();
    EXPECT_EQ(g->page, 0);
}

TEST_F(CatalogueLayout, SwitchCatalogueTab) {
    testing::internal::CaptureStdout();
    FRAMES_PANEL panel;
    testing::internal::GetCapturedStdout();
    auto change = testutil::MadeFrom<JBUTTONMAP4>(chMenuPack, chButtonCut);
    struct Row {
        int n;
        bool hasSaves;
        int tab;  // after, from tab 3
        bool changeEnabled;
        int selectedTab;  // index of the tab shown selected, -1 none
    };
    const Row rows[] = {
        {1, false, 1, true, 0},   {4, false, 4, true, 3},  {5, false, 5, true, 4},
        {10, true, 10, false, 5}, {10, false, 3, true, 5}, {7, true, 3, true, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("tab " + std::to_string(r.n) + (r.hasSaves ? " with saves" : ""));
        int32_t tab = 3;
        change.enabled = 0;
        SwitchCatalogueTab(r.n, &panel, &change, tab, r.hasSaves);
        EXPECT_EQ(tab, r.tab);
        EXPECT_EQ(change.enabled != 0, r.changeEnabled);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(panel.ShownFrame(i), i == r.selectedTab ? 3 : 0) << i;
    }
}

TEST_F(CatalogueLayout, TabClicksAndCaptions) {
    testing::internal::CaptureStdout();
    FRAMES_PANEL panel;
    testing::internal::GetCapturedStdout();
    // Where the clicks go is the controller's test (CatalogueController.TabsSwitchTheController).

    // Captions are drawn as text: a '%' typed into strings.xml is shown, never read as a format.
    const char* saved = chTEXT_BOOK_CATEGORY_0;
    chTEXT_BOOK_CATEGORY_0 = "%s%n%s";
    auto* dev = static_cast<plat::gpu::NullDevice*>(JINNAME->Device());
    dev->draws.clear();
    const int spacing = fontMain->spacing;
    panel.DrawLabels();
    EXPECT_EQ(fontMain->spacing, spacing) << "spacing restored";
    EXPECT_EQ(fontMain->page->quad.colour, uint32_t(iFontMainColor));
    EXPECT_FALSE(dev->draws.empty());
    chTEXT_BOOK_CATEGORY_0 = saved;
}

}  // namespace
