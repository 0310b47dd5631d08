// The play tools in the real window under X, driven with real X input (xdotool): the hint
// key lifts two neighbours that pulse; the sort key sends the loose pieces to the table's
// quarters and the corner pieces to its corners; the pocket's button opens the panel, a
// piece dragged into it slides out with it and comes back; the floating preview opens,
// zooms through its three modes, is dragged and closed; the magnifier shows the table under
// the mouse enlarged, follows it, and a press switches it off. The puzzle viewer reports what
// it did on standard output; the screen is read back with xwd.
// Needs DISPLAY (scripts/test starts a private Xvfb) and xdotool. Set PELMORA_TOOLS_SHOTS to
// a folder to keep the screenshots.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/image.h"
#include "unit/test_support.h"

namespace fs = std::filesystem;

namespace {

using testutil::ReadBytes;
using testutil::Shell;

struct Piece {
    int col = 0, row = 0, x = 0, y = 0;
};

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class ToolsView : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
        dir = fs::temp_directory_path() / ("pelmora_tools_" + std::to_string(getpid()));
        fs::create_directories(dir / "xdg");
    }
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (!dir.empty()) fs::remove_all(dir);
    }

    // Starts the viewer on a generated landscape in the build's game folder and waits until
    // every piece has landed; then knows the window and the logical mapping.
    void Start(int min) {
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (chdir(PELMORA_GAME_DIR) != 0) _exit(3);
            setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (!freopen((dir / "out.log").c_str(), "w", stdout)) _exit(3);
            const std::string m = std::to_string(min);
            execl(PUZZLEVIEW_BIN, PUZZLEVIEW_BIN, "--min", m.c_str(), "lnd08.jpg", nullptr);
            _exit(4);
        }
        ASSERT_TRUE(WaitLine("landed", 90)) << Log();
        std::istringstream in(LineWith("landed"));
        std::string tag;
        in >> tag >> cols >> rows >> cellW >> cellH >> sw >> sh;
        pile = PiecesBefore("landed");
        ASSERT_EQ(static_cast<int>(pile.size()), cols * rows);

        const std::string wid = Shell("timeout 20 xdotool search --sync --pid " +
                                      std::to_string(pid) + " --class REVEZEV | head -1");
        ASSERT_FALSE(wid.empty());
        win = wid.substr(0, wid.find('\n'));
        Shell("xdotool windowactivate --sync " + win + " 2>/dev/null");
        int ww = 0, wh = 0;
        std::istringstream geo(Shell("xdotool getwindowgeometry --shell " + win));
        std::string kv;
        while (geo >> kv) {
            if (kv.rfind("WIDTH=", 0) == 0) ww = std::stoi(kv.substr(6));
            if (kv.rfind("HEIGHT=", 0) == 0) wh = std::stoi(kv.substr(7));
            if (kv.rfind("X=", 0) == 0) wx = std::stoi(kv.substr(2));
            if (kv.rfind("Y=", 0) == 0) wy = std::stoi(kv.substr(2));
        }
        ASSERT_GT(ww, 0);
        // Logical pixels to window pixels: one uniform scale, centred.
        scale = std::min(double(ww) / sw, double(wh) / sh);
        ox = (ww - sw * scale) / 2;
        oy = (wh - sh * scale) / 2;
    }

    std::string Log() const { return ReadBytes(dir / "out.log"); }
    // Waits until a line starting with prefix has appeared (count times).
    bool WaitLine(const std::string& prefix, double seconds, int count = 1) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (CountLines(prefix) >= count) return true;
            Pause(100);
        }
        return false;
    }
    int CountLines(const std::string& prefix) const {
        std::istringstream in(Log());
        std::string line;
        int n = 0;
        while (std::getline(in, line)) n += line.rfind(prefix, 0) == 0;
        return n;
    }
    // The last line starting with prefix.
    std::string LineWith(const std::string& prefix) const {
        std::istringstream in(Log());
        std::string line, last;
        while (std::getline(in, line))
            if (line.rfind(prefix, 0) == 0) last = line;
        return last;
    }
    // The piece lines printed just before the last line starting with marker.
    std::vector<Piece> PiecesBefore(const std::string& marker) const {
        std::istringstream in(Log());
        std::string line;
        std::vector<Piece> current, done;
        while (std::getline(in, line)) {
            std::istringstream ls(line);
            std::string tag;
            ls >> tag;
            if (tag == "piece") {
                Piece p;
                ls >> p.col >> p.row >> p.x >> p.y;
                current.push_back(p);
            } else if (line.rfind(marker, 0) == 0) {
                done = current;
                current.clear();
            } else {
                current.clear();
            }
        }
        return done;
    }

    void MoveTo(double x, double y) {
        Shell("xdotool mousemove --window " + win + " " + std::to_string(int(ox + x * scale + 0.5)) +
              " " + std::to_string(int(oy + y * scale + 0.5)));
    }
    void Key(const std::string& key) {
        Shell("xdotool keydown " + key);
        Pause(250);
        Shell("xdotool keyup " + key);
    }
    void Click(double x, double y) {
        MoveTo(x, y);
        Pause(250);
        Shell("xdotool mousedown 1");
        Pause(250);
        Shell("xdotool mouseup 1");
    }
    // A press and a release that land in one frame of a starved game are no click (the
    // button never sees the press): repeat the input until the viewer reports the line
    // starting with prefix for the count-th time.
    bool Until(const std::string& prefix, int count, const std::function<void()>& input) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            input();
            if (WaitLine(prefix, 4, count)) return true;
        }
        return WaitLine(prefix, 10, count);
    }
    bool TogglePocket(const std::string& state, int count) {
        return Until("pocket " + state + " ", count, [this] { Click(28, 28); });
    }
    void Drag(double x0, double y0, double x1, double y1) {
        MoveTo(x0, y0);
        Pause(300);
        Shell("xdotool mousedown 1");
        Pause(300);
        for (int k = 1; k <= 8; ++k) {
            MoveTo(x0 + (x1 - x0) * k / 8, y0 + (y1 - y0) * k / 8);
            Pause(80);
        }
        Pause(250);
        Shell("xdotool mouseup 1");
    }
    // A screenshot of the whole screen; kept in PELMORA_TOOLS_SHOTS when that is set. The
    // frame on screen can trail the game's state by a frame or two on a busy machine, so the
    // caller waits for what it expects to see.
    plat::Image Shot(const std::string& name) {
        const fs::path png = dir / (name + ".png");
        Shell("xwd -silent -root | convert xwd:- " + png.string() + " 2>/dev/null");
        if (const char* keep = std::getenv("PELMORA_TOOLS_SHOTS")) {
            fs::create_directories(keep);
            fs::copy_file(png, fs::path(keep) / png.filename(), fs::copy_options::overwrite_existing);
        }
        plat::Image img;
        EXPECT_TRUE(plat::DecodeImageFile(png.string(), img)) << name;
        return img;
    }
    // The screen colour at logical (x, y).
    uint32_t At(const plat::Image& img, double x, double y) const {
        const int px = wx + int(ox + x * scale), py = wy + int(oy + y * scale);
        if (px < 0 || py < 0 || px >= img.w || py >= img.h) return 0;
        return img.argb[size_t(py) * size_t(img.w) + size_t(px)] & 0xFFFFFFu;
    }
    // Polls screenshots until pred holds (or seconds pass); the last shot.
    plat::Image ShotWhen(const std::string& name, const std::function<bool(const plat::Image&)>& pred,
                         double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        plat::Image img = Shot(name);
        while (!pred(img) && std::chrono::steady_clock::now() < end) {
            Pause(200);
            img = Shot(name);
        }
        return img;
    }

    fs::path dir;
    pid_t pid = -1;
    std::string win;
    int cols = 0, rows = 0, cellW = 0, cellH = 0, sw = 0, sh = 0, wx = 0, wy = 0;
    double scale = 1, ox = 0, oy = 0;
    std::vector<Piece> pile;  // top of the pile first, as landed
};

