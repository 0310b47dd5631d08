// A blended quad of a texture with empty margins is cut down to the part that can sample a texel
// that is not zero: the corners move along the quad's own edges, the texture coordinates with
// them, sides at the texture's edge stay (repeat addressing wraps them), and anything that is
// not the plain layout is left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "ST/grafix.h"
#include "platform/gpu.h"

namespace {

using plat::gpu::Texture;
using plat::gpu::Vertex;

std::unique_ptr<Texture, void (*)(Texture*)> Blank(int w, int h, int x0, int y0, int x1, int y1) {
    std::unique_ptr<Texture, void (*)(Texture*)> t(plat::gpu::CreateTexture(w, h), plat::gpu::DestroyTexture);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) t->texels[size_t(y) * size_t(w) + size_t(x)] = 0x80102030u;
    JGRAFIX::MeasureContent(t.get());
    return t;
}

// The quad of a w x h texture at (x, y), turned by angle about its top-left corner, corners
// top-left, bottom-left, bottom-right, top-right.
void Quad(Vertex q[4], float x, float y, float w, float h, float angle, float u1 = 1, float v1 = 1) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float corner[4][4] = {{0, 0, 0, 0}, {0, h, 0, v1}, {w, h, u1, v1}, {w, 0, u1, 0}};
    for (int i = 0; i < 4; ++i)
        q[i] = {x + corner[i][0] * c - corner[i][1] * s, y + corner[i][0] * s + corner[i][1] * c, 0.5f,
                0xFFFFFFFFu, corner[i][2], corner[i][3]};
}

