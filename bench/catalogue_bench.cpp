// One redraw of the options screen's preview cut at the largest count the pieces slider allows
// (24 along the short side of the widest picture, 896 x 504: 24 x 43 = 1,032 pieces), with and
// without full distortion: the work the preview does at most once per drawn frame while a
// slider moves. Null GPU device; the picture is a plain PNG file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "GAME/data/loader.h"
#include "GAME/data/piece_rule.h"
#include "GAME/play/pieces_system.h"
#include "ST/app.h"
#include "platform/image.h"
#include "platform/window.h"

namespace {

GAME::PUZZLE_PIECES_SYSTEM* Preview() {
    static GAME::PUZZLE_PIECES_SYSTEM* ps = [] {
        const auto dir =
            std::filesystem::temp_directory_path() / ("pelmora_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        plat::SetHeadless(true);
        JIN::ST_GAME* app = JIN::ST_GAME::Instance();
        LoadResources();
        app->grafix.InitDevice(nullptr);
        app->grafix.SetViewSize(1024, 768);
        app->centreX = 512;
        app->centreY = 384;
        plat::Image img;
        img.w = 896;
        img.h = 504;
        img.argb.assign(size_t(img.w) * size_t(img.h), 0xFF806040u);
        plat::WritePNG("picture.png", img);
        auto* p = new GAME::PUZZLE_PIECES_SYSTEM();
        p->Init("picture.png", 3, 768 - 209, nullptr, false, 0.0f, 0);
        p->subState = 2;
        return p;
    }();
    return ps;
}

void BM_PreviewRedraw(benchmark::State& state) {
    GAME::PUZZLE_PIECES_SYSTEM* ps = Preview();
    ps->SetOptions(kMaxCutShortSide, float(state.range(0)) / 100.0f, false, 0);
    for (auto _ : state) {
        ps->DrawCutPattern(0xFFFFFFFFu, 1, nullptr);
        benchmark::ClobberMemory();
    }
    state.counters["pieces"] = ps->cols * ps->rows;
}
BENCHMARK(BM_PreviewRedraw)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