int Brightness(uint32_t c) {
    return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF);
}

// The table's warm paper: light, red above blue (clouds and sky are bluish).
bool Paper(uint32_t c) {
    const int r = int((c >> 16) & 0xFF), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
    return r > 220 && g > 215 && b > 200 && r - b >= 6 && r - b <= 30;
}

// The pocket's dark felt (meadow pieces are brighter and yellower, sky pieces bluer).
bool Felt(uint32_t c) {
    const int r = int((c >> 16) & 0xFF), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
    return r < 100 && g > 85 && g < 135 && b > 50 && b < 100 && g > r + 25 && g > b + 15;
}

TEST_F(ToolsView, TheHintLiftsTwoNeighboursThatPulse) {
    Start(4);
    ASSERT_TRUE(Until("hint ", 1, [this] { Key("h"); })) << Log();
    std::istringstream in(LineWith("hint "));
    std::string tag;
    Piece a, b;
    in >> tag >> a.col >> a.row >> a.x >> a.y >> b.col >> b.row >> b.x >> b.y;
    ASSERT_FALSE(in.fail()) << LineWith("hint ");
    EXPECT_EQ(std::abs(a.col - b.col) + std::abs(a.row - b.row), 1) << "the two pieces fit together";
    EXPECT_NE(a.row, 0);
    EXPECT_NE(a.col, 0);

    // Both lie on top of the pile now; their white pulse changes their colour from shot to
    // shot while a piece without the hint keeps its colour.
    int lo = 1 << 30, hi = -1;
    for (int k = 0; k < 6; ++k) {
        const int v = Brightness(At(Shot("hint_" + std::to_string(k)), a.x, a.y));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        Pause(230);
    }
    EXPECT_GT(hi - lo, 30) << "no pulse on the hinted piece";
}

