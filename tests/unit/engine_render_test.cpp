// Renderer, view mapping, frame phases, drawing and the main-loop pacing, all through the null
// GPU device (draws are recorded, not rasterised), with no display.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ST/app.h"
#include "ST/grafix.h"
#include "ST/partic.h"
#include "ST/window.h"
#include "platform/gpu.h"
#include "platform/window.h"
#include "unit/engine_fixture.h"

namespace {

using plat::gpu::NullDevice;
using plat::gpu::Primitive;
using plat::gpu::TargetId;

NullDevice& Null(JGRAFIX& g) { return *static_cast<NullDevice*>(g.Device()); }

// Back-buffer position of a logical point under a recorded world transform.
std::pair<float, float> ToBackBuffer(const plat::gpu::Affine& m, float x, float y) {
    return {m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty};
}

struct Renderer : ::testing::Test {
    void SetUp() override {
        plat::SetHeadless(true);
        ASSERT_EQ(g.InitDevice(nullptr), 0);
        ASSERT_TRUE(g.Device()->IsNull());
    }
    JGRAFIX g;
};

TEST_F(Renderer, ViewSizeWorkedExamples) {
    EXPECT_EQ(g.GetScreenWidth(), 1024) << "the back buffer's width before any view is set";
    EXPECT_EQ(g.GetScreenHeight(), 768);
    const struct { int bbW, bbH, w, h; float s; int sw, sh; unsigned ox, oy; } cases[] = {
        {1920, 1080, 1024, 768, 1.40625f, 1440, 1080, 240, 0},
        {1920, 1200, 1920, 1080, 1.0f, 1920, 1080, 0, 60},
        {1280, 1024, 1024, 768, 1.25f, 1280, 960, 0, 32},
        {1024, 768, 1024, 768, 1.0f, 1024, 768, 0, 0},
    };
    for (const auto& c : cases) {
        g.ChangeVideoMode(c.bbW, c.bbH, true);
        g.SetViewSize(c.w, c.h);
        EXPECT_FLOAT_EQ(g.ViewScale(), c.s) << c.bbW << "x" << c.bbH;
        EXPECT_EQ(g.ScaledWidth(), c.sw);
        EXPECT_EQ(g.ScaledHeight(), c.sh);
        EXPECT_EQ(g.ViewOffsetX(), c.ox);
        EXPECT_EQ(g.ViewOffsetY(), c.oy);
        EXPECT_EQ(g.GetScreenWidth(), c.w);
        // A draw lands where the mapping says: logical (0,0) at the offsets, the far corner at
        // the offsets plus the scaled size.
        Null(g).draws.clear();
        g.DrawLine(0, 0, float(c.w), float(c.h), 0xFFFFFFFF);
        ASSERT_EQ(Null(g).draws.size(), 1u);
        auto [x0, y0] = ToBackBuffer(Null(g).draws[0].state.world, 0, 0);
        auto [x1, y1] = ToBackBuffer(Null(g).draws[0].state.world, float(c.w), float(c.h));
        EXPECT_FLOAT_EQ(x0, float(c.ox));
        EXPECT_FLOAT_EQ(y0, float(c.oy));
        EXPECT_NEAR(x1, float(c.ox + c.sw), 0.5f);
        EXPECT_NEAR(y1, float(c.oy + c.sh), 0.5f);
    }
}

TEST(MouseMapping, LogicalPixelsFromClientPixels) {
    const struct { int cx, cy, ox, oy, sw, sh, vw, vh, x, y; } cases[] = {
        {240, 0, 240, 0, 1440, 1080, 1024, 768, 0, 0},
        {1679, 1079, 240, 0, 1440, 1080, 1024, 768, 1023, 767},
        {100, 500, 240, 0, 1440, 1080, 1024, 768, -99, 355},
        {517, 300, 0, 0, 1024, 768, 1024, 768, 517, 300},  // a window maps 1:1
    };
    for (const auto& c : cases) {
        int x = 0, y = 0;
        MapClientToLogical(c.cx, c.cy, c.ox, c.oy, c.sw, c.sh, c.vw, c.vh, &x, &y);
        EXPECT_EQ(x, c.x) << c.cx << "," << c.cy;
        EXPECT_EQ(y, c.y) << c.cx << "," << c.cy;
    }
}

TEST_F(Renderer, BlendModeCache) {
    EXPECT_EQ(g.SetBlendMode(1), 0);
    EXPECT_EQ(g.SetBlendMode(1), 1);
    EXPECT_EQ(g.SetBlendMode(6), 0);
    EXPECT_EQ(g.GetBlendMode(), 1) << "an unknown mode leaves the cache";
    g.ChangeVideoMode(1024, 768, false);  // the current mode: nothing happens
    EXPECT_EQ(g.SetBlendMode(1), 1);
    g.ChangeVideoMode(800, 600, false);
    EXPECT_EQ(g.GetBlendMode(), 8);
    EXPECT_EQ(g.SetBlendMode(1), 0) << "the first mode after a mode change applies";

    // The colour operation persists through mode 4; blending follows each mode.
    const struct { int mode; bool blend, additive; plat::gpu::ColorOp op; } seq[] = {
        {3, true, true, plat::gpu::ColorOp::Add},
        {4, true, false, plat::gpu::ColorOp::Add},
        {0, false, false, plat::gpu::ColorOp::Modulate},
        {2, true, true, plat::gpu::ColorOp::Modulate},
        {5, true, true, plat::gpu::ColorOp::Modulate},
    };
    for (const auto& s : seq) {
        g.SetBlendMode(s.mode);
        Null(g).draws.clear();
        g.DrawLine(0, 0, 1, 1, 0xFFFFFFFF);
        const auto& st = Null(g).draws.at(0).state;
        EXPECT_EQ(st.blend, s.blend) << "mode " << s.mode;
        EXPECT_EQ(st.additive, s.additive) << "mode " << s.mode;
        EXPECT_EQ(st.op, s.op) << "mode " << s.mode;
    }

    // A mode change returns the device to its default colour operation.
    g.SetBlendMode(3);
    g.ChangeVideoMode(1024, 768, false);
    g.SetBlendMode(4);
    Null(g).draws.clear();
    g.DrawLine(0, 0, 1, 1, 0xFFFFFFFF);
    EXPECT_EQ(Null(g).draws.at(0).state.op, plat::gpu::ColorOp::Modulate);
}

TEST_F(Renderer, FilterNeedsBothDimensionsToDiffer) {
    const struct { int bbW, bbH, w, h; bool smooth, linear; } cases[] = {
        {1024, 768, 1024, 768, false, false},
        {1024, 768, 1024, 768, true, true},
        {1920, 1080, 1024, 768, false, true},
        {1920, 1200, 1920, 1080, false, false},
    };
    for (const auto& c : cases) {
        g.ChangeVideoMode(c.bbW, c.bbH, c.bbW != c.w);
        g.SetViewSize(c.w, c.h);
        g.SetFilter(c.smooth);
        Null(g).draws.clear();
        g.DrawLine(0, 0, 1, 1, 0xFFFFFFFF);
        EXPECT_EQ(Null(g).draws.at(0).state.linear, c.linear) << c.bbW << "x" << c.bbH;
    }
}

TEST_F(Renderer, FramePhasesRejectOutOfOrderCalls) {
    EXPECT_EQ(g.EndScene(), -1);
    EXPECT_EQ(g.BeginBackBufferPass(), -1);
    EXPECT_EQ(g.EndScenePresent(), -1);
    EXPECT_EQ(g.BeginScene(), 0);
    EXPECT_EQ(g.BeginScene(), -1);
    EXPECT_EQ(g.EndScenePresent(), -1);
    EXPECT_EQ(g.EndScene(), 0);
    EXPECT_EQ(g.EndScene(), -1);
    EXPECT_EQ(g.BeginBackBufferPass(), 0);
    EXPECT_EQ(g.EndScenePresent(), 0);
    EXPECT_EQ(g.FrameState(), 0);
    EXPECT_EQ(Null(g).presents, 1);

    g.SimulateDeviceResetForTests();
    EXPECT_EQ(g.BeginScene(), 2);
    EXPECT_EQ(g.FrameState(), 0) << "no scene is open after a reset";
    EXPECT_EQ(g.BeginScene(), 0);
}

TEST_F(Renderer, BackBufferPassDrawsTheSceneOneToOne) {
    g.ChangeVideoMode(1920, 1080, true);
    g.SetViewSize(1024, 768);
    g.BeginScene();
    g.EndScene();
    Null(g).draws.clear();
    g.BeginBackBufferPass();
    ASSERT_EQ(Null(g).draws.size(), 1u);
    const auto& quad = Null(g).draws[0];
    EXPECT_EQ(quad.target, TargetId::BackBuffer);
    EXPECT_EQ(quad.state.tex, g.GetSceneTexture());
    EXPECT_EQ(quad.verts.size(), 6u);
    auto [x, y] = ToBackBuffer(quad.state.world, 1920, 1080);
    EXPECT_FLOAT_EQ(x, 1920);
    EXPECT_FLOAT_EQ(y, 1080);
    // The overlay after it is in logical pixels again.
    g.DrawLine(0, 0, 1, 1, 0xFFFFFFFF);
    auto [ox, oy] = ToBackBuffer(Null(g).draws.back().state.world, 0, 0);
    EXPECT_FLOAT_EQ(ox, 240);
    EXPECT_FLOAT_EQ(oy, 0);
}

TEST(SpriteCorners, ScalePivotAndTurn) {
    JQUAD q;
    q.v[0] = {5, 7, 0, 0};
    q.v[1] = {5, 27, 0, 1};
    q.v[2] = {45, 27, 1, 1};
    q.v[3] = {45, 7, 1, 0};  // 40 x 20: only the differences count
    const struct { float sx, sy, angle; int px, py; float want[4][2]; } cases[] = {
        {1, 1, 0, 0, 0, {{100, 50}, {100, 70}, {140, 70}, {140, 50}}},
        {2, 0, 0, 0, 0, {{100, 50}, {100, 90}, {180, 90}, {180, 50}}},  // sy 0 = sx
        {1, 1, 0, 20, 10, {{80, 40}, {80, 60}, {120, 60}, {120, 40}}},
        // A quarter turn about the centre is clockwise on screen: top-left goes top-right.
        {1, 1, float(std::numbers::pi / 2), 20, 10, {{110, 30}, {90, 30}, {90, 70}, {110, 70}}},
    };
    for (const auto& c : cases) {
        float out[4][2];
        JGRAFIX::SpriteCorners(q, 100, 50, c.sx, c.sy, c.angle, c.px, c.py, out);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(out[i][0], c.want[i][0], 1e-4) << "corner " << i << " sx " << c.sx;
            EXPECT_NEAR(out[i][1], c.want[i][1], 1e-4) << "corner " << i << " sx " << c.sx;
        }
    }
}

