// Frames a second of the real renderer on GL (needs DISPLAY: Xvfb + Mesa llvmpipe in our runs) at
// 1920 x 1080, frame phases as the game runs them: an empty table, and the largest puzzle's 858
// pieces, each its shadow then the piece, drawn as sprites, the scene shown on the back buffer and
// presented. mode 0: every piece a texture of its own, drawn whole (the renderer before the piece
// sets); 1: the pieces one set (one array texture) as the cut makes them, drawn whole; 2: the set
// with each piece's content measured, as the game draws it (empty margins left out); 3: as 2, the
// table and its pieces in the renderer's cached layer with one piece (shadow and piece) moving over
// them every frame, as while the player drags one (with 0 pieces: the bare table in the layer);
// 4: the table at rest in the cached layer, only the play tools (a corner pocket, the score plate,
// the tool panel) drawn over it every frame, as at an idle table; 5: the least a frame at rest
// can cost: the table at rest in the cached layer and a single 8 x 8 px sparkle moving a pixel a
// frame over it, paced at the game's 30 frames a second at rest (the time between frames counts:
// waking the rasteriser's threads for each frame is most of it); 6: every piece moving a pixel a
// frame, as while they fly in; 7: as 6 in the window a new player gets first (1024 x 768 scaled
// up to the screen's height: pieces cut at that size, drawn 1.41 times as large).
// cpu_ms is the whole process's CPU time a frame, the rasteriser's threads included; main_ms the
// calling thread's alone (the present and its waits included); core_pct (mode 5) the process's
// share of one core at that pace.
// Run with --benchmark_min_time=10 for the ten-second figures.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "ST/grafix.h"
#include "platform/window.h"

