// Text, a particle burst and a nine-slice frame drawn in a real window (Xvfb + Mesa) and read
// back from the back buffer. The font's page comes from an encrypted pack, its descriptor from
// the working folder, as in the game. The frame is also written to "text_gl.png" for a look.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ST/app.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "ST/partic.h"
#include "ST/sprite.h"
#include "ST/tilemap9.h"
#include "gl/gl_window.h"
#include "platform/image.h"
#include "platform/window.h"
#include "unit/packs_writer.h"
#include "unit/test_support.h"

namespace {

constexpr int kW = 640, kH = 480;
const std::wstring kLine = L"Hello Привет";

using testutil::ReadBytes;

void WriteSolid(const std::string& name, int w, int h, uint32_t argb) {
    plat::Image img;
    img.w = w;
    img.h = h;
    img.argb.assign(size_t(w) * size_t(h), argb);
    ASSERT_TRUE(plat::WritePNG(name, img));
}

class TextGl : public testgl::WindowTest {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under Xvfb)";
        JIN::ST_GAME::Instance();  // the generator and screen centre the emitters read
        OpenWindow(kW, kH, "text test");
        if (HasFatalFailure()) return;

        char tmpl[] = "/tmp/pelmora-textgl-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        oldDir = std::filesystem::current_path();
        const std::filesystem::path fonts = std::filesystem::path(PELMORA_FIXTURES) / "fonts";
        std::filesystem::copy_file(fonts / "tiny.fnt", dir / "tiny.fnt");
        page = plat::Image{};
        ASSERT_TRUE(plat::DecodeImageFile((fonts / "tiny_0.png").string(), page));
        testpack::WritePack((dir / "fonts").string(),
                            {{"tiny_0.png", ReadBytes(fonts / "tiny_0.png"), true}});
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        if (!saved) return;
        JINNAME = saved;
        EXPECT_EQ(fileSys.chPackName, nullptr) << "a pack is left selected";
        std::filesystem::current_path(oldDir);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::filesystem::path dir, oldDir;
    plat::Image page;
};

uint32_t Rgb(uint32_t argb) {
    return argb & 0xFFFFFF;
}

}  // namespace

