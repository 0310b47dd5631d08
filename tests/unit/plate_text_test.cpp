// Texts on the generated plates: every screen with a plate under its texts is drawn on the null
// device (the real fonts, packs and layout code) at 1024 x 768 and at 1920 x 1080; each run of
// glyphs drawn over a listed plate must lie, with its inked pixels, inside one of the plate's
// free areas (the table the generator paints the plates by), so no text leaves its plate or
// crosses a rim, a divider or a picture on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GAME/data/profile.h"
#include "GAME/data/profile_manager.h"
#include "GAME/data/settings_record.h"
#include "GAME/data/tables.h"
#include "GAME/play/pieces_system.h"
#include "GAME/play/preview.h"
#include "GAME/play/resolution_message.h"
#include "GAME/play/save_file.h"
#include "GAME/play/score.h"
#include "GAME/shell/boards.h"
#include "GAME/shell/catalogue.h"
#include "GAME/shell/dialogs.h"
#include "GAME/shell/loading.h"
#include "GAME/shell/options_bar.h"
#include "GAME/shell/play_options.h"
#include "GAME/shell/play_panel.h"
#include "GAME/shell/puzzle.h"
#include "GAME/shell/resolution.h"
#include "GAME/shell/saves_page.h"
#include "GAME/shell/settings_screen.h"
#include "GAME/shell/trophies.h"
#include "GAME/shell/win_dialog.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "ST/textbox.h"
#include "platform/files.h"
#include "platform/gpu.h"
#include "plate_areas.h"
#include "unit/shell_harness.h"
#include "unit/saves_support.h"
#include "unit/test_support.h"
#include "unit/utf8_append.h"

