#include "GAME/play/cut_pattern.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "ST/timer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The arithmetic below (float versus double, integer halves, truncations) decides the
// exact shapes, which saved puzzles depend on: change none of it casually.

namespace {

// The hashes ignore their seed word; one dummy keeps the call shape.
int Hash15(unsigned k) {
    uint32_t unused = 0;
    return Rand15(&unused, k);
}

int HashBit(unsigned k) {
    uint32_t unused = 0;
    return RandBit(&unused, k);
}

// How the drawing writes texels: plainly, or, when several threads draw edges into one
// texture, as relaxed atomics. Every write of one drawing is the same colour and the tab's
// "only over non-zero" test gives the same final texel in any order, so the threads'
// interleaving never shows in the result.
struct PlainTexels {
    static uint32_t Get(const uint32_t& t) { return t; }
    static void Put(uint32_t& t, uint32_t c) { t = c; }
};
struct SharedTexels {
    static uint32_t Get(uint32_t& t) {
        return std::atomic_ref<uint32_t>(t).load(std::memory_order_relaxed);
    }
    static void Put(uint32_t& t, uint32_t c) {
        std::atomic_ref<uint32_t>(t).store(c, std::memory_order_relaxed);
    }
};

// Threads kept asleep between cuts: starting a thread costs more than a small job. The
// caller works on the items too and waits only for the workers that joined in, so a worker
// the system has not woken yet never holds a job up.
class CutWorkers {
public:
    static CutWorkers& Get() {
        static CutWorkers workers;
        return workers;
    }

    void Run(int count, int threads, const std::function<void(int)>& job) {
        if (count <= 0) return;
        if (threads > count) threads = count;
        if (threads <= 1 || insideJob) {
            for (int i = 0; i < count; ++i) job(i);
            return;
        }
        std::lock_guard<std::mutex> oneJob(runLock);
        {
            std::lock_guard<std::mutex> lock(m);
            while (int(pool.size()) < threads - 1) {
                const int id = int(pool.size());
                pool.emplace_back([this, id, seen = generation] { Loop(id, seen); });
            }
            current = &job;
            total = count;
            next.store(0, std::memory_order_relaxed);
            helpers = threads - 1;
            open = true;
            ++generation;
            published.store(generation, std::memory_order_release);
        }
        wake.notify_all();
        Work();
        {
            std::unique_lock<std::mutex> lock(m);
            open = false;
        }
        // The workers that joined finish within moments of the last item: wait for them
        // awake before going to sleep.
        SpinWhile([&] { return working.load(std::memory_order_acquire) != 0; });
        std::unique_lock<std::mutex> lock(m);
        done.wait(lock, [&] { return joined == 0; });
        current = nullptr;
    }

    ~CutWorkers() {
        {
            std::lock_guard<std::mutex> lock(m);
            quit = true;
        }
        wake.notify_all();
        for (std::thread& t : pool) t.join();
    }

private:
    // Spins while busy() holds, for at most a fraction of a millisecond.
    template <class F>
    static void SpinWhile(F busy) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
        while (busy()) {
            for (int i = 0; i < 64; ++i) Pause();
            if (std::chrono::steady_clock::now() > until) return;
        }
    }
    static void Pause() {
#if defined(__SSE2__)
        _mm_pause();
#endif
    }

    void Loop(int id, uint64_t seen) {
        for (;;) {
            // The cut runs its passes back to back: the next one usually comes before a
            // sleeping thread would even have been woken.
            SpinWhile([&] { return published.load(std::memory_order_acquire) == seen; });
            {
                std::unique_lock<std::mutex> lock(m);
                wake.wait(lock, [&] { return quit || generation != seen; });
                if (quit) return;
                seen = generation;
                // Too late (the caller has seen every item taken) or not needed.
                if (!open || id >= helpers) continue;
                ++joined;
                working.fetch_add(1, std::memory_order_relaxed);
            }
            Work();
            std::lock_guard<std::mutex> lock(m);
            working.fetch_sub(1, std::memory_order_release);
            if (--joined == 0) done.notify_one();
        }
    }

    void Work() {
        insideJob = true;
        for (int i; (i = next.fetch_add(1, std::memory_order_relaxed)) < total;) (*current)(i);
        insideJob = false;
    }

    std::mutex runLock, m;
    std::condition_variable wake, done;
    std::vector<std::thread> pool;
    const std::function<void(int)>* current = nullptr;
    std::atomic<int> next{0};
    std::atomic<uint64_t> published{0};  // generation, read without the lock
    std::atomic<int> working{0};         // joined, read without the lock
    int total = 0, helpers = 0, joined = 0;
    bool open = false;
    uint64_t generation = 0;
    bool quit = false;
    static thread_local bool insideJob;
};

