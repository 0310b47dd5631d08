// The cutter's core on plain texel arrays: every texel of the picture goes to exactly
// one piece, the fill stays inside its texture, seeds that miss their cell are found
// again, and the bevel and soft edge give their worked values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "GAME/play/cutter.h"
#include "unit/cut_reference.h"

using namespace cutref;

namespace {

// Size of the largest 4-connected group of texels off the lines that no piece holds.
int LargestPocket(const std::vector<uint32_t>& mask, std::vector<uint8_t> owners, int W, int H) {
    int largest = 0;
    std::vector<int> stack;
    for (int start = 0; start < W * H; ++start) {
        if (owners[size_t(start)] || (mask[size_t(start)] >> 24) == 0) continue;
        int size = 0;
        stack.assign(1, start);
        owners[size_t(start)] = 1;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            ++size;
            const int x = i % W, y = i / W;
            for (int n : {x > 0 ? i - 1 : -1, x + 1 < W ? i + 1 : -1, y > 0 ? i - W : -1, y + 1 < H ? i + W : -1})
                if (n >= 0 && !owners[size_t(n)] && (mask[size_t(n)] >> 24) != 0) {
                    owners[size_t(n)] = 1;
                    stack.push_back(n);
                }
        }
        if (size > largest) largest = size;
    }
    return largest;
}

}  // namespace

TEST(Cutter, LayoutOfTheWorkedPicture) {
    const CUT_LAYOUT l = CutLayout(1024, 768, 5, 1.0f);
    EXPECT_EQ(l.grid.cols * l.grid.rows, 35);
    EXPECT_EQ(l.margin, 46);
    EXPECT_EQ(l.jitter, 29);
    EXPECT_EQ(l.pw, 297);
    EXPECT_EQ(l.ph, 305);
}

// Each opaque texel of every piece is its picture texel, and together the pieces hold
// every texel off the cut lines exactly once. A tab may pinch off a texel or two that
// no fill reaches (the soft edge closes such gaps); small cells with full distortion
// can enclose larger pockets, which the catalogue's sizes avoid.
TEST(Cutter, PiecesPartitionThePicture) {
    struct Case {
        int W, H, Min;
        float distort;
        int maxPocket;  // texels in the largest unreached pocket
    };
    const Case cases[] = {
        {800, 600, 3, 0.0f, 0},   {800, 600, 3, 1.0f, 0},   {800, 600, 13, 1.0f, 2},
        {1024, 768, 5, 0.0f, 0},  {1024, 768, 5, 1.0f, 0},  {1024, 768, 22, 1.0f, 2},
        {640, 480, 7, 0.5f, 2},   {600, 800, 5, 1.0f, 0},   {800, 600, 22, 1.0f, 100},
        {1920, 1080, 22, 1.0f, 2},
        {1200, 300, 1, 1.0f, 0},  {300, 1200, 1, 1.0f, 0},  // one row, one column
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.W << "x" << k.H << " Min " << k.Min << " d " << k.distort);
        Cut cut(k.W, k.H, k.Min, k.distort);
        cut.Fill();
        std::vector<uint8_t> owners(size_t(k.W) * size_t(k.H), 0);
        const CUT_GRID& g = cut.layout.grid;
        size_t wrongColour = 0;
        for (int r = 0; r < g.rows; ++r) {
            for (int c = 0; c < g.cols; ++c) {
                const std::vector<uint32_t>& piece = cut.pieces[size_t(r * g.cols + c)];
                int opaque = 0;
                for (int ty = 0; ty < cut.layout.ph; ++ty)
                    for (int tx = 0; tx < cut.layout.pw; ++tx) {
                        const uint32_t t = piece[size_t(ty * cut.layout.pw + tx)];
                        if ((t >> 24) != 255) continue;
                        ++opaque;
                        const int x = tx - cut.ShiftX(c), y = ty - cut.ShiftY(r);
                        ASSERT_TRUE(x >= 0 && y >= 0 && x < k.W && y < k.H);
                        const size_t i = size_t(y) * size_t(k.W) + size_t(x);
                        ++owners[i];
                        wrongColour += t != cut.picture[i];
                    }
                EXPECT_GE(opaque, g.cellW * g.cellH / 4) << "cell " << c << "," << r;
            }
        }
        EXPECT_EQ(wrongColour, 0u);
        size_t shared = 0, onLine = 0;
        for (size_t i = 0; i < owners.size(); ++i) {
            shared += owners[i] > 1;
            if ((cut.mask[i] >> 24) == 0) onLine += owners[i] != 0;
        }
        EXPECT_EQ(shared, 0u);
        EXPECT_EQ(onLine, 0u);
        EXPECT_LE(LargestPocket(cut.mask, owners, k.W, k.H), k.maxPocket);
    }
}

