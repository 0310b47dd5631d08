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
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <thread>

#include "GAME/data/profile.h"
#include "GAME/data/settings_record.h"
#include "GAME/data/scores.h"
#include "GAME/data/tables.h"
#include "unit/data_support.h"
#include "platform/string_warnings.h"

using data_test::DataHome;
using data_test::FakeVideo;

namespace {

constexpr int kKills = 200;

std::function<bool(const std::string&)> OneOf(std::set<std::string> contents) {
    return [contents](const std::string& bytes) { return contents.count(bytes) > 0; };
}

// Forks a child that runs write(i) for i = 0, 1, 2 ... until it is killed, kills it after a
// random pause, and checks the file each time with `whole`.
void KillWhileWriting(const std::string& path, const std::function<void(int)>& write,
                      const std::function<bool(const std::string&)>& whole) {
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
        ASSERT_TRUE(whole(bytes)) << "kill " << k << " left " << bytes.size() << " bytes";
    }
    EXPECT_EQ(interrupted, kKills);
}

// A user root whose current player Anna keeps her scores in "Progress.xml".
struct AnnasScores {
    AnnasScores() {
        home.MakeRoot();
        home.Put("LC.pzl", "Anna");
        chProgressFile = "Progress.xml";
        profile = std::make_unique<PROFILE>(nullptr, &video);
    }
    DataHome home;
    FakeVideo video;
    std::unique_ptr<PROFILE> profile;
};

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
                     OneOf({first, names[0], names[1]}));
}

// Adding a player makes its folder before "LC.pzl" names it: whatever moment a kill lands on,
// the last player named has a folder.
TEST(CrashSafety, KilledWhileAddingAPlayer) {
    DataHome home;
    home.MakeRoot();
    FakeVideo video;
    PROFILE profile(nullptr, &video);
    KillWhileWriting(home.root + "/LC.pzl",
                     [&](int i) {
                         PELMORA_STRING_FALSE_POSITIVES_BEGIN
                         profile.name = "P" + std::to_string(i);
                         PELMORA_STRING_FALSE_POSITIVES_END
                         profile.WriteLastPlayer();
                     },
                     [&](const std::string& bytes) {
                         return !bytes.empty() &&
                                std::filesystem::is_directory(home.root + "/" + bytes);
                     });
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
                     OneOf({testutil::ReadBytes(path), EncodeSettingsFile(a), EncodeSettingsFile(b)}));
}

// The scores file grows by one row per write: after any kill it parses whole, with no row lost.
TEST(CrashSafety, KilledWhileAppendingAScore) {
    AnnasScores anna;
    DataHome& home = anna.home;
    PROFILE& profile = *anna.profile;
    SaveScore(profile, {"first.jpg", 1, 4, false, 1.5});
    const std::string path = home.root + "/Anna/Progress.xml";
    size_t rows = 1;
    PELMORA_STRING_FALSE_POSITIVES_BEGIN
    KillWhileWriting(path, [&](int i) { SaveScore(profile, {"p" + std::to_string(i) + ".jpg", i, 4, true, 2}); },
                     [&](const std::string& bytes) {
                         SCORES_READ read = ParseScores(bytes);
                         bool ok = read.whole && read.rows.size() >= rows && read.rows[0].face == "first.jpg";
                         rows = read.rows.size();
                         return ok;
                     });
    PELMORA_STRING_FALSE_POSITIVES_END
    EXPECT_FALSE(home.Has("Anna/Progress.xml.bad")) << "never seen as damaged";
}

// A damaged scores file under a win killed at a random moment: the file in place is always the
// damaged one, whole, or a whole new one that starts with every row that survived in it; every
// copy kept aside is the damaged file itself.
TEST(CrashSafety, KilledWhileReplacingADamagedScoresFile) {
    AnnasScores anna;
    DataHome& home = anna.home;
    PROFILE& profile = *anna.profile;
    std::string damaged = FormatScores({{"a.jpg", 1, 4, false, 1}, {"b.jpg", 2, 4, true, 2},
                                        {"c.jpg", 3, 4, false, 3}});
    damaged.resize(damaged.size() - 8);  // the closing tag gone
    const std::string folder = home.root + "/Anna";
    const std::string path = folder + "/Progress.xml";
    std::mt19937 rng(38);
    std::uniform_int_distribution<int> pauseUs(0, 1500);
    int replaced = 0, untouched = 0;
    constexpr int kTries = 100;
    for (int k = 0; k < kTries; ++k) {
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().filename().string().rfind("Progress.xml", 0) == 0)
                std::filesystem::remove(e.path());
        home.Put("Anna/Progress.xml", damaged);
        std::cout.flush();
        std::fflush(stdout);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            for (int i = 0;; ++i) SaveScore(profile, {"win" + std::to_string(i) + ".jpg", i, 4, true, 5});
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string bytes = testutil::ReadBytes(path);
        if (bytes == damaged) {
            ++untouched;
        } else {
            const SCORES_READ read = ParseScores(bytes);
            ASSERT_TRUE(read.whole) << "kill " << k << " left " << bytes.size() << " bytes";
            ASSERT_GE(read.rows.size(), 4u) << "kill " << k;
            EXPECT_EQ(read.rows[0].face, "a.jpg");
            EXPECT_EQ(read.rows[2].face, "c.jpg");
            EXPECT_EQ(read.rows[3].face, "win0.jpg");
            ++replaced;
        }
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("Progress.xml.bad", 0) == 0) {
                EXPECT_EQ(testutil::ReadBytes(e.path().string()), damaged) << name;
            }
        }
    }
    std::cout << "damaged file in place " << untouched << ", replaced " << replaced << "\n";
    EXPECT_EQ(untouched + replaced, kTries);
}
