// "set.bin", the player's settings record, as its decoder reads the file's bytes.
#include <string>
#include <string_view>
#include <vector>

#include "GAME/data/settings_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> repairs;
    const PUZZLE_PLAYER_PROFILE record =
        DecodeSettingsFile(bytes, DefaultSettings(1024 * 768, 1920 * 1080, false), &repairs);
    RecordNameText(record);
    EncodeSettingsFile(record);
    return 0;
}
