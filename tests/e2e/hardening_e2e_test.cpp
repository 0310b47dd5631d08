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

#include "platform/files.h"
#include "unit/test_support.h"

namespace {

namespace fs = std::filesystem;
using testutil::ReadBytes;
using testutil::Shell;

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

struct HostileGameFolder : ::testing::Test {
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
        if (std::system("command -v zip >/dev/null && command -v unzip >/dev/null") != 0)
            GTEST_SKIP() << "zip tools not installed";
        char tmpl[] = "/tmp/pelmora_hostile_XXXXXX";
        dir = ::mkdtemp(tmpl);
        const fs::path built = PELMORA_GAME_DIR;
        fs::create_directories(dir + "/game");
        fs::create_directories(dir + "/xdg");
        fs::copy(built / "DATA", dir + "/game/DATA");
        for (const char* f : {"Font_big.fnt", "PuzzleComix.fnt", "numbers.fnt", "pzls.xml"})
            fs::copy_file(built / f, dir + "/game/" + f);
    }
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (!dir.empty()) plat::RemoveTree(dir);
    }
    std::string Log() const { return ReadBytes(dir + "/out.txt"); }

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

    void Start() {
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (chdir((dir + "/game").c_str()) != 0) _exit(90);
            setenv("XDG_DATA_HOME", (dir + "/xdg").c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
#if !defined(__SANITIZE_ADDRESS__)
            // 1 GiB of data (heap and private writable mappings): an allocation beyond it fails
            // as it would on a small machine. The address space is left alone, which the GL
            // driver's threads reserve generously. AddressSanitizer's shadow counts as data.
            const rlimit limit{1ul << 30, 1ul << 30};
            if (setrlimit(RLIMIT_DATA, &limit) != 0) _exit(94);
#endif
            if (!freopen((dir + "/out.txt").c_str(), "w", stdout)) _exit(91);
            if (!freopen((dir + "/err.txt").c_str(), "w", stderr)) _exit(92);
            execl(PELMORA_GAME_DIR "/pelmora2", "pelmora2", static_cast<char*>(nullptr));
            _exit(93);
        }
    }
    bool Reaped() {
        if (status >= 0) return true;
        int st = 0;
        if (waitpid(pid, &st, WNOHANG) != pid) return false;
        status = WIFEXITED(st) ? WEXITSTATUS(st) : 1000 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
        pid = -1;
        return true;
    }
    // Waits (up to 120 s) until text is in the log.
    bool WaitLog(const std::string& text) {
        for (int i = 0; i < 1200; ++i) {
            if (Log().find(text) != std::string::npos) return true;
            if (Reaped()) return Log().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Waits (up to 60 s) for the game to end; its exit code, or 1000 + signal.
    int WaitExit() {
        for (int i = 0; i < 600 && !Reaped(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return status;
    }
    std::string Window() {
        std::string id = Shell("xdotool search --all --pid " + std::to_string(pid) + " --class REVEZEV 2>/dev/null | head -1");
        id.erase(id.find_last_not_of("\r\n") + 1);
        return id;
    }

    std::string dir;
    pid_t pid = -1;
    int status = -1;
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

    Start();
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

    const std::string win = Window();
    ASSERT_FALSE(win.empty());
    for (int i = 0; i < 50; ++i) {
        Shell("xdotool windowactivate --sync " + win + " windowfocus --sync " + win + " 2>/dev/null");
        std::string focused = Shell("xdotool getwindowfocus 2>/dev/null");
        focused.erase(focused.find_last_not_of("\r\n") + 1);
        if (focused == win) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Shell("xdotool keydown ctrl+q sleep 0.15 keyup ctrl+q");
    EXPECT_EQ(108, WaitExit()) << Log() << ReadBytes(dir + "/err.txt");
}

}  // namespace