// On 800x600 with Min 22 the rounded cell size runs past the picture: the midpoint
// seed of cell (28, 19) falls outside it, and the piece would be empty.
TEST(Cutter, SeedOutsideThePictureIsFoundInsideTheCell) {
    Cut cut(800, 600, 22, 1.0f);
    const CUT_GRID& g = cut.layout.grid;
    const CUT_CELL& cell = cut.cells[size_t(19 * g.cols + 28)];
    const int midX = 28 * g.cellW + g.cellW / 2 + (cell.p[7].x + cell.p[23].x) / 2;
    ASSERT_GE(midX, 800);  // the fixture shows the fault
    cut.Fill();
    int opaque = 0;
    for (uint32_t t : cut.pieces[size_t(19 * g.cols + 28)]) opaque += (t >> 24) == 255;
    EXPECT_GE(opaque, g.cellW * g.cellH / 4);

    // Seeds that were fine stay where they were.
    Cut fresh(800, 600, 22, 1.0f);
    MaskOuterRing(fresh.mask.data(), 800, 600);
    int sx, sy;
    ASSERT_TRUE(FindFillSeed(fresh.cells[0], 0, 0, g, fresh.src.data(), fresh.mask.data(), 800, 600, sx, sy));
    EXPECT_EQ(sx, g.cellW / 2 + (fresh.cells[0].p[7].x + fresh.cells[0].p[23].x) / 2);
    EXPECT_EQ(sy, g.cellH / 2 + (fresh.cells[0].p[1].y + fresh.cells[0].p[13].y) / 2);
}

// A seed on a cut line would flood both regions beside it; one in a taken region
// would give an empty piece.
TEST(Cutter, SeedOnALineOrTakenTexelMoves) {
    const int W = 40, H = 20;
    std::vector<uint32_t> src = Picture(W, H), mask(size_t(W * H), 0xFFFFFFFF);
    for (int y = 0; y < H; ++y) mask[size_t(y * W + 20)] = 0x00FFFFFF;  // a vertical cut at x = 20
    MaskOuterRing(mask.data(), W, H);
    CUT_GRID g{1, 1, 20, 20};
    CUT_CELL cell;
    // An outline about the cell centre (10, 10) whose side midpoints put the seed at
    // (10 + (30 - 10) / 2, 10) = (20, 10), on the cut.
    const CUT_POINT square[24] = {{-10, -10}, {0, -10}, {0, -10}, {0, -10}, {0, -10}, {0, -10},
                                  {30, -10},  {30, 0},  {30, 0},  {30, 0},  {30, 0},  {30, 0},
                                  {30, 10},   {0, 10},  {0, 10},  {0, 10},  {0, 10},  {0, 10},
                                  {-10, 10},  {-10, 0}, {-10, 0}, {-10, 0}, {-10, 0}, {-10, 0}};
    for (int i = 0; i < 24; ++i) cell.p[i] = square[i];
    int sx, sy;
    ASSERT_TRUE(FindFillSeed(cell, 0, 0, g, src.data(), mask.data(), W, H, sx, sy));
    EXPECT_NE(mask[size_t(sy * W + sx)] >> 24, 0u);
    EXPECT_LE(std::abs(sx - 20) + std::abs(sy - 10), 2);

    for (uint32_t& t : src) t &= 0x00FFFFFF;  // everything taken
    EXPECT_FALSE(FindFillSeed(cell, 0, 0, g, src.data(), mask.data(), W, H, sx, sy));
}

