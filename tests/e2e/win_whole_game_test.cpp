// One whole game as a new player plays it, on the real binary under Xvfb with real X input:
// a fresh game folder and user folder, loading, the menu, a small picture chosen in the
// catalogue, play (the help screens closed with Return), every piece dragged home with the
// mouse until the picture is whole, the level-win dialog with its score, time and trophies, OK,
// and the menu again with the score button enabled; "Progress.xml" holds the row and "set.bin"
// the statistics and trophies. PELMORA_LOG_LAYOUT makes the game log where its click targets
// and the pieces are; every action is still a real pointer or key event. Screenshots of the
// play panel, a join popup, the win dialog, the menu after it and the trophy board are kept
// beside the test.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/image.h"
#include "unit/test_support.h"

namespace {

namespace fs = std::filesystem;
using testutil::ReadBytes;
using testutil::Shell;

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

struct Piece {
    int col = 0, row = 0, x = 0, y = 0, trt = 0, group = 0;
};

// The last block the table logged at rest.
struct TableView {
    int count = 0, cols = 0, rows = 0, cellW = 0, cellH = 0, homeX = 0, homeY = 0;
    std::vector<Piece> pieces;  // top of the pile first
    int HomeX(const Piece& p) const { return homeX + cellW * p.col; }
    int HomeY(const Piece& p) const { return homeY + cellH * p.row; }
    bool AtHome(const Piece& p) const {
        return std::abs(p.x - HomeX(p)) <= 2 && std::abs(p.y - HomeY(p)) <= 2;
    }
};

class WholeGame : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
        char tmpl[] = "/tmp/pelmora_win_e2e_XXXXXX";
        dir = ::mkdtemp(tmpl);
        const fs::path built = PELMORA_GAME_DIR;
        fs::create_directories(dir + "/game");
        fs::create_directories(dir + "/xdg");
        fs::create_directory_symlink(built / "DATA", dir + "/game/DATA");
        for (const char* f : {"Font_big.fnt", "PuzzleComix.fnt", "numbers.fnt", "pzls.xml"})
            fs::copy_file(built / f, dir + "/game/" + f);
        shots = fs::current_path();
    }
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (!dir.empty() && !HasFailure()) plat::RemoveTree(dir);
    }

    std::string Root() const { return dir + "/xdg/Quarrow/Pelmora 2"; }
    std::string Log() const { return ReadBytes(dir + "/out.txt"); }

    void Start() {
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (chdir((dir + "/game").c_str()) != 0) _exit(90);
            setenv("XDG_DATA_HOME", (dir + "/xdg").c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
            setenv("PELMORA_LOG_LAYOUT", "1", 1);
            if (!freopen((dir + "/out.txt").c_str(), "w", stdout)) _exit(91);
            if (!freopen((dir + "/err.txt").c_str(), "w", stderr)) _exit(92);
            execl(PELMORA_GAME_DIR "/pelmora2", "pelmora2", static_cast<char*>(nullptr));
            _exit(93);
        }
    }
    int Count(const std::string& text) const {
        const std::string log = Log();
        int n = 0;
        for (size_t p = log.find(text); p != std::string::npos; p = log.find(text, p + 1)) ++n;
        return n;
    }
    bool Alive() {
        if (pid < 0) return false;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid) return true;
        pid = -1;
        return false;
    }
    // Waits up to `seconds` until text is in the log at least n times.
    bool WaitLog(const std::string& text, int n = 1, double seconds = 60) {
        for (int i = 0; i < int(seconds * 10); ++i) {
            if (Count(text) >= n) return true;
            if (!Alive()) return Count(text) >= n;
            Sleep(100);
        }
        return false;
    }
    std::string Window() {
        std::string id = Shell("xdotool search --all --pid " + std::to_string(pid) +
                               " --class REVEZEV 2>/dev/null | head -1");
        id.erase(id.find_last_not_of("\r\n") + 1);
        return id;
    }
    void Focus() {
        for (int i = 0; i < 50; ++i) {
            Shell("xdotool windowactivate --sync " + win + " windowfocus --sync " + win + " 2>/dev/null");
            std::string focused = Shell("xdotool getwindowfocus 2>/dev/null");
            focused.erase(focused.find_last_not_of("\r\n") + 1);
            if (focused == win) break;
            Sleep(100);
        }
        Sleep(150);
    }
    bool Geometry() {
        std::string geo = Shell("xdotool getwindowgeometry " + win);
        size_t at = geo.find("Geometry: ");
        return at != std::string::npos &&
               std::sscanf(geo.c_str() + at, "Geometry: %dx%d", &winW, &winH) == 2 && winW > 0;
    }
    bool HasTarget(const std::string& name) const {
        return Log().rfind("layout " + name + " ") != std::string::npos;
    }
    std::pair<int, int> Target(const std::string& name) {
        const std::string log = Log();
        size_t at = log.rfind("layout " + name + " ");
        EXPECT_NE(at, std::string::npos) << name;
        int x = 0, y = 0;
        if (at != std::string::npos) std::sscanf(log.c_str() + at + 8 + name.size(), "%d %d", &x, &y);
        return {x, y};
    }
    // Logical pixels to window pixels (the logical screen scaled uniformly and centred).
    std::pair<int, int> ToWindow(int x, int y) {
        auto [lw, lh] = Target("screen");
        Geometry();
        const double s = std::min(double(winW) / lw, double(winH) / lh);
        const double ox = (winW - lw * s) / 2, oy = (winH - lh * s) / 2;
        // The centre of the window pixel that maps back onto the logical pixel.
        return {int(ox + (x + 0.5) * s), int(oy + (y + 0.5) * s)};
    }
    std::string Move(int lx, int ly) {
        auto [x, y] = ToWindow(lx, ly);
        return "mousemove --window " + win + " " + std::to_string(x) + " " + std::to_string(y);
    }
    void ClickAt(int lx, int ly) {
        Focus();
        Shell("xdotool " + Move(lx, ly) + " sleep 0.1 mousedown 1 sleep 0.15 mouseup 1");
    }
    void Click(const std::string& target) {
        auto [x, y] = Target(target);
        ClickAt(x, y);
    }
    void Key(const std::string& keys) {
        Focus();
        Shell("xdotool keydown " + keys + " sleep 0.15 keyup " + keys);
    }
    // A drag as a hand makes it: press, move in steps with the button held, rest, release.
    void Drag(int x0, int y0, int x1, int y1) {
        Focus();
        std::string cmd = "xdotool " + Move(x0, y0) + " sleep 0.1 mousedown 1 sleep 0.12";
        constexpr int kSteps = 5;
        for (int k = 1; k <= kSteps; ++k)
            cmd += " " + Move(x0 + (x1 - x0) * k / kSteps, y0 + (y1 - y0) * k / kSteps) +
                   " sleep 0.05";
        cmd += " sleep 0.15 mouseup 1";
        Shell(cmd);
    }
    // The screen as a PNG beside the test, and its pixels.
    plat::Image Screenshot(const std::string& name) {
        const std::string path = (shots / name).string();
        Shell("xwd -root -silent | convert xwd:- '" + path + "'");
        plat::Image img;
        EXPECT_TRUE(plat::DecodeImageFile(path, img)) << path;
        return img;
    }
    // Mean colour distance of two screenshots over a logical square around (lx, ly).
    double Difference(const plat::Image& a, const plat::Image& b, int lx, int ly, int half) {
        auto [cx, cy] = ToWindow(lx, ly);
        double sum = 0;
        int n = 0;
        for (int y = cy - half; y <= cy + half; ++y)
            for (int x = cx - half; x <= cx + half; ++x) {
                if (x < 0 || y < 0 || x >= a.w || y >= a.h || a.w != b.w || a.h != b.h) continue;
                const uint32_t p = a.argb[size_t(y) * a.w + x], q = b.argb[size_t(y) * b.w + x];
                for (int sh : {0, 8, 16}) sum += std::abs(int((p >> sh) & 0xFF) - int((q >> sh) & 0xFF));
                ++n;
            }
        return n ? sum / n : 0;
    }

    TableView Table() const {
        TableView t;
        const std::string log = Log();
        const size_t end = log.rfind("\ntable end");
        if (end == std::string::npos) return t;
        const size_t head = log.rfind("\ntable ", end - 1);
        if (head == std::string::npos) return t;
        std::istringstream in(log.substr(head + 1, end - head));
        std::string word;
        in >> word >> t.count >> t.cols >> t.rows >> t.cellW >> t.cellH >> t.homeX >> t.homeY;
        while (in >> word && word == "piece") {
            Piece p;
            in >> p.col >> p.row >> p.x >> p.y >> p.trt >> p.group;
            t.pieces.push_back(p);
        }
        return t;
    }
    // The next piece to take home: not at home, its centre clear of the loose pieces already
    // lying at home (they are on top of the pile there) and of the play panel's strip.
    const Piece* NextPiece(const TableView& t) const {
        const int panelTop = int(0.97 * 768) - 80;
        const Piece* fallback = nullptr;
        for (const Piece& p : t.pieces) {
            if (t.AtHome(p)) continue;
            if (!fallback) fallback = &p;
            bool covered = p.y > panelTop;
            for (const Piece& q : t.pieces)
                if (&q != &p && q.group == 0 && t.AtHome(q) &&
                    std::abs(p.x - q.x) < t.cellW && std::abs(p.y - q.y) < t.cellH)
                    covered = true;
            if (!covered) return &p;
        }
        return fallback;
    }
    std::string PlayerFolder() {
        if (!fs::exists(Root())) return "";
        for (const auto& e : fs::directory_iterator(Root()))
            if (e.is_directory() && fs::exists(e.path() / "set.bin")) return e.path().string();
        return "";
    }

    std::string dir, win;
    fs::path shots;
    pid_t pid = -1;
    int winW = 0, winH = 0;
};