namespace {

using namespace shell_test;
using testutil::MadeFrom;
using plat::gpu::DrawRecord;
using plat::gpu::NullDevice;
using plat::gpu::Texture;

NullDevice& Dev() { return *static_cast<NullDevice*>(JINNAME->Device()); }

struct BOX {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Meets(const BOX& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    BOX Join(const BOX& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

// One textured quad as drawn: its screen box and the texel box it shows (axis-aligned only).
struct QUAD {
    const Texture* tex = nullptr;
    BOX screen, texels;
    size_t order = 0;
    // Screen to texel coordinates.
    float TexX(float x) const { return texels.x0 + (x - screen.x0) * (texels.x1 - texels.x0) / (screen.x1 - screen.x0); }
    float TexY(float y) const { return texels.y0 + (y - screen.y0) * (texels.y1 - texels.y0) / (screen.y1 - screen.y0); }
    float ScreenX(float tx) const { return screen.x0 + (tx - texels.x0) * (screen.x1 - screen.x0) / (texels.x1 - texels.x0); }
    float ScreenY(float ty) const { return screen.y0 + (ty - texels.y0) * (screen.y1 - screen.y0) / (texels.y1 - texels.y0); }
};

// The quad drawn by vertices [first, first + 6) of a draw (or its one triangle).
bool ToQuad(const DrawRecord& d, size_t first, size_t order, QUAD& q) {
    if (d.prim != plat::gpu::Primitive::Triangles || d.verts.size() < first + 3) return false;
    const auto& w = d.state.world;
    float xs[6] = {}, ys[6] = {}, us[6] = {}, vs[6] = {};
    const size_t n = std::min<size_t>(d.verts.size() - first, 6);
    for (size_t i = 0; i < n; ++i) {
        const auto& v = d.verts[first + i];
        xs[i] = w.a * v.x + w.c * v.y + w.tx;
        ys[i] = w.b * v.x + w.d * v.y + w.ty;
        us[i] = d.state.tex ? v.u * float(d.state.tex->w) : float(i);
        vs[i] = d.state.tex ? v.v * float(d.state.tex->h) : float(i);
    }
    q.tex = d.state.tex;
    q.order = order;
    q.screen = {*std::min_element(xs, xs + n), *std::min_element(ys, ys + n), *std::max_element(xs, xs + n),
                *std::max_element(ys, ys + n)};
    // Axis-aligned and not mirrored: the left edge's corners show the smallest u, the top's the
    // smallest v.
    for (size_t i = 0; i < n; ++i) {
        const bool left = std::fabs(xs[i] - q.screen.x0) < 0.01f, right = std::fabs(xs[i] - q.screen.x1) < 0.01f;
        const bool top = std::fabs(ys[i] - q.screen.y0) < 0.01f, bottom = std::fabs(ys[i] - q.screen.y1) < 0.01f;
        if (!(left || right) || !(top || bottom)) return false;
        if (left) q.texels.x0 = us[i];
        if (right) q.texels.x1 = us[i];
        if (top) q.texels.y0 = vs[i];
        if (bottom) q.texels.y1 = vs[i];
    }
    if (!q.tex) return q.screen.x1 > q.screen.x0 && q.screen.y1 > q.screen.y0;  // a box the code fills
    return q.screen.x1 > q.screen.x0 && q.screen.y1 > q.screen.y0 && q.texels.x1 > q.texels.x0 &&
           q.texels.y1 > q.texels.y0;
}

uint64_t TexelHash(const Texture* t) {
    uint64_t h = 1469598103934665603ull ^ uint64_t(t->w) << 32 ^ uint64_t(t->h);
    const uint32_t* px = const_cast<Texture*>(t)->Texels();
    if (!px) return 0;
    for (size_t i = 0, n = size_t(t->w) * size_t(t->h); i < n; ++i) h = (h ^ px[i]) * 1099511628211ull;
    return h;
}

// A run of glyphs of one font on one line: the text and the box of its inked texels.
struct TEXT_RUN {
    std::string text;
    BOX ink;
    size_t order = 0;  // the first glyph's draw
    std::vector<BOX> glyphs;  // each inked glyph's ink, in drawing order
    std::vector<int> codes;   // and its character
    const datagen::plates::PLATE* plate = nullptr;  // the listed plate it lies on
    BOX under;  // the screen box of what it lies on (a plate or a box the code fills)
};

class PlateTextTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        FirstFrameLog();
        JGAMENAME->timer.step = 0.0f;
        for (JFONT* f : {fontMain, fontBig, fontExpense, fontLoading})
            if (f && f->page && f->page->quad.tex) fonts[f->page->quad.tex] = f;
        for (const datagen::plates::PLATE& p : datagen::plates::kPlates) {
            PACK_SCOPE pack(p.pack);
            JSPRITE s(p.image);
            ASSERT_NE(s.quad.tex, nullptr) << p.image;
            plates[TexelHash(s.quad.tex)] = &p;
        }
        // The translucent badge behind a thumbnail's numbers, stretched to each number.
        ASSERT_NE(lTexSplain, nullptr);
        plates[TexelHash(lTexSplain->quad.tex)] = &kBadge;
    }
    static inline const datagen::plates::PLATE kBadge{"", "thumbnail badge", 0, {{0, 0, 8, 8}}};
    void TearDown() override {
        Resize(1024, 768);
        CloseEverything();
    }

public:
    static void Resize(int w, int h) {
        JGAMENAME->SystemReset(w, h, false);
        puzzle->Reset(w * h);
    }

protected:
    // The plate a texture shows, or null.
    const datagen::plates::PLATE* PlateOf(const Texture* t) {
        auto known = texPlate.find(t->generation);
        if (known != texPlate.end()) return known->second;
        auto found = plates.find(TexelHash(t));
        const datagen::plates::PLATE* p = found == plates.end() ? nullptr : found->second;
        texPlate[t->generation] = p;
        return p;
    }

    // The inked box of a glyph quad on screen; false when nothing of it is inked.
    static bool InkOf(const QUAD& q, BOX& ink) {
        const uint32_t* px = const_cast<Texture*>(q.tex)->Texels();
        const int tw = q.tex->w;
        const int x0 = int(std::floor(q.texels.x0)), x1 = int(std::ceil(q.texels.x1));
        const int y0 = int(std::floor(q.texels.y0)), y1 = int(std::ceil(q.texels.y1));
        int ix0 = x1, iy0 = y1, ix1 = x0 - 1, iy1 = y0 - 1;
        for (int y = std::max(y0, 0); y < std::min(y1, q.tex->h); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, tw); ++x)
                if ((px[size_t(y) * size_t(tw) + size_t(x)] >> 24) > 96) {
                    ix0 = std::min(ix0, x), ix1 = std::max(ix1, x);
                    iy0 = std::min(iy0, y), iy1 = std::max(iy1, y);
                }
        if (ix1 < ix0) return false;
        ink = {q.ScreenX(float(ix0)), q.ScreenY(float(iy0)), q.ScreenX(float(ix1 + 1)), q.ScreenY(float(iy1 + 1))};
        return true;
    }

    // True when q shows a texel of some weight (alpha over 64) within `box` on screen.
    static bool Opaque(const QUAD& q, const BOX& box) {
        const uint32_t* px = const_cast<Texture*>(q.tex)->Texels();
        if (!px) return false;
        const BOX m = {std::max(q.screen.x0, box.x0), std::max(q.screen.y0, box.y0), std::min(q.screen.x1, box.x1),
                       std::min(q.screen.y1, box.y1)};
        const int x0 = int(std::floor(q.TexX(m.x0))), x1 = int(std::ceil(q.TexX(m.x1)));
        const int y0 = int(std::floor(q.TexY(m.y0))), y1 = int(std::ceil(q.TexY(m.y1)));
        const int w = q.tex->w, h = q.tex->h;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if ((px[size_t((y % h + h) % h) * size_t(w) + size_t((x % w + w) % w)] >> 24) > 64) return true;
        return false;
    }