thread_local bool CutWorkers::insideJob = false;

template <class Texels>
inline void Plot(int x, int y, int width, int height, uint32_t* texels, uint32_t colour) {
    if (x >= 0 && y >= 0 && x < width && y < height)
        Texels::Put(texels[size_t(y) * size_t(width) + size_t(x)], colour);
}

}  // namespace

static float JitterFactor(float distort) {
    float d = distort;
    if (d > 1.0f) d = 1.0f;
    // A negative distortion would shrink the piece margins and clip the pieces.
    if (!(d > 0.0f)) d = 0.0f;
    return d / 5.0f;
}

int CutJitter(float distort, int cellW) {
    const float f = JitterFactor(distort);
    return int(f * float(cellW));
}

void DefaultKnobProfile(KNOB_PROFILE& profile) {
    static const CUT_POINT kDefault[7] = {{25, -3}, {48, 0}, {35, 16}, {50, 25},
                                          {65, 16}, {52, 0}, {75, -3}};
    for (int i = 0; i < 7; ++i) profile.k[i] = kDefault[i];
}

void MapKnob(int x0, int y0, int x1, int y1, KNOB_PROFILE& profile, bool flip) {
    const double c = 0.0007963267107332633;  // cos 1.57
    const double s = 0.9999996829318346;     // sin 1.57
    const int dx = x1 - x0;
    const float dy = float(y1 - y0);
    const float px = float(dx * c - dy * s);
    const float py = float(dx * s + dy * c);
    const float fx0 = float(x0);
    const float fy0 = float(y0);
    for (CUT_POINT& k : profile.k) {
        const int a = k.x;
        const int b = flip ? -k.y : k.y;
        // a * dx / 100 is integer arithmetic; the rest is float.
        const float bx = float(b) / 100.0f;
        k.x = int(fx0 + float(a * dx / 100) + bx * px);
        k.y = int(fy0 + float(a) * dy / 100.0f + bx * py);
    }
}

CUT_POINT QuadBezierMid(CUT_POINT p0, CUT_POINT p1, CUT_POINT p2, double t) {
    const CUT_POINT q0{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2};
    const CUT_POINT q2{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    const double u = 1.0 - t;
    return {int(u * u * q0.x + 2.0 * t * u * p1.x + t * t * q2.x),
            int(u * u * q0.y + 2.0 * t * u * p1.y + t * t * q2.y)};
}

CUT_POINT QuadBezier(CUT_POINT p0, CUT_POINT p1, CUT_POINT p2, double t) {
    const double u = 1.0 - t;
    return {int(u * u * p0.x + 2.0 * t * u * p1.x + t * t * p2.x),
            int(u * u * p0.y + 2.0 * t * u * p1.y + t * t * p2.y)};
}

template <class Texels>
static void LineInto(int x0, int y0, int x1, int y1, int width, int height, uint32_t* texels,
                     uint32_t colour) {
    const int adx = std::abs(x1 - x0);
    const int ady = std::abs(y1 - y0);
    const int sx = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
    const int sy = y1 > y0 ? 1 : (y1 < y0 ? -1 : 0);
    const int n = adx > ady ? adx : ady;
    int x = x0, y = y0, ex = 0, ey = 0;
    Plot<Texels>(x, y, width, height, texels, colour);
    for (int i = 0; i < n; ++i) {
        ex += adx;
        ey += ady;
        if (ex > n) {
            ex -= n;
            x += sx;
        }
        if (ey > n) {
            ey -= n;
            y += sy;
        }
        Plot<Texels>(x, y, width, height, texels, colour);
    }
}

void DrawLineInto(int x0, int y0, int x1, int y1, int width, int height, uint32_t* texels,
                  uint32_t colour) {
    LineInto<PlainTexels>(x0, y0, x1, y1, width, height, texels, colour);
}

namespace {

// The weights of a quadratic Bezier at t, (1 - t)^2, 2t(1 - t) and t^2, multiplied in the
// order QuadBezier and QuadBezierMid use: a point made from them has the same bits.
struct BezierWeights {
    double a, b, c;
};

BezierWeights WeightsAt(double t) {
    const double u = 1.0 - t;
    return {u * u, 2.0 * t * u, t * t};
}

// The curve's three points as doubles, x and y side by side.
struct BezierPoints {
    // QuadBezierMid runs from the middle of p0 p1 to the middle of p1 p2 (integer halves).
    BezierPoints(CUT_POINT a, CUT_POINT b, CUT_POINT c, bool mid) {
        if (mid) {
            a = {(a.x + b.x) / 2, (a.y + b.y) / 2};
            c = {(b.x + c.x) / 2, (b.y + c.y) / 2};
        }
#if defined(__SSE2__)
        p0 = _mm_set_pd(double(a.y), double(a.x));
        p1 = _mm_set_pd(double(b.y), double(b.x));
        p2 = _mm_set_pd(double(c.y), double(c.x));
#else
        p0 = a, p1 = b, p2 = c;
#endif
    }
    // The point at the weights' t, x and y truncated as int() does.
    CUT_POINT At(const BezierWeights& w) const {
#if defined(__SSE2__)
        const __m128d v = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_set1_pd(w.a), p0), _mm_mul_pd(_mm_set1_pd(w.b), p1)),
                                     _mm_mul_pd(_mm_set1_pd(w.c), p2));
        const __m128i i = _mm_cvttpd_epi32(v);
        return {_mm_cvtsi128_si32(i), _mm_cvtsi128_si32(_mm_srli_si128(i, 4))};
#else
        return {int(w.a * p0.x + w.b * p1.x + w.c * p2.x), int(w.a * p0.y + w.b * p1.y + w.c * p2.y)};
#endif
    }
