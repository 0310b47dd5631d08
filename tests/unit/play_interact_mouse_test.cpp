// The mouse on the table, frame by frame through JINPUT: the rubber band, picks that must
// drop the selection, drops that join more than one unit, what a right press answers,
// turning during a drag, the completed frame, the table edge, and how a lifted piece is
// drawn.
#include <gtest/gtest.h>

#include <algorithm>

#include "ST/sprite.h"
#include "play_interact_world.h"

namespace {

using playtest::Point;
using playtest::World;

class MouseTest : public playtest::TableTest {
  protected:
    // A 3 x 3 cut of 100 x 100 cells with every piece parked in the bottom-right corner,
    // so the rest of the table is empty.
    void Start(bool rotation = false) {
        ASSERT_TRUE(w.StartPuzzle(300, 300, 3, rotation));
        s = w.sys;
        for (PUZZLE_PIECE* p : s->grid) Place(p, 880, 620);
    }
    void Place(PUZZLE_PIECE* p, int x, int y) {
        const Point at = World::PosOf(p);
        s->MovePieceAt(Index(p), static_cast<float>(x - at.x), static_cast<float>(y - at.y));
    }
    bool JoinBeside(PUZZLE_PIECE* a, PUZZLE_PIECE* b) {
        const Point at = World::PosOf(b);
        Place(a, at.x + (a->col - b->col) * a->cellW, at.y + (a->row - b->row) * a->cellH);
        return s->TryJoinPiece(Index(a));
    }
    void Band(Point from, Point to) { w.JumpDrag(from, to); }
    int PickedCount() const {
        return static_cast<int>(std::count_if(
            s->grid.begin(), s->grid.end(), [](const PUZZLE_PIECE* p) { return p->picked != 0; }));
    }
};

TEST_F(MouseTest, RubberBandKeepsOnlyASelectionOfTwoUnitsOrMore) {
    struct Case {
        const char* name;
        Point from, to;
        int picked;
    };
    // A at (200, 200), B at (400, 200); the group G of (1,1) and (1,2) at (300, 450)-(300, 550).
    const Case cases[] = {
        {"one loose piece", {90, 90}, {300, 300}, 0},
        {"two loose pieces", {90, 90}, {480, 300}, 2},
        {"drawn backwards", {480, 300}, {90, 90}, 2},
        {"one group alone", {180, 380}, {420, 620}, 0},
        {"two pieces and a group", {90, 90}, {420, 620}, 4},
        {"centres on the edge", {100, 200}, {400, 300}, 0},
    };
    for (const Case& c : cases) {
        delete w.sys;
        w.sys = nullptr;
        Start();
        Place(Cell(0, 0), 200, 200);
        Place(Cell(2, 2), 400, 200);
        Place(Cell(1, 1), 300, 450);
        ASSERT_TRUE(JoinBeside(Cell(1, 2), Cell(1, 1)));
        Band(c.from, c.to);
        EXPECT_EQ(PickedCount(), c.picked) << c.name;
        EXPECT_FALSE(s->bandOn) << c.name;
    }
}

TEST_F(MouseTest, AZeroHeightBandLeavesTheBandSpriteWhereItWas) {
    Start();
    w.Move({100, 100});
    w.Frame();
    w.LeftDown();
    w.Frame();
    w.Move({200, 160});
    w.Frame();
    const float x = s->bandSprite->x, y = s->bandSprite->y;
    const float qw = s->bandSprite->quad.v[3].x;
    w.Move({300, 100});  // level with the start
    w.Frame();
    EXPECT_EQ(s->bandSprite->x, x);
    EXPECT_EQ(s->bandSprite->y, y);
    EXPECT_EQ(s->bandSprite->quad.v[3].x, qw);
    w.LeftUp();
    w.Frame();
}

TEST_F(MouseTest, PressingAGroupOutsideTheSelectionDropsTheSelection) {
    // Otherwise the selected pieces stay picked, and a later group drop can leave a group
    // with one picked member that the next set drag tears out of its run.
    Start();
    Place(Cell(0, 0), 200, 200);
    Place(Cell(2, 2), 400, 200);
    Place(Cell(1, 1), 300, 450);
    ASSERT_TRUE(JoinBeside(Cell(1, 2), Cell(1, 1)));
    Band({90, 90}, {480, 300});
    ASSERT_EQ(PickedCount(), 2);
    w.Move(World::PosOf(Cell(1, 1)));
    w.Frame();
    w.LeftDown();
    w.Frame();
    EXPECT_NE(s->dragged, 0);
    EXPECT_EQ(PickedCount(), 0);
    w.LeftUp();
    w.Frame();
}

TEST_F(MouseTest, AGroupDroppedAgainstTwoUnitsJoinsOneNowAndTheOtherOnTheNextDrop) {
    Start();
    PUZZLE_PIECE* x = Cell(0, 0);
    PUZZLE_PIECE* y = Cell(2, 1);
    Place(x, 300, 300);
    Place(y, 500, 400);
    Place(Cell(1, 0), 700, 250);
    ASSERT_TRUE(JoinBeside(Cell(1, 1), Cell(1, 0)));
    ASSERT_EQ(s->regCg, 1);
    // (1,0) lands beside X and, with it, (1,1) beside Y: the first join renames the group
    // and ends the walk over it.
    w.Drag(World::PosOf(Cell(1, 0)), {400, 300});
    EXPECT_EQ(s->regCg, 2);
    const int g = Cell(1, 0)->nstr;
    EXPECT_EQ(Cell(1, 1)->nstr, g);
    EXPECT_NE(x->nstr == g, y->nstr == g) << "exactly one of the two units joined";
    // Picking the group up and putting it down where it lies makes the second join.
    const Point at = World::PosOf(Cell(1, 0));
    w.Drag(at, at);
    EXPECT_EQ(s->regCg, 3);
    const int h = x->nstr;
    EXPECT_NE(h, 0);
    EXPECT_EQ(y->nstr, h);
    EXPECT_EQ(Cell(1, 0)->nstr, h);
    EXPECT_EQ(Cell(1, 1)->nstr, h);
}

TEST_F(MouseTest, ARightPressDuringADragTurnsTheDraggedPieceAndTheDragGoesOn) {
    Start(true);
    PUZZLE_PIECE* p = Cell(1, 1);
    Place(p, 400, 400);
    const int trt = p->trt;
    w.Move({400, 400});
    w.Frame();
    w.LeftDown();
    w.Frame();
    w.Move({420, 410});
    w.Frame();
    w.RightDown();
    w.Frame();
    EXPECT_GT(p->spin, 0.0f);
    EXPECT_EQ(s->pieces.at(s->dragged - 1), p);
    w.RightUp();
    w.Frames(20);
    EXPECT_EQ(p->trt, (trt + 1) % 4);
    EXPECT_EQ(p->spin, 0.0f);
    w.Move({450, 430});
    w.Frame();
    EXPECT_NEAR(p->sprite->x, 450, 2);
    EXPECT_NEAR(p->sprite->y, 430, 2);
    w.LeftUp();
    w.Frame();
    EXPECT_EQ(s->dragged, 0);
}

TEST_F(MouseTest, RightPressResults) {
    struct Case {
        const char* name;
        bool rotation, onPiece, hint, magnifier, hintOnPiece;
        int result;
        bool turns, hintAfter;
    };
    const Case cases[] = {
        {"turning off, empty table", false, false, true, false, false, 0, false, true},
        {"turning off, on a piece", false, true, false, false, false, 0, false, false},
        {"empty table, no hint", true, false, false, false, false, 0, false, false},
        {"empty table ends the hint", true, false, true, false, false, 0x3EC, false, false},
        {"a piece off the hint, no hint shown", true, true, false, false, false, 0x3EC, true, false},
        {"a piece off the hint ends it", true, true, true, false, false, 0x3EC, true, false},
        {"a hint piece keeps the hint", true, true, true, false, true, 0, true, true},
        {"the magnifier closes first", true, true, true, true, false, 0x3EF, false, true},
    };
    for (const Case& c : cases) {
        delete w.sys;
        w.sys = nullptr;
        Start(c.rotation);
        PUZZLE_PIECE* p = Cell(1, 1);
        Place(p, 400, 400);
        s->hintOn = c.hint;
        s->hintARow = c.hintOnPiece ? 1 : 0;
        s->hintACol = c.hintOnPiece ? 1 : 0;
        s->magnifierOn = c.magnifier;
        const Point at = c.onPiece ? Point{400, 400} : Point{300, 300};
        w.Move(at);
        w.Frame();
        w.RightDown();
        EXPECT_EQ(w.Frame(), c.result) << c.name;
        EXPECT_EQ(p->spin > 0, c.turns) << c.name;
        EXPECT_EQ(s->hintOn != 0, c.hintAfter) << c.name;
        EXPECT_EQ(s->dragged, 0) << c.name;
        w.RightUp();
        w.Frames(20);
    }
}

TEST_F(MouseTest, TheCompletedFrameGoesHomeAndCannotBeDragged) {
    Start();
    Place(Cell(0, 0), 300, 300);
    const int ring[][2] = {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    PUZZLE_PIECE* prev = Cell(0, 0);
    for (const auto& c : ring) {
        PUZZLE_PIECE* next = Cell(c[0], c[1]);
        ASSERT_TRUE(JoinBeside(next, prev));
        prev = next;
    }
    EXPECT_EQ(s->regBr, 1);
    EXPECT_EQ(s->regFinishP, 8);
    EXPECT_EQ(s->borderRun, 0) << "the highlight run starts when the frame is complete";
    w.Frames(250);
    EXPECT_EQ(s->borderRun, -2);
    // Pinned by whole-pixel steps from a fractional position: within a pixel of home.
    const Point home = w.Home(0, 0);
    EXPECT_NEAR(Cell(0, 0)->sprite->x, home.x, 1.0f);
    EXPECT_NEAR(Cell(0, 0)->sprite->y, home.y, 1.0f);
    EXPECT_EQ(s->pieces.back()->nstr, Cell(0, 0)->nstr) << "the frame lies at the back";

    const Point on = World::PosOf(Cell(1, 0));
    w.Move(on);
    w.Frame();
    w.LeftDown();
    w.Frame();
    EXPECT_EQ(s->dragged, 0);
    EXPECT_TRUE(s->bandOn);
    w.Move({on.x + 50, on.y + 50});
    w.Frame();
    w.LeftUp();
    w.Frame();
    EXPECT_EQ(World::PosOf(Cell(1, 0)).x, on.x);
    EXPECT_EQ(World::PosOf(Cell(1, 0)).y, on.y);
}

TEST_F(MouseTest, APieceDroppedPastTheTableEdgeDriftsBack) {
    Start();
    PUZZLE_PIECE* p = Cell(1, 1);
    Place(p, 400, 400);
    w.Drag({400, 400}, {990, 400});
    EXPECT_LE(p->sprite->x, s->tableRight - p->cellW / 2);
    EXPECT_GT(p->sprite->x, s->tableRight - p->cellW / 2 - 20);
}

TEST_F(MouseTest, ACellWiderThanTheClosedPocketStillLandsInsideIt) {
    Start();
    struct Case {
        int cellW;
        int maxX, maxY;
    };
    const int pw = static_cast<int>(0.6 * 1024), ph = static_cast<int>(0.6 * 768);
    const Case cases[] = {
        {100, pw - 100, ph - 100}, {ph, pw - ph, 0}, {ph + 1, pw - ph - 1, 0}, {pw + 50, 0, 0}};
    PUZZLE_PIECE* p = Cell(1, 1);
    for (const Case& c : cases) {
        s->grid[0]->cellW = c.cellW;
        for (int k = 0; k < 20; ++k) {
            s->PlaceInClosedPocket(p);
            EXPECT_GE(p->sprite->x, 0) << c.cellW;
            EXPECT_GE(p->sprite->y, 0) << c.cellW;
            EXPECT_LE(p->sprite->x, c.maxX) << c.cellW;
            EXPECT_LE(p->sprite->y, c.maxY) << c.cellW;
            EXPECT_EQ(p->targetX, static_cast<int>(p->sprite->x));
            EXPECT_EQ(p->flyVX, 0);
        }
    }
}

TEST_F(MouseTest, ALiftedPieceIsDrawnLastWithItsShadowAndHighlight) {
    Start();
    PUZZLE_PIECE* p = Cell(1, 1);
    Place(p, 400, 400);
    w.Move({400, 400});
    w.Frame();
    w.LeftDown();
    w.Frames(60);  // fully lifted
    ASSERT_EQ(p->lift, 1.0f);
    auto* dev = dynamic_cast<plat::gpu::NullDevice*>(w.app->grafix.Device());
    ASSERT_NE(dev, nullptr);
    dev->draws.clear();
    s->Draw(0);
    // The piece's own quads (the pocket's button is drawn over the lifted pieces).
    std::vector<plat::gpu::DrawRecord> quads;
    for (const auto& d : dev->draws)
        if (d.prim == plat::gpu::Primitive::Triangles && d.state.tex == p->sprite->quad.tex)
            quads.push_back(d);
    ASSERT_GE(quads.size(), 3u);
    const auto& shadow = quads[quads.size() - 3];
    const auto& piece = quads[quads.size() - 2];
    const auto& glow = quads[quads.size() - 1];
    for (const auto* d : {&shadow, &piece, &glow}) EXPECT_EQ(d->state.tex, p->sprite->quad.tex);
    EXPECT_EQ(shadow.verts[0].argb, 0x66000000u) << "a lifted piece casts a faint shadow";
    EXPECT_EQ(piece.verts[0].argb, 0xFFFFFFFFu);
    EXPECT_EQ(glow.verts[0].argb, 0x14FFFFFFu) << "hover highlight at 0.2";
    EXPECT_EQ(glow.state.op, plat::gpu::ColorOp::Add);
    // The shadow lies 12 pixels down and right of the piece (vertices in logical pixels,
    // the world transform maps them to the back buffer).
    EXPECT_NEAR(shadow.verts[0].x - piece.verts[0].x, 12.0f, 1.0f);
    EXPECT_NEAR(shadow.verts[0].y - piece.verts[0].y, 12.0f, 1.0f);
    w.LeftUp();
    w.Frame();
}

TEST_F(MouseTest, RandomPlayKeepsEveryGroupInOneRunOfThePile) {
    // Random drags of pieces, groups and banded sets, many of them beside a neighbour;
    // the pile must keep every piece once and every group unbroken.
    ASSERT_TRUE(w.StartPuzzle(400, 400, 4, false));
    s = w.sys;
    uint32_t rng = 12345;
    auto next = [&](int n) {
        rng = rng * 1664525u + 1013904223u;
        return static_cast<int>((rng >> 8) % static_cast<uint32_t>(n));
    };
    auto check = [&](int step) {
        ASSERT_EQ(s->pieces.size(), s->grid.size()) << step;
        for (const PUZZLE_PIECE* p : s->grid)
            ASSERT_EQ(std::count(s->pieces.begin(), s->pieces.end(), p), 1) << step;
        std::vector<int> seen;
        int prev = -1;
        for (const PUZZLE_PIECE* p : s->pieces) {
            if (p->nstr != 0 && p->nstr != prev) {
                ASSERT_EQ(std::count(seen.begin(), seen.end(), p->nstr), 0)
                    << "group " << p->nstr << " broken at step " << step;
                seen.push_back(p->nstr);
            }
            prev = p->nstr;
        }
    };
    for (int step = 0; step < 120 && s->regF > 1; ++step) {
        const int kind = next(4);
        if (kind == 0) {
            const Point a{100 + next(800), 100 + next(550)};
            Band(a, {a.x + 80 + next(300), a.y + 80 + next(300)});
        }
        PUZZLE_PIECE* p = s->pieces.at(next(static_cast<int>(s->pieces.size())));
        const Point from = World::PosOf(p);
        const int hit = s->PieceAtPoint(from.x, from.y);
        if (hit == 0) continue;
        Point to{120 + next(780), 120 + next(520)};
        const int dirs[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        const int* d = dirs[next(4)];
        const int qc = p->col + d[0], qr = p->row + d[1];
        if (kind >= 1 && qc >= 0 && qr >= 0 && qc < s->cols && qr < s->rows) {
            const PUZZLE_PIECE* q = s->grid.at(qr * s->cols + qc);
            const Point at = World::PosOf(q);
            to = {at.x - d[0] * p->cellW, at.y - d[1] * p->cellH};
        }
        w.Drag(from, to);
        check(step);
    }
}

}  // namespace