    static int GlyphCode(const JFONT* f, const QUAD& q) {
        const float u = q.texels.x0 / float(q.tex->w), v = q.texels.y0 / float(q.tex->h);
        for (const JFONT_GLYPH* g : f->GlyphList())
            if (std::fabs(g->u0 - u) < 0.5f / float(q.tex->w) && std::fabs(g->v0 - v) < 0.5f / float(q.tex->h))
                return g->code;
        return '?';
    }

    // Draws a frame with `draw` and checks every text run over a listed plate; with
    // `onPlatesOnly` a text over no listed plate fails too (it has left its window).
    // Returns the text runs drawn.
    std::vector<TEXT_RUN> CheckScreen(const char* screen, const std::function<void()>& draw,
                                      bool onPlatesOnly = true, int minChecked = 1) {
        SCOPED_TRACE(screen);
        Dev().draws.clear();
        draw();
        std::vector<QUAD> under;
        std::vector<TEXT_RUN> runs;
        const Texture* runTex = nullptr;
        BOX lastCell;
        // Every quad in drawing order; a draw may carry several.
        struct AT {
            size_t draw, first;
        };
        std::vector<AT> at;
        for (size_t d = 0; d < Dev().draws.size(); ++d)
            for (size_t f = 0; f == 0 || f + 6 <= Dev().draws[d].verts.size(); f += 6) at.push_back({d, f});
        for (size_t i = 0; i < at.size(); ++i) {
            QUAD q;
            if (!ToQuad(Dev().draws[at[i].draw], at[i].first, i, q)) {
                runTex = nullptr;
                continue;
            }
            auto font = q.tex ? fonts.find(q.tex) : fonts.end();
            if (font == fonts.end()) {
                under.push_back(q);
                runTex = nullptr;
                continue;
            }
            BOX ink;
            const bool inked = InkOf(q, ink);
            const bool sameLine = runTex == q.tex && q.screen.x0 >= lastCell.x0 - 0.5f &&
                                  q.screen.x0 - lastCell.x1 < float(font->second->lineHeight) &&
                                  q.screen.y0 < lastCell.y1 && lastCell.y0 < q.screen.y1;
            if (!sameLine) {
                runs.push_back({});
                runs.back().order = i;
                runs.back().ink = {1e9f, 1e9f, -1e9f, -1e9f};
            }
            runTex = q.tex;
            lastCell = q.screen;
            const int code = GlyphCode(font->second, q);
            AppendUtf8(runs.back().text, code);
            if (inked) {
                runs.back().ink = runs.back().ink.Join(ink);
                runs.back().glyphs.push_back(ink);
                runs.back().codes.push_back(code);
            }
        }
        // No two texts run into each other (a text box's caret stands in its text; a text under
        // a dialog opened over its screen is hidden by the dialog's plate).
        for (size_t a = 0; a < runs.size(); ++a)
            for (size_t b = a + 1; b < runs.size(); ++b) {
                const TEXT_RUN &p = runs[a], &q = runs[b];
                if (p.text == "|" || q.text == "|" || !p.ink.Meets(q.ink)) continue;
                bool hidden = false;
                for (const QUAD& u : under)
                    hidden = hidden || (u.order > p.order && u.order < q.order && u.tex && PlateOf(u.tex) &&
                                        Opaque(u, p.ink));
                if (hidden) continue;
                ADD_FAILURE() << "\"" << p.text << "\" and \"" << q.text << "\" run into each other at "
                              << std::max(p.ink.x0, q.ink.x0) << "," << std::max(p.ink.y0, q.ink.y0);
            }
        int checked = 0;
        for (TEXT_RUN& r : runs) {
            if (r.ink.x1 <= r.ink.x0) continue;
            // The topmost quad under the text that shows something there (a widget's clear
            // margin does not count).
            const QUAD* below = nullptr;
            for (const QUAD& q : under)
                if (q.order < r.order && q.screen.Meets(r.ink) && (!q.tex || Opaque(q, r.ink))) below = &q;
            // Nothing drawn later covers the text: a picture or widget with a texel of any
            // weight within the text's box hides part of it. (A plate drawn later is a dialog
            // opened over the screen.)
            for (const QUAD& q : under) {
                if (q.order < r.order || !q.tex || !q.screen.Meets(r.ink) || PlateOf(q.tex)) continue;
                EXPECT_FALSE(Opaque(q, r.ink)) << "\"" << r.text << "\" at " << r.ink.x0 << "," << r.ink.y0
                                                   << " to " << r.ink.x1 << "," << r.ink.y1
                                                   << " is covered by a picture drawn over it at " << q.screen.x0
                                                   << "," << q.screen.y0 << " to " << q.screen.x1 << ","
                                                   << q.screen.y1;
            }
            if (below) r.under = below->screen;
            // A tooltip on the box the code fills for it: no generated plate there.
            if (below && !below->tex) continue;
            const datagen::plates::PLATE* plate = below ? PlateOf(below->tex) : nullptr;
            r.plate = plate;
            if (!plate) {
                EXPECT_FALSE(onPlatesOnly) << "\"" << r.text << "\" at " << r.ink.x0 << "," << r.ink.y0
                                           << " is on no plate";
                continue;
            }
            ++checked;
            BOX t = {below->TexX(r.ink.x0), below->TexY(r.ink.y0), below->TexX(r.ink.x1),
                           below->TexY(r.ink.y1)};
            // A strip of button frames: the areas are each frame's own.
            if (plate->frameWidth > 0) {
                const float left = float(int(t.x0) / plate->frameWidth * plate->frameWidth);
                t.x0 -= left;
                t.x1 -= left;
            }
            bool inside = false;
            for (const datagen::plates::AREA& a : plate->areas)
                inside = inside || (t.x0 >= float(a.x0) - 0.5f && t.y0 >= float(a.y0) - 0.5f &&
                                    t.x1 <= float(a.x1) + 0.5f && t.y1 <= float(a.y1) + 0.5f);
            EXPECT_TRUE(inside) << "\"" << r.text << "\" on " << plate->image << " covers its pixels " << t.x0 << ","
                                << t.y0 << " to " << t.x1 << "," << t.y1 << ": outside every free area";
        }
        EXPECT_GE(checked, minChecked) << "texts checked against a plate";
        return runs;
    }

