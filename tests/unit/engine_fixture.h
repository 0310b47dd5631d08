// The engine of a unit-test process. The application object is a never-deleted singleton, so
// every test of an executable shares it: Engine() makes it once (headless, the null GPU device
// at 1024 x 768), and EngineTest puts back, before each test, what tests change (clock, input,
// seed, screen centre, timer step, pack selection, recorded draws), and the real clock after.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GAME/data/loader.h"
#include "ST/app.h"
#include "ST/filesys.h"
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
