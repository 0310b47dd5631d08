// "strings.xml": besides reading, every text that passed the format check is drawn with the
// values its caller passes, so a width that stalls printf shows as a slow input.
#include <cstdio>

#include "GAME/data/tables.h"
#include "tables.h"

namespace {

void ReadAndFormat(const pugi::xml_node& root) {
    ReadStringsTable(root);
    char out[600];
    for (const char* text : {chTEXT_SCORE_UP, chTEXT_CHANGE_SCREEN_COUNT, chTEXT_FRAME_COMPLEAT})
        if (text) std::snprintf(out, sizeof out, text, 123456);
    if (chTEXT_SCORE_BOARD_ITEM_TIME) std::snprintf(out, sizeof out, chTEXT_SCORE_BOARD_ITEM_TIME, 2, 5, 2, 7);
    if (chTEXT_MAIN_HEADER) std::snprintf(out, sizeof out, chTEXT_MAIN_HEADER, "player");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::ReadTable(data, size, ReadAndFormat);
}
