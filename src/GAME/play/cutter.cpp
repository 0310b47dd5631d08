#include "GAME/play/cutter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <utility>

namespace {

inline uint32_t Alpha(uint32_t t) {
    return t >> 24;
}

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
    bool Free(size_t i) const { return (src[i] >> 24) != 0; }
    bool Claim(size_t i) const {
        src[i] &= 0x00FFFFFF;
        return true;
    }
};

// Fills running side by side claim texels with their label and leave the source alone
// (the caller marks the taken texels afterwards). A texel found with another label, or
// claimed twice (the labels then count fewer texels than the fills claimed), means two
// fills met, and the side-by-side result might differ from the one-after-another one;
// the caller then cuts again in order.
struct LabelClaims {
    const uint32_t* src;
    uint16_t* labels;
    uint16_t self;
    std::atomic<bool>* conflict;
    size_t* claimed;
    bool Free(size_t i) const {
        const uint16_t l = std::atomic_ref<uint16_t>(labels[i]).load(std::memory_order_relaxed);
        if (l != 0 && l != self) conflict->store(true, std::memory_order_relaxed);
        return l == 0 && (src[i] >> 24) != 0;
    }
    bool Claim(size_t i) const {
        std::atomic_ref<uint16_t>(labels[i]).store(self, std::memory_order_relaxed);
        ++*claimed;
        return true;
    }
};

