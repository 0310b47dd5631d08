// The catalogue book (pages, tabs with captions, a page of thumbnails with their plates and
// badges, the page arrows and counter) and the options bar over a preview cut, drawn by the GL
// renderer in a real window (Xvfb + Mesa) from the generated packs, fonts and catalogue. Each
// frame is written to a PNG next to the test ("catalogue_*.png") for a look; a few pixels are
// checked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GAME/data/loader.h"
#include "GAME/data/tables.h"
#include "GAME/play/pieces_system.h"
#include "GAME/shell/catalogue.h"
#include "GAME/shell/catalogue_panel.h"
#include "GAME/shell/options_bar.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "gl/gl_window.h"
#include "platform/image.h"

namespace {

namespace fs = std::filesystem;
constexpr int kW = 1024, kH = 768;

JFONT* LoadFont(const char* name, int spacing) {
    PACK_SCOPE fonts(chFontsPack);
    auto* f = new JFONT;
    f->LoadFont(name);
    f->spacing = spacing;
    return f;
}

class CatalogueGl : public testgl::WindowTest {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under Xvfb)";
        app = JIN::ST_GAME::Instance();
        shots = fs::current_path();
        dir = fs::temp_directory_path() / ("pelmora_catgl_" + std::to_string(getpid()));
        fs::create_directories(dir);
        const fs::path game = PELMORA_GAME_DIR;
        std::error_code ec;
        fs::create_directory_symlink(game / "DATA", dir / "DATA", ec);
        for (const char* f : {"Font_big.fnt", "PuzzleComix.fnt", "numbers.fnt", "pzls.xml"})
            fs::create_symlink(game / f, dir / f, ec);
        fs::current_path(dir);
        LoadResources();
        OpenWindow(kW, kH, "catalogue test");
        if (HasFatalFailure()) return;
        app->centreX = kW / 2;
        app->centreY = kH / 2;
        fontMain = LoadFont(chFont, iFontSpace);
        fontBig = LoadFont(chBigFont, iBigFontSpace);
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
        thumbnailPlates = {shadow.get(), white.get(), badge.get(), rotYes.get(), rotNo.get()};
        linoleum->SetSize(kW, kH);
        linoleum->SetAnchor(1);
        linoleum->FitUV();
        *JINPUTNAME = JINPUT();
    }
    void TearDown() override {
        if (shots.empty()) return;  // skipped: nothing was set up
        thumbnailPlates = {};
        linoleum.reset();
        shadow.reset();
        white.reset();
        badge.reset();
        rotYes.reset();
        rotNo.reset();
        JINNAME = saved;
        fs::current_path(shots);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Draws one frame (the linoleum, then the given drawing as the overlay), reads the back
    // buffer and writes it to name.
    std::vector<uint32_t> Shot(const std::string& name, const std::function<void()>& draw) {
        EXPECT_EQ(0, grafix.BeginScene());
        grafix.EndScene();
        grafix.BeginBackBufferPass();
        linoleum->Draw(0);
        draw();
        std::vector<uint32_t> px = grafix.Device()->ReadTarget(plat::gpu::TargetId::BackBuffer);
        grafix.EndScenePresent();
        plat::Image img;
        img.w = grafix.GetBackBufferWidth();
        img.h = grafix.GetBackBufferHeight();
        img.argb = px;
        EXPECT_TRUE(plat::WritePNG((shots / name).string(), img));
        return px;
    }
    uint32_t At(const std::vector<uint32_t>& px, int x, int y) const {
        return px[size_t(y) * size_t(grafix.GetBackBufferWidth()) + size_t(x)] & 0xFFFFFFu;
    }
    static int Brightness(uint32_t c) {
        return int((c >> 16) & 255) + int((c >> 8) & 255) + int(c & 255);
    }

    JIN::ST_GAME* app = nullptr;
    fs::path shots, dir;
    std::unique_ptr<JSPRITE> linoleum, shadow, white, badge, rotYes, rotNo;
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
                    g.Draw();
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
