// The catalogue book (pages, tabs with captions, a page of thumbnails with their plates and
// badges, the page arrows and counter) and the options bar over a preview cut, drawn by the GL
// renderer in a real window (Xvfb + Mesa) from the generated packs, fonts and catalogue. Each
// frame is written to a PNG next to the test ("catalogue_*.png") for a look; a few pixels are
// checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "GAME/data/tables.h"
#include "GAME/play/pieces_system.h"
#include "GAME/shell/catalogue.h"
#include "GAME/shell/catalogue_panel.h"
#include "GAME/shell/options_bar.h"
#include "GAME/shell/saves_page.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "gl/game_data_window.h"
#include "platform/files.h"
#include "unit/saves_support.h"

namespace {

// The shared fixture, with the plates the loading thread makes for thumbnails and the menu's
// linoleum drawn first in every shot.
class CatalogueGl : public testgl::GameDataWindowTest {
  protected:
    void SetUp() override {
        GameDataWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        {
            PACK_SCOPE menu(chMenuPack);
            linoleum = std::make_unique<JSPRITE>(chLinoleum);
            shadow = std::make_unique<JSPRITE>(chQShadow);
            white = std::make_unique<JSPRITE>(chWhitePlain);
            rotYes = std::make_unique<JSPRITE>(chROT_YES);
            rotNo = std::make_unique<JSPRITE>(chROT_NO);
        }
        JINTEX plain = grafix.TextureCreate(8, 8);
        FillTexture(0xBBFFFFFFu, plain);
        badge = std::make_unique<JSPRITE>(plain);
        plates = {shadow.get(), white.get(), badge.get(), rotYes.get(), rotNo.get()};
        linoleum->SetSize(kW, kH);
        linoleum->SetAnchor(1);
        linoleum->FitUV();
    }
    void TearDown() override {
        linoleum.reset();
        shadow.reset();
        white.reset();
        badge.reset();
        rotYes.reset();
        rotNo.reset();
        GameDataWindowTest::TearDown();
    }
    std::vector<uint32_t> Shot(const std::string& name, const std::function<void()>& draw) {
        return GameDataWindowTest::Shot(name.c_str(), [&] {
            linoleum->Draw(0);
            draw();
        });
    }
    static int Brightness(uint32_t c) {
        return int((c >> 16) & 255) + int((c >> 8) & 255) + int(c & 255);
    }

