#include "GAME/data/piece_rule.h"

#include <algorithm>

CUT_GRID CutGrid(int W, int H, int Min) {
    if (Min < 1) Min = 1;
    CUT_GRID g;
    if (double(W) / double(H) > 1.0) {
        g.rows = Min;
        g.cols = int(std::min(double(W) / double(H) * Min + 0.5, 2147483647.0));
    } else {
        g.cols = Min;
        g.rows = int(std::min(double(H) * Min / double(W) + 0.5, 2147483647.0));
    }
    if (g.cols < 1) g.cols = 1;
    if (g.rows < 1) g.rows = 1;
    g.cellW = int(double(W) / g.cols + 0.5);
    g.cellH = int(double(H) / g.rows + 0.5);
    return g;
}

int CutSmallestCell(int W, int H, const CUT_GRID& g) {
    // In 64 bits: a grid past the rule's sides may be asked about too.
    const long long lastW = W - (long long)(g.cols - 1) * g.cellW;
    const long long lastH = H - (long long)(g.rows - 1) * g.cellH;
    return int(std::clamp(std::min({(long long)g.cellW, (long long)g.cellH, lastW, lastH}),
                          -2147483647LL, 2147483647LL));
}

bool CutShapeAllowed(int W, int H, int Min) {
    if (W < 1 || H < 1 || Min < kMinCutShortSide || Min > kMaxCutShortSide) return false;
    const CUT_GRID g = CutGrid(W, H, Min);
    return std::max(g.cols, g.rows) <= kMaxCutLongSide;
}

bool CutGridAllowed(int W, int H, int Min) {
    return CutShapeAllowed(W, H, Min) && CutSmallestCell(W, H, CutGrid(W, H, Min)) >= kMinCutCell;
}

int CutLargestShortSide(int W, int H) {
    return CutFitShortSide(W, H, kMaxCutShortSide);
}

int CutFitShortSide(int W, int H, int Min) {
    for (int side = std::min(Min, kMaxCutShortSide); side >= kMinCutShortSide; --side)
        if (CutGridAllowed(W, H, side)) return side;
    return 0;
}

int CutClampShortSide(int W, int H, int Min, int lowest) {
    // The longer side grows with Min, so the shape allows every side from 1 up to its largest.
    int largest = kMaxCutShortSide;
    while (largest >= kMinCutShortSide && !CutShapeAllowed(W, H, largest)) --largest;
    if (largest < lowest) return std::max(largest, 0);
    return std::clamp(Min, lowest, largest);
}
