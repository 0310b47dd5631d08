// The nine-slice frame and the sheet animation on the null backend: where the parts land at
// several sizes, what the repeating parts show, which parts are drawn and in what order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "ST/tilemap9.h"
#include "platform/image.h"
#include "textfx_env.h"

using GAME::JTILE_MAP_9;
using textfx_test::TextFxTest;

namespace {

struct Box {
    float left, top, right, bottom;
};

Box Bounds(const plat::gpu::DrawRecord& d) {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& v : d.verts) {
        b.left = std::min(b.left, v.x);
        b.top = std::min(b.top, v.y);
        b.right = std::max(b.right, v.x);
        b.bottom = std::max(b.bottom, v.y);
    }
    return b;
}

class TileMapTest : public TextFxTest {
  protected:
    // A plain image file of w x h, named after its size and a tag.
    std::string Image(int w, int h, const char* tag) {
        const std::string name =
            std::string(tag) + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        plat::Image img;
        img.w = w;
        img.h = h;
        img.argb.assign(size_t(w) * size_t(h), 0xFFFFFFFF);
        EXPECT_TRUE(plat::WritePNG(name, img));
        return name;
    }
    // Columns of widths w1 w2 w3 and rows of heights h1 h2 h3.
    std::unique_ptr<JTILE_MAP_9> Frame(int w1, int w2, int w3, int h1, int h2, int h3) {
        const std::string n[9] = {Image(w1, h1, "tl"), Image(w2, h1, "t"), Image(w3, h1, "tr"),
                                  Image(w1, h2, "l"),  Image(w2, h2, "c"), Image(w3, h2, "r"),
                                  Image(w1, h3, "bl"), Image(w2, h3, "b"), Image(w3, h3, "br")};
        return std::make_unique<JTILE_MAP_9>(n[0].c_str(), n[1].c_str(), n[2].c_str(), n[3].c_str(),
                                             n[4].c_str(), n[5].c_str(), n[6].c_str(), n[7].c_str(),
                                             n[8].c_str());
    }
    // Drawn box of each part, in part order; parts not drawn stay at zero size.
    std::array<Box, 9> DrawnParts(JTILE_MAP_9& f) {
        Draws().clear();
        f.Draw(0);
        std::array<Box, 9> boxes{};
        for (const auto& d : Draws())
            for (int i = 0; i < 9; ++i)
                if (d.state.tex == f.part[i]->quad.tex) boxes[size_t(i)] = Bounds(d);
        return boxes;
    }
};

TEST_F(TileMapTest, CornersOfDifferentSizesStayCentred) {
    // Left column 40 wide, right column 60, centre 100: unshifted the box would run 410..610.
    auto f = Frame(40, 100, 60, 30, 50, 30);
    f->SetPosition(500, 300);
    const auto parts = DrawnParts(*f);
    EXPECT_FLOAT_EQ(parts[JTILE_MAP_9::TL].left, 400);
    EXPECT_FLOAT_EQ(parts[JTILE_MAP_9::BR].right, 600);
    EXPECT_FLOAT_EQ(parts[JTILE_MAP_9::TL].top, 245);
    EXPECT_FLOAT_EQ(parts[JTILE_MAP_9::BR].bottom, 355);
    EXPECT_FLOAT_EQ(f->x, 500);
}

TEST_F(TileMapTest, ResizeFillsTheBoxWithoutGapsAtSeveralSizes) {
    struct {
        int w, h;        // asked
        int outW, outH;  // got: never below the two corners together
    } cases[] = {
        {64, 64, 64, 64},     {10, 10, 64, 64},   {200, 120, 200, 120},
        {1000, 36, 1000, 64}, {96, 402, 96, 402},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        auto f = Frame(32, 32, 32, 32, 32, 32);
        f->SetPosition(300, 200);
        f->Resize(c.w, c.h);
        const auto p = DrawnParts(*f);
        using T = JTILE_MAP_9;
        EXPECT_FLOAT_EQ(p[T::TL].left, 300.0f - float(c.outW / 2));
        EXPECT_FLOAT_EQ(p[T::TL].top, 200.0f - float(c.outH / 2));
        EXPECT_FLOAT_EQ(p[T::BR].right, p[T::TL].left + float(c.outW));
        EXPECT_FLOAT_EQ(p[T::BR].bottom, p[T::TL].top + float(c.outH));
        // Columns and rows butt: each part starts where its neighbour ends; a middle of zero
        // size lets the corners meet.
        const bool wideMiddle = c.outW > 64, tallMiddle = c.outH > 64;
        for (int r = 0; r < 3; ++r) {
            SCOPED_TRACE(testing::Message() << "row " << r);
            const Box& first = p[size_t(r * 3)];
            const Box& mid = p[size_t(r * 3 + 1)];
            const Box& last = p[size_t(r * 3 + 2)];
            if (wideMiddle) {
                EXPECT_FLOAT_EQ(first.right, mid.left);
                EXPECT_FLOAT_EQ(mid.right, last.left);
            } else {
                EXPECT_FLOAT_EQ(first.right, last.left);
            }
        }
        for (int col = 0; col < 3; ++col) {
            SCOPED_TRACE(testing::Message() << "column " << col);
            const Box& first = p[size_t(col)];
            const Box& mid = p[size_t(3 + col)];
            const Box& last = p[size_t(6 + col)];
            if (tallMiddle) {
                EXPECT_FLOAT_EQ(first.bottom, mid.top);
                EXPECT_FLOAT_EQ(mid.bottom, last.top);
            } else {
                EXPECT_FLOAT_EQ(first.bottom, last.top);
            }
        }
        EXPECT_FLOAT_EQ(f->PartWidth(T::C), float(c.outW - 64));
        EXPECT_FLOAT_EQ(f->PartHeight(T::C), float(c.outH - 64));
        EXPECT_FLOAT_EQ(f->PartWidth(T::T), float(c.outW - 64));
        EXPECT_FLOAT_EQ(f->PartHeight(T::L), float(c.outH - 64));
    }
}

