// Shared set-up of the win tests: the application on the null GPU device at 1024 x 768, the
// default tables, and a working folder that sees the generated game data (packs and fonts), so
// panels and dialogs load the real images. Input is fed through JINPUT frame by frame.
#pragma once

#include <gtest/gtest.h>

#include "GAME/data/tables.h"
#include "ST/app.h"
#include "ST/filesys.h"
#include "unit/engine_fixture.h"
#include "unit/test_support.h"

namespace wintest {

// Once per process: the shared headless engine over the generated game data, the screen centre
// at (512, 384).
inline JIN::ST_GAME* App() {
    static JIN::ST_GAME* app = [] {
        testenv::GameDataOnce("pelmora_win_");
        JIN::ST_GAME* a = testenv::Engine();
        a->centreX = 512;
        a->centreY = 384;
        return a;
    }();
    return app;
}

// One frame of input: apply the events, run the body, then close the input frame.
struct Frame {
    explicit Frame(float step = 0.01f) {
        App()->timer.step = step;
    }
    ~Frame() { JINPUTNAME->NextFrame(); }
};

inline void ResetInput() {
    *JINPUTNAME = JINPUT();
}

}  // namespace wintest
