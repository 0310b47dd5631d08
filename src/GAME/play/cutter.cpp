#include "GAME/play/cutter.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "ST/texel_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define CUT_WIDE_STREAMS 1
#endif

namespace {

inline uint32_t Alpha(uint32_t t) {
    return t >> 24;
}

std::atomic<bool> allowWide{true};

#if defined(CUT_WIDE_STREAMS)
// Whether to use 64-byte vectors: the processor has them (asked once) and they are allowed.
bool WideStreams() {
    static const bool has = __builtin_cpu_supports("avx512f");
    return has && allowWide.load(std::memory_order_relaxed);
}
#endif

}  // namespace

CUT_LAYOUT CutLayout(int W, int H, int Min, float distort) {
    CUT_LAYOUT l;
    l.grid = CutGrid(W, H, Min);
    l.margin = int(0.3 * l.grid.cellH);
    l.jitter = CutJitter(distort, l.grid.cellW);
    l.texW = l.grid.cellW + 2 * l.margin + 2 * l.jitter;
    l.texH = l.grid.cellH + 2 * l.margin + 2 * l.jitter;
    l.pw = l.texW + 1;
    l.ph = l.texH + 1;
    return l;
}

CUT_SCRATCH::CUT_SCRATCH() {
    frontA.reserve(2000);
    frontB.reserve(2000);
}

void MaskOuterRing(uint32_t* mask, int W, int H) {
    if (W <= 0 || H <= 0) return;
    for (int x = 0; x < W; ++x) {
        mask[x] &= 0x00FFFFFF;
        mask[size_t(H - 1) * size_t(W) + size_t(x)] &= 0x00FFFFFF;
    }
    for (int y = 0; y < H; ++y) {
        mask[size_t(y) * size_t(W)] &= 0x00FFFFFF;
        mask[size_t(y) * size_t(W) + size_t(W - 1)] &= 0x00FFFFFF;
    }
}

namespace {

// The seed search of FindFillSeed, with `open(x, y)` telling whether a texel inside the picture
// is neither a cut line nor taken.
template <class Open>
bool FindSeed(const CUT_CELL& cell, int col, int row, const CUT_GRID& grid, int W, int H,
              const Open& open, int& seedX, int& seedY) {
    const int cx = col * grid.cellW + grid.cellW / 2;
    const int cy = row * grid.cellH + grid.cellH / 2;
    auto usable = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= W || y >= H || !open(x, y)) return false;
        return PointInCutOutline(cell.p, 24, cx, cy, x, y);
    };
    seedX = cx + (cell.p[7].x + cell.p[23].x) / 2;
    seedY = cy + (cell.p[1].y + cell.p[13].y) / 2;
    if (usable(seedX, seedY)) return true;

    // The rounded cell size drifts from the picture on the last rows and columns, so
    // the midpoint can miss the cell's region there; look around it instead.
    const int ox = seedX < 0 ? 0 : (seedX >= W ? W - 1 : seedX);
    const int oy = seedY < 0 ? 0 : (seedY >= H ? H - 1 : seedY);
    const int reach = (grid.cellW > grid.cellH ? grid.cellW : grid.cellH) + 1;
    for (int r = 0; r <= reach; ++r) {
        for (int dy = -r; dy <= r; ++dy) {
            const bool edgeRow = dy == -r || dy == r;
            for (int dx = -r; dx <= r; dx += edgeRow ? 1 : 2 * r) {
                if (usable(ox + dx, oy + dy)) {
                    seedX = ox + dx;
                    seedY = oy + dy;
                    return true;
                }
                if (r == 0) break;
            }
        }
    }
    return false;
}

}  // namespace

bool FindFillSeed(const CUT_CELL& cell, int col, int row, const CUT_GRID& grid, const uint32_t* src,
                  const uint32_t* mask, int W, int H, int& seedX, int& seedY) {
    auto open = [&](int x, int y) {
        const size_t i = size_t(y) * size_t(W) + size_t(x);
        return Alpha(mask[i]) != 0 && Alpha(src[i]) != 0;
    };
    return FindSeed(cell, col, row, grid, W, H, open, seedX, seedY);
}

namespace {

// Taken texels are marked in the source copy (alpha 0): fills run one after another.
struct SourceClaims {
    uint32_t* src;
    const uint32_t* mask;
    bool Line(size_t i) const { return (mask[i] >> 24) == 0; }
    bool Free(size_t i) const { return (src[i] >> 24) != 0; }
    bool Claim(size_t i) const {
        src[i] &= 0x00FFFFFF;
        return true;
    }
};

template <class Claims>
CUT_RECT SpanFill(const Claims& claims, int seedX, int seedY, const uint32_t* src, int W,
                  int H, uint32_t* piece, int pw, int ph, int cx,
                  int cy, std::vector<CUT_POINT>& stack) {
    // Piece texel = picture texel + (shiftX, shiftY); the cell's centre lands on
    // (pw - pw / 2, ph - ph / 2).
    const int shiftX = (pw - pw / 2) - cx;
    const int shiftY = (ph - ph / 2) - cy;
    // Picture texels whose place lies inside the piece texture: the fill is bounded on
    // all four sides, so a leak can never take texels beyond it.
    const int left = std::max(0, -shiftX), right = std::min(W, pw - shiftX);
    const int top = std::max(0, -shiftY), bottom = std::min(H, ph - shiftY);
    CUT_RECT box;
    if (left >= right || top >= bottom) return box;

    auto index = [&](int x, int y) { return size_t(y) * size_t(W) + size_t(x); };
    auto open = [&](int x, int y) {
        const size_t i = index(x, y);
        return !claims.Line(i) && claims.Free(i);
    };
    auto grow = [&](int tx, int ty) {
        box.x0 = std::min(box.x0, tx);
        box.y0 = std::min(box.y0, ty);
        box.x1 = std::max(box.x1, tx);
        box.y1 = std::max(box.y1, ty);
    };
    // A cut-line texel next to the region goes into the piece with alpha 0.
    auto edge = [&](int x, int y) {
        if (x < left || x >= right || y < top || y >= bottom) return;
        const size_t i = index(x, y);
        if (!claims.Line(i)) return;
        piece[size_t(y + shiftY) * size_t(pw) + size_t(x + shiftX)] = src[i] & 0x00FFFFFF;
        grow(x + shiftX, y + shiftY);
    };
    auto claim = [&](int x, int y) {
        const size_t i = index(x, y);
        const uint32_t colour = src[i];
        if (claims.Claim(i))
            piece[size_t(y + shiftY) * size_t(pw) + size_t(x + shiftX)] = colour | 0xFF000000;
    };
    auto inside = [&](int x, int y) { return x >= left && x < right && y >= top && y < bottom; };

    if (!inside(seedX, seedY)) return box;
    // The seed is reached from its neighbours: alone between lines it stays untaken.
    bool reachable = false;
    for (const CUT_POINT d : {CUT_POINT{1, 0}, CUT_POINT{-1, 0}, CUT_POINT{0, 1}, CUT_POINT{0, -1}})
        if (inside(seedX + d.x, seedY + d.y) && open(seedX + d.x, seedY + d.y)) reachable = true;
    if (!reachable || !open(seedX, seedY)) {
        edge(seedX + 1, seedY);
        edge(seedX - 1, seedY);
        edge(seedX, seedY + 1);
        edge(seedX, seedY - 1);
        return box;
    }

    // The region is the 4-connected open area around the seed whatever the visiting
    // order, so a span fill gives the same texels as a wave-by-wave one, faster.
    stack.clear();
    stack.push_back({seedX, seedY});
    while (!stack.empty()) {
        const CUT_POINT p = stack.back();
        stack.pop_back();
        if (!open(p.x, p.y)) continue;
        int x0 = p.x;
        while (x0 > left && open(x0 - 1, p.y)) --x0;
        int x1 = p.x;
        while (x1 + 1 < right && open(x1 + 1, p.y)) ++x1;
        for (int x = x0; x <= x1; ++x) claim(x, p.y);
        // The span's neighbours: cut-line texels go into the piece, open runs are queued.
        edge(x0 - 1, p.y);
        edge(x1 + 1, p.y);
        for (const int y : {p.y - 1, p.y + 1}) {
            if (y < top || y >= bottom) continue;
            const size_t rowStart = size_t(y) * size_t(W);
            const size_t pieceRow = size_t(y + shiftY) * size_t(pw);
            bool run = false;
            for (int x = x0; x <= x1; ++x) {
                const size_t i = rowStart + size_t(x);
                if (claims.Line(i)) {
                    piece[pieceRow + size_t(x + shiftX)] = src[i] & 0x00FFFFFF;
                    run = false;
                    continue;
                }
                const bool o = claims.Free(i);
                if (o && !run) stack.push_back({x, y});
                run = o;
            }
        }
        grow(std::max(x0 - 1, left) + shiftX, std::max(p.y - 1, top) + shiftY);
        grow(std::min(x1 + 1, right - 1) + shiftX, std::min(p.y + 1, bottom - 1) + shiftY);
    }
    return box;
}

}  // namespace