TEST_F(Renderer, SpriteAndQuadDraws) {
    JQUAD q;
    q.v[1] = {0, 8, 0, 1};
    q.v[2] = {8, 8, 1, 1};
    q.v[3] = {8, 0, 1, 0};
    q.tex = g.GetDefaultTexture();
    q.blend = 2;
    q.depth = 150;
    q.colour = 0x80FF0000;
    Null(g).draws.clear();
    g.DrawSprite(q, 10, 20, 1, 1, 0, 0, 0);
    ASSERT_EQ(Null(g).draws.size(), 1u);
    const auto& d = Null(g).draws[0];
    EXPECT_EQ(d.state.tex, q.tex);
    EXPECT_TRUE(d.state.additive) << "the sprite's blend mode is applied";
    ASSERT_EQ(d.verts.size(), 6u);  // triangles 0,2,1 and 0,3,2
    EXPECT_FLOAT_EQ(d.verts[0].z, 1.0f) << "depth clamped to 100";
    EXPECT_EQ(d.verts[0].argb, 0x80FF0000u);
    EXPECT_FLOAT_EQ(d.verts[1].x, 18);  // corner 2: bottom-right
    EXPECT_FLOAT_EQ(d.verts[1].y, 28);
    EXPECT_FLOAT_EQ(d.verts[1].u, 1);

    g.DrawQuad(0);
    EXPECT_EQ(Null(g).draws.back().verts.size(), 3u) << "mode 0 draws one triangle";

    Null(g).draws.clear();
    g.DrawFrameRect(0, 0, 10, 10, 0xFFFFFFFF, 0xFF000000);
    ASSERT_EQ(Null(g).draws.size(), 5u);
    EXPECT_EQ(Null(g).draws[0].state.tex, nullptr);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(Null(g).draws[std::size_t(i)].prim, Primitive::Lines);
}

