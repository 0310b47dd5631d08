// One piece's animation at a fixed frame step: lifting, flying to its target, fading in
// border-only mode.
#include <gtest/gtest.h>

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

}  // namespace
