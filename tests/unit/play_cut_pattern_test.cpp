// The cut pattern: grid sizes, lattice, knob mapping, line drawing and the 24-point
// cells, checked against worked values and against each other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "GAME/play/cut_pattern.h"

namespace {

struct Pattern {
    CUT_GRID grid;
    std::vector<CUT_CELL> cells;
    std::vector<uint32_t> texels;
    int W = 0, H = 0;

    Pattern(int w, int h, int Min, float distort, uint32_t fill = 0xFFFFFFFF,
            uint32_t colour = 0x00FFFFFF)
        : grid(CutGrid(w, h, Min)), cells(size_t(grid.cols * grid.rows)),
          texels(size_t(w) * size_t(h), fill), W(w), H(h) {
        BuildCutPattern(w, h, Min, distort, cells.data(), texels.data(), colour);
    }
    const CUT_CELL& Cell(int c, int r) const { return cells[size_t(r * grid.cols + c)]; }
    // A point of cell (c, r) in picture coordinates.
    CUT_POINT Abs(int c, int r, int i) const {
        const CUT_POINT p = Cell(c, r).p[i];
        return {p.x + c * grid.cellW + grid.cellW / 2, p.y + r * grid.cellH + grid.cellH / 2};
    }
};

bool Same(CUT_POINT a, CUT_POINT b) { return a.x == b.x && a.y == b.y; }

}  // namespace

TEST(CutPattern, GridSizes) {
    struct Case {
        int W, H, Min, cols, rows, cellW, cellH;
    };
    const Case cases[] = {
        {1024, 768, 5, 7, 5, 146, 154},
        {600, 800, 5, 5, 7, 120, 114},
        {500, 500, 4, 4, 4, 125, 125},
        {1920, 1080, 22, 39, 22, 49, 49},
        {800, 600, 22, 29, 22, 28, 27},
        {800, 600, 1, 1, 1, 800, 600},
        {800, 600, 0, 1, 1, 800, 600},  // no cells would divide by zero
    };
    for (const Case& c : cases) {
        const CUT_GRID g = CutGrid(c.W, c.H, c.Min);
        EXPECT_EQ(g.cols, c.cols) << c.W << "x" << c.H << " Min " << c.Min;
        EXPECT_EQ(g.rows, c.rows) << c.W << "x" << c.H << " Min " << c.Min;
        EXPECT_EQ(g.cellW, c.cellW) << c.W << "x" << c.H << " Min " << c.Min;
        EXPECT_EQ(g.cellH, c.cellH) << c.W << "x" << c.H << " Min " << c.Min;
    }
}

TEST(CutPattern, JitterMargin) {
    EXPECT_EQ(CutJitter(1.0f, 146), 29);
    EXPECT_EQ(CutJitter(1.3f, 146), 29);
    EXPECT_EQ(CutJitter(0.0f, 146), 0);
    EXPECT_EQ(CutJitter(-0.5f, 146), 0);  // would shrink the margins and clip pieces
}

TEST(CutPattern, KnobMappedOntoEdges) {
    struct Case {
        int x0, y0, x1, y1;
        bool flip;
        CUT_POINT want[7];
    };
    const Case cases[] = {
        {146, 0, 146, 154, false,
         {{150, 38}, {146, 73}, {121, 53}, {107, 77}, {121, 100}, {146, 80}, {150, 115}}},
        {146, 0, 146, 154, true,
         {{141, 38}, {146, 73}, {170, 53}, {184, 76}, {170, 100}, {146, 80}, {141, 115}}},
        {0, 154, 146, 154, false,
         {{35, 149}, {70, 154}, {51, 177}, {73, 190}, {94, 177}, {75, 154}, {108, 149}}},
    };
    for (const Case& c : cases) {
        KNOB_PROFILE k;
        DefaultKnobProfile(k);
        MapKnob(c.x0, c.y0, c.x1, c.y1, k, c.flip);
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(k.k[i].x, c.want[i].x) << "K" << i << " flip " << c.flip;
            EXPECT_EQ(k.k[i].y, c.want[i].y) << "K" << i << " flip " << c.flip;
        }
    }
}