TEST_F(Renderer, PointsGoOutFiveHundredToADraw) {
    std::vector<GPU_POINT> pts(1200, GPU_POINT{1, 2, 0, 0xFFFFFFFF});
    Null(g).draws.clear();
    g.DrawPoints(g.GetDefaultTexture(), 12.0f, 5, pts.data(), int(pts.size()));
    ASSERT_EQ(Null(g).draws.size(), 3u);
    EXPECT_EQ(Null(g).draws[0].points.size(), 500u);
    EXPECT_EQ(Null(g).draws[1].points.size(), 500u);
    EXPECT_EQ(Null(g).draws[2].points.size(), 200u);
    EXPECT_FLOAT_EQ(Null(g).draws[2].pointSize, 12.0f);
}

struct App : testenv::EngineTest {
    void SetUp() override {
        EngineTest::SetUp();
        calls.clear();
    }
    static inline std::vector<std::string> calls;
};

TEST_F(App, EmitterPointsSkipDeadParticles) {
    JIN::PARTIC e("no such texture", 0, 0);
    e.EmitAt(1500, 10, 10);
    ASSERT_EQ(e.ParticleCount(), 1500);
    for (int i = 0; i < 1500; i += 5) e.ParticleAt(i).alive = 0;
    for (int i = 0; i < 1500; ++i) {
        if (e.ParticleAt(i).alive) e.ParticleAt(i).x = 7;
        else e.ParticleAt(i).x = -1;
    }
    auto& rec = Null(app->grafix).draws;
    rec.clear();
    app->grafix.DrawPoints(&e);
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec[0].points.size(), 500u);
    EXPECT_EQ(rec[1].points.size(), 500u);
    EXPECT_EQ(rec[2].points.size(), 200u);
    for (const auto& d : rec)
        for (const auto& p : d.points) ASSERT_EQ(p.x, 7) << "a dead particle was drawn";
}

