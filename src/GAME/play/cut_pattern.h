// Where a picture is cut: a lattice of jittered corners with an interlocking knob on
// every inner edge, recorded per cell as 24 outline points and drawn as lines into a
// texel array. A pure function of the picture size, Min and distort: its random
// choices are stateless hashes of running indices, so saved puzzles re-cut the same.
#pragma once

#include <cstdint>
#include <functional>

#include "GAME/data/piece_rule.h"
#include "GAME/play/puzzle_piece.h"

// One cell of the cut: 24 points clockwise from the top-left corner, relative to the
// cell's unshifted centre (col * cellW + cellW / 2, row * cellH + cellH / 2).
// 0 top-left, 1..5 top tab, 6 top-right, 7..11 right tab, 12 bottom-right,
// 13..17 bottom tab, 18 bottom-left, 19..23 left tab.
struct CUT_CELL {
    CUT_POINT p[24];
};

// Seven (along, across) percentages of an edge; after mapping, texel points.
struct KNOB_PROFILE {
    CUT_POINT k[7];
};

// Jitter margin of a piece texture: trunc(min(distort, 1) / 5 * cellW), never negative.
int CutJitter(float distort, int cellW);

// Fills `cells` (grid.cols * grid.rows records, row-major) and, when `texels` is not
// null, draws the inner edges in `colour` into the W x H texel array, on up to `threads`
// threads (the texels come out the same). Every point of every cell is set, also for a
// single row or column.
void BuildCutPattern(int W, int H, int Min, float distort, CUT_CELL* cells, uint32_t* texels,
                     uint32_t colour, int threads = 1);

void DefaultKnobProfile(KNOB_PROFILE& profile);
// Turns the percentages into points on the edge A = (x0, y0) to B = (x1, y1), in place.
void MapKnob(int x0, int y0, int x1, int y1, KNOB_PROFILE& profile, bool flip);
// One inner edge from A to B with the mapped profile; the tab's points are written only
// over non-zero texels.
void DrawKnobOutline(int Ax, int Ay, int Bx, int By, const KNOB_PROFILE& profile, int width,
                     int height, uint32_t* texels, uint32_t colour, int Min);

CUT_POINT QuadBezierMid(CUT_POINT p0, CUT_POINT p1, CUT_POINT p2, double t);
CUT_POINT QuadBezier(CUT_POINT p0, CUT_POINT p1, CUT_POINT p2, double t);
void DrawCurveInto(CUT_POINT p0, CUT_POINT p1, CUT_POINT p2, int width, int height,
                   uint32_t* texels, uint32_t colour);
void DrawQuadCurveInto(CUT_POINT p0, CUT_POINT p1, CUT_POINT p2, int width, int height,
                       uint32_t* texels, uint32_t colour);
// Stops one texel short of (x1, y1) on each axis that moves; texels outside are skipped.
void DrawLineInto(int x0, int y0, int x1, int y1, int width, int height, uint32_t* texels,
                  uint32_t colour);
// Every existing 4-neighbour of a texel equal to colour that differs from it becomes
// 0x77FFFFFF; the scan is row-major and sees its own earlier changes.
void OutlineColourTexels(uint32_t* texels, int width, int height, uint32_t colour);

// Runs job(i) for every i in [0, count) on up to `threads` threads, the caller's among
// them, from worker threads kept for the whole process (no start-up per call); returns
// once every item is done. Items run in no fixed order: they must not depend on each
// other. A call made from inside a job runs its items on the calling thread.
void CutParallelFor(int count, int threads, const std::function<void(int)>& job);

// Even-odd test of (px, py) against n points placed at (cx, cy), integer arithmetic.
bool PointInCutOutline(const CUT_POINT* points, int n, int cx, int cy, int px, int py);
