// "LC.pzl", the last player's name; a name it gives must be one that may become a folder.
#include <cstdlib>
#include <string>
#include <string_view>

#include "GAME/data/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = ParseLastPlayer(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!name.empty() && !IsValidPlayerName(name)) std::abort();
    return 0;
}
