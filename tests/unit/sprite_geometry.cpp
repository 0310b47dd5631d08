// Sprites on the null GPU device: construction from a texture and by name (pack or file), the
// quad geometry operations, and what the renderer is asked to draw.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "ST/app.h"
#include "ST/filesys.h"
#include "ST/sprite.h"
#include "platform/files.h"
#include "platform/image.h"
#include "unit/packs_writer.h"
#include "unit/test_support.h"

namespace {

using testutil::OpenFds;

std::string PngBytes(const std::string& dir, int w, int h, uint32_t argb) {
    plat::Image img;
    img.w = w;
    img.h = h;
    img.argb.assign(static_cast<size_t>(w * h), argb);
    std::string path = dir + "/tmp.png";
    std::string bytes = testutil::PngBytes(path, img);
    ::unlink(path.c_str());
    return bytes;
}

struct Corner {
    float x, y, u, v;
};

void ExpectQuad(const JSPRITE& s, const Corner (&c)[4], const char* what) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(c[i].x, s.quad.v[i].x) << what << " corner " << i;
        EXPECT_FLOAT_EQ(c[i].y, s.quad.v[i].y) << what << " corner " << i;
        EXPECT_FLOAT_EQ(c[i].u, s.quad.v[i].u) << what << " corner " << i;
        EXPECT_FLOAT_EQ(c[i].v, s.quad.v[i].v) << what << " corner " << i;
    }
}

class Sprites : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, grafix.InitDevice(nullptr));
        saved = JINNAME;
        JINNAME = &grafix;
        char tmpl[] = "/tmp/pelmora-sprite-XXXXXX";
        dir = ::mkdtemp(tmpl);
    }
    void TearDown() override {
        JINNAME = saved;
        EXPECT_EQ(fileSys.chPackName, nullptr) << "a pack is left selected";
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    plat::gpu::NullDevice& Null() { return static_cast<plat::gpu::NullDevice&>(*grafix.Device()); }

    JGRAFIX grafix;
    JGRAFIX* saved = nullptr;
    std::string dir;
};

}  // namespace

TEST_F(Sprites, MadeFromATexture) {
    struct Case {
        int w, h, pivotX, pivotY;
    } cases[] = {{8, 8, 4, 4}, {7, 5, 3, 2}, {1, 1, 0, 0}};
    for (const Case& c : cases) {
        JSPRITE s(grafix.TextureCreate(c.w, c.h));
        float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
        ExpectQuad(s, {{0, 0, 0, 0}, {0, h, 0, 0.99f}, {w, h, 0.99f, 0.99f}, {w, 0, 0.99f, 0}}, "texture");
        EXPECT_EQ(c.pivotX, s.pivotX);
        EXPECT_EQ(c.pivotY, s.pivotY);
        EXPECT_EQ(c.w, s.imageWidth);
        EXPECT_EQ(c.h, s.imageHeight);
        EXPECT_EQ(1, s.quad.blend);
        EXPECT_EQ(50, s.quad.depth);
        EXPECT_EQ(0xFFFFFFFFu, s.quad.colour);
        EXPECT_FLOAT_EQ(1.0f, s.sx);
        EXPECT_FLOAT_EQ(1.0f, s.sy);
        EXPECT_FLOAT_EQ(0.0f, s.angle);
    }
}

TEST_F(Sprites, MadeByNameFromPackOrFile) {
    std::string pack = dir + "/menu";
    testpack::WritePack(pack, {{"play_button.png", PngBytes(dir, 12, 6, 0xFF336699), true}});
    std::string png = PngBytes(dir, 10, 4, 0xFF112233);
    std::ofstream(dir + "/logo2.png", std::ios::binary) << png;

    {
        PACK_SCOPE menu(pack.c_str());
        JSPRITE s("play_button.png");
        ExpectQuad(s, {{0, 0, 0, 0}, {0, 6, 0, 1}, {12, 6, 1, 1}, {12, 0, 1, 0}}, "pack");
        EXPECT_EQ(6, s.pivotX);
        EXPECT_EQ(3, s.pivotY);
        ASSERT_NE(nullptr, s.quad.tex);
        EXPECT_NE(grafix.GetDefaultTexture(), s.quad.tex);
        EXPECT_EQ(0xFF336699u, s.quad.tex->texels[0]);
    }

    std::string cwd = plat::GetCwd();
    ASSERT_TRUE(plat::SetCwd(dir));
    JSPRITE fromFile("logo2.png");
    plat::SetCwd(cwd);
    EXPECT_EQ(10, fromFile.imageWidth);
    EXPECT_EQ(4, fromFile.imageHeight);
    EXPECT_EQ(0xFF112233u, fromFile.quad.tex->texels[0]);
}

TEST_F(Sprites, MissingEntryGivesTheDefaultTextureAndLeavesNoPackOpen) {
    std::string pack = dir + "/menu";
    testpack::WritePack(pack, {{"big.png", PngBytes(dir, 40, 30, 0xFF00FF00), true}});
    PACK_SCOPE menu(pack.c_str());
    { JSPRITE warm("big.png"); }  // leaves a stale "last size" of 40 x 30 behind

    int fds = OpenFds();
    testing::internal::CaptureStdout();
    auto s = std::make_unique<JSPRITE>("missing.png");
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(fds, OpenFds());
    EXPECT_NE(std::string::npos, log.find("Zip not find missing.png")) << log;
    EXPECT_EQ(grafix.GetDefaultTexture(), s->quad.tex);
    EXPECT_EQ(8, s->imageWidth);
    EXPECT_EQ(8, s->imageHeight);

    // Deleting the sprite leaves the shared default texture alone.
    s.reset();
    EXPECT_EQ(8, grafix.TextureWidth(grafix.GetDefaultTexture()));

    std::string noSuchPack = dir + "/no_such_pack";
    PACK_SCOPE missing(noSuchPack.c_str());
    JSPRITE noPack("big.png");
    EXPECT_EQ(grafix.GetDefaultTexture(), noPack.quad.tex);
}

