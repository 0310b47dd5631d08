// The cut of the largest puzzles (full distortion) on the picture sizes the game uses: Min 22
// (858 pieces on the shipped 16:9 pictures) beside Min 24, the piece-count rule's largest
// (1,032 pieces): pattern, piece textures, fills and shading, on one core and spread over the
// machine's cores (the result is the same bytes either way).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "GAME/play/cutter.h"
#include "ST/grafix.h"

namespace {

std::vector<uint32_t> Picture(int W, int H) {
    std::vector<uint32_t> p(size_t(W) * size_t(H));
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = 0xFF000000u | ((uint32_t(i) * 2654435761u) >> 8) | 0x010101u;
    return p;
}

void BM_Cut(benchmark::State& state) {
    const int W = int(state.range(0)), H = int(state.range(1)), threads = int(state.range(2));
    const int Min = int(state.range(3));
    const float distort = 1.0f;
    const std::vector<uint32_t> picture = Picture(W, H);
    const CUT_LAYOUT layout = CutLayout(W, H, Min, distort);
    const int count = layout.grid.cols * layout.grid.rows;
    std::vector<CUT_CELL> cells(static_cast<size_t>(count));
    std::vector<uint32_t> mask(size_t(W) * size_t(H));
    const size_t n = size_t(W) * size_t(H);
    for (auto _ : state) {
        // The steps of the game's cut, in its order.
        FillTexels(mask.data(), n, 0xFFFFFFFFu, threads);
        BuildCutPattern(W, H, Min, distort, cells.data(), mask.data(), 0, threads);
        // The piece textures as the game makes them: one set, each piece written whole by the
        // thread that fills it, its content measured there.
        std::vector<JINTEX> pieces = JGRAFIX::TextureCreateSet(layout.pw, layout.ph, count, false);
        std::vector<uint32_t*> ptrs(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) ptrs[size_t(i)] = pieces[size_t(i)]->Texels();
        std::vector<CUT_RECT> content(static_cast<size_t>(count));
        benchmark::DoNotOptimize(CutPicturePieces(cells.data(), layout, picture.data(), mask.data(),
                                                  W, H, ptrs.data(), threads, content.data()));
        for (int i = 0; i < count; ++i) {
            const CUT_RECT& r = content[size_t(i)];
            JGRAFIX::SetContent(pieces[size_t(i)], r.x0, r.y0, r.x1, r.y1);
        }
        benchmark::ClobberMemory();
        state.PauseTiming();
        for (JINTEX t : pieces) plat::gpu::DestroyTexture(t);
        state.ResumeTiming();
    }
    state.counters["pieces"] = count;
}

// The parts of one cut on their own: the pattern drawn into a filled mask, and the fills
// with shading (CutPictureTexels) given the zeroed pieces.
void BM_CutPattern(benchmark::State& state) {
    const int W = int(state.range(0)), H = int(state.range(1)), threads = int(state.range(2));
    const int Min = int(state.range(3));
    const CUT_LAYOUT layout = CutLayout(W, H, Min, 1.0f);
    std::vector<CUT_CELL> cells(size_t(layout.grid.cols) * size_t(layout.grid.rows));
    std::vector<uint32_t> mask(size_t(W) * size_t(H));
    for (auto _ : state) {
        std::fill(mask.begin(), mask.end(), 0xFFFFFFFFu);
        BuildCutPattern(W, H, Min, 1.0f, cells.data(), mask.data(), 0x00FFFFFF, threads);
        benchmark::ClobberMemory();
    }
}

void BM_CutPieces(benchmark::State& state) {
    const int W = int(state.range(0)), H = int(state.range(1)), threads = int(state.range(2));
    const int Min = int(state.range(3));
    const std::vector<uint32_t> picture = Picture(W, H);
    const CUT_LAYOUT layout = CutLayout(W, H, Min, 1.0f);
    const int count = layout.grid.cols * layout.grid.rows;
    std::vector<CUT_CELL> cells(static_cast<size_t>(count));
    std::vector<uint32_t> lines(size_t(W) * size_t(H), 0xFFFFFFFFu);
    BuildCutPattern(W, H, Min, 1.0f, cells.data(), lines.data(), 0x00FFFFFF, threads);
    std::vector<std::vector<uint32_t>> pieces(static_cast<size_t>(count));
    std::vector<uint32_t*> ptrs(static_cast<size_t>(count));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<uint32_t> src(picture), mask(lines);
        for (int i = 0; i < count; ++i) {
            pieces[size_t(i)].assign(size_t(layout.pw) * size_t(layout.ph), 0);
            ptrs[size_t(i)] = pieces[size_t(i)].data();
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(CutPictureTexels(cells.data(), layout, src.data(), mask.data(), W,
                                                  H, ptrs.data(), threads));
        benchmark::ClobberMemory();
    }
}

void Args(benchmark::internal::Benchmark* b) {
    const int all = int(std::max(1u, std::min(std::thread::hardware_concurrency(), 8u)));
    for (auto [w, h] : {std::pair{896, 504}, std::pair{800, 600}, std::pair{1920, 1080}})
        for (int Min : {22, 24})
            for (int t : {1, all}) b->Args({w, h, t, Min});
    b->ArgNames({"w", "h", "threads", "Min"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(BM_Cut)->Apply(Args);
BENCHMARK(BM_CutPattern)->Apply(Args);
BENCHMARK(BM_CutPieces)->Apply(Args);
BENCHMARK_MAIN();