TEST(Pacing, NinetyFramesASecond) {
    // 1 ms passes: the first draw comes on pass 12, then every 11th or 12th pass.
    float acc = 0, since = 0, drawStep = 0;
    std::vector<int> drawn;
    for (int pass = 1; pass <= 1000; ++pass)
        if (JIN::PaceStep(acc, since, 0.001f, 90, &drawStep)) drawn.push_back(pass);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn[0], 12);
    for (std::size_t i = 1; i < drawn.size(); ++i) {
        int gap = drawn[i] - drawn[i - 1];
        EXPECT_TRUE(gap == 11 || gap == 12) << gap;
    }
    EXPECT_NEAR(double(drawn.size()), 90.0, 1.0);

    acc = since = 0;
    EXPECT_FALSE(JIN::PaceStep(acc, since, 0.5f, 1, &drawStep));
    EXPECT_TRUE(JIN::PaceStep(acc, since, 0.5f, 1, &drawStep)) << "exactly 1.0 draws";
    EXPECT_FLOAT_EQ(drawStep, 1.0f);
}

TEST(Pacing, CatchUpAfterAStall) {
    float acc = 0, since = 0, drawStep = 0;
    std::vector<float> steps;
    if (JIN::PaceStep(acc, since, 0.18f, 90, &drawStep)) steps.push_back(drawStep);
    for (int pass = 0; pass < 40; ++pass)
        if (JIN::PaceStep(acc, since, 0.0f, 90, &drawStep)) steps.push_back(drawStep);
    ASSERT_EQ(steps.size(), 16u);
    EXPECT_FLOAT_EQ(steps[0], 0.18f);
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_EQ(steps[i], 0.0f);
}

TEST_F(App, LostFrameIsStillConsumed) {
    app->grafix.BeginScene();  // a frame left open: the next BeginScene fails
    app->renderAcc = 0.5f;
    app->sinceDraw = 0.01f;
    app->timer.step = 0.01f;
    app->drawProc = [] { calls.push_back("draw"); };
    app->Render();
    EXPECT_NEAR(app->renderAcc, 0.4f, 1e-6);
    EXPECT_EQ(app->sinceDraw, 0.0f);
    EXPECT_TRUE(calls.empty());
}

