// A win whose recording was cut short, on the real binary under Xvfb with real X input:
// - the game is killed (SIGKILL) right after the solved puzzle's marked save reaches the disk;
//   the player starts the game again, wins another puzzle, then resumes the marked save: both
//   wins end in "Progress.xml" and "set.bin", once each, with both scores. strace holds back
//   every look at the scores file (a minute each), so that the kill lands between the marked
//   save and the row every time;
// - the disk is full when a resumed puzzle is won (a small tmpfs as the game's data home): the
//   notice says why, nothing is counted, and after space returns and the player quits by the
//   quit question (which writes "set.bin") and wins the kept save again, there is one row and
//   one puzzle done.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "GAME/data/scores.h"
#include "GAME/data/settings_record.h"
#include "e2e/win_driver.h"
#include "platform/files.h"

namespace {

using testutil::ReadBytes;
using testutil::Shell;
namespace fs = std::filesystem;

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class WinMarked : public e2e::WinDriver {
protected:
    std::vector<std::string> Saves() const {
        std::vector<std::string> out;
        if (fs::exists(Folder()))
            for (const auto& e : fs::directory_iterator(Folder()))
                if (e.path().extension() == ".pzl") out.push_back(e.path().string());
        return out;
    }
    SCORES_READ Rows() const { return ParseScores(ReadBytes(Folder() + "Progress.xml")); }
    PUZZLE_PLAYER_PROFILE Record() const {
        return DecodeSettingsFile(ReadBytes(Folder() + "set.bin"), PUZZLE_PLAYER_PROFILE());
    }
    // The game started again, the last run's log kept as `oldLog`.
    void Restart(const std::string& oldLog) {
        fs::rename(dir + "/out.txt", dir + "/" + oldLog);
        win.clear();
        Start();
        WaitForMenu();
    }
    // From the menu: the saves tab, its first save, play; until the loaded table rests.
    void ResumeTheSave() {
        ASSERT_TRUE(WaitLog("layout save0 ")) << Log();
        Click("savesTab");
        Sleep(800);
        Click("save0");
        const int rests = Count("table end");
        ASSERT_TRUE(ClickUntil("play", "Loading save")) << Log();
        ASSERT_TRUE(WaitLog("table end", rests + 1, 60)) << Log();
    }
    // The row and the count once they are on disk (up to a minute).
    bool Recorded(size_t rows, int done) {
        return WaitFor([&] { return Rows().rows.size() == rows && Record().puzzlesDone == done; }, 60);
    }
};

// Killed right after the marked save lands; another puzzle won; the marked save resumed.
TEST_F(WinMarked, KilledAfterTheMarkThenAnotherWinThenTheResumeCountsBothOnce) {
    if (std::system("command -v strace >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no strace: nothing can hold the scores file's write back for the kill";
    Start();
    WaitForMenu();
    if (HasFatalFailure()) return;
    // Every look at the scores file waits a minute (the first comes once the marked save is
    // written): the kill comes first.
    const std::string scores = Folder() + "Progress.xml";
    const std::string calls = "stat,lstat,newfstatat,statx,access,faccessat,faccessat2,open,openat,"
                              "rename,renameat,renameat2";
    const std::string tracer =
        Shell("strace -f -qq -o '" + dir + "/strace.txt' -p " + std::to_string(pid) + " -P '" + scores +
              "' -e trace=" + calls + " -e inject=" + calls + ":delay_enter=60000000 >/dev/null 2>&1 & echo $!");
    ASSERT_GT(std::atoi(tracer.c_str()), 0) << tracer;
    Sleep(1500);
    ASSERT_TRUE(ClickUntil("play", "Starting")) << Log();
    ASSERT_TRUE(WaitLog("table end", 1, 60)) << Log();
    DropUntil(0);
    if (HasFatalFailure()) return;
    std::string marked;
    ASSERT_TRUE(WaitFor([&] {
        const auto saves = Saves();
        return saves.size() == 1 &&
               (marked = ReadBytes(saves[0])).find("wonState=\"marked\"") != std::string::npos;
    }, 60)) << Log();
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    // The tracer holds the game's end until it lets go of it.
    ::kill(std::atoi(tracer.c_str()), SIGKILL);
    ASSERT_EQ(WaitExit(), 200 + SIGKILL);
    const std::string save = Saves().at(0);
    EXPECT_TRUE(Rows().rows.empty()) << "the kill came before the row";
    EXPECT_EQ(Record().puzzlesDone, 0);

    // Another puzzle, won in full.
    Restart("out_killed.txt");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ClickUntil("play", "Starting")) << Log();
    ASSERT_TRUE(WaitLog("table end", 1, 60)) << Log();
    DropUntil(0);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Recorded(1, 1)) << Log();
    EXPECT_EQ(ReadBytes(save), marked) << "the marked save waits, as it was";
    const int menus = Count("layout save0 ");
    ASSERT_TRUE(ClickUntil("winOk", "layout save0 ")) << Log();
    ASSERT_GT(Count("layout save0 "), menus);

    // The marked save resumed: straight into its win, recorded.
    ResumeTheSave();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Recorded(2, 2)) << Log();
    Sleep(500);
    Screenshot("win_marked_e2e_resumed_win.png");
    const SCORES_READ rows = Rows();
    const PUZZLE_PLAYER_PROFILE record = Record();
    EXPECT_EQ(record.puzzlesDone, 2);
    EXPECT_EQ(record.pieces, 8);
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_GT(rows.rows[0].score, 0);
    EXPECT_GT(rows.rows[1].score, 0);
    EXPECT_EQ(record.score, rows.rows[0].score + rows.rows[1].score) << "both wins' scores";
    EXPECT_EQ(std::set<std::string>(rows.wins.begin(), rows.wins.end()).size(), 2u);
    EXPECT_NE(marked.find("won=\"" + rows.wins[1] + "\""), std::string::npos)
        << "the second row is the marked win's";
    EXPECT_TRUE(WaitFor([&] { return Saves().empty(); }, 10)) << "the save went with its win";
}

