// Scoring of joins, the eased score counter and the two join effects, as plain arithmetic
// (no table, no display).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "GAME/play/score.h"

namespace {

struct JoinCase {
    const char* what;
    float regT;
    int joinedSize, regF, cols, rows;
    int32_t pf0, sc0;
    int points;
    int32_t pf, sc;
    bool last;
};

TEST(WinScore, JoinTable) {
    const JoinCase cases[] = {
        // The first join of a puzzle counts from the start of play: f = 0.2.
        {"first join after 10 s", 10.0f, 2, 11, 4, 3, 0, 0, 12, 0, 12, false},
        // A chain in one drop has regT 0: f = 2.
        {"chained join of 3", 0.0f, 3, 5, 4, 3, 2, 40, 18, 4, 58, false},
        {"one second later, group of 5", 1.0f, 5, 5, 4, 3, 0, 0, 22, 2, 22, false},
        {"two seconds: f = 1", 2.0f, 4, 5, 4, 3, 7, 100, 16, 8, 116, false},
        // regPf loses the fraction at every join: 5 + 0.667 -> 5.
        {"fraction lost", 3.0f, 2, 5, 4, 3, 5, 0, 13, 5, 13, false},
        {"slow join never below 12", 1000.0f, 40, 5, 10, 10, 0, 0, 12, 0, 12, false},
        // The last join of a 4 x 3 puzzle: its own points plus one per piece.
        {"last join of 4 x 3", 2.0f, 12, 1, 4, 3, 10, 300, 24, 11, 336, true},
        {"regF 0 counts as last", 0.0f, 2, 0, 2, 1, 0, 0, 16, 2, 18, true},
    };
    for (const JoinCase& c : cases) {
        int32_t pf = c.pf0, sc = c.sc0;
        const JOIN_SCORE r = ScoreJoin(c.regT, c.joinedSize, c.regF, c.cols, c.rows, pf, sc);
        EXPECT_EQ(r.points, c.points) << c.what;
        EXPECT_EQ(pf, c.pf) << c.what;
        EXPECT_EQ(sc, c.sc) << c.what;
        EXPECT_EQ(r.last, c.last) << c.what;
    }
}

TEST(WinScore, JoinMicrosecondsAfterThePreviousSaturates) {
    int32_t pf = 0, sc = INT_MAX - 5;
    const JOIN_SCORE r = ScoreJoin(1e-10f, 1000, 1, 40, 25, pf, sc);
    EXPECT_EQ(r.points, INT_MAX);
    EXPECT_EQ(sc, INT_MAX);
    EXPECT_EQ(pf, INT_MAX);
}

TEST(WinScore, CounterEasesOvershootsAndCutsBack) {
    SCORE_COUNTER c(nullptr);
    c.SetTarget(0);  // no-op
    EXPECT_EQ(c.target, 0);
    EXPECT_EQ(c.speed, 0.0f);
    c.SetTarget(-5);
    EXPECT_EQ(c.target, 0);

    c.SetTarget(100);  // reaches 100 in two seconds
    EXPECT_FLOAT_EQ(c.speed, 50.0f);
    c.Update(1.0f);
    EXPECT_FLOAT_EQ(c.value, 50.0f);
    c.Update(1.5f);  // overshoots to 125 for one frame
    EXPECT_FLOAT_EQ(c.value, 125.0f);
    EXPECT_EQ(c.Shown(), 125);
    c.Update(0.01f);  // cut back first, then equal: no more easing
    EXPECT_FLOAT_EQ(c.value, 100.0f);
    c.Update(0.5f);
    EXPECT_FLOAT_EQ(c.value, 100.0f);

    // A new target from where the counter stands.
    c.SetTarget(160);
    EXPECT_FLOAT_EQ(c.speed, 30.0f);

    c.value = 99.9f;
    EXPECT_EQ(c.Shown(), 99);
}

// A float holds whole numbers exactly only up to 2^24, and the int32 top rounds up to 2^31:
// once eased to its target the counter shows the target itself, never a neighbour or a
// negative number.
TEST(WinScore, CounterShowsLargeScoresExactly) {
    for (const int target : {16777217, 1000000001, 1328146000, INT32_MAX - 1, INT32_MAX}) {
        SCOPED_TRACE(target);
        SCORE_COUNTER c(nullptr);
        c.SetTarget(target);
        for (int k = 0; k < 400; ++k) c.Update(0.011f);
        EXPECT_EQ(c.Shown(), target);
        c.value = 3.0e9f;  // a frame's overshoot past the int range
        EXPECT_EQ(c.Shown(), INT32_MAX);
    }
}

TEST(WinScore, PopupTextSwellsForOneSecond) {
    GAME::PUZZLE_EXPENSE e(nullptr, 1.0f, "+22", 300, 200);
    EXPECT_EQ(e.text, "+22");
    EXPECT_FLOAT_EQ(e.Scale(), 1.0f);
    int frames = 0;
    while (e.Step(0.1f) == 0) ++frames;
    // Ten steps of 0.1 s bring life to (about) 0; one more frame may be needed for the float
    // sum to reach it, and the frame after that reports the end.
    EXPECT_GE(frames, 10);
    EXPECT_LE(frames, 11);
    EXPECT_NEAR(e.phase, frames * 0.1f * 3.1415927f / 2, 1e-4);
    EXPECT_GT(e.Scale(), 2.9f);  // sin(pi/2) at the end: three times its size
    EXPECT_EQ(e.Step(0.1f), JST::STE::FINISHED);
}

TEST(WinScore, BulletFliesStraightToTheTopCentreInHalfASecond) {
    // Box: x within (-1000, 1000 + screen width 0 here), y within (-1000, target y).
    GAME::PARTICLE_BULLET b(nullptr, nullptr, 600, 401, 512, 1);
    EXPECT_EQ(b.boxBottom, 1);
    EXPECT_EQ(b.Step(0.25f), 0);
    EXPECT_FLOAT_EQ(b.x, 556.0f);
    EXPECT_FLOAT_EQ(b.y, 201.0f);
    EXPECT_EQ(b.Step(0.25f), 0);
    EXPECT_FLOAT_EQ(b.y, 1.0f);  // on the box edge: not strictly inside yet
    EXPECT_EQ(b.Step(0.01f), 0);
    EXPECT_LT(b.y, 1.0f);
    // Finished in the first frame that begins strictly inside the box, without moving.
    const float y = b.y;
    EXPECT_EQ(b.Step(0.01f), JST::STE::FINISHED);
    EXPECT_EQ(b.y, y);
}

}  // namespace