TEST_F(Sprites, Anchors) {
    JSPRITE s(grafix.TextureCreate(10, 6));
    s.SetSize(11, 7);
    struct Case {
        int code, px, py;
    } cases[] = {
        {0, 5, 3}, {1, 0, 0}, {2, 11, 0}, {3, 0, 7}, {4, 11, 7}, {5, 5, 0}, {7, 0, 3}, {8, 11, 3},
    };
    for (const Case& c : cases) {
        s.SetPivot(-1, -1);
        s.SetAnchor(c.code);
        EXPECT_EQ(c.px, s.pivotX) << c.code;
        EXPECT_EQ(c.py, s.pivotY) << c.code;
    }
    for (int code : {6, 9, -1}) {
        s.SetPivot(2, 1);
        s.SetAnchor(code);
        EXPECT_EQ(2, s.pivotX) << code;
        EXPECT_EQ(1, s.pivotY) << code;
    }
}

TEST_F(Sprites, TextureCoordinates) {
    JSPRITE s(grafix.TextureCreate(8, 8));
    s.SetUV(0, 0, 1, 1);
    s.ClampUV();
    ExpectQuad(s, {{0, 0, 0.005f, 0.005f}, {0, 8, 0.005f, 0.995f}, {8, 8, 0.995f, 0.995f}, {8, 0, 0.995f, 0.005f}},
               "clamp 0..1");
    s.SetUV(0, 0, 0.99f, 0.99f);
    s.ClampUV();
    ExpectQuad(s, {{0, 0, 0.005f, 0.005f}, {0, 8, 0.005f, 0.99f}, {8, 8, 0.99f, 0.99f}, {8, 0, 0.99f, 0.005f}},
               "clamp 0..0.99");

    // A quad larger than the image repeats the texture 1:1 from the top-left.
    s.SetSize(20, 4);
    s.FitUV();
    ExpectQuad(s, {{0, 0, 0, 0}, {0, 4, 0, 0.5f}, {20, 4, 2.5f, 0.5f}, {20, 0, 2.5f, 0}}, "fit");
    // The pivot stays where it was when the size changes.
    EXPECT_EQ(4, s.pivotX);
    EXPECT_EQ(4, s.pivotY);
}

TEST_F(Sprites, PositionScaleAndDistance) {
    JSPRITE s(grafix.TextureCreate(4, 10));
    s.x = 3;
    s.y = 4;
    s.SetScaleBoth(1.4f);
    EXPECT_FLOAT_EQ(1.4f, s.sx);
    EXPECT_FLOAT_EQ(1.4f, s.sy);
    s.SetScaleUniform(0.5f);
    EXPECT_FLOAT_EQ(0.5f, s.sx);
    s.Move(1, -1);
    s.MoveBy(0.5f, 0.25f);
    EXPECT_FLOAT_EQ(4.5f, s.x);
    EXPECT_FLOAT_EQ(3.25f, s.y);
    s.x = 3;
    s.y = 4;
    EXPECT_DOUBLE_EQ(5.0, s.DistanceTo(0, 0));
    EXPECT_DOUBLE_EQ(0.5, s.DistanceInHeights(0, 0));
}

TEST_F(Sprites, DrawsThroughTheRenderer) {
    JINTEX tex = grafix.TextureCreate(10, 6);
    JSPRITE s(tex);
    s.x = 100;
    s.y = 50;
    s.quad.colour = 0x80FF0000;
    s.quad.blend = 2;
    Null().draws.clear();
    ASSERT_EQ(0, grafix.BeginScene());
    EXPECT_EQ(0, s.Draw(0));
    EXPECT_EQ(0, s.DrawAt(10, 20));
    ASSERT_EQ(2u, Null().draws.size());
    const plat::gpu::DrawRecord& d = Null().draws[0];
    EXPECT_EQ(tex, d.state.tex);
    EXPECT_TRUE(d.state.additive);  // blend mode 2
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const plat::gpu::Vertex& v : d.verts) {
        EXPECT_EQ(0x80FF0000u, v.argb);
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    // Centre pivot (5, 3) lands on (100, 50).
    EXPECT_FLOAT_EQ(95, minX);
    EXPECT_FLOAT_EQ(105, maxX);
    EXPECT_FLOAT_EQ(47, minY);
    EXPECT_FLOAT_EQ(53, maxY);
    // DrawAt leaves the sprite's own position alone.
    EXPECT_FLOAT_EQ(100, s.x);
    EXPECT_FLOAT_EQ(50, s.y);
}

TEST(SceneRoots, EffectsAndDefaults) {
    struct Effect : JST::STE {
        std::int64_t result = 0;
        std::int64_t Update() override { return result; }
    };
    JST::STE* e = new Effect;
    EXPECT_EQ(0, e->Update());
    static_cast<Effect*>(e)->result = 7;  // anything but -1 keeps the effect alive
    EXPECT_NE(JST::STE::FINISHED, e->Update());
    static_cast<Effect*>(e)->result = -1;
    EXPECT_EQ(JST::STE::FINISHED, e->Update());
    delete e;

    JST::STO o;
    EXPECT_EQ(0, o.Update(15, 0.5f));
    EXPECT_EQ(0, o.Draw(0));
    EXPECT_EQ(0, o.GetFlag());
}
