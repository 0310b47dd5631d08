// "pzls.xml", the catalogue: every group and picture is built as the loading thread builds them
// (the packs are absent here, so thumbnails are the default texture), then laid out.
#include <vector>

#include "GAME/shell/catalogue.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    fuzz::App();
    fuzz::WriteFile("pzls.xml", data, size);
    std::vector<FRAMES_GROUP*> groups;
    LoadCatalogue("pzls.xml", 1024, 768, groups);
    for (FRAMES_GROUP* g : groups) delete g;
    return 0;
}
