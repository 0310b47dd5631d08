// "LC.pzl", the last player's name: whatever the file holds, the name taken from it is either
// none or one that is safe as a folder name under the root.
#include <cstdlib>
#include <string>

#include "GAME/data/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name =
        ParseLastPlayer(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!name.empty() && !IsValidPlayerName(name)) std::abort();
    if (name.size() > 255 || name.find('/') != std::string::npos || name == "." || name == "..")
        std::abort();
    return 0;
}
