// The play tools in the real game (fresh game and user folders, Xvfb, real X input), driven
// by the play panel's buttons as a player would: a hint lifts two pieces that fit, sorting
// sends the pieces into the table's quarters, the floating preview opens, zooms, is dragged
// and closed, the magnifier follows the mouse until a press, and the pocket opens, takes a
// piece, slides shut and gives it back. PELMORA_LOG_LAYOUT tells where the buttons and pieces
// are and what each tool did; every action is a real pointer or key event. Screenshots are
// kept beside the test ("tools_game_*.png").
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/game_driver.h"

namespace {

using e2e::Piece;
using testutil::Shell;

class ToolsGame : public e2e::GameDriver {
protected:
    void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    // A panel button: the wave raises a button under the mouse by up to 31 pixels, so aim a
    // little above its resting centre.
    bool Panel(const std::string& target, const std::string& text) {
        auto [x, y] = Target(target);
        return ClickAtUntil(x, y - 18, text);
    }
    // Presses at a, moves to b in small steps, releases there (logical pixels).
    void DragAt(int ax, int ay, int bx, int by, int steps = 10) {
        auto [x0, y0] = ToWindow(ax, ay);
        auto [x1, y1] = ToWindow(bx, by);
        Focus();
        std::string cmd = "xdotool mousemove --window " + win + " " + std::to_string(x0) + " " +
                          std::to_string(y0) + " sleep 0.15 mousedown 1 sleep 0.3";
        for (int k = 1; k <= steps; ++k)
            cmd += " mousemove --window " + win + " " + std::to_string(x0 + (x1 - x0) * k / steps) +
                   " " + std::to_string(y0 + (y1 - y0) * k / steps) + " sleep 0.06";
        Shell(cmd + " sleep 0.3 mouseup 1");
    }
    uint32_t At(const plat::Image& img, int lx, int ly) {
        auto [x, y] = ToWindow(lx, ly);
        if (x < 0 || y < 0 || x >= img.w || y >= img.h) return 0;
        return img.argb[size_t(y) * size_t(img.w) + size_t(x)] & 0xFFFFFFu;
    }
};

TEST_F(ToolsGame, ThePlayPanelDrivesEveryTool) {
    Start();
    WaitForMenu();
    ASSERT_TRUE(ClickUntil("play", "narezator")) << Log();
    ASSERT_TRUE(WaitLog("table end")) << Log();
    ASSERT_TRUE(WaitLog("layout panelHint ")) << Log();
    // The start help shows after three seconds; Return closes it.
    Pause(3500);
    Key("Return", 13);
    Pause(400);
    const e2e::TableView table = TableAtRest();
    std::vector<Piece> pieces = table.pieces;
    const int cols = table.cols, rows = table.rows, cellW = table.cellW;
    auto [sw, sh] = Target("screen");
    ASSERT_GT(cols * rows, 3);

    // Hint: two pieces that fit.
    ASSERT_TRUE(Panel("panelHint", "tool hint")) << Log();
    {
        const std::string log = Log();
        int a = 0, b = 0, c = 0, d = 0;
        ASSERT_EQ(std::sscanf(log.c_str() + log.rfind("tool hint "), "tool hint %d %d %d %d", &a,
                              &b, &c, &d),
                  4)
            << "no pair to hint";
        EXPECT_EQ(std::abs(a - c) + std::abs(b - d), 1);
        Pause(400);
        Screenshot("tools_game_hint.png");
    }

    // Sort: every loose piece in its quarter, the corners at the table's corners.
    const int rests = Count("table end");
    ASSERT_TRUE(Panel("panelSort", "tool sort")) << Log();
    ASSERT_TRUE(WaitLog("table end", rests + 1)) << Log();
    Pause(300);
    pieces = TableAtRest().pieces;
    Screenshot("tools_game_sorted.png");
    {
        const int n = cols * rows, q = n / 4 + 1, w = cellW, cx = sw / 2, cy = sh / 2;
        // The bottom corners and quarters end above the play panel's tray.
        const int bottom = Target("landBottom").second;
        EXPECT_LT(bottom, sh - 50);
        for (const Piece& p : pieces) {
            if (p.group != 0) continue;
            const int i = p.row * cols + p.col;
            const bool corner = (p.col == 0 || p.col == cols - 1) && (p.row == 0 || p.row == rows - 1);
            if (corner) {
                EXPECT_NEAR(p.x, p.col == 0 ? 50 + w : sw - 50 - w, 6) << p.col << "," << p.row;
                EXPECT_NEAR(p.y, p.row == 0 ? 50 + w : bottom - w, 6) << p.col << "," << p.row;
                continue;
            }
            const int quarter = i / q;
            EXPECT_EQ(p.x >= cx, quarter % 2 == 1) << p.col << "," << p.row;
            EXPECT_EQ(p.y >= cy, quarter / 2 == 1) << p.col << "," << p.row;
        }
    }

    // The floating preview: open, zoom 3 then 1, drag, close.
    ASSERT_TRUE(Panel("panelPreview", "tool preview 1")) << Log();
    Pause(400);
    Screenshot("tools_game_preview.png");
    ASSERT_TRUE(WaitLog("layout previewX3 ")) << Log();
    ASSERT_TRUE(ClickUntil("previewX3", "zoom 9")) << Log();
    Pause(300);
    Screenshot("tools_game_preview_zoom3.png");
    ASSERT_TRUE(ClickUntil("previewX1", "zoom 3")) << Log();
    {
        const std::string log = Log();
        int x = 0, y = 0, w = 0, h = 0;
        std::sscanf(log.c_str() + log.rfind("tool preview at "), "tool preview at %d %d size %d %d",
                    &x, &y, &w, &h);
        ASSERT_GT(w, 0);
        const int moves = Count("tool preview at ");
        DragAt(x + w / 2, y + h / 2, x + w / 2 + 200, y + h / 2 + 150, 30);
        ASSERT_TRUE(WaitLog("tool preview at ", moves + 1)) << Log();
        Pause(600);
        // The window is the logical screen scaled: a pixel of rounding either way.
        const std::string after = Log();
        int nx = 0, ny = 0;
        std::sscanf(after.c_str() + after.rfind("tool preview at "), "tool preview at %d %d", &nx,
                    &ny);
        EXPECT_NEAR(nx, x + 200, 3) << after;
        EXPECT_NEAR(ny, y + 150, 3) << after;
        Screenshot("tools_game_preview_dragged.png");
    }
    ASSERT_TRUE(ClickUntil("previewClose", "tool preview 0")) << Log();

    // The magnifier follows the mouse; a press switches it off.
    ASSERT_TRUE(Panel("panelMagnifier", "tool magnifier 1")) << Log();
    {
        auto [x, y] = ToWindow(sw / 3, sh / 2);
        Shell("xdotool mousemove --window " + win + " " + std::to_string(x) + " " +
              std::to_string(y));
        Pause(600);
        Screenshot("tools_game_magnifier.png");
        ASSERT_TRUE(ClickAtUntil(sw / 3, sh / 2, "tool magnifier 0")) << Log();
    }

    // The pocket: open, a piece dragged in, shut, open, the piece taken out.
    ASSERT_TRUE(WaitLog("layout pocketButton ")) << Log();
    auto [bx, by] = Target("pocketButton");
    ASSERT_TRUE(ClickAtUntil(bx, by, "tool pocket open")) << Log();
    Pause(300);
    const int pw = sw * 6 / 10, ph = sh * 6 / 10;
    pieces = TableAtRest().pieces;
    ASSERT_FALSE(pieces.empty());
    // A piece the open pocket does not cover, above the play panel, with no piece higher in
    // the pile over its centre (sorting may have left the top of the pile under the pocket).
    const int panelTop = Target("panelHint").second - 60;
    Piece top;
    bool found = false;
    for (size_t i = 0; i < pieces.size() && !found; ++i) {
        const Piece& p = pieces[i];
        if ((p.x < pw + 30 && p.y < ph + 30) || p.y > panelTop) continue;
        bool covered = false;
        for (size_t j = 0; j < i; ++j)
            covered = covered || (std::abs(pieces[j].x - p.x) < cellW &&
                                  std::abs(pieces[j].y - p.y) < cellW);
        if (!covered) {
            top = p;
            found = true;
        }
    }
    ASSERT_TRUE(found) << Log();
    // The first press on a piece may open the pocket help instead (a new player): Return
    // closes it and the piece is dragged again.
    for (int t = 0; t < 3; ++t) {
        const int before = Count("table end");
        DragAt(top.x, top.y, pw / 2, ph / 2);
        if (WaitLog("table end", before + 1)) {
            const std::vector<Piece> now = TableAtRest().pieces;
            if (!now.empty() && now.front().x == pw / 2) break;
        }
        Key("Return", 13);
        Pause(500);
    }
    Pause(300);
    const plat::Image in = Screenshot("tools_game_pocket_in.png");
    ASSERT_TRUE(ClickAtUntil(bx, by, "tool pocket closed")) << Log();
    Pause(300);
    const plat::Image shut = Screenshot("tools_game_pocket_shut.png");
    EXPECT_NE(At(in, pw / 2, ph / 2), At(shut, pw / 2, ph / 2)) << "the piece slid away";
    ASSERT_TRUE(ClickAtUntil(bx, by, "tool pocket open")) << Log();
    Pause(300);
    const int before = Count("table end");
    DragAt(pw / 2, ph / 2, sw - 150, sh - 150);
    ASSERT_TRUE(WaitLog("table end", before + 1)) << Log();
    pieces = TableAtRest().pieces;
    // Out on the table, right of the panel (it may have joined a neighbour there).
    EXPECT_GT(pieces.front().x, pw) << "the piece is back on the table";
    Pause(300);
    Screenshot("tools_game_pocket_out.png");
}

}  // namespace
