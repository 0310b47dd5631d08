// The real game in a game folder where a sound, an image, a font page, a font descriptor and a
// whole pack have been replaced by hostile files: it still reaches its menu within 1 GB of
// of data, says what it refused in its log, and closes normally on Ctrl+Q.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "e2e/game_driver.h"

namespace {

namespace fs = std::filesystem;
using testutil::ReadBytes;

const std::string kRepro = std::string(PELMORA_SOURCE_DIR) + "/tests/fuzz/repro/";

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The pack with every entry's sizes, in its local headers and its central directory, claiming
// 2 GiB.
std::string ClaimHugeSizes(std::string zip) {
    auto put = [&](size_t at) {
        for (int i = 0; i < 4; ++i) zip[at + size_t(i)] = char((0x7FFFFFF0u >> (8 * i)) & 0xff);
    };
    for (size_t at = 0; (at = zip.find("PK\x03\x04", at)) != std::string::npos; at += 4) {
        put(at + 18);
        put(at + 22);
    }
    for (size_t at = 0; (at = zip.find("PK\x01\x02", at)) != std::string::npos; at += 4) {
        put(at + 20);
        put(at + 24);
    }
    return zip;
}

struct HostileGameFolder : e2e::GameDriver {
    void SetUp() override {
        GameDriver::SetUp();
        if (IsSkipped()) return;
        if (std::system("command -v zip >/dev/null && command -v unzip >/dev/null") != 0)
            GTEST_SKIP() << "zip tools not installed";
        // A copy of the packs, not the link to build/game's: some are replaced below.
        fs::remove(dir + "/game/DATA");
        fs::copy(fs::path(PELMORA_GAME_DIR) / "DATA", dir + "/game/DATA");
    }

    // Replaces one entry of a pack with bytes, re-encrypting the pack with the standard tool.
    void ReplaceEntry(const std::string& pack, const std::string& password, const std::string& entry,
                      const std::string& bytes) {
        const std::string work = dir + "/unpacked";
        fs::remove_all(work);
        fs::create_directories(work);
        const std::string path = dir + "/game/DATA/" + pack;
        ASSERT_EQ(0, std::system(("unzip -qq -P '" + password + "' '" + path + "' -d '" + work + "'").c_str()));
        ASSERT_TRUE(fs::exists(work + "/" + entry)) << entry;
        WriteBytes(work + "/" + entry, bytes);
        fs::remove(path);
        ASSERT_EQ(0, std::system(("cd '" + work + "' && zip -qq -r -P '" + password + "' '" + path +
                                  ".zip' . && mv '" + path + ".zip' '" + path + "'").c_str()));
        fs::remove_all(work);
    }

    // Starts the game with 1 GiB of data (heap and private writable mappings): an allocation
    // beyond it fails as on a small machine. The address space is left alone, which the GL
    // driver's threads reserve generously; under AddressSanitizer, whose shadow counts as data,
    // there is no limit. The game inherits the limit; this process gets its own back.
    void StartLimited() {
#if defined(__SANITIZE_ADDRESS__)
        Start();
#else
        rlimit old{};
        ASSERT_EQ(0, getrlimit(RLIMIT_DATA, &old));
        const rlimit limit{1ul << 30, old.rlim_max};
        ASSERT_EQ(0, setrlimit(RLIMIT_DATA, &limit));
        Start();
        ASSERT_EQ(0, setrlimit(RLIMIT_DATA, &old));
#endif
    }
};

TEST_F(HostileGameFolder, ReachesTheMenuWithinAGigabyteAndClosesNormally) {
    // A sound the mixer's WAV loader would divide by zero on, an image claiming 4 GB, a font page
    // claiming 100000 x 100000 texels, a descriptor with glyphs off its page, and a whole pack
    // whose entries claim 2 GiB each (read by the loading thread).
    ReplaceEntry("music", "pilot.vex", "gui_click.ogg", ReadBytes(kRepro + "sound/wav_1hz"));
    ReplaceEntry("menu", "vobn4", "Cursor.png", ReadBytes(kRepro + "image/tga_claims_4g"));
    ReplaceEntry("fonts", "vobn4", "numbers_0.png", ReadBytes(kRepro + "image/png_claims_100000"));
    std::string numbers = ReadBytes(dir + "/game/numbers.fnt");
    const size_t at = numbers.find("<char ");
    ASSERT_NE(std::string::npos, at);
    numbers.insert(at, "<char id=\"48\" x=\"2147483647\" y=\"0\" width=\"2147483647\" height=\"-5\" "
                       "yoffset=\"-2147483648\"/>\n");
    WriteBytes(dir + "/game/numbers.fnt", numbers);
    WriteBytes(dir + "/game/DATA/effects", ClaimHugeSizes(ReadBytes(dir + "/game/DATA/effects")));

    StartLimited();
    ASSERT_TRUE(WaitLog("Settings off ok\n")) << Log() << ReadBytes(dir + "/err.txt");
    const std::string log = Log();
    EXPECT_NE(std::string::npos, log.find("sound refused")) << log;
    EXPECT_NE(std::string::npos, log.find("Zip textue not load 2 Cursor.png")) << log;
    EXPECT_NE(std::string::npos, log.find("Zip textue not load 2 numbers_0.png")) << log;
    EXPECT_NE(std::string::npos, log.find("font numbers.fnt: 1 glyphs outside the page refused")) << log;
    EXPECT_NE(std::string::npos, log.find("sizes do not fit the pack")) << log;

    // Its peak resident size so far.
    const std::string status = ReadBytes("/proc/" + std::to_string(pid) + "/status");
    const size_t hwm = status.find("VmHWM:");
    ASSERT_NE(std::string::npos, hwm);
    EXPECT_LT(std::stol(status.substr(hwm + 6)), 1024l * 1024) << "kB";

    WaitForMenu();
    Key("ctrl+q", 81);
    EXPECT_EQ(108, WaitExit()) << Log() << ReadBytes(dir + "/err.txt");
}

}  // namespace
