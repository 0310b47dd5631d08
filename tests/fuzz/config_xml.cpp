// "config.xml"
#include "tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::ReadTable(data, size, ReadConfigTable);
}