#if defined(__SSE2__)
    __m128d p0, p1, p2;
#else
    CUT_POINT p0, p1, p2;
#endif
};

// The 101 steps of a drawn curve: t from 0 adding 0.01 a hundred times.
const std::array<BezierWeights, 101>& CurveSteps() {
    static const std::array<BezierWeights, 101> steps = [] {
        std::array<BezierWeights, 101> w{};
        double t = 0.0;
        w[0] = WeightsAt(t);
        for (int i = 1; i <= 100; ++i) {
            t += 0.01;
            w[size_t(i)] = WeightsAt(t);
        }
        return w;
    }();
    return steps;
}

// The tab's points: t from 0 adding step while t <= 1, for the last step asked for.
const std::vector<BezierWeights>& TabSteps(double step) {
    thread_local double cachedStep = -1.0;
    thread_local std::vector<BezierWeights> w;
    if (step != cachedStep) {
        w.clear();
        for (double t = 0.0; t <= 1.0; t += step) w.push_back(WeightsAt(t));
        cachedStep = step;
    }
    return w;
}

}  // namespace

template <class Texels, bool Mid>
static void DrawCurve(CUT_POINT p0, CUT_POINT p1, CUT_POINT p2, int width, int height,
                      uint32_t* texels, uint32_t colour) {
    const BezierPoints points(p0, p1, p2, Mid);
    const std::array<BezierWeights, 101>& steps = CurveSteps();
    CUT_POINT prev = points.At(steps[0]);
    for (int i = 0; i < 100; ++i) {
        const CUT_POINT next = points.At(steps[size_t(i) + 1]);
        // A segment of no length plots only its start, which the next segment plots again;
        // most steps of a short curve are such. One of a texel or less on each axis plots
        // only its start too (the line stops one short).
        if (i == 99 || next.x != prev.x || next.y != prev.y) {
            if (std::abs(next.x - prev.x) <= 1 && std::abs(next.y - prev.y) <= 1)
                Plot<Texels>(prev.x, prev.y, width, height, texels, colour);
            else
                LineInto<Texels>(prev.x, prev.y, next.x, next.y, width, height, texels, colour);
        }
        prev = next;
    }
}

void DrawCurveInto(CUT_POINT p0, CUT_POINT p1, CUT_POINT p2, int width, int height,
                   uint32_t* texels, uint32_t colour) {
    DrawCurve<PlainTexels, true>(p0, p1, p2, width, height, texels, colour);
}

void DrawQuadCurveInto(CUT_POINT p0, CUT_POINT p1, CUT_POINT p2, int width, int height,
                       uint32_t* texels, uint32_t colour) {
    DrawCurve<PlainTexels, false>(p0, p1, p2, width, height, texels, colour);
}

