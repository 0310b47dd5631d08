// "Progress.xml", a player's scores.
#include <string_view>

#include "GAME/data/scores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const SCORES_READ read = ParseScores(std::string_view(reinterpret_cast<const char*>(data), size));
    FormatScores(read.rows);
    return 0;
}
