// What starting a picture hands the pieces system: the catalogue's cut for a new puzzle from
// the menu, or the options screen's preview of it. Pure: the controller's StartNow and
// SetPzlOpt apply these.
#pragma once

#include <string>

class FRAME;

struct PUZZLE_START {
    std::string picture;    // entry of the picture in the low pack
    std::string thumbnail;  // entry of its thumbnail (the pieces system's ImgSmAdr)
    int Min = 0;            // pieces along the short side
    int fitHeight = 0;      // the picture is fitted into this height (pixels)
    bool rotation = false;
    float distortion = 0.0f;
    int borderType = 0;
    int subState = 0;   // 2 preview, 3 cut on the next update
    bool help = false;  // the start-of-play help is offered
};

// A new puzzle from the menu: the catalogue's Min and rotation, distortion 1.0, fitted into
// trunc(0.7 x screenWidth) (in double: 1440 gives 1007), cut on the next update, with help.
PUZZLE_START CatalogueStart(const FRAME& f, int screenWidth);
// The options preview: 3 pieces, no distortion, the box's rotation, fitted into the screen
// height above the bar (2 x centreY - barHeight), shown as a preview.
PUZZLE_START PreviewStart(const FRAME& f, int centreY, int barHeight, bool rotation);