    std::map<const Texture*, JFONT*> fonts;
    std::map<uint64_t, const datagen::plates::PLATE*> plates;
    std::map<uint64_t, const datagen::plates::PLATE*> texPlate;  // by texture generation
};

struct SIZE {
    int w, h;
};
constexpr SIZE kSizes[] = {{1024, 768}, {1920, 1080}};

// Each screen at both sizes, made after the screen has its size (screens lay themselves out
// when made).
void AtBothSizes(const std::function<void()>& body) {
    for (const SIZE& s : kSizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        PlateTextTest::Resize(s.w, s.h);
        body();
    }
}

// The longest name the name entry takes, in the widest letter `font` has.
std::string WidestName(const JFONT* font) {
    PROFILE* profile = puzzle->profile.get();
    profile->OpenProfileManager();
    const int letters = profile->manager->edit->textBox->maxLength;
    delete profile->manager;
    profile->manager = nullptr;
    int widest = 'A';
    for (int c = 0x410; c <= 0x44F; ++c)
        if (font->GlyphWidth(c) > font->GlyphWidth(widest)) widest = c;
    std::string name;
    for (int i = 0; i < letters; ++i) AppendUtf8(name, widest);
    return name;
}

// Names a player folder can hold that the fonts cannot draw as they stand: 80 zero-width spaces,
// a letter the font lacks under 60 combining marks and then "xxxx", 95 bytes that are not UTF-8
// (overlong letters among stray bytes), and a name with newlines.
std::vector<std::string> HostileNames() {
    std::string zeroWidth, marks = "\u03A9", invalid;
    for (int i = 0; i < 80; ++i) zeroWidth += "\u200B";
    for (int i = 0; i < 60; ++i) AppendUtf8(marks, 0x300 + i % 0x30);
    marks += "xxxx";
    for (int i = 0; i < 30; ++i) invalid += "\xC1\x97";
    const char stray[] = "\x80\xBF\xFE\xFF\xC3\xE2\x82\xF0\x9F\x98\xED\xA0\x80\xF4\x90\x80\x80\xF8\x88"
                         "\x80\x80\x80\xC0\xAF\xE0\x80\xAF\xFC\x84\x80\x80\x80\x80\xC1\xBF";
    invalid += std::string(stray, sizeof stray - 1);
    return {zeroWidth, marks, invalid, "Ann\nBob\nCid"};
}

// The quads of one texture drawn in the last frame checked, joined; false when none.
bool DrawnBox(const Texture* tex, BOX& box) {
    bool any = false;
    for (const DrawRecord& d : Dev().draws)
        for (size_t f = 0; f + 3 <= d.verts.size(); f += 6) {
            QUAD q;
            if (d.state.tex != tex || !ToQuad(d, f, 0, q)) continue;
            box = any ? box.Join(q.screen) : q.screen;
            any = true;
        }
    return any;
}

int DrawsOf(const Texture* tex) {
    int n = 0;
    for (const DrawRecord& d : Dev().draws) n += d.state.tex == tex ? 1 : 0;
    return n;
}

// The saves page as the menu draws it: each save's thumbnail on the catalogue's card, the
// selected one over its shadow, its piece count and progress on their badges, its rotation
// badge; selected and not, rotation on and off.
TEST_F(PlateTextTest, SavesPage) {
    const std::string folder = puzzle->profile->PlayerFolder();
    ASSERT_FALSE(folder.empty());
    std::string rotated = saves_test::SaveOf("lnd04.jpg", 6, 20);
    const size_t rt = rotated.find("rt=\"false\"");
    ASSERT_NE(rt, std::string::npos);
    rotated.replace(rt, 10, "rt=\"true\"");
    ASSERT_TRUE(plat::WriteAll(folder + "1.pzl", saves_test::SaveOf("lnd01.jpg", 4, 0)));
    ASSERT_TRUE(plat::WriteAll(folder + "2.pzl", rotated));
    puzzle->ReloadSaves();
    ASSERT_EQ(puzzle->savePanel->frames.size(), 2u);
    puzzle->SetCatalogueTab(GAME::TAB_SAVES);
    AtBothSizes([&] {
        puzzle->LayoutSavesPage();
        for (int selected : {0, 1}) {
            SCOPED_TRACE("selected " + std::to_string(selected));
            puzzle->savePanel->selected = selected;
            // Two numbers a save, each on its badge.
            const auto runs = CheckScreen("saves page", [] { puzzle->DrawSavesPage(); }, true, 4);
            EXPECT_EQ(runs.size(), 4u);
            EXPECT_EQ(DrawsOf(whiteSplain->quad.tex), 2) << "a card under each save";
            EXPECT_EQ(DrawsOf(shadowSplain->quad.tex), 1) << "the shadow under the selected save";
            EXPECT_EQ(DrawsOf(rotYesSplain->quad.tex), 1) << "rotation on";
            EXPECT_EQ(DrawsOf(rotNoSplain->quad.tex), 1) << "rotation off";
        }
    });
    std::remove((folder + "1.pzl").c_str());
    std::remove((folder + "2.pzl").c_str());
    puzzle->ReloadSaves();
}

// Every notice of the menu, over the book and over the saves page: on its plate, each line
// centred on it, the plate clear of every thumbnail's card.
TEST_F(PlateTextTest, MenuNotices) {
    const char* const notices[] = {chTEXT_SAVE_NOT_LOADED, chTEXT_PUZZLE_NOT_CUT, chTEXT_SAVES_UNREADABLE,
                                   chTEXT_PICTURE_NOT_LOADED,
                                   "Одна строка",
                                   "Очень длинная первая строка уведомления\nи вторая"};
    puzzle->SetCatalogueTab(1);
    AtBothSizes([&] {
        for (const char* notice : notices) {
            SCOPED_TRACE(notice);
            puzzle->menuNotice = notice;
            const auto runs = CheckScreen("menu", [] { puzzle->DrawOverlay(); }, false, 6);
            std::vector<std::string> lines;
            for (const char *p = notice, *end;; p = end + 1) {
                end = std::strchr(p, '\n');
                lines.emplace_back(p, end ? size_t(end - p) : std::strlen(p));
                if (!end) break;
            }
            BOX plate{};
            for (const std::string& line : lines) {
                auto r = std::find_if(runs.begin(), runs.end(), [&](const TEXT_RUN& t) {
                    std::string bare;
                    for (char c : t.text) if (c != ' ') bare += c;
                    std::string want;
                    for (char c : line) if (c != ' ') want += c;
                    return bare == want;
                });
                ASSERT_NE(r, runs.end()) << line;
                ASSERT_NE(r->plate, nullptr) << "\"" << line << "\" is on no plate";
                plate = r->under;
                EXPECT_NEAR((r->ink.x0 + r->ink.x1) / 2, (plate.x0 + plate.x1) / 2, 4.0f)
                    << "\"" << line << "\" centred on its plate";
            }
            EXPECT_NEAR((plate.x0 + plate.x1) / 2, float(JGAMENAME->centreX), 1.0f) << "the plate centred";
            const FRAMES_GROUP* g = puzzle->GroupOfTab();
            ASSERT_NE(g, nullptr);
            for (int i = 0; i < 8 && i < int(g->frames.size()); ++i) {
                const FRAME* f = g->frames[size_t(i)];
                const float half = 0.5f * (f->quad.v[2].x - f->quad.v[0].x + float(iCountPixelForFrame));
                const float halfH = 0.5f * (f->quad.v[2].y - f->quad.v[0].y + float(iCountPixelForFrame));
                const BOX card{f->x - half, f->y - halfH, f->x + half, f->y + halfH};
                EXPECT_FALSE(card.Meets(plate)) << "the notice over thumbnail " << i;
            }
        }
        puzzle->menuNotice = nullptr;
    });
}

TEST_F(PlateTextTest, LoadingPercentage) {
    AtBothSizes([&] {
        GAME::LOADING_SCREEN screen;
        screen.splashTime = 0.0f;
        for (int progress : {5, 100}) {
            screen.progress = progress;
            CheckScreen("loading", [&] { screen.Draw(0); });
        }
    });
}

TEST_F(PlateTextTest, MenuWelcomeAndPlayerPlates) {
    std::string& name = puzzle->profile->name;
    const std::string saved = name;
    std::vector<std::string> names = HostileNames();
    names.insert(names.begin(), {saved, WidestName(fontBig)});
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        name = n;
        AtBothSizes([&] { CheckScreen("menu", [] { puzzle->DrawOverlay(); }, false, 6); });
    }
    name = saved;
}

