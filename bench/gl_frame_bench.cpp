// Frames a second of the real GL device (needs DISPLAY: Xvfb + Mesa llvmpipe in our runs) at
// 1920 x 1080: an empty table, and the largest puzzle's 858 pieces each with its own texture,
// its shadow then the piece, shown on the back buffer and presented, as the game draws a frame.
// Run with --benchmark_min_time=10s for the ten-second figures.
#include <benchmark/benchmark.h>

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

void BM_GLFrame(benchmark::State& state) {
    const int count = int(state.range(0));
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
    std::vector<std::unique_ptr<Texture, void (*)(Texture*)>> pieces;
    for (int i = 0; i < count; ++i) {
        pieces.emplace_back(plat::gpu::CreateTexture(pw, ph), plat::gpu::DestroyTexture);
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x) {
                const bool in = x > 16 && y > 16 && x < pw - 16 && y < ph - 16;
                pieces.back()->texels[size_t(y) * pw + size_t(x)] =
                    in ? 0xFF000000u | uint32_t(i * 2654435761u >> 8) : 0u;
            }
    }
    State table;
    table.blend = false;
    State piece;
    piece.linear = true;
    State show;
    show.tex = dev->SceneTexture();
    for (auto _ : state) {
        dev->BeginTarget(plat::gpu::TargetId::Scene, 0xFF000000u);
        Quad(*dev, table, 40, 40, kW - 80, kH - 80, 0xFFE8E0D0u);
        for (int i = 0; i < count; ++i) {
            piece.tex = pieces[size_t(i)].get();
            const float x = float((i * 67) % (kW - pw)), y = float((i * 41) % (kH - ph));
            Quad(*dev, piece, x + 4, y + 4, pw, ph, 0x66000000u);
            Quad(*dev, piece, x, y, pw, ph, 0xFFFFFFFFu);
        }
        dev->BeginTarget(plat::gpu::TargetId::BackBuffer, 0xFF000000u);
        Quad(*dev, show, 0, 0, kW, kH, 0xFFFFFFFFu);
        dev->Present();
        plat::PollEvents();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_GLFrame)->Arg(0)->Arg(858)->ArgName("pieces")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
