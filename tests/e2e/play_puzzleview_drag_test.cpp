// The real window under X: the puzzle viewer cuts a picture, the pieces fly in, and one
// piece is dragged with real X input (xdotool) beside its neighbour, which joins them.
// Needs DISPLAY (scripts/test starts a private Xvfb) and xdotool.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/image.h"
#include "unit/test_support.h"

namespace fs = std::filesystem;

namespace {

struct Piece {
    int col, row, x, y, trt;
};

using testutil::ReadBytes;
using testutil::Shell;

// Waits up to seconds for text to appear in the file.
bool WaitFor(const fs::path& log, const std::string& text, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (ReadBytes(log).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class PuzzleViewDrag : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
        dir = fs::temp_directory_path() / ("pelmora_pv_" + std::to_string(getpid()));
        fs::create_directories(dir / "xdg");
        plat::Image img;
        img.w = 600;
        img.h = 450;
        img.argb.resize(size_t(img.w) * img.h);
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x)
                img.argb[size_t(y) * img.w + x] = 0xFF000000u |
                                                  uint32_t(60 + x * 180 / img.w) << 16 |
                                                  uint32_t(60 + y * 180 / img.h) << 8 |
                                                  uint32_t(80 + ((x / 40 + y / 40) % 2) * 90);
        ASSERT_TRUE(plat::WritePNG((dir / "picture.png").string(), img));
    }
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (!dir.empty()) fs::remove_all(dir);
    }
    void Start() {
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(3);
            setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            const std::string log = (dir / "out.log").string();
            if (!freopen(log.c_str(), "w", stdout)) _exit(3);
            execl(PUZZLEVIEW_BIN, PUZZLEVIEW_BIN, "--min", "4", "picture.png", nullptr);
            _exit(4);
        }
    }

    fs::path dir;
    pid_t pid = -1;
};

TEST_F(PuzzleViewDrag, DraggingAPieceBesideItsNeighbourJoinsThem) {
    Start();
    const fs::path log = dir / "out.log";
    ASSERT_TRUE(WaitFor(log, "landed", 60)) << ReadBytes(log);

    std::vector<Piece> pile;  // top of the pile first
    int cols = 0, rows = 0, cw = 0, ch = 0, sw = 0, sh = 0;
    {
        std::istringstream in(ReadBytes(log));
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream ls(line);
            std::string tag;
            ls >> tag;
            if (tag == "piece") {
                Piece p{};
                ls >> p.col >> p.row >> p.x >> p.y >> p.trt;
                pile.push_back(p);
            } else if (tag == "landed") {
                ls >> cols >> rows >> cw >> ch >> sw >> sh;
            }
        }
    }
    ASSERT_EQ(int(pile.size()), cols * rows);
    ASSERT_GT(sw, 0);

    const std::string wid = Shell("timeout 20 xdotool search --sync --pid " + std::to_string(pid) +
                                  " --class REVEZEV | head -1");
    ASSERT_FALSE(wid.empty());
    const std::string win = wid.substr(0, wid.find('\n'));
    int ww = 0, wh = 0;
    {
        const std::string geo = Shell("xdotool getwindowgeometry --shell " + win);
        std::istringstream in(geo);
        std::string kv;
        while (in >> kv) {
            if (kv.rfind("WIDTH=", 0) == 0) ww = std::stoi(kv.substr(6));
            if (kv.rfind("HEIGHT=", 0) == 0) wh = std::stoi(kv.substr(7));
        }
    }
    ASSERT_GT(ww, 0);
    // Logical pixels to window pixels: one uniform scale, centred.
    const double s = std::min(double(ww) / sw, double(wh) / sh);
    const double ox = (ww - sw * s) / 2, oy = (wh - sh * s) / 2;
    auto moveTo = [&](double x, double y) {
        Shell("xdotool mousemove --window " + win + " " + std::to_string(int(ox + x * s + 0.5)) +
              " " + std::to_string(int(oy + y * s + 0.5)));
    };

    // The top piece is surely hit at its centre; drag it beside a row neighbour.
    const Piece a = pile.front();
    const int bc = a.col > 0 ? a.col - 1 : a.col + 1;
    const Piece* b = nullptr;
    for (const Piece& p : pile)
        if (p.col == bc && p.row == a.row) b = &p;
    ASSERT_NE(b, nullptr);
    const double tx = b->x + (a.col - b->col) * cw, ty = b->y;

    moveTo(a.x, a.y);
    Sleep(300);
    Shell("xdotool mousedown 1");
    Sleep(300);
    for (int k = 1; k <= 8; ++k) {
        moveTo(a.x + (tx - a.x) * k / 8, a.y + (ty - a.y) * k / 8);
        Sleep(100);
    }
    Sleep(300);
    Shell("xdotool mouseup 1");
    EXPECT_TRUE(WaitFor(log, "joins 1", 10)) << ReadBytes(log);
    Sleep(800);
    const fs::path shot = dir / "joined.png";
    Shell("xwd -silent -root | convert xwd:- " + shot.string() + " 2>/dev/null");
    plat::Image img;
    if (plat::DecodeImageFile(shot.string(), img)) {
        // The joined pair is drawn where it was dropped: the screen there is not the table.
        const int px = int(ox + tx * s), py = int(oy + ty * s);
        const uint32_t c = img.argb[size_t(py) * img.w + px] & 0xFFFFFF;
        EXPECT_NE(c, 0xFFFFFFu) << "no piece drawn at the drop point";
    }
}

}  // namespace
