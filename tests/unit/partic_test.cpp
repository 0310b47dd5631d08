// Particle emitters on the null backend with a hand-driven frame clock: presets, lifetimes and
// colour keys, emission limits, directions, discs, the generator draws each particle takes,
// and point batches.
#include "ST/partic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "ST/timer.h"
#include "textfx_env.h"

using textfx_test::TextFxTest;

namespace {

constexpr float kPi = 3.14159265358979f;

class ParticTest : public TextFxTest {
  protected:
    // tiny_0.png is 32 pixels high.
    template <class T = JIN::PARTIC>
    std::unique_ptr<T> Make(int type, int maxAlive = 0) {
        auto e = std::make_unique<T>("tiny_0.png", 0, maxAlive);
        e->SetType(type);
        return e;
    }
    // One frame of `ms` on the application's timer, then the emitter's update.
    static void Frame(JIN::PARTIC& e, uint32_t ms) {
        Step(ms);
        e.Update(0, 0);
    }
};

TEST_F(ParticTest, Presets) {
    struct {
        int type;
        float size, spread, rate, life, vx, vy, ax, ay, wobble, freq;
        uint32_t start, mid, end;
    } cases[] = {
        {3, 0.3f, 0, 1, 5.0f, 0, 5, 0, 15, 0, 10, 0xFF003399, 0x006077A6, 0xFFFFFFFF},
        {1, 0.5f, kPi / 2, 100, 4.0f, 0, 5, 0, -8, 1, 10, 0xFFFF2400, 0xFFFF2400, 0xFFFF2400},
        {2, 0.12f, 2 * kPi, 7, 1.8f, 15, 0, 0, 0, 2, 20, 0x00FF2400, 0xFFCFB53B, 0x00CCFF00},
        {0, 0.15f, 2.5132742f, 15, 3.5f, 3, 8, 6, 10, 1, 10, 0x00FF2400, 0xFFFF2400, 0x0003C03C},
        {9, 0.15f, 2.5132742f, 15, 3.5f, 3, 8, 6, 10, 1, 10, 0x00FF2400, 0xFFFF2400, 0x0003C03C},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto e = Make(3);
        e->SetSpeed(7);  // preset 2 keeps the rate it had
        e->SetType(c.type);
        EXPECT_FLOAT_EQ(e->sizeFactor, c.size);
        EXPECT_FLOAT_EQ(e->spread, c.spread);
        EXPECT_FLOAT_EQ(e->rate, c.rate);
        EXPECT_FLOAT_EQ(e->period, 1.0f / c.rate);
        EXPECT_FLOAT_EQ(e->templ.life, c.life);
        EXPECT_FLOAT_EQ(e->templ.vx, c.vx);
        EXPECT_FLOAT_EQ(e->templ.vy, c.vy);
        EXPECT_FLOAT_EQ(e->templ.ax, c.ax);
        EXPECT_FLOAT_EQ(e->templ.ay, c.ay);
        EXPECT_FLOAT_EQ(e->templ.sinX, c.wobble);
        EXPECT_FLOAT_EQ(e->templ.cosY, c.wobble);
        EXPECT_FLOAT_EQ(e->templ.freq, c.freq);
        EXPECT_FLOAT_EQ(e->templ.maxSpeed, 100);
        EXPECT_EQ(e->startColour, c.start);
        EXPECT_EQ(e->midColour, c.mid);
        EXPECT_EQ(e->endColour, c.end);
        EXPECT_EQ(e->templ.colour, c.start);
        EXPECT_EQ(e->blend, 5);
        EXPECT_EQ(e->started, 0);
        EXPECT_FLOAT_EQ(e->sourceX, 512);
        EXPECT_FLOAT_EQ(e->templ.y, 384);
        EXPECT_EQ(e->texHeight, 32);
    }
}

TEST_F(ParticTest, LifetimeFadesThroughTheKeysThenDiesAndIsRemoved) {
    auto e = Make(3);  // keys 0xFF003399 -> 0x006077A6 -> 0xFFFFFFFF
    e->EmitAt(1, 100, 100);
    ASSERT_EQ(e->ParticleCount(), 1);
    e->ParticleAt(0).life = 2.0f;
    // Half-second steps, as long as the frame timer's cap is lifted.
    const float cap = JGAMENAME->timer.cap;
    JGAMENAME->timer.cap = 0;
    struct {
        float age;
        uint32_t colour;
    } expect[] = {
        {0.5f, 0x803055A0},                      // a quarter of the way: halfway to the middle key
        {1.0f, 0x006077A6},                      // the middle key at half the lifetime
        {1.5f, 0x80B0BBD3}, {2.0f, 0xFFFFFFFF},  // the end key at the lifetime
        {2.5f, 0xFFFFFFFF},                      // began the update at 2.0, not past it: alive
    };
    for (const auto& x : expect) {
        SCOPED_TRACE(x.age);
        Frame(*e, 500);
        ASSERT_EQ(e->ParticleCount(), 1);
        EXPECT_FLOAT_EQ(e->ParticleAt(0).age, x.age);
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(int((e->ParticleAt(0).colour >> shift) & 0xFF),
                        int((x.colour >> shift) & 0xFF), 1)
                << "channel at bit " << shift;
        EXPECT_EQ(e->ParticleAt(0).alive, 1);
    }
    Frame(*e, 500);  // began at 2.5, past the lifetime: dead but still in the list
    ASSERT_EQ(e->ParticleCount(), 1);
    EXPECT_EQ(e->ParticleAt(0).alive, 0);
    Frame(*e, 500);
    EXPECT_EQ(e->ParticleCount(), 0);
    EXPECT_EQ(e->aliveCount, 0);
    JGAMENAME->timer.cap = cap;
}

TEST_F(ParticTest, RateZeroOnlyEmitsOnRequest) {
    auto e = Make(0, 40);
    e->SetSpeed(0);
    e->SpawnAll();
    for (int i = 0; i < 20; ++i) Frame(*e, 100);
    EXPECT_EQ(e->ParticleCount(), 0);
    e->EmitAt(3, 10, 20);
    EXPECT_EQ(e->ParticleCount(), 3);
}

TEST_F(ParticTest, ContinuousEmissionStopsAtTheMaximumUntilParticlesAreRemoved) {
    auto e = Make(0, 3);
    e->SetSpeed(100);
    for (int i = 0; i < 3; ++i) Frame(*e, 50);
    EXPECT_EQ(e->ParticleCount(), 0) << "not started";
    e->SpawnAll();
    for (int i = 0; i < 10; ++i) Frame(*e, 50);
    EXPECT_EQ(e->aliveCount, 3);
    for (int i = 0; i < e->ParticleCount(); ++i) e->ParticleAt(i).alive = 0;
    Frame(*e, 50);  // still at the maximum when it spawns; the dead are removed after
    EXPECT_EQ(e->aliveCount, 0);
    Frame(*e, 50);
    EXPECT_EQ(e->aliveCount, 1);
    e->StopEmission();
    Frame(*e, 50);
    EXPECT_EQ(e->aliveCount, 1);
    e->EmitAt(10, 0, 0);  // bursts ignore the maximum
    EXPECT_EQ(e->aliveCount, 11);
}

TEST_F(ParticTest, OneContinuousParticlePerUpdateAtMost) {
    auto e = Make(1, 1000);  // 100 a second
    e->SpawnAll();
    Frame(*e, 150);  // 15 periods pass in one step
    EXPECT_EQ(e->aliveCount, 1);
}

TEST_F(ParticTest, SpreadTurnsTheTemplateDirection) {
    auto narrow = Make(3);  // spread 0, velocity (0, 5)
    narrow->EmitAt(20, 0, 0);
    for (int i = 0; i < narrow->ParticleCount(); ++i) {
        EXPECT_EQ(narrow->ParticleAt(i).vx, 0.0f);
        EXPECT_EQ(narrow->ParticleAt(i).vy, 5.0f);
    }
    auto wide = Make(2);  // spread 2 pi, velocity (15, 0)
    wide->EmitAt(200, 0, 0);
    std::set<int> quadrants;
    for (int i = 0; i < wide->ParticleCount(); ++i) {
        const auto& p = wide->ParticleAt(i);
        EXPECT_NEAR(std::hypot(p.vx, p.vy), 15.0f, 1e-3f);
        quadrants.insert((p.vx >= 0 ? 0 : 1) + (p.vy >= 0 ? 0 : 2));
    }
    EXPECT_EQ(quadrants.size(), 4u);
}

TEST_F(ParticTest, CircleScattersOverItsDisc) {
    auto c = Make<PARTIC_CIRCLE>(2);
    c->EmitAt(10, 300, 200);  // radius 0 when made
    for (int i = 0; i < c->ParticleCount(); ++i) {
        EXPECT_EQ(c->ParticleAt(i).x, 300.0f);
        EXPECT_EQ(c->ParticleAt(i).y, 200.0f);
    }
    c->SetSpread(0, 0, 20);
    c->EmitAt(200, 300, 200);
    float farthest = 0;
    for (int i = 0; i < c->ParticleCount(); ++i)
        farthest =
            std::max(farthest, std::hypot(c->ParticleAt(i).x - 300, c->ParticleAt(i).y - 200));
    EXPECT_LE(farthest, 20.001f);
    EXPECT_GT(farthest, 10.0f);

    const int before = c->ParticleCount();
    c->Emit(5);
    EXPECT_EQ(c->ParticleCount(), before) << "a circle's Emit does nothing";

    c->SetSpread(0, 0, -1);  // no disc at all rather than a bad range
    c->EmitAt(3, 7, 9);
    EXPECT_EQ(c->ParticleAt(0).x, 7.0f);
}

TEST_F(ParticTest, CircleEmitsContinuouslyFromItsCentre) {
    auto c = Make<PARTIC_CIRCLE>(2, 5);
    c->SetSpread(50, 60, 0);
    c->SetSpeed(100);
    c->SpawnAll();
    Frame(*c, 20);  // made at the centre, then moved by one short step
    ASSERT_EQ(c->aliveCount, 1);
    EXPECT_NEAR(c->ParticleAt(0).x, 50.0f, 1.0f);
    EXPECT_NEAR(c->ParticleAt(0).y, 60.0f, 1.0f);
}

TEST_F(ParticTest, ZeroLifetimeShowsTheEndColourAndDies) {
    auto e = Make(3);
    e->templ.life = 0;
    e->EmitAt(1, 0, 0);
    Frame(*e, 20);
    EXPECT_EQ(e->ParticleAt(0).colour, e->endColour);
    Frame(*e, 20);
    EXPECT_EQ(e->ParticleAt(0).alive, 0);
    Frame(*e, 20);
    EXPECT_EQ(e->ParticleCount(), 0);
}

TEST_F(ParticTest, EachParticleTakesAFixedRunOfTheGameGenerator) {
    // Play randomness after an effect must not depend on anything but the count made.
    auto plain = Make(2);
    uint32_t expected = JGAMENAME->seed;
    for (int i = 0; i < 6; ++i) RandomFloat(&expected, 0, 1, 0);
    plain->EmitAt(1, 0, 0);
    EXPECT_EQ(JGAMENAME->seed, expected);

    auto disc = Make<PARTIC_CIRCLE>(2);
    disc->SetSpread(0, 0, 5);
    expected = JGAMENAME->seed;
    RandomInt(&expected, 0, 5, 0);
    for (int i = 0; i < 7; ++i) RandomFloat(&expected, 0, 1, 0);
    disc->EmitAt(1, 0, 0);
    EXPECT_EQ(JGAMENAME->seed, expected);
}

TEST_F(ParticTest, DrawsLivePointsNewestFirstInBatchesOf500) {
    auto e = Make(2);
    e->EmitAt(1300, 0, 0);
    for (int i = 0; i < e->ParticleCount(); ++i) {
        auto& p = e->ParticleAt(i);
        p.x = float(i);
        if (i % 13 == 5) p.alive = 0;  // 100 dead records are skipped, leaving no gaps
    }
    Draws().clear();
    e->Draw(0);
    ASSERT_EQ(Draws().size(), 3u);
    EXPECT_EQ(Draws()[0].points.size(), 500u);
    EXPECT_EQ(Draws()[1].points.size(), 500u);
    EXPECT_EQ(Draws()[2].points.size(), 200u);
    EXPECT_EQ(Draws()[0].prim, plat::gpu::Primitive::Points);
    EXPECT_FLOAT_EQ(Draws()[0].pointSize, 32 * 0.12f);
    EXPECT_TRUE(Draws()[0].state.additive);
    EXPECT_EQ(Draws()[0].points[0].x, 0.0f);
    EXPECT_EQ(Draws()[0].points[5].x, 6.0f);

    e->sizeFactor = 3.0f;  // 96 px asked: points stop at 64
    Draws().clear();
    e->Draw(0);
    EXPECT_FLOAT_EQ(Draws()[0].pointSize, 64.0f);
}

TEST_F(ParticTest, NewPresetOnAUsedEmitterStartsEmpty) {
    auto e = Make(0, 2);
    e->EmitAt(5, 0, 0);
    e->SetType(0);
    EXPECT_EQ(e->ParticleCount(), 0);
    EXPECT_EQ(e->aliveCount, 0);
    e->SpawnAll();
    Frame(*e, 100);
    EXPECT_EQ(e->aliveCount, 1) << "the old particles no longer block emission";
}

TEST_F(ParticTest, DestructorLogs) {
    auto e = Make(2);
    e->EmitAt(3, 0, 0);
    testing::internal::CaptureStdout();
    e.reset();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "~PARTIC\n~PARTIC OK!\n");
}

}  // namespace
