// Sound loading as the loading thread does it: the 27 entries of the generated music pack, each
// read from the encrypted pack and checked, the 25 effects decoded whole and the 2 tracks kept
// for streaming, on SDL's dummy audio driver. Reports, never asserts.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <string>

#include "ST/filesys.h"
#include "ST/sound.h"

namespace {

const char* const kEntries[] = {
    "button_disabled.ogg", "button_over.ogg", "button_play_press.ogg", "button_press.ogg",
    "close_pocket.ogg", "element_arrive.ogg", "element_connection_high.ogg",
    "element_connection_low.ogg", "element_connection_med.ogg", "element_pickup.ogg",
    "element_put.ogg", "element_rotation.ogg", "element_rotation_wrong.ogg", "game_01.ogg",
    "game_02.ogg", "groups_arrive.ogg", "gui_click.ogg", "level_win.ogg", "puzzle_over.ogg",
    "puzzle_selection.ogg", "tools_hint.ogg", "tools_off.ogg", "tools_on.ogg", "tools_sort.ogg",
    "use_pocket.ogg", "window_close.ogg", "window_open.ogg"};

void BM_LoadTheGamesSounds(benchmark::State& state) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    JSOUND_SYSTEM system;
    if (!system.opened) {
        state.SkipWithError("no dummy audio driver");
        return;
    }
    const std::string pack = std::string(PELMORA_GAME_DIR) + "/DATA/music";
    fileSys.chPackName = pack.c_str();
    fileSys.chPackPass = "pilot.vex";
    for (auto _ : state) {
        for (const char* entry : kEntries) {
            const std::string name = entry;
            const bool music = name.rfind("game_0", 0) == 0;
            JSOUND* s = music ? LoadMusic(system, entry) : LoadSound(system, entry);
            if (!s || !(s->chunk || s->music)) state.SkipWithError(entry);
            JSOUND::Free(s);
            delete s;
        }
    }
    fileSys.chPackName = nullptr;
    fileSys.chPackPass = nullptr;
}
BENCHMARK(BM_LoadTheGamesSounds)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