TEST(CutPattern, LineStopsOneShortOnEachMovingAxis) {
    std::vector<uint32_t> t(4 * 2, 0);
    DrawLineInto(0, 0, 3, 1, 4, 2, t.data(), 7);
    std::set<std::pair<int, int>> set;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            if (t[size_t(y * 4 + x)] == 7) set.insert({x, y});
    EXPECT_EQ(set, (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}}));

    // Off-texture points are skipped, not wrapped into the next row.
    std::vector<uint32_t> u(4 * 2, 0);
    DrawLineInto(-2, 0, 6, 0, 4, 2, u.data(), 7);
    EXPECT_EQ(u[4], 0u);
    EXPECT_EQ(u[3], 7u);
}

TEST(CutPattern, BezierMidUsesIntegerHalves) {
    // Q0 = ((1 + 2) / 2, 0) = (1, 0), not 1.5.
    const CUT_POINT p = QuadBezierMid({1, 0}, {2, 0}, {5, 0}, 0.0);
    EXPECT_EQ(p.x, 1);
    const CUT_POINT q = QuadBezierMid({1, 0}, {2, 0}, {5, 0}, 1.0);
    EXPECT_EQ(q.x, 3);  // (2 + 5) / 2
}

TEST(CutPattern, LatticeOfTheWorkedPicture) {
    const Pattern pat(1024, 768, 5, 1.0f);
    // Inner lattice corners are p0 of the cell right of the vertical edge.
    const int row0[] = {165, 289, 460, 578, 704, 868};
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(pat.Abs(c, 0, 0).x, row0[c - 1]) << c;
        EXPECT_EQ(pat.Abs(c, 0, 0).y, 0) << c;
    }
    const CUT_POINT row1[] = {{147, 155}, {305, 167}, {442, 158}, {568, 138}, {736, 160}, {857, 135}};
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(pat.Abs(c, 1, 0).x, row1[c - 1].x) << c;
        EXPECT_EQ(pat.Abs(c, 1, 0).y, row1[c - 1].y) << c;
    }
    EXPECT_EQ(pat.Abs(0, 1, 0).y, 164);  // border corner keeps its shift along the border
    EXPECT_EQ(pat.Abs(6, 1, 6).y, 144);
}

TEST(CutPattern, NoDistortionGivesTheUnshiftedLattice) {
    const Pattern pat(1024, 768, 5, 0.0f);
    for (int r = 0; r < 5; ++r)
        for (int c = 1; c < 7; ++c) {
            EXPECT_EQ(pat.Abs(c, r, 0).x, c * 146);
            EXPECT_EQ(pat.Abs(c, r, 0).y, r * 154);
        }
    EXPECT_EQ(pat.Abs(3, 4, 18).y, 768);  // last row pinned to the picture's height
}

TEST(CutPattern, DistortionAboveOneCutsLikeOne) {
    const Pattern a(1024, 768, 5, 1.0f), b(1024, 768, 5, 1.3f);
    EXPECT_EQ(0, std::memcmp(a.cells.data(), b.cells.data(), a.cells.size() * sizeof(CUT_CELL)));
    EXPECT_EQ(a.texels, b.texels);
}