CUT_RECT CutOutTexels(int seedX, int seedY, uint32_t* src, const uint32_t* mask, int W, int H,
                      uint32_t* piece, int pw, int ph, int cx, int cy, CUT_SCRATCH& scratch) {
    return SpanFill(SourceClaims{src, mask}, seedX, seedY, src, W, H, piece, pw, ph, cx, cy,
                    scratch.frontA);
}

void ShadePixel(int x, int y, uint32_t* texels, int width, int height, int amount) {
    if (amount == 0 || x < 0 || y < 0 || x >= width || y >= height) return;
    uint32_t& t = texels[size_t(y) * size_t(width) + size_t(x)];
    if (Alpha(t) == 0) return;
    uint32_t result = t & 0xFF000000;
    for (int shift = 0; shift <= 16; shift += 8) {
        int v = int((t >> shift) & 0xFF) + amount;
        v = v < 0 ? 0 : (v > 255 ? 255 : v);
        result |= uint32_t(v) << shift;
    }
    t = result;
}

// Adds amount to blue, green and red of an opaque-ish texel, each clamped to 0..255.
static inline void Shade(uint32_t& t, int amount) {
    if ((t >> 24) == 0 || amount == 0) return;
    int b = int(t & 0xFF) + amount, g = int((t >> 8) & 0xFF) + amount,
        r = int((t >> 16) & 0xFF) + amount;
    b = b < 0 ? 0 : (b > 255 ? 255 : b);
    g = g < 0 ? 0 : (g > 255 ? 255 : g);
    r = r < 0 ? 0 : (r > 255 ? 255 : r);
    t = (t & 0xFF000000) | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

namespace {

// The bevel's band along an edge: bw texels, lightened by enter[i] where the shape starts
// and darkened by leave[i] where it ends, i counted from the edge.
struct BevelBand {
    int bw;
    int enter[5], leave[5];
    explicit BevelBand(int w) {
        const int b = int(double(0.02f) * w);
        int s;
        if (b <= 1) {
            bw = 2;
            s = 20;
        } else if (b <= 5) {
            bw = b;
            s = 6 * b;
        } else {
            bw = 5;
            s = 30;
        }
        for (int i = 0; i < bw; ++i) {
            enter[i] = s - i * bw;
            leave[i] = -std::abs(s + (i + 1) * (1 - bw));
        }
    }
};

}  // namespace

// Shading inside [x0, x1] x [y0, y1], the bounds of the non-empty texels; texels
// outside are empty and stay so, which makes the result that of a full scan. The
// column pass runs row by row with one state per column: columns never touch each other.
static void BevelRect(uint32_t* texels, int w, int h, int x0, int y0, int x1, int y1) {
    const BevelBand band(w);
    const int bw = band.bw;
    const int* enter = band.enter;
    const int* leave = band.leave;
    const size_t W = size_t(w);

    thread_local std::vector<uint8_t> inside;
    inside.assign(W, 0);
    const int colEnd = std::min(x1, w - 2);
    const int colScanEnd = std::min(y1 + 1, h - 2);
    for (int y = y0; y <= colScanEnd; ++y) {
        uint32_t* row = texels + size_t(y) * W;
        for (int x = x0; x <= colEnd; ++x) {
            uint32_t& t = row[x];
            if (t != 0) {
                if ((t >> 24) == 0) t |= 0xFF000000;
                if (!inside[size_t(x)]) {
                    for (int i = 0; i < bw && y + i < h; ++i)
                        Shade(texels[size_t(y + i) * W + size_t(x)], enter[i]);
                    inside[size_t(x)] = 1;
                }
            } else if (inside[size_t(x)]) {
                for (int i = 0; i < bw && y - 1 - i >= 0; ++i)
                    Shade(texels[size_t(y - 1 - i) * W + size_t(x)], leave[i]);
                inside[size_t(x)] = 0;
            }
        }
    }

    const int rowEnd = std::min(y1, h - 1);
    const int rowScanEnd = std::min(x1 + 1, w - 2);
    for (int y = y0; y <= rowEnd; ++y) {
        uint32_t* row = texels + size_t(y) * W;
        bool in = false;
        for (int x = x0; x <= rowScanEnd; ++x) {
            uint32_t& t = row[x];
            if (t != 0) {
                if (!in) {
                    for (int i = 0; i < bw && x + i < w; ++i) Shade(row[x + i], enter[i]);
                    in = true;
                }
                if ((t >> 24) == 0) t |= 0xFE000000;
            } else if (in) {
                for (int i = 0; i < bw && x - 1 - i >= 0; ++i) Shade(row[x - 1 - i], leave[i]);
                in = false;
            }
        }
    }
}

void BevelTexels(uint32_t* texels, int w, int h) {
    BevelRect(texels, w, h, 0, 0, w - 1, h - 1);
}

int CountSameNeighboursTexels(const uint32_t* texels, int w, int h, int y, int x, uint8_t value) {
    const size_t i = size_t(y) * size_t(w) + size_t(x);
    int n = 0;
    if (x > 0 && Alpha(texels[i - 1]) == value) ++n;
    if (x + 1 < w && Alpha(texels[i + 1]) == value) ++n;
    if (y > 0 && Alpha(texels[i - size_t(w)]) == value) ++n;
    if (y + 1 < h && Alpha(texels[i + size_t(w)]) == value) ++n;
    return n;
}

uint32_t OpaqueNeighbourTexels(const uint32_t* texels, int w, int h, int y, int x) {
    const size_t i = size_t(y) * size_t(w) + size_t(x);
    uint32_t c = 0;
    if (x > 0 && Alpha(texels[i - 1]) == 255) c = texels[i - 1];
    if (x + 1 < w && Alpha(texels[i + 1]) == 255) c = texels[i + 1];
    if (y > 0 && Alpha(texels[i - size_t(w)]) == 255) c = texels[i - size_t(w)];
    if (y + 1 < h && Alpha(texels[i + size_t(w)]) == 255) c = texels[i + size_t(w)];
    return c;
}

namespace {

// One texel of the soft edge's scan: a transparent texel next to one opaque texel is
// remembered for the ring (marks.Remember(x, y)), next to two it becomes a notch of alpha 230
// (marks.Notch(x, y)), next to more it is filled. Returns true when it was filled (it is then
// opaque).
template <class Marks>
inline bool FeatherTexel(uint32_t* row, const uint32_t* up, const uint32_t* down, int x, int y,
                         int w, Marks& marks) {
    uint32_t& t = row[x];
    if ((t >> 24) != 0) return false;
    const uint32_t l = x > 0 ? row[x - 1] : 0, r = x + 1 < w ? row[x + 1] : 0;
    const uint32_t u = up ? up[x] : 0, d = down ? down[x] : 0;
    // Most transparent texels lie away from the shape: nothing around them at all.
    if (((l | r | u | d) >> 24) == 0) return false;
    auto opaque = [](uint32_t c) { return (c >> 24) == 255; };
    // Neighbours left, right, up, down; a later opaque one wins the colour.
    int n = 0;
    uint32_t colour = 0;
    if (opaque(l)) ++n, colour = l;
    if (opaque(r)) ++n, colour = r;
    if (opaque(u)) ++n, colour = u;
    if (opaque(d)) ++n, colour = d;
    if (n == 1) {
        marks.Remember(x, y);
    } else if (n == 2) {
        t = (colour & 0x00FFFFFF) | (230u << 24);
        marks.Notch(x, y);
    } else if (n >= 3) {
        t = colour;
        return true;
    }
    return false;
}

struct FeatherLists {
    std::vector<CUT_POINT> notches, frontier, next;
    std::vector<uint8_t> isRemembered;
};

// The scan's marks as lists: texel indices for the ring, points for the notches.
struct FeatherListMarks {
    std::vector<int>& remembered;
    FeatherLists& lists;
    int w;
    void Remember(int x, int y) { remembered.push_back(y * w + x); }
    void Notch(int x, int y) { lists.notches.push_back({x, y}); }
};

FeatherLists& ThreadFeatherLists() {
    thread_local FeatherLists lists;
    return lists;
}

// Pass t gives alpha t - 20 to the remembered texels still transparent next to a texel
// of alpha exactly t. Those are the neighbours of what the previous pass set (the
// notches for the first), so each pass only looks there.
void FadeRing(uint32_t* texels, int w, int h, const std::vector<int>& remembered, FeatherLists& lists) {
    if (remembered.empty() || lists.notches.empty()) return;
    std::vector<uint8_t>& isRemembered = lists.isRemembered;
    std::vector<CUT_POINT>& frontier = lists.frontier;
    std::vector<CUT_POINT>& next = lists.next;
    if (isRemembered.size() < size_t(w) * size_t(h)) isRemembered.assign(size_t(w) * size_t(h), 0);
    for (int i : remembered) isRemembered[size_t(i)] = 1;
    frontier = lists.notches;
    for (int a = 230; a >= 50 && !frontier.empty(); a -= 20) {
        next.clear();
        for (const CUT_POINT f : frontier) {
            const CUT_POINT around[4] = {{f.x - 1, f.y}, {f.x + 1, f.y}, {f.x, f.y - 1}, {f.x, f.y + 1}};
            for (const CUT_POINT q : around) {
                if (q.x < 0 || q.y < 0 || q.x >= w || q.y >= h) continue;
                const size_t i = size_t(q.y) * size_t(w) + size_t(q.x);
                if (!isRemembered[i] || (texels[i] >> 24) != 0) continue;
                texels[i] = (OpaqueNeighbourTexels(texels, w, h, q.y, q.x) & 0x00FFFFFF) |
                            (uint32_t(a - 20) << 24);
                next.push_back(q);
            }
        }
        std::swap(frontier, next);
    }
    for (int i : remembered) isRemembered[size_t(i)] = 0;
}

}  // namespace

// Texels farther than one from [x0, x1] x [y0, y1] touch nothing opaque and are left
// as they are by a full scan.
static void FeatherRect(uint32_t* texels, int w, int h, int x0, int y0, int x1, int y1,
                        std::vector<int>& remembered) {
    remembered.clear();
    FeatherLists& lists = ThreadFeatherLists();
    lists.notches.clear();
    x0 = std::max(0, x0 - 1);
    y0 = std::max(0, y0 - 1);
    x1 = std::min(w - 1, x1 + 1);
    y1 = std::min(h - 1, y1 + 1);
    const size_t W = size_t(w);
    for (int y = y0; y <= y1; ++y) {
        uint32_t* row = texels + size_t(y) * W;
        const uint32_t* up = y > 0 ? row - W : nullptr;
        const uint32_t* down = y + 1 < h ? row + W : nullptr;
        FeatherListMarks marks{remembered, lists, w};
        for (int x = x0; x <= x1; ++x) FeatherTexel(row, up, down, x, y, w, marks);
    }
    FadeRing(texels, w, h, remembered, lists);
}

void FeatherTexels(uint32_t* texels, int w, int h, std::vector<int>& remembered) {
    FeatherRect(texels, w, h, 0, 0, w - 1, h - 1, remembered);
}

namespace {

// ---- The shading of a freshly filled piece, following its edges ----
//
// Both shading passes only act where the shape starts or ends, so instead of visiting every
// texel with its branches, they work on the fill's rows of bits (texel not 0; texel not 0
// with alpha 0, the cut-line texels) and go to the set bits of what changes from row to row
// and along the row; the soft edge's ring fades pass by pass on bits too. The order of every
// texel's changes is the full scan's (or does not matter), so the bytes are the same.

// Bits x .. x + 63 of a row of `words` words (bit 0 is texel x); texels outside read 0.
inline uint64_t BitsAt(const uint64_t* row, int words, int x) {
    if (x < 0) return x <= -64 ? 0 : row[0] << -x;
    const int k = x >> 6, s = x & 63;
    const uint64_t lo = k < words ? row[k] : 0;
    if (s == 0) return lo;
    const uint64_t hi = k + 1 < words ? row[k + 1] : 0;
    return lo >> s | hi << (64 - s);
}

inline int LowBit(uint64_t v) {
    return __builtin_ctzll(v);
}

// The first bit at or after i that is `set` (1) or not (0) in bits[0 .. n); n when none.
inline int NextBit(const uint64_t* bits, int i, int n, bool set) {
    while (i < n) {
        uint64_t word = bits[i >> 6] ^ (set ? 0 : ~uint64_t(0));
        word &= ~uint64_t(0) << (i & 63);
        if (word) return std::min(n, (i & ~63) + LowBit(word));
        i = (i & ~63) + 64;
    }
    return n;
}

// Calls f(a, e) for each run [a, e) of set bits in bits[0 .. words), in order along the row.
template <class F>
inline void ForRuns(const uint64_t* bits, int words, F f) {
    int a = -1;
    uint64_t carry = 0;
    for (int k = 0; k < words; ++k) {
        const uint64_t m = bits[k];
        // Where a bit differs from the one before it: the runs' starts and the texels after them.
        const uint64_t before = m << 1 | carry;
        carry = m >> 63;
        for (uint64_t change = m ^ before; change; change &= change - 1) {
            const int x = 64 * k + LowBit(change);
            if (a < 0) {
                a = x;
            } else {
                f(a, x);
                a = -1;
            }
        }
    }
    if (a >= 0) f(a, 64 * words);
}

// Lightens (amounts from BevelBand's enter) or darkens (its leave, as a magnitude) blue, green
// and red of a texel, each clamped to 0..255: Shade of a texel whose alpha is not 0, on the
// packed bytes. amounts holds the same byte three times, alpha's byte 0.
inline uint32_t PackedAmount(int a) {
    const uint32_t m = uint32_t(a < 0 ? -a : a);
    return m | m << 8 | m << 16;
}
inline void Lighten(uint32_t& t, uint32_t amounts) {
#if defined(__SSE2__)
    t = uint32_t(_mm_cvtsi128_si32(_mm_adds_epu8(_mm_cvtsi32_si128(int(t)), _mm_cvtsi32_si128(int(amounts)))));
#else
    Shade(t, int(amounts & 0xFF));
#endif
}
inline void Darken(uint32_t& t, uint32_t amounts) {
#if defined(__SSE2__)
    t = uint32_t(_mm_cvtsi128_si32(_mm_subs_epu8(_mm_cvtsi32_si128(int(t)), _mm_cvtsi32_si128(int(amounts)))));
#else
    Shade(t, -int(amounts & 0xFF));
#endif
}

// The colour of the last opaque texel among left, right, up and down (0 when none), as
// OpaqueNeighbourTexels; the four texels around t must be readable.
inline uint32_t LastOpaqueAround(const uint32_t* t, size_t W) {
    uint32_t c = 0;
    const uint32_t l = t[-1], r = t[1], u = *(t - W), d = t[W];
    c = (l >> 24) == 255 ? l : c;
    c = (r >> 24) == 255 ? r : c;
    c = (u >> 24) == 255 ? u : c;
    c = (d >> 24) == 255 ? d : c;
    return c;
}

// Planes of bits in piece texels for the shading: row y at (y + 2) * words, so rows -2 .. h + 1
// can be read (the outer ones 0); bit x of a row stands for texel x.
struct ShadePlanes {
    const uint64_t* nz;     // texels not 0 (the region, and the cut-line texels that are not 0)
    const uint64_t* lines;  // the cut-line texels among them
    uint64_t* opaque;       // scratch, the same size
    uint64_t* ring;         // scratch, the same size, 0 on the rows y0 - 2 .. y1 + 2 on entry
    int words;
};

// Bevel and soft edge of a piece as the fill left it (texels 0 or opaque: the region, and the
// cut-line texels beside it that are not 0) whose bounds [x0, x1] x [y0, y1] keep one texel
// from the left and top sides and two from the right and bottom ones: the bytes of BevelRect
// then FeatherRect on the fill's texels with the cut-line ones of alpha 0. The texels one row
// and one texel beyond the texture's sides are read (as 0). Returns the bounds of the texels
// not 0 afterwards.
CUT_RECT ShadeFilledPiece(uint32_t* texels, int w, int h, int x0, int y0, int x1, int y1, const ShadePlanes& p) {
    const size_t W = size_t(w);
    const BevelBand band(w);
    const int bw = band.bw;
    uint32_t enter[5], leave[5];
    for (int i = 0; i < bw; ++i) enter[i] = PackedAmount(band.enter[i]), leave[i] = PackedAmount(band.leave[i]);
    const int words = p.words;
    auto row = [&](const uint64_t* plane, int y) { return plane + size_t(y + 2) * size_t(words); };
    auto rowOf = [&](uint64_t* plane, int y) { return plane + size_t(y + 2) * size_t(words); };
    // Words holding texels x0 - 1 .. x1 + 1, all that can change.
    const int kLo = (x0 - 1) >> 6, kHi = (x1 + 1) >> 6;
    CUT_RECT content;
    thread_local std::vector<uint64_t> scratch;
    scratch.assign(size_t(words) * 2, 0);
    uint64_t* const inside = scratch.data();        // per word: the column is in the shape on the row above
    uint64_t* const columns = inside + words;       // the texels not 0 of any row

    // Column pass, row by row down to the empty row below: a column entering the shape
    // lightens the texels below, one leaving it darkens those above. The plain pass makes the
    // cut-line texels opaque as it reaches their row (the fill wrote them so already), so those
    // below an entry are skipped like the empty ones: only region texels there.
    for (int y = y0; y <= y1 + 1; ++y) {
        const uint64_t* nz = row(p.nz, y);
        for (int k = kLo; k <= kHi; ++k) {
            const uint64_t enters = nz[k] & ~inside[k], leaves = inside[k] & ~nz[k];
            inside[k] = nz[k];
            if (enters) {
                for (int i = 0; i < bw && y + i < h; ++i) {
                    uint32_t* r = texels + size_t(y + i) * W + size_t(64 * k);
                    const uint64_t m0 = i == 0 ? enters : enters & row(p.nz, y + i)[k] & ~row(p.lines, y + i)[k];
                    for (uint64_t m = m0; m; m &= m - 1) Lighten(r[LowBit(m)], enter[i]);
                }
            }
            if (leaves) {
                for (int i = 0; i < bw && y - 1 - i >= 0; ++i) {
                    uint32_t* r = texels + size_t(y - 1 - i) * W + size_t(64 * k);
                    for (uint64_t m = leaves & row(p.nz, y - 1 - i)[k]; m; m &= m - 1) Darken(r[LowBit(m)], leave[i]);
                }
            }
            if (nz[k]) {
                if (content.y0 > y) content.y0 = y;
                content.y1 = y;
                columns[k] |= nz[k];
            }
        }
    }
    if (content.y1 < 0) return content;
    for (int k = kLo; k <= kHi; ++k)
        if (columns[k]) {
            content.x0 = std::min(content.x0, 64 * k + LowBit(columns[k]));
            content.x1 = std::max(content.x1, 64 * k + 63 - __builtin_clzll(columns[k]));
        }
    // Row pass: each run of the shape along a row is lightened from its start and darkened
    // from its end, in order along the row.
    for (int y = y0; y <= y1; ++y) {
        uint32_t* r = texels + size_t(y) * W;
        const uint64_t* nz = row(p.nz, y);
        ForRuns(nz, words, [&](int a, int e) {
            // Texels past the run's ends are shaded only when they are not 0 (another run).
            for (int i = 0; i < bw && a + i < w; ++i)
                if (i == 0 || ((nz[(a + i) >> 6] >> ((a + i) & 63)) & 1)) Lighten(r[a + i], enter[i]);
            for (int i = 0; i < bw && e - 1 - i >= 0; ++i)
                if ((nz[(e - 1 - i) >> 6] >> ((e - 1 - i) & 63)) & 1) Darken(r[e - 1 - i], leave[i]);
        });
    }

    // Soft edge, on bits: every texel not 0 is now opaque, every other one 0. In the scan's
    // order each transparent texel counts its opaque neighbours: left and above as the scan
    // has left them, right and below as they were. One makes it part of the ring, two a notch
    // (alpha 230), more fill it. Fills are rare and change only the count of the texel to
    // their right, so a row's words are counted whole and counted again after each fill.
    for (int y = y0 - 2; y <= y1 + 2; ++y) {
        const uint64_t* from = row(p.nz, y);
        uint64_t* to = rowOf(p.opaque, y);
        for (int k = 0; k < words; ++k) to[k] = from[k];
    }
    thread_local std::vector<CUT_POINT> frontier, next;  // texels the last pass set; this pass's
    frontier.clear();
    for (int y = y0 - 1; y <= y1 + 1; ++y) {
        uint32_t* r = texels + size_t(y) * W;
        uint64_t* self = rowOf(p.opaque, y);
        const uint64_t* above = row(p.opaque, y - 1);
        const uint64_t* below = row(p.opaque, y + 1);
        uint64_t* ring = rowOf(p.ring, y);
        for (int k = kLo; k <= kHi; ++k) {
            uint64_t done = 0;
            for (;;) {
                const uint64_t s = self[k];
                const uint64_t lf = s << 1 | (k > 0 ? self[k - 1] >> 63 : 0);
                const uint64_t rt = s >> 1 | (k + 1 < words ? self[k + 1] << 63 : 0);
                const uint64_t up = above[k], dn = below[k];
                const uint64_t cand = (lf | rt | up | dn) & ~s & ~done;
                if (!cand) break;
                // The count of opaque neighbours, bit by bit: 4 only when l, r, u and d all are.
                const uint64_t s1 = lf ^ rt, c1 = lf & rt, s2 = up ^ dn, c2 = up & dn;
                const uint64_t bit0 = s1 ^ s2, bit1 = (s1 & s2) | (c1 ^ c2), bit2 = c1 & c2;
                const uint64_t more = cand & ((bit0 & bit1) | bit2);
                const uint64_t before = more ? (more & (0 - more)) - 1 : ~uint64_t(0);
                ring[k] |= cand & bit0 & ~bit1 & before;
                auto colour = [&](int x, uint64_t b) {
                    uint32_t c = 0;
                    c = (lf & b) ? r[x - 1] : c;
                    c = (rt & b) ? r[x + 1] : c;
                    c = (up & b) ? (r - W)[x] : c;
                    c = (dn & b) ? (r + W)[x] : c;
                    return c;
                };
                for (uint64_t m = cand & ~bit0 & bit1 & before; m; m &= m - 1) {
                    const int x = 64 * k + LowBit(m);
                    r[x] = (colour(x, m & (0 - m)) & 0x00FFFFFF) | (230u << 24);
                    frontier.push_back({x, y});
                }
                if (!more) break;
                const uint64_t b = more & (0 - more);
                const int x = 64 * k + LowBit(more);
                r[x] = colour(x, b);
                self[k] |= b;
                done |= before | b;
            }
        }
    }

    // The ring, pass by pass: pass a gives alpha a - 20 to the remembered texels still
    // transparent beside a texel of alpha exactly a, those the pass before set (the notches
    // for the first). Each takes the colour of its opaque neighbours, which the ring never
    // changes, so the order within a pass does not matter. A pass sets a few texels on
    // from those of the last, so it goes from texel to texel rather than over the rows.
    // The neighbours are looked up and taken without a branch per texel: a pass's texels
    // are listed first and written afterwards.
    auto take = [](uint64_t* row, int x) -> uint64_t {
        uint64_t& word = row[x >> 6];
        const uint64_t b = (word >> (x & 63)) & 1;
        word &= ~(b << (x & 63));
        return b;
    };
    size_t count = frontier.size();
    for (int a = 230; a >= 50 && count; a -= 20) {
        if (next.size() < count * 4) next.resize(count * 4);
        CUT_POINT* out = next.data();
        size_t taken = 0;
        for (size_t i = 0; i < count; ++i) {
            const CUT_POINT q = frontier[i];
            uint64_t* ring = rowOf(p.ring, q.y);
            // Texels left of column 0 are never remembered.
            out[taken] = {q.x - 1, q.y};
            taken += q.x > 0 ? take(ring, q.x - 1) : 0;
            out[taken] = {q.x + 1, q.y};
            taken += take(ring, q.x + 1);
            out[taken] = {q.x, q.y - 1};
            taken += take(ring - words, q.x);
            out[taken] = {q.x, q.y + 1};
            taken += take(ring + words, q.x);
        }
        const uint32_t alpha = uint32_t(a - 20) << 24;
        for (size_t i = 0; i < taken; ++i) {
            uint32_t* t = texels + size_t(out[i].y) * W + size_t(out[i].x);
            *t = (LastOpaqueAround(t, W) & 0x00FFFFFF) | alpha;
        }
        std::swap(frontier, next);
        count = taken;
    }
    // Remembered texels the ring did not reach: their bits go, for the next piece.
    for (int y = y0 - 1; y <= y1 + 1; ++y) {
        uint64_t* ring = rowOf(p.ring, y);
        for (int k = kLo; k <= kHi; ++k) ring[k] = 0;
    }
    // What the soft edge set lies beside an opaque texel, and nothing outside the bounds of
    // the texels not 0 before it becomes opaque: it reaches at most one texel past them.
    const CUT_RECT inner = content;
    auto any = [&](int xa, int ya, int xb, int yb) {
        uint32_t seen = 0;
        for (int y = ya; y <= yb; ++y)
            for (int x = xa; x <= xb; ++x) seen |= texels[size_t(y) * W + size_t(x)];
        return seen != 0;
    };
    if (any(inner.x0, inner.y0 - 1, inner.x1, inner.y0 - 1)) content.y0 = inner.y0 - 1;
    if (any(inner.x0, inner.y1 + 1, inner.x1, inner.y1 + 1)) content.y1 = inner.y1 + 1;
    if (any(inner.x0 - 1, inner.y0, inner.x0 - 1, inner.y1)) content.x0 = inner.x0 - 1;
    if (any(inner.x1 + 1, inner.y0, inner.x1 + 1, inner.y1)) content.x1 = inner.x1 + 1;
    return content;
}

// ---- The fills on bit planes ----
//
// The fills see the picture as bits, one per texel: the cut lines (and the picture's edge)
// and the texels open at the start (neither a line nor of alpha 0). A fill copies the bits
// under its piece's texture into the texture's own coordinates and floods them there, a few
// kilobytes per piece, and then writes every texel of the piece once, row by row.

// Bits of the whole picture, rows of `stride` words; bits past the row's end are 0.
struct CutPlanes {
    int W = 0, H = 0, stride = 0;
    std::vector<uint64_t> line, open;
    // The texels the fills took, for the fills in order and for the source's marks.
    std::vector<uint64_t> claimed;

    // Sizes the planes for a w x h picture, none of its rows made yet.
    void Start(int w, int h);
    // Makes rows [y0, y1) from the picture as it is at the start of the cut.
    void MakeRows(const uint32_t* src, const uint32_t* mask, int y0, int y1);
    void Build(const uint32_t* src, const uint32_t* mask, int w, int h, int threads);
    uint64_t* Row(std::vector<uint64_t>& plane, int y) { return plane.data() + size_t(y) * size_t(stride); }
    const uint64_t* Row(const std::vector<uint64_t>& plane, int y) const {
        return plane.data() + size_t(y) * size_t(stride);
    }
    // Whether texel (x, y) of the picture is open: at the start, or still (in order).
    bool Open(int x, int y, bool inOrder) const {
        const size_t k = size_t(y) * size_t(stride) + size_t(x >> 6);
        const uint64_t word = inOrder ? open[k] & ~claimed[k] : open[k];
        return (word >> (x & 63)) & 1;
    }
    bool Claimed(int x, int y) const {
        return (claimed[size_t(y) * size_t(stride) + size_t(x >> 6)] >> (x & 63)) & 1;
    }
};

// The planes read the picture and the mask from memory a row after another: ask for the
// texels this far ahead (the processor's own prefetching stops at each 4 KB page), past the
// row's end into the next row's start (an address only: a prefetch never faults).
inline void PrefetchAhead(const uint32_t* at) {
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(at) + 512 * sizeof(uint32_t)));
}

