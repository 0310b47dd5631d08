// Two sprite compositions: the nine-slice frame (fixed corners, edges and centre
// that repeat their textures to fill any size) and a sprite that plays the cells
// of a sheet as an animation. Main thread only once made.
#pragma once

#include <cstdint>

#include "ST/sprite.h"
#include "ST/st.h"

namespace GAME {

// x, y are the frame's centre. Parts are numbered by tile id (row x 10 + column).
class JTILE_MAP_9 : public JST::STO {
  public:
    enum Part { TL, T, TR, L, C, R, BL, B, BR, kParts };

    JSPRITE* part[kParts] = {};  // owned, in the order above
    uint32_t colour = 0xFFFFFFFF;

    // One sprite by name per part (from the selected pack), in the order of Part.
    JTILE_MAP_9(const char* topLeft, const char* top, const char* topRight, const char* left,
                const char* centre, const char* right, const char* bottomLeft, const char* bottom,
                const char* bottomRight);
    JTILE_MAP_9(const JTILE_MAP_9&) = delete;
    JTILE_MAP_9& operator=(const JTILE_MAP_9&) = delete;
    ~JTILE_MAP_9();

    // Places the parts around (x, y), the outer box centred there even when corners differ.
    void SetPosition(int x, int y);
    // Sizes and places the parts to fill the rectangle (logical pixels).
    void LayoutParts(int left, int top, int right, int bottom);
    // New outer size, never smaller than the corners; stays centred on its position.
    void Resize(int w, int h);
    // Drops the texture of tile 11..33 so that part is no longer drawn (its size still counts).
    void ReleaseTileTexture(int tileId);
    void SetColour(uint32_t colour);

    int Draw(int) override;

    // Current quad size of a part, in pixels.
    float PartWidth(Part p) const;
    float PartHeight(Part p) const;
};

}  // namespace GAME

namespace JIN {

// Plays the cells of a sheet (row-major from the top-left) at `rate` frames per second.
class JANIMATION : public JSPRITE {
  public:
    int sheetWidth = 0, sheetHeight = 0;
    int columns = 1, rows = 1;
    int frameCount = 0;
    int frame = 1;        // 1-based
    float rate = 0;       // frames per second
    float frameTime = 0;  // 0..1 of a frame
    unsigned char playing = 1;

    JANIMATION(const char* texName, int rows, int columns, int frameCount, float rate);

    // Advances by `step` seconds, or by the application's frame step when step is 0.
    int Update(int code, float step) override;
    // Shows frame n (wrapping past the count); n <= 0 does nothing.
    void SetFrame(int n);
};

}  // namespace JIN
