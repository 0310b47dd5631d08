// Plays whole puzzles through the real pieces system the way a player does: the mouse is
// moved, pressed and released frame by frame through JINPUT, pieces are turned upright
// with right clicks and dragged next to the piece they belong beside.
#include <gtest/gtest.h>

#include <algorithm>

#include "ST/sprite.h"
#include "play_interact_world.h"

namespace {

using playtest::Point;
using playtest::World;

bool SameUnit(const PUZZLE_PIECE* a, const PUZZLE_PIECE* b) {
    return a == b || (a->nstr != 0 && a->nstr == b->nstr);
}

// One move of the solver: a piece outside grid[0]'s unit, visible at its centre, with a
// grid neighbour inside that unit; it is turned upright and dragged beside that neighbour.
// False when no such piece exists.
bool PlaceOnePiece(World& w, bool rotation) {
    GAME::PUZZLE_PIECES_SYSTEM& s = *w.sys;
    const PUZZLE_PIECE* anchor = s.grid[0];
    for (PUZZLE_PIECE* p : s.pieces) {
        if (SameUnit(p, anchor)) continue;
        const Point c = World::PosOf(p);
        const int hit = s.PieceAtPoint(c.x, c.y);
        if (hit == 0 || !SameUnit(s.pieces[hit - 1], p)) continue;
        const int dirs[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& d : dirs) {
            const int col = p->col + d[0], row = p->row + d[1];
            if (col < 0 || row < 0 || col >= s.cols || row >= s.rows) continue;
            const PUZZLE_PIECE* q = s.grid[row * s.cols + col];
            if (!SameUnit(q, anchor)) continue;
            if (rotation)
                for (int k = (4 - p->trt) % 4; k > 0; --k) w.RightClick(World::PosOf(p));
            const Point from = World::PosOf(p);
            const Point at = World::PosOf(q);
            const Point to{at.x - d[0] * p->cellW, at.y - d[1] * p->cellH};
            w.Drag(from, to);
            return true;
        }
    }
    return false;
}

void Solve(World& w, bool rotation) {
    GAME::PUZZLE_PIECES_SYSTEM& s = *w.sys;
    PUZZLE_PIECE* first = s.grid[0];
    if (rotation)
        for (int k = (4 - first->trt) % 4; k > 0; --k) w.RightClick(World::PosOf(first));
    ASSERT_EQ(first->trt, 0);
    w.Drag(World::PosOf(first), w.Home(0, 0));
    for (int step = 0; step < 64 && s.regF > 1; ++step) {
        const int joinsBefore = s.regCg;
        ASSERT_TRUE(PlaceOnePiece(w, rotation)) << "no piece can be placed at step " << step;
        EXPECT_GT(s.regCg, joinsBefore) << "the drop at step " << step << " joined nothing";
    }
}

class SolveTest : public ::testing::TestWithParam<bool> {};

TEST_P(SolveTest, DraggingPiecesHomeSolvesA3x3Puzzle) {
    const bool rotation = GetParam();
    World w;
    ASSERT_TRUE(w.StartPuzzle(300, 300, 3, rotation));
    GAME::PUZZLE_PIECES_SYSTEM& s = *w.sys;
    ASSERT_EQ(s.cols, 3);
    ASSERT_EQ(s.rows, 3);
    if (rotation) {
        const bool anyTurned = std::any_of(s.grid.begin(), s.grid.end(),
                                           [](const PUZZLE_PIECE* p) { return p->trt != 0; });
        ASSERT_TRUE(anyTurned) << "the cut turned no piece; the test would not turn anything";
    }

    Solve(w, rotation);
    ASSERT_EQ(s.regF, 1);
    EXPECT_EQ(s.regCg, 8);
    EXPECT_GE(s.winState, 0) << "the last join starts the closing sparkles";

    // The closing sparkles run about four seconds; then the solve is reported once.
    int solvedReports = 0;
    for (int k = 0; k < 500; ++k)
        if (w.Frame() == 0x36) ++solvedReports;
    EXPECT_EQ(s.winState, -2);
    EXPECT_EQ(solvedReports, 1);
    EXPECT_EQ(w.lastResult, 1) << "the picture is whole";

    const int g = s.grid[0]->nstr;
    ASSERT_NE(g, 0);
    for (const PUZZLE_PIECE* p : s.grid) {
        EXPECT_EQ(p->nstr, g);
        EXPECT_EQ(p->trt, 0);
        const Point at = World::PosOf(p), home = w.Home(p->col, p->row);
        EXPECT_NEAR(at.x, home.x, 1) << "piece " << p->col << "," << p->row;
        EXPECT_NEAR(at.y, home.y, 1) << "piece " << p->col << "," << p->row;
    }
}

INSTANTIATE_TEST_SUITE_P(Rotation, SolveTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Turned" : "Upright"; });

}  // namespace
