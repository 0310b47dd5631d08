// Resource packs: the bytes are a pack file; every entry is looked up by its stored name and
// read with the game's password, as the loaders do.
#include <minizip/unzip.h>

#include <string>
#include <vector>

#include "ST/filesys.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    fuzz::WriteFile("pack", data, size);
    std::vector<std::string> names;
    if (unzFile zip = unzOpen("pack")) {
        for (int r = unzGoToFirstFile(zip); r == UNZ_OK && names.size() < 64; r = unzGoToNextFile(zip)) {
            char name[512];
            unz_file_info info;
            if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
            name[sizeof name - 1] = '\0';
            names.push_back(name);
        }
        unzClose(zip);
    }
    names.push_back("absent.png");
    JFILESYS fs;
    for (const std::string& name : names) {
        if (fs.OpenPack("pack") != 1) break;
        if (fs.FindEntry(name.c_str()) == 1) {
            for (const char* password : {PACK_PASSWORD, MUSIC_PACK_PASSWORD}) {
                if (fs.ReadEntry(password) == 1) {
                    volatile unsigned char sink = 0;
                    const unsigned char* bytes = fs.EntryData();
                    for (unsigned long i = 0; i < fs.EntrySize(); i += 4096) sink = sink ^ bytes[i];
                }
                fs.FreeData();
            }
        }
        fs.ClosePack();
    }
    return 0;
}