TEST_F(ToolsView, SortingSendsPiecesToTheQuartersAndCornersToTheCorners) {
    Start(4);
    ASSERT_TRUE(Until("sorted", 1, [this] { Key("s"); })) << Log();
    const std::vector<Piece> sorted = PiecesBefore("sorted");
    ASSERT_EQ(static_cast<int>(sorted.size()), cols * rows);
    const int n = cols * rows, q = n / 4 + 1, w = cellW;
    const int left = 50, top = 50, right = sw - 50, bottom = sh - 50, cx = sw / 2, cy = sh / 2;
    auto find = [&](int col, int row) {
        for (const Piece& p : sorted)
            if (p.col == col && p.row == row) return p;
        ADD_FAILURE() << "no piece " << col << "," << row;
        return Piece{};
    };
    for (int i = 0; i < n; ++i) {
        const int col = i % cols, row = i / cols;
        const Piece p = find(col, row);
        const bool corner = (col == 0 || col == cols - 1) && (row == 0 || row == rows - 1);
        if (corner) {
            // Pieces stop up to 5 pixels short of where they fly.
            EXPECT_NEAR(p.x, col == 0 ? left + w : right - w, 6) << col << "," << row;
            EXPECT_NEAR(p.y, row == 0 ? top + w : bottom - w, 6) << col << "," << row;
            continue;
        }
        const int quarter = i / q;
        const int x0 = quarter % 2 ? cx + w : left + w, x1 = quarter % 2 ? right - w : cx - w;
        const int y0 = quarter / 2 ? cy + w : top + w, y1 = quarter / 2 ? bottom - w : cy - w;
        EXPECT_GE(p.x, x0 - 6) << col << "," << row;
        EXPECT_LE(p.x, x1 + 6) << col << "," << row;
        EXPECT_GE(p.y, y0 - 6) << col << "," << row;
        EXPECT_LE(p.y, y1 + 6) << col << "," << row;
    }
    // The middle of the table is empty now.
    const plat::Image shot = ShotWhen("sorted", [&](const plat::Image& img) { return Paper(At(img, cx, cy)); });
    EXPECT_TRUE(Paper(At(shot, cx, cy))) << "a piece lies in the middle of the table";
}

