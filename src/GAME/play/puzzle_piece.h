// A piece of the puzzle: its sprite (the cut texture), its grid cell, turn, group and
// flags, the animation state of lifting, turning and flying in, and the outline that
// hit tests use. The cutter makes the records; the pieces system owns them.
// Main thread only.
#pragma once

#include <cstdint>

#include "ST/grafix.h"

class JSPRITE;

// One point of a cut: texels, relative to a cell's unshifted centre.
struct CUT_POINT {
    int32_t x = 0;
    int32_t y = 0;
};

// Node of a piece's outline. The head node only holds `next`; the real nodes follow
// it in the order 23, 22, ..., 0. x, y are relative to the sprite's position.
struct OUTLINE_POINT {
    int32_t index = 0;
    float x = 0;
    float y = 0;
    OUTLINE_POINT* next = nullptr;
};

// What the cutter hands to PUZZLE_PIECE::Setup, by value.
struct PIECE_SETUP {
    JINTEX texture = nullptr;  // ownership passes to the piece's sprite
    int32_t col = 0, row = 0;
    int32_t targetX = 0, targetY = 0;
    int32_t cellW = 0, cellH = 0;
    int32_t startX = 0, startY = 0;
    int32_t turns = 0;
    bool border = false;
};

struct PUZZLE_PIECE {
    int32_t row = 0;
    int32_t col = 0;
    int32_t cellW = 0;        // texels; the texture is larger (margins for the tabs)
    int32_t cellH = 0;
    int32_t trt = 0;          // quarter turns clockwise, 0..3
    int32_t nstr = 0;         // group id; 0 = loose
    uint8_t picked = 0;       // selected by the rubber band
    uint8_t border = 0;       // on the outer ring of the grid
    uint8_t hover = 0;        // under the mouse this frame
    int32_t BK = 0;           // non-zero: parked in the pocket
    float lift = 0;           // 0..1, drives the shadow
    int32_t liftDir = 0;      // +1 rising, -1 settling, 0 still
    float spin = 0;           // progress of the current quarter turn; 0 when none runs
    OUTLINE_POINT* outline = nullptr;  // owned head node
    // The largest |x| or |y| of the outline's points as PointInPolygon truncates them (quarter
    // turns keep it); a point farther along either axis is outside. -1 until SetOutline.
    int32_t reach = -1;
    uint8_t hint = 0;
    float alpha = 0;          // opacity 0..1
    float pivotX = 0, pivotY = 0;          // centre of the current quarter turn
    float turnStartX = 0, turnStartY = 0;  // sprite position when the turn began
    int32_t flyVX = 0, flyVY = 0;          // fly-in velocity, pixels per second
    uint8_t fixed = 0;        // placed home by the fast collector; not selectable
    int32_t targetX = 0, targetY = 0;      // where the sprite is to be
    JSPRITE* sprite = nullptr;             // owned; position = the piece's centre

    void SetOutline(OUTLINE_POINT* head);
    // Fills a fresh record from the setup: sprite at the start, target, fly-in speed
    // (one RandomFloat draw on the application seed), flags, and the outline turned by
    // `turns` quarter turns to match the sprite's angle.
    void Setup(PIECE_SETUP setup);
    // Moves the sprite, the pivot and the turn start; the target follows, truncated.
    void MoveBy(float dx, float dy);
    // Starts a quarter turn about (x, y): the outline turns at once, the sprite over
    // the following frames; `trt` changes when the turn completes. No-op when fixed.
    void RotateAround(float x, float y);
    // Advances the sprite along the current quarter turn (driven by `spin`).
    void RotateQuarterStep();
    // Turns the outline by `trt` quarter turns at once (a loaded save).
    void ApplyTurns();
    // Fully shown and centre strictly inside the rectangle of the two corners.
    bool InRect(int x1, int y1, int x2, int y2) const;

    // --- picking, dragging, joining, piece update and drawing (drag.cpp, join.cpp, piece_draw.cpp) ---
    void Update(bool borderOnly);
    // Update would change nothing: no lift, turn, flight or fade under way.
    bool AtRest(bool borderOnly) const;
    void Draw();
    void DrawAt(float x, float y);
    void DrawShadow();
    void DrawShadowAt(float x, float y);
    void DrawFaded(float strength);
    // --- end of section ---
};

// Pushes n points right after `head`, so they end up in reverse order, indexed 0..n-1.
void MakePointList(const CUT_POINT* points, OUTLINE_POINT* head, int n);
// Even-odd test of (px, py) against the outline placed at (cx, cy), integer arithmetic.
bool PointInPolygon(const OUTLINE_POINT* head, int cx, int cy, int px, int py);
// Deletes the sprite (and with it the texture) and the whole outline, head included.
// The caller frees the record. Null is fine.
void FreePiece(PUZZLE_PIECE* piece);