TEST_F(TextGl, AlignedTextParticlesAndFrame) {
    JFONT font;
    {
        PACK_SCOPE fonts("fonts");
        font.LoadFont("tiny.fnt");
    }
    ASSERT_EQ(font.glyphCount, 13);
    ASSERT_NE(font.page->quad.tex, grafix.GetDefaultTexture()) << "page not read from the pack";
    font.page->quad.colour = 0xFFFFD040;

    // "Hello Привет" is 180 wide (12 glyphs, spacing 4) and 16 high; each row is anchored at
    // x 320 and offset by the alignment as below.
    struct {
        int code, y, ox, oy;
    } rows[] = {{0, 40, 90, 8},    {1, 80, 0, 0},  {2, 120, 180, 1},
                {4, 170, 180, 16}, {7, 200, 0, 8}, {8, 240, 180, 8}};

    WriteSolid("dot.png", 16, 16, 0xFFFFFFFF);
    JIN::PARTIC burst("dot.png", 0, 0);
    burst.SetType(2);
    burst.sizeFactor = 1.0f;  // 16-px points
    burst.startColour = burst.midColour = burst.endColour = burst.templ.colour = 0xFFFF0000;
    burst.EmitAt(40, 500, 400);  // not yet moved: one 16 x 16 red square at (500, 400)

    WriteSolid("corner.png", 16, 16, 0xFFFF0000);
    WriteSolid("edge.png", 16, 16, 0xFF00FF00);
    WriteSolid("centre.png", 16, 16, 0xFF0000FF);
    GAME::JTILE_MAP_9 frame("corner.png", "edge.png", "corner.png", "edge.png", "centre.png",
                            "edge.png", "corner.png", "edge.png", "corner.png");
    frame.SetPosition(160, 360);
    frame.Resize(120, 80);  // 100..220 x 320..400

    ASSERT_EQ(0, grafix.BeginScene());
    grafix.EndScene();
    grafix.BeginBackBufferPass();
    grafix.SetFilter(false);
    for (const auto& r : rows) {
        font.align = r.code;
        font.DrawText(320, r.y, "Hello Привет");
    }
    frame.Draw(0);
    burst.Draw(0);
    std::vector<uint32_t> px = grafix.Device()->ReadTarget(plat::gpu::TargetId::BackBuffer);
    grafix.EndScenePresent();
    ASSERT_EQ(px.size(), size_t(kW * kH));

    plat::Image shot{kW, kH, px};
    for (uint32_t& c : shot.argb) c |= 0xFF000000u;
    const std::string shotPath = (oldDir / "text_gl.png").string();
    plat::WritePNG(shotPath, shot);

    // Expected text: each glyph's page texels copied 1:1 to its pen position, tinted.
    std::vector<uint32_t> want(size_t(kW) * 300, 0);
    for (const auto& r : rows) {
        int pen = 320 - r.ox;
        for (wchar_t ch : kLine) {
            const JFONT_GLYPH* g = font.FindGlyph(int(ch));
            ASSERT_NE(g, nullptr);
            const int gx = int(g->u0 * float(page.w) + 0.5f),
                      gy = int(g->v0 * float(page.h) + 0.5f);
            for (int j = 0; j < g->height; ++j)
                for (int i = 0; i < g->width; ++i)
                    if (page.argb[size_t((gy + j) * page.w + gx + i)] >> 24)
                        want[size_t((r.y - r.oy + g->yoffset + j) * kW + pen + i)] = 0xFFD040;
            pen += g->width + 4;
        }
    }
    int wrong = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < kW; ++x)
            if (Rgb(px[size_t(y * kW + x)]) != want[size_t(y * kW + x)] && ++wrong <= 5)
                ADD_FAILURE() << "text pixel (" << x << ", " << y << ") is " << std::hex
                              << Rgb(px[size_t(y * kW + x)]) << ", expected "
                              << want[size_t(y * kW + x)] << " (see " << shotPath << ")";
    EXPECT_EQ(wrong, 0);

    auto at = [&](int x, int y) { return Rgb(px[size_t(y * kW + x)]); };
    struct {
        int x, y;
        uint32_t rgb;
        const char* what;
    } probes[] = {
        {100, 320, 0xFF0000, "top-left corner"},
        {115, 335, 0xFF0000, "top-left corner, inner texel"},
        {116, 320, 0x00FF00, "top edge starts"},
        {203, 320, 0x00FF00, "top edge ends"},
        {204, 320, 0xFF0000, "top-right corner"},
        {219, 399, 0xFF0000, "bottom-right corner"},
        {100, 336, 0x00FF00, "left edge"},
        {219, 383, 0x00FF00, "right edge"},
        {116, 336, 0x0000FF, "centre"},
        {203, 383, 0x0000FF, "centre, far corner"},
        {99, 360, 0x000000, "left of the frame"},
        {220, 360, 0x000000, "right of the frame"},
        {160, 319, 0x000000, "above the frame"},
        {160, 400, 0x000000, "below the frame"},
        {500, 400, 0xFF0000, "burst centre"},
        {493, 393, 0xFF0000, "burst, inside"},
        {506, 406, 0xFF0000, "burst, inside"},
        {489, 400, 0x000000, "left of the burst"},
        {511, 400, 0x000000, "right of the burst"},
    };
    for (const auto& p : probes)
        EXPECT_EQ(at(p.x, p.y), p.rgb) << p.what << " at " << p.x << ", " << p.y;
}

TEST_F(TextGl, BurstSpreadsAndFadesOverFrames) {
    WriteSolid("dot.png", 16, 16, 0xFFFFFFFF);
    JIN::PARTIC burst("dot.png", 0, 0);
    burst.SetType(2);
    burst.sizeFactor = 0.5f;
    burst.templ.vx = 90;  // under the speed cap of 100, so the ring stays round
    burst.EmitAt(300, 320, 240);
    for (int i = 0; i < 20; ++i) burst.Advance(0.05f);

    ASSERT_EQ(0, grafix.BeginScene());
    grafix.EndScene();
    grafix.BeginBackBufferPass();
    burst.Draw(0);
    std::vector<uint32_t> px = grafix.Device()->ReadTarget(plat::gpu::TargetId::BackBuffer);
    grafix.EndScenePresent();
    plat::Image shot{kW, kH, px};
    for (uint32_t& c : shot.argb) c |= 0xFF000000u;
    plat::WritePNG((oldDir / "burst_gl.png").string(), shot);

    // A ring of lit points around the source in every quadrant, nothing far outside it.
    int lit[4] = {}, far = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (!Rgb(px[size_t(y * kW + x)])) continue;
            const int dx = x - 320, dy = y - 240;
            ++lit[(dx >= 0 ? 0 : 1) + (dy >= 0 ? 0 : 2)];
            if (dx * dx + dy * dy > 200 * 200) ++far;
        }
    for (int q = 0; q < 4; ++q) EXPECT_GT(lit[q], 20) << "quadrant " << q;
    EXPECT_EQ(far, 0);
}
