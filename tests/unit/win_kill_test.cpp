// A win from a resumed save, killed (SIGKILL) at random moments: a child process loads the
// save into a real table, makes the last join as a player would, then either lets the closing
// effect run to the level win and the commit of the win (the solved table marked in the save,
// the scores row, the save marked counting, the settings record, then the save deleted), or
// leaves during the effect as Ctrl+Q does (the solve reported at once, then the same commit).
// Whatever moment the kill lands on, the row and the record hold the win or the save still
// loads; and a save that is left, resumed and won in a fresh process, brings the win to exactly
// one row and one count, even with another puzzle won in between.
// Its own executable: it forks, so it must run with no other threads alive.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <set>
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

// How the child ends the puzzle once its last piece is home.
enum class ENDING {
    SPARKLES_RUN_OUT,  // the closing effect runs to the level win, then the commit
    QUIT_IN_SPARKLES,  // after `sparkleFrames` frames of the effect, left as Ctrl+Q leaves
};

class WinKill : public ::testing::Test {
protected:
    void SetUp() override {
        home.MakeRoot();
        home.Put("LC.pzl", "Anna");
        fs::create_directories(home.root + "/Anna");
        chProgressFile = "Progress.xml";
        profile = std::make_unique<PROFILE>(nullptr, &video);
        folder = profile->PlayerFolder();
        ASSERT_FALSE(folder.empty());

        // A puzzle two parts from whole, saved as a player leaving it would. It is cut in a
        // child of its own: the cutter's worker threads must never exist in the process that
        // forks the kills (a child would inherit their locks and wait conditions mid-way).
        const long threadsBefore = Threads();
        std::fflush(stdout);
        const pid_t maker = ::fork();
        if (maker == 0) {
            const bool made = w.StartPuzzle(300, 225, 3, false) && playtest::JoinUntil(w, 2) &&
                              w.sys->SavePuzzle(folder.c_str(), kArea);
            _exit(made ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(maker, &status, 0), maker);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the puzzle was made and saved";
        save = folder + "1.pzl";
        scores = folder + "Progress.xml";
        setBin = folder + "set.bin";
        saveBytes = testutil::ReadBytes(save);
        recordBytes = testutil::ReadBytes(setBin);
        SAVE_RECORD made;
        std::string why;
        ASSERT_TRUE(ParseSave(saveBytes, made, why)) << why;
        picture = made.ImgAdr;
        doneBefore = DecodeSettingsFile(recordBytes, PUZZLE_PLAYER_PROFILE()).puzzlesDone;
        ASSERT_EQ(Threads(), threadsBefore) << "no cutter thread in the process that forks the kills";
        ASSERT_FALSE(saveBytes.empty());
        ASSERT_FALSE(recordBytes.empty());
    }

    static long Threads() {
        return long(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
    }

    void Restore() {
        for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
        data_test::WriteBytes(save, saveBytes);
        data_test::WriteBytes(setBin, recordBytes);
    }

    // The child's whole run after the fork: a fresh start of the game (the record read from
    // disk), the save loaded, `go` signalled on the pipe at `signalAt`, the win played and
    // committed; exit 0 when the commit wrote it.
    [[noreturn]] void WinInChild(ENDING ending, int sparkleFrames, bool signalAtQuit, int go) {
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        PROFILE fresh(nullptr, &video);
        auto* table = new GAME::PUZZLE_PIECES_SYSTEM();
        if (table->LoadSave(save.c_str(), fresh.GetSettings(), kArea) != 0) _exit(3);
        table->Reset(0);
        w.sys = table;
        std::unique_ptr<GAME::JDIALOGWIN> dialog;
        table->hooks.levelWin = [&](GAME::PUZZLE_PIECES_SYSTEM& t) {
            dialog.reset(LevelWin(t, fresh.GetSettings(), {}));
        };
        w.Frames(5);
        auto signal = [&] {
            if (::write(go, "g", 1) != 1) _exit(4);
        };
        if (!signalAtQuit) signal();
        // A save left by a killed commit is whole already: its win comes without a join.
        if (table->regF > 1 && (!playtest::JoinOne(w) || table->regF != 1)) _exit(5);
        if (ending == ENDING::QUIT_IN_SPARKLES) {
            for (int k = 0; k < sparkleFrames && table->winState >= 0; ++k) w.Frame();
            if (signalAtQuit) signal();
            // What RecordPendingWin does before Ctrl+Q ends the game.
            table->ReportWinNow();
            _exit(SaveSolvedScore(*table, fresh, nullptr, kArea) == SOLVED_SCORE::WRITTEN ? 0 : 6);
        }
        if (signalAtQuit) signal();
        for (int k = 0; k < 3000; ++k) {
            if (w.Frame() != GAME::TABLE_SOLVED) continue;
            _exit(SaveSolvedScore(*table, fresh, nullptr, kArea) == SOLVED_SCORE::WRITTEN ? 0 : 6);
        }
        _exit(7);
    }

    // Forks the child; after its signal, waits `delay` and kills it (unless kill is false,
    // when it waits for its end). The exit status, or -SIGKILL when the kill came first.
    int Run(ENDING ending, int sparkleFrames, bool signalAtQuit, std::chrono::microseconds delay,
            bool kill, double* took = nullptr) {
        int pipeFd[2];
        EXPECT_EQ(::pipe(pipeFd), 0);
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFd[0]);
            WinInChild(ending, sparkleFrames, signalAtQuit, pipeFd[1]);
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
    }

    // The picture's rows in the scores file (-1 for a file that is not whole) and the puzzles
    // done on disk beyond those before the win.
    int Rows() const {
        std::string bytes;
        if (!plat::ReadAll(scores, bytes)) return 0;
        const SCORES_READ read = ParseScores(bytes);
        if (!read.whole) return -1;
        int n = 0;
        for (const SCORE_ROW& r : read.rows) n += r.face == picture;
        return n;
    }
    int Counted() const {
        return DecodeSettingsFile(testutil::ReadBytes(setBin), PUZZLE_PLAYER_PROFILE()).puzzlesDone -
               doneBefore;
    }
    bool WinRecorded() const { return Rows() == 1 && Counted() == 1; }
    bool SaveLoads() const {
        SAVE_RECORD record;
        std::string why;
        return GAME::CheckSavedPuzzle(save, record, why);
    }

    // kills times: restore, run with the kill at a random moment up to 1.1 times an unkilled
    // run, and check what is left; a save that is left is resumed to its win (unkilled).
    void KillRepeatedly(ENDING ending, bool signalAtQuit, int kills, uint32_t seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> sparkleFrames(0, 330);
        Restore();
        double took = 0;
        ASSERT_EQ(Run(ending, 30, signalAtQuit, {}, false, &took), 0);
        ASSERT_TRUE(WinRecorded()) << "unkilled, the win is recorded";
        ASSERT_FALSE(fs::exists(save)) << "and the save is gone";

        std::uniform_real_distribution<double> at(0.0, took * 1.1);
        int keptSave = 0, recorded = 0, both = 0;
        for (int k = 0; k < kills; ++k) {
            Restore();
            Run(ending, sparkleFrames(random), signalAtQuit,
                std::chrono::microseconds(int64_t(at(random) * 1e6)), true);
            const bool loads = SaveLoads(), holds = WinRecorded();
            ASSERT_TRUE(loads || holds) << "kill " << k << " lost both the save and the win";
            ASSERT_LE(Rows(), 1) << "kill " << k;
            ASSERT_LE(Counted(), 1) << "kill " << k;
            keptSave += loads;
            recorded += holds;
            both += loads && holds;
            if (!loads) continue;
            // The player opens the save again: the win ends up counted exactly once.
            ASSERT_EQ(Run(ENDING::SPARKLES_RUN_OUT, 0, false, {}, false), 0) << "kill " << k;
            ASSERT_TRUE(WinRecorded()) << "kill " << k << ": rows " << Rows() << ", counted "
                                       << Counted() << (holds ? " (recorded before the resume)" : "");
            ASSERT_FALSE(fs::exists(save)) << "kill " << k;
        }
        std::printf("kills: save kept %d, win recorded %d, both %d (an unkilled run %.1f ms)\n",
                    keptSave, recorded, both, took * 1e3);
        EXPECT_GT(keptSave, 0);
        EXPECT_GT(recorded, 0);
    }

    // Every row of the scores file, whatever its picture (-1 for a file that is not whole).
    int AllRows() const {
        std::string bytes;
        if (!plat::ReadAll(scores, bytes)) return 0;
        const SCORES_READ read = ParseScores(bytes);
        return read.whole ? int(read.rows.size()) : -1;
    }
    PUZZLE_PLAYER_PROFILE OnDisk() const {
        return DecodeSettingsFile(testutil::ReadBytes(setBin), PUZZLE_PLAYER_PROFILE());
    }

    // Another puzzle, of another size, started afresh in a child of its own (its cutter's
    // threads die with it), won and recorded in full; true when the child recorded it.
    bool WinAnotherPuzzle() {
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child == 0) {
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            PROFILE fresh(nullptr, &video);
            delete w.sys;
            w.sys = nullptr;
            const bool won = w.StartPuzzle(300, 300, 3, false) && playtest::JoinUntil(w, 1) &&
                             w.sys->ReportWinNow() &&
                             SaveSolvedScore(*w.sys, fresh, nullptr, kArea) == SOLVED_SCORE::WRITTEN;
            _exit(won ? 0 : 1);
        }
        int status = 0;
        return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    data_test::DataHome home;
    data_test::FakeVideo video;
    std::unique_ptr<PROFILE> profile;
    World w;
    std::string folder, save, scores, setBin, saveBytes, recordBytes, picture;
    int doneBefore = 0;
};

TEST_F(WinKill, AKilledWinLeavesTheSaveOrTheRowAndTheRecordAndNeverCountsTwice) {
    KillRepeatedly(ENDING::SPARKLES_RUN_OUT, false, 150, 20261213);
}

// Kills from the moment the player leaves during the sparkles (Ctrl+Q after 0 to 3.3 s of
// them) to the end of the commit.
TEST_F(WinKill, AKilledQuitDuringTheSparklesLeavesTheWinOrASaveThatResumesIntoIt) {
    KillRepeatedly(ENDING::QUIT_IN_SPARKLES, true, 120, 20261214);
}

// The kills above, one after another in one player's folder, each followed by a win of another
// puzzle before the save the kill left is resumed: the other win must neither swallow the
// killed one (its count taken for the killed win's) nor count it again. After every round the
// rows and the count on disk are exactly the wins owed, and the score, pieces and seconds add
// up to those of the rows.
TEST_F(WinKill, KilledWinsWithAnotherWinBeforeEachResumeEndAtExactlyTheWinsOwed) {
    constexpr int kKills = 110;
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> sparkleFrames(0, 330);
    Restore();
    double took = 0;
    ASSERT_EQ(Run(ENDING::SPARKLES_RUN_OUT, 30, false, {}, false, &took), 0);
    Restore();
    std::uniform_real_distribution<double> at(0.0, took * 1.1);
    const PUZZLE_PLAYER_PROFILE start = OnDisk();
    int owed = 0, markedLeft = 0;
    for (int k = 0; k < kKills; ++k) {
        // The puzzle two parts from whole, saved again; what the rounds before wrote stays.
        data_test::WriteBytes(save, saveBytes);
        const ENDING ending = k % 2 ? ENDING::QUIT_IN_SPARKLES : ENDING::SPARKLES_RUN_OUT;
        Run(ending, sparkleFrames(random), ending == ENDING::QUIT_IN_SPARKLES,
            std::chrono::microseconds(int64_t(at(random) * 1e6)), true);
        ++owed;
        const bool left = fs::exists(save);
        markedLeft += left && testutil::ReadBytes(save).find(" won=") != std::string::npos;
        ASSERT_TRUE(left || (AllRows() == owed && OnDisk().puzzlesDone - start.puzzlesDone == owed))
            << "kill " << k << " lost both the save and the win";
        ASSERT_TRUE(WinAnotherPuzzle()) << "kill " << k;
        ++owed;
        if (left) {
            ASSERT_TRUE(SaveLoads()) << "kill " << k;
            ASSERT_EQ(Run(ENDING::SPARKLES_RUN_OUT, 0, false, {}, false), 0) << "kill " << k;
            ASSERT_FALSE(fs::exists(save)) << "kill " << k;
        }
        const PUZZLE_PLAYER_PROFILE now = OnDisk();
        ASSERT_EQ(AllRows(), owed) << "kill " << k;
        ASSERT_EQ(now.puzzlesDone - start.puzzlesDone, owed) << "kill " << k;
    }
    // Score and pieces: the rows' scores and counts add up to what the statistics gained.
    const SCORES_READ read = ParseScores(testutil::ReadBytes(scores));
    int64_t score = 0;
    for (const SCORE_ROW& r : read.rows) score += r.score;
    const PUZZLE_PLAYER_PROFILE end = OnDisk();
    EXPECT_EQ(int64_t(end.score) - start.score, score);
    std::set<std::string> ids(read.wins.begin(), read.wins.end());
    EXPECT_EQ(ids.size(), read.wins.size()) << "every row its own win";
    EXPECT_GT(end.playSeconds, start.playSeconds);
    std::printf("rounds %d: wins owed %d, rows %d, counted %d, kills that left a marked save %d\n",
                kKills, owed, AllRows(), end.puzzlesDone - start.puzzlesDone, markedLeft);
    EXPECT_GT(markedLeft, 0) << "some kills fell inside the win's writes";
}

}  // namespace
