// GL test fixture for screens drawn from the generated game data: a scratch working folder that
// sees the game folder's DATA, fonts and catalogue, the default tables read there, a 1024 x 768
// window with the GL renderer, fontMain and fontBig, and the table picture to draw over.
// Shot() draws one frame, keeps it as a PNG beside the test and returns its pixels.
#pragma once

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
#include "ST/filesys.h"
#include "ST/font.h"
#include "ST/sprite.h"
#include "gl/gl_window.h"
#include "platform/image.h"
#include "unit/engine_fixture.h"

namespace testgl {

class GameDataWindowTest : public WindowTest {
protected:
    static constexpr int kW = 1024, kH = 768;

    void SetUp() override {
        namespace fs = std::filesystem;
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under Xvfb)";
        app = JIN::ST_GAME::Instance();
        shots = fs::current_path();
        dir = testenv::ScratchGameDir("pelmora_gl_", PELMORA_GAME_DIR,
                                      {"Font_big.fnt", "PuzzleComix.fnt", "numbers.fnt", "pzls.xml"});
        fs::current_path(dir);
        LoadResources();
        OpenWindow(kW, kH, "game data test");
        if (HasFatalFailure()) return;
        app->centreX = kW / 2;
        app->centreY = kH / 2;
        fontMain = testenv::LoadPackFont(chFont, iFontSpace);
        fontBig = testenv::LoadPackFont(chBigFont, iBigFontSpace);
        {
            PACK_SCOPE pack(chGuiPack);
            table = std::make_unique<JSPRITE>(chChoiceColorBack);
        }
        table->SetSize(kW, kH);
        table->SetAnchor(1);
        table->FitUV();
        *JINPUTNAME = JINPUT();
    }
    void TearDown() override {
        if (shots.empty()) return;  // skipped: nothing was set up
        table.reset();
        JINNAME = saved;
        std::filesystem::current_path(shots);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Draws one frame (the table, then `draw` as the overlay), reads the back buffer and
    // writes it to `name` beside the test.
    std::vector<uint32_t> Shot(const char* name, const std::function<void()>& draw) {
        EXPECT_EQ(0, grafix.BeginScene());
        grafix.EndScene();
        grafix.BeginBackBufferPass();
        table->Draw(0);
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
    // The pixel's colour without alpha.
    uint32_t At(const std::vector<uint32_t>& px, int x, int y) const {
        return px[size_t(y) * size_t(grafix.GetBackBufferWidth()) + size_t(x)] & 0xFFFFFFu;
    }

    JIN::ST_GAME* app = nullptr;
    std::filesystem::path shots, dir;
    std::unique_ptr<JSPRITE> table;
};

}  // namespace testgl