TEST_F(PlateTextTest, SettingsResolutionAndInPlayOptions) {
    PUZZLE_PLAYER_PROFILE record = *puzzle->Settings();
    AtBothSizes([&] {
        auto settings = MadeFrom<GAME::PUZZLE_SETTINGS>(chGuiPack, chCheckBox, fontMain, &record);
        auto resolution = MadeFrom<GAME::PUZZLE_RESOLUTION>(chGuiPack, fontMain, &record);
        auto keep = MadeFrom<APPLY_RESOLUTION>(chGuiPack);
        auto options = MadeFrom<GAME::PUZZLE_OPTIONS_GAME>(chGuiPack, &record);
        CheckScreen("settings", [&] { settings.Draw(0); });
        CheckScreen("resolution", [&] { resolution.Draw(0); });
        keep.timeLeft = 15.0f;
        CheckScreen("keep the new mode", [&] { keep.Draw(0); });
        CheckScreen("in-play options", [&] { options.Draw(0); });
    });
}

TEST_F(PlateTextTest, QuestionsHelpAndOtherResolution) {
    AtBothSizes([&] {
        auto quit = MadeFrom<PUZZLE_QUIT_QUEST>(chGuiPack);
        auto save = MadeFrom<PUZZLE_SAVE_QUEST>(chGuiPack);
        auto notice = MadeFrom<PUZZLE_NOTICE>(chGuiPack, &chTEXT_SCORE_LOST);
        auto noticeNotKept = MadeFrom<PUZZLE_NOTICE>(chGuiPack, &chTEXT_SCORE_LOST_NOT_KEPT);
        auto otherResolution = MadeFrom<PUZZLE_MESSAGE_RESOLUTION>(chGuiPack);
        FAQ_SCREEN help[3] = {MadeFrom<FAQ_SCREEN>(chGuiPack, FAQ_MOUSE_ROTATION),
                              MadeFrom<FAQ_SCREEN>(chGuiPack, FAQ_MOUSE),
                              MadeFrom<FAQ_SCREEN>(chGuiPack, FAQ_POCKET)};
        CheckScreen("quit question", [&] { quit.Draw(0); });
        CheckScreen("save question", [&] { save.Draw(0); });
        // Each cause of a failed save, asked from the menu's way out and from Ctrl+Q.
        for (int trouble : {GAME::SAVE_TROUBLE_SPACE, GAME::SAVE_TROUBLE_ACCESS, GAME::SAVE_TROUBLE_OTHER})
            for (bool quitGame : {false, true}) {
                auto saveFailed = MadeFrom<PUZZLE_SAVE_QUEST>(chGuiPack, trouble, quitGame);
                CheckScreen("failed save", [&] { saveFailed.Draw(0); });
            }
        CheckScreen("notice", [&] { notice.Draw(0); });
        CheckScreen("notice, nothing kept", [&] { noticeNotKept.Draw(0); });
        // The win's notice with each cause, the puzzle kept among the saves or not.
        for (int trouble : {GAME::SAVE_TROUBLE_SPACE, GAME::SAVE_TROUBLE_ACCESS, GAME::SAVE_TROUBLE_OTHER})
            for (bool kept : {true, false}) {
                const std::string text = WinLostText(trouble, kept);
                const char* slot = text.c_str();
                auto winLost = MadeFrom<PUZZLE_NOTICE>(chGuiPack, &slot);
                CheckScreen("win not recorded", [&] { winLost.Draw(0); });
            }
        // Its text is centred on the window as a block.
        BOX message = {1e9f, 1e9f, -1e9f, -1e9f};
        for (const TEXT_RUN& r : CheckScreen("other resolution", [&] { otherResolution.DrawMessage(); }))
            message = message.Join(r.ink);
        EXPECT_NEAR((message.x0 + message.x1) / 2, otherResolution.x, 4.0f);
        for (auto& h : help) {
            h.timer = 3.5f;
            CheckScreen("help", [&] { h.Draw(0); });
        }
    });
}