template <class Texels>
static void KnobOutline(int Ax, int Ay, int Bx, int By, const KNOB_PROFILE& profile, int width,
                        int height, uint32_t* texels, uint32_t colour, int Min) {
    const CUT_POINT* K = profile.k;
    const CUT_POINT A{Ax, Ay};
    const CUT_POINT B{Bx, By};
    const CUT_POINT M0{(A.x + K[0].x) / 2, (A.y + K[0].y) / 2};
    const CUT_POINT M6{(B.x + K[6].x) / 2, (B.y + K[6].y) / 2};

    // The tab is plotted as points, only over texels that are not 0, so the final
    // line drawing (colour 0) leaves it in place. Drawn in 0, that is every point: the texel
    // is not read (most are far from the last ones, out of the cache).
    const std::vector<BezierWeights>& steps = TabSteps(0.002 * Min);
    for (int i = 0; i < 5; ++i) {
        const BezierPoints points(K[i], K[i + 1], K[i + 2], true);
        for (const BezierWeights& w : steps) {
            const CUT_POINT p = points.At(w);
            if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) continue;
            uint32_t& texel = texels[size_t(p.y) * size_t(width) + size_t(p.x)];
            if (colour == 0 || Texels::Get(texel) != 0) Texels::Put(texel, colour);
        }
    }
    DrawCurve<Texels, true>(A, K[0], K[1], width, height, texels, colour);
    DrawCurve<Texels, true>(K[5], K[6], B, width, height, texels, colour);
    DrawCurve<Texels, false>(M6, {int((M6.x + B.x) * 0.5), int((M6.y + B.y) * 0.5)}, B, width,
                             height, texels, colour);
    DrawCurve<Texels, false>(A, {int((M0.x + A.x) * 0.5), int((M0.y + A.y) * 0.5)}, M0, width,
                             height, texels, colour);
}

void DrawKnobOutline(int Ax, int Ay, int Bx, int By, const KNOB_PROFILE& profile, int width,
                     int height, uint32_t* texels, uint32_t colour, int Min) {
    KnobOutline<PlainTexels>(Ax, Ay, Bx, By, profile, width, height, texels, colour, Min);
}

void OutlineColourTexels(uint32_t* texels, int width, int height, uint32_t colour) {
    const uint32_t halo = 0x77FFFFFF;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            if (texels[i] != colour) continue;
            if (x > 0 && texels[i - 1] != colour) texels[i - 1] = halo;
            if (x + 1 < width && texels[i + 1] != colour) texels[i + 1] = halo;
            if (y > 0 && texels[i - size_t(width)] != colour) texels[i - size_t(width)] = halo;
            if (y + 1 < height && texels[i + size_t(width)] != colour)
                texels[i + size_t(width)] = halo;
        }
    }
}

bool PointInCutOutline(const CUT_POINT* points, int n, int cx, int cy, int px, int py) {
    const int tx = px - cx;
    const int ty = py - cy;
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const int xi = points[i].x, yi = points[i].y;
        const int xj = points[j].x, yj = points[j].y;
        if ((ty > yi) != (ty > yj)) {
            const int x = (ty - yi) * (xj - xi) / (yj - yi) + xi;
            if (tx > x) inside = !inside;
        }
    }
    return inside;
}

