// Saving and resuming a puzzle in the real game under Xvfb, with real X input only: a puzzle is
// started, two pieces are joined and one is turned, the player quits through the play panel's
// exit button and answers yes to saving; after a restart the saves tab shows the save with its
// badges, it is played again and every piece, group, turn and the score are where they were;
// leaving it again saves it in place; the trash button deletes it. The layout log switch tells
// the test where the targets and the pieces are. Screenshots are kept next to the test
// ("saves_e2e_*.png").
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/game_driver.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;
using testutil::ReadBytes;

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
using testutil::Shell;

// A table as the game logged it, in grid order.
struct Table {
    int cols = 0, rows = 0, cellW = 0, cellH = 0;
    struct Piece {
        int x = 0, y = 0, trt = 0, nstr = 0, BK = 0;
        int pile = 0;  // place in the pile, 0 = top (resting tables only)
    };
    std::vector<Piece> pieces;
    std::string counters;
};

// No piece above piece i in the pile comes near its centre, so a press there takes it.
bool Free(const Table& t, size_t i) {
    for (size_t j = 0; j < t.pieces.size(); ++j)
        if (t.pieces[j].pile < t.pieces[i].pile &&
            std::abs(t.pieces[j].x - t.pieces[i].x) < t.cellW * 3 / 4 &&
            std::abs(t.pieces[j].y - t.pieces[i].y) < t.cellH * 3 / 4)
            return false;
    return true;
}

class SavesGame : public e2e::GameDriver {
  protected:
    void SetUp() override {
        GameDriver::SetUp();
        if (IsSkipped()) return;
        // One picture group whose selected (second) picture is a 12-piece puzzle with turned
        // pieces: few enough pieces to find free ones, turned so that a turn is saved.
        std::ofstream(dir + "/game/pzls.xml", std::ios::trunc)
            << "<?xml version=\"1.0\"?>\n<catalogue><group>"
               "<pic adrSm=\"lnd04.jpg\" amount=\"12\" rot=\"1\" adrFm=\"lnd04.jpg\"/>"
               "<pic adrSm=\"lnd04.jpg\" amount=\"12\" rot=\"1\" adrFm=\"lnd04.jpg\"/>"
               "</group></catalogue>\n";
    }

    // A click at a logical point; button 1 left, 3 right. The pointer comes from a pixel
    // aside, so the game sees it move there even when it already was there (X reports no
    // motion for a move to the same place); press and release come in different frames.
    void ClickAt(int lx, int ly, int button = 1) {
        Focus();
        const auto [x, y] = ToWindow(lx, ly);
        const std::string to = std::to_string(x) + " " + std::to_string(y);
        Shell("xdotool mousemove --window " + win + " " + std::to_string(x + 3) + " " +
              std::to_string(y + 3) + " sleep 0.05 mousemove --window " + win + " " + to +
              " sleep 0.1 mousedown " + std::to_string(button) + " sleep 0.3 mouseup " +
              std::to_string(button) + " sleep 0.3");
    }
    void Press(const std::string& target) {
        const auto [x, y] = Target(target);
        ClickAt(x, y);
    }
    // Clicks target until text is in the log once more than before (a click lost on a loaded
    // machine is repeated); false after three tries of 10 s.
    bool PressUntil(const std::string& target, const std::string& text) {
        const int before = Count(text);
        for (int attempt = 0; attempt < 3; ++attempt) {
            Press(target);
            if (WaitLog(text, before + 1, 10)) return true;
        }
        return false;
    }
    // A drag between logical points in small steps, then time for the drop to settle.
    void DragAt(int x0, int y0, int x1, int y1) {
        Focus();
        const auto [fx, fy] = ToWindow(x0, y0);
        const auto [tx, ty] = ToWindow(x1, y1);
        std::string cmd = "xdotool mousemove --window " + win + " " + std::to_string(fx + 3) + " " +
                          std::to_string(fy + 3) + " sleep 0.05 mousemove --window " + win + " " +
                          std::to_string(fx) + " " + std::to_string(fy) +
                          " sleep 0.15 mousedown 1 sleep 0.15";
        for (int k = 1; k <= 8; ++k)
            cmd += " mousemove --window " + win + " " + std::to_string(fx + (tx - fx) * k / 8) + " " +
                   std::to_string(fy + (ty - fy) * k / 8) + " sleep 0.06";
        Shell(cmd + " sleep 0.15 mouseup 1 sleep 0.8");
    }

