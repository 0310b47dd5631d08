#include "GAME/play/cutter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline uint32_t Alpha(uint32_t t) {
    return t >> 24;
}

}  // namespace

bool CutGridAllowed(int W, int H, int Min) {
    if (W < 1 || H < 1 || Min < 1 || Min > kMaxCutShortSide) return false;
    const CUT_GRID g = CutGrid(W, H, Min);
    return std::max(g.cols, g.rows) <= kMaxCutLongSide && g.cellW >= 1 && g.cellH >= 1;
}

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

static bool SeedUsable(const CUT_CELL& cell, int cx, int cy, const uint32_t* src,
                       const uint32_t* mask, int W, int H, int x, int y) {
    if (x < 0 || y < 0 || x >= W || y >= H) return false;
    const size_t i = size_t(y) * size_t(W) + size_t(x);
    if (Alpha(mask[i]) == 0 || Alpha(src[i]) == 0) return false;
    return PointInCutOutline(cell.p, 24, cx, cy, x, y);
}

bool FindFillSeed(const CUT_CELL& cell, int col, int row, const CUT_GRID& grid, const uint32_t* src,
                  const uint32_t* mask, int W, int H, int& seedX, int& seedY) {
    const int cx = col * grid.cellW + grid.cellW / 2;
    const int cy = row * grid.cellH + grid.cellH / 2;
    seedX = cx + (cell.p[7].x + cell.p[23].x) / 2;
    seedY = cy + (cell.p[1].y + cell.p[13].y) / 2;
    if (SeedUsable(cell, cx, cy, src, mask, W, H, seedX, seedY)) return true;

    // The rounded cell size drifts from the picture on the last rows and columns, so
    // the midpoint can miss the cell's region there; look around it instead.
    const int ox = seedX < 0 ? 0 : (seedX >= W ? W - 1 : seedX);
    const int oy = seedY < 0 ? 0 : (seedY >= H ? H - 1 : seedY);
    const int reach = (grid.cellW > grid.cellH ? grid.cellW : grid.cellH) + 1;
    for (int r = 0; r <= reach; ++r) {
        for (int dy = -r; dy <= r; ++dy) {
            const bool edgeRow = dy == -r || dy == r;
            for (int dx = -r; dx <= r; dx += edgeRow ? 1 : 2 * r) {
                if (SeedUsable(cell, cx, cy, src, mask, W, H, ox + dx, oy + dy)) {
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

// Runs f(i) for i in [first, last), in blocks of 8 that the compiler can vectorise.
template <class F>
inline void By8(size_t first, size_t last, F f) {
    size_t i = first;
    for (; i + 8 <= last; i += 8)
        for (int k = 0; k < 8; ++k) f(i + size_t(k));
    for (; i < last; ++i) f(i);
}

// States of a picture texel for fills running side by side; any other value is the label
// (cell index + 1) of the fill that claimed it.
constexpr uint16_t kFreeTexel = 0;
constexpr uint16_t kTakenTexel = 0xFFFE;  // alpha 0 in the picture: closed from the start
constexpr uint16_t kLineTexel = 0xFFFF;   // a cut line or the picture's edge
constexpr int kMaxLabel = 0xFFFD;

inline bool IsLabel(uint16_t state) {
    return uint32_t(state) - 1u < uint32_t(kMaxLabel);
}

// Fills running side by side read one state word per texel, claim texels with their
// label and leave the source alone (the caller marks the taken texels afterwards). A
// texel found with another label, or claimed twice (the labels then count fewer texels
// than the fills claimed), means two fills met, and the side-by-side result might differ
// from the one-after-another one; the caller then cuts again in order.
struct LabelClaims {
    uint16_t* labels;
    uint16_t self;
    std::atomic<bool>* conflict;
    size_t* claimed;
    uint16_t Load(size_t i) const {
        return std::atomic_ref<uint16_t>(labels[i]).load(std::memory_order_relaxed);
    }
    bool Line(size_t i) const { return Load(i) == kLineTexel; }
    bool Free(size_t i) const {
        const uint16_t l = Load(i);
        if (IsLabel(l) && l != self) conflict->store(true, std::memory_order_relaxed);
        return l == kFreeTexel;
    }
    bool Claim(size_t i) const {
        std::atomic_ref<uint16_t>(labels[i]).store(self, std::memory_order_relaxed);
        ++*claimed;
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
// remembered for the ring, next to two it becomes a notch of alpha 230, next to more it is
// filled. Returns true when it was filled (it is then opaque).
inline bool FeatherTexel(uint32_t* row, const uint32_t* up, const uint32_t* down, int x, int y,
                         int w, std::vector<int>& remembered, std::vector<int>& notches) {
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
        remembered.push_back(y * w + x);
    } else if (n == 2) {
        t = (colour & 0x00FFFFFF) | (230u << 24);
        notches.push_back(y * w + x);
    } else if (n >= 3) {
        t = colour;
        return true;
    }
    return false;
}

struct FeatherLists {
    std::vector<int> notches, frontier, next;
    std::vector<uint8_t> isRemembered;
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
    std::vector<int>& frontier = lists.frontier;
    std::vector<int>& next = lists.next;
    if (isRemembered.size() < size_t(w) * size_t(h)) isRemembered.assign(size_t(w) * size_t(h), 0);
    for (int i : remembered) isRemembered[size_t(i)] = 1;
    frontier = lists.notches;
    for (int a = 230; a >= 50 && !frontier.empty(); a -= 20) {
        next.clear();
        for (int f : frontier) {
            const int fx = f % w, fy = f / w;
            const int around[4] = {fx > 0 ? f - 1 : -1, fx + 1 < w ? f + 1 : -1,
                                   fy > 0 ? f - w : -1, fy + 1 < h ? f + w : -1};
            for (int q : around) {
                if (q < 0 || !isRemembered[size_t(q)] || (texels[q] >> 24) != 0) continue;
                const int qx = q % w, qy = q / w;
                texels[q] = (OpaqueNeighbourTexels(texels, w, h, qy, qx) & 0x00FFFFFF) |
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
        for (int x = x0; x <= x1; ++x) FeatherTexel(row, up, down, x, y, w, remembered, lists.notches);
    }
    FadeRing(texels, w, h, remembered, lists);
}

void FeatherTexels(uint32_t* texels, int w, int h, std::vector<int>& remembered) {
    FeatherRect(texels, w, h, 0, 0, w - 1, h - 1, remembered);
}

namespace {

// The mask's outer ring as the caller gave it.
class CUT_RING {
public:
    CUT_RING(uint32_t* mask, int W, int H) : mask(mask), W(W), H(H) {
        ForEach([&](size_t i) { saved.push_back(mask[i]); });
    }
    void Restore() {
        size_t k = 0;
        ForEach([&](size_t i) { mask[i] = saved[k++]; });
    }

private:
    template <class F>
    void ForEach(F f) {
        if (W <= 0 || H <= 0) return;
        for (int x = 0; x < W; ++x) {
            f(size_t(x));
            f(size_t(H - 1) * size_t(W) + size_t(x));
        }
        for (int y = 0; y < H; ++y) {
            f(size_t(y) * size_t(W));
            f(size_t(y) * size_t(W) + size_t(W - 1));
        }
    }
    uint32_t* mask;
    int W, H;
    std::vector<uint32_t> saved;
};

// Per-thread buffers of the fills, kept from piece to piece.
struct PieceWork {
    std::vector<CUT_POINT> stack;
    std::vector<int> remembered;
};

// ---- The shading of a freshly filled piece, following its edges ----
//
// Both shading passes only act where the shape starts or ends, so instead of visiting every
// texel with its branches, each row is turned into bits (texel not 0; texel not 0 with alpha
// 0, the cut-line texels) eight texels at a time, and the work goes to the set bits of
// what changes from row to row and along the row. The order of every texel's changes is
// the full scan's, so the bytes are the same.

// Bits of row[0 .. n): nz for texels not 0, line for those of them with alpha 0. Reads up
// to 7 texels past n (the caller keeps them inside the texture); bits past n are cleared.
void RowBits(const uint32_t* row, int n, uint64_t* nz, uint64_t* line) {
    const int words = (n + 63) / 64;
    for (int k = 0; k < words; ++k) nz[k] = line[k] = 0;
    for (int i = 0; i < n; i += 8) {
        unsigned zero8, alpha0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i + 4));
        auto bits = [](__m128i m) { return unsigned(_mm_movemask_ps(_mm_castsi128_ps(m))); };
        zero8 = bits(_mm_cmpeq_epi32(a, zero)) | bits(_mm_cmpeq_epi32(b, zero)) << 4;
        alpha0 = bits(_mm_cmpeq_epi32(_mm_srli_epi32(a, 24), zero)) |
                 bits(_mm_cmpeq_epi32(_mm_srli_epi32(b, 24), zero)) << 4;
#else
        zero8 = alpha0 = 0;
        for (int k = 0; k < 8; ++k) {
            zero8 |= unsigned(row[i + k] == 0) << k;
            alpha0 |= unsigned((row[i + k] >> 24) == 0) << k;
        }
#endif
        const unsigned nz8 = ~zero8 & 0xFFu;
        nz[i >> 6] |= uint64_t(nz8) << (i & 63);
        line[i >> 6] |= uint64_t(alpha0 & nz8) << (i & 63);
    }
    if (n & 63) {
        const uint64_t keep = (uint64_t(1) << (n & 63)) - 1;
        nz[words - 1] &= keep;
        line[words - 1] &= keep;
    }
}

inline int LowBit(uint64_t v) {
    return __builtin_ctzll(v);
}

// The first bit at or after i that is `set` (1) or not (0) in bits[0 .. n); n when none.
int NextBit(const uint64_t* bits, int i, int n, bool set) {
    while (i < n) {
        uint64_t word = bits[i >> 6] ^ (set ? 0 : ~uint64_t(0));
        word &= ~uint64_t(0) << (i & 63);
        if (word) return std::min(n, (i & ~63) + LowBit(word));
        i = (i & ~63) + 64;
    }
    return n;
}

// Bevel and soft edge of a piece as the fill left it (texels 0, opaque, or cut-line texels
// of alpha 0) whose bounds [x0, x1] x [y0, y1] keep one texel from the left and top sides
// and two from the right and bottom ones: the bytes of BevelRect then FeatherRect.
void ShadeFilledPiece(uint32_t* texels, int w, int h, int x0, int y0, int x1, int y1,
                      std::vector<int>& remembered) {
    const size_t W = size_t(w);
    const BevelBand band(w);
    const int bw = band.bw;
    // Bit i of a row stands for texel x0 - 1 + i; rows y0 - 2 .. y1 + 2, the outer ones empty.
    const int bx = x0 - 1;
    const int n = x1 - x0 + 3;
    const int words = (n + 63) / 64;
    const int rows = y1 - y0 + 5;
    thread_local std::vector<uint64_t> buffer;
    buffer.assign(size_t(rows) * size_t(words) * 3 + size_t(words) * 2, 0);
    uint64_t* const nzAll = buffer.data();
    uint64_t* const opaqueAll = nzAll + size_t(rows) * size_t(words);
    uint64_t* const lineAll = opaqueAll + size_t(rows) * size_t(words);
    uint64_t* const inside = lineAll + size_t(rows) * size_t(words);
    uint64_t* const candidates = inside + words;
    auto bitsOf = [&](uint64_t* all, int y) { return all + size_t(y - y0 + 2) * size_t(words); };
    for (int y = y0; y <= y1; ++y)
        RowBits(texels + size_t(y) * W + size_t(bx), n, bitsOf(nzAll, y), bitsOf(lineAll, y));

    // Column pass, row by row down to the empty row below: cut-line texels turn opaque,
    // then a column entering the shape lightens the texels below (those of alpha 0 still
    // skipped), one leaving it darkens those above.
    for (int y = y0; y <= y1 + 1; ++y) {
        uint32_t* row = texels + size_t(y) * W;
        const uint64_t* nz = bitsOf(nzAll, y);
        const uint64_t* line = bitsOf(lineAll, y);
        for (int k = 0; k < words; ++k) {
            for (uint64_t m = line[k]; m; m &= m - 1) row[bx + 64 * k + LowBit(m)] |= 0xFF000000;
            for (uint64_t m = nz[k] & ~inside[k]; m; m &= m - 1) {
                uint32_t* t = row + bx + 64 * k + LowBit(m);
                for (int i = 0; i < bw && y + i < h; ++i, t += W) Shade(*t, band.enter[i]);
            }
            for (uint64_t m = inside[k] & ~nz[k]; m; m &= m - 1) {
                uint32_t* t = row + bx + 64 * k + LowBit(m) - W;
                for (int i = 0; i < bw && y - 1 - i >= 0; ++i, t -= W) Shade(*t, band.leave[i]);
            }
            inside[k] = nz[k];
        }
    }
    // Row pass: each run of the shape along a row is lightened from its start and darkened
    // from its end, in order along the row.
    for (int y = y0; y <= y1; ++y) {
        uint32_t* row = texels + size_t(y) * W + size_t(bx);
        const uint64_t* nz = bitsOf(nzAll, y);
        for (int a = NextBit(nz, 0, n, true); a < n;) {
            const int e = NextBit(nz, a, n, false);  // the texel after x1 is empty
            for (int i = 0; i < bw && bx + a + i < w; ++i) Shade(row[a + i], band.enter[i]);
            for (int i = 0; i < bw && bx + e - 1 - i >= 0; ++i) Shade(row[e - 1 - i], band.leave[i]);
            a = NextBit(nz, e, n, true);
        }
    }

    // Soft edge: every texel not 0 is now opaque. A transparent texel acts only next to an
    // opaque one: below an opaque texel (the row above as already changed), above one, or
    // beside one; a texel filled opaque makes its right neighbour a candidate too.
    remembered.clear();
    FeatherLists& lists = ThreadFeatherLists();
    lists.notches.clear();
    std::copy(nzAll, nzAll + size_t(rows) * size_t(words), opaqueAll);
    for (int y = y0 - 1; y <= y1 + 1; ++y) {
        uint32_t* row = texels + size_t(y) * W;
        const uint32_t* up = y > 0 ? row - W : nullptr;
        const uint32_t* down = row + W;  // y1 + 2 < h
        uint64_t* self = bitsOf(opaqueAll, y);
        const uint64_t* above = bitsOf(opaqueAll, y - 1);
        const uint64_t* below = bitsOf(opaqueAll, y + 1);
        for (int k = 0; k < words; ++k) {
            const uint64_t leftIn = k > 0 ? self[k - 1] >> 63 : 0;
            const uint64_t rightIn = k + 1 < words ? self[k + 1] << 63 : 0;
            const uint64_t near = above[k] | below[k] | (self[k] << 1) | leftIn | (self[k] >> 1) | rightIn;
            candidates[k] = near & ~self[k];
        }
        if (n & 63) candidates[words - 1] &= (uint64_t(1) << (n & 63)) - 1;
        for (int k = 0; k < words; ++k) {
            for (uint64_t m = candidates[k]; m; m &= m - 1) {
                const int i = 64 * k + LowBit(m);
                if (!FeatherTexel(row, up, down, bx + i, y, w, remembered, lists.notches)) continue;
                self[k] |= uint64_t(1) << (i & 63);
                const int r = i + 1;
                if (r >= n || ((self[r >> 6] >> (r & 63)) & 1)) continue;
                if ((r >> 6) == k) m |= uint64_t(1) << (r & 63);
                else candidates[r >> 6] |= uint64_t(1) << (r & 63);
            }
        }
    }
    FadeRing(texels, w, h, remembered, lists);
}

// Fills one cell into its zeroed texture, then shades what the fill wrote.
template <class Claims>
void CutPiece(const Claims& claims, int seedX, int seedY, const uint32_t* src, int W, int H,
              uint32_t* piece, const CUT_LAYOUT& layout, int col, int row, PieceWork& work) {
    const int pw = layout.pw, ph = layout.ph;
    const CUT_GRID& g = layout.grid;
    const CUT_RECT b = SpanFill(claims, seedX, seedY, src, W, H, piece, pw, ph,
                                col * g.cellW + g.cellW / 2, row * g.cellH + g.cellH / 2,
                                work.stack);
    if (b.Empty()) return;
    if (b.x0 >= 1 && b.y0 >= 1 && b.x1 <= pw - 3 && b.y1 <= ph - 3) {
        ShadeFilledPiece(piece, pw, ph, b.x0, b.y0, b.x1, b.y1, work.remembered);
        return;
    }
    BevelRect(piece, pw, ph, b.x0, b.y0, b.x1, b.y1);
    FeatherRect(piece, pw, ph, b.x0, b.y0, b.x1, b.y1, work.remembered);
}

}  // namespace

namespace {
void ClearPiece(uint32_t* piece, const CUT_LAYOUT& layout) {
    std::fill(piece, piece + size_t(layout.pw) * size_t(layout.ph), 0u);
}
}  // namespace

int CutPictureTexels(const CUT_CELL* cells, const CUT_LAYOUT& layout, uint32_t* src, uint32_t* mask,
                     int W, int H, uint32_t* const* pieces, int threads) {
    const CUT_GRID& g = layout.grid;
    const int count = g.cols * g.rows;
    CUT_RING ring(mask, W, H);
    MaskOuterRing(mask, W, H);
    // Row bands for the passes over the whole picture.
    const int band = 16;
    const int bands = (H + band - 1) / band;
    auto bandRange = [&](int b) {
        return std::pair<size_t, size_t>{size_t(b) * band * size_t(W),
                                         size_t(std::min(H, (b + 1) * band)) * size_t(W)};
    };
    thread_local PieceWork callerWork;

    if (threads > 1 && count > 1 && count <= kMaxLabel) {
        // Seeds from the untouched picture: without a conflict the fills below are the
        // ones-after-another fills, and then these are their seeds too.
        std::vector<CUT_POINT> seeds(static_cast<size_t>(count));
        std::vector<uint8_t> seeded(static_cast<size_t>(count), 0);
        CutParallelFor(count, threads, [&](int idx) {
            CUT_POINT& s = seeds[size_t(idx)];
            seeded[size_t(idx)] =
                FindFillSeed(cells[idx], idx % g.cols, idx / g.cols, g, src, mask, W, H, s.x, s.y);
        });
        // One state word per texel instead of the mask and the source: kept for the next
        // cut, which writes it all again.
        thread_local std::vector<uint16_t> labelBuffer;
        if (labelBuffer.size() < size_t(W) * size_t(H)) labelBuffer.resize(size_t(W) * size_t(H));
        uint16_t* labels = labelBuffer.data();
        CutParallelFor(bands, threads, [&](int b) {
            const auto [first, last] = bandRange(b);
            // A line texel reads kLineTexel whatever its source alpha.
            By8(first, last, [&](size_t i) {
                const uint32_t line = (mask[i] >> 24) == 0 ? kLineTexel : 0u;
                const uint32_t taken = (src[i] >> 24) == 0 ? kTakenTexel : 0u;
                labels[i] = uint16_t(line | taken);
            });
        });
        std::atomic<bool> conflict{false};
        std::atomic<size_t> claimedTotal{0};
        CutParallelFor(count, threads, [&](int idx) {
            // Cleared here, by the thread about to fill it, while it is in this core's cache.
            ClearPiece(pieces[idx], layout);
            if (!seeded[size_t(idx)] || conflict.load(std::memory_order_relaxed)) return;
            thread_local PieceWork work;
            size_t claimed = 0;
            const LabelClaims claims{labels, uint16_t(idx + 1), &conflict, &claimed};
            CutPiece(claims, seeds[size_t(idx)].x, seeds[size_t(idx)].y, src, W, H, pieces[idx],
                     layout, idx % g.cols, idx / g.cols, work);
            claimedTotal.fetch_add(claimed, std::memory_order_relaxed);
        });
        // A texel claimed twice shows as fewer labels than claims.
        std::atomic<size_t> labelled{0};
        if (!conflict.load()) {
            CutParallelFor(bands, threads, [&](int b) {
                const auto [first, last] = bandRange(b);
                size_t n = 0;
                By8(first, last, [&](size_t i) { n += IsLabel(labels[i]); });
                labelled.fetch_add(n, std::memory_order_relaxed);
            });
        }
        if (!conflict.load() && labelled.load() == claimedTotal.load()) {
            // Mark the taken texels in the source, as the fills in order do.
            CutParallelFor(bands, threads, [&](int b) {
                const auto [first, last] = bandRange(b);
                By8(first, last, [&](size_t i) {
                    src[i] &= IsLabel(labels[i]) ? 0x00FFFFFFu : 0xFFFFFFFFu;
                });
            });
            int missing = 0;
            for (uint8_t s : seeded) missing += s == 0;
            ring.Restore();
            return missing;
        }
        CutParallelFor(count, threads, [&](int idx) { ClearPiece(pieces[idx], layout); });
    }

    // Fills in cell order: a region taken by one cell is closed to the next.
    int missing = 0;
    for (int row = 0; row < g.rows; ++row) {
        for (int col = 0; col < g.cols; ++col) {
            const int idx = row * g.cols + col;
            if (threads <= 1 || count <= 1 || count > kMaxLabel) ClearPiece(pieces[idx], layout);
            int sx = 0, sy = 0;
            if (!FindFillSeed(cells[idx], col, row, g, src, mask, W, H, sx, sy)) {
                ++missing;
                continue;
            }
            CutPiece(SourceClaims{src, mask}, sx, sy, src, W, H, pieces[idx], layout, col, row,
                     callerWork);
        }
    }
    ring.Restore();
    return missing;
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

void CopyTexels(uint32_t* to, const uint32_t* from, size_t n, int threads) {
    SpreadTexels(n, threads, [&](size_t first, size_t last) {
        std::copy(from + first, from + last, to + first);
    });
}

void FillTexels(uint32_t* texels, size_t n, uint32_t value, int threads) {
    SpreadTexels(n, threads, [&](size_t first, size_t last) {
        std::fill(texels + first, texels + last, value);
    });
}

void CutLinesToZero(uint32_t* mask, size_t n, int threads) {
    SpreadTexels(n, threads, [&](size_t first, size_t last) {
        By8(first, last, [&](size_t i) { mask[i] = (mask[i] >> 24) == 0 ? 0u : 0xFFFFFFFFu; });
    });
}