// With no cut line to stop it, the fill must still not take texels whose place lies
// outside the piece's texture, on any side.
TEST(Cutter, FillIsBoundedOnAllFourSides) {
    const int W = 60, H = 60;
    std::vector<uint32_t> src = Picture(W, H), mask(size_t(W * H), 0xFFFFFFFF);
    MaskOuterRing(mask.data(), W, H);
    std::vector<uint32_t> piece(size_t(11 * 11), 0);
    CUT_SCRATCH scratch;
    CutOutTexels(30, 30, src.data(), mask.data(), W, H, piece.data(), 11, 11, 30, 30, scratch);
    int taken = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool isTaken = (src[size_t(y * W + x)] >> 24) == 0;
            taken += isTaken;
            if (isTaken) {
                EXPECT_TRUE(x >= 30 - 6 && x < 30 + 5 && y >= 30 - 6 && y < 30 + 5) << x << "," << y;
            }
        }
    EXPECT_EQ(taken, 11 * 11);
}

// A single cell across a large picture has a fill front far wider than 2000 points.
TEST(Cutter, WideFillFrontGrows) {
    Cut cut(1400, 1400, 1, 0.0f);
    cut.Fill();
    size_t untaken = 0;
    for (size_t i = 0; i < cut.src.size(); ++i)
        untaken += (cut.mask[i] >> 24) != 0 && (cut.src[i] >> 24) != 0;
    EXPECT_EQ(untaken, 0u);
}

TEST(Cutter, SameInputsGiveIdenticalPiecesOnAnyNumberOfThreads) {
    Cut one(1024, 768, 9, 0.7f), many(1024, 768, 9, 0.7f);
    auto p1 = one.Pointers(), p2 = many.Pointers();
    EXPECT_EQ(0, CutPictureTexels(one.cells.data(), one.layout, one.src.data(), one.mask.data(), 1024, 768, p1.data(), 1));
    EXPECT_EQ(0, CutPictureTexels(many.cells.data(), many.layout, many.src.data(), many.mask.data(), 1024, 768, p2.data(), 5));
    EXPECT_TRUE(one.pieces == many.pieces);
    EXPECT_TRUE(one.src == many.src);
}

TEST(Cutter, NeighbourCounts) {
    // 3 x 3, centre opaque (alpha 255), corner texel at (0, 0).
    std::vector<uint32_t> t(9, 0);
    t[4] = 0xFF102030;
    t[1] = 0xFF0000AA;
    EXPECT_EQ(CountSameNeighboursTexels(t.data(), 3, 3, 0, 0, 255), 1);  // right (1,0) only
    EXPECT_EQ(CountSameNeighboursTexels(t.data(), 3, 3, 0, 0, 0), 1);    // down (0,1)
    EXPECT_EQ(CountSameNeighboursTexels(t.data(), 3, 3, 1, 1, 0), 3);
    // Down wins over left/right/up; the last column has no right neighbour.
    EXPECT_EQ(OpaqueNeighbourTexels(t.data(), 3, 3, 0, 1), 0xFF102030u);
    EXPECT_EQ(OpaqueNeighbourTexels(t.data(), 3, 3, 1, 2), 0xFF102030u);
    EXPECT_EQ(OpaqueNeighbourTexels(t.data(), 3, 3, 2, 2), 0u);
}

TEST(Cutter, ShadePixelClampsAndSkipsTransparent) {
    std::vector<uint32_t> t = {0xFF10F080, 0x00404040};
    ShadePixel(0, 0, t.data(), 2, 1, 30);
    EXPECT_EQ(t[0], 0xFF2EFF9Eu);
    ShadePixel(0, 0, t.data(), 2, 1, -60);
    EXPECT_EQ(t[0], 0xFF00C362u);
    ShadePixel(1, 0, t.data(), 2, 1, 30);
    EXPECT_EQ(t[1], 0x00404040u);
    ShadePixel(5, 0, t.data(), 2, 1, 30);  // outside: nothing
}

// A grey bar across the middle of a texture of width w: its column at w / 2 is
// lightened from the top and darkened from the bottom by the band of that width.
TEST(Cutter, BevelBandsByWidth) {
    struct Case {
        int w;
        std::vector<int> enter, leave;
    };
    const Case cases[] = {
        {100, {20, 18}, {-19, -18}},
        {160, {18, 15, 12}, {-16, -14, -12}},
        {250, {24, 20, 16, 12}, {-21, -18, -15, -12}},
        {400, {30, 25, 20, 15, 10}, {-26, -22, -18, -14, -10}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.w);
        const int h = 40;
        std::vector<uint32_t> t(size_t(k.w * h), 0);
        for (int y = 10; y <= 29; ++y)
            for (int x = 0; x < k.w; ++x) t[size_t(y * k.w + x)] = 0xFF808080;
        BevelTexels(t.data(), k.w, h);
        const int x = k.w / 2;
        for (size_t i = 0; i < k.enter.size(); ++i)
            EXPECT_EQ(t[size_t((10 + int(i)) * k.w + x)], 0xFF000000u | 0x010101u * uint32_t(128 + k.enter[i]));
        for (size_t i = 0; i < k.leave.size(); ++i)
            EXPECT_EQ(t[size_t((29 - int(i)) * k.w + x)], 0xFF000000u | 0x010101u * uint32_t(128 + k.leave[i]));
        EXPECT_EQ(t[size_t(20 * k.w + x)], 0xFF808080u);
    }
}

