// A headless table for the play tests: the engine fixture (the application object on the
// null GPU device with a fake millisecond clock, reset for each world), a real pieces system
// cut from a small synthetic picture, and mouse input fed through JINPUT frame by frame, as
// the window procedure would.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "GAME/play/pieces_system.h"
#include "ST/app.h"

namespace playtest {

struct Point {
    int x, y;
};

class World {
  public:
    // Screen 1024 x 768, clock at 1000 ms, seed 0, no pack selected.
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Writes a w x h picture of distinct opaque colours, builds a pieces system on it,
    // cuts it and runs frames until every piece has landed. False when any step fails.
    bool StartPuzzle(int w, int h, int min, bool rotation, float distortion = 0.3f);

    // One pass of the loop: clock + stepMs, timer tick, Update, Draw, input frame closed.
    int Frame(int stepMs = 10);
    void Frames(int n);

    // Input, applied before the next Frame.
    void Move(Point p);
    void LeftDown();
    void LeftUp();
    void RightDown();
    void RightUp();

    // A user's drag: hover at a, press, move to b over a few held frames, release, then
    // wait for the lift to settle.
    void Drag(Point a, Point b);
    // A drag in one jump: hover at a, press, one move to b held for two frames, release (a
    // selection band, or a drop whose first frames a test watches).
    void JumpDrag(Point a, Point b);
    // A right click at p, then long enough for the quarter turn to finish.
    void RightClick(Point p);

    // The sprite position of a piece, truncated.
    static Point PosOf(const PUZZLE_PIECE* p);
    // Where grid piece (col, row) lies when the picture is assembled at its home.
    Point Home(int col, int row) const;

    GAME::PUZZLE_PIECES_SYSTEM* sys = nullptr;
    JIN::ST_GAME* app = nullptr;
    std::string picturePath;
    int lastResult = 0;
};

// Base fixture of the table tests: the world, its current pieces system `s` (set by the
// fixture's own start), and pieces looked up by grid cell or pile position.
class TableTest : public ::testing::Test {
  protected:
    PUZZLE_PIECE* Cell(int col, int row) { return s->grid.at(row * s->cols + col); }
    // Where p stands in the pile; the pile's size when p is not in it.
    int Index(const PUZZLE_PIECE* p) const {
        return static_cast<int>(std::find(s->pieces.begin(), s->pieces.end(), p) -
                                s->pieces.begin());
    }

    World w;
    GAME::PUZZLE_PIECES_SYSTEM* s = nullptr;
};

// Joins one more piece to grid[0]'s unit the way a player would: a visible piece with a grid
// neighbour in that unit is turned upright with right clicks and dragged beside it. True when
// it joined.
bool JoinOne(World& w);
// Brings grid[0] home upright, then joins until `parts` parts are left; false when a join
// was not possible.
bool JoinUntil(World& w, int parts);

}  // namespace playtest
