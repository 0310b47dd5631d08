// The main loop waits for the next frame instead of spinning, with the null device and no
// display: the wait it asks for, and how many update passes a drawn frame costs.
#include <gtest/gtest.h>

#include <vector>

#include "ST/app.h"
#include "platform/system.h"
#include "unit/engine_fixture.h"

namespace {

TEST(FrameWait, TimeUntilTheNextFrameIsDue) {
    struct Case {
        float acc;
        int rate;
        double want;
    };
    const std::vector<Case> cases = {
        {0.0f, 90, 1.0 / 90.0},  // a frame just drawn: a whole period
        {0.5f, 90, 0.5 / 90.0},
        {0.75f, 1, 0.25},
        {1.0f, 90, 0.0},         // due now: no wait
        {3.2f, 90, 0.0},         // behind after a long pass: catch up without waiting
        {0.0f, 0, 0.0},          // no rate set: never wait
    };
    for (const Case& c : cases)
        EXPECT_NEAR(JIN::FrameWait(c.acc, c.rate), c.want, 1e-7) << c.acc << " at " << c.rate;
}

struct Loop : testenv::EngineTest {};

// On the real clock, the loop runs about one update pass per drawn frame (a spinning loop
// runs thousands). A loaded machine only makes the passes longer, so there are never more.
TEST_F(Loop, UpdatesPerDrawnFrameStayFew) {
    plat::SetNowMsSourceForTests(nullptr);
    app->timer.Tick();
    static int updates = 0, frames = 0;
    updates = frames = 0;
    app->renderAcc = 0.0f;
    app->updateProc = [] { ++updates; return 0; };
    app->drawProc = [] {
        if (++frames == 20) JGAMENAME->running = 0;
    };
    EXPECT_EQ(app->Run(), -100500);
    app->updateProc = nullptr;
    app->drawProc = nullptr;
    EXPECT_EQ(frames, 20);
    EXPECT_LE(updates, 20 * 4) << "the loop spun between frames";
}

}  // namespace
