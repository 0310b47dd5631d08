// Hints, sorting and border-only mode on a real cut table: which pieces a hint may show and
// how it lifts them, the quarters and corners sorting sends pieces to for a seeded random
// source, and the fade of border-only mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "GAME/play/pocket.h"
#include "ST/sprite.h"
#include "ST/timer.h"
#include "tools_support.h"

namespace {

using playtest::Point;
using playtest::World;

class HintTest : public toolstest::ToolsTest {
  public:
    // The cases' set-ups reach the table through the fixture.
    using playtest::TableTest::s;
    PUZZLE_PIECE* AtCell(int row, int col) { return Cell(col, row); }

  protected:
    // A 4 x 4 cut of 100 x 100 cells, the pieces spread on a grid of spots so none touch.
    void Start4() {
        Start(400, 400, 4);
        for (PUZZLE_PIECE* p : s->grid) Place(p, 120 + p->col * 200 + p->row * 20, 110 + p->row * 160);
    }
    std::vector<PUZZLE_PIECE*> Hinted() const {
        std::vector<PUZZLE_PIECE*> out;
        for (PUZZLE_PIECE* p : s->pieces)
            if (p->hint) out.push_back(p);
        return out;
    }
    void ForgetHints() {
        s->ClearHint();
        s->hintARow = s->hintACol = s->hintBRow = s->hintBCol = 0;
    }
    static bool Neighbours(const PUZZLE_PIECE* a, const PUZZLE_PIECE* b) {
        return std::abs(a->row - b->row) + std::abs(a->col - b->col) == 1;
    }
};

TEST_F(HintTest, NothingToHintIsSilent) {
    toolstest::SoundProbe sound(sndToolsHint);
    ASSERT_TRUE(sound.Ready()) << "the dummy audio driver did not open";

    // A system with no pieces yet.
    GAME::PUZZLE_PIECES_SYSTEM empty;
    EXPECT_FALSE(empty.ShowHint());
    EXPECT_FALSE(sound.Played());

    Start4();
    s->regF = 1;  // the picture is whole
    EXPECT_FALSE(s->ShowHint());
    EXPECT_FALSE(sound.Played());
    EXPECT_TRUE(Hinted().empty());
    EXPECT_EQ(s->regH, 0);

    s->regF = 16;
    EXPECT_TRUE(s->ShowHint());
    EXPECT_TRUE(sound.Played());
    EXPECT_EQ(s->regH, 1);
}

TEST_F(HintTest, AHintLiftsTwoLooseNeighboursToTheTop) {
    Start4();
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        ForgetHints();
        w.app->seed = seed;
        const int before = s->regH;
        ASSERT_TRUE(s->ShowHint()) << seed;
        const auto hinted = Hinted();
        ASSERT_EQ(hinted.size(), 2u) << seed;
        EXPECT_TRUE(Neighbours(hinted[0], hinted[1])) << seed;
        EXPECT_EQ(s->pieces[0]->hint + s->pieces[1]->hint, 2) << "both on top, seed " << seed;
        // The first hint of a puzzle never starts from the top row or the left column.
        EXPECT_NE(s->hintARow, 0) << seed;
        EXPECT_NE(s->hintACol, 0) << seed;
        EXPECT_TRUE(s->hintOn);
        EXPECT_EQ(s->regH, before + 1);
    }
}