    std::unique_ptr<JSPRITE> linoleum, shadow, white, badge, rotYes, rotNo;
    THUMBNAIL_PLATES plates;
};

TEST_F(CatalogueGl, EveryTabOfTheBook) {
    std::vector<FRAMES_GROUP*> groups;
    ASSERT_EQ(LoadCatalogue("pzls.xml", kW, kH, groups), 4);
    {
        FRAMES_PANEL panel;
        for (int tab = 1; tab <= 4; ++tab) {
            FRAMES_GROUP& g = *groups[size_t(tab - 1)];
            panel.SelectTab(tab);
            for (int page = 0; page < g.pages; ++page) {
                g.page = page;
                g.UpdatePageButtons();
                const std::string name = "catalogue_tab" + std::to_string(tab) + "_page" +
                                         std::to_string(page + 1) + ".png";
                const auto px = Shot(name, [&] {
                    panel.Draw();
                    g.Draw(plates);
                    panel.DrawLabels();
                });
                if (page > 0) continue;
                // The selected (second) thumbnail: the white card shows just outside the picture,
                // the shadow lies beyond the card's lower right edge.
                const FRAME& f = *g.frames[1];
                const int halfW = int(f.quad.v[2].x) / 2, halfH = int(f.quad.v[2].y) / 2;
                const int border = iCountPixelForFrame / 2;
                EXPECT_GT(Brightness(At(px, int(f.x) - halfW - border / 2, int(f.y))), 720)
                    << name << ": white card left of the thumbnail";
                const uint32_t beyond = At(px, int(f.x) + halfW + border + 6, int(f.y) + 20);
                const uint32_t above =
                    At(px, int(f.x) + halfW + border + 6, int(f.y) - halfH - border - 4);
                EXPECT_LT(Brightness(beyond), Brightness(above)) << name << ": shadow at +10, +10";
            }
        }
    }
    for (FRAMES_GROUP* g : groups) delete g;
}

// A save's thumbnail on the saves page is drawn as the catalogue draws the same picture: the
// same white card, shadow under the selected one, badge plates and rotation badge, so the two
// shots agree pixel for pixel around the thumbnail.
TEST_F(CatalogueGl, ASavesThumbnailLooksLikeTheCataloguesOfTheSamePicture) {
    // lnd04 (4:3) cut 8 x 6 with rotation, as the catalogue lists it; its save 20 joins in.
    const std::string folder = (dir / "saves/").string();
    std::filesystem::create_directories(folder);
    std::string save = saves_test::SaveOf("lnd04.jpg", 6, 20);
    save.replace(save.find("rt=\"false\""), 10, "rt=\"true\"");
    ASSERT_TRUE(plat::WriteAll(folder + "1.pzl", save));
    SAVE_PANEL panel;
    ASSERT_EQ(panel.FillSaves(folder), 1);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<group><pic adrSm=\"lnd04.jpg\" amount=\"48\" rot=\"1\" adrFm=\"lnd04.jpg\"/></group>"));
    FRAMES_GROUP group(doc.first_child());
    ASSERT_EQ(group.frames.size(), 1u);
    panel.RelayoutSavesInScreen(kW, kH);
    group.RelayoutFramesInScreen(kW, kH);
    FRAME& saved = *panel.frames[0];
    FRAME& listed = *group.frames[0];
    ASSERT_EQ(saved.label->number, listed.label->number);
    ASSERT_EQ(saved.label->flag, listed.label->flag);
    // The same place and tilt, and the save's progress on both.
    listed.x = saved.x;
    listed.y = saved.y;
    saved.angle = listed.angle = 0.06f;
    SetPercentLabel(listed.label.get(), saved.label->percent);
    panel.selected = group.selected = 0;
    const auto fromSave = Shot("saves_page_thumbnail.png", [&] { panel.Draw(plates); });
    const auto fromBook = Shot("catalogue_thumbnail.png", [&] { group.Draw(plates); });
    // Around the thumbnail: its card, the shadow past its lower right, the badges.
    const int halfW = int(saved.quad.v[2].x) / 2 + iCountPixelForFrame, halfH = int(saved.quad.v[2].y) / 2 + iCountPixelForFrame;
    int differ = 0, total = 0;
    for (int y = int(saved.y) - halfH; y < int(saved.y) + halfH + 12; ++y)
        for (int x = int(saved.x) - halfW; x < int(saved.x) + halfW + 12; ++x, ++total) {
            const uint32_t a = At(fromSave, x, y), b = At(fromBook, x, y);
            int d = 0;
            for (int shift : {0, 8, 16}) d = std::max(d, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
            differ += d > 8 ? 1 : 0;
        }
    EXPECT_LT(differ, total / 200) << differ << " of " << total << " pixels differ";
    EXPECT_GT(Brightness(At(fromSave, int(saved.x) - halfW + iCountPixelForFrame / 2, int(saved.y))), 720)
        << "the white card left of the save's thumbnail";
}