TEST_F(ToolsView, ThePocketTakesAPieceSlidesShutAndGivesItBack) {
    Start(4);
    const Piece top = pile.front();
    const plat::Image before = Shot("pocket_before");
    ASSERT_TRUE(TogglePocket("opening", 1)) << Log();  // the pocket's button in the corner
    ASSERT_TRUE(WaitLine("pocket open ", 10)) << Log();
    const int pw = int(sw * 0.6), ph = int(sh * 0.6);
    const double dropX = pw / 2.0, dropY = ph / 2.0;
    // The open panel is felt green at its middle.
    const plat::Image open = ShotWhen("pocket_open", [&](const plat::Image& img) {
        return Felt(At(img, dropX + 120, dropY + 80));
    });
    EXPECT_TRUE(Felt(At(open, dropX + 120, dropY + 80)));
    // Spots of the panel that are felt while it is open and were not before it opened: the
    // pile is random, and a green stretch of meadow on a piece looks like felt. Left out:
    // where the top piece leaves from and where it will lie in the pocket.
    std::vector<std::pair<int, int>> panel;
    for (int y = 40; y < ph - 20; y += 40)
        for (int x = 100; x < pw - 20; x += 40) {
            const bool moved = (std::abs(x - top.x) < cellW && std::abs(y - top.y) < cellH) ||
                               (std::abs(x - dropX) < cellW && std::abs(y - dropY) < cellH);
            if (!moved && Felt(At(open, x, y)) && !Felt(At(before, x, y))) panel.push_back({x, y});
        }
    ASSERT_GE(panel.size(), 4u) << "no spot of the panel tells it from the table";
    auto panelGone = [&](const plat::Image& img) {
        for (const auto& [x, y] : panel)
            if (Felt(At(img, x, y))) return false;
        return true;
    };

    Drag(top.x, top.y, dropX, dropY);
    ASSERT_TRUE(WaitLine("in pocket 1", 10)) << Log();
    // The piece covers the felt around the drop point (most of it: it may have green meadow).
    auto pieceShown = [&](const plat::Image& img) {
        int covered = 0;
        for (int dy = -40; dy <= 40; dy += 40)
            for (int dx = -40; dx <= 40; dx += 40) covered += !Felt(At(img, dropX + dx, dropY + dy));
        return covered >= 3;
    };
    const plat::Image withPiece = ShotWhen("pocket_with_piece", pieceShown);
    EXPECT_TRUE(pieceShown(withPiece)) << "the piece is not drawn in the pocket";

    ASSERT_TRUE(TogglePocket("closing", 1)) << Log();
    ASSERT_TRUE(WaitLine("pocket closed ", 10, 2)) << Log();
    // Closed, the panel and its piece are off the screen.
    const plat::Image closed = ShotWhen("pocket_closed", panelGone);
    EXPECT_TRUE(panelGone(closed)) << "the panel is still on the screen";

    // A spot of bare table to put it back on.
    double tx = -1, ty = -1;
    for (int y = sh - 120; y > sh / 2 && tx < 0; y -= 20)
        for (int x = sw - 120; x > sw / 2 && tx < 0; x -= 20)
            if (Paper(At(closed, x, y)) && Paper(At(closed, x - 30, y)) && Paper(At(closed, x, y - 30)))
                tx = x, ty = y;
    ASSERT_GE(tx, 0) << "no bare table left";

    ASSERT_TRUE(TogglePocket("opening", 2)) << Log();
    ASSERT_TRUE(WaitLine("pocket open ", 10, 2)) << Log();
    ShotWhen("pocket_reopened", [&](const plat::Image& img) { return Felt(At(img, dropX + 120, dropY + 80)); });
    Drag(dropX, dropY, tx, ty);
    ASSERT_TRUE(WaitLine("in pocket 0", 10)) << Log();
    const plat::Image back = ShotWhen("pocket_piece_back", [&](const plat::Image& img) {
        return !Paper(At(img, tx, ty));
    });
    EXPECT_FALSE(Paper(At(back, tx, ty))) << "the piece is not back on the table";
}