template <class Claims>
CUT_RECT SpanFill(const Claims& claims, int seedX, int seedY, const uint32_t* src,
                  const uint32_t* mask, int W, int H, uint32_t* piece, int pw, int ph, int cx,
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
        return (mask[i] >> 24) != 0 && claims.Free(i);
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
        if ((mask[i] >> 24) != 0) return;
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
                if ((mask[i] >> 24) == 0) {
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
    return SpanFill(SourceClaims{src}, seedX, seedY, src, mask, W, H, piece, pw, ph, cx, cy,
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

// Shading inside [x0, x1] x [y0, y1], the bounds of the non-empty texels; texels
// outside are empty and stay so, which makes the result that of a full scan. The
// column pass runs row by row with one state per column: columns never touch each other.
static void BevelRect(uint32_t* texels, int w, int h, int x0, int y0, int x1, int y1) {
    const int b = int(double(0.02f) * w);
    int bw, s;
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
    int enter[5], leave[5];
    for (int i = 0; i < bw; ++i) {
        enter[i] = s - i * bw;
        leave[i] = -std::abs(s + (i + 1) * (1 - bw));
    }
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

// Texels farther than one from [x0, x1] x [y0, y1] touch nothing opaque and are left
// as they are by a full scan.
static void FeatherRect(uint32_t* texels, int w, int h, int x0, int y0, int x1, int y1,
                        std::vector<int>& remembered) {
    remembered.clear();
    thread_local std::vector<int> notches, frontier, next;
    thread_local std::vector<uint8_t> isRemembered;
    notches.clear();
    x0 = std::max(0, x0 - 1);
    y0 = std::max(0, y0 - 1);
    x1 = std::min(w - 1, x1 + 1);
    y1 = std::min(h - 1, y1 + 1);
    const size_t W = size_t(w);
    auto opaque = [](uint32_t t) { return (t >> 24) == 255; };
    for (int y = y0; y <= y1; ++y) {
        uint32_t* row = texels + size_t(y) * W;
        const uint32_t* up = y > 0 ? row - W : nullptr;
        const uint32_t* down = y + 1 < h ? row + W : nullptr;
        for (int x = x0; x <= x1; ++x) {
            uint32_t& t = row[x];
            if ((t >> 24) != 0) continue;
            const uint32_t l = x > 0 ? row[x - 1] : 0, r = x + 1 < w ? row[x + 1] : 0;
            const uint32_t u = up ? up[x] : 0, d = down ? down[x] : 0;
            // Most transparent texels lie away from the shape: nothing around them at all.
            if (((l | r | u | d) >> 24) == 0) continue;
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
            }
        }
    }
    if (remembered.empty() || notches.empty()) return;

    // Pass t gives alpha t - 20 to the remembered texels still transparent next to a texel
    // of alpha exactly t. Those are the neighbours of what the previous pass set (the
    // notches for the first), so each pass only looks there.
    if (isRemembered.size() < size_t(w) * size_t(h)) isRemembered.assign(size_t(w) * size_t(h), 0);
    for (int i : remembered) isRemembered[size_t(i)] = 1;
    frontier = notches;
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

void FeatherTexels(uint32_t* texels, int w, int h, std::vector<int>& remembered) {
    FeatherRect(texels, w, h, 0, 0, w - 1, h - 1, remembered);
}

int CutPictureTexels(const CUT_CELL* cells, const CUT_LAYOUT& layout, uint32_t* src, uint32_t* mask,
                     int W, int H, uint32_t* const* pieces, int threads) {
    const CUT_GRID& g = layout.grid;
    const int count = g.cols * g.rows;
    MaskOuterRing(mask, W, H);
    std::vector<CUT_RECT> boxes(static_cast<size_t>(count));
    // Row bands for the passes over the whole picture.
    const int band = 16;
    const int bands = (H + band - 1) / band;
    auto bandRange = [&](int b) {
        return std::pair<size_t, size_t>{size_t(b) * band * size_t(W),
                                         size_t(std::min(H, (b + 1) * band)) * size_t(W)};
    };

    int missing = 0;
    bool parallel = threads > 1 && count > 1 && count < 0xFFFF;
    bool shaded = false;
    if (parallel) {
        // Seeds from the untouched picture: without a conflict the fills below are the
        // ones-after-another fills, and then these are their seeds too.
        std::vector<CUT_POINT> seeds(static_cast<size_t>(count));
        std::vector<uint8_t> seeded(static_cast<size_t>(count), 0);
        CutParallelFor(count, threads, [&](int idx) {
            CUT_POINT& s = seeds[size_t(idx)];
            seeded[size_t(idx)] =
                FindFillSeed(cells[idx], idx % g.cols, idx / g.cols, g, src, mask, W, H, s.x, s.y);
        });
        // Kept for the next cut and left all zero by every way out of this block.
        thread_local std::vector<uint16_t> labelBuffer;
        if (labelBuffer.size() < size_t(W) * size_t(H)) labelBuffer.assign(size_t(W) * size_t(H), 0);
        uint16_t* labels = labelBuffer.data();
        std::atomic<bool> conflict{false};
        std::atomic<size_t> claimedTotal{0};
        // Each piece is shaded as soon as its fill is done: shading reads nothing else.
        CutParallelFor(count, threads, [&](int idx) {
            if (!seeded[size_t(idx)] || conflict.load(std::memory_order_relaxed)) return;
            thread_local std::vector<CUT_POINT> stack;
            thread_local std::vector<int> remembered;
            size_t claimed = 0;
            const int col = idx % g.cols, row = idx / g.cols;
            const LabelClaims claims{src, labels, uint16_t(idx + 1), &conflict, &claimed};
            const CUT_RECT b = SpanFill(claims, seeds[size_t(idx)].x, seeds[size_t(idx)].y, src,
                                        mask, W, H, pieces[idx], layout.pw, layout.ph,
                                        col * g.cellW + g.cellW / 2, row * g.cellH + g.cellH / 2,
                                        stack);
            claimedTotal.fetch_add(claimed, std::memory_order_relaxed);
            if (b.Empty()) return;
            BevelRect(pieces[idx], layout.pw, layout.ph, b.x0, b.y0, b.x1, b.y1);
            FeatherRect(pieces[idx], layout.pw, layout.ph, b.x0, b.y0, b.x1, b.y1, remembered);
        });
        // A texel claimed twice shows as fewer labels than claims.
        std::atomic<size_t> labelled{0};
        if (!conflict.load()) {
            CutParallelFor(bands, threads, [&](int b) {
                const auto [first, last] = bandRange(b);
                size_t n = 0;
                for (size_t i = first; i < last; ++i) n += labels[i] != 0;
                labelled.fetch_add(n, std::memory_order_relaxed);
            });
        }
        const bool ok = !conflict.load() && labelled.load() == claimedTotal.load();
        // Mark the taken texels in the source, or, to cut again in order, leave it alone.
        CutParallelFor(bands, threads, [&](int b) {
            const auto [first, last] = bandRange(b);
            for (size_t i = first; i < last; ++i)
                if (labels[i] != 0) {
                    if (ok) src[i] &= 0x00FFFFFF;
                    labels[i] = 0;
                }
        });
        if (!ok) {
            CutParallelFor(count, threads, [&](int idx) {
                std::fill(pieces[idx], pieces[idx] + size_t(layout.pw) * size_t(layout.ph), 0u);
            });
            parallel = false;
        } else {
            shaded = true;
            for (uint8_t s : seeded) missing += s == 0;
        }
    }
    if (!parallel) {
        // Fills in cell order: a region taken by one cell is closed to the next.
        CUT_SCRATCH scratch;
        for (int row = 0; row < g.rows; ++row) {
            for (int col = 0; col < g.cols; ++col) {
                const int idx = row * g.cols + col;
                int sx = 0, sy = 0;
                if (!FindFillSeed(cells[idx], col, row, g, src, mask, W, H, sx, sy)) {
                    ++missing;
                    continue;
                }
                boxes[size_t(idx)] =
                    CutOutTexels(sx, sy, src, mask, W, H, pieces[idx], layout.pw, layout.ph,
                                 col * g.cellW + g.cellW / 2, row * g.cellH + g.cellH / 2, scratch);
            }
        }
    }

    if (shaded) return missing;
    // Shading touches only each piece's own texels, so any split gives the same bytes.
    CutParallelFor(count, threads, [&](int i) {
        thread_local std::vector<int> remembered;
        const CUT_RECT& b = boxes[size_t(i)];
        if (b.Empty()) return;
        BevelRect(pieces[i], layout.pw, layout.ph, b.x0, b.y0, b.x1, b.y1);
        FeatherRect(pieces[i], layout.pw, layout.ph, b.x0, b.y0, b.x1, b.y1, remembered);
    });
    return missing;
}
