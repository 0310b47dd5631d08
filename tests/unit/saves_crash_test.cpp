// A save killed with SIGKILL at a random moment of its write leaves either the old or the new
// complete file, never a torn one, and whatever the kill leaves behind is never listed as a
// save. A child process rewrites one save over and over; the parent kills it at random.
// Its own executable: it forks, so it must run with no other threads alive.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "GAME/data/save_format.h"
#include "GAME/data/save_paths.h"
#include "platform/files.h"
#include "unit/test_support.h"

namespace fs = std::filesystem;

namespace {

// A large save (a 1000-piece puzzle) so the kill often lands inside a write.
std::string Bytes(int variant) {
    SAVE_RECORD r;
    r.ImgAdr = "lnd01.jpg";
    r.ImgSmAdr = "lnd01.jpg";
    r.ImgPkAdr = "DATA/low";
    r.Min = 27;
    r.regF = 1000 - variant;
    r.regCg = variant;
    for (int i = 0; i < 1008; ++i)
        r.pieces.push_back({float(i % 900) + 0.25f * variant, float(i / 3), i % 4, variant, 0});
    return SaveXml(r);
}

}  // namespace

TEST(SaveCrash, KilledWritesLeaveAWholeFile) {
    testutil::TempDir dir("pelmora_savecrash_");
    const std::string path = dir / "7.pzl";
    const std::string oldBytes = Bytes(1), newBytes = Bytes(2);
    ASSERT_TRUE(WriteSaveFile(path, oldBytes));

    std::mt19937 random(20261212);
    int sawOld = 0, sawNew = 0;
    constexpr int kKills = 200;
    for (int k = 0; k < kKills; ++k) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                WriteSaveFile(path, newBytes);
                WriteSaveFile(path, oldBytes);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string now = testutil::ReadBytes(path);
        ASSERT_TRUE(now == oldBytes || now == newBytes)
            << "kill " << k << " left " << now.size() << " bytes";
        (now == oldBytes ? sawOld : sawNew) += 1;
        // Only the save itself is a save; a temporary left by the kill is not listed.
        const auto listed = plat::ListDir(dir.path, "*.pzl");
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].name, "7.pzl");
        for (const auto& e : fs::directory_iterator(dir.path))
            if (e.path().filename() != "7.pzl") fs::remove(e.path());
    }
    RecordProperty("old", sawOld);
    RecordProperty("new", sawNew);
}
