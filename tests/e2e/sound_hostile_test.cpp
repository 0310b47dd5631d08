// The real game with hostile music in its music pack: a track whose codebooks the Vorbis
// decoder would divide by zero on, as the menu's music and as the music of play, and a track
// of one sample frame. The game refuses each with a log line, stays silent in that slot, and
// plays on: through the menu, into a puzzle opened with a real click, and out on Ctrl+Q. The same
// for streams whose setup header asks the decoder for tables that overflow its thread's stack or
// take a gigabyte, as both music tracks and as effects.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "e2e/game_driver.h"
#include "unit/ogg_craft.h"
#include "unit/ogg_tone.h"

namespace {

namespace fs = std::filesystem;
using testutil::ReadBytes;

const char* const kMusicPassword = "pilot.vex";
// The game's peak resident size: the generated sounds leave it near 130 MB. Under the address
// sanitizer its shadow and quarantine add 200-400 MB, still well under the gigabyte the refused
// tables would take.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kPeakLimitMb = 800;
#else
constexpr long kPeakLimitMb = 200;
#endif

const std::string kDivides = "codebook 0 has dimension 0, which the Vorbis decoder divides by\n";

struct HostileMusic : e2e::GameDriver {
    void SetUp() override {
        GameDriver::SetUp();
        if (IsSkipped()) return;
        if (std::system("command -v zip >/dev/null") != 0) GTEST_SKIP() << "zip not installed";
        // A copy of the packs, not the link to build/game's: the music pack is changed.
        fs::remove(dir + "/game/DATA");
        fs::copy(fs::path(PELMORA_GAME_DIR) / "DATA", dir + "/game/DATA");
    }

    // Puts bytes into the music pack as `entry`, in place of the generated track, encrypted
    // with the standard tool as a modder would.
    void ReplaceTrack(const std::string& entry, const std::string& bytes) {
        const std::string work = dir + "/track";
        fs::create_directories(work);
        std::ofstream(work + "/" + entry, std::ios::binary) << bytes;
        const std::string pack = dir + "/game/DATA/music";
        ASSERT_EQ(0, std::system(("cd '" + work + "' && mv '" + pack + "' pack.zip && zip -qq -P " +
                                  kMusicPassword + " pack.zip '" + entry + "' && mv pack.zip '" +
                                  pack + "'").c_str()));
        fs::remove_all(work);
    }

    // Alive after `seconds` more of play, the audio thread mixing all the while.
    bool AliveAfter(double seconds) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        return !Reaped();
    }

    // Opens the catalogue's chosen picture with a click on Play and waits for the pieces to
    // come to rest: the play music has started by then.
    void OpenPuzzle() {
        ASSERT_TRUE(ClickUntil("play", "table end")) << Log();
    }

    // The game's peak resident size so far, in MB.
    long PeakMb() {
        const std::string status = ReadBytes("/proc/" + std::to_string(pid) + "/status");
        const size_t at = status.find("VmHWM:");
        return at == std::string::npos ? -1 : std::stol(status.substr(at + 6)) / 1024;
    }

    // Ctrl+Q, at the menu or at a table (which is saved first): the normal exit.
    void Quit() {
        Key("ctrl+q", 81);
        EXPECT_EQ(108, WaitExit()) << Log();
    }
};

TEST_F(HostileMusic, MenuTrackTheDecoderFaultsOnAndAOneFrameTrackAreRefused) {
    ReplaceTrack("game_01.ogg", testsound::CraftVorbis({.stageBookDim = 0}));
    ReplaceTrack("game_02.ogg", testsound::OggToneFrames(1, 22050, 2));
    Start();
    WaitForMenu();
    if (HasFatalFailure()) return;
    EXPECT_EQ(1, Count("music refused: " + kDivides)) << Log();
    EXPECT_EQ(1, Count("music refused: 0.00005 s at 22050 Hz (1 frames) is shorter than a "
                       "music track's minimum of 1 s\n"))
        << Log();
    EXPECT_EQ(2, Count(" refused: ")) << "the generated sounds all play\n" << Log();
    ASSERT_TRUE(AliveAfter(2.0)) << "exit " << lastStatus << "\n" << Log();
    OpenPuzzle();
    ASSERT_TRUE(AliveAfter(2.0)) << "exit " << lastStatus << "\n" << Log();
    Screenshot("sound_e2e_silent_table.png");  // for a look: the table, played on in silence
    Quit();
}

TEST_F(HostileMusic, PlayTrackTheDecoderFaultsOnIsRefused) {
    ReplaceTrack("game_02.ogg", testsound::CraftVorbis({.stageBookDim = 0}));
    Start();
    WaitForMenu();
    if (HasFatalFailure()) return;
    EXPECT_EQ(1, Count("music refused: " + kDivides)) << Log();
    EXPECT_EQ(1, Count(" refused: ")) << "the generated sounds all play\n" << Log();
    OpenPuzzle();
    ASSERT_TRUE(AliveAfter(2.0)) << "exit " << lastStatus << "\n" << Log();
    Quit();
}

// A codebook of 2^20 entries (a complete code of 20-bit words, 11 bytes of header) that nothing
// uses: the decoder sorts its codewords on the stack of the thread that decodes, 12 MB, and the
// game died there. Thirty lattice books of 524,288 entries in 15 dimensions: over 1 GB of
// tables before the first sample. Each is the menu music or the play music, and an effect; each
// is refused with its log line, and the game reaches its menu and a table within its memory.
TEST_F(HostileMusic, SetupHeadersThatSwampTheDecoderAreRefused) {
    using testsound::CraftVorbis;
    const std::string millionEntries = CraftVorbis({.extraBooks = {{.entries = 1 << 20}}});
    const std::string latticeBooks =
        CraftVorbis({.extraBooks = {{.entries = 524288, .dim = 15, .mapType = 1, .count = 30}}});
    ASSERT_LT(millionEntries.size(), 16000u);
    ASSERT_LT(latticeBooks.size(), 16000u);
    ReplaceTrack("game_01.ogg", millionEntries);
    ReplaceTrack("game_02.ogg", latticeBooks);
    ReplaceTrack("button_over.ogg", millionEntries);
    ReplaceTrack("gui_click.ogg", latticeBooks);
    const std::string perBook = " entries, past the limit of 65536 entries in a codebook\n";
    Start();
    WaitForMenu();
    if (HasFatalFailure()) return;
    for (const char* kind : {"music", "sound"}) {
        EXPECT_EQ(1, Count(std::string(kind) + " refused: codebook 2 has 1048576" + perBook)) << Log();
        EXPECT_EQ(1, Count(std::string(kind) + " refused: codebook 2 has 524288" + perBook)) << Log();
    }
    EXPECT_EQ(4, Count(" refused: ")) << "the generated sounds all play\n" << Log();
    ASSERT_TRUE(AliveAfter(2.0)) << "exit " << lastStatus << "\n" << Log();
    const long menuPeak = PeakMb();
    EXPECT_LT(menuPeak, kPeakLimitMb);
    OpenPuzzle();
    ASSERT_TRUE(AliveAfter(2.0)) << "exit " << lastStatus << "\n" << Log();
    const long tablePeak = PeakMb();
    EXPECT_LT(tablePeak, kPeakLimitMb);
    std::printf("peak resident size: %ld MB at the menu, %ld MB at the table\n", menuPeak, tablePeak);
    Quit();
}

}  // namespace
