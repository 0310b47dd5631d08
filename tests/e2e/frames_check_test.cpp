// Frames shown in part in the real game (fresh game and user folders, Xvfb, real X input) with
// its frame check on (PELMORA_CHECK_FRAMES): after each frame it shows in part, the game reads
// the window's pixels back from the X server, draws and shows the same frame whole, reads the
// window again and counts the frames whose two pictures differ anywhere. The game is driven
// through the moments where frames go out in part or whole: the menu at rest with its sparkles,
// the quit question open and idle over it, the pieces flying in, the start help open and idle,
// the table at rest, the magnifier on over the pile (the mouse still, then moving), one piece
// dragged, a sort. The fly-in and the sort are each logged once as a flight, begun and ended.
// Then the menu at rest with the pointer resting on each edge and in each corner of the screen,
// the picture scaled to fill it (bars where the aspects differ) and at the desktop's own size.
// And the menu and the quit question under GL drivers a preloaded shim makes answer as others
// would (an accelerated renderer with buffers of each age, or of ages unknown): how its frames go
// out, at which swap interval, and that each frame read was finished.
// Screenshots are kept beside the test ("frames_check_*.png").
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/game_driver.h"

namespace {

using testutil::Shell;

// "frames at T whole W partial P kept K waited N checked C differing D" (PELMORA_LOG_FRAMES).
struct FrameCounts {
    unsigned at = 0;
    int whole = 0, partial = 0, kept = 0, waited = 0, checked = 0, differing = 0;
};

// "flight begins|ends at T whole W partial P" (PELMORA_LOG_FRAMES), in the order logged.
struct FlightLine {
    std::string event;
    unsigned at = 0;
    int shown = 0;  // frames shown whole or in part so far
};

class FramesCheck : public e2e::GameDriver {
protected:
    std::vector<FlightLine> FlightLines() const {
        std::vector<FlightLine> lines;
        std::istringstream in(Log());
        std::string line;
        while (std::getline(in, line)) {
            char event[16] = {};
            FlightLine f;
            int whole = 0, partial = 0;
            if (std::sscanf(line.c_str(), "flight %15s at %u whole %d partial %d", event, &f.at, &whole, &partial) != 4)
                continue;
            f.event = event;
            f.shown = whole + partial;
            lines.push_back(f);
        }
        return lines;
    }
    // Each of `flights` flights logged once, its end after its beginning, frames shown between.
    void ExpectFlights(size_t flights) {
        const std::vector<FlightLine> lines = FlightLines();
        ASSERT_EQ(lines.size(), 2 * flights) << Log();
        for (size_t k = 0; k < lines.size(); k += 2) {
            SCOPED_TRACE("flight " + std::to_string(k / 2 + 1));
            EXPECT_EQ(lines[k].event, "begins");
            EXPECT_EQ(lines[k + 1].event, "ends");
            EXPECT_GT(lines[k + 1].at, lines[k].at);
            EXPECT_GT(lines[k + 1].shown, lines[k].shown);
        }
    }
    void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    FrameCounts Last() const {
        const std::string log = Log();
        FrameCounts c;
        const size_t p = log.rfind("frames at ");
        if (p == std::string::npos) return c;
        std::sscanf(log.c_str() + p, "frames at %u whole %d partial %d kept %d waited %d checked %d differing %d",
                    &c.at, &c.whole, &c.partial, &c.kept, &c.waited, &c.checked, &c.differing);
        return c;
    }
    // The counts logged after `ms` from now (a line is logged at most twice a second, after a
    // frame drawn).
    FrameCounts After(int ms) {
        const FrameCounts was = Last();
        Pause(ms);
        WaitFor([&] { return Last().at != was.at; }, 5);
        return Last();
    }
    void MoveTo(int lx, int ly) {
        auto [x, y] = ToWindow(lx, ly);
        Focus();
        Shell("xdotool mousemove --window " + Window() + " " + std::to_string(x) + " " + std::to_string(y));
    }
    // The mouse from a to b in small steps (logical pixels), the left button held down on the
    // way when `press`.
    void Sweep(int ax, int ay, int bx, int by, int steps, bool press) {
        auto [x0, y0] = ToWindow(ax, ay);
        auto [x1, y1] = ToWindow(bx, by);
        Focus();
        std::string cmd = "xdotool mousemove --window " + Window() + " " + std::to_string(x0) + " " +
                          std::to_string(y0) + (press ? " sleep 0.15 mousedown 1 sleep 0.3" : " sleep 0.15");
        for (int k = 1; k <= steps; ++k)
            cmd += " mousemove --window " + Window() + " " + std::to_string(x0 + (x1 - x0) * k / steps) + " " +
                   std::to_string(y0 + (y1 - y0) * k / steps) + " sleep 0.06";
        Shell(cmd + (press ? " sleep 0.3 mouseup 1" : ""));
    }
    void DragAt(int ax, int ay, int bx, int by, int steps) { Sweep(ax, ay, bx, by, steps, true); }
    // One moment: what the counts say of the frames it showed, with a look at its picture.
    void Expect(const char* moment, const FrameCounts& from, const FrameCounts& to, bool someInPart) {
        SCOPED_TRACE(moment);
        EXPECT_EQ(to.differing, from.differing) << "frames shown in part that differ from the whole:\n" << Log();
        if (someInPart) {
            EXPECT_GT(to.checked, from.checked) << "no frame of this moment was shown in part:\n" << Log();
        }
        Screenshot(std::string("frames_check_") + moment + ".png");
    }
    // The game with its frame check and frame counts on, at its menu.
    void StartChecked() {
        setenv("PELMORA_CHECK_FRAMES", "1", 1);
        setenv("PELMORA_LOG_FRAMES", "1", 1);
        Start();
        unsetenv("PELMORA_CHECK_FRAMES");
        unsetenv("PELMORA_LOG_FRAMES");
        WaitForMenu();
    }
    static std::pair<int, int> Desktop() {
        int w = 0, h = 0;
        EXPECT_EQ(std::sscanf(Shell("xdotool getdisplaygeometry").c_str(), "%d %d", &w, &h), 2);
        return {w, h};
    }
    // The menu at rest with the pointer pushed against each edge and into each corner of the
    // screen. The sparkles fall from below and right of the cursor, so at the right and bottom
    // edges they fall past the screen, and at the top and left (on a bar of a scaled picture)
    // under its margins: each frame there is drawn in part or kept, never whole, and shows what
    // the whole frame shows.
    // size: the logical screen the game is to show.
    void RestOnEdges(const char* name, std::pair<int, int> size) {
        StartChecked();
        ASSERT_EQ(Target("screen"), size);
        const auto [w, h] = Desktop();
        const struct {
            const char* where;
            int x, y;
        } rests[] = {{"right", w - 1, h / 2},
                     {"bottom", w / 2, h - 1},
                     {"left", 0, h / 2},
                     {"top", w / 2, 0},
                     {"bottom_right", w - 1, h - 1},
                     {"top_right", w - 1, 0},
                     {"bottom_left", 0, h - 1},
                     {"top_left", 0, 0}};
        for (const auto& r : rests) {
            SCOPED_TRACE(std::string(name) + " pointer " + r.where);
            Focus();
            // Screen pixels: the full-screen window covers the screen.
            Shell("xdotool mousemove " + std::to_string(r.x) + " " + std::to_string(r.y));
            const FrameCounts from = After(1000);
            const FrameCounts to = After(1500);
            EXPECT_EQ(to.whole, from.whole) << "frames drawn whole with the pointer at rest";
            EXPECT_GT(to.partial + to.kept, from.partial + from.kept) << "no frame at rest:\n"
                                                                      << Log();
            EXPECT_EQ(to.differing, from.differing)
                << "frames shown in part that differ from the whole:\n"
                << Log();
        }
        Screenshot(std::string("frames_check_edges_") + name + ".png");
    }
};

TEST_F(FramesCheck, ThePointerOnAnEdgeOfTheScaledPictureCostsNoWholeFrame) {
    // A new player's first start: 1024x768, scaled to fill the screen.
    RestOnEdges("scaled", {1024, 768});
}

TEST_F(FramesCheck, ThePointerOnAnEdgeOfTheDesktopSizedPictureCostsNoWholeFrame) {
    const auto [w, h] = Desktop();
    ASSERT_TRUE(plat::MakeDirs(Root()));
    ASSERT_TRUE(plat::WriteAll(
        Root() + "/game.xml",
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<Config>\n<Main resX=\"" + std::to_string(w) +
            "\" resY=\"" + std::to_string(h) +
            "\" support1024=\"false\" FullScreen=\"true\" Log=\"false\" />\n</Config>\n"));
    RestOnEdges("desktop", {w, h});
}

TEST_F(FramesCheck, EveryFrameShownInPartShowsWhatTheWholeFrameShows) {
    StartChecked();
    auto [sw, sh] = Target("screen");

    // The menu at rest: the mouse still, its sparkles falling.
    MoveTo(sw - 60, sh / 2);
    FrameCounts from = After(500);
    FrameCounts to = After(1500);
    Expect("menu", from, to, true);
    // The quit question over the menu, the mouse still again after the click; No closes it.
    ASSERT_TRUE(ClickUntil("exit", "layout quitYes")) << Log();
    MoveTo(sw - 60, sh / 2);
    from = After(500);
    to = After(1500);
    Expect("question", from, to, true);
    Click("quitNo", 0.2);
    Pause(500);

    // The pieces flying in: mostly whole frames, the last ones in part.
    from = Last();
    ASSERT_TRUE(ClickUntil("play", "narezator")) << Log();
    ASSERT_TRUE(WaitLog("table end")) << Log();
    to = After(200);
    Expect("fly_in", from, to, false);
    ExpectFlights(1);

    // The start help, open and idle over the table (it comes after three seconds).
    Pause(3500);
    MoveTo(sw - 60, 60);
    from = After(500);
    to = After(1500);
    Expect("dialog", from, to, true);
    Key("Return", 13);

    // The table at rest, the mouse still.
    Pause(800);
    from = After(300);
    to = After(1500);
    Expect("table", from, to, true);
    const e2e::TableView table = TableAtRest();
    ASSERT_FALSE(table.pieces.empty()) << Log();

    // The magnifier on from the play panel (the wave lifts a button under the mouse: aim a
    // little above its centre), the mouse still over the pile away from the panel: the lens
    // over pieces, sparkles falling from the cursor. Then the mouse moved slowly across the
    // table, the lens following, and a click there turns it off.
    auto [mx, my] = Target("panelMagnifier");
    ASSERT_TRUE(ClickAtUntil(mx, my - 18, "tool magnifier 1")) << Log();
    e2e::Piece under = table.pieces.front();
    for (const e2e::Piece& p : table.pieces)
        if (p.x > sw / 4 && p.x < sw / 2 && p.y > sh / 5 && p.y < sh / 2) {
            under = p;
            break;
        }
    MoveTo(under.x, under.y);
    // Sparkles the trail left along the way and the click's burst on the panel still fall, far
    // from the lens.
    from = After(800);
    to = After(1500);
    Expect("magnifier", from, to, true);
    from = Last();
    Sweep(under.x, under.y, under.x + sw / 4, under.y + sh / 8, 40, false);
    to = After(300);
    Expect("magnifier_moving", from, to, false);
    ASSERT_TRUE(ClickAtUntil(under.x + sw / 4, under.y + sh / 8, "tool magnifier 0")) << Log();
    Pause(500);

    // One piece dragged: the top of the pile, a third of the screen towards the wider side (a
    // point off the window would stop the drag before it began). A new player's first pick
    // shows the pocket help instead; Return closes it.
    const e2e::Piece top = table.pieces.front();
    const int toX = top.x < sw / 2 ? top.x + sw / 3 : top.x - sw / 3;
    ClickAt(top.x, top.y, 0.2);
    Pause(1000);
    Key("Return", 13);
    Pause(500);
    from = Last();
    const int dropped = Count("table end");
    DragAt(top.x, top.y, toX, top.y + 40, 20);
    to = After(300);
    Expect("drag", from, to, true);
    // The piece went where it was dragged (a join may pull it in by less than a cell).
    ASSERT_TRUE(WaitLog("table end", dropped + 1, 10)) << Log();
    const e2e::Piece moved = TableAtRest().pieces.front();
    EXPECT_TRUE(moved.col == top.col && moved.row == top.row) << Log();
    EXPECT_NEAR(moved.x, toX, table.cellW) << Log();

    // A sort: every loose piece flies to its quarter.
    const int rests = Count("table end");
    from = Last();
    auto [px, py] = Target("panelSort");
    ASSERT_TRUE(ClickAtUntil(px, py - 18, "tool sort")) << Log();
    ASSERT_TRUE(WaitLog("table end", rests + 1)) << Log();
    to = After(500);
    Expect("sort", from, to, false);
    ExpectFlights(2);

    EXPECT_EQ(to.differing, 0) << Log();
}

// The game under a GL driver that a preloaded shim (tests/e2e/accelerated_shim.c) makes answer
// as another would: an accelerated renderer whose swapped buffers are 1, 2 or 3 frames old, or of
// an age it says it does not know (0), or does not tell at all; and Mesa's software rasteriser as
// it is, with swaps forced. The shim counts the swaps and the copies of parts, the swap interval
// each swap went out at, and window reads made before a swap completed.
struct Driver {
    const char* name;
    bool accelerated;
    const char* age;     // PELMORA_SHIM_AGE
    const char* forced;  // PELMORA_PRESENT_SWAP, or null
    bool copies;         // frames go out by copies of their parts (else every one by a swap)
    bool inPart;         // some frames are drawn in part
};

void PrintTo(const Driver& d, std::ostream* os) { *os << d.name; }

class Drivers : public FramesCheck, public ::testing::WithParamInterface<Driver> {
protected:
    struct ShimCounts {
        long swaps = -1, copies = -1, unpaced = -1, offInterval = -1, earlyReads = -1, ageQueries = -1;
        int interval = -1;
    };
    ShimCounts Shim() const {
        ShimCounts c;
        std::sscanf(e2e::ReadBytes(dir + "/shim.txt").c_str(),
                    "swaps %ld copies %ld unpaced %ld offinterval %ld interval %d earlyreads %ld agequeries %ld",
                    &c.swaps, &c.copies, &c.unpaced, &c.offInterval, &c.interval, &c.earlyReads, &c.ageQueries);
        return c;
    }
    void StartUnder(const Driver& d) {
        const std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
        // The shim is loaded before the sanitizer's runtime.
        setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
        setenv("LD_PRELOAD", PELMORA_ACCELERATED_SHIM, 1);
        setenv("PELMORA_SHIM_REPORT", (dir + "/shim.txt").c_str(), 1);
        setenv("PELMORA_SHIM_AGE", d.age, 1);
        setenv("PELMORA_SHIM_ACCELERATED", d.accelerated ? "1" : "0", 1);
        if (d.forced) setenv("PELMORA_PRESENT_SWAP", d.forced, 1);
        StartChecked();
        unsetenv("LD_PRELOAD");
        unsetenv("PELMORA_SHIM_REPORT");
        unsetenv("PELMORA_SHIM_AGE");
        unsetenv("PELMORA_SHIM_ACCELERATED");
        unsetenv("PELMORA_PRESENT_SWAP");
        if (asan.empty()) unsetenv("ASAN_OPTIONS");
        else setenv("ASAN_OPTIONS", asan.c_str(), 1);
    }
};

TEST_P(Drivers, FramesGoOutAsTheDriverNeedsAndShowWhatWholeFramesShow) {
    // The swap-path run of this program: each case here says itself how frames go out.
    if (std::getenv("PELMORA_PRESENT_SWAP")) GTEST_SKIP() << "each driver sets its own path";
    const Driver& d = GetParam();
    StartUnder(d);
    ASSERT_NE(Log().find("Description:   Shim GPU Vendor / Shim GPU"), std::string::npos)
        << "the game did not take the shim's driver:\n"
        << Log();
    auto [sw, sh] = Target("screen");
    // The menu at rest, its sparkles falling; then the quit question over it, idle; No closes it.
    MoveTo(sw - 60, sh / 2);
    FrameCounts from = After(500);
    FrameCounts to = After(2000);
    Expect((std::string("driver_") + d.name).c_str(), from, to, false);
    ASSERT_TRUE(ClickUntil("exit", "layout quitYes")) << Log();
    MoveTo(sw - 60, sh / 2);
    to = After(2000);
    Click("quitNo", 0.2);
    to = After(500);

    const ShimCounts shim = Shim();
    EXPECT_EQ(to.differing, 0) << "frames shown in part that differ from the whole:\n" << Log();
    EXPECT_EQ(shim.earlyReads, 0) << "the frame check read the window before a swap completed";
    if (d.copies) {
        EXPECT_GT(shim.copies, 0) << "a software renderer shows its frames by copies";
    } else {
        EXPECT_EQ(shim.copies, 0) << "frames went out by copies, off the display's refresh";
        EXPECT_GT(shim.swaps, 20);
        // GLFW swaps once as it makes the window, before the game can set an interval.
        EXPECT_LE(shim.unpaced, 1) << "frames swapped before the swap interval was set";
        EXPECT_EQ(shim.offInterval, 0) << "frames swapped at an interval other than 1 (last " << shim.interval
                                       << ")";
    }
    if (d.inPart) {
        EXPECT_GT(to.checked, 0) << "no frame was drawn in part:\n" << Log();
    } else {
        EXPECT_EQ(to.partial, 0) << "frames drawn in part into a buffer of unknown pixels:\n" << Log();
        EXPECT_GT(to.whole, 20) << Log();
    }
}

INSTANTIATE_TEST_SUITE_P(
    AcceleratedRenderer, Drivers,
    ::testing::Values(Driver{"age_1", true, "1", nullptr, false, true}, Driver{"age_2", true, "2", nullptr, false, true},
                      Driver{"age_3", true, "3", nullptr, false, true},
                      // The driver's own "unknown" stands against the test switch's age.
                      Driver{"age_unknown", true, "0", "2", false, false},
                      Driver{"age_not_told", true, "none", nullptr, false, false},
                      Driver{"software_swaps_of_unknown_age", false, "none", "0", false, false},
                      Driver{"software", false, "none", nullptr, true, true}),
    [](const ::testing::TestParamInfo<Driver>& info) { return std::string(info.param.name); });

}  // namespace