    // The table as it last came to rest ("table N COLS ROWS CELLW CELLH HX HY", one "piece COL
    // ROW X Y TRT GROUP" per piece, "table end").
    Table RestingTable() {
        const std::string log = Log();
        Table t;
        const size_t end = log.rfind("\ntable end");
        if (end == std::string::npos) return t;
        size_t start = end;
        do start = log.rfind("\ntable ", start - 1);
        while (start != std::string::npos && log.compare(start, 10, "\ntable end") == 0);
        if (start == std::string::npos) return t;
        std::istringstream in(log.substr(start + 1, end - start));
        std::string line;
        int n = 0, hx = 0, hy = 0;
        std::getline(in, line);
        std::sscanf(line.c_str(), "table %d %d %d %d %d %d %d", &n, &t.cols, &t.rows, &t.cellW,
                    &t.cellH, &hx, &hy);
        t.pieces.resize(size_t(std::max(n, 0)));
        for (int pile = 0; std::getline(in, line) && line.rfind("piece ", 0) == 0; ++pile) {
            int col = 0, row = 0;
            Table::Piece p;
            p.pile = pile;
            std::sscanf(line.c_str(), "piece %d %d %d %d %d %d", &col, &row, &p.x, &p.y, &p.trt, &p.nstr);
            const size_t i = size_t(row * t.cols + col);
            if (i < t.pieces.size()) t.pieces[i] = p;
        }
        return t;
    }
    // The table as last saved or loaded ("save-table <when> ...").
    Table SavedTable(const std::string& when) {
        const std::string log = Log();
        const std::string head = "save-table " + when + " ";
        Table t;
        const size_t at = log.rfind(head + "size ");
        EXPECT_NE(at, std::string::npos) << when;
        if (at == std::string::npos) return t;
        std::istringstream in(log.substr(at));
        std::string line;
        while (std::getline(in, line) && line.rfind(head, 0) == 0) {
            const std::string rest = line.substr(head.size());
            Table::Piece p;
            int i = 0;
            if (std::sscanf(rest.c_str(), "size %d %d %d %d", &t.cols, &t.rows, &t.cellW, &t.cellH) == 4) continue;
            if (std::sscanf(rest.c_str(), "piece %d %d %d %d %d %d", &i, &p.x, &p.y, &p.trt, &p.nstr, &p.BK) == 6)
                t.pieces.push_back(p);
            else if (rest.rfind("counters ", 0) == 0)
                t.counters = rest;
        }
        return t;
    }
    std::vector<std::string> Saves() {
        std::vector<std::string> found;
        if (!fs::exists(Root())) return found;
        for (const auto& e : fs::recursive_directory_iterator(Root()))
            if (e.path().extension() == ".pzl" && e.path().filename() != "LC.pzl")
                found.push_back(e.path().string());
        return found;
    }
    void StartWithAJoin(Table& start, size_t& a);
    // The game started again (the last run's log kept as `oldLog`), the saves page shown (and
    // shot), the first save resumed.
    void RestartAndResume(const std::string& oldLog, const std::string& shot) {
        fs::rename(dir + "/out.txt", dir + "/" + oldLog);  // the waits read the new run's log
        win.clear();
        Start();
        WaitForMenu();
        ASSERT_TRUE(WaitLog("layout save0 ")) << Log();
        Press("savesTab");
        Sleep(800);
        Screenshot(shot);
        Press("save0");
        ASSERT_TRUE(PressUntil("play", "Loading save")) << Log();
        ASSERT_TRUE(WaitLog("save-table loaded counters")) << Log();
    }
    // Quit through the play panel's exit button and answer yes to saving (Return).
    void QuitAndSave() {
        ASSERT_TRUE(PressUntil("panelExit", "layout quitYes")) << Log();
        const int left = Count("Puzzle quit +1");
        Press("quitYes");
        Sleep(500);
        Key("Return", 13);
        ASSERT_TRUE(WaitLog("Puzzle quit +1", left + 1)) << Log();
    }
};


