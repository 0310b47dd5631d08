// "set.bin", the player's settings record: decoded as the game reads it (text-mode codec,
// short tail from the defaults, damaged fields repaired). A repaired record must be stable:
// written and read again, it gives the same bytes and needs no further repair.
#include <cstdlib>
#include <string_view>
#include <vector>

#include "GAME/data/settings_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const PUZZLE_PLAYER_PROFILE defaults = DefaultSettings(1024 * 768, 1920 * 1080, false);
    std::vector<std::string> repairs;
    PUZZLE_PLAYER_PROFILE r = DecodeSettingsFile(
        std::string_view(reinterpret_cast<const char*>(data), size), defaults, &repairs);
    std::vector<std::string> again;
    PUZZLE_PLAYER_PROFILE back = DecodeSettingsFile(EncodeSettingsFile(r), defaults, &again);
    if (!again.empty() || PackSettings(back) != PackSettings(r)) std::abort();
    return 0;
}
