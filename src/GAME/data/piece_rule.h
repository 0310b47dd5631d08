// How many pieces a picture can be cut into: the one rule that the catalogue, the options bar,
// saved puzzles and the cutter all ask. A W x H picture cut with Min pieces on its shorter side
// gets the grid CutGrid gives; the rule allows it when Min is 1 to 24, the longer side has at
// most 48 pieces and every cell, the last column and row included, is at least kMinCutCell
// texels on each side. A 16:9 picture at 24 gives 43 x 24 = 1,032 pieces; the largest grid,
// 48 x 24 on a 2:1 picture of 624 x 312 texels or more, 1,152.
#pragma once

struct CUT_GRID {
    int cols = 0, rows = 0;
    int cellW = 0, cellH = 0;  // texels
};

inline constexpr int kMinCutShortSide = 1;
inline constexpr int kMaxCutShortSide = 24;
inline constexpr int kMaxCutLongSide = 2 * kMaxCutShortSide;
inline constexpr int kMaxPuzzlePieces = kMaxCutShortSide * kMaxCutLongSide;
// The smallest cell side, in texels, that the cutter always turns into a piece holding picture
// of its own, at every distortion: below it the tabs of a fully distorted cut can pinch a cell
// into pockets, and the fill that starts in one leaves the piece a few edge texels or nothing
// (measured over the cutter; from 13 up every piece holds a seventh of its cell or more). The
// cell size is rounded, so the last column and row may be narrower (or, far enough off, past
// the picture): they count as cut.
inline constexpr int kMinCutCell = 13;

// The shorter side gets Min cells (Min below 1 counts as 1). W, H > 0.
CUT_GRID CutGrid(int W, int H, int Min);

// The narrowest cell of the grid on either axis: the rounded cell or what the last column or
// row keeps of the picture (0 or less when the rounding runs past it).
int CutSmallestCell(int W, int H, const CUT_GRID& grid);

// True when Min is within the rule's sides and the longer side stays within its limit: what a
// picture's shape alone allows, whatever its size (a thumbnail stands for its picture so).
bool CutShapeAllowed(int W, int H, int Min);

// True when the rule allows cutting a W x H picture with Min pieces on its shorter side.
// Pictures, catalogue entries and saves come from files players edit: a 4000 x 1 picture would
// otherwise ask for millions of pieces, and a tiny one would be cut into empty pieces.
bool CutGridAllowed(int W, int H, int Min);

// The largest Min the rule allows for a W x H picture; 0 when it allows none.
int CutLargestShortSide(int W, int H);

// The largest Min the rule allows that is at most Min: what a picture takes when it cannot be
// cut as chosen; 0 when none is. Not a clamp to CutLargestShortSide: the cell rounding can leave
// a side out between two the rule allows (600 x 300 allows 21 and 23 but not 22).
int CutFitShortSide(int W, int H, int Min);

// The side a cut asking for Min, but never fewer than lowest, takes on a picture of the shape of
// W x H (CutShapeAllowed; the cells are checked once the picture itself is at hand): Min clamped
// into [lowest, the largest side the shape allows]; when the shape allows fewer than lowest, the
// largest it allows (0: none at all).
int CutClampShortSide(int W, int H, int Min, int lowest);