#if defined(CUT_WIDE_STREAMS)
// AlphaZeroBits with sixteen alphas tested by one instruction.
__attribute__((target("avx512f"))) void AlphaZeroBitsWide(const uint32_t* row, int n, uint64_t* bits) {
    const int words = (n + 63) / 64;
    for (int k = 0; k < words; ++k) bits[k] = 0;
    const __m512i alpha = _mm512_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        PrefetchAhead(row + i);
        const unsigned opaque = _mm512_test_epi32_mask(_mm512_loadu_si512(row + i), alpha);
        bits[i >> 6] |= uint64_t(~opaque & 0xFFFFu) << (i & 63);
    }
    for (; i < n; ++i) bits[i >> 6] |= uint64_t((row[i] >> 24) == 0) << (i & 63);
}
#endif

// Bit i set where texel i of row[0 .. n) has alpha 0; bits past n are 0.
void AlphaZeroBits(const uint32_t* row, int n, uint64_t* bits) {
#if defined(CUT_WIDE_STREAMS)
    if (WideStreams()) return AlphaZeroBitsWide(row, n, bits);
#endif
    const int words = (n + 63) / 64;
    for (int k = 0; k < words; ++k) bits[k] = 0;
    int i = 0;
#if defined(__SSE2__)
    // Sixteen alphas packed into bytes, one compare and one mask for all of them.
    const __m128i zero = _mm_setzero_si128();
    auto load = [&](int k) {
        return _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i + k)), 24);
    };
    for (; i + 16 <= n; i += 16) {
        PrefetchAhead(row + i);
        const __m128i alphas = _mm_packus_epi16(_mm_packs_epi32(load(0), load(4)), _mm_packs_epi32(load(8), load(12)));
        const unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(alphas, zero)));
        bits[i >> 6] |= uint64_t(m) << (i & 63);
    }
