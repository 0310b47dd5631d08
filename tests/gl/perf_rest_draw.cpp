// The frame loop at rest, with the GL renderer on a real window (Xvfb + Mesa) and a clock the
// test sets: while nothing but point sprites (sparkles) changes from frame to frame, due frames
// wait once the game has been at rest 100 ms, one drawn every 30 ms; the time of the frames that
// waited goes to the next one drawn; a frame that shows anything else changing brings back every
// due frame. On the real clock, the loop at rest wakes once a frame drawn, not once an update,
// and the updates keep their own steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "ST/app.h"
#include "ST/grafix.h"
#include "gl/gl_window.h"
#include "platform/system.h"

namespace {

uint32_t g_now = 0;
uint32_t Clock() { return g_now; }

float g_sparkle = 0;  // moves the sparkles
float g_box = 0;      // moves the box (triangles)
float g_stepSeen = -1;
JINTEX g_dot = nullptr;

void Overlay() {
    JGRAFIX& g = *JINNAME;
    g_stepSeen = JGAMENAME->timer.step;
    g.SetBlendMode(1);
    g.DrawFrameRect(20 + g_box, 20, 60 + g_box, 50, 0xFFFFFFFFu, 0xFF3070A0u);
    const GPU_POINT pts[3] = {{150 + g_sparkle, 100, 0, 0xFFFFE080u},
                              {170, 120 + g_sparkle, 0, 0xFFFF8040u},
                              {190 - g_sparkle, 110, 0, 0xFF80FF40u}};
    g.DrawPoints(g_dot, 8, 5, pts, 3);
}

class PerfRest : public testgl::WindowTest {
protected:
    static constexpr int kW = 320, kH = 240;
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
        app = JIN::ST_GAME::Instance();
        ASSERT_TRUE(plat::InitWindowing());
        ASSERT_TRUE(window.Create(kW, kH, "perf rest", "REVEZEV", nullptr));
        window.SetWindowed(kW, kH);
        window.Show();
        ASSERT_EQ(app->grafix.InitDevice(&window), 0);
        app->grafix.SetViewSize(kW, kH);
        app->grafix.clearColour = 0xFF102030u;
        saved = JINNAME;
        JINNAME = &app->grafix;
        g_dot = app->grafix.TextureCreate(8, 8);
        if (uint32_t* p = app->grafix.LockTexture(g_dot)) {
            for (int i = 0; i < 64; ++i) p[i] = 0xFFFFFFFFu;
            app->grafix.UnlockTexture(g_dot);
        }
        g_now = 1000;
        plat::SetNowMsSourceForTests(Clock);
        app->drawProc = nullptr;
        app->overlayProc = Overlay;
        app->renderRate = 90;
        app->renderAcc = 0;
        app->sinceDraw = 0;
    }
    void TearDown() override {
        if (!app) return;
        plat::SetNowMsSourceForTests(nullptr);
        app->overlayProc = nullptr;
        app->grafix.TextureRelease(g_dot);
        g_dot = nullptr;
        // The application's renderer forgets this window before it goes.
        app->grafix.InitDevice(nullptr);
        JINNAME = saved;
    }
    int Shown() const { return app->grafix.framesWhole + app->grafix.framesPartial + app->grafix.framesKept; }
    // One pass of the loop 12 ms later: a frame is due each time. True when it was drawn.
    bool Tick(bool sparkles = true) {
        g_now += 12;
        if (sparkles) g_sparkle += 0.5f;
        app->timer.step = 0.012f;
        const int was = Shown();
        app->Render();
        return Shown() != was;
    }

    JIN::ST_GAME* app = nullptr;
};

TEST_F(PerfRest, AtRestFramesWaitUntilSomethingButSparklesMoves) {
    // The first 100 ms at rest: every frame.
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(Tick()) << i;
    // Then one frame in three (a frame every 36 ms at a frame due every 12).
    int drawn = 0, waited = app->framesWaited;
    for (int i = 0; i < 30; ++i) drawn += Tick();
    EXPECT_EQ(drawn, 10);
    EXPECT_EQ(app->framesWaited - waited, 20);
    // The frame drawn after two that waited sees their time.
    while (Tick()) {
    }
    ASSERT_FALSE(Tick());
    ASSERT_TRUE(Tick());
    EXPECT_NEAR(g_stepSeen, 0.036f, 1e-5f);

    // The box moves: it is shown at the next frame drawn, after which every due frame is drawn
    // again until the game has been at rest 100 ms once more.
    g_box = 40;
    EXPECT_FALSE(Tick());
    EXPECT_FALSE(Tick());
    EXPECT_TRUE(Tick());
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(Tick()) << i;

    // Nothing changes at all: frames the same as the last wait as well.
    for (int i = 0; i < 9; ++i) Tick(false);
    drawn = 0;
    for (int i = 0; i < 30; ++i) drawn += Tick(false);
    EXPECT_EQ(drawn, 10);
}

