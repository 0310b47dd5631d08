// One redraw of the options screen's preview cut at the largest count the pieces slider allows
// (24 along the short side of the widest picture, 896 x 504: 24 x 43 = 1,032 pieces), with and
// without full distortion: the work the preview does at most once per drawn frame while a
// slider moves. Null GPU device; the picture is a plain PNG file.
// The catalogue's start-up: the generated "pzls.xml" read with the thumbnails' sizes from the
// generated pre pack, laid out, and its first page drawn with its thumbnails decoded, as the
// menu's first frame does (the null device decodes them through the renderer's reader).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GAME/data/loader.h"
#include "GAME/data/piece_rule.h"
#include "GAME/play/pieces_system.h"
#include "GAME/shell/catalogue.h"
#include "ST/app.h"
#include "platform/image.h"
#include "platform/window.h"

namespace {

// The application on the null device in a scratch game folder that sees the generated packs
// and catalogue.
JIN::ST_GAME* App() {
    static JIN::ST_GAME* app = [] {
        const auto dir =
            std::filesystem::temp_directory_path() / ("pelmora_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        const std::filesystem::path built = PELMORA_GAME_DIR;
        std::error_code ec;
        std::filesystem::create_directory_symlink(built / "DATA", dir / "DATA", ec);
        std::filesystem::copy_file(built / "pzls.xml", dir / "pzls.xml",
                                   std::filesystem::copy_options::overwrite_existing, ec);
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        plat::SetHeadless(true);
        JIN::ST_GAME* made = JIN::ST_GAME::Instance();
        LoadResources();
        made->grafix.InitDevice(nullptr);
        made->grafix.SetViewSize(1024, 768);
        made->centreX = 512;
        made->centreY = 384;
        return made;
    }();
    return app;
}

GAME::PUZZLE_PIECES_SYSTEM* Preview() {
    static GAME::PUZZLE_PIECES_SYSTEM* ps = [] {
        App();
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

void BM_CatalogueStartup(benchmark::State& state) {
    JIN::ST_GAME* app = App();
    size_t pictures = 0;
    for (auto _ : state) {
        std::vector<FRAMES_GROUP*> groups;
        LoadCatalogue("pzls.xml", 1024, 768, groups);
        if (!groups.empty()) {
            FRAMES_GROUP& first = *groups.front();
            first.Draw();
            for (int i = 0; i < 8 && i < int(first.frames.size()); ++i) {
                JINTEX t = first.frames[size_t(i)]->quad.tex;
                benchmark::DoNotOptimize(JGRAFIX::ReadTexture(t));
            }
        }
        pictures = 0;
        for (FRAMES_GROUP* g : groups) {
            pictures += g->frames.size();
            delete g;
        }
        app->grafix.LetGoIdleTextures(0);
    }
    state.counters["pictures"] = double(pictures);
}
BENCHMARK(BM_CatalogueStartup)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
