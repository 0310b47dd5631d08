// The cutter's core on plain texel arrays (0xAARRGGBB words, row = width words): the
// flood fill that moves one cell's region of the picture into its piece texture, the
// bevel and the soft edge. Pure and deterministic: spread over any number of threads, the
// cut gives the bytes of the fills run one after another in cell order.
#pragma once

#include <cstdint>
#include <vector>

#include "GAME/play/cut_pattern.h"

// Sizes of the piece textures of one cut.
struct CUT_LAYOUT {
    CUT_GRID grid;
    int margin = 0;  // trunc(0.3 * cellH), on both axes
    int jitter = 0;  // CutJitter(distort, cellW)
    int texW = 0;    // cellW + 2 * margin + 2 * jitter
    int texH = 0;    // cellH + 2 * margin + 2 * jitter
    int pw = 0;      // texture width, texW + 1
    int ph = 0;      // texture height, texH + 1
};

CUT_LAYOUT CutLayout(int W, int H, int Min, float distort);

// Inclusive bounds of the texels a fill wrote, in piece coordinates; empty when x1 < x0.
struct CUT_RECT {
    int x0 = 1 << 30, y0 = 1 << 30;
    int x1 = -1, y1 = -1;
    bool Empty() const { return x1 < x0; }
};

// Reused buffers of the fill (the frontiers grow when a wide cell needs it).
struct CUT_SCRATCH {
    std::vector<CUT_POINT> frontA, frontB;
    std::vector<int> remembered;  // texel indices of the soft edge
    CUT_SCRATCH();
};

// Alpha 0 on the mask's outer ring, so the picture's edge bounds every fill.
void MaskOuterRing(uint32_t* mask, int W, int H);

// Where the fill of cell (col, row) starts: the point between the cell's first tab
// points, or, when that lies outside the picture, on a cut line, on a texel already
// taken or outside the cell's outline, the nearest texel that passes those tests
// (searched ring by ring in a fixed order). Returns false when no texel qualifies.
bool FindFillSeed(const CUT_CELL& cell, int col, int row, const CUT_GRID& grid, const uint32_t* src,
                  const uint32_t* mask, int W, int H, int& seedX, int& seedY);

// Fills the region around (seedX, seedY) into the piece texels (pw x ph, zero on entry):
// region texels opaque, the cut-line texels around it with alpha 0. Taken texels get
// alpha 0 in src. (cx, cy) is the cell's unshifted centre. The fill never writes or
// takes a texel whose place in the piece texture lies outside it. Returns the bounds of
// what it wrote.
CUT_RECT CutOutTexels(int seedX, int seedY, uint32_t* src, const uint32_t* mask, int W, int H,
                      uint32_t* piece, int pw, int ph, int cx, int cy, CUT_SCRATCH& scratch);

// Adds amount to blue, green and red (each clamped to 0..255) of a texel whose alpha
// is not 0; texels outside the array are skipped.
void ShadePixel(int x, int y, uint32_t* texels, int width, int height, int amount);
// Lights the top and left sides of the shape, darkens the bottom and right ones.
void BevelTexels(uint32_t* texels, int w, int h);
int CountSameNeighboursTexels(const uint32_t* texels, int w, int h, int y, int x, uint8_t value);
uint32_t OpaqueNeighbourTexels(const uint32_t* texels, int w, int h, int y, int x);
// Closes one-texel gaps, softens the steps of the edge and fades a thin ring in.
void FeatherTexels(uint32_t* texels, int w, int h, std::vector<int>& remembered);

// The whole cut of one picture: cells from BuildCutPattern, src a copy of the picture
// (consumed: taken texels get alpha 0), mask with the cut lines as alpha 0 on opaque
// white (the picture's edge counts as a line too), pieces[i] the pw x ph texels of cell i
// (row-major), of any contents: each is written whole by the thread that fills it.
// threads <= 1 runs on the calling thread; any number of threads gives the same bytes.
// content, when not null, gets each piece's bounds of the texels that are not 0 (empty for
// an empty piece), measured while the piece is still in cache. Returns the number of cells
// whose fill found no seed.
int CutPictureTexels(const CUT_CELL* cells, const CUT_LAYOUT& layout, uint32_t* src, const uint32_t* mask,
                     int W, int H, uint32_t* const* pieces, int threads, CUT_RECT* content = nullptr);
// The same cut reading the picture only: the same pieces and content, and the picture left as
// it is (no copy of it needed).
int CutPicturePieces(const CUT_CELL* cells, const CUT_LAYOUT& layout, const uint32_t* picture,
                     const uint32_t* mask, int W, int H, uint32_t* const* pieces, int threads,
                     CUT_RECT* content = nullptr);

// A pass over a whole picture (n texels), spread over up to `threads` threads.
void FillTexels(uint32_t* texels, size_t n, uint32_t value, int threads);

// Lets the cut use 64-byte vectors where the processor has them (the default); off, it keeps to
// the 16-byte ones every x86-64 processor has. The bytes are the same either way.
void CutAllowWideVectors(bool allow);
