// "N.pzl", a saved puzzle: the reader and its checks as the saves page runs them, then, for a
// save that passes, the loader rebuilding the puzzle on a pieces system (a small picture file in
// the scratch folder stands for the pack entry a real save names).
#include <filesystem>

#include "GAME/data/loader.h"
#include "GAME/play/pieces_system.h"
#include "GAME/play/save_file.h"
#include "fuzz_support.h"
#include "platform/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::App();
    fuzz::Quiet();
    static const bool tables = [] {
        LoadResources();
        return true;
    }();
    (void)tables;
    static const bool picture = [] {
        plat::Image img;
        img.w = 64;
        img.h = 48;
        img.argb.assign(size_t(img.w) * img.h, 0xFF808040);
        return plat::WritePNG("p.png", img);
    }();
    if (!picture) return 0;
    fuzz::WriteFile("1.pzl", data, size);
    SAVE_RECORD record;
    std::string why;
    if (!GAME::CheckSavedPuzzle("1.pzl", record, why)) return 0;
    // Only small cuts: the loader's own limits are what is being tried, not the cutter's speed.
    if (record.pieces.size() > 64) return 0;
    auto* table = new GAME::PUZZLE_PIECES_SYSTEM();
    if (table->LoadSave("1.pzl", nullptr, 480000) == 0) table->Reset(0);
    delete table;
    return 0;
}
