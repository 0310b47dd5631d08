// The real renderer on a real window (Xvfb + Mesa): what the back buffer holds after the scene
// pass and the overlay, in scaled full screen and with textured sprites.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>

#include "ST/app.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/window.h"

namespace {

struct GLFrame : ::testing::Test {
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
        char tmpl[] = "/tmp/pelmora_gl_XXXXXX";
        home = ::mkdtemp(tmpl);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        ASSERT_TRUE(plat::MakeDirs(home + "/Quarrow/Pelmora 2"));
        ASSERT_TRUE(plat::WriteAll(home + "/Quarrow/Pelmora 2/game.xml",
                                   "<Config><Main resX=\"1024\" resY=\"768\" FullScreen=\"false\"/></Config>"));
        ASSERT_TRUE(plat::InitWindowing());
        app = JIN::ST_GAME::Instance();
        app->title = "Pelmora 2";
        app->grafix.clearColour = 0xFF000000u;
        app->LoadGameConf();
        ASSERT_FALSE(app->grafix.Device()->IsNull());
    }
    void TearDown() override {
        if (!home.empty()) plat::RemoveTree(home);
    }
    uint32_t At(const std::vector<uint32_t>& px, int x, int y) const {
        return px[std::size_t(y) * std::size_t(app->grafix.GetBackBufferWidth()) + std::size_t(x)];
    }
    // Keeps the pixels for a look when a test fails.
    void Save(const std::vector<uint32_t>& px, const char* name) {
        plat::Image img;
        img.w = app->grafix.GetBackBufferWidth();
        img.h = app->grafix.GetBackBufferHeight();
        img.argb = px;
        plat::WritePNG(std::string("/tmp/") + name, img);
    }
    std::string home;
    JIN::ST_GAME* app = nullptr;
};

uint32_t Rgb(uint32_t argb) { return argb & 0x00FFFFFFu; }

TEST_F(GLFrame, ScaledFullScreenKeepsBlackMargins) {
    plat::Size desk = plat::DesktopSize();
    app->SystemReset(1024, 768, true);
    JGRAFIX& g = app->grafix;
    ASSERT_EQ(g.GetBackBufferWidth(), desk.w);
    const float s = g.ViewScale();
    const int ox = int(g.ViewOffsetX()), oy = int(g.ViewOffsetY());
    ASSERT_GT(ox + oy, 0) << "the Xvfb screen must not have the 4:3 shape of the view";

    ASSERT_EQ(g.BeginScene(), 0);
    g.SetBlendMode(1);
    g.DrawFrameRect(0, 0, 100, 100, 0xFFFF0000u, 0xFFFF0000u);
    g.EndScene();
    ASSERT_EQ(g.BeginBackBufferPass(), 0);
    g.DrawFrameRect(900, 668, 1024, 768, 0xFF00FF00u, 0xFF00FF00u);  // overlay, bottom right
    std::vector<uint32_t> px = g.Device()->ReadTarget(plat::gpu::TargetId::BackBuffer);
    g.EndScenePresent();
    Save(px, "engine_gl_fullscreen.png");

    auto bb = [&](float lx, float ly) { return std::make_pair(int(lx * s) + ox, int(ly * s) + oy); };
    auto [rx, ry] = bb(50, 50);
    EXPECT_EQ(Rgb(At(px, rx, ry)), 0xFF0000u) << "scene rectangle at its logical place";
    auto [gx, gy] = bb(960, 720);
    EXPECT_EQ(Rgb(At(px, gx, gy)), 0x00FF00u) << "overlay in logical pixels too";
    auto [ex, ey] = bb(300, 300);
    EXPECT_EQ(Rgb(At(px, ex, ey)), 0u) << "cleared scene";
    if (oy > 0) {
        EXPECT_EQ(Rgb(At(px, rx, oy / 2)), 0u) << "margin above the view";
        EXPECT_EQ(Rgb(At(px, gx, desk.h - 1 - oy / 2)), 0u) << "margin below the view";
    } else {
        EXPECT_EQ(Rgb(At(px, ox / 2, ry)), 0u) << "margin left of the view";
        EXPECT_EQ(Rgb(At(px, desk.w - 1 - ox / 2, gy)), 0u) << "margin right of the view";
    }
}

TEST_F(GLFrame, TexturedSpritesAndHalfAlpha) {
    JGRAFIX& g = app->grafix;
    ASSERT_EQ(g.GetBackBufferWidth(), 1024);
    JINTEX tex = g.TextureCreate(2, 2);
    uint32_t* t = g.LockTexture(tex);
    t[0] = 0xFFFF0000u;  // top-left red
    t[1] = 0xFF00FF00u;  // top-right green
    t[2] = 0xFF0000FFu;  // bottom-left blue
    t[3] = 0xFFFFFFFFu;
    g.UnlockTexture(tex);
    JQUAD q;
    q.v[0] = {0, 0, 0, 0};
    q.v[1] = {0, 64, 0, 1};
    q.v[2] = {64, 64, 1, 1};
    q.v[3] = {64, 0, 1, 0};
    q.tex = tex;

    JINTEX white = g.TextureCreate(4, 4);
    FillTexture(0x80FFFFFFu, white);
    JQUAD h = q;
    h.tex = white;

    ASSERT_EQ(g.BeginScene(), 0);
    g.SetFilter(false);
    g.DrawSprite(q, 100, 100, 1, 1, 0, 0, 0);
    // The same picture turned a quarter clockwise about its centre: red goes top-right.
    g.DrawSprite(q, 332, 132, 1, 1, 1.5707964f, 32, 32);
    g.DrawSprite(h, 500, 100, 1, 1, 0, 0, 0);
    g.EndScene();
    g.BeginBackBufferPass();
    std::vector<uint32_t> px = g.Device()->ReadTarget(plat::gpu::TargetId::BackBuffer);
    g.EndScenePresent();
    Save(px, "engine_gl_sprites.png");

    const struct { int x, y; uint32_t rgb; } probes[] = {
        {110, 110, 0xFF0000}, {150, 110, 0x00FF00}, {110, 150, 0x0000FF}, {150, 150, 0xFFFFFF},
        {350, 110, 0xFF0000}, {350, 150, 0x00FF00}, {310, 110, 0x0000FF}, {310, 150, 0xFFFFFF},
        {99, 99, 0},
    };
    for (const auto& p : probes) EXPECT_EQ(Rgb(At(px, p.x, p.y)), p.rgb) << p.x << "," << p.y;
    // Alpha is blended like colour, so the scene's alpha drops to 0.75 under a half-transparent
    // sprite and the back-buffer pass darkens it: 0.5 * 0.75 of white.
    uint32_t grey = At(px, 520, 120);
    EXPECT_NEAR(int((grey >> 16) & 0xFF), 96, 3);
    EXPECT_NEAR(int(grey & 0xFF), 96, 3);
    g.TextureRelease(tex);
    g.TextureRelease(white);
}

}  // namespace
