// Shared by the fuzz targets: a private scratch folder made the working folder (the game
// folder stand-in), files written into it, and the application on the null GPU backend.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ST/app.h"
#include "platform/gpu.h"
#include "platform/window.h"

namespace fuzz {

// The scratch folder, made once per process, current from then on, removed at exit. Kept on the
// heap, never freed: the removal at exit runs after static objects are gone.
inline const std::string& Scratch() {
    static const std::string* const dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "pelmora-fuzz-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        std::filesystem::current_path(tmpl);
        ::setenv("XDG_DATA_HOME", (tmpl + "/home").c_str(), 1);
        auto* path = new std::string(tmpl);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Scratch(), ec);
        });
        return path;
    }();
    return *dir;
}

// Writes bytes to name in the scratch folder.
inline void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
    Scratch();
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// The application object with a headless window and the null GPU device: textures decode to
// CPU images, nothing is drawn.
inline JIN::ST_GAME* App() {
    static JIN::ST_GAME* app = [] {
        Scratch();
        plat::SetHeadless(true);
        JIN::ST_GAME* a = JIN::ST_GAME::Instance();
        if (a->grafix.InitDevice(nullptr) != 0) std::abort();
        a->grafix.SetViewSize(1024, 768);
        return a;
    }();
    return app;
}

// The null device records every draw; a run's draws are dropped so runs do not add up.
inline void ForgetDraws() {
    static_cast<plat::gpu::NullDevice*>(App()->grafix.Device())->draws.clear();
}

// Logs go to standard output; millions of runs need a quiet one.
inline void Quiet() {
    static const bool done = [] { return std::freopen("/dev/null", "w", stdout) != nullptr; }();
    (void)done;
}

}  // namespace fuzz
