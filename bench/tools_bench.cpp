// The play tools on the largest puzzle: a hint (up to 2 x pieces tries over the pile) and
// sorting every loose piece into the table's quarters, each well inside one frame.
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
        world->Frame();
        return world;
    }();
    return *w;
}

void BM_ShowHint(benchmark::State& state) {
    playtest::World& w = LargestTable();
    int shown = 0;
    for (auto _ : state) {
        shown += w.sys->ShowHint() ? 1 : 0;
        w.sys->ClearHint();
    }
    state.counters["pieces"] = static_cast<double>(w.sys->pieces.size());
    state.counters["found"] = benchmark::Counter(shown, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ShowHint)->Unit(benchmark::kMicrosecond);

// The worst case: no pair can be shown (every piece but two far apart in the closed pocket),
// so every one of the 2 x cols x rows tries runs.
void BM_ShowHintNothingToShow(benchmark::State& state) {
    playtest::World& w = LargestTable();
    GAME::PUZZLE_PIECES_SYSTEM& s = *w.sys;
    for (PUZZLE_PIECE* p : s.grid) p->BK = 1;
    s.grid[static_cast<size_t>(s.cols + 1)]->BK = 0;
    s.grid[s.grid.size() - static_cast<size_t>(s.cols) - 2]->BK = 0;
    for (auto _ : state) benchmark::DoNotOptimize(s.ShowHint());
    for (PUZZLE_PIECE* p : s.grid) p->BK = 0;
}
BENCHMARK(BM_ShowHintNothingToShow)->Unit(benchmark::kMicrosecond);

void BM_SortPieces(benchmark::State& state) {
    playtest::World& w = LargestTable();
    for (auto _ : state) w.sys->SortPieces();
    state.counters["pieces"] = static_cast<double>(w.sys->pieces.size());
}
BENCHMARK(BM_SortPieces)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