namespace {

constexpr int kW = 1920, kH = 1080;

double CpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

JQUAD Sprite(JINTEX tex, float w, float h) {
    JQUAD q;
    q.v[0] = {0, 0, 0, 0};
    q.v[1] = {0, h, 0, 1};
    q.v[2] = {w, h, 1, 1};
    q.v[3] = {w, 0, 1, 0};
    q.tex = tex;
    return q;
}

void BM_GLFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    const int mode = int(state.range(1));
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
    JGRAFIX g;
    if (g.InitDevice(&window) != 0) {
        state.SkipWithError("no GL device");
        return;
    }
    // Modes 6 and 7: every piece moves every frame, as while they fly in; 7 in the window a new
    // player gets first, 1024 x 768 scaled up to fill the height of the 1920 x 1080 screen (the
    // pieces cut at the logical size and drawn 1.41 times as large).
    const bool flying = mode == 6 || mode == 7, scaled = mode == 7;
    const int vw = scaled ? 1024 : kW, vh = scaled ? 768 : kH;
    g.SetViewSize(vw, vh);
    // Piece textures of the largest cut of a 1920 x 1080 picture: 39 x 22 cells of about 49 x 49
    // with room for the tabs.
    const int pw = scaled ? 60 : 84, ph = scaled ? 60 : 84;
    std::vector<JINTEX> pieces =
        mode == 0 || count == 0 ? std::vector<JINTEX>() : JGRAFIX::TextureCreateSet(pw, ph, count);
    for (int i = 0; i < count; ++i) {
        if (mode == 0) pieces.push_back(g.TextureCreate(pw, ph));
        uint32_t* texels = g.LockTexture(pieces[size_t(i)]);
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x) {
                const int m = pw * 16 / 84;  // the tabs' room
                const bool in = x > m && y > m && x < pw - m && y < ph - m;
                texels[size_t(y) * pw + size_t(x)] = in ? 0xFF000000u | uint32_t(i * 2654435761u >> 8) : 0u;
            }
        g.UnlockTexture(pieces[size_t(i)]);
        if (mode >= 2) JGRAFIX::MeasureContent(pieces[size_t(i)]);
    }
    JINTEX white = g.TextureCreate(1, 1);
    *g.LockTexture(white) = 0xFFFFFFFFu;
    g.UnlockTexture(white);
    JQUAD table = Sprite(white, float(vw - 80), float(vh - 80));
    table.blend = 0;
    table.colour = 0xFFE8E0D0u;
    g.clearColour = 0xFF000000u;
    // The game's pace at rest.
    const bool paced = mode == 5;
    const auto period = std::chrono::microseconds(33333);
    auto due = std::chrono::steady_clock::now();
    double cpu = 0, mainCpu = 0;
    int frame = 0;
    int64_t counted = 0;
    constexpr int kWarmFrames = 15;
    for (auto _ : state) {
        const double cpu0 = CpuSeconds(RUSAGE_SELF), main0 = CpuSeconds(RUSAGE_THREAD);
        if (paced) {
            due += period;
            std::this_thread::sleep_until(due);
        }
        g.BeginScene();
        if (mode >= 3 && mode <= 5) g.BeginCachedLayer();
        g.SetFilter(false);
        g.DrawSprite(table, 40, 40, 1, 1, 0, 0, 0);
        g.SetFilter(true);
        for (int i = 0; i < count; ++i) {
            JQUAD q = Sprite(pieces[size_t(i)], pw, ph);
            const float x = float((i * 67) % (vw - pw - 8) + (flying ? frame % 8 : 0));
            const float y = float((i * 41) % (vh - ph));
            q.colour = 0x66000000u;
            g.DrawSprite(q, x + 4, y + 4, 1, 1, 0, 0, 0);
            q.colour = 0xFFFFFFFFu;
            g.DrawSprite(q, x, y, 1, 1, 0, 0, 0);
        }
        g.EndCachedLayer();
        if (mode == 3 && count > 0) {
            // The dragged piece, lifted: its shadow further off, the piece over it.
            JQUAD q = Sprite(pieces[0], pw, ph);
            const float x = float(200 + (frame * 7) % 1400), y = float(300 + (frame * 3) % 500);
            q.colour = 0x66000000u;
            g.DrawSprite(q, x + 12, y + 12, 1, 1, 0, 0, 0);
            q.colour = 0xFFFFFFFFu;
            g.DrawSprite(q, x, y, 1, 1, 0, 0, 0);
        }
        if (mode == 4) {
            const struct { float x, y, w, h; } tools[] = {
                {0, 0, 120, 120}, {760, 0, 400, 90}, {400, kH - 140, 1120, 140}};
            for (const auto& t : tools) {
                JQUAD q = Sprite(white, t.w, t.h);
                q.colour = 0xE0604020u;
                g.DrawSprite(q, t.x, t.y, 1, 1, 0, 0, 0);
            }
        }
        ++frame;
        g.SetFilter(false);
        g.EndScene();
        g.BeginBackBufferPass();
        if (mode == 5) {
            JQUAD q = Sprite(white, 8, 8);
            q.colour = 0xC0FFFFF0u;
            g.DrawSprite(q, float(300 + frame % 600), 500, 1, 1, 0, 0, 0);
        }
        g.EndScenePresent();
        plat::PollEvents();
        // At the game's pace the first frames, which compile the driver's shaders, are left out.
        if (paced && frame <= kWarmFrames) continue;
        cpu += CpuSeconds(RUSAGE_SELF) - cpu0;
        mainCpu += CpuSeconds(RUSAGE_THREAD) - main0;
        ++counted;
    }
    for (JINTEX t : pieces) g.TextureRelease(t);
    g.TextureRelease(white);
    state.SetItemsProcessed(state.iterations());
    state.counters["cpu_ms"] = 1000.0 * cpu / double(std::max<int64_t>(1, counted));
    state.counters["main_ms"] = 1000.0 * mainCpu / double(std::max<int64_t>(1, counted));
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (paced) state.counters["core_pct"] = 100.0 * cpu / (double(std::max<int64_t>(1, counted)) * 0.033333);
}

}  // namespace

BENCHMARK(BM_GLFrame)
    ->Args({0, 0})
    ->Args({858, 0})
    ->Args({858, 1})
    ->Args({858, 2})
    ->Args({0, 3})
    ->Args({858, 3})
    ->Args({858, 4})
    ->Args({0, 5})
    ->Args({858, 5})
    ->Args({858, 6})
    ->Args({858, 7})
    ->ArgNames({"pieces", "mode"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_MAIN();