TEST_F(HintTest, WhichPiecesAHintMayShow) {
    struct Case {
        const char* name;
        std::function<void(HintTest&)> setup;
        bool found;
        std::function<void(HintTest&, const std::vector<PUZZLE_PIECE*>&)> check;
    };
    auto pocketAllBut = [](std::vector<Point> cells) {
        return [cells](HintTest& t) {
            for (PUZZLE_PIECE* p : t.s->grid) {
                const bool keep = std::any_of(cells.begin(), cells.end(), [p](Point c) {
                    return c.x == p->row && c.y == p->col;
                });
                if (!keep) p->BK = 1;
            }
        };
    };
    const Case cases[] = {
        {"border-only: both border pieces",
         [](HintTest& t) { t.s->borderOnly = 1; }, true,
         [](HintTest&, const std::vector<PUZZLE_PIECE*>& h) {
             for (const PUZZLE_PIECE* p : h) EXPECT_TRUE(p->border);
         }},
        {"the closed pocket hides its pieces", pocketAllBut({{1, 1}, {1, 2}, {2, 2}, {3, 3}}), true,
         [](HintTest&, const std::vector<PUZZLE_PIECE*>& h) {
             for (const PUZZLE_PIECE* p : h) EXPECT_EQ(p->BK, 0);
         }},
        {"the open pocket shows its pieces",
         [](HintTest& t) {
             for (PUZZLE_PIECE* p : t.s->grid) p->BK = 1;
             t.s->pocket->open = 1;
         },
         true,
         [](HintTest&, const std::vector<PUZZLE_PIECE*>& h) {
             for (const PUZZLE_PIECE* p : h) EXPECT_EQ(p->BK, 1);
         }},
        // (1,1) has no visible neighbour: a try that starts there gives up and the next one
        // finds the pair in column 3.
        {"a piece without a neighbour: the next try", pocketAllBut({{1, 1}, {2, 3}, {3, 3}}), true,
         [](HintTest& t, const std::vector<PUZZLE_PIECE*>& h) {
             EXPECT_TRUE(std::find(h.begin(), h.end(), t.AtCell(2, 3)) != h.end());
             EXPECT_TRUE(std::find(h.begin(), h.end(), t.AtCell(3, 3)) != h.end());
         }},
        {"no two visible neighbours", pocketAllBut({{1, 1}, {3, 3}, {2, 2}}), false, nullptr},
    };
    for (const Case& c : cases) {
        for (uint32_t seed : {3u, 17u, 40u}) {
            delete w.sys;
            w.sys = nullptr;
            Start4();
            c.setup(*this);
            w.app->seed = seed;
            const bool found = s->ShowHint();
            EXPECT_EQ(found, c.found) << c.name << ", seed " << seed;
            const auto h = Hinted();
            if (!c.found) {
                EXPECT_TRUE(h.empty()) << c.name;
                EXPECT_FALSE(s->hintOn) << c.name;
                EXPECT_EQ(s->regH, 0) << c.name;
                continue;
            }
            ASSERT_EQ(h.size(), 2u) << c.name << ", seed " << seed;
            EXPECT_TRUE(Neighbours(h[0], h[1])) << c.name;
            c.check(*this, h);
        }
    }
}

TEST_F(HintTest, AHintNeverPairsTwoPiecesOfOneGroup) {
    Start4();
    // Rows 0-1 in one group, rows 2-3 in another: every hint must cross between them.
    for (int band = 0; band < 2; ++band) {
        PUZZLE_PIECE* anchor = AtCell(2 * band, 0);
        Place(anchor, 250 + band * 450, 150 + band * 300);
        for (int r = 2 * band; r < 2 * band + 2; ++r)
            for (int c = 0; c < 4; ++c) {
                if (r == 2 * band && c == 0) continue;
                PUZZLE_PIECE* b = c > 0 ? AtCell(r, c - 1) : AtCell(r - 1, c);
                ASSERT_TRUE(JoinBeside(AtCell(r, c), b)) << r << "," << c;
            }
    }
    ASSERT_EQ(s->regF, 2);
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        ForgetHints();
        w.app->seed = seed;
        ASSERT_TRUE(s->ShowHint()) << seed;
        const auto h = Hinted();
        ASSERT_EQ(h.size(), 2u);
        EXPECT_NE(h[0]->nstr, h[1]->nstr) << seed;
        EXPECT_EQ(h[0]->col, h[1]->col) << seed;
    }
}