TEST(Cutter, BevelMakesLineTexelsOpaqueExceptLastColumn) {
    const int w = 12, h = 12;
    std::vector<uint32_t> t(size_t(w * h), 0);
    t[size_t(5 * w + 5)] = 0x00506070;        // a line texel inside the texture
    t[size_t((h - 1) * w + 5)] = 0x00506070;  // in the last row: only the row pass sees it
    t[size_t(5 * w + w - 1)] = 0x00506070;    // in the last column: seen by neither pass
    BevelTexels(t.data(), w, h);
    EXPECT_EQ(t[size_t(5 * w + 5)] >> 24, 255u);
    EXPECT_EQ(t[size_t((h - 1) * w + 5)] >> 24, 254u);
    EXPECT_EQ(t[size_t(5 * w + w - 1)], 0x00506070u);
}

// An edge with one step: the notch gets 230, the ring along the lower side fades from
// it, gaps inside close, and texels touching nothing stay transparent.
TEST(Cutter, FeatherNotchRingAndGaps) {
    const int w = 20, h = 12;
    std::vector<uint32_t> t(size_t(w * h), 0);
    for (int y = 6; y < h; ++y)
        for (int x = 0; x < w; ++x) t[size_t(y * w + x)] = 0xFF000000u | uint32_t(x * 10 + y);
    for (int x = 10; x < w; ++x) t[size_t(5 * w + x)] = 0xFF000000u | uint32_t(x * 10 + 5);
    t[size_t(8 * w + 15)] = 0;  // a one-texel hole
    std::vector<int> remembered;
    FeatherTexels(t.data(), w, h, remembered);

    auto alpha = [&](int x, int y) { return int(t[size_t(y * w + x)] >> 24); };
    EXPECT_EQ(alpha(9, 5), 230);
    EXPECT_EQ(t[size_t(5 * w + 9)] & 0xFFFFFF, uint32_t(9 * 10 + 6));  // colour of the one below
    for (int x = 8; x >= 0; --x) EXPECT_EQ(alpha(x, 5), 210 - 20 * (8 - x)) << x;
    EXPECT_EQ(t[size_t(8 * w + 15)], 0xFF000000u | uint32_t(15 * 10 + 9));
    for (int x = 10; x < w; ++x) EXPECT_EQ(alpha(x, 4), 0) << x;
    EXPECT_EQ(alpha(3, 2), 0);
}


// The fast cut (span fills, shading within each piece's bounds, fills side by side on
// several threads) must give exactly the bytes of the plain cut: saves depend on it.
TEST(Cutter, FastCutEqualsPlainCut) {
    struct Case {
        int W, H, Min;
        float distort;
        bool gap;  // a hole in one cut line, so two regions run into each other
    };
    const Case cases[] = {{1024, 768, 5, 1.0f, false}, {800, 600, 22, 1.0f, false},
                          {640, 480, 9, 0.3f, false},  {600, 800, 4, 0.0f, false},
                          {800, 600, 6, 1.0f, true}};
    for (const Case& k : cases) {
        for (int threads : {1, 6}) {
            SCOPED_TRACE(testing::Message() << k.W << "x" << k.H << " Min " << k.Min << " threads " << threads);
            Cut plain(k.W, k.H, k.Min, k.distort), fast(k.W, k.H, k.Min, k.distort);
            if (k.gap) {
                // Open the vertical line between cells (0, 1) and (1, 1) over a few rows.
                const CUT_POINT a = fast.Abs(1, 1, 0);
                for (Cut* c : {&plain, &fast})
                    for (int y = a.y + 10; y < a.y + 14; ++y)
                        for (int x = a.x - 20; x < a.x + 20; ++x) c->mask[size_t(y * k.W + x)] = 0xFFFFFFFF;
            }
            PlainCut(plain);
            auto p = fast.Pointers();
            CutPictureTexels(fast.cells.data(), fast.layout, fast.src.data(), fast.mask.data(), k.W, k.H, p.data(), threads);
            size_t differing = 0;
            for (size_t i = 0; i < plain.pieces.size(); ++i) differing += plain.pieces[i] != fast.pieces[i];
            EXPECT_EQ(differing, 0u);
        }
    }
}

