// The score board from "Progress.xml" with the texts of "strings.xml": the input is the strings
// file, a NUL byte, then the scores file. Every row is laid out and drawn with a real font as
// the board draws it, so a text that makes printf stall or a number that overflows shows here.
#include <cstring>
#include <pugixml.hpp>
#include <string>

#include "GAME/data/loader.h"
#include "GAME/data/tables.h"
#include "GAME/shell/boards.h"
#include "fuzz_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    JFONT* font = fuzz::SmallFont();
    const auto* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t stringsSize = split ? size_t(split - data) : size;
    pugi::xml_document doc;
    doc.load_buffer(data, stringsSize, pugi::parse_default, pugi::encoding_auto);
    ReadStringsTable(doc.first_child());
    const std::string scores = split ? std::string(reinterpret_cast<const char*>(split + 1),
                                                   size - stringsSize - 1)
                                     : std::string();
    auto* board = new GAME::SCORE_BOARD(font);
    board->AddRows(scores);
    board->Draw(0);
    delete board;
    FreeTableTexts();
    fuzz::ForgetDraws();
    return 0;
}
