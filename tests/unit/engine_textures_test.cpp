// Textures on the CPU side: decoding byte order, the "last texture size" record, the default
// texture on every failure path (files and packs), release rules, fill and alpha falloff.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "ST/app.h"
#include "ST/filesys.h"
#include "ST/grafix.h"
#include "platform/files.h"
#include "platform/window.h"
#include "unit/engine_fixture.h"
#include "unit/packs_writer.h"

namespace {

const std::string kFix = std::string(PELMORA_FIXTURES) + "/engine/";

std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct Textures : testenv::EngineTest {
    void SetUp() override {
        EngineTest::SetUp();
        char tmpl[] = "/tmp/pelmora_tex_XXXXXX";
        dir = ::mkdtemp(tmpl);
        oldCwd = plat::GetCwd();
        ASSERT_TRUE(plat::SetCwd(dir));
    }
    void TearDown() override {
        plat::SetCwd(oldCwd);
        plat::RemoveTree(dir);
        EngineTest::TearDown();
    }
    JGRAFIX& g() { return app->grafix; }
    std::string dir, oldCwd;
};

TEST_F(Textures, DecodedWordsAreARGB) {
    JINTEX png = g().TextureLoad((kFix + "red_blue.png").c_str());
    ASSERT_NE(png, g().GetDefaultTexture());
    ASSERT_EQ(g().TextureSize(png), std::make_pair(2, 1));
    uint32_t* t = g().LockTexture(png);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t[0], 0xFFFF0000u);
    EXPECT_EQ(t[1] & 0x00FFFFFFu, 0x000000FFu);
    EXPECT_NEAR(int(t[1] >> 24), 128, 1);
    g().UnlockTexture(png);

    JINTEX jpg = g().TextureLoad((kFix + "red_blue.jpg").c_str());
    ASSERT_EQ(g().TextureSize(jpg), std::make_pair(16, 8));
    t = g().LockTexture(jpg);
    const uint32_t left = t[3 * 16 + 2], right = t[3 * 16 + 13];
    EXPECT_EQ(left >> 24, 0xFFu) << "a JPEG is opaque";
    EXPECT_GT((left >> 16) & 0xFF, 230u);
    EXPECT_LT(left & 0xFF, 30u);
    EXPECT_GT(right & 0xFF, 230u);
    EXPECT_LT((right >> 16) & 0xFF, 30u);
    EXPECT_EQ(g().TextureRelease(png), 0);
    EXPECT_EQ(g().TextureRelease(jpg), 0);
}

TEST_F(Textures, LastSizeFollowsEveryPath) {
    testpack::WritePack("pk", {{"odd.png", ReadBytes(kFix + "odd_7x5.png")},
                               {"junk.png", "not an image at all"}});
    struct Step {
        const char* what;
        std::function<JINTEX()> make;
        int w, h;
        bool isDefault;
    };
    JINTEX made = nullptr;
    const Step steps[] = {
        {"create", [&] { return made = g().TextureCreate(33, 17); }, 33, 17, false},
        {"file", [&] { return g().TextureLoad((kFix + "odd_7x5.png").c_str()); }, 7, 5, false},
        {"missing file", [&] { return g().TextureLoad("nope.png"); }, 8, 8, true},
        {"lock", [&] { g().LockTexture(made); return made; }, 33, 17, false},
        {"pack", [&] { return g().TextureLoadZip("pk", "odd.png", PACK_PASSWORD); }, 7, 5, false},
        {"missing pack", [&] { return g().TextureLoadZip("nopack", "odd.png", PACK_PASSWORD); }, 8, 8, true},
        {"missing entry", [&] { return g().TextureLoadZip("pk", "ODD.png", PACK_PASSWORD); }, 8, 8, true},
        {"wrong password", [&] { return g().TextureLoadZip("pk", "odd.png", "wrong"); }, 8, 8, true},
        {"bad image", [&] { return g().TextureLoadZip("pk", "junk.png", PACK_PASSWORD); }, 8, 8, true},
    };
    std::set<JINTEX> made_all;
    for (const Step& s : steps) {
        // A previous size that differs from the expected one shows a stale record.
        g().lastTexW = 999;
        g().lastTexH = 999;
        JINTEX t = s.make();
        ASSERT_NE(t, nullptr) << s.what;
        EXPECT_EQ(g().lastTexW, s.w) << s.what;
        EXPECT_EQ(g().lastTexH, s.h) << s.what;
        EXPECT_EQ(t == g().GetDefaultTexture(), s.isDefault) << s.what;
        EXPECT_EQ(g().TextureWidth(t), s.w) << s.what;
        if (!s.isDefault) made_all.insert(t);
    }
    for (JINTEX t : made_all) EXPECT_EQ(g().TextureRelease(t), 0);
    // Every path closed the pack: it can be replaced on disk and read again.
    EXPECT_TRUE(plat::RemoveFile("pk"));
}

TEST_F(Textures, CreateFillReleaseRules) {
    JINTEX t = g().TextureCreate(3, 2);
    ASSERT_NE(t, nullptr);
    uint32_t* p = g().LockTexture(t);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(p[i], 0u) << "zero-filled when made";
    t->dirty = false;
    FillTexture(0x12345678u, t);
    EXPECT_TRUE(t->dirty) << "a fill must reach the GPU copy";
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t->texels[std::size_t(i)], 0x12345678u);

    EXPECT_EQ(g().TextureCreate(0, 5), nullptr);
    EXPECT_EQ(g().TextureWidth(nullptr), -1);
    EXPECT_EQ(g().TextureSize(nullptr), std::make_pair(-1, -1));
    EXPECT_EQ(g().LockTexture(nullptr), nullptr);
    EXPECT_EQ(g().UnlockTexture(nullptr), -1);

    JINTEX def = g().GetDefaultTexture();
    EXPECT_EQ(g().TextureRelease(def), -1);
    EXPECT_EQ(g().TextureSize(def), std::make_pair(8, 8));
    EXPECT_EQ(def->texels[63], 0xFFFFFFFFu) << "still usable after a refused release";
    EXPECT_EQ(g().TextureRelease(nullptr), -1);
    EXPECT_EQ(g().TextureRelease(g().GetSceneTexture()), -1);
    EXPECT_EQ(g().LockTexture(g().GetSceneTexture()), nullptr) << "a render target has no CPU copy";
    EXPECT_EQ(g().TextureRelease(t), 0);
}

TEST(AlphaFalloffTable, WritesOnlyAlpha) {
    const struct { double d; uint32_t alpha; } cases[] = {
        {0.0, 255}, {0.75, uint32_t(int(255.0 * std::sqrt(0.5)))}, {1.5, 0}, {2.0, 0}, {1e9, 0}};
    for (const auto& c : cases) {
        uint32_t px[6] = {0x11223344u, 0x11223344u, 0x11223344u, 0x11223344u, 0x11223344u, 0x11223344u};
        AlphaFalloff(1, 1, px, 3, c.d);  // texel 4
        EXPECT_EQ(px[4], (c.alpha << 24) | 0x223344u) << "d=" << c.d;
        EXPECT_EQ(px[3], 0x11223344u);
        EXPECT_EQ(px[5], 0x11223344u);
    }
}

}  // namespace
