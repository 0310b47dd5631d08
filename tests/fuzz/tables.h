// The three start-up tables: the bytes are the file, parsed as the loader parses it, then
// read into the global slots.
#pragma once

#include <pugixml.hpp>

#include "GAME/data/loader.h"
#include "fuzz_support.h"

namespace fuzz {

inline int ReadTable(const uint8_t* data, size_t size, void (*read)(const pugi::xml_node&)) {
    Quiet();
    pugi::xml_document doc;
    doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
    read(doc.first_child());
    FreeTableTexts();
    return 0;
}

}  // namespace fuzz