// A small tmpfs as the game's data home, filled before the last piece of a resumed puzzle.
class WinFullDisk : public WinMarked {
protected:
    void SetUp() override {
        GameDriver::SetUp();
        if (IsSkipped()) return;
        const std::string why = MountSmallDisk();
        if (!why.empty()) GTEST_SKIP() << why;
        SetUpPlayer();
    }
    void TearDown() override {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            pid = -1;
        }
        if (mounted) ::umount2(Xdg().c_str(), MNT_DETACH);
        GameDriver::TearDown();
    }
    std::string Xdg() const { return dir + "/xdg"; }
    // A mount namespace of the test's own (the mount goes with the process), a 4 MB tmpfs on
    // the data home. "" when mounted, else why not.
    std::string MountSmallDisk() {
        if (::geteuid() != 0) return "mounting a small tmpfs needs root";
        if (::unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + std::strerror(errno);
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("mounts not private: ") + std::strerror(errno);
        if (::mount("tmpfs", Xdg().c_str(), "tmpfs", 0, "size=4m,mode=0755") != 0)
            return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        mounted = true;
        return "";
    }
    // Takes every free block of the data home.
    void Fill() {
        std::FILE* filler = std::fopen((Xdg() + "/filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {}
        while (std::fwrite("x", 1, 1, filler) == 1 && std::fflush(filler) == 0) {}
        std::fclose(filler);
    }
    void Free() { fs::remove(Xdg() + "/filler"); }

    bool mounted = false;
};

TEST_F(WinFullDisk, AWinOnAFullDiskIsCountedOnceAfterSpaceReturns) {
    // A new puzzle, three pieces home, left with a save.
    Start();
    WaitForMenu();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ClickUntil("play", "Starting")) << Log();
    ASSERT_TRUE(WaitLog("table end", 1, 60)) << Log();
    DropUntil(1);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ClickUntil("panelExit", "layout quitYes")) << Log();
    Click("quitYes");
    Sleep(500);
    Key("Return", 13);
    ASSERT_TRUE(WaitLog("Puzzle quit +1")) << Log();
    ASSERT_EQ(Saves().size(), 1u) << Log();
    const std::string save = Saves()[0];

    // Resumed, and won on a full disk: the notice says why; nothing counted.
    ResumeTheSave();
    if (HasFatalFailure()) return;
    Fill();
    if (HasFatalFailure()) return;
    DropUntil(0);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitLog("layout noticeOk", 1, 30)) << Log();
    Sleep(500);
    Screenshot("win_marked_e2e_full_disk_notice.png");
    EXPECT_GT(Count("win not recorded; the save is kept"), 0) << Log();
    EXPECT_TRUE(Rows().rows.empty());
    EXPECT_EQ(Record().puzzlesDone, 0);

    // Space returns; the notice and the win dialog closed, the game left by the quit question
    // (its yes writes "set.bin").
    Free();
    const int menus = Count("layout save0 ");
    Click("noticeOk");
    Sleep(500);
    ASSERT_TRUE(ClickUntil("winOk", "layout save0 ")) << Log();
    ASSERT_GT(Count("layout save0 "), menus) << "back in the menu, the save listed";
    const int questions = Count("layout quitYes");
    Key("Escape", 27);
    ASSERT_TRUE(WaitLog("layout quitYes", questions + 1, 10)) << Log();
    Click("quitYes");
    EXPECT_EQ(WaitExit(), 108) << Log();
    EXPECT_EQ(Record().puzzlesDone, 0) << "the quit's record does not hold the unrecorded win";
    EXPECT_TRUE(Rows().rows.empty());
    ASSERT_TRUE(fs::exists(save)) << "the puzzle stayed among the saves";

    // The kept save won again: one row, one puzzle done.
    Restart("out_full_disk.txt");
    if (HasFatalFailure()) return;
    ResumeTheSave();
    if (HasFatalFailure()) return;
    DropUntil(0);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Recorded(1, 1)) << Log();
    Sleep(1000);
    EXPECT_EQ(Rows().rows.size(), 1u);
    EXPECT_EQ(Record().puzzlesDone, 1);
    EXPECT_EQ(Record().pieces, 4);
    EXPECT_EQ(Record().score, Rows().rows.at(0).score);
    EXPECT_TRUE(WaitFor([&] { return Saves().empty(); }, 10)) << "the save went with its win";
}

}  // namespace
