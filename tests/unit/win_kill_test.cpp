// A win from a resumed save, killed (SIGKILL) at random moments: a child process loads the
// save into a real table, makes the last join as a player would, runs the frames of the
// closing effect, the level win and the commit of the win (the scores row, the settings
// record, then the save deleted). Whatever moment the kill lands on, the save still loads or
// the row and the record both hold the win; never neither.
// Its own executable: it forks, so it must run with no other threads alive.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "GAME/data/profile.h"
#include "GAME/data/scores.h"
#include "GAME/data/settings_record.h"
#include "GAME/play/save_file.h"
#include "GAME/shell/trophies.h"
#include "GAME/shell/win_dialog.h"
#include "platform/files.h"
#include "play_interact_world.h"
#include "unit/data_support.h"

namespace fs = std::filesystem;
using playtest::World;

namespace {

constexpr int kArea = 480000;
constexpr int kKills = 200;

// The child's whole run after the fork: load, signal `go` on the pipe, win, commit, exit 0.
[[noreturn]] void WinInChild(World& w, PROFILE& profile, const std::string& save, int go) {
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    auto* table = new GAME::PUZZLE_PIECES_SYSTEM();
    if (table->LoadSave(save.c_str(), profile.GetSettings(), kArea) != 0) _exit(3);
    table->Reset(0);
    w.sys = table;
    std::unique_ptr<GAME::JDIALOGWIN> dialog;
    table->hooks.levelWin = [&](GAME::PUZZLE_PIECES_SYSTEM& t) {
        dialog.reset(LevelWin(t, profile.GetSettings(), {}));
    };
    w.Frames(5);
    if (::write(go, "g", 1) != 1) _exit(4);
    if (!playtest::JoinOne(w) || table->regF != 1) _exit(5);
    for (int k = 0; k < 3000; ++k) {
        if (w.Frame() != GAME::TABLE_SOLVED) continue;
        _exit(SaveSolvedScore(*table, profile, nullptr) == SOLVED_SCORE::WRITTEN ? 0 : 6);
    }
    _exit(7);
}

}  // namespace

TEST(WinKill, AKilledWinLeavesTheSaveOrTheRowAndTheRecord) {
    data_test::DataHome home;
    home.MakeRoot();
    home.Put("LC.pzl", "Anna");
    fs::create_directories(home.root + "/Anna");
    chProgressFile = "Progress.xml";
    data_test::FakeVideo video;
    PROFILE profile(nullptr, &video);
    const std::string folder = profile.PlayerFolder();
    ASSERT_FALSE(folder.empty());

    // A puzzle two parts from whole, saved as a player leaving it would.
    World w;
    ASSERT_TRUE(w.StartPuzzle(300, 225, 3, false));
    ASSERT_TRUE(playtest::JoinUntil(w, 2));
    ASSERT_TRUE(w.sys->SavePuzzle(folder.c_str(), kArea));
    const std::string save = folder + "1.pzl", scores = folder + "Progress.xml";
    const std::string setBin = folder + "set.bin";
    const std::string saveBytes = testutil::ReadBytes(save);
    const std::string recordBytes = testutil::ReadBytes(setBin);
    const std::string picture = w.sys->ImgAdr;
    const int doneBefore = profile.GetSettings()->puzzlesDone;
    ASSERT_FALSE(saveBytes.empty());
    ASSERT_FALSE(recordBytes.empty());

    auto restore = [&] {
        for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
        data_test::WriteBytes(save, saveBytes);
        data_test::WriteBytes(setBin, recordBytes);
    };
    // Forks the child; after its signal, waits `delay` (none: until it ends) and kills it.
    // The exit status, or -SIGKILL when the kill came first.
    auto run = [&](std::chrono::microseconds delay, bool kill, double* took) {
        int pipeFd[2];
        EXPECT_EQ(::pipe(pipeFd), 0);
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFd[0]);
            WinInChild(w, profile, save, pipeFd[1]);
        }
        ::close(pipeFd[1]);
        char byte = 0;
        const bool went = ::read(pipeFd[0], &byte, 1) == 1;
        ::close(pipeFd[0]);
        const auto start = std::chrono::steady_clock::now();
        if (went && kill) {
            std::this_thread::sleep_for(delay);
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (took) *took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(went) << "the child never reached the win";
        return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
    };
    auto winRecorded = [&] {
        std::string bytes;
        if (!plat::ReadAll(scores, bytes)) return false;
        const SCORES_READ read = ParseScores(bytes);
        if (!read.whole || read.rows.size() != 1 || read.rows[0].face != picture) return false;
        const PUZZLE_PLAYER_PROFILE record =
            DecodeSettingsFile(testutil::ReadBytes(setBin), PUZZLE_PLAYER_PROFILE());
        return record.puzzlesDone == doneBefore + 1;
    };
    auto saveLoads = [&] {
        SAVE_RECORD record;
        std::string why;
        return GAME::CheckSavedPuzzle(save, record, why);
    };

    // Unkilled, the win ends with the row and the record written and the save gone.
    restore();
    double took = 0;
    ASSERT_EQ(run({}, false, &took), 0);
    EXPECT_TRUE(winRecorded());
    EXPECT_FALSE(fs::exists(save));

    std::mt19937 random(20261213);
    std::uniform_real_distribution<double> at(0.0, took * 1.1);
    int keptSave = 0, recorded = 0, both = 0;
    for (int k = 0; k < kKills; ++k) {
        restore();
        run(std::chrono::microseconds(int64_t(at(random) * 1e6)), true, nullptr);
        const bool loads = saveLoads(), holds = winRecorded();
        ASSERT_TRUE(loads || holds) << "kill " << k << " lost both the save and the win";
        keptSave += loads;
        recorded += holds;
        both += loads && holds;
    }
    RecordProperty("saveKept", keptSave);
    RecordProperty("winRecorded", recorded);
    RecordProperty("both", both);
    std::printf("kills: save kept %d, win recorded %d, both %d (win took %.1f ms)\n", keptSave,
                recorded, both, took * 1e3);
    EXPECT_GT(keptSave, 0);
    EXPECT_GT(recorded, 0);
}