TEST_F(TileMapTest, StretchedPartsRepeatTheirTextureAndCornersKeepOffTheEdge) {
    auto f = Frame(32, 32, 32, 32, 32, 32);
    f->SetPosition(300, 200);
    f->Resize(200, 120);  // centre 136 x 56
    const JQUAD& c = f->part[JTILE_MAP_9::C]->quad;
    EXPECT_FLOAT_EQ(c.v[0].u, 0);
    EXPECT_FLOAT_EQ(c.v[0].v, 0);
    EXPECT_FLOAT_EQ(c.v[2].u, 136.0f / 32);
    EXPECT_FLOAT_EQ(c.v[2].v, 56.0f / 32);
    const JQUAD& top = f->part[JTILE_MAP_9::T]->quad;
    EXPECT_FLOAT_EQ(top.v[0].u, 0.005f);
    EXPECT_FLOAT_EQ(top.v[2].u, 136.0f / 32);
    EXPECT_FLOAT_EQ(top.v[2].v, 0.995f);
    const JQUAD& corner = f->part[JTILE_MAP_9::BR]->quad;
    EXPECT_FLOAT_EQ(corner.v[0].u, 0.005f);
    EXPECT_FLOAT_EQ(corner.v[2].u, 0.995f);
}

TEST_F(TileMapTest, DrawOrderColourAndReleasedTiles) {
    auto f = Frame(16, 16, 16, 16, 16, 16);
    f->SetPosition(100, 100);
    f->Resize(100, 60);
    f->SetColour(0x80FF0000);
    Draws().clear();
    f->Draw(0);
    using T = JTILE_MAP_9;
    const T::Part order[] = {T::BL, T::B, T::BR, T::TL, T::T, T::TR, T::L, T::C, T::R};
    ASSERT_EQ(Draws().size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(Draws()[i].state.tex, f->part[order[i]]->quad.tex) << "draw " << i;
        EXPECT_EQ(Draws()[i].verts[0].argb, 0x80FF0000u);
    }

    f->ReleaseTileTexture(22);
    EXPECT_EQ(f->part[T::C]->quad.tex, nullptr);
    f->ReleaseTileTexture(22);  // nothing more to release
    f->ReleaseTileTexture(14);  // not a tile
    f->ReleaseTileTexture(0);
    Draws().clear();
    f->Draw(0);
    EXPECT_EQ(Draws().size(), 8u);
    // A released tile still counts for the layout.
    f->Resize(100, 60);
    EXPECT_FLOAT_EQ(f->PartWidth(T::C), 68);
}

TEST_F(TileMapTest, AnimationCellsOfASheet) {
    // 4 columns, 2 rows, 8 frames on a 128 x 64 sheet: 32 x 32 cells.
    JIN::JANIMATION a(Image(128, 64, "sheet").c_str(), 2, 4, 8, 10.0f);
    EXPECT_FLOAT_EQ(a.quad.v[3].x, 32);
    EXPECT_FLOAT_EQ(a.quad.v[1].y, 32);
    EXPECT_EQ(a.pivotX, 16);
    struct {
        int set;
        int frame;
        float u0, v0, u1, v1;
    } cases[] = {
        {1, 1, 0, 0, 0.25f, 0.5f}, {4, 4, 0.75f, 0, 1, 0.5f},  {5, 5, 0, 0.5f, 0.25f, 1},
        {8, 8, 0.75f, 0.5f, 1, 1}, {9, 1, 0, 0, 0.25f, 0.5f},  {16, 8, 0.75f, 0.5f, 1, 1},
        {0, 8, 0.75f, 0.5f, 1, 1}, {-3, 8, 0.75f, 0.5f, 1, 1},  // n <= 0: unchanged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        a.SetFrame(c.set);
        EXPECT_EQ(a.frame, c.frame);
        EXPECT_FLOAT_EQ(a.quad.v[0].u, c.u0);
        EXPECT_FLOAT_EQ(a.quad.v[0].v, c.v0);
        EXPECT_FLOAT_EQ(a.quad.v[2].u, c.u1);
        EXPECT_FLOAT_EQ(a.quad.v[2].v, c.v1);
    }

    a.SetFrame(1);
    a.Update(0, 0.05f);  // half a frame at 10 frames a second
    EXPECT_EQ(a.frame, 1);
    a.Update(0, 0.05f);
    EXPECT_EQ(a.frame, 2);
    Step(100);  // with no step given, the application's frame step
    a.Update(0, 0);
    EXPECT_EQ(a.frame, 3);
    a.playing = 0;
    a.Update(0, 1.0f);
    EXPECT_EQ(a.frame, 3);

    JIN::JANIMATION empty(Image(8, 8, "empty").c_str(), 0, 0, 0, 5.0f);  // described with nothing
    empty.Update(0, 1.0f);
    EXPECT_EQ(empty.frame, 1);
}

}  // namespace
