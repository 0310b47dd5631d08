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

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/game_driver.h"

namespace {

using e2e::Piece;
using e2e::TableView;
using e2e::fs::path;
using testutil::ReadBytes;
using testutil::Shell;

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class WholeGame : public e2e::GameDriver {
protected:
    void SetUp() override {
        GameDriver::SetUp();
        if (IsSkipped()) return;
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    }
    bool HasTarget(const std::string& name) const {
        return Log().rfind("layout " + name + " ") != std::string::npos;
    }
    std::string Move(int lx, int ly) {
        auto [x, y] = ToWindow(lx, ly);
        return "mousemove --window " + win + " " + std::to_string(x) + " " + std::to_string(y);
    }
    // A drag as a hand makes it: press, move in steps with the button held, rest, release.
    void DragPiece(int x0, int y0, int x1, int y1) {
        Focus();
        std::string cmd = "xdotool " + Move(x0, y0) + " sleep 0.1 mousedown 1 sleep 0.12";
        constexpr int kSteps = 5;
        for (int k = 1; k <= kSteps; ++k)
            cmd += " " + Move(x0 + (x1 - x0) * k / kSteps, y0 + (y1 - y0) * k / kSteps) +
                   " sleep 0.05";
        cmd += " sleep 0.15 mouseup 1";
        Shell(cmd);
    }
    // Mean colour distance of two screenshots over a square around a logical point.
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
};

TEST_F(WholeGame, FromAFreshStartToTheLevelWinAndBackToTheMenu) {
    Start();
    WaitForMenu();
    if (HasFatalFailure()) return;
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
    TableView t = TableAtRest();
    ASSERT_GT(t.count, 1);
    ASSERT_EQ(t.count, t.cols * t.rows);
    ASSERT_LE(t.count, 20) << "a small puzzle";

    // The start help is drawn after three seconds; Return closes it (unseen or seen).
    Sleep(3500);
    Key("Return", 13);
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
    for (int guard = 0; guard < 6 * t.count && !Reaped(); ++guard) {
        t = TableAtRest();
        const Piece* p = NextPiece(t);
        if (!p) break;
        const int before = Count("table end");
        const int joinsBefore = Count("Test complete");
        DragPiece(p->x, p->y, t.HomeX(*p), t.HomeY(*p));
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
            Key("Return", 13);
            Sleep(400);
        }
        if (Count("Level win OK") > 0 || TableAtRest().count == 0) break;
        bool whole = true;
        for (const Piece& q : TableAtRest().pieces) whole = whole && TableAtRest().AtHome(q);
        if (whole) break;
    }
    ASSERT_TRUE(WaitLog("Level win OK", 1, 30)) << "no level win after " << drops << " drops\n"
                                                 << Log();
    ASSERT_TRUE(WaitLog("layout winOk", 1, 5)) << Log();
    EXPECT_TRUE(popupShot) << "no join was seen";
    Sleep(800);
    Screenshot("win_e2e_win_dialog.png");

    // The solve wrote its row and the settings record in the frame it was reported.
    const std::string setPath = PlayerSettings();
    ASSERT_FALSE(setPath.empty()) << "no player folder with set.bin";
    const std::string folder = path(setPath).parent_path().string();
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
    EXPECT_TRUE(!Reaped());

    // The trophy board shows the new inconstancy trophy among the faint ones; OK closes it.
    Click("trophy");
    ASSERT_TRUE(WaitLog("layout trophyOk", 1, 10)) << Log();
    EXPECT_GE(Count("trofi_nepostoyanstvo1.png"), 2) << "named by the dialog and the board";
    Sleep(600);
    Screenshot("win_e2e_trophy_panel.png");
    Click("trophyOk");
    Sleep(400);

    Key("Escape", 27);
    if (WaitLog("layout quitYes", 1, 10)) Click("quitYes");
}

}  // namespace
