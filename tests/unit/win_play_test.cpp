// Scoring and the join effects on a real table (null device, fake clock): the popups and
// bullets a join sets off, the counter catching up with the score, and a one-piece puzzle
// that is won without a join.
#include <gtest/gtest.h>

#include "GAME/play/score.h"
#include "play_interact_world.h"

namespace {

using playtest::World;

TEST(WinPlay, JoinSetsOffPopupAndBulletAndTheCounterCatchesUp) {
    World w;
    ASSERT_TRUE(w.StartPuzzle(400, 400, 2, false));
    GAME::PUZZLE_PIECES_SYSTEM& s = *w.sys;
    ASSERT_NE(s.scoreCounter, nullptr);
    EXPECT_EQ(s.scoreCounter->colour, 0xFFD53E07u);
    w.Drag(World::PosOf(s.grid[0]), w.Home(0, 0));
    ASSERT_EQ(s.regCg, 0);

    // Piece (1, 0) beside the anchor: one join. Watch the frames right after the drop.
    const PUZZLE_PIECE* p = s.grid[1];
    const playtest::Point from = World::PosOf(p), to = w.Home(1, 0);
    w.Move(from);
    w.Frame();
    w.LeftDown();
    w.Frame();
    w.Move(to);
    w.Frame();
    w.Frame();
    w.LeftUp();
    w.Frame();
    ASSERT_EQ(s.regCg, 1);
    ASSERT_EQ(s.effects.size(), 2u);
    auto* text = dynamic_cast<GAME::PUZZLE_EXPENSE*>(s.effects[0]);
    auto* bullet = dynamic_cast<GAME::PARTICLE_BULLET*>(s.effects[1]);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(text->text, "+" + std::to_string(s.regSc));
    EXPECT_EQ(bullet->targetX, 512);
    EXPECT_EQ(bullet->targetY, 1);
    EXPECT_EQ(s.scoreCounter->target, s.regSc);

    // The bullet is gone after about half a second, the text after one; the counter reaches
    // the score in two.
    w.Frames(70);
    EXPECT_EQ(s.effects.size(), 1u);
    w.Frames(40);
    EXPECT_TRUE(s.effects.empty());
    w.Frames(120);
    EXPECT_EQ(s.scoreCounter->Shown(), s.regSc);
}

TEST(WinPlay, OnePiecePuzzleIsWonOnceItLands) {
    World w;
    ASSERT_TRUE(w.StartPuzzle(400, 300, 1, false));
    GAME::PUZZLE_PIECES_SYSTEM& s = *w.sys;
    ASSERT_EQ(s.cols * s.rows, 1);
    ASSERT_EQ(s.pieces.size(), 1u);
    // Landed in StartPuzzle: the closing effect has begun.
    EXPECT_NE(s.winState, -1);
    EXPECT_EQ(s.regSc, 1);
    EXPECT_EQ(s.regFinishP, 1);
    int solved = 0;
    for (int k = 0; k < 600; ++k)
        if (w.Frame() == 0x36) ++solved;
    EXPECT_EQ(s.winState, -2);
    EXPECT_EQ(solved, 1);
    // Nothing restarts it.
    EXPECT_FALSE(StartSinglePieceWin(s));
    EXPECT_EQ(s.regSc, 1);
}

}  // namespace