#endif
    for (; i < n; ++i) bits[i >> 6] |= uint64_t((row[i] >> 24) == 0) << (i & 63);
}

void CutPlanes::Start(int w, int h) {
    W = w;
    H = h;
    stride = W / 64 + 2;  // a spare word, so a row's bits can be read 64 at a time anywhere
    const size_t size = size_t(H) * size_t(stride);
    line.resize(size);
    open.resize(size);
    claimed.assign(size, 0);
}

void CutPlanes::MakeRows(const uint32_t* src, const uint32_t* mask, int y0, int y1) {
    const int words = (W + 63) / 64;
    const uint64_t lastWord = (W & 63) ? (uint64_t(1) << (W & 63)) - 1 : ~uint64_t(0);
    for (int y = y0; y < y1; ++y) {
        uint64_t* l = Row(line, y);
        uint64_t* o = Row(open, y);
        AlphaZeroBits(mask + size_t(y) * size_t(W), W, l);
        AlphaZeroBits(src + size_t(y) * size_t(W), W, o);
        for (int k = words; k < stride; ++k) l[k] = o[k] = 0;
        // The picture's edge closes every fill.
        if (y == 0 || y == H - 1)
            for (int k = 0; k < words; ++k) l[k] = ~uint64_t(0);
        l[0] |= 1;
        l[(W - 1) >> 6] |= uint64_t(1) << ((W - 1) & 63);
        l[words - 1] &= lastWord;
        for (int k = 0; k < words; ++k) o[k] = ~(o[k] | l[k]);
        o[words - 1] &= lastWord;
    }
}

