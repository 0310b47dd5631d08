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

bool CutGridAllowed(int W, int H, int Min) {
    if (W < 1 || H < 1 || Min < 1 || Min > kMaxCutShortSide) return false;
    const CUT_GRID g = CutGrid(W, H, Min);
    return std::max(g.cols, g.rows) <= kMaxCutLongSide && g.cellW >= 1 && g.cellH >= 1;
}

int CutLargestShortSide(int W, int H) {
    // The longer side grows with Min, so the allowed sides run from 1 up to the answer.
    for (int Min = kMaxCutShortSide; Min >= 1; --Min)
        if (CutGridAllowed(W, H, Min)) return Min;
    return 0;
}

int CutClampShortSide(int W, int H, int Min, int lowest) {
    const int largest = CutLargestShortSide(W, H);
    if (largest < lowest) return largest;
    return std::clamp(Min, lowest, largest);
}
