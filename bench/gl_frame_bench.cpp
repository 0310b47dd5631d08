// Frames a second of the real GL device (needs DISPLAY: Xvfb + Mesa llvmpipe in our runs) at
// 1920 x 1080: an empty table, and the largest puzzle's 858 pieces, each its shadow then the
// piece, shown on the back buffer and presented, as the game draws a frame. The pieces are
// layers of one array texture as the game's cut makes them (layered:1), or each a texture of
// its own (layered:0, as before the arrays). cpu_ms is the whole process's CPU time a frame,
// the rasteriser's threads included. Run with --benchmark_min_time=10 for ten-second figures.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/gpu.h"
#include "platform/window.h"

namespace {

using plat::gpu::State;
using plat::gpu::Texture;
using plat::gpu::Vertex;

constexpr int kW = 1920, kH = 1080;

void Quad(plat::gpu::Device& dev, const State& st, float x, float y, float w, float h, uint32_t argb) {
    const Vertex v[4] = {{x, y, 0, argb, 0, 0}, {x + w, y, 0, argb, 1, 0},
                         {x + w, y + h, 0, argb, 1, 1}, {x, y + h, 0, argb, 0, 1}};
    const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    dev.DrawTriangles(st, v, 4, idx, 6);
}

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void BM_GLFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    const bool layered = state.range(1) != 0;
    if (!std::getenv("DISPLAY") || !plat::InitWindowing()) {
        state.SkipWithError("needs a display");
        return;
    }
    plat::Window window;
    if (!window.Create(kW, kH, "frame bench", "REVEZEV", nullptr)) {
        state.SkipWithError("no window");
        return;
    }
    window.SetWindowed(kW, kH);
    window.Show();
    auto dev = plat::gpu::CreateGLDevice(window, kW, kH);
    if (!dev) {
        state.SkipWithError("no GL device");
        return;
    }
    // Piece textures of the largest cut at this size: 39 x 22 cells of about 49 x 49.
    const int pw = 84, ph = 84;
    std::vector<Texture*> set;
    if (layered && count > 0) set = plat::gpu::CreateTextureArray(pw, ph, count);
    std::vector<std::unique_ptr<Texture, void (*)(Texture*)>> pieces;
    for (int i = 0; i < count; ++i) {
        pieces.emplace_back(layered ? set[size_t(i)] : plat::gpu::CreateTexture(pw, ph),
                            plat::gpu::DestroyTexture);
        uint32_t* texels = pieces.back()->Texels();
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x) {
                const bool in = x > 16 && y > 16 && x < pw - 16 && y < ph - 16;
                texels[size_t(y) * pw + size_t(x)] = in ? 0xFF000000u | uint32_t(i * 2654435761u >> 8) : 0u;
            }
    }
    State table;
    table.blend = false;
    State piece;
    piece.linear = true;
    State show;
    show.tex = dev->SceneTexture();
    double cpu = 0;
    for (auto _ : state) {
        const double cpu0 = ProcessCpuSeconds();
        dev->BeginTarget(plat::gpu::TargetId::Scene, 0xFF000000u);
        Quad(*dev, table, 40, 40, kW - 80, kH - 80, 0xFFE8E0D0u);
        for (int i = 0; i < count; ++i) {
            piece.tex = pieces[size_t(i)].get();
            const float x = float((i * 67) % (kW - pw)), y = float((i * 41) % (kH - ph));
            Quad(*dev, piece, x + 4, y + 4, pw, ph, 0x66000000u);
            Quad(*dev, piece, x, y, pw, ph, 0xFFFFFFFFu);
        }
        dev->ShowScene(show, 0xFF000000u);
        dev->Present();
        plat::PollEvents();
        cpu += ProcessCpuSeconds() - cpu0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["cpu_ms"] = 1000.0 * cpu / double(std::max<int64_t>(1, state.iterations()));
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_GLFrame)
    ->Args({0, 0})
    ->Args({858, 0})
    ->Args({858, 1})
    ->ArgNames({"pieces", "layered"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_MAIN();
