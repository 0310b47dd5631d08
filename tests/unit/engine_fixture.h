// The engine of a unit-test process. The application object is a never-deleted singleton, so
// every test of an executable shares it: Engine() makes it once (headless, the null GPU device
// at 1024 x 768), and EngineTest puts back, before each test, what tests change (clock, input,
// seed, screen centre, timer step, pack selection, recorded draws), and the real clock after.
// GameDataOnce() adds a working folder that sees the build's generated game data.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GAME/data/loader.h"
#include "GAME/data/tables.h"
#include "ST/app.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "platform/gpu.h"
#include "platform/system.h"
#include "platform/window.h"

namespace testenv {

// The fake millisecond clock that EngineTest installs; tests move it forward.
inline uint32_t nowMs = 1000;
inline uint32_t FakeNow() {
    return nowMs;
}

// The application object on the null device, made on the first call.
inline JIN::ST_GAME* Engine() {
    static JIN::ST_GAME* const app = [] {
        plat::SetHeadless(true);
        JIN::ST_GAME* a = JIN::ST_GAME::Instance();
        if (a->grafix.InitDevice(nullptr) != 0) {
            std::fputs("engine fixture: no null device\n", stderr);
            std::abort();
        }
        a->grafix.SetViewSize(1024, 768);
        return a;
    }();
    return app;
}

// The global tables with their defaults, loaded once: "resource.xml", "config.xml" and
// "strings.xml" are written into a scratch folder of this process, which becomes (and stays)
// the working folder.
inline void LoadTablesOnce(const std::string& prefix) {
    static const bool loaded = [&] {
        const auto dir = std::filesystem::temp_directory_path() /
                         (prefix + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        LoadResources();
        return true;
    }();
    (void)loaded;
}

// The game-data helpers need the build's game folder, which every test target is given (a
// benchmark that borrows a test's sources may not be).
#ifdef PELMORA_GAME_DIR

// Links the build's generated game data into dir: the DATA folder, the font descriptors and,
// with `catalogue`, "pzls.xml". A link that is there already stays.
inline void LinkGameData(const std::filesystem::path& dir, bool catalogue = false) {
    const std::filesystem::path game = PELMORA_GAME_DIR;
    std::error_code ec;
    std::filesystem::create_directory_symlink(game / "DATA", dir / "DATA", ec);
    for (const char* f : {"Font_big.fnt", "PuzzleComix.fnt", "numbers.fnt"})
        std::filesystem::create_symlink(game / f, dir / f, ec);
    if (catalogue) std::filesystem::create_symlink(game / "pzls.xml", dir / "pzls.xml", ec);
}

// A font read from the fonts pack with the given spacing; the caller owns it.
inline JFONT* LoadPackFont(const char* name, int spacing) {
    PACK_SCOPE fonts(chFontsPack);
    auto* f = new JFONT;
    f->LoadFont(name);
    f->spacing = spacing;
    return f;
}

// Once per process: the engine (no sound device: SDL's dummy driver unless one is set), and a
// fresh scratch folder temp/<prefix><pid> that links the game data, becomes (and stays) the
// working folder and the user data home, with the default tables read there and fontMain and
// fontBig loaded with their spacings. Returns the folder.
inline const std::filesystem::path& GameDataOnce(const std::string& prefix) {
    static const std::filesystem::path dir = [&] {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Engine();
        const auto d = std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid()));
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        LinkGameData(d);
        std::filesystem::current_path(d);
        setenv("XDG_DATA_HOME", d.c_str(), 1);
        LoadResources();
        fontMain = LoadPackFont(chFont, iFontSpace);
        fontBig = LoadPackFont(chBigFont, iBigFontSpace);
        return d;
    }();
    return dir;
}

#endif  // PELMORA_GAME_DIR

// What the recorded draws of the null device are, to clear and read them.
inline plat::gpu::NullDevice& NullDevice() {
    return *static_cast<plat::gpu::NullDevice*>(Engine()->grafix.Device());
}

// Puts back the shared state that tests change: the fake clock at 1000 ms and a timer step
// of 0, no input, seed 0, the centre of a 1024 x 768 screen, no pack selected, no draws.
inline void ResetEngine() {
    JIN::ST_GAME* app = Engine();
    plat::SetNowMsSourceForTests(&FakeNow);
    nowMs = 1000;
    app->timer.Tick();
    app->timer.Tick();
    app->input = JINPUT();
    app->seed = 0;
    app->centreX = 512;
    app->centreY = 384;
    fileSys.chPackName = nullptr;
    fileSys.chPackPass = nullptr;
    app->grafix.SetViewSize(1024, 768);
    NullDevice().draws.clear();
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = Engine();
        ResetEngine();
    }
    void TearDown() override {
        fileSys.chPackName = nullptr;
        fileSys.chPackPass = nullptr;
        plat::SetNowMsSourceForTests(nullptr);
    }
    JIN::ST_GAME* app = nullptr;
};

}  // namespace testenv
