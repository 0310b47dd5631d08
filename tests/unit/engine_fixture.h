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
#include <initializer_list>
#include <string>
#include <vector>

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

// A fresh folder of this process under the temporary folder, removed when the process ends.
// Never named after the process id alone: ids come round again, and a stale folder left by an
// earlier run (links to a build that is gone) would be taken for this one.
inline std::filesystem::path ScratchDir(const std::string& prefix) {
    static std::vector<std::string> made;
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) {
        std::perror("scratch folder");
        std::abort();
    }
    if (made.empty())
        std::atexit([] {
            std::error_code ec;
            for (const std::string& d : made) std::filesystem::remove_all(d, ec);
        });
    made.push_back(tmpl);
    return tmpl;
}

// A scratch folder that sees the built game's data: DATA linked, the given loose files copied
// (the font loader takes only regular files in the game folder, never links).
inline std::filesystem::path ScratchGameDir(const std::string& prefix,
                                            const std::filesystem::path& game,
                                            std::initializer_list<const char*> files) {
    namespace fs = std::filesystem;
    const fs::path dir = ScratchDir(prefix);
    fs::create_directory_symlink(game / "DATA", dir / "DATA");
    for (const char* f : files) fs::copy_file(game / f, dir / f);
    return dir;
}

// The global tables with their defaults, loaded once: "resource.xml", "config.xml" and
// "strings.xml" are written into a scratch folder of this process, which becomes (and stays)
// the working folder.
inline void LoadTablesOnce(const std::string& prefix) {
    static const bool loaded = [&] {
        std::filesystem::current_path(ScratchDir(prefix));
        LoadResources();
        return true;
    }();
    (void)loaded;
}

// A font read from the fonts pack with the given spacing; the caller owns it.
inline JFONT* LoadPackFont(const char* name, int spacing) {
    PACK_SCOPE fonts(chFontsPack);
    auto* f = new JFONT;
    f->LoadFont(name);
    f->spacing = spacing;
    return f;
}

// Needs the build's game folder, which every test target is given (a benchmark that borrows a
// test's sources may not be).
#ifdef PELMORA_GAME_DIR
// Once per process: the engine (no sound device: SDL's dummy driver unless one is set), and a
// scratch folder that sees the built game's data (ScratchGameDir with the font descriptors),
// which becomes (and stays) the working folder and the user data home, with the default tables
// read there and fontMain and fontBig loaded with their spacings. Returns the folder.
inline const std::filesystem::path& GameDataOnce(const std::string& prefix) {
    static const std::filesystem::path dir = [&] {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Engine();
        const std::filesystem::path d =
            ScratchGameDir(prefix, PELMORA_GAME_DIR, {"Font_big.fnt", "PuzzleComix.fnt", "numbers.fnt"});
        std::filesystem::current_path(d);
        setenv("XDG_DATA_HOME", d.c_str(), 1);
        LoadResources();
        fontMain = LoadPackFont(chFont, iFontSpace);
        fontBig = LoadPackFont(chBigFont, iBigFontSpace);
        return d;
    }();
    return dir;
}
#endif

// What the recorded draws of the null device are, to clear and read them.
inline plat::gpu::NullDevice& NullDevice() {
    return *static_cast<plat::gpu::NullDevice*>(Engine()->grafix.Device());
}

// Puts back the shared state that tests change: the fake clock at 1000 ms and a timer step
// of 0, no input, seed 0, the centre of a 1024 x 768 screen, no draws. A pack is selected only
// through PACK_SCOPE, so none is left selected.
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
        EXPECT_EQ(fileSys.chPackName, nullptr) << "a pack is left selected";
        plat::SetNowMsSourceForTests(nullptr);
    }
    JIN::ST_GAME* app = nullptr;
};

}  // namespace testenv