TEST_F(PlateTextTest, ProfileManagerAndNameEntry) {
    AtBothSizes([&] {
        PROFILE* profile = puzzle->profile.get();
        // The longest name the entry takes, in its widest letters.
        const std::string longName = WidestName(profile->font);
        profile->OpenProfileManager();
        ASSERT_NE(profile->manager, nullptr);
        CheckScreen("profile manager", [&] { profile->DrawProfileManager(); });
        profile->manager->AddPlayerName(longName.c_str());
        CheckScreen("profile manager, a long name selected", [&] { profile->DrawProfileManager(); });
        profile->manager->AddPlayerName("Жанна");
        CheckScreen("profile manager, a long name not selected", [&] { profile->DrawProfileManager(); });
        // Each name the fonts cannot draw as it stands, selected and not.
        for (const std::string& n : HostileNames()) {
            profile->manager->AddPlayerName(n.c_str());
            CheckScreen("profile manager, a name the font cannot draw", [&] { profile->DrawProfileManager(); });
        }
        profile->manager->listMode = 0;
        JTEXTBOX* box = profile->manager->edit->textBox;
        box->Append(U"Жанна");
        CheckScreen("name entry", [&] { profile->DrawProfileManager(); });
        box->Clear();
        box->Append(std::u32string(size_t(box->maxLength), U'Ж'));
        CheckScreen("name entry, full", [&] { profile->DrawProfileManager(); });
        delete profile->manager;
        profile->manager = nullptr;
    });
}