// A new puzzle of the catalogue with the help screens closed and two neighbouring pieces
// joined; `a` is the left one of the pair (the table as it first came to rest).
void SavesGame::StartWithAJoin(Table& start, size_t& a) {
    Start();
    WaitForMenu();
    ASSERT_TRUE(PressUntil("play", "Starting")) << Log();
    ASSERT_TRUE(WaitLog("table end")) << Log();
    // A new player sees two help screens: the mouse help of a new puzzle, and the pocket help
    // at the first pick. Return closes each (also before it is drawn); after the second, help
    // is off. A pick lifts a piece to the top of the pile, so the table logs a new rest.
    Key("Return", 13);
    bool picked = false;
    for (int attempt = 0; attempt < 3 && !picked; ++attempt) {
        const Table t = RestingTable();
        const int rests = Count("table end");
        for (size_t i = 0; i < t.pieces.size() && !picked; ++i) {
            if (t.pieces[i].pile == 0 || !Free(t, i)) continue;
            ClickAt(t.pieces[i].x, t.pieces[i].y);
            picked = WaitLog("table end", rests + 1, 3);
        }
        if (!picked) Key("Return", 13);
    }
    ASSERT_TRUE(picked) << Log();
    Sleep(300);
    Key("Return", 13);
    Sleep(800);
    start = RestingTable();
    ASSERT_EQ(start.cols * start.rows, 12) << Log();
    ASSERT_EQ(start.pieces.size(), 12u);

    a = 99;
    for (size_t i = 0; i < 12 && a == 99; ++i)
        if (int(i) % start.cols + 1 < start.cols && Free(start, i) && Free(start, i + 1)) a = i;
    ASSERT_NE(a, 99u) << "no free pair of neighbours: " << Log().substr(Log().rfind("\ntable "));
    const Table::Piece pa = start.pieces[a], pb = start.pieces[a + 1];
    // Both upright first: right clicks at a piece's centre turn it in place.
    for (int k = (4 - pa.trt) % 4; k > 0; --k) ClickAt(pa.x, pa.y, 3);
    for (int k = (4 - pb.trt) % 4; k > 0; --k) ClickAt(pb.x, pb.y, 3);
    DragAt(pb.x, pb.y, pa.x + start.cellW, pa.y);
}

TEST_F(SavesGame, SaveResumeAndDelete) {
    // ---- a new puzzle: two pieces joined, one turned, saved when leaving ----
    Table start;
    size_t a = 99, turned = 99;
    ASSERT_NO_FATAL_FAILURE(StartWithAJoin(start, a));
    for (size_t i = 0; i < 12 && turned == 99; ++i)
        if (i != a && i != a + 1 && Free(start, i)) turned = i;
    ASSERT_NE(turned, 99u) << "no third free piece";
    ClickAt(start.pieces[turned].x, start.pieces[turned].y, 3);
    Sleep(800);
    Screenshot("saves_e2e_before_save.png");

    QuitAndSave();
    const Table saved = SavedTable("saved");
    ASSERT_EQ(saved.pieces.size(), 12u);
    EXPECT_NE(saved.pieces[a].nstr, 0) << "the two pieces were joined";
    EXPECT_EQ(saved.pieces[a].nstr, saved.pieces[a + 1].nstr);
    EXPECT_EQ(saved.pieces[turned].trt, (start.pieces[turned].trt + 1) % 4) << "one piece turned";
    std::vector<std::string> saves = Saves();
    ASSERT_EQ(saves.size(), 1u) << Log();
    const std::string firstSave = ReadBytes(saves[0]);

    ASSERT_TRUE(PressUntil("exit", "layout quitYes")) << Log();
    Press("quitYes");
    ASSERT_EQ(WaitExit(), 108) << Log();

    // ---- after a restart: the saves page, then the save resumed exactly ----
    ASSERT_NO_FATAL_FAILURE(RestartAndResume("out_first.txt", "saves_e2e_saves_page.png"));
    Sleep(1500);
    Screenshot("saves_e2e_resumed.png");
    const Table loaded = SavedTable("loaded");
    ASSERT_EQ(loaded.pieces.size(), saved.pieces.size());
    for (size_t i = 0; i < saved.pieces.size(); ++i) {
        EXPECT_EQ(loaded.pieces[i].x, saved.pieces[i].x) << i;
        EXPECT_EQ(loaded.pieces[i].y, saved.pieces[i].y) << i;
        EXPECT_EQ(loaded.pieces[i].trt, saved.pieces[i].trt) << i;
        EXPECT_EQ(loaded.pieces[i].nstr, saved.pieces[i].nstr) << i;
        EXPECT_EQ(loaded.pieces[i].BK, saved.pieces[i].BK) << i;
    }
    EXPECT_EQ(loaded.counters, saved.counters);

    // Leaving it again writes the same file in place, with the same pieces.
    QuitAndSave();
    saves = Saves();
    ASSERT_EQ(saves.size(), 1u);
    const std::string again = ReadBytes(saves[0]);
    ASSERT_NE(again.find("<Piece"), std::string::npos);
    EXPECT_EQ(again.substr(again.find("<Piece")), firstSave.substr(firstSave.find("<Piece")));

    // ---- the trash button deletes it; with no saves left the book goes back to tab 1 ----
    Press("savesTab");
    Sleep(500);
    ASSERT_TRUE(PressUntil("saveDelete", "Reloading ok")) << Log();
    EXPECT_TRUE(Saves().empty());
    Screenshot("saves_e2e_after_delete.png");
}

