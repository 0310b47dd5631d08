#include "ST/timer.h"

#include "platform/system.h"

JTIMER::JTIMER(float c) : start(plat::NowMs()), now(start), last(start), cap(c) {}

int JTIMER::Tick() { return TickAt(plat::NowMs()); }

int JTIMER::TickAt(uint32_t at) {
    now = at;
    step = float(uint32_t(now - last)) / 1000.0f;
    last = now;
    if (cap != 0.0f && step > cap) step = cap;
    return 0;
}

uint32_t GetTimeMs() { return plat::NowMs(); }

uint32_t GetTimeMs(uint32_t* out) {
    uint32_t t = plat::NowMs();
    if (out) *out = t;
    return t;
}

namespace {
uint32_t Advance(uint32_t* seed, unsigned reseed) {
    uint32_t s = reseed != 0 ? reseed : *seed + 1u;
    s = s * 214013u + 2531011u;
    *seed = s;
    return s;
}

int HashQuotient(unsigned k) {
    int32_t t = int32_t(uint32_t(k) * 1103515245u + 12345u);
    return t / 65536;  // truncates toward zero; an arithmetic shift would not
}
}  // namespace

int RandomInt(uint32_t* seed, int lo, int hi, unsigned reseed) {
    uint32_t s = Advance(seed, reseed);
    uint32_t r = s ^ (s >> 15);
    uint32_t span = uint32_t(hi) - uint32_t(lo) + 1u;
    // An empty or whole-range span would divide by zero.
    if (span == 0) return lo;
    return int(uint32_t(r % span) + uint32_t(lo));
}

float RandomFloat(uint32_t* seed, float a, float b, unsigned reseed) {
    uint32_t s = Advance(seed, reseed);
    const float k = 1.5259021893143654e-05f;  // bits 0x37800080
    long double r = (long double)a + (long double)(s >> 16) * (long double)k * ((long double)b - a);
    return float(r);
}

void SetSeed(uint32_t* seed, float value) { *seed = uint32_t(int64_t(value)); }

int Rand15(uint32_t*, unsigned k) { return HashQuotient(k) & 0x7FFF; }
int RandBit(uint32_t*, unsigned k) { return HashQuotient(k) & 1; }

bool PointInRect(const JPOINT* p, int rx, int ry, int w, int h) {
    return p->x > rx && p->y > ry && p->x < rx + w && p->y < ry + h;
}

int MaxInt(int a, int b) { return a > b ? a : b; }
int MinInt(int a, int b) { return a < b ? a : b; }