void CutPlanes::Build(const uint32_t* src, const uint32_t* mask, int w, int h, int threads) {
    Start(w, h);
    CutParallelFor((H + 15) / 16, threads,
                   [&](int band) { MakeRows(src, mask, band * 16, std::min(H, band * 16 + 16)); });
}

// Bits of word k that lie in [x0, x1].
inline uint64_t RangeMask(int k, int x0, int x1) {
    const int lo = std::max(x0 - 64 * k, 0), hi = std::min(x1 - 64 * k, 63);
    return (~uint64_t(0) << lo) & (~uint64_t(0) >> (63 - hi));
}

// The first texel of the run of set bits holding x (whose bit is set).
inline int RunStart(const uint64_t* row, int x) {
    int k = x >> 6;
    uint64_t clear = ~row[k] & ((uint64_t(2) << (x & 63)) - 1);
    while (!clear) {
        if (--k < 0) return 0;
        clear = ~row[k];
    }
    return 64 * k + 64 - __builtin_clzll(clear);
}

// Per-thread state of the fills, kept from piece to piece.
struct PieceWork {
    std::vector<uint64_t> open, line, region, touch;  // ph rows of `words` words, piece texels
    std::vector<uint64_t> lines, nz;  // the cut-line texels written that are not 0; those or the region
    std::vector<uint64_t> opaque, ring;  // the shading's scratch planes
    std::vector<CUT_POINT> stack;
    std::vector<int> remembered;
    std::vector<uint32_t> piece;  // the piece being made, with a spare row either side; all 0 between pieces
};