// A full disk, then a read-only folder: leaving with a save and Ctrl+Q keep the player in the
// puzzle with the failed-save question, nothing is written or lost, saving works again once the
// disk has room, and a second Ctrl+Q press leaves without saving. The user folder is a small
// tmpfs mounted by the test (so it needs root: root is never refused by file modes).
TEST_F(SavesGame, FullDiskAndReadOnlyFolderKeepThePlayerInThePuzzle) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small tmpfs as the user folder";
    const std::string xdg = dir + "/xdg";
    ASSERT_EQ(::mount("tmpfs", xdg.c_str(), "tmpfs", 0, "size=4m,mode=0755"), 0)
        << std::strerror(errno);
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{xdg};
    auto tempFiles = [&] {
        int n = 0;
        for (const auto& e : fs::recursive_directory_iterator(xdg))
            if (plat::IsStaleTempName(e.path().filename().string())) ++n;
        return n;
    };
    const std::string failed = "save failed: the player stays in the puzzle";
    const std::string kept = "Puzzle kept after a failed save";

    Table start;
    size_t a = 99;
    ASSERT_NO_FATAL_FAILURE(StartWithAJoin(start, a));
    Sleep(800);

    // ---- the disk full: leaving with a save, then Ctrl+Q ----
    Shell("dd if=/dev/zero of='" + xdg + "/filler' bs=64k 2>/dev/null");
    ASSERT_TRUE(PressUntil("panelExit", "layout quitYes")) << Log();
    Press("quitYes");
    Sleep(500);
    Key("Return", 13);
    ASSERT_TRUE(WaitLog(failed, 1, 20)) << Log();
    Sleep(800);
    Screenshot("saves_e2e_disk_full.png");
    EXPECT_FALSE(Reaped());
    EXPECT_EQ(Count("Puzzle quit"), 0) << "the player is still in the puzzle";
    EXPECT_TRUE(Saves().empty());
    EXPECT_EQ(tempFiles(), 0);
    ASSERT_TRUE(PressUntil("saveFailedNo", kept)) << Log();

    Key("ctrl+q", 81);
    ASSERT_TRUE(WaitLog(failed, 2, 20)) << Log();
    Sleep(1000);
    EXPECT_FALSE(Reaped()) << "Ctrl+Q with nowhere to save does not quit";
    EXPECT_TRUE(Saves().empty());

    // ---- room again: stay, then Ctrl+Q saves and quits ----
    fs::remove(xdg + "/filler");
    ASSERT_TRUE(PressUntil("saveFailedNo", kept)) << Log();
    Key("ctrl+q", 81);
    ASSERT_EQ(WaitExit(), 108) << Log();
    std::vector<std::string> saves = Saves();
    ASSERT_EQ(saves.size(), 1u) << Log();
    const std::string save = ReadBytes(saves[0]);
    int pieces = 0;
    for (size_t p = save.find("<Piece"); p != std::string::npos; p = save.find("<Piece", p + 1)) ++pieces;
    EXPECT_EQ(pieces, 12);
    EXPECT_EQ(tempFiles(), 0);

    // ---- resumed, the folder read-only: Ctrl+Q keeps the player; a new press leaves ----
    ASSERT_NO_FATAL_FAILURE(RestartAndResume("out_full_disk.txt", "saves_e2e_saves_page_2.png"));
    Sleep(1000);
    ASSERT_EQ(::mount(nullptr, xdg.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    Key("ctrl+q", 81);
    ASSERT_TRUE(WaitLog(failed, 1, 20)) << Log();
    Sleep(1000);
    Screenshot("saves_e2e_read_only.png");
    EXPECT_FALSE(Reaped());
    Key("ctrl+q", 81);
    EXPECT_EQ(WaitExit(), 108) << Log();
    EXPECT_EQ(Count("quit without saving"), 1);
    EXPECT_EQ(ReadBytes(saves[0]), save) << "the save is as it was";
    ::mount(nullptr, xdg.c_str(), nullptr, MS_REMOUNT, nullptr);
}

}  // namespace
