// A crash in the middle of a write never leaves a damaged file: a child process rewrites a file
// in a loop through the game's own writer and is killed (SIGKILL) at a random moment; the
// file must then hold either the old or the new content, whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <thread>

#include "GAME/data/profile.h"
#include "GAME/data/settings_record.h"
#include "unit/data_support.h"

using data_test::DataHome;
using data_test::FakeVideo;

namespace {

constexpr int kKills = 200;

// Forks a child that runs write(i) for i = 0, 1, 2 ... until it is killed, kills it after a
// random pause, and checks the file each time. `valid` holds every complete content.
void KillWhileWriting(const std::string& path, const std::function<void(int)>& write,
                      const std::set<std::string>& valid) {
    std::mt19937 rng(2026);
    std::uniform_int_distribution<int> pauseUs(0, 2500);
    int interrupted = 0;
    for (int k = 0; k < kKills; ++k) {
        std::cout.flush();
        std::fflush(stdout);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The writers log every save; the child's lines would only flood the test's log.
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            for (int i = k;; ++i) write(i);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status)) ++interrupted;
        std::string bytes = testutil::ReadBytes(path);
        ASSERT_TRUE(valid.count(bytes)) << "kill " << k << " left " << bytes.size() << " bytes";
    }
    EXPECT_EQ(interrupted, kKills);
}

}  // namespace

TEST(CrashSafety, KilledWhileWritingTheLastPlayer) {
    DataHome home;
    home.MakeRoot();
    const std::string names[2] = {"Anna", "Борис Длинноимённый-Игрок"};
    FakeVideo video;
    PROFILE profile(nullptr, &video);
    profile.WriteLastPlayer();
    const std::string first = home.Get("LC.pzl");
    KillWhileWriting(home.root + "/LC.pzl",
                     [&](int i) {
                         profile.name = names[i % 2];
                         profile.WriteLastPlayer();
                     },
                     {first, names[0], names[1]});
}

TEST(CrashSafety, KilledWhileSavingTheSettingsRecord) {
    DataHome home;
    home.MakeRoot();
    home.Put("LC.pzl", "Anna");
    FakeVideo video;
    PROFILE profile(nullptr, &video);
    // Two records of different lengths on disk: one 0x0A more in the second.
    PUZZLE_PLAYER_PROFILE a = *profile.GetSettings(), b = a;
    a.score = 26;
    b.score = 10;
    b.pieces = 10;
    const std::string path = home.root + "/Anna/set.bin";
    KillWhileWriting(path,
                     [&](int i) {
                         *profile.GetSettings() = i % 2 ? b : a;
                         profile.SaveSettings();
                     },
                     {testutil::ReadBytes(path), EncodeSettingsFile(a), EncodeSettingsFile(b)});
}