using texel_scan::FirstNonZero;
using texel_scan::LastNonZero;

// Bounds of the texels not 0 within [x0, x1] x [y0, y1] of a texture w texels wide; the rows
// between the first and the last that hold one are read only as far as they could widen them.
CUT_RECT NonZeroBounds(const uint32_t* texels, int w, int x0, int y0, int x1, int y1) {
    auto row = [&](int y) { return texels + size_t(y) * size_t(w); };
    auto empty = [&](int y) { return FirstNonZero(row(y), x0, x1 + 1) > x1; };
    CUT_RECT r;
    while (y0 <= y1 && empty(y0)) ++y0;
    if (y0 > y1) return r;
    while (empty(y1)) --y1;
    r.y0 = y0;
    r.y1 = y1;
    r.x0 = x1 + 1;
    r.x1 = x0 - 1;
    for (int y = y0; y <= y1; ++y) {
        r.x0 = FirstNonZero(row(y), x0, r.x0);
        r.x1 = LastNonZero(row(y), r.x1 + 1, x1 + 1);
    }
    return r;
}

#if defined(CUT_WIDE_STREAMS)
// Where the processor has them, streamed stores of a whole cache line each: the line goes to
// memory at once instead of waiting in a write-combining buffer for its other quarters.
__attribute__((target("avx512f"))) void StreamLines(uint32_t* to, const uint32_t* from, size_t n) {
    size_t i = 0;
    for (; i < n && (reinterpret_cast<uintptr_t>(to + i) & 63) != 0; ++i) to[i] = from[i];
    for (; i + 16 <= n; i += 16)
        _mm512_stream_si512(reinterpret_cast<__m512i*>(to + i), _mm512_loadu_si512(from + i));
    _mm_sfence();
    for (; i < n; ++i) to[i] = from[i];
}

__attribute__((target("avx512f"))) void StreamLinesOf(uint32_t* to, uint32_t value, size_t n) {
    size_t i = 0;
    for (; i < n && (reinterpret_cast<uintptr_t>(to + i) & 63) != 0; ++i) to[i] = value;
    const __m512i v = _mm512_set1_epi32(int(value));
    for (; i + 16 <= n; i += 16) _mm512_stream_si512(reinterpret_cast<__m512i*>(to + i), v);
    _mm_sfence();
    for (; i < n; ++i) to[i] = value;
}
#endif

// to[i] = from[i] for i in [0, n), with stores that go past the cache: `to` is not read again
// while it could still be there.
inline void StreamTexels(uint32_t* to, const uint32_t* from, size_t n) {
#if defined(CUT_WIDE_STREAMS)
    if (WideStreams()) return StreamLines(to, from, n);
#endif
    size_t i = 0;
#if defined(__SSE2__)
    for (; i < n && (reinterpret_cast<uintptr_t>(to + i) & 15) != 0; ++i) to[i] = from[i];
    for (; i + 4 <= n; i += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    // Streamed stores are not ordered with others: done before anyone else may read them.
    _mm_sfence();
#endif
    for (; i < n; ++i) to[i] = from[i];
}

// to[i] = from[i] with alpha 255, for i in [0, n).
inline void CopyOpaque(uint32_t* to, const uint32_t* from, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    auto copy4 = [&](int at) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at),
                         _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)), opaque));
    };
    if (n >= 4) {
        for (; i + 4 <= n; i += 4) copy4(i);
        // The last few again with the four before them, rather than one by one.
        if (i < n) copy4(n - 4);
        return;
    }
#endif
    for (; i < n; ++i) to[i] = from[i] | 0xFF000000;
}

struct PieceFill {
    int shiftX, shiftY;     // piece texel = picture texel + shift
    bool isolated = false;  // the seed had no open neighbour
    CUT_RECT content;       // the texels not 0 once shaded
};