// The game draws the pattern in 0 once, for the cut and as the final line drawing: the lines
// drawn in 0x00FFFFFF, read by the cut and then recoloured to 0, are the same texels (the cut
// hands the mask back with its outer ring as it was).
TEST(Cutter, LinesToZeroAfterTheCutEqualsDrawingAgain) {
    struct Case {
        int W, H, Min;
        float distort;
    };
    const Case cases[] = {{1024, 768, 5, 1.0f}, {800, 600, 22, 1.0f}, {600, 800, 4, 0.0f}, {300, 1200, 1, 1.0f}};
    for (const Case& k : cases) {
        for (int threads : {1, 4}) {
            SCOPED_TRACE(testing::Message() << k.W << "x" << k.H << " Min " << k.Min << " threads " << threads);
            Cut cut(k.W, k.H, k.Min, k.distort);
            auto p = cut.Pointers();
            CutPictureTexels(cut.cells.data(), cut.layout, cut.src.data(), cut.mask.data(), k.W, k.H, p.data(), threads);
            LinesToZero(cut.mask);
            std::vector<uint32_t> again(cut.mask.size(), 0xFFFFFFFF);
            std::vector<CUT_CELL> cells(cut.cells.size());
            BuildCutPattern(k.W, k.H, k.Min, k.distort, cells.data(), again.data(), 0);
            size_t differing = 0;
            for (size_t i = 0; i < again.size(); ++i) differing += again[i] != cut.mask[i];
            EXPECT_EQ(differing, 0u);
            size_t lines = 0;
            for (uint32_t t : again) lines += t == 0;
            EXPECT_GT(lines, 0u);
        }
    }
}

