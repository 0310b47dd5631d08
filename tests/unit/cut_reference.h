// The cut written the plain way (wave-by-wave fills in cell order, the bevel and the soft
// edge straight from their rules over each whole texture): the reference every faster cut
// must match byte for byte, since saves re-cut their pictures.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "GAME/play/cutter.h"

namespace cutref {

// Opaque, varied, never pure black: what the game's pictures are like.
inline std::vector<uint32_t> Picture(int W, int H) {
    std::vector<uint32_t> p(size_t(W) * size_t(H));
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = 0xFF000000u | ((uint32_t(i) * 2654435761u) >> 8) | 0x010101u;
    return p;
}

struct Cut {
    CUT_LAYOUT layout;
    std::vector<CUT_CELL> cells;
    std::vector<uint32_t> picture, src, mask;
    std::vector<std::vector<uint32_t>> pieces;
    int W, H;
    int count() const { return layout.grid.cols * layout.grid.rows; }

    Cut(int w, int h, int Min, float distort) : Cut(Picture(w, h), w, h, Min, distort) {}
    Cut(std::vector<uint32_t> pic, int w, int h, int Min, float distort)
        : layout(CutLayout(w, h, Min, distort)), cells(size_t(layout.grid.cols * layout.grid.rows)),
          picture(std::move(pic)), src(picture), mask(size_t(w) * size_t(h), 0xFFFFFFFF),
          pieces(cells.size(), std::vector<uint32_t>(size_t(layout.pw * layout.ph), 0)), W(w), H(h) {
        BuildCutPattern(w, h, Min, distort, cells.data(), mask.data(), 0x00FFFFFF);
    }
    std::vector<uint32_t*> Pointers() {
        std::vector<uint32_t*> p;
        for (auto& v : pieces) p.push_back(v.data());
        return p;
    }
    // Fills only (no shading), the way the full cut runs them.
    void Fill() {
        MaskOuterRing(mask.data(), W, H);
        CUT_SCRATCH scratch;
        const CUT_GRID& g = layout.grid;
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.cols; ++c) {
                int sx, sy;
                const int i = r * g.cols + c;
                if (!FindFillSeed(cells[size_t(i)], c, r, g, src.data(), mask.data(), W, H, sx, sy)) continue;
                CutOutTexels(sx, sy, src.data(), mask.data(), W, H, pieces[size_t(i)].data(), layout.pw,
                             layout.ph, c * g.cellW + g.cellW / 2, r * g.cellH + g.cellH / 2, scratch);
            }
    }
    CUT_POINT Abs(int c, int r, int i) const {
        const CUT_POINT p = cells[size_t(r * layout.grid.cols + c)].p[i];
        return {p.x + c * layout.grid.cellW + layout.grid.cellW / 2, p.y + r * layout.grid.cellH + layout.grid.cellH / 2};
    }
    int ShiftX(int c) const { return (layout.pw - layout.pw / 2) - (c * layout.grid.cellW + layout.grid.cellW / 2); }
    int ShiftY(int r) const { return (layout.ph - layout.ph / 2) - (r * layout.grid.cellH + layout.grid.cellH / 2); }
};

// A mask holding the pattern drawn in 0x00FFFFFF over 0xFFFFFFFF turned into the pattern
// drawn in 0: texels of alpha 0 become 0, all others 0xFFFFFFFF.
inline void LinesToZero(std::vector<uint32_t>& mask) {
    for (uint32_t& t : mask) t = (t >> 24) == 0 ? 0u : 0xFFFFFFFFu;
}