TEST_F(HintTest, ANewHintAvoidsTheRowsAndColumnsOfTheLastOne) {
    Start(600, 600, 6);
    for (PUZZLE_PIECE* p : s->grid) Place(p, 100 + p->col * 150, 80 + p->row * 110);
    w.app->seed = 5;
    int shown = 0;
    for (int i = 0; i < 12; ++i) {
        const int aRow = s->hintARow, aCol = s->hintACol, bRow = s->hintBRow, bCol = s->hintBCol;
        if (!s->ShowHint()) continue;
        ++shown;
        EXPECT_NE(s->hintARow, aRow);
        EXPECT_NE(s->hintARow, bRow);
        EXPECT_NE(s->hintACol, aCol);
        EXPECT_NE(s->hintACol, bCol);
        s->ClearHint();
    }
    EXPECT_GE(shown, 6);
}

// Two rows (or two columns): one hint's cells cover every row (column), so the avoidance of
// the last hint's lines alone would refuse every later hint while pairs are left.
TEST_F(HintTest, APuzzleTwoPiecesHighOrWideKeepsGivingHints) {
    for (const Point size : {Point{600, 200}, Point{200, 600}}) {
        delete w.sys;
        w.sys = nullptr;
        Start(size.x, size.y, 2);
        ASSERT_EQ(std::min(s->cols, s->rows), 2);
        for (PUZZLE_PIECE* p : s->grid) Place(p, 100 + p->col * 150, 80 + p->row * 150);
        for (uint32_t seed : {1u, 7u, 99u}) {
            w.app->seed = seed;
            s->hintARow = s->hintACol = s->hintBRow = s->hintBCol = 0;
            for (int i = 0; i < 8; ++i) {
                ASSERT_TRUE(s->ShowHint()) << size.x << "x" << size.y << ", seed " << seed << ", hint " << i;
                const auto h = Hinted();
                ASSERT_EQ(h.size(), 2u);
                EXPECT_TRUE(Neighbours(h[0], h[1]));
                s->ClearHint();
            }
        }
    }
}

TEST_F(HintTest, AGroupedInnerPieceRaisesItsGroupAFramePieceStays) {
    Start4();
    // (1,1)+(1,2) form an inner group; every other piece is in the closed pocket except
    // (2,1) and (0,2), a loose inner and a loose border neighbour.
    Place(AtCell(1, 1), 400, 400);
    ASSERT_TRUE(JoinBeside(AtCell(1, 2), AtCell(1, 1)));
    for (PUZZLE_PIECE* p : s->grid)
        if (p->nstr == 0 && p != AtCell(2, 1) && p != AtCell(0, 2)) p->BK = 1;
    // Bury the group under everything.
    s->SinkGroup(AtCell(1, 1)->nstr, false);
    w.app->seed = 9;
    ASSERT_TRUE(s->ShowHint());
    const auto h = Hinted();
    ASSERT_EQ(h.size(), 2u);
    for (const PUZZLE_PIECE* p : h) {
        if (p->nstr == 0) continue;
        // The whole group came up with it, rising.
        EXPECT_LT(Index(AtCell(1, 1)), 4);
        EXPECT_LT(Index(AtCell(1, 2)), 4);
        EXPECT_EQ(AtCell(1, 1)->liftDir, 1);
    }
}

class SortTest : public toolstest::ToolsTest {
  protected:
    struct Quarter {
        int xLo, xHi, yLo, yHi;
    };
    // The table's quarters for a cell width w, top-left, top-right, bottom-left, bottom-right.
    std::vector<Quarter> Quarters(int w) const {
        const int cx = w_app()->centreX, cy = w_app()->centreY;
        return {{s->tableLeft + w, cx - w, s->tableTop + w, cy - w},
                {cx + w, s->tableRight - w, s->tableTop + w, cy - w},
                {s->tableLeft + w, cx - w, cy + w, s->tableBottom - w},
                {cx + w, s->tableRight - w, cy + w, s->tableBottom - w}};
    }
    JIN::ST_GAME* w_app() const { return JGAMENAME; }
    // What the seeded source gives for the pieces that move, in the order they draw: for
    // each k the four quarters, y before x.
    std::vector<Point> ExpectedDraws(uint32_t seed, const std::vector<int>& quarterOfMover) {
        std::vector<Point> out;
        const auto q = Quarters(s->grid[0]->cellW);
        for (int quarter : quarterOfMover) {
            const Quarter& r = q[static_cast<size_t>(quarter)];
            const int y = static_cast<int>(RandomFloat(&seed, float(r.yLo), float(r.yHi), 0));
            const int x = static_cast<int>(RandomFloat(&seed, float(r.xLo), float(r.xHi), 0));
            out.push_back({x, y});
        }
        return out;
    }
};