// One cell of the cut: its region (the open texels 4-connected to the seed within the piece's
// texture) and the cut-line texels beside it, written into the whole piece, then shaded. A
// seed with no open neighbour stays untaken and only the lines around it are written. Reads
// the open texels at the start, or (inOrder) those not yet claimed, and then also marks the
// taken texels in `marks` (alpha 0), a picture-sized array, when there is one. Leaves the
// region's bits, in piece texels, in work.region.
PieceFill FillPiece(const CutPlanes& planes, bool inOrder, int seedX, int seedY, const uint32_t* src,
                    uint32_t* marks, uint32_t* dest, const CUT_LAYOUT& layout, int col, int row, PieceWork& work) {
    const int pw = layout.pw, ph = layout.ph, W = planes.W, H = planes.H;
    // The piece is made in the thread's own texels, all 0 between pieces, and then streamed to
    // dest whole: dest is written once, without being read into the cache first.
    const size_t texels = size_t(pw) * size_t(ph);
    // A row and a texel of 0 on either side, so the shading reads the neighbours of a texel on
    // the texture's edge without a test.
    const size_t spare = size_t(pw) + 1;
    if (work.piece.size() != texels + 2 * spare) work.piece.assign(texels + 2 * spare, 0u);
    uint32_t* const piece = work.piece.data() + spare;
    const CUT_GRID& g = layout.grid;
    PieceFill f;
    f.shiftX = (pw - pw / 2) - (col * g.cellW + g.cellW / 2);
    f.shiftY = (ph - ph / 2) - (row * g.cellH + g.cellH / 2);
    const int words = (pw + 63) / 64;
    const uint64_t lastWord = (pw & 63) ? (uint64_t(1) << (pw & 63)) - 1 : ~uint64_t(0);
    const size_t size = size_t(ph) * size_t(words);
    work.open.assign(size, 0);
    work.line.assign(size, 0);
    work.region.assign(size, 0);
    auto at = [&](std::vector<uint64_t>& plane, int y) { return plane.data() + size_t(y) * size_t(words); };

    // The planes under the texture; rows and texels outside the picture stay 0.
    const int rowFirst = std::max(0, f.shiftY), rowEnd = std::min(ph, H + f.shiftY);
    // Most textures start inside the picture and end inside its rows' words: every word then
    // comes from two of the row's, at the same shift.
    const int k0 = (-f.shiftX) >> 6, shift = (-f.shiftX) & 63;
    const bool within = f.shiftX <= 0 && k0 + words < planes.stride;
    for (int ty = rowFirst; ty < rowEnd; ++ty) {
        const uint64_t* open = planes.Row(planes.open, ty - f.shiftY);
        const uint64_t* claimed = planes.Row(planes.claimed, ty - f.shiftY);
        const uint64_t* line = planes.Row(planes.line, ty - f.shiftY);
        uint64_t* o = at(work.open, ty);
        uint64_t* l = at(work.line, ty);
        if (within) {
            auto bits = [&](const uint64_t* row, int k) {
                return row[k0 + k] >> shift | (row[k0 + k + 1] << 1) << (63 - shift);
            };
            for (int k = 0; k < words; ++k) {
                const uint64_t keep = k + 1 < words ? ~uint64_t(0) : lastWord;
                o[k] = bits(open, k) & keep;
                if (inOrder) o[k] &= ~bits(claimed, k);
                l[k] = bits(line, k) & keep;
            }
            continue;
        }
        for (int k = 0; k < words; ++k) {
            const int x = 64 * k - f.shiftX;
            const uint64_t keep = k + 1 < words ? ~uint64_t(0) : lastWord;
            o[k] = BitsAt(open, planes.stride, x) & keep;
            if (inOrder) o[k] &= ~BitsAt(claimed, planes.stride, x);
            l[k] = BitsAt(line, planes.stride, x) & keep;
        }
    }

    const int sx = seedX + f.shiftX, sy = seedY + f.shiftY;
    auto bit = [&](std::vector<uint64_t>& plane, int x, int y) {
        return x >= 0 && y >= 0 && x < pw && y < ph && ((at(plane, y)[x >> 6] >> (x & 63)) & 1);
    };
    const bool seedInside = sx >= 0 && sy >= 0 && sx < pw && sy < ph && seedX < W && seedY < H;
    const bool reachable = bit(work.open, sx + 1, sy) || bit(work.open, sx - 1, sy) ||
                           bit(work.open, sx, sy + 1) || bit(work.open, sx, sy - 1);
    std::vector<uint64_t>* touch = &work.region;
    if (seedInside && reachable && bit(work.open, sx, sy)) {
        // Span fill: each run of open bits is taken whole and the open runs touching it in the
        // rows above and below are queued; the result is the region whatever the order.
        std::vector<CUT_POINT>& stack = work.stack;
        stack.clear();
        stack.push_back({sx, sy});
        while (!stack.empty()) {
            const CUT_POINT p = stack.back();
            stack.pop_back();
            uint64_t* o = at(work.open, p.y);
            if (!((o[p.x >> 6] >> (p.x & 63)) & 1)) continue;
            const int x0 = RunStart(o, p.x);
            const int x1 = NextBit(o, p.x, pw, false) - 1;
            uint64_t* r = at(work.region, p.y);
            for (int k = x0 >> 6; k <= x1 >> 6; ++k) {
                const uint64_t m = RangeMask(k, x0, x1);
                o[k] &= ~m;
                r[k] |= m;
            }
            for (const int y : {p.y - 1, p.y + 1}) {
                if (y < 0 || y >= ph) continue;
                const uint64_t* n = at(work.open, y);
                uint64_t carry = 0;
                for (int k = x0 >> 6; k <= x1 >> 6; ++k) {
                    const uint64_t m = n[k] & RangeMask(k, x0, x1);
                    for (uint64_t starts = m & ~(m << 1 | carry); starts; starts &= starts - 1)
                        stack.push_back({64 * k + LowBit(starts), y});
                    carry = m >> 63;
                }
            }
        }
    } else if (seedInside) {
        f.isolated = true;
        work.touch.assign(size, 0);
        touch = &work.touch;
        at(work.touch, sy)[sx >> 6] |= uint64_t(1) << (sx & 63);
    } else {
        std::fill(dest, dest + texels, 0u);
        return f;
    }

    // Every texel of the piece once: the region opaque, the lines beside it (or beside a lone
    // seed) opaque where their colour is not 0, the rest 0. The shading's planes (the lines
    // written that are not 0, and those or the region) have two spare rows above and below.
    const size_t padded = size + 4 * size_t(words);
    work.lines.assign(padded, 0);
    work.nz.assign(padded, 0);
    uint64_t* const linesAt = work.lines.data() + 2 * size_t(words);
    uint64_t* const nzAt = work.nz.data() + 2 * size_t(words);
    CUT_RECT box;
    const int texelFirst = std::max(0, f.shiftX), texelEnd = std::min(pw, W + f.shiftX);
    for (int ty = 0; ty < ph; ++ty) {
        uint32_t* out = piece + size_t(ty) * size_t(pw);
        // The picture rows come from far away in memory: ask for them a few rows ahead.
        constexpr int kAhead = 4;
        if (ty + kAhead >= rowFirst && ty + kAhead < rowEnd) {
            // The region's texels of that row and the one beside them on either side.
            const uint64_t* ahead = at(*touch, ty + kAhead);
            int first = pw, last = -1;
            for (int k = 0; k < words; ++k)
                if (ahead[k]) {
                    first = std::min(first, 64 * k + LowBit(ahead[k]));
                    last = 64 * k + 63 - __builtin_clzll(ahead[k]);
                }
            first = std::max(first - 1, texelFirst);
            last = std::min(last + 1, texelEnd - 1);
            const uint32_t* s = src + size_t(ty + kAhead - f.shiftY) * size_t(W);
            for (int x = first; x <= last; x += 16) __builtin_prefetch(s + (x - f.shiftX));
            if (first <= last) __builtin_prefetch(s + (last - f.shiftX));
        }
        if (ty < rowFirst || ty >= rowEnd) continue;
        const uint64_t* t = at(*touch, ty);
        const uint64_t* up = ty > 0 ? at(*touch, ty - 1) : nullptr;
        const uint64_t* down = ty + 1 < ph ? at(*touch, ty + 1) : nullptr;
        const uint64_t* l = at(work.line, ty);
        const uint64_t* r = at(work.region, ty);
        uint64_t* lines = linesAt + size_t(ty) * size_t(words);
        uint64_t* nz = nzAt + size_t(ty) * size_t(words);
        const size_t base = size_t(ty - f.shiftY) * size_t(W);
        for (int k = 0; k < words; ++k) {
            const uint64_t beside = t[k] << 1 | (k > 0 ? t[k - 1] >> 63 : 0) | t[k] >> 1 |
                                    (k + 1 < words ? t[k + 1] << 63 : 0) | (up ? up[k] : 0) |
                                    (down ? down[k] : 0);
            const uint64_t edge = l[k] & beside;
            const uint64_t both = edge | r[k];
            nz[k] = r[k];
            if (!both) continue;
            box.x0 = std::min(box.x0, 64 * k + LowBit(both));
            box.x1 = std::max(box.x1, 64 * k + 63 - __builtin_clzll(both));
            box.y0 = std::min(box.y0, ty);
            box.y1 = ty;
            for (uint64_t m = edge; m; m &= m - 1) {
                const int x = 64 * k + LowBit(m);
                // Written opaque already when not 0: the shading would make them so.
                const uint32_t c = src[base + size_t(x - f.shiftX)] & 0x00FFFFFF;
                out[x] = c ? c | 0xFF000000 : 0;
                if (c != 0) lines[k] |= m & -m;
            }
            nz[k] |= lines[k];
        }
        ForRuns(r, words, [&](int a, int e) {
            CopyOpaque(out + a, src + base + size_t(a - f.shiftX), e - a);
            if (inOrder && marks) {
                uint32_t* m = marks + base + size_t(a - f.shiftX);
                for (int x = 0; x < e - a; ++x) m[x] &= 0x00FFFFFF;
            }
        });
    }
    if (!box.Empty()) {
        if (box.x0 >= 1 && box.y0 >= 1 && box.x1 <= pw - 3 && box.y1 <= ph - 3) {
            if (work.opaque.size() != padded) {
                work.opaque.assign(padded, 0);
                work.ring.assign(padded, 0);
            }
            const ShadePlanes planes{work.nz.data(), work.lines.data(), work.opaque.data(), work.ring.data(), words};
            f.content = ShadeFilledPiece(piece, pw, ph, box.x0, box.y0, box.x1, box.y1, planes);
        } else {
            // The plain shading wants the cut-line texels as the fill gives them: alpha 0.
            for (int y = box.y0; y <= box.y1; ++y)
                for (int k = 0; k < words; ++k)
                    for (uint64_t m = linesAt[size_t(y) * size_t(words) + size_t(k)]; m; m &= m - 1)
                        piece[size_t(y) * size_t(pw) + size_t(64 * k + LowBit(m))] &= 0x00FFFFFF;
            BevelRect(piece, pw, ph, box.x0, box.y0, box.x1, box.y1);
            FeatherRect(piece, pw, ph, box.x0, box.y0, box.x1, box.y1, work.remembered);
            // The soft edge reaches one texel past what the fill wrote; measured while in cache.
            f.content = NonZeroBounds(piece, pw, std::max(0, box.x0 - 1), std::max(0, box.y0 - 1),
                                      std::min(pw - 1, box.x1 + 1), std::min(ph - 1, box.y1 + 1));
        }
    }
    StreamTexels(dest, piece, texels);
    // Back to all 0 for the next piece: every texel written lies in the rows the shading reached.
    if (!box.Empty()) {
        const size_t first = size_t(std::max(0, box.y0 - 2)) * size_t(pw);
        const size_t end = size_t(std::min(ph, box.y1 + 3)) * size_t(pw);
        std::fill(piece + first, piece + end, 0u);
    }
    return f;
}

// Per four bits, the masks that clear the alpha of the texels whose bit is set.
struct AlphaClearMasks {
    uint32_t lane[16][4];
    constexpr AlphaClearMasks() : lane{} {
        for (int v = 0; v < 16; ++v)
            for (int j = 0; j < 4; ++j) lane[v][j] = ((v >> j) & 1) ? 0x00FFFFFFu : 0xFFFFFFFFu;
    }
};
constexpr AlphaClearMasks kAlphaClear;

