// Saved puzzles ("N.pzl"): a save the reader accepts must write back and read again.
#include <cstdlib>
#include <string>

#include "GAME/data/save_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    SAVE_RECORD record;
    std::string why;
    if (ParseSave(bytes, record, why)) {
        SAVE_RECORD again;
        if (!ParseSave(SaveXml(record), again, why)) std::abort();
    }
    return 0;
}
