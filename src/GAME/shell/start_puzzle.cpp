#include "GAME/shell/start_puzzle.h"

#include "GAME/shell/catalogue.h"

PUZZLE_START CatalogueStart(const FRAME& f, int screenWidth) {
    PUZZLE_START s;
    s.picture = f.adrFm;
    s.thumbnail = f.adrSm;
    s.Min = f.Min;
    s.fitHeight = int(0.7 * screenWidth);
    s.rotation = f.rot != 0;
    s.distortion = 1.0f;
    s.subState = 3;
    s.help = true;
    return s;
}

PUZZLE_START PreviewStart(const FRAME& f, int centreY, int barHeight, bool rotation) {
    PUZZLE_START s;
    s.picture = f.adrFm;
    s.thumbnail = f.adrSm;
    s.Min = 3;
    s.fitHeight = 2 * centreY - barHeight;
    s.rotation = rotation;
    s.distortion = 0.0f;
    s.subState = 2;
    s.help = false;
    return s;
}