TEST_F(SortTest, LoosePiecesGoToTheQuartersInGridOrderAndCornersToTheCorners) {
    struct Draw {
        int grid, quarter;
    };
    struct Case {
        const char* name;
        std::vector<int> pocket;  // grid indices parked in the (closed) pocket
        std::vector<int> faded;   // grid indices with alpha 0
        bool group45;             // grid 4 and 5 joined
        std::vector<Draw> draws;  // the pieces that move, in the order they draw
    };
    // 3 x 3. Nine pieces: q = 3, quarters 3/3/3/0, drawn k-major (V[k], V[k+q], V[k+2q]).
    // With grid 4 in the pocket V has 8: quarters 3/3/2/0 and V[6] is grid 7. Grouped and
    // faded pieces keep their slots in V but do not move.
    const Case cases[] = {
        {"nine loose", {}, {}, false,
         {{0, 0}, {3, 1}, {6, 2}, {1, 0}, {4, 1}, {7, 2}, {2, 0}, {5, 1}, {8, 2}}},
        {"one in the pocket", {4}, {}, false,
         {{0, 0}, {3, 1}, {7, 2}, {1, 0}, {5, 1}, {8, 2}, {2, 0}, {6, 1}}},
        {"grouped and faded pieces stay", {}, {7}, true,
         {{0, 0}, {3, 1}, {6, 2}, {1, 0}, {2, 0}, {8, 2}}},
    };
    for (const Case& c : cases) {
        delete w.sys;
        w.sys = nullptr;
        Start(300, 300, 3);
        for (PUZZLE_PIECE* p : s->grid) Place(p, 200 + p->col * 250, 150 + p->row * 200);
        if (c.group45) {
            ASSERT_TRUE(JoinBeside(s->grid[5], s->grid[4])) << c.name;
        }
        for (int i : c.pocket) s->grid[static_cast<size_t>(i)]->BK = 1;
        for (int i : c.faded) s->grid[static_cast<size_t>(i)]->alpha = 0;
        std::vector<Point> target;
        std::vector<std::pair<float, float>> pos;  // exact: the velocity is trunc(target - pos)
        for (const PUZZLE_PIECE* p : s->grid) {
            target.push_back({p->targetX, p->targetY});
            pos.push_back({p->sprite->x, p->sprite->y});
        }

        const uint32_t seed = 77;
        w.app->seed = seed;
        std::vector<int> quarterOfMover;
        for (const Draw& d : c.draws) quarterOfMover.push_back(d.quarter);
        const auto drawn = ExpectedDraws(seed, quarterOfMover);
        for (size_t k = 0; k < c.draws.size(); ++k) target[static_cast<size_t>(c.draws[k].grid)] = drawn[k];
        const int w0 = s->grid[0]->cellW;
        std::vector<bool> moves(9, false);
        for (const Draw& d : c.draws) moves[static_cast<size_t>(d.grid)] = true;
        // The picture's corners go to the table's corners, replacing their draws.
        const std::pair<int, Point> corners[] = {{0, {s->tableLeft + w0, s->tableTop + w0}},
                                                 {2, {s->tableRight - w0, s->tableTop + w0}},
                                                 {6, {s->tableLeft + w0, s->tableBottom - w0}},
                                                 {8, {s->tableRight - w0, s->tableBottom - w0}}};
        for (const auto& [i, at] : corners)
            if (moves[static_cast<size_t>(i)]) target[static_cast<size_t>(i)] = at;

        s->SortPieces();
        EXPECT_TRUE(s->regGVN2) << c.name;
        for (size_t i = 0; i < 9; ++i) {
            const PUZZLE_PIECE* p = s->grid[i];
            EXPECT_EQ(p->targetX, target[i].x) << c.name << ", grid " << i;
            EXPECT_EQ(p->targetY, target[i].y) << c.name << ", grid " << i;
            const int vx = static_cast<int>(static_cast<float>(target[i].x) - pos[i].first);
            const int vy = static_cast<int>(static_cast<float>(target[i].y) - pos[i].second);
            EXPECT_EQ(p->flyVX, moves[i] ? vx : 0) << c.name << ", grid " << i;
            EXPECT_EQ(p->flyVY, moves[i] ? vy : 0) << c.name << ", grid " << i;
        }
    }
}

