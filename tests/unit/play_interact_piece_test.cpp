// One piece's animation at a fixed frame step: lifting, flying to its target, fading in
// border-only mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ST/sprite.h"
#include "play_interact_world.h"

namespace {

using playtest::World;

class PieceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(w.StartPuzzle(300, 300, 3, false));
        p = w.sys->grid.at(4);  // the inner piece
    }
    // n updates of the piece alone at dt seconds each.
    void Step(int n, float dt, bool borderOnly = false) {
        w.app->timer.step = dt;
        for (int k = 0; k < n; ++k) p->Update(borderOnly);
    }
    World w;
    PUZZLE_PIECE* p = nullptr;
};

TEST_F(PieceTest, LiftTakesHalfASecondEachWay) {
    p->lift = 0;
    p->liftDir = +1;
    Step(49, 0.01f);
    EXPECT_LT(p->lift, 1.0f);
    EXPECT_EQ(p->liftDir, 1);
    Step(3, 0.01f);
    EXPECT_EQ(p->lift, 1.0f);
    EXPECT_EQ(p->liftDir, 0);
    p->liftDir = -1;
    Step(52, 0.01f);
    EXPECT_EQ(p->lift, 0.0f);
    EXPECT_EQ(p->liftDir, 0);
}

TEST_F(PieceTest, FlightStopsShortOrLandsExactlyOnAnOvershoot) {
    struct Case {
        const char* name;
        float x;
        int target, velocity;
        float dt;
        float endX;
    };
    const Case cases[] = {
        {"within five pixels: stops where it is", 95.0f, 100, 300, 0.01f, 95.0f},
        {"six pixels away: moves", 94.0f, 100, 300, 0.01f, 97.0f},
        {"would pass the target: lands on it", 0.0f, 100, 1000, 0.2f, 100.0f},
        {"moving left past the target", 300.0f, 100, -1500, 0.18f, 100.0f},
    };
    for (const Case& c : cases) {
        p->sprite->x = c.x;
        p->targetX = c.target;
        p->flyVX = c.velocity;
        p->flyVY = 0;
        p->targetY = static_cast<int>(p->sprite->y);
        Step(1, c.dt);
        EXPECT_FLOAT_EQ(p->sprite->x, c.endX) << c.name;
    }
}

TEST_F(PieceTest, BorderOnlyModeFadesLooseInnerPiecesInOneSecond) {
    PUZZLE_PIECE* border = w.sys->grid.at(0);
    Step(99, 0.01f, true);
    EXPECT_GT(p->alpha, 0.0f);
    Step(2, 0.01f, true);
    EXPECT_EQ(p->alpha, 0.0f);
    w.app->timer.step = 0.5f;
    border->Update(true);
    EXPECT_EQ(border->alpha, 1.0f) << "border pieces stay";
    Step(50, 0.01f, false);
    EXPECT_GT(p->alpha, 0.45f);
    EXPECT_LT(p->alpha, 0.55f);
    Step(60, 0.01f, false);
    EXPECT_EQ(p->alpha, 1.0f);
}


// A still table is not walked each update; it must come out of every play step exactly as a
// table walked at every update does. The same session runs twice, once stirred before every
// frame (every update walks the pile), and each frame's pile is compared.
std::string PileState(const GAME::PUZZLE_PIECES_SYSTEM& s) {
    std::string out;
    char buf[200];
    for (const PUZZLE_PIECE* p : s.pieces) {
        std::snprintf(buf, sizeof buf, "%d,%d %.3f,%.3f l%.3f/%d s%.3f a%.3f f%d,%d h%d t%d g%d k%d|", p->col, p->row,
                      p->sprite->x, p->sprite->y, p->lift, p->liftDir, p->spin, p->alpha, p->flyVX, p->flyVY,
                      p->hover, p->trt, p->nstr, p->BK);
        out += buf;
    }
    std::snprintf(buf, sizeof buf, "d%d dg%d gg%d ga%.3f st%.3f", s.dragged, s.droppedGroup, s.glowGroup, s.glowAngle,
                  s.sparkleTimer);
    return out + buf;
}

struct Session {
    std::vector<std::string> frames;
    int skipped = 0;  // updates that left the walk out
    int joins = 0;
};

Session PlaySession(bool stirEveryFrame) {
    World w;
    Session out;
    if (!w.StartPuzzle(400, 400, 4, true)) return out;
    GAME::PUZZLE_PIECES_SYSTEM* s = w.sys;
    auto frames = [&](int n) {
        for (int k = 0; k < n; ++k) {
            if (stirEveryFrame) s->Stir();
            w.Frame();
            out.skipped += s->PileWalkSkipped() ? 1 : 0;
            out.frames.push_back(PileState(*s));
        }
    };
    auto at = [&](int col, int row) { return World::PosOf(s->grid.at(size_t(row * s->cols + col))); };
    frames(20);  // at rest
    w.Drag(at(1, 1), {500, 380});
    frames(40);
    w.Drag(at(2, 2), {1010, 700});  // dropped half off the table: it drifts back
    frames(60);
    w.RightClick(at(0, 0));  // a quarter turn
    frames(30);
    w.Move(at(3, 3));  // resting over a piece
    frames(30);
    s->ShowHint();  // the hint's sparkles
    frames(40);
    s->ClearHint();
    s->ToggleBorderOnly();  // loose pieces fade out
    frames(120);
    s->ToggleBorderOnly();
    frames(120);
    s->SortPieces();  // a flight
    frames(160);
    w.Move({20, 20});
    frames(30);
    // Groups: the glow of each join, a group resting, then dragged and dropped.
    if (playtest::JoinUntil(w, 13)) out.joins = 3;
    frames(40);
    w.Move(at(0, 0));  // over the group
    frames(30);
    w.Drag(at(0, 0), {600, 300});
    frames(80);
    return out;
}

TEST(QuietTable, PlaysExactlyAsATableWalkedEveryUpdate) {
    const Session quiet = PlaySession(false);
    const Session walked = PlaySession(true);
    ASSERT_FALSE(quiet.frames.empty());
    ASSERT_EQ(quiet.frames.size(), walked.frames.size());
    EXPECT_EQ(walked.skipped, 0);
    EXPECT_GT(quiet.skipped, 100) << "the still table was walked at every update";
    EXPECT_EQ(quiet.joins, 3);
    for (size_t i = 0; i < quiet.frames.size(); ++i) ASSERT_EQ(quiet.frames[i], walked.frames[i]) << "frame " << i;
}

}  // namespace
