// The cutter refuses grids beyond what the game's options give (a long thin picture would ask
// for millions of pieces) and says so in the log, instead of cutting.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "GAME/data/loader.h"
#include "GAME/play/cutter.h"
#include "GAME/play/pieces_system.h"
#include "ST/app.h"
#include "platform/image.h"
#include "unit/engine_fixture.h"

namespace {

TEST(HardCut, GridsBeyondTheOptionsAreNotAllowed) {
    struct Case {
        int W, H, Min;
        bool allowed;
    } cases[] = {
        {1024, 768, 24, true},  {896, 504, 24, true},  {1024, 768, 25, false}, {624, 312, 24, true},
        {620, 300, 24, false},  {4000, 1, 40, false},  {3000, 30, 3, false},   {30, 3000, 3, false},
        {10, 10, 24, false},    {800, 600, 0, false},  {800, 600, 3, true},    {0, 600, 3, false},
        // Cells the cutter cannot fill: the rounded 13-texel cells of 600x300 at 24 run the
        // last column past the picture; 26x26 takes 13-texel cells, not 12.
        {600, 300, 24, false},  {600, 300, 23, true},  {26, 26, 2, true},      {25, 25, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.allowed, CutGridAllowed(c.W, c.H, c.Min)) << c.W << "x" << c.H << " Min " << c.Min;
}

// The rule's largest side for a picture, and a thumbnail's side clamped into what its shape
// allows: 24 on every shape up to 2:1, then as many as keep the long side within 48; none for a
// strip past 48:1. The picture's own cells may allow fewer (30x30: 2; 600x300: 23).
TEST(HardCut, TheLargestSideAndTheClampFollowTheShape) {
    struct Case {
        int W, H, largest, Min, lowest, clamped;
    } cases[] = {
        {896, 504, 24, 30, 2, 24}, {504, 896, 24, 1, 2, 2},   {600, 300, 23, 24, 2, 24},
        {1000, 250, 12, 20, 2, 12}, {1000, 250, 12, 5, 2, 5}, {4800, 100, 1, 3, 2, 1},
        {4900, 100, 0, 3, 2, 0},    {30, 30, 2, 40, 2, 24},   {10, 10, 0, 24, 2, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H) + " Min " + std::to_string(c.Min));
        EXPECT_EQ(c.largest, CutLargestShortSide(c.W, c.H));
        EXPECT_EQ(c.clamped, CutClampShortSide(c.W, c.H, c.Min, c.lowest));
    }
    EXPECT_EQ(1032, CutGrid(896, 504, kMaxCutShortSide).cols * kMaxCutShortSide);
    EXPECT_EQ(kMaxPuzzlePieces, CutGrid(624, 312, kMaxCutShortSide).cols * kMaxCutShortSide);
}

TEST(HardCut, ALongThinPictureIsRefusedWithALogLine) {
    testenv::Engine();
    testenv::LoadTablesOnce("pelmora_hardcut_");
    JGAMENAME->centreX = 512;
    JGAMENAME->centreY = 384;

    struct Case {
        int w, h, Min;
    } cases[] = {{3000, 30, 3}, {250, 250, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        plat::Image img;
        img.w = c.w;
        img.h = c.h;
        img.argb.assign(size_t(c.w) * size_t(c.h), 0xFF4080C0u);
        const std::string path = "thin_" + std::to_string(c.w) + ".png";
        ASSERT_TRUE(plat::WritePNG(path, img));
        GAME::PUZZLE_PIECES_SYSTEM sys;
        sys.Init(path.c_str(), c.Min, 0, nullptr, false, 0.5f, 0);
        sys.subState = 3;
        testing::internal::CaptureStdout();
        sys.Update(0, 0);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(sys.pieces.empty());
        EXPECT_NE(std::string::npos, log.find("exceeds the largest puzzle, not cut")) << log;
        // The empty table still plays its frames.
        testing::internal::CaptureStdout();
        for (int frame = 0; frame < 5; ++frame) sys.Update(0, 0.016f);
        testing::internal::GetCapturedStdout();
    }
}

}  // namespace