void BuildCutPattern(int W, int H, int Min, float distort, CUT_CELL* cells, uint32_t* texels,
                     uint32_t colour, int threads) {
    const float f = JitterFactor(distort);
    const CUT_GRID g = CutGrid(W, H, Min);
    const int cols = g.cols, rows = g.rows, cellW = g.cellW, cellH = g.cellH;
    const int halfW = cellW / 2, halfH = cellH / 2;
    const int drawMin = Min < 1 ? 1 : Min;

    std::vector<CUT_POINT> lattice(size_t(cols + 1) * size_t(rows + 1));
    auto L = [&](int c, int r) -> CUT_POINT& {
        return lattice[size_t(r) * size_t(cols + 1) + size_t(c)];
    };
    const float k = 9.99999975e-05f;
    unsigned v = 0;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= cols; ++c, ++v) {
            float j = 0.0f;
            if (f != 0.0f) j = k * float(Hash15(v) % 10000) * (f * float(cellW));
            CUT_POINT& p = L(c, r);
            if (HashBit(v) == 1) {
                p.x = int(float(c * cellW) - j);
                p.y = int(float(r * cellH) - j);
            } else {
                p.x = int(float(c * cellW) + j);
                p.y = int(float(r * cellH) + j);
            }
            if (c == cols) p.x = W;
            if (r == rows) p.y = H;
            if (c == 0) p.x = 0;
            if (r == 0) p.y = 0;
        }
    }

    auto centreX = [&](int c) { return c * cellW + cellW / 2; };
    auto centreY = [&](int r) { return r * cellH + cellH / 2; };
    auto cell = [&](int c, int r) -> CUT_CELL& {
        return cells[size_t(r) * size_t(cols) + size_t(c)];
    };
    auto rel = [&](CUT_POINT p, int c, int r) {
        return CUT_POINT{p.x - centreX(c), p.y - centreY(r)};
    };

    // Start every cell straight-sided from the lattice, so a grid of one row or one
    // column (which has no inner edges on one axis) still has a closed outline.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            CUT_POINT* p = cell(c, r).p;
            p[0] = rel(L(c, r), c, r);
            p[6] = rel(L(c + 1, r), c, r);
            p[12] = rel(L(c + 1, r + 1), c, r);
            p[18] = rel(L(c, r + 1), c, r);
            if (c == 0) p[0].x = p[18].x = -halfW;
            if (c == cols - 1) p[6].x = p[12].x = halfW;
            for (int i = 1; i <= 5; ++i) {
                p[i] = {0, -halfH};
                p[6 + i] = {halfW, 0};
                p[12 + i] = {0, halfH};
                p[18 + i] = {-halfW, 0};
            }
        }
    }

    struct Edge {
        CUT_POINT A, B;
        KNOB_PROFILE knob;
    };
    std::vector<Edge> edges;
    edges.reserve(size_t(cols) * size_t(rows) * 2);
    unsigned edge = 0;
    KNOB_PROFILE prof;
    for (int c = 1; c < cols; ++c) {
        for (int r = 0; r < rows; ++r, ++edge) {
            const CUT_POINT A = L(c, r), B = L(c, r + 1);
            DefaultKnobProfile(prof);
            MapKnob(A.x, A.y, B.x, B.y, prof, HashBit(edge) == 0);
            edges.push_back({A, B, prof});

            CUT_POINT* left = cell(c - 1, r).p;
            left[6] = rel(A, c - 1, r);
            for (int i = 1; i <= 5; ++i) left[6 + i] = rel(prof.k[i], c - 1, r);
            left[12] = rel(B, c - 1, r);

            CUT_POINT* right = cell(c, r).p;
            right[0] = rel(A, c, r);
            for (int i = 1; i <= 5; ++i) right[24 - i] = rel(prof.k[i], c, r);
            right[18] = rel(B, c, r);

            if (c == 1) {
                const int cy = centreY(r);
                for (int i = 18; i <= 23; ++i) left[i].x = -halfW;
                left[0].x = -halfW;
                left[0].y = L(0, r).y - cy;
                left[18].y = L(0, r + 1).y - cy;
                for (int i = 19; i <= 23; ++i) left[i].y = 0;
            }
            if (c == cols - 1) {
                const int cy = centreY(r);
                for (int i = 6; i <= 12; ++i) right[i].x = halfW;
                right[6].y = L(cols, r).y - cy;
                right[12].y = L(cols, r + 1).y - cy;
                for (int i = 7; i <= 11; ++i) right[i].y = 0;
            }
        }
    }

    for (int r = 1; r < rows; ++r) {
        for (int c = 0; c < cols; ++c, ++edge) {
            const CUT_POINT A = L(c, r), B = L(c + 1, r);
            DefaultKnobProfile(prof);
            MapKnob(A.x, A.y, B.x, B.y, prof, HashBit(edge) == 0);
            edges.push_back({A, B, prof});

            CUT_POINT* upper = cell(c, r - 1).p;
            for (int i = 1; i <= 5; ++i) upper[18 - i] = rel(prof.k[i], c, r - 1);
            CUT_POINT* lower = cell(c, r).p;
            for (int i = 1; i <= 5; ++i) lower[i] = rel(prof.k[i], c, r);

            if (r == 1)
                for (int i = 1; i <= 5; ++i) upper[i] = {0, -halfH};
            if (r == rows - 1)
                for (int i = 13; i <= 17; ++i) lower[i] = {0, halfH};
        }
    }

    if (!texels) return;
    // Every write is the same colour, so the edges may be drawn in any order.
    const int n = int(edges.size());
    if (threads > n / 64) threads = n / 64;
    if (threads <= 1) {
        for (const Edge& e : edges)
            KnobOutline<PlainTexels>(e.A.x, e.A.y, e.B.x, e.B.y, e.knob, W, H, texels, colour,
                                     drawMin);
        return;
    }
    // Small items, so the threads finish together.
    const int chunk = 8;
    CutParallelFor((n + chunk - 1) / chunk, threads, [&](int part) {
        for (int i = part * chunk; i < n && i < (part + 1) * chunk; ++i) {
            const Edge& e = edges[size_t(i)];
            KnobOutline<SharedTexels>(e.A.x, e.A.y, e.B.x, e.B.y, e.knob, W, H, texels, colour,
                                      drawMin);
        }
    });
}

void CutParallelFor(int count, int threads, const std::function<void(int)>& job) {
    CutWorkers::Get().Run(count, threads, job);
}