// Neighbouring cells must describe their common edge with the same points, border
// sides must be straight, and no point may be left unset, whatever the grid's shape.
TEST(CutPattern, CellsAgreeOnSharedEdges) {
    struct Case {
        int W, H, Min;
        float distort;
    };
    const Case cases[] = {{1024, 768, 5, 1.0f}, {600, 800, 4, 0.5f}, {800, 600, 22, 1.0f},
                          {800, 600, 2, 0.0f},  {800, 600, 1, 1.0f}, {600, 800, 1, 1.0f},
                          {500, 500, 1, 1.0f},  {1200, 300, 1, 1.0f},  // one row of four
                          {300, 1200, 1, 0.7f}};                       // one column of four
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.W << "x" << k.H << " Min " << k.Min << " d " << k.distort);
        // Poison the memory first so an unset point shows.
        const CUT_GRID g = CutGrid(k.W, k.H, k.Min);
        CUT_CELL poison;
        for (CUT_POINT& p : poison.p) p = {0x5A5A5A5A, 0x5A5A5A5A};
        std::vector<CUT_CELL> cells(size_t(g.cols * g.rows), poison);
        BuildCutPattern(k.W, k.H, k.Min, k.distort, cells.data(), nullptr, 0);
        auto abs = [&](int c, int r, int i) {
            const CUT_POINT p = cells[size_t(r * g.cols + c)].p[i];
            return CUT_POINT{p.x + c * g.cellW + g.cellW / 2, p.y + r * g.cellH + g.cellH / 2};
        };
        const int halfW = g.cellW / 2, halfH = g.cellH / 2;
        for (int r = 0; r < g.rows; ++r) {
            for (int c = 0; c < g.cols; ++c) {
                const CUT_CELL& cell = cells[size_t(r * g.cols + c)];
                for (const CUT_POINT& p : cell.p) {
                    ASSERT_LT(std::abs(p.x), g.cellW * 2) << c << "," << r;
                    ASSERT_LT(std::abs(p.y), g.cellH * 2) << c << "," << r;
                }
                if (c + 1 < g.cols) {
                    EXPECT_TRUE(Same(abs(c, r, 6), abs(c + 1, r, 0)));
                    EXPECT_TRUE(Same(abs(c, r, 12), abs(c + 1, r, 18)));
                    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(Same(abs(c, r, 6 + i), abs(c + 1, r, 24 - i)));
                }
                if (r + 1 < g.rows) {
                    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(Same(abs(c, r, 18 - i), abs(c, r + 1, i)));
                }
                if (r == 0) {
                    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(Same(cell.p[i], {0, -halfH}));
                }
                if (r == g.rows - 1) {
                    for (int i = 13; i <= 17; ++i) EXPECT_TRUE(Same(cell.p[i], {0, halfH}));
                }
                if (c == 0) {
                    for (int i : {0, 18, 19, 20, 21, 22, 23}) EXPECT_EQ(cell.p[i].x, -halfW);
                }
                if (c == g.cols - 1) {
                    for (int i = 6; i <= 12; ++i) EXPECT_EQ(cell.p[i].x, halfW);
                }
            }
        }
    }
}

TEST(CutPattern, TabIsDrawnOnlyOverNonZeroTexels) {
    const int W = 300, H = 200;
    KNOB_PROFILE k;
    DefaultKnobProfile(k);
    MapKnob(150, 0, 150, 200, k, false);
    std::vector<uint32_t> blank(size_t(W * H), 0), full(size_t(W * H), 0xFFFFFFFF);
    DrawKnobOutline(150, 0, 150, 200, k, W, H, blank.data(), 0x00FFFFFF, 5);
    DrawKnobOutline(150, 0, 150, 200, k, W, H, full.data(), 0x00FFFFFF, 5);
    // The tip of the tab is drawn on the white mask only; the straight ends on both.
    const CUT_POINT tipPoint = QuadBezierMid(k.k[2], k.k[3], k.k[4], 0.5);
    const size_t tip = size_t(tipPoint.y) * W + size_t(tipPoint.x);
    int tipFull = 0, tipBlank = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            tipFull += full[tip + size_t(dy * W + dx)] == 0x00FFFFFF;
            tipBlank += blank[tip + size_t(dy * W + dx)] == 0x00FFFFFF;
        }
    EXPECT_GT(tipFull, 0);
    EXPECT_EQ(tipBlank, 0);
    EXPECT_EQ(blank[size_t(5 * W + 150)], 0x00FFFFFFu);
    EXPECT_EQ(full[size_t(5 * W + 150)], 0x00FFFFFFu);
}

TEST(CutPattern, OutlineHaloOnFourNeighbours) {
    std::vector<uint32_t> t(25, 0x00FFFFFF);
    t[12] = 0xFFFFFFFF;
    t[0] = 0xFFFFFFFF;  // a corner: only its two existing neighbours change
    OutlineColourTexels(t.data(), 5, 5, 0xFFFFFFFF);
    const uint32_t H = 0x77FFFFFF, O = 0xFFFFFFFF, _ = 0x00FFFFFF;
    const std::vector<uint32_t> want = {O, H, _, _, _,
                                        H, _, H, _, _,
                                        _, H, O, H, _,
                                        _, _, H, _, _,
                                        _, _, _, _, _};
    EXPECT_EQ(t, want);
}

