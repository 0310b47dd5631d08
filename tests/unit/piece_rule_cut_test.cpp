// The piece-count rule's smallest cell, measured on the cutter: every grid the rule allows gives
// every piece picture of its own, at no distortion and at full distortion, and below the
// smallest cell there are pictures whose cut leaves a piece with none. On the real pieces system
// a puzzle at the rule's smallest cells, turned or not, is cut whole and can be won.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "GAME/data/piece_rule.h"
#include "ST/sprite.h"
#include "play_interact_world.h"
#include "unit/cut_reference.h"

namespace {

// Texels of picture each piece's fill takes (before shading, which also makes the cut-line
// texels around a piece opaque: a piece whose fill took nothing still shows a speck of those).
std::vector<int> OwnTexels(int W, int H, int Min, float distort) {
    cutref::Cut cut(W, H, Min, distort);
    cut.Fill();
    std::vector<int> own;
    for (const std::vector<uint32_t>& piece : cut.pieces)
        own.push_back(int(std::count_if(piece.begin(), piece.end(),
                                        [](uint32_t t) { return (t >> 24) == 255; })));
    return own;
}

int EmptyPieces(int W, int H, int Min, float distort) {
    const std::vector<int> own = OwnTexels(W, H, Min, distort);
    return int(std::count(own.begin(), own.end(), 0));
}

// For every cell side below the rule's smallest, a picture whose cut leaves a piece without
// picture of its own: the smallest found for that side. Also the pictures of the reports.
TEST(PieceRuleCut, BelowTheSmallestCellSomePieceHoldsNoPicture) {
    struct Case {
        int W, H, Min;
        float distort;
        int cell;  // CutSmallestCell
    } const cases[] = {
        {1, 1, 1, 1.0f, 1},
        {2, 2, 1, 1.0f, 2},
        {3, 3, 1, 1.0f, 3},
        {12, 4, 1, 1.0f, 4},
        {15, 10, 2, 1.0f, 5},
        {30, 12, 2, 1.0f, 6},
        {43, 19, 2, 1.0f, 7},
        {44, 19, 2, 1.0f, 8},
        {45, 19, 2, 1.0f, 9},
        {40, 40, 4, 1.0f, 10},
        {275, 101, 9, 1.0f, 11},
        {306, 109, 9, 1.0f, 12},
        {12, 12, 4, 0.0f, 3},
        {12, 12, 4, 1.0f, 3},
        {24, 48, 12, 1.0f, 2},
        {48, 1, 1, 0.0f, 1},
        // The rounded 13-texel cells of 600x300 at 24 across run past the picture's right edge.
        {600, 300, 24, 1.0f, -11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H) + " Min " +
                     std::to_string(c.Min) + " distortion " + std::to_string(c.distort));
        EXPECT_EQ(CutSmallestCell(c.W, c.H, CutGrid(c.W, c.H, c.Min)), c.cell);
        EXPECT_LT(c.cell, kMinCutCell);
        EXPECT_FALSE(CutGridAllowed(c.W, c.H, c.Min));
        EXPECT_GT(EmptyPieces(c.W, c.H, c.Min, c.distort), 0);
    }
}

// Every grid the rule allows near its smallest cell (13 to 16 texels), on shapes from square to
// a 30:1 strip either way up, at every side it allows: each piece takes a tenth of the smallest
// cell or more (the least seen is a seventh), with no distortion and with full distortion.
TEST(PieceRuleCut, EveryCutTheRuleAllowsGivesEveryPieceItsPicture) {
    const double shapes[] = {1.0, 1.25, 4.0 / 3.0, 1.5, 16.0 / 9.0, 2.0, 2.6, 4.0, 7.5, 13.0, 30.0};
    int grids = 0;
    double worst = 1.0;
    for (const double shape : shapes)
        for (int shortSide = kMinCutCell; shortSide <= 24 * 16;
             shortSide += shortSide < 30 ? 1 : 19)
            for (const bool upright : {false, true}) {
                const int longSide = int(shortSide * shape + 0.5);
                const int W = upright ? shortSide : longSide, H = upright ? longSide : shortSide;
                for (int Min = kMinCutShortSide; Min <= kMaxCutShortSide; ++Min) {
                    const int cell = CutSmallestCell(W, H, CutGrid(W, H, Min));
                    if (!CutGridAllowed(W, H, Min) || cell > kMinCutCell + 3) continue;
                    ++grids;
                    for (const float distort : {0.0f, 1.0f}) {
                        const std::vector<int> own = OwnTexels(W, H, Min, distort);
                        const int least = *std::min_element(own.begin(), own.end());
                        ASSERT_GE(least * 10, cell * cell)
                            << W << "x" << H << " Min " << Min << " distortion " << distort;
                        worst = std::min(worst, double(least) / (cell * cell));
                    }
                }
            }
    EXPECT_GT(grids, 500) << grids
                          << " grids: the sweep reaches too few of the rule's smallest cells";
    std::printf("%d grids; the least a piece took: %.3f of the smallest cell\n", grids, worst);
}

// The real pieces system at the rule's smallest cells, pieces turned or not, straight or fully
// distorted: every piece is cut with picture in it, and joining them all wins the puzzle.
TEST(PieceRuleCut, APuzzleOfTheSmallestCellsIsCutWholeAndWon) {
    struct Case {
        int W, H, Min;
        bool rotation;
        float distort;
    } const cases[] = {
        {26, 26, 2, false, 0.0f},    {26, 26, 2, true, 1.0f},    {39, 26, 2, true, 1.0f},
        {1300, 100, 1, false, 1.0f}, {100, 1300, 1, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H) + " Min " +
                     std::to_string(c.Min));
        ASSERT_TRUE(CutGridAllowed(c.W, c.H, c.Min));
        playtest::World w;
        ASSERT_TRUE(w.StartPuzzle(c.W, c.H, c.Min, c.rotation, c.distort));
        GAME::PUZZLE_PIECES_SYSTEM& s = *w.sys;
        ASSERT_EQ(int(s.grid.size()), s.cols * s.rows);
        for (const PUZZLE_PIECE* p : s.grid) {
            const JINTEX tex = p->sprite->quad.tex;
            ASSERT_TRUE(tex->contentKnown);
            EXPECT_LE(tex->content.x0, tex->content.x1);
        }
        ASSERT_TRUE(playtest::JoinUntil(w, 2));
        ASSERT_TRUE(playtest::JoinOne(w));
        int solved = 0;
        for (int k = 0; k < 3000 && !solved; ++k) solved = w.Frame() == GAME::TABLE_SOLVED;
        EXPECT_TRUE(solved);
    }
}

}  // namespace
