// One frame of play with every piece of the largest puzzle on the table: the pieces
// system's Update (animation, table push, hover hit test) and Draw (group alignment and
// the two layers) on the null GPU device, which records draws without rasterising.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "GAME/data/piece_rule.h"
#include "ST/app.h"
#include "play_interact_world.h"

namespace {

// A 16:9 picture at the piece-count rule's largest Min gives 43 x 24 = 1,032 pieces.
playtest::World& LargestTable() {
    static playtest::World* w = [] {
        auto* world = new playtest::World();
        if (!world->StartPuzzle(896, 504, kMaxCutShortSide, true)) std::abort();
        world->Move({512, 384});
        world->Frame();
        return world;
    }();
    return *w;
}

void BM_UpdateAndDraw(benchmark::State& state) {
    playtest::World& w = LargestTable();
    for (auto _ : state) benchmark::DoNotOptimize(w.Frame(10));
    state.counters["pieces"] = static_cast<double>(w.sys->pieces.size());
}
BENCHMARK(BM_UpdateAndDraw)->Unit(benchmark::kMicrosecond);

void BM_UpdateOnly(benchmark::State& state) {
    playtest::World& w = LargestTable();
    for (auto _ : state) {
        w.app->timer.Tick();
        benchmark::DoNotOptimize(w.sys->Update(0, 0.0f));
        w.app->input.NextFrame();
    }
}
BENCHMARK(BM_UpdateOnly)->Unit(benchmark::kMicrosecond);

void BM_DrawOnly(benchmark::State& state) {
    playtest::World& w = LargestTable();
    auto* dev = dynamic_cast<plat::gpu::NullDevice*>(w.app->grafix.Device());
    size_t draws = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.sys->Draw(0));
        if (dev) {
            draws = dev->draws.size();
            dev->draws.clear();
        }
    }
    state.counters["draws"] = static_cast<double>(draws);
}
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
