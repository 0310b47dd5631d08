// The pocket: a panel in the screen's top-left corner where the player parks loose pieces
// apart from the table. Its button slides the panel in to 0.6 of the screen and out again;
// pieces in it keep their positions in the coordinates of the fully open panel and slide
// with it. Owned by the pieces system, which updates it before the table's mouse step.
// Main thread only.
#pragma once

#include <cstdint>

class JSPRITE;
class JBUTTONMAP4;
namespace GAME {
class PUZZLE_PIECES_SYSTEM;
}

class PUZZLE_POCKET {
public:
    // Closed, its corner at (20, 20), sized 0.6 x 0.6 of the logical screen once and for all.
    // The parts load from the pocket pack; a missing image is the renderer's white default.
    PUZZLE_POCKET();
    ~PUZZLE_POCKET();
    PUZZLE_POCKET(const PUZZLE_POCKET&) = delete;
    PUZZLE_POCKET& operator=(const PUZZLE_POCKET&) = delete;

    // One frame: ends a slide, lets the button toggle the pocket (with its sound), slides.
    // 1 when the button toggled it this frame; -2 while the button is held down (the table
    // then ignores the mouse); else 0.
    int Update();
    // The slide alone, with the button acting only when buttonActs is set (the solved table
    // keeps sliding the pocket shut behind the win dialog). The button's click result.
    int Slide(bool buttonActs);
    // The panel and the shadow plate under it (borrowed, resized here; null: no shadow), at
    // the panel's current slide.
    void Draw(JSPRITE* shadow);
    // The button, drawn over the pieces.
    void DrawButton();
    // Closed: the mouse on the button's corner frame. Open or sliding: on the panel as far as
    // it has slid. Logical pixels.
    bool IsMouseOver();

    // Screen offset of a pocket piece's stored position (the panel's slide; 0 when fully open).
    float OffsetX() const { return x - static_cast<float>(openX); }
    float OffsetY() const { return y - static_cast<float>(openY); }
    // The bottom-right corner's quad size: the panel reaches that far past (x, y).
    int CornerWidth() const;
    int CornerHeight() const;

    JSPRITE* bottomRight = nullptr;  // owned, the four parts of the panel
    JSPRITE* bottomLeft = nullptr;
    JSPRITE* topRight = nullptr;
    JSPRITE* topLeft = nullptr;
    JBUTTONMAP4* button = nullptr;  // owned
    float x = 20, y = 20;           // the panel's inner corner
    int32_t width = 0, height = 0;  // the open panel's size
    int32_t openX = 0, openY = 0;   // the inner corner when fully open
    uint8_t open = 0;               // set at the click, before the slide ends
    int32_t slide = 0;              // +1 opening, -1 closing, 0 still
};

// Makes the table's pocket (which the table deletes) and wires it into the table's pocket
// hooks. Called by the table's constructor.
void InstallPocket(GAME::PUZZLE_PIECES_SYSTEM& table);
