// The game's own mouse cursor: a sprite that follows the mouse, drawn last in a frame,
// which first paints the bars outside the logical view black (full screen keeps the
// desktop's mode and letterboxes the picture). Made on the loading thread, then main thread only.
#pragma once

#include "ST/sprite.h"

struct JINPUT;

class JMOUSEB : public JSPRITE {
public:
    // The cursor image by name, then its 2 x 2 black margin plate.
    explicit JMOUSEB(const char* name);
    ~JMOUSEB() override;

    // Follows the mouse (logical pixels); returns 0.
    int Update(int code, float step) override;
    // Paints the margins in back-buffer pixels, restores the logical view and draws the
    // cursor with its hot spot at the mouse; returns 1.
    int Draw(int code) override;

    JSPRITE* margin = nullptr;  // owned
    JINPUT* input = nullptr;
};

// The one cursor, made by the loading thread from chCursor, never deleted.
extern JMOUSEB* mouseCursor;