// Alpha 0 for the texels of row[0 .. n) whose bit is set; the taken texels are most of a row
// but interleaved with lines, so whole words go four texels at a time without a branch.
void ClearAlphaWhere(uint32_t* row, const uint64_t* bits, int n) {
    for (int k = 0; 64 * k < n; ++k) {
        const uint64_t word = bits[k];
        if (!word) continue;
        uint32_t* t = row + 64 * k;
#if defined(__SSE2__)
        if (64 * k + 64 <= n) {
            for (int j = 0; j < 16; ++j) {
                const __m128i keep =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(kAlphaClear.lane[(word >> (4 * j)) & 15]));
                __m128i* at = reinterpret_cast<__m128i*>(t + 4 * j);
                _mm_storeu_si128(at, _mm_and_si128(_mm_loadu_si128(at), keep));
            }
            continue;
        }
#endif
        for (uint64_t m = word; m; m &= m - 1) t[LowBit(m)] &= 0x00FFFFFF;
    }
}

// Calls f(pictureRow, wordIndex, bits) for the words of the picture's planes that the region
// (in piece texels) covers.
template <class F>
void ForRegionWords(const PieceWork& work, const CUT_LAYOUT& layout, const PieceFill& fill, F f) {
    const int words = (layout.pw + 63) / 64;
    for (int ty = 0; ty < layout.ph; ++ty) {
        const uint64_t* r = work.region.data() + size_t(ty) * size_t(words);
        for (int k = 0; k < words; ++k) {
            if (!r[k]) continue;
            // Texel 64k of the piece is picture texel x; the region lies inside the picture.
            const int x = 64 * k - fill.shiftX, y = ty - fill.shiftY;
            if (x >= 0) {
                const int s = x & 63;
                f(y, x >> 6, r[k] << s);
                if (s && (r[k] >> (64 - s))) f(y, (x >> 6) + 1, r[k] >> (64 - s));
            } else {
                f(y, 0, r[k] >> -x);
            }
        }
    }
}

}  // namespace

namespace {

// The cut reading src; marks (src itself, or null) gets the taken texels' alpha 0.
int Cut(const CUT_CELL* cells, const CUT_LAYOUT& layout, const uint32_t* src, uint32_t* marks,
        const uint32_t* mask, int W, int H, uint32_t* const* pieces, int threads, CUT_RECT* content) {
    const CUT_GRID& g = layout.grid;
    const int count = g.cols * g.rows;
    thread_local CutPlanes callerPlanes;
    CutPlanes& planes = callerPlanes;  // the workers share the caller's
    int madeRows = 0;

    if (threads > 1 && count > 1) {
        planes.Build(src, mask, W, H, threads);
        madeRows = H;
        // Side by side, every fill sees the picture as it was before the cut. Where no two
        // regions share a texel, and no lone seed lies in another's region, each fill found
        // what it finds in order (earlier fills took nothing it could reach), so the bytes
        // are the same; otherwise the cut runs again in order.
        std::vector<uint8_t> seeded(size_t(count), 0);
        std::vector<CUT_POINT> lone;  // lone seeds, checked afterwards
        std::mutex loneLock;
        std::atomic<bool> conflict{false};
        CutParallelFor(count, threads, [&](int idx) {
            if (conflict.load(std::memory_order_relaxed)) return;
            const int col = idx % g.cols, row = idx / g.cols;
            int sx = 0, sy = 0;
            auto open = [&](int x, int y) { return planes.Open(x, y, false); };
            thread_local PieceWork work;
            if (!FindSeed(cells[idx], col, row, g, W, H, open, sx, sy)) {
                std::fill(pieces[idx], pieces[idx] + size_t(layout.pw) * size_t(layout.ph), 0u);
                if (content) content[idx] = CUT_RECT{};
                return;
            }
            seeded[size_t(idx)] = 1;
            const PieceFill fill = FillPiece(planes, false, sx, sy, src, marks, pieces[idx], layout, col, row, work);
            if (content) content[idx] = fill.content;
            if (fill.isolated) {
                std::lock_guard<std::mutex> lock(loneLock);
                lone.push_back({sx, sy});
            }
            bool met = false;
            ForRegionWords(work, layout, fill, [&](int y, int k, uint64_t bits) {
                uint64_t& word = planes.Row(planes.claimed, y)[k];
                met |= (std::atomic_ref<uint64_t>(word).fetch_or(bits, std::memory_order_relaxed) & bits) != 0;
            });
            if (met) conflict.store(true, std::memory_order_relaxed);
        });
        for (const CUT_POINT p : lone)
            if (planes.Claimed(p.x, p.y)) conflict = true;
        if (!conflict.load()) {
            // The source as the fills in order leave it: taken texels of alpha 0.
            if (marks)
                CutParallelFor((H + 15) / 16, threads, [&](int band) {
                    for (int y = band * 16; y < std::min(H, band * 16 + 16); ++y)
                        ClearAlphaWhere(marks + size_t(y) * size_t(W), planes.Row(planes.claimed, y), W);
                });
            int missing = 0;
            for (uint8_t s : seeded) missing += s == 0;
            return missing;
        }
        std::fill(planes.claimed.begin(), planes.claimed.end(), 0);
    }

    // Fills in cell order: a region taken by one cell is closed to the next. On one thread the
    // planes are made a few rows ahead of what the fills read, so the picture's rows are still
    // in cache when a fill copies them; rows not made yet are untouched by the fills.
    if (madeRows == 0) planes.Start(W, H);
    auto makeRows = [&](int y) {
        if (y < madeRows) return;
        const int end = std::min(H, std::max(y + 1, madeRows + 32));
        planes.MakeRows(src, mask, madeRows, end);
        madeRows = end;
    };
    thread_local PieceWork work;
    int missing = 0;
    for (int idx = 0; idx < count; ++idx) {
        const int col = idx % g.cols, row = idx / g.cols;
        // The rows under the piece's texture, whose centre row is the cell's.
        makeRows(std::min(H, row * g.cellH + g.cellH / 2 + layout.ph / 2) - 1);
        int sx = 0, sy = 0;
        auto open = [&](int x, int y) {
            makeRows(y);
            return planes.Open(x, y, true);
        };
        if (!FindSeed(cells[idx], col, row, g, W, H, open, sx, sy)) {
            std::fill(pieces[idx], pieces[idx] + size_t(layout.pw) * size_t(layout.ph), 0u);
            if (content) content[idx] = CUT_RECT{};
            ++missing;
            continue;
        }
        const PieceFill fill = FillPiece(planes, true, sx, sy, src, marks, pieces[idx], layout, col, row, work);
        if (content) content[idx] = fill.content;
        ForRegionWords(work, layout, fill,
                       [&](int y, int k, uint64_t bits) { planes.Row(planes.claimed, y)[k] |= bits; });
    }
    return missing;
}

}  // namespace

int CutPictureTexels(const CUT_CELL* cells, const CUT_LAYOUT& layout, uint32_t* src, const uint32_t* mask,
                     int W, int H, uint32_t* const* pieces, int threads, CUT_RECT* content) {
    return Cut(cells, layout, src, src, mask, W, H, pieces, threads, content);
}

int CutPicturePieces(const CUT_CELL* cells, const CUT_LAYOUT& layout, const uint32_t* picture,
                     const uint32_t* mask, int W, int H, uint32_t* const* pieces, int threads,
                     CUT_RECT* content) {
    return Cut(cells, layout, picture, nullptr, mask, W, H, pieces, threads, content);
}

namespace {

// Items of a few hundred kilotexels: fewer wake-ups than rows, enough to share.
template <class F>
void SpreadTexels(size_t n, int threads, F f) {
    const size_t chunk = size_t(1) << 16;
    CutParallelFor(int((n + chunk - 1) / chunk), threads, [&](int part) {
        const size_t first = size_t(part) * chunk;
        f(first, std::min(n, first + chunk));
    });
}

}  // namespace

void CutAllowWideVectors(bool allow) {
    allowWide.store(allow, std::memory_order_relaxed);
}

void FillTexels(uint32_t* texels, size_t n, uint32_t value, int threads) {
    // Streamed past the cache: the whole picture does not stay there anyway, and the stores
    // need not read each line in first.
    SpreadTexels(n, threads, [&](size_t first, size_t last) {
        uint32_t* to = texels + first;
        const size_t count = last - first;
#if defined(CUT_WIDE_STREAMS)
        if (WideStreams()) return StreamLinesOf(to, value, count);
#endif
        size_t i = 0;
#if defined(__SSE2__)
        for (; i < count && (reinterpret_cast<uintptr_t>(to + i) & 15) != 0; ++i) to[i] = value;
        const __m128i v = _mm_set1_epi32(int(value));
        for (; i + 4 <= count; i += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(to + i), v);
        _mm_sfence();
#endif
        for (; i < count; ++i) to[i] = value;
    });
}
