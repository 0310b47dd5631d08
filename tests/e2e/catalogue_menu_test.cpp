// The catalogue in the real game (a fresh game folder with the generated data, a fresh user
// folder, Xvfb, real X input): tab 1 with its thumbnails, tabs 2 to 4, paging a group of more
// than eight pictures, a thumbnail started with the play button cut as the catalogue says; the
// options button, the pieces slider changing the live cut preview, and OK starting play with
// that count. Screenshots of each screen are kept next to the test ("catalogue_e2e_*.png").
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e/game_driver.h"

namespace {

// The game driver with drags.
class CatalogueGame : public e2e::GameDriver {
  protected:
    // Presses at target `from`, moves to `to` in steps and releases there, pausing `hold`
    // seconds after the press (the press must be read in a frame of its own).
    void Drag(const std::string& from, std::pair<int, int> to, double hold) {
        auto [fx, fy] = ToWindow(Target(from).first, Target(from).second);
        auto [tx, ty] = ToWindow(to.first, to.second);
        Focus();
        std::string cmd = "xdotool mousemove --window " + win + " " + std::to_string(fx) + " " +
                          std::to_string(fy) + " sleep 0.1 mousedown 1 sleep " +
                          std::to_string(hold);
        for (int k = 1; k <= 6; ++k)
            cmd += " mousemove --window " + win + " " + std::to_string(fx + (tx - fx) * k / 6) +
                   " " + std::to_string(fy + (ty - fy) * k / 6) + " sleep 0.08";
        testutil::Shell(cmd + " sleep 0.1 mouseup 1");
    }
};

// The numbers of the last "<prefix> a b" line of log.
std::pair<int, int> LastPair(const std::string& log, const std::string& prefix) {
    const size_t at = log.rfind(prefix);
    int a = -1, b = -1;
    if (at != std::string::npos) std::sscanf(log.c_str() + at + prefix.size(), "%d %d", &a, &b);
    return {a, b};
}

// Share of pixels that differ between two screenshots of one size, within a box.
double Changed(const plat::Image& a, const plat::Image& b, int x0, int y0, int x1, int y1) {
    if (a.w != b.w || a.h != b.h || a.argb.empty()) return 0;
    int n = 0, diff = 0;
    for (int y = y0; y < y1 && y < a.h; ++y)
        for (int x = x0; x < x1 && x < a.w; ++x, ++n)
            if ((a.argb[size_t(y) * a.w + x] ^ b.argb[size_t(y) * a.w + x]) & 0xFFFFFF) ++diff;
    return n ? double(diff) / n : 0;
}

TEST_F(CatalogueGame, TabsPagesAndPlayFromTheBook) {
    Start();
    WaitForMenu();
    ASSERT_TRUE(WaitLog("layout thumb7 ")) << Log();
    const plat::Image tab1 = Screenshot("catalogue_e2e_tab1.png");
    // Tabs 2 to 4 show their groups; each switch is told by the layout log.
    plat::Image last = tab1;
    for (int t = 2; t <= 4; ++t) {
        const std::string tab = "tab" + std::to_string(t);
        ASSERT_TRUE(ClickUntil(tab, "layout shown " + std::to_string(t) + " 0")) << Log();
        // The frame after the switch is drawn before the next screenshot is compared.
        plat::Image shot;
        for (int i = 0; i < 50; ++i) {
            shot = Screenshot("catalogue_e2e_" + tab + ".png");
            if (Changed(last, shot, 0, 0, shot.w, shot.h) > 0.02) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_GT(Changed(last, shot, 0, 0, shot.w, shot.h), 0.02) << tab << " shows another group";
        last = shot;
    }
    // Tab 1 holds 12 pictures: the next arrow turns to its second page ("2/2").
    ASSERT_TRUE(ClickUntil("tab1", "layout shown 1 0")) << Log();
    ASSERT_TRUE(ClickUntil("nextPage", "layout shown 1 1")) << Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Screenshot("catalogue_e2e_tab1_page2.png");
    // Back to tab 4 (its page is kept), select its first picture (abs01.jpg, 1:1, amount 9)
    // and press play: it starts cut 3 along the short side with distortion 1.
    ASSERT_TRUE(ClickUntil("tab4", "layout shown 4 0")) << Log();
    ASSERT_TRUE(ClickUntil("thumb0", "layout selected 4 0")) << Log();
    if (!ClickUntil("play", "start: abs01.jpg Min 3 rotation 0 distortion 100")) {
        Screenshot("catalogue_e2e_failed.png");
        FAIL() << testutil::Shell("xdotool getwindowgeometry " + win +
                                  "; xdotool getwindowfocus; xdotool getmouselocation")
               << Log();
    }
    ASSERT_TRUE(WaitLog("narezator")) << Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Screenshot("catalogue_e2e_play.png");
}

TEST_F(CatalogueGame, OptionsBarPreviewFollowsThePiecesSliderAndOkStartsWithIt) {
    Start();
    WaitForMenu();
    // Tab 1's selected picture is its second, lnd02.jpg.
    ASSERT_TRUE(ClickUntil("change", "Starting lnd02.jpg")) << Log();
    ASSERT_TRUE(WaitLog("layout optionsOk ")) << Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const plat::Image before = Screenshot("catalogue_e2e_options.png");
    // Drag the pieces knob most of the way along its track.
    const auto [kx, ky] = Target("piecesKnob");
    const auto [ex, ey] = Target("piecesEnd");
    const int redraws = Count("layout preview ");
    // A drag that meets a game paused by a focus change is lost: drag again, at most twice more.
    for (int tries = 0; tries < 3 && Count("layout preview ") == redraws; ++tries) {
        Drag("piecesKnob", {kx + (ex - kx) * 3 / 5, ky}, 0.15 + 0.5 * tries);
        for (int i = 0; i < 50 && Count("layout preview ") == redraws; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(WaitLog("layout preview ", redraws + 1)) << Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto [min, pieces] = LastPair(Log(), "layout preview ");
    EXPECT_GT(min, 3);
    EXPECT_EQ(pieces, min * min) << "lnd02.jpg is square";
    const plat::Image after = Screenshot("catalogue_e2e_options_moved.png");
    EXPECT_GT(Changed(before, after, 0, 0, after.w, after.h * 3 / 4), 0.01)
        << "the preview's cut changed";
    // OK starts play with that count.
    const std::string start =
        "start: lnd02.jpg Min " + std::to_string(min) + " rotation 0 distortion 0";
    ASSERT_TRUE(ClickUntil("optionsOk", start)) << Log();
    ASSERT_TRUE(WaitLog("narezator")) << Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Screenshot("catalogue_e2e_options_play.png");
}

}  // namespace
