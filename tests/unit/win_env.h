// Shared set-up of the win tests: the application on the null GPU device at 1024 x 768, the
// default tables, and a working folder that sees the generated game data (packs and fonts), so
// panels and dialogs load the real images. Input is fed through JINPUT frame by frame.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "GAME/data/loader.h"
#include "GAME/data/tables.h"
#include "ST/app.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "unit/engine_fixture.h"

namespace wintest {

namespace fs = std::filesystem;

inline void SelectPack(const char* pack) {
    fileSys.chPackName = pack;
    fileSys.chPackPass = pack ? PACK_PASSWORD : nullptr;
}

// Once per process: the shared headless engine, a scratch working folder linking the game
// folder's DATA and fonts, the default tables written and read there, fontMain and fontBig.
inline JIN::ST_GAME* App() {
    static JIN::ST_GAME* app = [] {
        JIN::ST_GAME* a = testenv::Engine();
        fs::current_path(testenv::ScratchGameDir(
            "pelmora_win_", PELMORA_GAME_DIR, {"Font_big.fnt", "PuzzleComix.fnt", "numbers.fnt"}));
        LoadResources();
        a->centreX = 512;
        a->centreY = 384;
        SelectPack(chFontsPack);
        fontMain = new JFONT;
        fontMain->LoadFont(chFont);
        SelectPack(chFontsPack);
        fontBig = new JFONT;
        fontBig->LoadFont(chBigFont);
        SelectPack(nullptr);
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