struct PreviewState {
    int mode = 0, x = 0, y = 0, w = 0, h = 0;
    int bx[4] = {}, by[4] = {};  // x1, x2, x3, close
};

PreviewState ParsePreview(const std::string& line) {
    PreviewState p;
    std::istringstream in(line);
    std::string word;
    in >> word >> word >> p.mode >> word >> p.x >> p.y >> word >> p.w >> p.h >> word;
    for (int k = 0; k < 4; ++k) in >> p.bx[k] >> p.by[k];
    return p;
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

bool White(uint32_t c) {
    return ((c >> 16) & 0xFF) > 245 && ((c >> 8) & 0xFF) > 245 && (c & 0xFF) > 245;
}

TEST_F(ToolsView, ThePreviewZoomsIsDraggedAndCloses) {
    Start(4);
    // The table before the preview opens: what its spots show again once it is closed (a
    // white piece of sky may lie where the card was).
    MoveTo(sw - 20, sh - 20);
    Pause(500);
    const plat::Image before = Shot("preview_before");
    ASSERT_TRUE(Until("preview mode 2", 1, [this] { Key("f"); })) << Log();
    PreviewState p = ParsePreview(LineWith("preview mode"));
    // At (50, 50), or just below the closed pocket's corner where that would hide a button.
    EXPECT_EQ(p.x, 50);
    EXPECT_GE(p.y, 50);
    // The white card shows around the picture.
    const plat::Image shown = ShotWhen("preview_mode2", [&](const plat::Image& img) {
        return White(At(img, p.x + p.w / 2, p.y + p.h + 8));
    });
    EXPECT_TRUE(White(At(shown, p.x + p.w / 2, p.y + p.h + 8)));
    EXPECT_FALSE(White(At(shown, p.x + p.w / 2, p.y + p.h / 2)));

    // The zoom buttons: 3, then 1.
    int big = 0;
    for (const int mode : {3, 1}) {
        const std::string want = "preview mode " + std::to_string(mode);
        const int bx = p.bx[mode - 1], by = p.by[mode - 1];
        ASSERT_TRUE(Until(want, 1, [&] { Click(bx, by); })) << Log();
        const PreviewState q = ParsePreview(LineWith("preview mode"));
        if (mode == 3) {
            big = q.w;
            const plat::Image img = ShotWhen("preview_mode3", [&](const plat::Image& i) {
                return White(At(i, q.x + q.w / 2, q.y + q.h + 12));
            });
            EXPECT_TRUE(White(At(img, q.x + q.w / 2, q.y + q.h + 12)));
        }
        p = q;
    }
    EXPECT_NEAR(p.w * 3, big, 3) << "mode 1 is a third of mode 3";

    // Dragged by its picture in small steps. The preview follows the mouse only while the
    // mouse is over it, and a starved frame can see several steps at once: each step waits
    // until the viewer reports the preview where the step took it.
    const int fromX = p.x + p.w / 2, fromY = p.y + p.h / 2, dx = 240, dy = 160;
    auto at = [&](int k) {
        return "preview mode 1 at " + std::to_string(p.x + dx * k / 20) + ' ' +
               std::to_string(p.y + dy * k / 20) + ' ';
    };
    MoveTo(fromX, fromY);
    Pause(300);
    Shell("xdotool mousedown 1");
    Pause(300);
    for (int k = 1; k <= 20; ++k) {
        MoveTo(fromX + dx * k / 20, fromY + dy * k / 20);
        WaitLine(at(k), 3);
    }
    Pause(300);
    Shell("xdotool mouseup 1");
    const std::string moved = at(20);
    ASSERT_TRUE(WaitLine(moved, 10)) << Log();
    p = ParsePreview(LineWith("preview mode"));
    const plat::Image dragged = ShotWhen("preview_dragged", [&](const plat::Image& img) {
        return White(At(img, p.x + p.w / 2, p.y + p.h + 6));
    });
    EXPECT_TRUE(White(At(dragged, p.x + p.w / 2, p.y + p.h + 6)));

    // Its close button. The viewer said "preview 0" once already, before the preview opened.
    const int closedBefore = CountLines("preview 0");
    ASSERT_TRUE(Until("preview 0", closedBefore + 1, [&] { Click(p.bx[3], p.by[3]); })) << Log();
    auto tableAgain = [&](const plat::Image& img) {
        for (int k = 1; k <= 5; ++k) {
            const int x = p.x + p.w * k / 6, y = p.y + p.h + 6;
            // The same table draws the same pixels; the card's white is near the paper's.
            if (!Near(At(img, x, y), At(before, x, y), 3)) return false;
        }
        return true;
    };
    MoveTo(sw - 20, sh - 20);
    const plat::Image closed = ShotWhen("preview_closed", tableAgain);
    EXPECT_TRUE(tableAgain(closed));
}

bool LensLine(uint32_t c) {
    const int r = int((c >> 16) & 0xFF), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
    return std::abs(r - 0x1A) < 24 && std::abs(g - 0x47) < 24 && std::abs(b - 0x80) < 24;
}

TEST_F(ToolsView, TheMagnifierEnlargesTheTableUnderTheMouse) {
    Start(4);
    // A one-pixel line drawn on a pixel boundary may land on either side of it.
    auto line = [&](const plat::Image& img, int x, int y) {
        for (int d = -1; d <= 1; ++d)
            if (LensLine(At(img, x + d, y)) || LensLine(At(img, x, y + d))) return true;
        return false;
    };
    // The table as it is, the mouse off it.
    MoveTo(sw - 20, sh - 20);
    Pause(500);
    const plat::Image plain = Shot("magnifier_before");
    ASSERT_TRUE(Until("magnifier 1", 1, [this] { Key("m"); })) << Log();

    // A spot among the pieces, away from the edges.
    const Piece& piece = pile.front();
    const int px = std::clamp(piece.x, 150, sw - 150), py = std::clamp(piece.y, 120, sh - 120);
    MoveTo(px, py);
    const plat::Image lens = ShotWhen("magnifier_on", [&](const plat::Image& img) {
        return line(img, px - 100, py) && line(img, px, py - 75);
    });
    EXPECT_TRUE(line(lens, px - 100, py));
    EXPECT_TRUE(line(lens, px + 100, py));
    EXPECT_TRUE(line(lens, px, py + 75));
    // What the lens shows at an offset d from its centre is the table at d / 1.43, the
    // right way up.
    const double k = 140.0 / 200.0;
    int same = 0, total = 0;
    for (const int ox : {-80, -40, 0, 40, 80})
        for (const int oy : {-50, 0, 50}) {
            ++total;
            same += Near(At(lens, px + ox, py + oy), At(plain, px + ox * k, py + oy * k), 40);
        }
    EXPECT_GE(same, total - 3) << "the lens does not show the table under the mouse";

    // It follows the mouse.
    const int qx = px > sw / 2 ? px - 300 : px + 300, qy = py;
    MoveTo(qx, qy);
    const plat::Image moved = ShotWhen("magnifier_moved", [&](const plat::Image& img) {
        return line(img, qx - 100, qy) && !line(img, px - 100, py);
    });
    EXPECT_TRUE(line(moved, qx - 100, qy));
    EXPECT_FALSE(line(moved, px - 100, py));

    // Any press switches it off and does nothing else.
    ASSERT_TRUE(Until("magnifier 0", 1, [&] { Click(qx, qy); })) << Log();
    const plat::Image off = ShotWhen("magnifier_off", [&](const plat::Image& img) {
        return !line(img, qx - 100, qy);
    });
    EXPECT_FALSE(line(off, qx - 100, qy));
    EXPECT_EQ(CountLines("in pocket"), 0);
}

}  // namespace
