// Random numbers, the frame timer and the input counters: pure logic, no window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ST/input.h"
#include "ST/timer.h"
#include "platform/system.h"

namespace {

TEST(Random, IntAndHashTables) {
    struct Case { uint32_t seedIn; int lo, hi; unsigned reseed; int want; uint32_t seedOut; };
    const Case cases[] = {
        {0, 0, 9, 0, 9, 2745024u},            // seed 0 -> 1 -> 2745024; 2744979 % 10
        {12345, 0, 9, 7, -1, 7u * 214013u + 2531011u},  // reseed restarts from 7
        {99999, 0, 9, 7, -1, 7u * 214013u + 2531011u},
    };
    int fromSeven = -1;
    for (const Case& c : cases) {
        uint32_t seed = c.seedIn;
        int r = RandomInt(&seed, c.lo, c.hi, c.reseed);
        EXPECT_EQ(seed, c.seedOut);
        if (c.want >= 0) {
            EXPECT_EQ(r, c.want);
        }
        if (c.reseed == 7) {
            if (fromSeven < 0) fromSeven = r;
            EXPECT_EQ(r, fromSeven) << "reseed must not depend on the old seed";
        }
    }
    const struct { unsigned k; int r15, bit; } hashes[] = {
        {0, 0, 0}, {1, 16838, 0}, {2, 909, 1}, {3, 17748, 0}};
    for (const auto& h : hashes) {
        uint32_t seed = 42;
        EXPECT_EQ(Rand15(&seed, h.k), h.r15) << "k=" << h.k;
        EXPECT_EQ(RandBit(&seed, h.k), h.bit) << "k=" << h.k;
        EXPECT_EQ(seed, 42u) << "the hash never touches the seed";
    }
}

TEST(Random, EdgeRangesNeverCrash) {
    uint32_t seed = 5;
    EXPECT_EQ(RandomInt(&seed, 3, 3, 0), 3);
    // A span of 2^32 would divide by zero.
    int r = RandomInt(&seed, INT32_MIN, INT32_MAX, 0);
    EXPECT_EQ(r, INT32_MIN);
    int neg = RandomInt(&seed, -5, -1, 0);
    EXPECT_GE(neg, -5);
    EXPECT_LE(neg, -1);
}

TEST(Random, FloatStaysInRangeAndRepeats) {
    uint32_t a = 0, b = 0;
    for (int i = 0; i < 2000; ++i) {
        float x = RandomFloat(&a, -2.0f, 3.0f, 0);
        float y = RandomFloat(&b, -2.0f, 3.0f, 0);
        ASSERT_GE(x, -2.0f);
        ASSERT_LT(x, 3.0f);
        ASSERT_EQ(std::memcmp(&x, &y, sizeof x), 0);
    }
    uint32_t s = 0;
    SetSeed(&s, 4294967296.0f + 4096.0f);  // truncated to 64 bits, low 32 kept
    EXPECT_EQ(s, 4096u);
    SetSeed(&s, 123456.7f);
    EXPECT_EQ(s, 123456u);
}

TEST(Geometry, PointInRectIsStrict) {
    const struct { int x, y; bool in; } cases[] = {
        {10, 15, false}, {11, 15, false}, {10, 21, false}, {11, 21, true},
        {29, 39, true},  {30, 39, false}, {29, 40, false}};
    for (const auto& c : cases) {
        JPOINT p{c.x, c.y};
        EXPECT_EQ(PointInRect(&p, 10, 20, 20, 20), c.in) << c.x << "," << c.y;
    }
}

uint32_t g_fakeNow = 0;
uint32_t FakeClock() { return g_fakeNow; }

TEST(Timer, StepCapAndWrap) {
    plat::SetNowMsSourceForTests(FakeClock);
    const struct { uint32_t start, later; float cap, want; } cases[] = {
        {1000, 1250, 0.18f, 0.18f},
        {1000, 1250, 0.0f, 0.25f},
        {0xFFFFFFF0u, 0x00000010u, 0.18f, 0.032f},  // across the clock's wrap
    };
    for (const auto& c : cases) {
        g_fakeNow = c.start;
        JTIMER t(c.cap);
        EXPECT_EQ(t.GetNow(), c.start);
        g_fakeNow = c.later;
        t.Tick();
        EXPECT_FLOAT_EQ(t.GetDelta(), c.want);
        EXPECT_EQ(t.GetNow(), c.later);
    }
    plat::SetNowMsSourceForTests(nullptr);
}

TEST(Input, ButtonCounters) {
    JINPUT in;
    in.ButtonDown(0);
    in.ButtonUp(0);
    EXPECT_EQ(in.left, -1) << "a click between two updates is only seen as a release";
    in.NextFrame();
    EXPECT_EQ(in.left, 0);

    in.ButtonDown(1);
    std::vector<int> seen;
    for (int f = 0; f < 130; ++f) {
        seen.push_back(in.right);
        in.NextFrame();
    }
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[127], 128);
    EXPECT_EQ(seen[128], 3);
    EXPECT_EQ(seen[129], 4);
    in.ButtonUp(1);
    EXPECT_EQ(in.right, -1);
    in.ButtonUp(2);
    EXPECT_EQ(in.middle, 0) << "a release without a press changes nothing";
}