// Input ends rest at once: a real pointer move over the window, delivered after the last frame
// drawn, keeps the loop from sleeping, and the next due frame is drawn.
TEST_F(PerfRest, InputSinceTheLastFrameEndsRest) {
    plat::PollEvents(0.2);  // what the window manager sent on mapping
    for (int i = 0; i < 9; ++i) Tick();
    while (Tick()) {
    }
    ASSERT_TRUE(app->Resting());
    const uint64_t events = plat::WindowEventCount();
    ASSERT_EQ(std::system("xdotool search --name '^perf rest$' mousemove --window %1 10 10 sleep 0.05 "
                          "mousemove --window %1 40 30 >/dev/null 2>&1"),
              0)
        << "xdotool";
    for (int i = 0; i < 40 && plat::WindowEventCount() == events; ++i) plat::PollEvents(0.05);
    ASSERT_NE(plat::WindowEventCount(), events) << "no pointer event reached the window";
    EXPECT_FALSE(app->Resting());
    EXPECT_TRUE(Tick()) << "the frame after input waited";
}

// How long the loop sleeps at rest: until the first update time (one every 1/90 s from the
// timer's last tick) at which 30 ms have passed since the last frame drawn; whole ms, down.
TEST_F(PerfRest, AtRestTheLoopSleepsUntilTheNextFrameMayBeDrawn) {
    struct Case {
        uint32_t tick, drawn, now;
        double seconds;
    };
    const Case cases[] = {
        {1000, 1000, 1000, 0.033},  // three updates on: 33.3 ms
        {1000, 1000, 1005, 0.028},  // 5 ms of it gone
        {1000, 990, 1000, 0.022},   // drawn 10 ms ago: two updates on
        {1000, 960, 1000, 0.011},   // due already: the next update
        {1000, 1000, 1040, 0.0},    // overslept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawn);
        g_now = c.tick;
        app->timer.TickAt(c.tick);
        app->drawnAt = c.drawn;
        g_now = c.now;
        EXPECT_NEAR(app->RestSleep(), c.seconds, 1e-9);
    }
}

// Update passes of the loop on the real clock: when each ran (the clock then) and its step.
struct Pass {
    uint32_t at;
    float step;
};
std::vector<Pass> g_passes;
std::vector<uint32_t> g_drawnAt;  // the clock at each frame drawn

TEST_F(PerfRest, AtRestTheLoopWakesForFramesAndUpdatesKeepTheirSteps) {
    plat::SetNowMsSourceForTests(nullptr);
    g_passes.clear();
    app->timer.Tick();
    app->quietFrom = plat::NowMs();
    g_drawnAt.clear();
    app->overlayProc = [] {
        Overlay();
        g_drawnAt.push_back(plat::NowMs());
    };
    app->updateProc = [] {
        g_sparkle += 0.25f;
        g_passes.push_back({plat::NowMs(), JGAMENAME->timer.GetDelta()});
        if (g_passes.size() == 130) JGAMENAME->running = 0;
        return 0;
    };
    const int drawnBefore = Shown();
    EXPECT_EQ(app->Run(), -100500);
    app->updateProc = nullptr;
    const int drawn = Shown() - drawnBefore;
    // About 1.4 s: at rest from 0.1 s on, a frame every 33 ms at most.
    EXPECT_LT(drawn, 70);
    EXPECT_GT(drawn, 20);
    // Past the first 100 ms, the updates come in a row at each frame drawn, with the steps they
    // had when the loop woke for each (about 11 ms).
    std::set<uint32_t> wakes;
    std::vector<float> steps;
    for (size_t i = 20; i < g_passes.size(); ++i) {
        wakes.insert(g_passes[i].at);
        steps.push_back(g_passes[i].step);
    }
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    EXPECT_LT(steps[steps.size() / 2], 0.016f) << "an update a frame at rest";
    EXPECT_LT(wakes.size(), steps.size() / 2) << "the loop woke for every update";
    // At rest a frame every 30 ms or a little more (the first update after that), not longer.
    std::vector<uint32_t> gaps;
    for (size_t i = 1; i < g_drawnAt.size(); ++i)
        if (g_drawnAt[i] - g_drawnAt[0] > 150) gaps.push_back(g_drawnAt[i] - g_drawnAt[i - 1]);
    ASSERT_GT(gaps.size(), 10u);
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    EXPECT_GE(gaps[gaps.size() / 2], 30u);
    EXPECT_LE(gaps[gaps.size() / 2], 45u) << "the loop slept past the next frame at rest";
}

}  // namespace