// The bevel and soft edge written straight from their rules, over the whole texture.
inline void PlainBevel(uint32_t* t, int w, int h) {
    const int b = int(double(0.02f) * w);
    const int bw = b <= 1 ? 2 : (b <= 5 ? b : 5);
    const int s = b <= 1 ? 20 : (b <= 5 ? 6 * b : 30);
    auto at = [&](int x, int y) -> uint32_t& { return t[size_t(y * w + x)]; };
    for (int x = 0; x <= w - 2; ++x) {
        bool inside = false;
        for (int y = 0; y <= h - 2; ++y) {
            if (at(x, y) != 0) {
                if ((at(x, y) >> 24) == 0) at(x, y) |= 0xFF000000;
                if (!inside)
                    for (int i = 0; i < bw; ++i) ShadePixel(x, y + i, t, w, h, s - i * bw);
                inside = true;
            } else {
                if (inside)
                    for (int i = 0; i < bw; ++i) ShadePixel(x, y - 1 - i, t, w, h, -std::abs(s + (i + 1) * (1 - bw)));
                inside = false;
            }
        }
    }
    for (int y = 0; y <= h - 1; ++y) {
        bool inside = false;
        for (int x = 0; x <= w - 2; ++x) {
            if (at(x, y) != 0) {
                if (!inside)
                    for (int i = 0; i < bw; ++i) ShadePixel(x + i, y, t, w, h, s - i * bw);
                if ((at(x, y) >> 24) == 0) at(x, y) |= 0xFE000000;
                inside = true;
            } else {
                if (inside)
                    for (int i = 0; i < bw; ++i) ShadePixel(x - 1 - i, y, t, w, h, -std::abs(s + (i + 1) * (1 - bw)));
                inside = false;
            }
        }
    }
}

inline void PlainFeather(uint32_t* t, int w, int h) {
    std::vector<int> remembered;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t& texel = t[size_t(y * w + x)];
            if ((texel >> 24) != 0) continue;
            const int n = CountSameNeighboursTexels(t, w, h, y, x, 255);
            if (n == 1) remembered.push_back(y * w + x);
            else if (n == 2) texel = (OpaqueNeighbourTexels(t, w, h, y, x) & 0x00FFFFFF) | 0xE6000000;
            else if (n >= 3) texel = OpaqueNeighbourTexels(t, w, h, y, x);
        }
    for (int a = 230; a >= 50; a -= 20)
        for (int i : remembered) {
            const int x = i % w, y = i / w;
            if ((t[size_t(i)] >> 24) != 0 || CountSameNeighboursTexels(t, w, h, y, x, uint8_t(a)) == 0) continue;
            t[size_t(i)] = (OpaqueNeighbourTexels(t, w, h, y, x) & 0x00FFFFFF) | uint32_t(a - 20) << 24;
        }
}

// The cut written the plain way: fills wave by wave in cell order, then the bevel and
// the soft edge over each whole texture.
inline void PlainCut(Cut& cut) {
    const int W = cut.W, H = cut.H, pw = cut.layout.pw, ph = cut.layout.ph;
    const CUT_GRID& g = cut.layout.grid;
    MaskOuterRing(cut.mask.data(), W, H);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c) {
            uint32_t* piece = cut.pieces[size_t(r * g.cols + c)].data();
            int sx, sy;
            if (FindFillSeed(cut.cells[size_t(r * g.cols + c)], c, r, g, cut.src.data(), cut.mask.data(), W, H, sx, sy)) {
                const int cx = c * g.cellW + g.cellW / 2, cy = r * g.cellH + g.cellH / 2;
                std::vector<CUT_POINT> in{{sx, sy}}, out;
                auto step = [&](int x, int y) {
                    if (x < 0 || y < 0 || x >= W || y >= H) return;
                    const int tx = x - cx + (pw - pw / 2), ty = y - cy + (ph - ph / 2);
                    if (tx < 0 || ty < 0 || tx >= pw || ty >= ph) return;
                    uint32_t& s = cut.src[size_t(y * W + x)];
                    uint32_t& t = piece[size_t(ty * pw + tx)];
                    if ((cut.mask[size_t(y * W + x)] >> 24) == 0) {
                        t = s & 0x00FFFFFF;
                    } else if ((s >> 24) != 0) {
                        t = s | 0xFF000000;
                        s &= 0x00FFFFFF;
                        out.push_back({x, y});
                    }
                };
                while (!in.empty()) {
                    out.clear();
                    for (const CUT_POINT& p : in) {
                        step(p.x + 1, p.y);
                        step(p.x - 1, p.y);
                        step(p.x, p.y + 1);
                        step(p.x, p.y - 1);
                    }
                    std::swap(in, out);
                }
            }
            PlainBevel(piece, pw, ph);
            PlainFeather(piece, pw, ph);
        }
}


}  // namespace cutref