TEST_F(App, FrameOrderAndDeviceReset) {
    app->drawProc = [] { calls.push_back("scene"); };
    app->overlayProc = [] { calls.push_back("overlay"); };
    app->deviceResetProc = [] { calls.push_back("reset"); };
    auto& dev = Null(app->grafix);
    app->renderAcc = 1.0f;
    app->timer.step = 0.0f;
    app->sinceDraw = 0.02f;
    app->Render();
    EXPECT_EQ(calls, (std::vector<std::string>{"scene", "overlay"}));
    EXPECT_EQ(dev.presents, 1);
    EXPECT_FLOAT_EQ(app->timer.GetDelta(), 0.02f) << "draw code sees the time since the last frame";

    calls.clear();
    app->grafix.SimulateDeviceResetForTests();
    app->renderAcc = 1.0f;
    app->Render();
    EXPECT_EQ(calls, (std::vector<std::string>{"reset", "scene", "overlay"}));
    EXPECT_EQ(dev.presents, 1) << "the frame of a reset is not presented";
}

TEST_F(App, PauseFlags) {
    app->pauseProc = [] { calls.push_back("pause"); };
    app->resumeProc = [] { calls.push_back("resume"); };
    app->Pause(2);
    EXPECT_EQ(app->paused, 0);
    EXPECT_TRUE(calls.empty());
    app->Pause(1);
    EXPECT_EQ(app->paused, 1);
    app->pauseWhenInactive = false;
    app->paused = 0;
    app->Pause(1);
    EXPECT_EQ(app->paused, 0) << "only the flag decides; the callback runs anyway";
    app->Pause(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"pause", "pause", "resume"}));
    app->pauseWhenInactive = true;
}

TEST_F(App, LoopRunsLoadingFramesWhileLoading) {
    static int updates = 0, loadingUpdates = 0;
    app->updateProc = [] { ++updates; JGAMENAME->running = 0; return 0; };
    app->loadingUpdateProc = [](GAME::LOADING_SCREEN*) {
        if (++loadingUpdates == 3) JGAMENAME->state = 0;
    };
    app->loadingScreen = reinterpret_cast<GAME::LOADING_SCREEN*>(&updates);  // only passed on
    app->state = 2;
    EXPECT_EQ(app->Run(), -100500);
    EXPECT_EQ(loadingUpdates, 3);
    EXPECT_EQ(updates, 1);
    app->loadingScreen = nullptr;
}

TEST_F(App, WindowProcedureFeedsTheApplication) {
    app->SystemReset(1024, 768, false);
    plat::WindowSink* proc = WndProc();
    app->grafix.ChangeVideoMode(1920, 1080, true);
    app->grafix.SetViewSize(1024, 768);
    proc->MouseMove(1679, 1079);
    EXPECT_EQ(app->input.x, 1023);
    EXPECT_EQ(app->input.y, 767);

    proc->MouseButton(0, true);
    EXPECT_EQ(app->input.left, 1);
    proc->MouseButton(0, false);
    EXPECT_EQ(app->input.left, 1) << "a release in the frame of its press waits for the next";
    app->input.NextFrame();
    EXPECT_EQ(app->input.left, -1);
    app->input.NextFrame();
    EXPECT_EQ(app->input.left, 0);

    proc->Key(16, true);
    proc->Key('A', true);
    proc->Char(U'A');
    EXPECT_FALSE(app->input.charPending) << "a second press in one frame waits for the next";
    app->input.NextFrame();
    EXPECT_TRUE(app->input.charPending);
    EXPECT_EQ(app->input.keys[int('A')], 1);
    EXPECT_EQ(app->input.chars[0], u'A');
    proc->Key(16, false);
    EXPECT_EQ(app->input.keys[20], 0) << "Shift up releases the lock slot";
    EXPECT_EQ(uint8_t(app->input.keys[16]), 0xFF);
    app->input.NextFrame();
    proc->Key(112, true);  // F1 types nothing: the previous character must not come back
    EXPECT_FALSE(app->input.charPending);

    app->pauseProc = [] { calls.push_back("pause"); };
    app->resumeProc = [] { calls.push_back("resume"); };
    proc->Focus(false);
    EXPECT_EQ(app->paused, 1);
    proc->Focus(true);
    EXPECT_EQ(app->paused, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"pause", "resume"}));

    app->running = 1;
    proc->CloseRequested();
    EXPECT_EQ(app->running, 0);
}

}  // namespace