TEST(TrimQuad, KeepsOneTexelAroundTheContentAndMovesTheCornersAlongTheQuad) {
    struct Case {
        const char* name;
        int x0, y0, x1, y1;                  // content of a 40 x 30 texture
        float left, top, right, bottom;      // expected kept texel span
    } cases[] = {
        {"inside", 10, 5, 20, 15, 9, 4, 22, 17},
        {"left edge: x wraps, kept whole", 0, 5, 20, 15, 0, 4, 40, 17},
        {"right edge: x wraps, kept whole", 10, 5, 39, 15, 0, 4, 40, 17},
        {"bottom edge: y kept whole", 10, 5, 20, 29, 9, 0, 22, 30},
        {"one texel", 1, 1, 1, 1, 0, 0, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = Blank(40, 30, c.x0, c.y0, c.x1, c.y1);
        for (float angle : {0.0f, 0.7f}) {
            Vertex q[4];
            Quad(q, 100, 50, 80, 60, angle);  // twice the texture's size
            ASSERT_TRUE(TrimQuadToContent(t.get(), q));
            const float cs = std::cos(angle), sn = std::sin(angle);
            const float texel[4][2] = {{c.left, c.top}, {c.left, c.bottom}, {c.right, c.bottom}, {c.right, c.top}};
            for (int i = 0; i < 4; ++i) {
                const float lx = 2 * texel[i][0], ly = 2 * texel[i][1];
                EXPECT_NEAR(q[i].x, 100 + lx * cs - ly * sn, 1e-3) << i;
                EXPECT_NEAR(q[i].y, 50 + lx * sn + ly * cs, 1e-3) << i;
                EXPECT_FLOAT_EQ(q[i].u, texel[i][0] / 40) << i;
                EXPECT_FLOAT_EQ(q[i].v, texel[i][1] / 30) << i;
                EXPECT_EQ(q[i].argb, 0xFFFFFFFFu);
                EXPECT_EQ(q[i].z, 0.5f);
            }
        }
    }
}

TEST(TrimQuad, SidesThatStayKeepTheirExactCorners) {
    auto t = Blank(40, 30, 0, 5, 39, 28);  // only the top margin is cut
    Vertex q[4], before[4];
    Quad(q, 13.3f, 7.7f, 40, 30, 0.3f);
    std::copy(q, q + 4, before);
    ASSERT_TRUE(TrimQuadToContent(t.get(), q));
    EXPECT_EQ(q[1].x, before[1].x);
    EXPECT_EQ(q[1].y, before[1].y);
    EXPECT_EQ(q[2].x, before[2].x);
    EXPECT_EQ(q[2].y, before[2].y);
    EXPECT_NE(q[0].y, before[0].y);
}

TEST(TrimQuad, LeavesAloneWhatItCannotCutAndDropsWhatIsEmpty) {
    auto inside = Blank(40, 30, 10, 5, 20, 15);
    Vertex q[4], before[4];
    // Tiled coordinates, a texture never measured, a render target: untouched.
    Quad(q, 0, 0, 80, 60, 0, 2.0f, 1.0f);
    std::copy(q, q + 4, before);
    EXPECT_TRUE(TrimQuadToContent(inside.get(), q));
    EXPECT_EQ(0, std::memcmp(q, before, sizeof q));
    std::unique_ptr<Texture, void (*)(Texture*)> unmeasured(plat::gpu::CreateTexture(40, 30), plat::gpu::DestroyTexture);
    Quad(q, 0, 0, 40, 30, 0);
    std::copy(q, q + 4, before);
    EXPECT_TRUE(TrimQuadToContent(unmeasured.get(), q));
    EXPECT_EQ(0, std::memcmp(q, before, sizeof q));
    EXPECT_TRUE(TrimQuadToContent(nullptr, q));
    // All zero: nothing to draw. A quad showing only a zero corner of the texture: nothing either.
    auto empty = Blank(40, 30, 0, 0, -1, -1);
    EXPECT_FALSE(TrimQuadToContent(empty.get(), q));
    Quad(q, 0, 0, 40, 30, 0, 0.1f, 0.1f);
    EXPECT_FALSE(TrimQuadToContent(inside.get(), q));
    // Writing the texels again forgets what was measured.
    JGRAFIX g;
    g.LockTexture(inside.get());
    EXPECT_FALSE(inside->contentKnown);
}

TEST(TrimQuad, SpritesAreCutOnlyWhenBlended) {
    JGRAFIX g;
    ASSERT_EQ(g.InitDevice(nullptr), 0);
    auto& dev = static_cast<plat::gpu::NullDevice&>(*g.Device());
    auto t = Blank(40, 30, 10, 5, 20, 15);
    JQUAD r;
    r.v[0] = {0, 0, 0, 0};
    r.v[1] = {0, 30, 0, 1};
    r.v[2] = {40, 30, 1, 1};
    r.v[3] = {40, 0, 1, 0};
    r.tex = t.get();
    for (int blend : {1, 0}) {
        r.blend = blend;
        dev.draws.clear();
        g.DrawSprite(r, 100, 100, 1, 1, 0, 0, 0);
        ASSERT_EQ(dev.draws.size(), 1u);
        float minX = 1e9f, maxX = -1e9f;
        for (const Vertex& v : dev.draws[0].verts) minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        EXPECT_EQ(minX, blend ? 109.0f : 100.0f) << "blend " << blend;
        EXPECT_EQ(maxX, blend ? 122.0f : 140.0f) << "blend " << blend;
    }
}

// The measured content is the bounds of the texels that are not 0, whatever their layout: sizes
// not a multiple of the scan's steps, texels in the corners, lone texels in the middle rows.
TEST(MeasureContent, BoundsOfTheTexelsThatAreNotZero) {
    struct Case {
        int w, h;
        std::vector<std::pair<int, int>> set;  // (x, y) of the texels that are not 0
    } cases[] = {
        {96, 96, {}},
        {1, 1, {{0, 0}}},
        {7, 5, {{6, 4}}},
        {96, 96, {{0, 0}, {95, 95}}},
        {97, 33, {{50, 3}, {2, 20}, {96, 21}, {40, 32}}},
        {13, 9, {{4, 4}, {5, 4}, {12, 6}}},
        {96, 96, {{47, 10}, {46, 11}, {48, 11}, {10, 50}, {85, 50}, {47, 90}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Texture, void (*)(Texture*)> t(plat::gpu::CreateTexture(c.w, c.h), plat::gpu::DestroyTexture);
        int x0 = c.w, y0 = c.h, x1 = -1, y1 = -1;
        for (auto [x, y] : c.set) {
            t->texels[size_t(y) * size_t(c.w) + size_t(x)] = 0x00000001u;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
        JGRAFIX::MeasureContent(t.get());
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " with " << c.set.size() << " texels");
        EXPECT_TRUE(t->contentKnown);
        EXPECT_EQ(t->content.x0, x0);
        EXPECT_EQ(t->content.y0, y0);
        EXPECT_EQ(t->content.x1, x1);
        EXPECT_EQ(t->content.y1, y1);
    }
}

}  // namespace