TEST_F(WholeGame, FromAFreshStartToTheLevelWinAndBackToTheMenu) {
    Start();
    ASSERT_TRUE(WaitLog("Settings off ok\n")) << Log();
    win = Window();
    ASSERT_FALSE(win.empty());
    Sleep(500);
    Focus();
    for (int i = 0; i < 50 && !Geometry(); ++i) Sleep(100);
    ASSERT_TRUE(HasTarget("score"));
    // Away from every button, so no hover look is caught.
    Shell("xdotool " + Move(900, 300));
    Sleep(400);
    const plat::Image menuBefore = Screenshot("win_e2e_menu_before.png");

    // The catalogue: the second picture of the first group (nine pieces), then play.
    if (HasTarget("frame1")) {
        Click("frame1");
        Sleep(300);
    }
    Click("play");
    ASSERT_TRUE(WaitLog("table end", 1, 60)) << "the pieces never came to rest\n" << Log();
    ASSERT_TRUE(HasTarget("panelHint")) << Log();
    TableView t = Table();
    ASSERT_GT(t.count, 1);
    ASSERT_EQ(t.count, t.cols * t.rows);
    ASSERT_LE(t.count, 20) << "a small puzzle";

    // The start help is drawn after three seconds; Return closes it (unseen or seen).
    Sleep(3500);
    Key("Return");
    Sleep(300);

    // The play panel with the hint button raised under the mouse.
    {
        auto [hx, hy] = Target("panelHint");
        Focus();
        Shell("xdotool " + Move(hx, hy));
        Sleep(1200);
        Screenshot("win_e2e_play_panel.png");
        Shell("xdotool " + Move(hx, hy - 250));
        Sleep(200);
    }

    bool popupShot = false;
    int drops = 0;
    for (int guard = 0; guard < 6 * t.count && Alive(); ++guard) {
        t = Table();
        const Piece* p = NextPiece(t);
        if (!p) break;
        const int before = Count("table end");
        const int joinsBefore = Count("Test complete");
        Drag(p->x, p->y, t.HomeX(*p), t.HomeY(*p));
        ++drops;
        if (!popupShot) {
            // A join: its "+points" text swells for a second after the release.
            for (int i = 0; i < 10 && Count("Test complete") <= joinsBefore; ++i) Sleep(50);
            if (Count("Test complete") > joinsBefore) {
                Sleep(100);
                Screenshot("win_e2e_join_popup.png");
                popupShot = true;
            }
        }
        if (!WaitLog("table end", before + 1, 8)) {
            // The press opened a help screen instead of picking: close it and try again.
            Key("Return");
            Sleep(400);
        }
        if (Count("Level win OK") > 0 || Table().count == 0) break;
        bool whole = true;
        for (const Piece& q : Table().pieces) whole = whole && Table().AtHome(q);
        if (whole) break;
    }
    ASSERT_TRUE(WaitLog("Level win OK", 1, 30)) << "no level win after " << drops << " drops\n"
                                                 << Log();
    ASSERT_TRUE(WaitLog("layout winOk", 1, 5)) << Log();
    EXPECT_TRUE(popupShot) << "no join was seen";
    Sleep(800);
    Screenshot("win_e2e_win_dialog.png");

    // The solve wrote its row and the settings record in the frame it was reported.
    const std::string folder = PlayerFolder();
    ASSERT_FALSE(folder.empty()) << "no player folder with set.bin";
    ASSERT_TRUE(WaitLog("Saving score...", 1, 10)) << Log();
    const std::string progress = ReadBytes(folder + "/Progress.xml");
    EXPECT_NE(progress.find("face=\"lnd02.jpg\""), std::string::npos) << progress;
    EXPECT_NE(progress.find("count=\"" + std::to_string(t.count) + "\""), std::string::npos)
        << progress;
    EXPECT_NE(progress.find("rotata=\"false\""), std::string::npos) << progress;
    const std::string set = ReadBytes(folder + "/set.bin");
    ASSERT_GE(set.size(), 76u);
    // A first solved puzzle: inconstancy level 1 (trophy byte 4), one puzzle done, its pieces
    // counted; fewer than ten pieces earn neither collector nor endurance.
    EXPECT_EQ(int(uint8_t(set[12 + 4])), 1);
    EXPECT_EQ(int(uint8_t(set[12 + 0])), 0);
    EXPECT_EQ(int(uint8_t(set[56])), 1);
    EXPECT_EQ(int(uint8_t(set[64])), t.count);
    EXPECT_GT(int(uint8_t(set[60])) + 256 * int(uint8_t(set[61])), 0) << "the score";

    // OK closes the dialog: back in the menu, where the score button is now enabled.
    Click("winOk");
    ASSERT_TRUE(WaitLog("~PUZZLE_PIECES_SYSTEM() OK!", 1, 10)) << Log();
    Shell("xdotool " + Move(900, 300));
    Sleep(800);
    const plat::Image menuAfter = Screenshot("win_e2e_menu_after.png");
    auto [sx, sy] = Target("score");
    auto [px, py] = Target("play");
    EXPECT_GT(Difference(menuBefore, menuAfter, sx, sy, 20), 8.0) << "the score button's look";
    EXPECT_LT(Difference(menuBefore, menuAfter, px, py, 20), 8.0) << "the play button's look";
    EXPECT_TRUE(Alive());

    // The trophy board shows the new inconstancy trophy among the faint ones; OK closes it.
    Click("trophy");
    ASSERT_TRUE(WaitLog("layout trophyOk", 1, 10)) << Log();
    EXPECT_GE(Count("trofi_nepostoyanstvo1.png"), 2) << "named by the dialog and the board";
    Sleep(600);
    Screenshot("win_e2e_trophy_panel.png");
    Click("trophyOk");
    Sleep(400);

    Key("Escape");
    if (WaitLog("layout quitYes", 1, 10)) Click("quitYes");
}

}  // namespace
