// A sprite made by name from an encrypted pack, drawn in a real window (Xvfb + Mesa): position,
// size, quarter turn and tint read back from the back buffer; a missing entry draws the white
// default texture. The frame is also written to "sprite_gl.png" for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "ST/app.h"
#include "ST/filesys.h"
#include "ST/sprite.h"
#include "gl/gl_window.h"
#include "platform/image.h"
#include "platform/window.h"
#include "unit/packs_writer.h"
#include "unit/test_support.h"

namespace {

constexpr int kW = 320, kH = 240;

using testutil::OpenFds;
using testutil::MadeFrom;

// 20 x 10: the left half red, the right half green.
std::string HalfAndHalfPng(const std::string& dir) {
    plat::Image img;
    img.w = 20;
    img.h = 10;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) img.argb.push_back(x < 10 ? 0xFFFF0000u : 0xFF00FF00u);
    return testutil::PngBytes(dir + "/half.png", img);
}

struct Rgb {
    int r, g, b;
};

class SpriteGl : public testgl::WindowTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under Xvfb)";
        OpenWindow(kW, kH, "sprite test");
        if (HasFatalFailure()) return;
        char tmpl[] = "/tmp/pelmora-spritegl-XXXXXX";
        dir = ::mkdtemp(tmpl);
        pack = dir + "/menu";
        testpack::WritePack(pack, {{"half.png", HalfAndHalfPng(dir), true}});
    }
    void TearDown() override {
        JINNAME = saved;
        EXPECT_EQ(fileSys.chPackName, nullptr) << "a pack is left selected";
        if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    }

    // Draws the sprites into the scene, the scene onto the back buffer, and reads it back.
    std::vector<uint32_t> Frame(const std::vector<JSPRITE*>& sprites) {
        EXPECT_EQ(0, grafix.BeginScene());
        grafix.SetFilter(false);
        for (JSPRITE* s : sprites) s->Draw(0);
        grafix.EndScene();
        grafix.BeginBackBufferPass();
        std::vector<uint32_t> px = grafix.Device()->ReadTarget(plat::gpu::TargetId::BackBuffer);
        grafix.EndScenePresent();
        return px;
    }
    static Rgb At(const std::vector<uint32_t>& px, int x, int y) {
        uint32_t c = px[static_cast<size_t>(y * kW + x)];
        return {static_cast<int>((c >> 16) & 0xff), static_cast<int>((c >> 8) & 0xff),
                static_cast<int>(c & 0xff)};
    }

    std::string dir, pack;
};

void ExpectNear(Rgb expected, Rgb got, const char* where) {
    EXPECT_NEAR(expected.r, got.r, 3) << where;
    EXPECT_NEAR(expected.g, got.g, 3) << where;
    EXPECT_NEAR(expected.b, got.b, 3) << where;
}

}  // namespace

TEST_F(SpriteGl, PackSpriteAtPlaceSizeAngleAndTint) {
    auto plain = MadeFrom<JSPRITE>(pack.c_str(), "half.png");
    auto turned = MadeFrom<JSPRITE>(pack.c_str(), "half.png");

    // Plain: pivot at the top-left, at (20, 30), 20 x 10.
    plain.SetAnchor(1);
    plain.x = 20;
    plain.y = 30;
    // Turned a quarter clockwise about its centre at (200, 120), doubled (40 x 20 before the
    // turn, so 20 wide and 40 high after), tinted to half brightness.
    turned.x = 200;
    turned.y = 120;
    turned.SetScaleBoth(2.0f);
    turned.angle = static_cast<float>(M_PI / 2);
    turned.quad.colour = 0xFF808080;

    std::vector<uint32_t> px = Frame({&plain, &turned});
    ASSERT_EQ(static_cast<size_t>(kW * kH), px.size());
    plat::Image shot{kW, kH, px};
    for (uint32_t& c : shot.argb) c |= 0xFF000000u;
    plat::WritePNG("sprite_gl.png", shot);

    const Rgb red{255, 0, 0}, green{0, 255, 0}, black{0, 0, 0}, halfRed{128, 0, 0}, halfGreen{0, 128, 0};
    ExpectNear(red, At(px, 21, 31), "plain top-left inside");
    ExpectNear(red, At(px, 29, 39), "plain left half");
    ExpectNear(green, At(px, 30, 31), "plain right half");
    ExpectNear(green, At(px, 39, 39), "plain bottom-right inside");
    ExpectNear(black, At(px, 19, 30), "left of plain");
    ExpectNear(black, At(px, 40, 30), "right of plain");
    ExpectNear(black, At(px, 25, 40), "below plain");

    // The left (red) half turns to the top, the right (green) half to the bottom.
    ExpectNear(halfRed, At(px, 200, 101), "turned top");
    ExpectNear(halfRed, At(px, 191, 119), "turned upper left");
    ExpectNear(halfGreen, At(px, 200, 138), "turned bottom");
    ExpectNear(halfGreen, At(px, 209, 121), "turned lower right");
    ExpectNear(black, At(px, 188, 120), "left of turned");
    ExpectNear(black, At(px, 212, 120), "right of turned");
    ExpectNear(black, At(px, 200, 98), "above turned");
    ExpectNear(black, At(px, 200, 142), "below turned");
}

TEST_F(SpriteGl, MissingEntryDrawsTheWhiteDefault) {
    int fds = OpenFds();
    testing::internal::CaptureStdout();
    auto missing = MadeFrom<JSPRITE>(pack.c_str(), "nothing.png");
    std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(fds, OpenFds());
    EXPECT_NE(std::string::npos, log.find("Zip not find nothing.png")) << log;
    EXPECT_EQ(grafix.GetDefaultTexture(), missing.quad.tex);
    missing.SetAnchor(1);
    missing.x = 50;
    missing.y = 60;
    std::vector<uint32_t> px = Frame({&missing});
    ExpectNear({255, 255, 255}, At(px, 50, 60), "default top-left");
    ExpectNear({255, 255, 255}, At(px, 57, 67), "default bottom-right");
    ExpectNear({0, 0, 0}, At(px, 58, 68), "outside default");
}
