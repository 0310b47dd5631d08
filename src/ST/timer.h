// The frame timer, the seeded random generator and the stateless hash the cut pattern is drawn
// from, and two small integer helpers. Pure: no window, no GPU. The random functions' arithmetic
// is a contract (saved puzzles are restored by cutting again with the same numbers).
#pragma once

#include <cstdint>

// Time step of the frame loop, in seconds, capped.
struct JTIMER {
    uint32_t start = 0;  // ms of plat::NowMs at construction
    float step = 0;      // seconds, the last tick's step
    uint32_t now = 0;    // ms of the last tick
    uint32_t last = 0;   // ms of the tick before
    float cap = 0;       // largest step in seconds; 0 = none

    explicit JTIMER(float cap = 0);
    // step = (now - last) ms in seconds (uint32 difference: the clock's wrap is harmless),
    // then capped. Returns 0.
    int Tick();
    // The same for a tick at `at` (ms of plat::NowMs), for an update that was due then and runs
    // late.
    int TickAt(uint32_t at);
    float GetDelta() const { return step; }
    uint32_t GetNow() const { return now; }
};

// plat::NowMs(); the pointer form also stores it. Not called by the game.
uint32_t GetTimeMs();
uint32_t GetTimeMs(uint32_t* out);

// Seeded generator: reseed != 0 restarts from reseed, else the seed is incremented; then one
// LCG step. Result in [lo, hi]; lo when hi - lo + 1 wraps to 0 (an empty or full range).
int RandomInt(uint32_t* seed, int lo, int hi, unsigned reseed);
// Same stepping (no tempering); result in [a, b), computed in extended precision.
float RandomFloat(uint32_t* seed, float a, float b, unsigned reseed);
// seed = low 32 bits of value truncated to a 64-bit integer.
void SetSeed(uint32_t* seed, float value);
// Stateless hashes of k (seed is neither read nor written): 15 bits, and 1 bit.
int Rand15(uint32_t* seed, unsigned k);
int RandBit(uint32_t* seed, unsigned k);

struct JPOINT {
    int x, y;
};
// Strictly inside on all four sides: a point on any edge is outside.
bool PointInRect(const JPOINT* p, int rx, int ry, int w, int h);
int MaxInt(int a, int b);
int MinInt(int a, int b);