// A group's thumbnails are read for their size alone: the page drawn is decoded and uploaded,
// and turning the page lets the page left go again, so a long group costs one page. What is
// drawn is what a thumbnail decoded at once at the size of its card shows.
TEST_F(CatalogueGl, OnlyThePageShownHoldsItsThumbnails) {
    std::string xml = "<g>";
    for (int i = 0; i < 20; ++i)
        xml += "<p adrSm=\"lnd0" + std::to_string(1 + i % 9) + ".jpg\" amount=\"48\"/>";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string((xml + "</g>").c_str()));
    FRAMES_GROUP g(doc.first_child());
    g.RelayoutFramesInScreen(kW, kH);
    auto held = [&](size_t i) {
        JINTEX t = g.frames[i]->quad.tex;
        return t->glName != 0 || t->Texels() != nullptr;
    };
    for (size_t i = 0; i < g.frames.size(); ++i) EXPECT_FALSE(held(i)) << i;
    std::vector<uint32_t> first;
    for (int page : {0, 1, 2, 0}) {
        g.page = page;
        const auto px = Shot("catalogue_later_page" + std::to_string(page + 1) + ".png", [&] { g.Draw(plates); });
        if (first.empty()) first = px;
        for (size_t i = 0; i < g.frames.size(); ++i)
            EXPECT_EQ(held(i), int(i) / 8 == page) << "page " << page + 1 << ", thumbnail " << i;
    }
    // The first page again, its thumbnails swapped for ones decoded when loaded: the same
    // pixels.
    std::vector<std::unique_ptr<JSPRITE>> eager;
    for (size_t i = 0; i < 8; ++i) {
        const FRAME& f = *g.frames[i];
        const float scale = grafix.ViewScale();
        const int w = int(std::ceil((f.quad.v[2].x - f.quad.v[0].x) * scale));
        const int h = int(std::ceil((f.quad.v[2].y - f.quad.v[0].y) * scale));
        JINTEX t = grafix.TextureLoadZip(chPrePack, f.adrSm.c_str(), PACK_PASSWORD, false, w, h);
        ASSERT_EQ(grafix.TextureWidth(t), grafix.TextureWidth(f.quad.tex)) << i;
        ASSERT_EQ(grafix.TextureHeight(t), grafix.TextureHeight(f.quad.tex)) << i;
        ASSERT_LE(grafix.TextureWidth(t), std::max(w, 1) + 1) << "no larger than its card";
        eager.push_back(std::make_unique<JSPRITE>(t));
        std::swap(eager.back()->quad.tex, g.frames[i]->quad.tex);
    }
    const auto px = Shot("catalogue_later_eager.png", [&] { g.Draw(plates); });
    for (size_t i = 0; i < 8; ++i) std::swap(eager[i]->quad.tex, g.frames[i]->quad.tex);
    // Colours only (the target's alpha is not shown), within the rasteriser's rounding.
    size_t differ = 0;
    for (size_t i = 0; i < px.size(); ++i)
        for (int shift : {0, 8, 16})
            differ += std::abs(int(px[i] >> shift & 255) - int(first[i] >> shift & 255)) > 2;
    EXPECT_EQ(differ, 0u) << "the thumbnails drawn as when decoded at once";
}

TEST_F(CatalogueGl, OptionsBarOverItsPreview) {
    PUZZLE_OPTIONS_BAR bar;
    GAME::PUZZLE_PIECES_SYSTEM ps;
    {
        PACK_SCOPE low(chLowPack);
        ASSERT_TRUE(
            ps.Init("lnd04.jpg", 3, 2 * app->centreY - bar.Height(), nullptr, false, 0.0f, 0));
    }
    ps.subState = 2;
    bar.piecesSlider->SetValue(8.0f);
    bar.distortionSlider->SetValue(60.0f);
    bar.rotationBox->ticked = 1;
    bar.ApplyOptions(&ps);
    ASSERT_TRUE(bar.RedrawPreview(&ps));
    const auto px = Shot("catalogue_options.png", [&] {
        ps.Draw(0);
        bar.Draw(DistortionPercent(ps.distort), ps.cols * ps.rows);
    });
    EXPECT_EQ(ps.cols * ps.rows, 88);
    // The bar covers the bottom of the screen; the preview sits above it.
    EXPECT_NE(At(px, 512, kH - 5), At(px, 512, 300));
}

}  // namespace