TEST_F(PlateTextTest, Boards) {
    AtBothSizes([&] {
        auto leaders = MadeFrom<GAME::LIDER_BOARD>(chGuiPack, fontMain);
        auto scores = MadeFrom<GAME::SCORE_BOARD>(chGuiPack, fontMain);
        for (const LIDER_ROW& r : {LIDER_ROW{"Игрок", 99999}, LIDER_ROW{WidestName(fontMain), 12345}, LIDER_ROW{"Bob", 7}})
            leaders.AddRow(r);
        CheckScreen("leader board", [&] { leaders.Draw(0); });
        auto hostile = MadeFrom<GAME::LIDER_BOARD>(chGuiPack, fontMain);
        for (const std::string& n : HostileNames()) hostile.AddRow(LIDER_ROW{n, 100});
        CheckScreen("leader board, names the font cannot draw", [&] { hostile.Draw(0); });
        for (int k = 0; k < 3; ++k) {
            auto* r = new WIN_RECORD();
            r->score = 99999;
            r->pieces = 1024;
            r->minutes = 999;
            r->seconds = 59;
            scores.AddItem(r, "");
        }
        CheckScreen("score board", [&] { scores.Draw(0); });
    });
}

TEST_F(PlateTextTest, TrophiesAndLevelWin) {
    AtBothSizes([&] {
        const uint8_t levels[7] = {1, 2, 3, 1, 2, 3, 1};
        auto trophies = MadeFrom<JIN::TROFEI_PANEL>(chGuiPack, fontMain, levels, SharedPlates());
        WIN_RECORD r;
        r.hours = 99;
        r.minutes = 59;
        r.seconds = 59;
        r.pieces = 1024;
        r.score = 99999;
        r.hints = 99;
        r.rotation = 1;
        auto win = MadeFrom<GAME::JDIALOGWIN>(chGuiPack, chWindow, new WIN_RECORD(r), SharedPlates());
        CheckScreen("trophies", [&] { trophies.Draw(0); });
        CheckScreen("level win", [&] { win.Draw(0); });
        for (int family = 0; family < 7; ++family) r.Trophy(family) = 3;
        auto winWithTrophies = MadeFrom<GAME::JDIALOGWIN>(chGuiPack, chWindow, new WIN_RECORD(r), SharedPlates());
        CheckScreen("level win with trophies", [&] { winWithTrophies.Draw(0); });
    });
}

// The trophy board's tooltips: each inside its box, clear of the board's picture under it,
// set as the font sets text (letters apart, words apart).
TEST_F(PlateTextTest, TrophyBoardTooltips) {
    AtBothSizes([&] {
        const uint8_t levels[7] = {1, 2, 3, 0, 0, 0, 1};
        auto board = MadeFrom<JIN::TROFEI_PANEL>(chGuiPack, fontMain, levels, SharedPlates());
        for (size_t k = 0; k < board.trophies.size(); ++k) {
            SCOPED_TRACE("trophy " + std::to_string(k));
            for (TROFEI* t : board.trophies) t->hover = 0;
            TROFEI* t = board.trophies[k];
            t->UpdateHover(nullptr, 1.0f);
            t->hover = 1;
            const auto runs = CheckScreen("trophy tooltip", [&] { board.Draw(0); });
            const BOX tip{float(t->tipLeft), float(t->tipTop), float(t->tipRight), float(t->tipBottom)};
            int lines = 0;
            for (const TEXT_RUN& r : runs) {
                if (!r.ink.Meets(tip)) continue;
                ++lines;
                EXPECT_TRUE(r.ink.x0 >= tip.x0 + 2 && r.ink.x1 <= tip.x1 - 2 && r.ink.y0 >= tip.y0 + 1 &&
                            r.ink.y1 <= tip.y1 - 1)
                    << "\"" << r.text << "\" leaves its tooltip's box";
                for (size_t g = 1; g < r.glyphs.size(); ++g) {
                    EXPECT_GE(r.glyphs[g].x0, r.glyphs[g - 1].x1) << "letters touch in \"" << r.text << "\"";
                }
                // A word's first letter keeps a space's width from the last one's.
                std::vector<size_t> wordStarts;
                size_t glyph = 0;
                bool space = false;
                for (size_t i = 0; i < r.text.size(); ++i) {
                    const unsigned char c = static_cast<unsigned char>(r.text[i]);
                    if ((c & 0xC0) == 0x80) continue;
                    if (c == ' ') {
                        space = true;
                        continue;
                    }
                    if (space && glyph > 0) wordStarts.push_back(glyph);
                    space = false;
                    ++glyph;
                }
                for (size_t w : wordStarts) {
                    ASSERT_LT(w, r.glyphs.size());
                    EXPECT_GE(r.glyphs[w].x0 - r.glyphs[w - 1].x1, 5.0f) << "words run together in \"" << r.text << "\"";
                }
            }
            EXPECT_GE(lines, 1) << "the tooltip's text";
            BOX picture;
            ASSERT_TRUE(DrawnBox(board.magnifier->quad.tex, picture)) << "the board's picture";
            QUAD q;
            for (const DrawRecord& d : Dev().draws) {
                if (d.state.tex == board.magnifier->quad.tex && ToQuad(d, 0, 0, q)) {
                    EXPECT_FALSE(Opaque(q, tip)) << "the board's picture shows through the tooltip";
                }
            }
        }
    });
}

