// The real game in a game folder where a sound, an image, a font page, a font descriptor and a
// whole pack have been replaced by hostile files: it still reaches its menu within 1 GB of
// of data, says what it refused in its log, and closes normally on Ctrl+Q.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "ST/sound.h"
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

    // Unpacks a pack, lets edit change the files of the folder it was unpacked into, and packs
    // it again, encrypted with the standard tool.
    void Repack(const std::string& pack, const std::string& password,
                const std::function<void(const std::string& work)>& edit) {
        const std::string work = dir + "/unpacked";
        fs::remove_all(work);
        fs::create_directories(work);
        const std::string path = dir + "/game/DATA/" + pack;
        ASSERT_EQ(0, std::system(("unzip -qq -P '" + password + "' '" + path + "' -d '" + work + "'").c_str()));
        edit(work);
        fs::remove(path);
        ASSERT_EQ(0, std::system(("cd '" + work + "' && zip -qq -r -P '" + password + "' '" + path +
                                  ".zip' . && mv '" + path + ".zip' '" + path + "'").c_str()));
        fs::remove_all(work);
    }

    // Replaces one entry of a pack with bytes.
    void ReplaceEntry(const std::string& pack, const std::string& password, const std::string& entry,
                      const std::string& bytes) {
        Repack(pack, password, [&](const std::string& work) {
            ASSERT_TRUE(fs::exists(work + "/" + entry)) << entry;
            WriteBytes(work + "/" + entry, bytes);
        });
    }

    // Replaces every entry of a pack (27 of them) with the same bytes.
    void ReplaceAllEntries(const std::string& pack, const std::string& password,
                           const std::string& bytes) {
        Repack(pack, password, [&](const std::string& work) {
            int n = 0;
            for (const auto& entry : fs::directory_iterator(work)) {
                WriteBytes(entry.path().string(), bytes);
                ++n;
            }
            ASSERT_EQ(27, n);
        });
    }

    // One start to the menu: the seconds from the first sound load to the font load that
    // follows the last, and the peak resident size at the menu (kB). The game is then killed:
    // closing normally is the other test's business.
    struct Figures {
        double soundSeconds = 0;
        long peakKb = 0;
        std::string log;
    };
    Figures RunToMenu() {
        Figures f;
        // The last start's log must not answer for this one.
        fs::remove(dir + "/out.txt");
        Start();
        using Clock = std::chrono::steady_clock;
        Clock::time_point soundStart{}, soundEnd{};
        const Clock::time_point limit = Clock::now() + std::chrono::seconds(120);
        while (Clock::now() < limit) {
            const std::string log = Log();
            const size_t at = log.find("Sound ini...");
            if (at != std::string::npos && soundStart == Clock::time_point{}) soundStart = Clock::now();
            if (at != std::string::npos && log.find("loading font ", at) != std::string::npos) {
                soundEnd = Clock::now();
                break;
            }
            if (Reaped()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        f.soundSeconds = std::chrono::duration<double>(soundEnd - soundStart).count();
        EXPECT_TRUE(WaitLog("Settings off ok\n")) << Log();
        const std::string status = ReadBytes("/proc/" + std::to_string(pid) + "/status");
        const size_t hwm = status.find("VmHWM:");
        if (hwm != std::string::npos) f.peakKb = std::stol(status.substr(hwm + 6));
        f.log = Log();
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
        return f;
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
    // A sound the mixer's WAV loader would divide by zero on, an Ogg stream whose failed open
    // leaks inside libvorbisfile (tests/lsan.supp), an image claiming 4 GB, a font page claiming
    // 100000 x 100000 texels, a descriptor with glyphs off its page, and a whole pack whose
    // entries claim 2 GiB each (read by the loading thread).
    ReplaceEntry("music", "pilot.vex", "gui_click.ogg", ReadBytes(kRepro + "sound/wav_1hz"));
    ReplaceEntry("music", "pilot.vex", "tools_sort.ogg",
                 ReadBytes(kRepro + "sound/vorbisfile_leak_on_failed_open"));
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
    EXPECT_EQ(2, Count("sound refused")) << log;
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

// 27 long sounds (a quarter of an hour at 96 kHz each: 92 KB of Ogg, 330 MB decoded) in every
// slot of the music pack, the first of them the menu music: the effects are refused, the music
// streams, and the game reaches its menu within its audio memory bound and within a second of
// the time the generated sounds take. Each kind of start runs twice, alternately, and the
// quicker of each is compared, so a loaded machine does not decide the outcome.
TEST_F(HostileGameFolder, LongSoundsAndMusicStayWithinTheAudioBudget) {
    const std::string generated = ReadBytes(dir + "/game/DATA/music");
    const std::string longest = ReadBytes(kRepro + "sound/vorbis_899s_96khz");
    ASSERT_GT(longest.size(), 90000u);
    ReplaceAllEntries("music", "pilot.vex", longest);
    const std::string hostile = ReadBytes(dir + "/game/DATA/music");

    Figures base[2], bad[2];
    for (int round = 0; round < 2; ++round) {
        WriteBytes(dir + "/game/DATA/music", generated);
        base[round] = RunToMenu();
        WriteBytes(dir + "/game/DATA/music", hostile);
        bad[round] = RunToMenu();
    }
    for (const Figures& f : bad) {
        size_t refused = 0;
        for (size_t at = 0; (at = f.log.find("sound refused: 899 s at 96000 Hz", at)) != std::string::npos; ++at)
            ++refused;
        EXPECT_EQ(25u, refused) << f.log;
        EXPECT_EQ(std::string::npos, f.log.find("music refused")) << f.log;
        EXPECT_EQ(std::string::npos, f.log.find("game_01.ogg not load")) << f.log;
    }
    const double baseSeconds = std::min(base[0].soundSeconds, base[1].soundSeconds);
    const double badSeconds = std::min(bad[0].soundSeconds, bad[1].soundSeconds);
    const long basePeak = std::max(base[0].peakKb, base[1].peakKb);
    const long badPeak = std::max(bad[0].peakKb, bad[1].peakKb);
    std::printf("sound loading: generated %.3f s, hostile %.3f s; peak RSS: generated %ld kB, "
                "hostile %ld kB\n",
                baseSeconds, badSeconds, basePeak, badPeak);
    EXPECT_LE(badSeconds, baseSeconds + 1.0);
    EXPECT_LE(badPeak, basePeak + kAudioMemoryBound / 1024);
    RecordProperty("generated_sound_seconds", std::to_string(baseSeconds));
    RecordProperty("hostile_sound_seconds", std::to_string(badSeconds));
    RecordProperty("generated_peak_kb", std::to_string(basePeak));
    RecordProperty("hostile_peak_kb", std::to_string(badPeak));
}

}  // namespace
