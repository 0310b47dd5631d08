// Joining on a real cut: the tolerances of the join tests, the bookkeeping of a join
// (ids, pile runs, frame counters, score) and the mended faults around groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

#include "ST/sprite.h"
#include "play_interact_world.h"

namespace {

using playtest::Point;
using playtest::World;

class JoinTest : public playtest::TableTest {
  protected:
    // A 3 x 3 cut of 100 x 100 cells (4 x 4 when asked), every piece landed. The cut is
    // reseeded, so every start lays the pieces out alike.
    void Start(int n = 3, bool rotation = false) {
        delete w.sys;
        w.sys = nullptr;
        ASSERT_TRUE(w.StartPuzzle(100 * n, 100 * n, n, rotation));
        s = w.sys;
        ASSERT_EQ(s->cols, n);
        // Every piece out of play unless a case brings it in: a piece not fully shown never
        // joins, so stray pieces on the table cannot take part.
        for (PUZZLE_PIECE* p : s->pieces) p->alpha = 0.5f;
    }
    // Puts p's unit so that p's centre is at (x, y), and brings its unit into play.
    void Place(PUZZLE_PIECE* p, int x, int y) {
        const Point at = World::PosOf(p);
        s->MovePieceAt(Index(p), static_cast<float>(x - at.x), static_cast<float>(y - at.y));
        for (PUZZLE_PIECE* q : s->pieces)
            if (q == p || (p->nstr != 0 && q->nstr == p->nstr)) q->alpha = 1.0f;
    }
    // Drops a beside b (its grid neighbour) exactly and joins.
    bool JoinBeside(PUZZLE_PIECE* a, PUZZLE_PIECE* b) {
        const Point at = World::PosOf(b);
        Place(b, at.x, at.y);
        Place(a, at.x + (a->col - b->col) * a->cellW, at.y + (a->row - b->row) * a->cellH);
        return s->TryJoinPiece(Index(a));
    }
    // Every group stands in one unbroken run of the pile.
    bool GroupsAreRuns() const {
        std::set<int> seen;
        int prev = -1;
        for (const PUZZLE_PIECE* p : s->pieces) {
            if (p->nstr != 0 && p->nstr != prev && !seen.insert(p->nstr).second) return false;
            prev = p->nstr;
        }
        return true;
    }
};

struct ToleranceCase {
    const char* name;
    int along;   // offset from the exact spot along the join direction
    int across;  // offset across it
    bool joins;
};

TEST_F(JoinTest, DistanceAndAlignmentTolerances) {
    const ToleranceCase cases[] = {
        {"exact", 0, 0, true},         {"nine further", 9, 0, true},
        {"ten further", 10, 0, false}, {"nine closer", -9, 0, true},
        {"ten closer", -10, 0, false}, {"nine across", 0, 9, true},
        {"ten across", 0, 10, false},  {"nine back across", 0, -9, true},
    };
    for (const ToleranceCase& c : cases) {
        Start();
        PUZZLE_PIECE* b = Cell(0, 1);
        PUZZLE_PIECE* a = Cell(1, 1);  // a lies right of b
        Place(b, 300, 400);
        Place(a, 300 + a->cellW + c.along, 400 + c.across);
        const bool joined = s->TryJoinPiece(Index(a));
        EXPECT_EQ(joined, c.joins) << c.name;
        if (joined) {
            EXPECT_EQ(World::PosOf(a).x - World::PosOf(b).x, a->cellW) << c.name;
            EXPECT_EQ(World::PosOf(a).y, World::PosOf(b).y) << c.name;
        }
    }
}

TEST_F(JoinTest, PiecesThatMustNotJoin) {
    struct Case {
        const char* name;
        void (*spoil)(PUZZLE_PIECE* a, PUZZLE_PIECE* b);
        bool wrongSide;
    };
    const Case cases[] = {
        {"wrong side", [](PUZZLE_PIECE*, PUZZLE_PIECE*) {}, true},
        {"different turns", [](PUZZLE_PIECE* a, PUZZLE_PIECE*) { a->trt = 2; }, false},
        {"fading", [](PUZZLE_PIECE* a, PUZZLE_PIECE*) { a->alpha = 0.99f; }, false},
        {"still turning", [](PUZZLE_PIECE* a, PUZZLE_PIECE*) { a->spin = 0.5f; }, false},
        {"neighbour turning", [](PUZZLE_PIECE*, PUZZLE_PIECE* b) { b->spin = 0.5f; }, false},
    };
    for (const Case& c : cases) {
        Start();
        PUZZLE_PIECE* b = Cell(0, 1);
        PUZZLE_PIECE* a = Cell(1, 1);
        Place(b, 300, 400);
        Place(a, c.wrongSide ? 300 - a->cellW : 300 + a->cellW, 400);
        c.spoil(a, b);
        EXPECT_FALSE(s->TryJoinPiece(Index(a))) << c.name;
        EXPECT_EQ(a->nstr, 0) << c.name;
    }
}

TEST_F(JoinTest, QuarterTurnedPiecesJoinInTheTurnedDirection) {
    // Turned once clockwise, a cell's right-hand neighbour lies below it on the screen.
    Start();
    PUZZLE_PIECE* a = Cell(0, 0);
    PUZZLE_PIECE* b = Cell(1, 0);
    a->trt = b->trt = 1;
    Place(b, 400, 400);
    Place(a, 400, 400 - a->cellH);
    EXPECT_TRUE(s->TryJoinPiece(Index(a)));

    Start();
    a = Cell(0, 0);
    b = Cell(1, 0);
    a->trt = b->trt = 1;
    Place(b, 400, 400);
    Place(a, 400 - a->cellW, 400);  // side by side as if upright: wrong for a quarter turn
    EXPECT_FALSE(s->TryJoinPiece(Index(a)));
}

struct MergeStep {
    int ac, ar;  // the piece dropped
    int bc, br;  // the neighbour it is dropped beside
    int regBrAfter;
};

TEST_F(JoinTest, GroupMergeOrderKeepsIdsRunsAndFrameCount) {
    // 4 x 4: twelve border pieces; the inner four can form a group without border pieces.
    const MergeStep steps[] = {
        {1, 0, 0, 0, 11},  // two loose border pieces
        {1, 1, 1, 0, 11},  // a loose inner piece onto a group with border pieces
        {2, 2, 2, 1, 11},  // two loose inner pieces
        {3, 1, 2, 1, 11},  // a loose border piece onto a group without border pieces
        {2, 1, 1, 1, 10},  // a group with border pieces onto another
        {3, 0, 3, 1, 9},   // a loose border piece onto a group with border pieces
        {0, 3, 2, 2, 9},   // not neighbours: nothing happens
    };
    Start(4);
    int joins = 0;
    for (const MergeStep& st : steps) {
        PUZZLE_PIECE* a = Cell(st.ac, st.ar);
        PUZZLE_PIECE* b = Cell(st.bc, st.br);
        const int idsBefore = s->cstr;
        const int oldA = a->nstr, oldB = b->nstr;
        const bool joined = JoinBeside(a, b);
        const bool adjacent = std::abs(st.ac - st.bc) + std::abs(st.ar - st.br) == 1;
        ASSERT_EQ(joined, adjacent) << st.ac << "," << st.ar;
        if (!joined) continue;
        ++joins;
        EXPECT_EQ(a->nstr, idsBefore + 1);
        EXPECT_EQ(b->nstr, a->nstr);
        for (const PUZZLE_PIECE* p : s->pieces) {
            if (oldA != 0) {
                EXPECT_NE(p->nstr, oldA) << "old id of a survives";
            }
            if (oldB != 0) {
                EXPECT_NE(p->nstr, oldB) << "old id of b survives";
            }
        }
        EXPECT_EQ(s->pieces.front()->nstr, a->nstr) << "the new group is raised to the front";
        EXPECT_TRUE(GroupsAreRuns());
        EXPECT_EQ(s->regBr, st.regBrAfter) << st.ac << "," << st.ar;
        EXPECT_EQ(s->regF, 16 - joins);
        EXPECT_EQ(s->droppedGroup, a->nstr);
        EXPECT_EQ(s->glowGroup, a->nstr);
        for (const PUZZLE_PIECE* p : s->pieces)
            if (p->nstr == a->nstr) {
                EXPECT_EQ(p->lift, 1.0f);
                EXPECT_EQ(p->liftDir, -1);
            }
    }
    EXPECT_EQ(s->regCg, joins);
}

TEST_F(JoinTest, ScoreOfChainedAndTimedJoins) {
    Start();
    struct Case {
        float regT;
        int points;  // trunc(f * size + 12), f = 2 / regT, or 2 when regT is 0
    };
    // Two loose pieces (size 2), then a third piece onto them (size 3), then a fourth.
    const Case cases[] = {{10.0f, 12}, {0.0f, 18}, {1.0f, 20}};
    const int order[][4] = {{0, 0, 1, 0}, {2, 0, 1, 0}, {0, 1, 0, 0}};
    int score = 0;
    for (int k = 0; k < 3; ++k) {
        s->regT = cases[k].regT;
        ASSERT_TRUE(JoinBeside(Cell(order[k][0], order[k][1]), Cell(order[k][2], order[k][3])));
        score += cases[k].points;
        EXPECT_EQ(s->regSc, score) << "join " << k;
        EXPECT_EQ(s->regT, 0.0f);
    }
}

TEST_F(JoinTest, TheLastJoinStartsFourSecondsOfClosingSparkles) {
    Start();
    const int order[][4] = {{1, 0, 0, 0}, {2, 0, 1, 0}, {0, 1, 0, 0}, {1, 1, 1, 0},
                            {2, 1, 2, 0}, {0, 2, 0, 1}, {1, 2, 1, 1}, {2, 2, 2, 1}};
    for (const auto& o : order) {
        ASSERT_EQ(s->winState, -1);
        s->regT = 1.0f;
        ASSERT_TRUE(JoinBeside(Cell(o[0], o[1]), Cell(o[2], o[3])));
    }
    EXPECT_EQ(s->regF, 1);
    EXPECT_EQ(s->winState, 0) << "the top-left piece flashes first";
    const int glowing = s->glowGroup;
    EXPECT_EQ(glowing, s->grid[0]->nstr);
    int frames = 0;
    int glowEnd = 0;
    while (s->winState != -2 && frames < 1000) {
        w.Frame();
        ++frames;
        if (glowEnd == 0 && s->glowGroup == -1) glowEnd = frames;
    }
    // Twelve more flashes at 0.3 s steps, then solved: about 3.9 s at 10 ms a frame.
    EXPECT_GE(frames, 385);
    EXPECT_LE(frames, 410);
    EXPECT_GE(glowEnd, 99) << "the join glow lasts one second";
    EXPECT_LE(glowEnd, 103);
}

TEST_F(JoinTest, SinkingWithAFrameSizeLargerThanThePileStaysInRange) {
    // The frame size comes back from save files; a damaged one must not send a sink
    // outside the pile.
    Start();
    ASSERT_TRUE(JoinBeside(Cell(1, 0), Cell(0, 0)));
    ASSERT_TRUE(JoinBeside(Cell(1, 2), Cell(1, 1)));
    const int g = Cell(1, 1)->nstr;
    s->regBr = 1;
    s->regF = 5;
    for (int bad : {1000, -1000}) {
        s->regFinishP = bad;
        s->SinkGroup(g, true);
        s->SinkPlacedPiece(Index(Cell(2, 2)));
        EXPECT_EQ(s->pieces.size(), 9u);
        EXPECT_TRUE(GroupsAreRuns());
    }
}

TEST_F(JoinTest, AJoinAnInstantAfterTheLastScoresWithoutOverflow) {
    // The speed factor 2 / regT grows without bound as regT nears 0; the points and the
    // score stop at the largest int instead of wrapping.
    Start();
    s->regT = 1e-9f;
    ASSERT_TRUE(JoinBeside(Cell(1, 0), Cell(0, 0)));
    EXPECT_EQ(s->regSc, INT_MAX);
    s->regT = 1e-9f;
    ASSERT_TRUE(JoinBeside(Cell(2, 0), Cell(1, 0)));
    EXPECT_EQ(s->regSc, INT_MAX);
    EXPECT_EQ(s->regPf, INT_MAX);
}

TEST_F(JoinTest, AFastCollectorPlacementStaysFixedWhenJoined) {
    // A piece joined to a fixed one becomes fixed too, so the group cannot be dragged off
    // home or turned half-way.
    Start();
    PUZZLE_PIECE* b = Cell(0, 0);
    const Point home = w.Home(0, 0);
    Place(b, home.x + 5, home.y - 4);
    ASSERT_EQ(s->SnapHome(Index(b)), 1);
    EXPECT_EQ(World::PosOf(b).x, home.x);
    EXPECT_EQ(World::PosOf(b).y, home.y);
    ASSERT_TRUE(b->fixed);
    PUZZLE_PIECE* a = Cell(1, 0);
    ASSERT_TRUE(JoinBeside(a, b));
    EXPECT_TRUE(a->fixed);
    // A press on it is refused: a rubber band starts instead of a drag.
    const Point at = World::PosOf(a);
    w.Move(at);
    w.Frame();
    w.LeftDown();
    w.Frame();
    EXPECT_EQ(s->dragged, 0);
    EXPECT_TRUE(s->bandOn);
    w.LeftUp();
    w.Frame();
}

TEST_F(JoinTest, SnapHomeOnlyWithinAThirdOfTheCellAndUpright) {
    struct Case {
        int dx, dy, trt;
        int snaps;
    };
    const Case cases[] = {
        {20, 0, 0, 1}, {33, 0, 0, 0}, {23, 23, 0, 1}, {24, 24, 0, 0}, {5, 0, 1, 0}};
    for (const Case& c : cases) {
        Start();
        PUZZLE_PIECE* p = Cell(1, 1);
        p->trt = c.trt;
        const Point home = w.Home(1, 1);
        Place(p, home.x + c.dx, home.y + c.dy);
        EXPECT_EQ(s->SnapHome(Index(p)), c.snaps) << c.dx << "," << c.dy << " trt " << c.trt;
        EXPECT_EQ(p->fixed, c.snaps);
    }
}

}  // namespace
