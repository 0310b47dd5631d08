// The text-mode record reader (0x0D 0x0A read back as 0x0A) that fixed-size records go through.
// The first byte picks the record size, the rest is the file.
#include <vector>

#include "ST/filesys.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::WriteFile("record.bin", data + 1, size - 1);
    const int recordSize = data[0] * 16;
    std::vector<unsigned char> record(size_t(recordSize) + 1, 0);
    JFILESYS::ReadTextFile("record.bin", record.data(), recordSize);
    return 0;
}
