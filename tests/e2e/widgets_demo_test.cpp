// The widget demo in a real window under X, driven by real X input (xdotool); the window's
// pixels are read from screenshots (xwd, converted by ImageMagick). The fixture images give every frame
// of a widget its own flat colour, so one pixel tells which frame is on screen.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/image.h"
#include "unit/test_support.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    int r, g, b;
};
constexpr Rgb NORMAL{90, 160, 90}, HOVER{240, 200, 60}, PRESSED{200, 70, 50}, DISABLED{128, 128, 128};
constexpr Rgb BOX_EMPTY{230, 230, 210}, BOX_TICKED{60, 160, 60}, KNOB{60, 60, 200};
// The list's paper, and the translucent highlight over it.
constexpr Rgb PAPER{250, 245, 230}, HIGHLIGHT{246, 226, 157};
constexpr Rgb WINDOW{235, 220, 190}, CURSOR{255, 250, 230}, BLACK{0, 0, 0}, BACKDROP{0x40, 0x60, 0x7A};

// The command's output without trailing newlines and spaces.
std::string Output(const std::string& cmd) {
    std::string out = testutil::Shell(cmd);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class WidgetDemo : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        if (Output("command -v xdotool").empty() || Output("command -v xwd").empty())
            GTEST_SKIP() << "xdotool or xwd missing";
        dir = fs::temp_directory_path() /
              ("widgetdemo-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data" / "Quarrow" / "Pelmora 2");
    }

    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (!::testing::Test::HasFailure() && !dir.empty()) fs::remove_all(dir);
    }

    // Starts the demo with the given video mode and waits for its window.
    void Start(bool fullScreen) {
        std::ofstream(dir / "data" / "Quarrow" / "Pelmora 2" / "game.xml")
            << "<?xml version=\"1.0\"?>\n<Config>\n\t<Main resX=\"1024\" resY=\"768\" "
               "support1024=\"true\" FullScreen=\""
            << (fullScreen ? "true" : "false") << "\" Log=\"false\" />\n</Config>\n";
        const std::string demo = WIDGETDEMO_PATH;
        const std::string fixtures = std::string(PELMORA_FIXTURES) + "/widgets";
        const std::string log = (dir / "demo.log").string();
        pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(2);
            setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
            setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (!freopen(log.c_str(), "w", stdout)) _exit(2);
            execl(demo.c_str(), demo.c_str(), fixtures.c_str(), fullScreen ? "--scaled-view" : "",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        for (int i = 0; i < 300 && window.empty(); ++i) {  // llvmpipe start-up on a busy machine
            Sleep(100);
            window = Output("xdotool search --pid " + std::to_string(pid) + " --class REVEZEV 2>/dev/null | head -1");
        }
        ASSERT_FALSE(window.empty()) << "no demo window";
        // Park the pointer inside first: a window that loses the pointer pauses.
        Move(20, 20);
        Sleep(1500);
    }

    // Window pixels; in a window they are the logical pixels.
    void Move(int x, int y) {
        Output("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
        Sleep(250);
    }
    void Down() {
        Output("xdotool mousedown 1");
        Sleep(250);
    }
    void Up() {
        Output("xdotool mouseup 1");
        Sleep(250);
    }
    void Click(int x, int y) {
        Move(x, y);
        Down();
        Up();
    }

    plat::Image Shot(const std::string& name) {
        Sleep(150);
        const fs::path png = dir / (name + ".png");
        Output("xwd -silent -id " + window + " | convert xwd:- '" + png.string() + "'");
        if (const char* keep = std::getenv("WIDGETS_SHOTS")) {
            fs::create_directories(keep);
            fs::copy_file(png, fs::path(keep) / png.filename(), fs::copy_options::overwrite_existing);
        }
        plat::Image img;
        EXPECT_TRUE(plat::DecodeImageFile(png.string(), img)) << png;
        return img;
    }

    static ::testing::AssertionResult Near(const plat::Image& img, int x, int y, Rgb want) {
        if (x < 0 || y < 0 || x >= img.w || y >= img.h)
            return ::testing::AssertionFailure() << "(" << x << "," << y << ") outside " << img.w << "x" << img.h;
        const uint32_t p = img.argb[size_t(y) * size_t(img.w) + size_t(x)];
        const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        if (std::abs(r - want.r) <= 10 && std::abs(g - want.g) <= 10 && std::abs(b - want.b) <= 10)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << r << "," << g << "," << b
                                             << " not " << want.r << "," << want.g << "," << want.b;
    }

    fs::path dir;
    pid_t pid = -1;
    std::string window;
};

TEST_F(WidgetDemo, ButtonsShowTheirStatesUnderTheMouse) {
    Start(false);
    // The OK button at (150, 150), the latched one at (250, 150).
    Move(150, 60);
    plat::Image img = Shot("1-normal");
    EXPECT_TRUE(Near(img, 150, 140, NORMAL));
    EXPECT_TRUE(Near(img, 250, 140, DISABLED));

    Move(150, 150);
    img = Shot("2-hover");
    EXPECT_TRUE(Near(img, 150, 140, HOVER));
    // The game's cursor is drawn with its tip at the mouse.
    EXPECT_TRUE(Near(img, 152, 156, CURSOR));

    Down();
    img = Shot("3-pressed");
    EXPECT_TRUE(Near(img, 150, 140, PRESSED));
    // Leaving while pressed shows the normal frame; coming back, hover (the press was dropped).
    Move(150, 60);
    img = Shot("4-pressed-left");
    EXPECT_TRUE(Near(img, 150, 140, NORMAL));
    Move(150, 150);
    Up();
    img = Shot("5-released-no-click");
    EXPECT_TRUE(Near(img, 150, 140, HOVER));
    EXPECT_FALSE(Near(img, 512, 250, WINDOW)) << "a click without its press opened the dialog";

    Move(250, 150);
    Down();
    img = Shot("6-latched-pressed");
    EXPECT_TRUE(Near(img, 250, 140, DISABLED));
    Up();
}

TEST_F(WidgetDemo, CheckBoxesAndSlider) {
    Start(false);
    // Layered box at (150, 260), plain one at (250, 260); both empty.
    Move(200, 320);
    plat::Image img = Shot("1-boxes");
    EXPECT_TRUE(Near(img, 150, 250, BOX_EMPTY));
    EXPECT_TRUE(Near(img, 250, 250, BOX_EMPTY));
    Click(150, 260);
    Click(250, 260);
    Move(200, 320);
    img = Shot("2-ticked");
    EXPECT_TRUE(Near(img, 150, 250, BOX_TICKED));
    EXPECT_TRUE(Near(img, 250, 250, BOX_TICKED));

    // Slider: start point (120, 360), length 300; the knob from 136 to 404.
    EXPECT_TRUE(Near(img, 136, 360, KNOB));
    Move(136, 360);
    Down();
    Move(300, 365);
    Move(700, 380);  // far past the end, off the track
    Up();
    Move(200, 320);
    img = Shot("3-slider-end");
    EXPECT_TRUE(Near(img, 404, 360, KNOB));
    EXPECT_FALSE(Near(img, 136, 360, KNOB));
    // Two minus clicks on the button left of the track leave it in range, two steps down.
    // The minus button sits at (118, 360).
    Click(113, 360);
    Click(113, 360);
    Move(200, 320);
    img = Shot("4-slider-stepped");
    EXPECT_TRUE(Near(img, 384, 360, KNOB));
    EXPECT_FALSE(Near(img, 417, 360, KNOB));
}

TEST_F(WidgetDemo, NameEntryAddsATypedNameToTheList) {
    Start(false);
    Click(150, 150);
    Move(60, 700);
    plat::Image img = Shot("1-dialog");
    EXPECT_TRUE(Near(img, 512, 250, WINDOW)) << "the dialog did not open";
    // One key per frame at least: a second key within one frame replaces the first.
    Output("xdotool type --delay 300 'An/n a'");
    Sleep(300);
    img = Shot("2-typed");
    // Held across a few frames, as a finger does: a key pressed and released between two
    // updates reads as released only.
    Output("xdotool keydown Return");
    Sleep(200);
    Output("xdotool keyup Return");
    Sleep(400);
    img = Shot("3-added");
    EXPECT_FALSE(Near(img, 512, 250, WINDOW)) << "the dialog stayed open";
    const std::string log = Output("cat '" + (dir / "demo.log").string() + "'");
    EXPECT_NE(log.find("Element added 7"), std::string::npos) << log;
    EXPECT_NE(log.find("widgetdemo name: Anna"), std::string::npos) << log;
}

TEST_F(WidgetDemo, ListRowsSelectAndScroll) {
    Start(false);
    // The list at (560, 100), rows 70 px: row r is 100 + 70 r .. 170 + 70 r; seven names, five
    // rows; the newest (row 0) selected.
    Move(60, 700);
    plat::Image img = Shot("1-list");
    EXPECT_TRUE(Near(img, 900, 135, HIGHLIGHT));
    EXPECT_TRUE(Near(img, 900, 275, PAPER));
    Click(700, 275);
    Move(60, 700);
    img = Shot("2-row-2");
    EXPECT_TRUE(Near(img, 900, 135, PAPER));
    EXPECT_TRUE(Near(img, 900, 275, HIGHLIGHT));
    // The scroll bar's down button at (976, 365): one row further, the selection moves up.
    Click(976, 365);
    Move(60, 700);
    img = Shot("3-scrolled");
    EXPECT_TRUE(Near(img, 900, 205, HIGHLIGHT));
    EXPECT_TRUE(Near(img, 900, 275, PAPER));
}

TEST_F(WidgetDemo, CursorPaintsTheBarsAroundAScaledView) {
    Start(true);
    // 1024 x 768 in the 1280 x 1024 screen: scale 1.25, bars of 32 rows above and below.
    Move(640, 700);
    plat::Image img = Shot("1-full-screen");
    ASSERT_EQ(img.w, 1280);
    ASSERT_EQ(img.h, 1024);
    for (int x : {0, 640, 1279}) {
        EXPECT_TRUE(Near(img, x, 5, BLACK));
        EXPECT_TRUE(Near(img, x, 31, BLACK));
        EXPECT_TRUE(Near(img, x, 992, BLACK));
        EXPECT_TRUE(Near(img, x, 1023, BLACK));
    }
    EXPECT_TRUE(Near(img, 1270, 40, BACKDROP));
}

}  // namespace