namespace {

// Smooth colours with pure black blotches (a black line texel reads as empty to the bevel)
// and, when asked, a transparent patch (texels taken before the cut starts).
std::vector<uint32_t> Scene(int W, int H, bool hole) {
    std::vector<uint32_t> p(size_t(W) * size_t(H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint32_t c = 0xFF000000u | uint32_t(x * 255 / W) << 16 | uint32_t(y * 255 / H) << 8 |
                         uint32_t((x * 3 + y * 5) & 255);
            const int u = x % 61 - 30, v = y % 47 - 23;
            if (u * u + v * v < 90 || (x + 2 * y) % 97 == 0) c = 0xFF000000u;
            if (hole && x > W / 3 && x < W / 3 + 40 && y > H / 2 && y < H / 2 + 25) c &= 0x00FFFFFFu;
            p[size_t(y) * size_t(W) + size_t(x)] = c;
        }
    return p;
}

uint64_t HashCut(const Cut& cut) {
    uint64_t h = 14695981039346656037ull;
    auto add = [&](const std::vector<uint32_t>& v) {
        for (uint32_t t : v)
            for (int s = 0; s < 32; s += 8) h = (h ^ ((t >> s) & 0xFF)) * 1099511628211ull;
    };
    for (const auto& piece : cut.pieces) add(piece);
    add(cut.src);
    return h;
}

}  // namespace

// The bytes of every piece and of the consumed source, pinned as the cutter gave them before
// it was made faster (FNV-1a over all of them), on one and several threads.
TEST(Cutter, CutBytesArePinned) {
    struct Case {
        int W, H, Min;
        float distort;
        bool hole;
        uint64_t hash;
    };
    const Case cases[] = {
        {1920, 1080, 22, 1.0f, false, 0x2eeab85e3d902bc1ull}, {800, 600, 13, 1.0f, true, 0xe795e280624571efull},
        {1024, 768, 5, 1.0f, false, 0x2814bacbba5f2919ull},   {640, 480, 9, 0.3f, true, 0x0c4859d79a2444f1ull},
        {600, 800, 4, 0.0f, false, 0xea5ae9bab32179fcull},    {896, 504, 22, 1.0f, false, 0x719e736e95b802deull},
    };
    for (const Case& k : cases) {
        for (int threads : {1, 2, 8}) {
            SCOPED_TRACE(testing::Message() << k.W << "x" << k.H << " Min " << k.Min << " threads " << threads);
            Cut cut(Scene(k.W, k.H, k.hole), k.W, k.H, k.Min, k.distort);
            for (auto& piece : cut.pieces) std::fill(piece.begin(), piece.end(), 0x5A3C1E0Fu);
            auto p = cut.Pointers();
            CutPictureTexels(cut.cells.data(), cut.layout, cut.src.data(), cut.mask.data(), k.W, k.H, p.data(),
                             threads);
            EXPECT_EQ(HashCut(cut), k.hash) << std::hex << "0x" << HashCut(cut) << "ull";
        }
    }
}

// The game's way: the pattern drawn in 0 and the picture only read (no copy of it, no line
// pass afterwards). The pieces are the bytes of the marking cut, the picture is untouched and
// the mask is the final line drawing; also when a gap in a line makes two regions meet (the
// cut side by side then runs again in order).
TEST(Cutter, CutReadingThePictureGivesTheSamePieces) {
    struct Case {
        int W, H, Min;
        float distort;
        bool hole, gap;
    };
    const Case cases[] = {{1920, 1080, 22, 1.0f, false, false}, {800, 600, 13, 1.0f, true, false},
                          {800, 600, 6, 1.0f, false, true}, {600, 800, 4, 0.0f, true, false}};
    for (const Case& k : cases) {
        for (int threads : {1, 2, 8}) {
            SCOPED_TRACE(testing::Message() << k.W << "x" << k.H << " Min " << k.Min << " threads " << threads);
            Cut marking(Scene(k.W, k.H, k.hole), k.W, k.H, k.Min, k.distort);
            Cut reading(Scene(k.W, k.H, k.hole), k.W, k.H, k.Min, k.distort);
            std::fill(reading.mask.begin(), reading.mask.end(), 0xFFFFFFFFu);
            BuildCutPattern(k.W, k.H, k.Min, k.distort, reading.cells.data(), reading.mask.data(), 0, threads);
            if (k.gap) {
                const CUT_POINT a = marking.Abs(1, 1, 0);
                for (Cut* c : {&marking, &reading})
                    for (int y = a.y + 10; y < a.y + 14; ++y)
                        for (int x = a.x - 20; x < a.x + 20; ++x) c->mask[size_t(y * k.W + x)] = 0xFFFFFFFF;
            }
            for (Cut* c : {&marking, &reading})
                for (auto& piece : c->pieces) std::fill(piece.begin(), piece.end(), 0x5A3C1E0Fu);
            auto pm = marking.Pointers();
            auto pr = reading.Pointers();
            std::vector<CUT_RECT> cm(marking.pieces.size()), cr(reading.pieces.size());
            const int missingMarking = CutPictureTexels(marking.cells.data(), marking.layout, marking.src.data(),
                                                        marking.mask.data(), k.W, k.H, pm.data(), threads, cm.data());
            const int missingReading = CutPicturePieces(reading.cells.data(), reading.layout, reading.src.data(),
                                                        reading.mask.data(), k.W, k.H, pr.data(), threads, cr.data());
            EXPECT_EQ(missingReading, missingMarking);
            size_t differing = 0;
            for (size_t i = 0; i < marking.pieces.size(); ++i)
                differing += marking.pieces[i] != reading.pieces[i] || cm[i].x0 != cr[i].x0 ||
                             cm[i].y0 != cr[i].y0 || cm[i].x1 != cr[i].x1 || cm[i].y1 != cr[i].y1;
            EXPECT_EQ(differing, 0u);
            EXPECT_TRUE(reading.src == reading.picture);
            EXPECT_FALSE(marking.src == marking.picture);
            LinesToZero(marking.mask);
            EXPECT_TRUE(marking.mask == reading.mask);
        }
    }
}

// The bounds the cut measures while each piece is in cache are those of a plain scan of the
// finished piece (the sprite draws leave out everything else), on one and several threads, and
// for pieces on the picture's edges, with holes and with black lines.
TEST(Cutter, ContentBoundsAreThoseOfTheTexelsThatAreNotZero) {
    struct Case {
        int W, H, Min;
        float distort;
        bool hole;
    };
    const Case cases[] = {{800, 600, 13, 1.0f, true}, {1024, 768, 5, 1.0f, false}, {600, 800, 4, 0.0f, false}};
    for (const Case& k : cases) {
        for (int threads : {1, 8}) {
            SCOPED_TRACE(testing::Message() << k.W << "x" << k.H << " Min " << k.Min << " threads " << threads);
            Cut cut(Scene(k.W, k.H, k.hole), k.W, k.H, k.Min, k.distort);
            auto p = cut.Pointers();
            std::vector<CUT_RECT> content(cut.pieces.size());
            CutPictureTexels(cut.cells.data(), cut.layout, cut.src.data(), cut.mask.data(), k.W, k.H, p.data(),
                             threads, content.data());
            const int pw = cut.layout.pw, ph = cut.layout.ph;
            size_t differing = 0;
            for (size_t i = 0; i < cut.pieces.size(); ++i) {
                CUT_RECT plain;
                for (int y = 0; y < ph; ++y)
                    for (int x = 0; x < pw; ++x)
                        if (cut.pieces[i][size_t(y * pw + x)] != 0) {
                            plain.x0 = std::min(plain.x0, x), plain.y0 = std::min(plain.y0, y);
                            plain.x1 = std::max(plain.x1, x), plain.y1 = std::max(plain.y1, y);
                        }
                const CUT_RECT& c = content[i];
                differing += plain.Empty() != c.Empty() ||
                             (!plain.Empty() && (plain.x0 != c.x0 || plain.y0 != c.y0 || plain.x1 != c.x1 || plain.y1 != c.y1));
            }
            EXPECT_EQ(differing, 0u);
        }
    }
}

// The cut's 64-byte vectors (used where the processor has them) and the 16-byte ones give the
// same mask fill, pieces, content bounds and marked source, on one and several threads.
TEST(Cutter, WideAndNarrowVectorsGiveTheSameBytes) {
    struct Case {
        int W, H, Min;
        bool hole;
    };
    const Case cases[] = {{1920, 1080, 22, false}, {800, 600, 13, true}, {600, 800, 4, true}};
    for (const Case& k : cases) {
        for (int threads : {1, 8}) {
            SCOPED_TRACE(testing::Message() << k.W << "x" << k.H << " Min " << k.Min << " threads " << threads);
            Cut cuts[2] = {Cut(Scene(k.W, k.H, k.hole), k.W, k.H, k.Min, 1.0f),
                           Cut(Scene(k.W, k.H, k.hole), k.W, k.H, k.Min, 1.0f)};
            std::vector<CUT_RECT> content[2];
            std::vector<uint32_t> filled[2];
            for (int wide = 0; wide < 2; ++wide) {
                CutAllowWideVectors(wide == 1);
                Cut& cut = cuts[wide];
                // An odd count and start, so the fill has a head and a tail around its vectors.
                filled[wide].assign(cut.mask.size() + 7, 0u);
                FillTexels(filled[wide].data() + 3, cut.mask.size() + 1, 0x12345678u, threads);
                for (auto& piece : cut.pieces) std::fill(piece.begin(), piece.end(), 0x5A3C1E0Fu);
                auto p = cut.Pointers();
                content[wide].resize(cut.pieces.size());
                CutPictureTexels(cut.cells.data(), cut.layout, cut.src.data(), cut.mask.data(), k.W, k.H, p.data(),
                                 threads, content[wide].data());
            }
            CutAllowWideVectors(true);
            EXPECT_TRUE(filled[0] == filled[1]);
            EXPECT_EQ(filled[0][2], 0u);
            EXPECT_EQ(filled[0][3], 0x12345678u);
            EXPECT_EQ(filled[0][cuts[0].mask.size() + 3], 0x12345678u);
            EXPECT_EQ(filled[0][cuts[0].mask.size() + 4], 0u);
            size_t differing = 0;
            for (size_t i = 0; i < cuts[0].pieces.size(); ++i)
                differing += cuts[0].pieces[i] != cuts[1].pieces[i] || content[0][i].x0 != content[1][i].x0 ||
                             content[0][i].y0 != content[1][i].y0 || content[0][i].x1 != content[1][i].x1 ||
                             content[0][i].y1 != content[1][i].y1;
            EXPECT_EQ(differing, 0u);
            EXPECT_TRUE(cuts[0].src == cuts[1].src);
            EXPECT_EQ(HashCut(cuts[0]), HashCut(cuts[1]));
        }
    }
}