// The floating preview over a puzzle in play, where it first shows and pushed into each
// corner: its whole card and close button on the screen and above the play panel, and none
// of its buttons under the pocket's.
TEST_F(PlateTextTest, PreviewAtItsPlaceAndInEachCorner) {
    AtBothSizes([&] {
        puzzle->SetCatalogueTab(1);
        puzzle->StartNow();
        ASSERT_EQ(puzzle->state, GAME::STATE_PLAY);
        GAME::PUZZLE_PIECES_SYSTEM& table = *puzzle->piecesSystem;
        table.subState = 4;  // at play, the pieces in
        GAME::FLUING_FRAME& f = *table.flyFrame;
        ASSERT_TRUE(table.ToggleFlyFrame());
        const float W = float(JINNAME->GetScreenWidth());
        const float panelTop = float(puzzle->playPanel->Top());
        struct PLACE {
            const char* name;
            int x, y;
        };
        const PLACE places[] = {{"where it first shows", 0, 0}, {"top left", -5000, -5000},
                                {"top right", 5000, -5000}, {"bottom left", -5000, 5000},
                                {"bottom right", 5000, 5000}};
        for (const PLACE& p : places) {
            SCOPED_TRACE(p.name);
            if (p.x || p.y) f.MoveTo(p.x, p.y);
            Dev().draws.clear();
            puzzle->Draw(0);
            BOX card, close;
            ASSERT_TRUE(DrawnBox(whiteSplain->quad.tex, card)) << "the card";
            ASSERT_TRUE(DrawnBox(f.close->quad.tex, close)) << "the close button";
            for (const BOX& b : {card, close}) {
                EXPECT_GE(b.x0, 0.0f);
                EXPECT_GE(b.y0, 0.0f);
                EXPECT_LE(b.x1, W);
                EXPECT_LE(b.y1, panelTop) << "above the play panel at " << panelTop;
            }
            // Nothing drawn after a button hides it (the pocket's button lies over the corner).
            std::vector<QUAD> quads;
            for (const DrawRecord& d : Dev().draws)
                for (size_t i = 0; i + 3 <= d.verts.size(); i += 6) {
                    QUAD q;
                    if (ToQuad(d, i, quads.size(), q) && q.tex) quads.push_back(q);
                }
            for (const GAME::FLUING_FRAME* frame : {&f})
                for (JBUTTONMAP4* b : {frame->x1, frame->x2, frame->x3, frame->close}) {
                    auto at = std::find_if(quads.begin(), quads.end(), [&](const QUAD& q) { return q.tex == b->quad.tex; });
                    ASSERT_NE(at, quads.end());
                    for (auto later = at + 1; later != quads.end(); ++later)
                        EXPECT_FALSE(later->tex != b->quad.tex && Opaque(*later, at->screen))
                            << "a preview button at " << at->screen.x0 << "," << at->screen.y0
                            << " under a picture drawn after it at " << later->screen.x0 << "," << later->screen.y0;
                }
        }
        CloseEverything();
    });
}

TEST_F(PlateTextTest, AuthorsAndScore) {
    AtBothSizes([&] {
        auto authors = MadeFrom<GAME::PUZZLE_AUTHORS>(chGuiPack);
        CheckScreen("authors", [&] { authors.Draw(0); });
        GAME::PUZZLE_PIECES_SYSTEM table;
        table.subState = 4;
        table.scoreCounter->SetTarget(99999);
        table.scoreCounter->value = 99999.0f;
        CheckScreen("score", [&] { table.Draw(0); });
    });
}

TEST_F(PlateTextTest, OptionsBar) {
    AtBothSizes([&] {
        PUZZLE_OPTIONS_BAR bar;
        CheckScreen("options bar", [&] { bar.Draw(100, 1024); });
    });
}

}  // namespace