TEST_F(SortTest, SortedPiecesArriveWithinASecond) {
    Start(400, 400, 4);
    toolstest::SoundProbe sound(sndToolsSort);
    w.app->seed = 1234;
    s->SortPieces();
    EXPECT_TRUE(sound.Played());
    w.Frames(105);
    const auto q = Quarters(s->grid[0]->cellW);
    for (const PUZZLE_PIECE* p : s->grid) {
        const Point at = World::PosOf(p);
        EXPECT_LT(std::abs(at.x - p->targetX), 6) << p->col << "," << p->row;
        EXPECT_LT(std::abs(at.y - p->targetY), 6) << p->col << "," << p->row;
        EXPECT_EQ(p->flyVX, 0);
        EXPECT_EQ(p->flyVY, 0);
    }
    // 16 pieces: q = 5, so the quarters take 5, 5, 5 and 1; that one is the bottom-right
    // corner piece, which goes to the table's corner.
    const PUZZLE_PIECE* last = s->grid[15];
    EXPECT_EQ(last->targetX, s->tableRight - last->cellW);
    EXPECT_EQ(last->targetY, s->tableBottom - last->cellW);
    const PUZZLE_PIECE* p14 = s->grid[14];  // V[14]: the third quarter, bottom left
    EXPECT_GE(p14->targetX, q[2].xLo);
    EXPECT_LT(p14->targetX, q[2].xHi);
    EXPECT_GE(p14->targetY, q[2].yLo);
}

TEST_F(SortTest, SortingATableNotYetCutChangesNothing) {
    toolstest::LinkGameData();
    GAME::PUZZLE_PIECES_SYSTEM empty;
    empty.SortPieces();
    EXPECT_TRUE(empty.pieces.empty());
}

TEST_F(SortTest, BorderOnlyFadesTheLooseInnerPiecesUntilTheFrameIsDone) {
    Start(400, 400, 4);
    PUZZLE_PIECE* inner = s->grid[5];   // (1,1)
    PUZZLE_PIECE* border = s->grid[1];  // (1,0)
    Place(s->grid[6], 500, 400);
    ASSERT_TRUE(JoinBeside(s->grid[10], s->grid[6]));  // an inner group
    toolstest::SoundProbe on(sndToolsOn), off(sndToolsOff);
    EXPECT_TRUE(s->ToggleBorderOnly());
    EXPECT_TRUE(on.Played());
    w.Frames(110);
    EXPECT_EQ(inner->alpha, 0.0f);
    EXPECT_EQ(border->alpha, 1.0f);
    EXPECT_EQ(s->grid[6]->alpha, 1.0f);
    // A faded piece cannot be picked.
    const int hit = s->PieceAtPoint(World::PosOf(inner).x, World::PosOf(inner).y);
    EXPECT_TRUE(hit == 0 || s->pieces.at(static_cast<size_t>(hit - 1)) != inner);
    EXPECT_FALSE(s->ToggleBorderOnly());
    EXPECT_TRUE(off.Played());
    w.Frames(110);
    EXPECT_EQ(inner->alpha, 1.0f);

    // Once the frame's highlight run is over, the switch does nothing.
    on.Reset();
    s->borderRun = -2;
    EXPECT_FALSE(s->ToggleBorderOnly());
    EXPECT_FALSE(s->borderOnly);
    EXPECT_FALSE(on.Played());
}

}  // namespace
