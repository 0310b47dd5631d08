// How many pieces a picture can be cut into: the one rule that the catalogue, the options bar,
// saved puzzles and the cutter all ask. A W x H picture cut with Min pieces on its shorter side
// gets the grid CutGrid gives; the rule allows it when Min is 1 to 24, the longer side has at
// most 48 pieces and every cell is at least one texel. A 16:9 picture at 24 gives 43 x 24 =
// 1,032 pieces; the largest grid, 48 x 24 on a 2:1 picture, 1,152.
#pragma once

struct CUT_GRID {
    int cols = 0, rows = 0;
    int cellW = 0, cellH = 0;  // texels
};

inline constexpr int kMaxCutShortSide = 24;
inline constexpr int kMaxCutLongSide = 2 * kMaxCutShortSide;
inline constexpr int kMaxPuzzlePieces = kMaxCutShortSide * kMaxCutLongSide;

// The shorter side gets Min cells (Min below 1 counts as 1). W, H > 0.
CUT_GRID CutGrid(int W, int H, int Min);

// True when the rule allows cutting a W x H picture with Min pieces on its shorter side.
// Pictures, catalogue entries and saves come from files players edit: a 4000 x 1 picture would
// otherwise ask for millions of pieces.
bool CutGridAllowed(int W, int H, int Min);

// The largest Min the rule allows for a W x H picture; 0 when it allows none (a picture so
// long and thin that even one piece across is past the longer side's limit).
int CutLargestShortSide(int W, int H);

// Min clamped into [lowest, CutLargestShortSide(W, H)]; when the picture allows fewer than
// lowest, the largest it allows (0: none).
int CutClampShortSide(int W, int H, int Min, int lowest);
