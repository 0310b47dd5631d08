// Edges of non-repeating pictures at a scaled view: the game's logical 728 x 546 screen shown on
// the 1024 x 768 window (scale 1.41, filtered sampling, as a 1024 x 768 game on a 1440 x 1080
// desktop). A picture that does not repeat must not take texels from its opposite edge: the
// cursor's far column showed the tip's outline as a thin line 31 px right of the tip, and the
// open pocket's felt showed its rim tiles' outer edge as a dark seam where the tiles meet.
// Frames are kept beside the test ("edges_*.png").
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "GAME/data/tables.h"
#include "GAME/play/pocket.h"
#include "ST/cursor.h"
#include "ST/filesys.h"
#include "gl/game_data_window.h"

namespace {

constexpr int kLogicalW = 728, kLogicalH = 546;

class EdgesGl : public testgl::GameDataWindowTest {
protected:
    void SetUp() override {
        GameDataWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        grafix.SetViewSize(kLogicalW, kLogicalH);
        grafix.SetFilter(false);  // a scaled view samples filtered whatever is asked
        scale = grafix.ViewScale();
    }
    static int Channel(uint32_t c, int k) { return int((c >> (8 * k)) & 0xFF); }
    static int Brightness(uint32_t c) { return Channel(c, 0) + Channel(c, 1) + Channel(c, 2); }
    static int Difference(uint32_t a, uint32_t b) {
        int d = 0;
        for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(Channel(a, k) - Channel(b, k)));
        return d;
    }
    float scale = 1.0f;
};

// The last column of the cursor picture holding any ink.
int LastInkColumn(const JSPRITE& sprite) {
    plat::gpu::Texture* t = sprite.quad.tex;
    const uint32_t* texels = t ? t->Texels() : nullptr;
    if (!texels) return -1;
    int last = -1;
    for (int y = 0; y < t->h; ++y)
        for (int x = 0; x < t->w; ++x)
            if ((texels[size_t(y) * size_t(t->w) + size_t(x)] >> 24) != 0) last = std::max(last, x);
    return last;
}

TEST_F(EdgesGl, TheCursorDrawsNothingRightOfItsPicture) {
    std::unique_ptr<JMOUSEB> cursor;
    {
        PACK_SCOPE menu(chMenuPack);
        cursor = std::make_unique<JMOUSEB>(chCursor);
    }
    cursor->SetAnchor(1);
    const int ink = LastInkColumn(*cursor);
    ASSERT_GT(ink, 0);
    ASSERT_LT(ink + 4, cursor->imageWidth) << "the picture leaves clear columns at its right";
    const std::vector<uint32_t> bare = Shot("edges_bare.png", [] {});
    // Several positions, so the quad's edges fall at several fractions of a window pixel.
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        cursor->x = float(200 + 37 * k);
        cursor->y = float(150 + 29 * k);
        const std::vector<uint32_t> shot = Shot(k == 0 ? "edges_cursor.png" : "edges_cursor_more.png",
                                                [&] { cursor->Draw(0); });
        // Window pixels right of the last inked column + 1 (filtering may soften that one), to
        // the quad's right edge and a pixel past it, over the quad's height.
        const int x0 = int(std::ceil((cursor->x + float(ink + 2)) * scale));
        const int x1 = int(std::ceil((cursor->x + float(cursor->imageWidth)) * scale)) + 1;
        const int y0 = int(cursor->y * scale), y1 = int((cursor->y + float(cursor->imageHeight)) * scale) + 1;
        int worst = 0, wx = 0, wy = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (const int d = Difference(At(shot, x, y), At(bare, x, y)); d > worst) worst = d, wx = x, wy = y;
        EXPECT_LE(worst, 2) << "the cursor drew at (" << wx << ", " << wy << "), right of its picture";
    }
}

// The open pocket: the felt either side of the lines where its parts meet is the same felt, at
// the scaled view and at 1:1: no dark seam (the rim tiles' far edge, sampled across) and no step
// in the felt (repeats counted from the screen's edge met the corner at any phase).
TEST_F(EdgesGl, TheOpenPocketsFeltHasNoSeam) {
    for (const bool scaled : {true, false}) {
        SCOPED_TRACE(scaled ? "scaled" : "1:1");
        if (!scaled) {
            grafix.SetViewSize(kW, kH);
            grafix.SetFilter(false);
            scale = grafix.ViewScale();
        }
        PUZZLE_POCKET pocket;
        pocket.x = float(pocket.openX);
        pocket.y = float(pocket.openY);
        const std::vector<uint32_t> shot =
            Shot(scaled ? "edges_pocket.png" : "edges_pocket_1to1.png", [&] { pocket.Draw(nullptr); });
        // The inner corner, where the felt body meets the right and the bottom rim tiles (which
        // hold felt for 40 px past it at least).
        const int cx = int(float(pocket.openX) * scale), cy = int(float(pocket.openY) * scale);
        // How far the felt jumps between the four window columns (rows) before `at` and the four
        // from it, over blocks of eight rows (columns) down the felt: the fuzz of single texels
        // averages out, a step in the felt's clouds stays.
        auto jump = [&](bool alongX, int at) {
            auto mean = [&](int k0, int i0) {
                long sum = 0;
                for (int k = k0; k < k0 + 4; ++k)
                    for (int i = i0; i < i0 + 8; ++i) sum += Brightness(alongX ? At(shot, k, i) : At(shot, i, k));
                return double(sum) / 32.0;
            };
            double total = 0;
            int n = 0;
            for (int i = 20; i + 8 <= (alongX ? cy : cx) - 20; i += 8, ++n) total += std::abs(mean(at, i) - mean(at - 4, i));
            return total / n;
        };
        for (const bool alongX : {true, false}) {
            SCOPED_TRACE(alongX ? "the join down the right" : "the join along the bottom");
            const int c = alongX ? cx : cy;
            double inner = 0;
            int n = 0;
            for (int k = c - 80; k <= c - 8; ++k, ++n) inner += jump(alongX, k);
            inner /= n;
            double join = 0;
            for (int k = c - 2; k <= c + 2; ++k) join = std::max(join, jump(alongX, k));
            EXPECT_LE(join, 1.5 * inner) << "the felt jumps by " << join << " at the join, by " << inner << " on average inside";
        }
    }
}

}  // namespace