TEST(CutPattern, PointInOutline) {
    const Pattern pat(1024, 768, 5, 1.0f);
    const CUT_CELL& cell = pat.Cell(2, 2);
    EXPECT_TRUE(PointInCutOutline(cell.p, 24, 500, 400, 500, 400));
    EXPECT_FALSE(PointInCutOutline(cell.p, 24, 500, 400, 500 + 146, 400));
    EXPECT_FALSE(PointInCutOutline(cell.p, 24, 500, 400, 500, 400 + 160));
}

// Edges drawn side by side on several threads leave the same texels as one after another.
TEST(CutPattern, DrawingOnThreadsGivesTheSameTexels) {
    for (uint32_t colour : {0x00FFFFFFu, 0u, 0xFFFFFFFFu}) {
        const int W = 1024, H = 768;
        const CUT_GRID g = CutGrid(W, H, 22);
        std::vector<CUT_CELL> one(size_t(g.cols * g.rows), CUT_CELL{}), many(size_t(g.cols * g.rows), CUT_CELL{});
        std::vector<uint32_t> a(size_t(W * H), 0xFFFFFFFF), b(size_t(W * H), 0xFFFFFFFF);
        BuildCutPattern(W, H, 22, 1.0f, one.data(), a.data(), colour, 1);
        BuildCutPattern(W, H, 22, 1.0f, many.data(), b.data(), colour, 7);
        EXPECT_TRUE(a == b) << std::hex << colour;
        EXPECT_EQ(0, std::memcmp(one.data(), many.data(), one.size() * sizeof(CUT_CELL)));
    }
}

// The first eight vertical edges of the worked picture: a flipped tab (1) sticks into the
// right-hand cell, an unflipped one (0) into the left-hand cell.
TEST(CutPattern, TabDirectionsOfTheWorkedPicture) {
    const Pattern pat(1024, 768, 5, 1.0f);
    const int flips[8] = {1, 1, 0, 1, 0, 0, 0, 0};
    for (int k = 0; k < 8; ++k) {
        const int c = 1 + k / 5, r = k % 5;
        const CUT_POINT a = pat.Abs(c, r, 0), b = pat.Abs(c, r, 18);
        const int tipX = pat.Abs(c - 1, r, 9).x;  // K3, the tab's tip, seen from the left cell
        EXPECT_EQ(tipX > (a.x + b.x) / 2, flips[k] == 1) << "edge " << k;
    }
}

// Curves are drawn as 100 lines between points of the curve; the drawing leaves out lines
// of no length, which must not change a texel. Short, long, clipped and degenerate curves
// against the line-by-line drawing.
TEST(CutPattern, CurvesDrawLikeTheirHundredLines) {
    struct Case {
        CUT_POINT p0, p1, p2;
    };
    const Case cases[] = {
        {{10, 10}, {12, 11}, {14, 10}},   {{5, 40}, {30, 2}, {60, 45}},  {{0, 0}, {0, 0}, {0, 0}},
        {{-8, 20}, {20, -9}, {70, 70}},   {{33, 5}, {33, 30}, {33, 58}}, {{50, 50}, {49, 50}, {50, 49}},
    };
    const int w = 64, h = 64;
    for (const Case& k : cases) {
        for (const bool mid : {true, false}) {
            SCOPED_TRACE(testing::Message() << k.p0.x << "," << k.p0.y << " mid " << mid);
            auto at = [&](double t) { return mid ? QuadBezierMid(k.p0, k.p1, k.p2, t) : QuadBezier(k.p0, k.p1, k.p2, t); };
            std::vector<uint32_t> expected(size_t(w * h), 1), got(size_t(w * h), 1);
            double t = 0.0;
            CUT_POINT prev = at(t);
            for (int i = 0; i < 100; ++i) {
                t += 0.01;
                const CUT_POINT next = at(t);
                DrawLineInto(prev.x, prev.y, next.x, next.y, w, h, expected.data(), 9);
                prev = next;
            }
            if (mid) DrawCurveInto(k.p0, k.p1, k.p2, w, h, got.data(), 9);
            else DrawQuadCurveInto(k.p0, k.p1, k.p2, w, h, got.data(), 9);
            EXPECT_TRUE(got == expected);
        }
    }
}