TEST(Input, KeyCounters) {
    JINPUT in;
    in.KeyDown('A');
    in.KeyUp('A');
    EXPECT_EQ(uint8_t(in.keys[int('A')]), 0xFF) << "pressed and released in one frame reads released";
    in.NextFrame();
    EXPECT_EQ(in.keys[int('A')], 0);

    in.keys[int('B')] = 127;
    in.NextFrame();
    EXPECT_EQ(in.keys[int('B')], 2) << "wraps to 2";

    in.keys[20] = 5;
    in.NextFrame();
    EXPECT_EQ(in.keys[20], 5) << "slot 20 is not aged";
}

TEST(Input, ShiftUsesSlot20) {
    JINPUT in;
    in.KeyDown(16);
    EXPECT_EQ(in.keys[16], 1);
    EXPECT_EQ(in.keys[20], 1);
    EXPECT_EQ(in.lastKey, 0) << "Shift is not a last key";
    in.KeyDown(16);  // auto-repeat while the lock is held
    EXPECT_EQ(in.keys[16], 2);
    EXPECT_EQ(in.keys[20], 1);
}

TEST(Input, CharacterPendingAndFrameEnd) {
    const struct { int vk; char32_t ch; bool pending; } cases[] = {
        {'A', U'a', true},  {13, U'\r', false}, {8, 0x08, false}, {46, 0x7F, false},
        {107, U'+', false}, {37, 0, false},     {'1', U'(', true}, {'Z', U'Ж', true},
        {112, 0, false},    {9, U'\t', false},  {27, 0x1B, false}};
    for (const auto& c : cases) {
        JINPUT in;
        in.chars[0] = 0;
        in.KeyDown(c.vk);
        if (c.ch) in.TypeChar(c.ch);
        EXPECT_EQ(in.charPending, c.pending) << "vk " << c.vk;
        if (c.pending) {
            EXPECT_EQ(in.chars[0], char16_t(c.ch));
        }
    }
    JINPUT in;
    in.MouseMove(10, 20);
    in.MouseMove(13, 18);
    EXPECT_EQ(in.dx, 3);
    EXPECT_EQ(in.dy, -2);
    in.KeyDown('Q');
    in.TypeChar(U'q');
    in.NextFrame();
    EXPECT_EQ(in.lastKey, 0);
    EXPECT_EQ(in.lastKeyByte, 0);
    EXPECT_FALSE(in.charPending);
    EXPECT_FALSE(in.doubleClick);
    EXPECT_EQ(in.dx, 0);
    EXPECT_EQ(in.dy, 0);
    EXPECT_EQ(in.x, 13) << "the position stays";
}

}  // namespace
