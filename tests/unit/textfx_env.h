// Shared set-up of the font, particle and nine-slice tests: the engine fixture (the application
// object on the null GPU backend, draws recorded, a clock the tests move by hand) and a scratch
// working folder holding copies of the font fixtures.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ST/app.h"
#include "platform/gpu.h"
#include "platform/system.h"
#include "unit/engine_fixture.h"

namespace textfx_test {

// The engine fixture's clock, which these tests move by hand.
inline uint32_t& fakeNow = testenv::nowMs;

class TextFxTest : public testenv::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        JGAMENAME->seed = 12345;

        char tmpl[] = "/tmp/textfx_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder = tmpl;
        const std::filesystem::path fonts = std::filesystem::path(PELMORA_FIXTURES) / "fonts";
        for (const char* f : {"tiny.fnt", "tiny_0.png"})
            std::filesystem::copy_file(fonts / f, folder / f);
        oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }

    void TearDown() override {
        EngineTest::TearDown();
        std::filesystem::current_path(oldFolder);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // One frame of `ms` milliseconds on the application's frame timer.
    static void Step(uint32_t ms) {
        fakeNow += ms;
        JGAMENAME->timer.Tick();
    }

    static std::vector<plat::gpu::DrawRecord>& Draws() {
        return testenv::NullDevice().draws;
    }

    static void WriteFile(const std::string& name, const std::string& text) {
        FILE* f = std::fopen(name.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }

    std::filesystem::path folder, oldFolder;
};

// Smallest x and y of a recorded quad, in back-buffer pixels (logical at the 1:1 view).
struct Corner {
    float x, y;
};
inline Corner TopLeft(const plat::gpu::DrawRecord& d) {
    Corner c{1e9f, 1e9f};
    for (const auto& v : d.verts) {
        c.x = std::min(c.x, v.x);
        c.y = std::min(c.y, v.y);
    }
    return c;
}
inline float Width(const plat::gpu::DrawRecord& d) {
    float lo = 1e9f, hi = -1e9f;
    for (const auto& v : d.verts) {
        lo = std::min(lo, v.x);
        hi = std::max(hi, v.x);
    }
    return hi - lo;
}

}  // namespace textfx_test
