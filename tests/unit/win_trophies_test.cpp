// Trophy levels of a win against the default thresholds, the time and date fields of the win
// record, icon names and placements, and the hover fade of a trophy icon.
#include <gtest/gtest.h>

#include <climits>

#include "GAME/shell/trophies.h"
#include "ST/input.h"
#include "unit/win_env.h"

namespace {

PUZZLE_RESULT Puzzle(int cols, int rows, int score, float seconds, int fast) {
    PUZZLE_RESULT p;
    p.cols = cols;
    p.rows = rows;
    p.finishedPieces = cols * rows;
    p.score = score;
    p.playTime = seconds;
    p.fastJoins = fast;
    return p;
}

std::array<int32_t, 7> Fields(const WIN_RECORD& r) {
    std::array<int32_t, 7> f{};
    for (int i = 0; i < 7; ++i) f[size_t(i)] = r.Trophy(i);
    return f;
}

class WinTrophies : public ::testing::Test {
protected:
    void SetUp() override {
        wintest::App();
        t = TROPHY_THRESHOLDS::FromTables();
    }
    TROPHY_THRESHOLDS t;
};

TEST_F(WinTrophies, DefaultThresholdsAreTheTables) {
    EXPECT_EQ(t.collector, (std::array<int32_t, 5>{10, 100, 1000, 10000, 1000000}));
    EXPECT_EQ(t.master, (std::array<int32_t, 3>{10000, 100000, 1000000}));
    EXPECT_EQ(t.endurance, (std::array<int32_t, 4>{10, 100, 500, 1000}));
    EXPECT_EQ(t.sage, (std::array<int32_t, 6>{5, 10, 15, 30, 50, 100}));
}

TEST_F(WinTrophies, FirstWinOf48Pieces) {
    PLAYER_STATS s;
    WIN_RECORD r;
    AwardTrophies(Puzzle(8, 6, 1500, 120.0f, 3), t, s, r);
    // collector 1 (10 <= 48 < 100), endurance 1, inconstancy 1 (1 <= 1 < 5); the rest 0.
    EXPECT_EQ(Fields(r), (std::array<int32_t, 7>{1, 0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(s.trofei, (std::array<uint8_t, 7>{1, 0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(s.pieces, 48);
    EXPECT_EQ(s.score, 1500);
    EXPECT_EQ(s.playSeconds, 120);
    EXPECT_EQ(s.puzzlesDone, 1);
    // A second, equal win changes no level: the record shows nothing new.
    WIN_RECORD r2;
    AwardTrophies(Puzzle(8, 6, 1500, 120.0f, 3), t, s, r2);
    EXPECT_FALSE(r2.AnyTrophy());
}

TEST_F(WinTrophies, LordOnceFor200PiecesWithoutHelp) {
    struct Case {
        const char* what;
        int cols, rows;
        uint8_t pocket, sort;
        int hints;
        uint8_t stored;
        int expected;
    } cases[] = {
        {"200 clean", 20, 10, 0, 0, 0, 0, 1},
        {"199 never", 199, 1, 0, 0, 0, 0, 0},
        {"pocket used", 20, 10, 1, 0, 0, 0, 0},
        {"sorting used", 20, 10, 0, 1, 0, 0, 0},
        {"a hint", 20, 10, 0, 0, 1, 0, 0},
        {"already lord", 20, 10, 0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        PLAYER_STATS s;
        s.trofei[TROPHY_LORD] = c.stored;
        PUZZLE_RESULT p = Puzzle(c.cols, c.rows, 100, 10.0f, 0);
        p.pocketUsed = c.pocket;
        p.sortUsed = c.sort;
        p.hints = c.hints;
        WIN_RECORD r;
        AwardTrophies(p, t, s, r);
        EXPECT_EQ(r.trophyLord, c.expected) << c.what;
        EXPECT_EQ(s.trofei[TROPHY_LORD], c.expected ? 1 : c.stored) << c.what;
    }
}

TEST_F(WinTrophies, FollowsValueLevelsDropWhenThresholdsRise) {
    PLAYER_STATS s;
    s.pieces = 150;
    s.trofei[TROPHY_COLLECTOR] = 2;
    TROPHY_THRESHOLDS raised = t;
    raised.collector[1] = 5000;  // the player's 150 + 10 is now below level 2
    WIN_RECORD r;
    AwardTrophies(Puzzle(5, 2, 10, 1.0f, 0), raised, s, r);
    EXPECT_EQ(s.trofei[TROPHY_COLLECTOR], 1);
    EXPECT_EQ(r.trophyCollector, 1);

    // Falling to 0 leaves the field 0 (indistinguishable from no change).
    raised.collector[0] = 100000;
    WIN_RECORD r2;
    AwardTrophies(Puzzle(5, 2, 10, 1.0f, 0), raised, s, r2);
    EXPECT_EQ(s.trofei[TROPHY_COLLECTOR], 0);
    EXPECT_EQ(r2.trophyCollector, 0);
}

TEST_F(WinTrophies, OnlyRaisedFamiliesNeverDrop) {
    PLAYER_STATS s;
    WIN_RECORD big;
    AwardTrophies(Puzzle(40, 25, 10, 1.0f, 60), t, s, big);
    EXPECT_EQ(big.trophyEndurance, 4);
    EXPECT_EQ(big.trophySage, 5);
    WIN_RECORD small;
    AwardTrophies(Puzzle(5, 2, 10, 1.0f, 0), t, s, small);
    EXPECT_EQ(s.trofei[TROPHY_ENDURANCE], 4);
    EXPECT_EQ(small.trophyEndurance, 0);
    EXPECT_EQ(s.trofei[TROPHY_SAGE], 5);
    EXPECT_EQ(small.trophySage, 0);
}

TEST_F(WinTrophies, CollectorAndMasterCompareUnsigned) {
    PLAYER_STATS s;
    s.pieces = INT32_MIN;  // 0x80000000: huge as an unsigned count
    s.score = -1;          // 0xFFFFFFFF: saturates, never wraps to 0
    WIN_RECORD r;
    AwardTrophies(Puzzle(5, 2, 500, 1.0f, 0), t, s, r);
    EXPECT_EQ(r.trophyCollector, 5);
    EXPECT_EQ(r.trophyMaster, 3);
    EXPECT_EQ(uint32_t(s.score), 0xFFFFFFFFu);
    // Signed totals saturate too.
    s.playSeconds = INT32_MAX - 1;
    s.puzzlesDone = INT32_MAX;
    AwardTrophies(Puzzle(5, 2, 500, 100.0f, 0), t, s, r);
    EXPECT_EQ(s.playSeconds, INT32_MAX);
    EXPECT_EQ(s.puzzlesDone, INT32_MAX);
    EXPECT_EQ(s.trofei[TROPHY_MEDITATION], 4);
}

// A total that lands exactly on a threshold earns the level in that very win, not the next.
TEST_F(WinTrophies, LevelsArriveWithTheWinThatReachesTheirThreshold) {
    // Totals before the win, the puzzle (cols x rows, score), then the collector, master and
    // endurance levels after it.
    struct Case {
        const char* what;
        int32_t piecesBefore, scoreBefore;
        int cols, rows, score;
        std::array<int, 3> levels;
    } cases[] = {
        {"10 pieces: collector and endurance 1", 0, 0, 5, 2, 10, {1, 0, 1}},
        {"9 pieces: none", 0, 0, 3, 3, 10, {0, 0, 0}},
        {"collector total reaches 100", 90, 0, 5, 2, 10, {2, 0, 1}},
        {"master total reaches 10000", 0, 9000, 3, 3, 1000, {0, 1, 0}},
        {"100 pieces: endurance 2", 0, 0, 10, 10, 10, {2, 0, 2}},
    };
    for (const Case& c : cases) {
        PLAYER_STATS s;
        s.pieces = c.piecesBefore;
        s.score = c.scoreBefore;
        s.trofei[TROPHY_COLLECTOR] = uint8_t(ChainLevel(c.piecesBefore, t.collector.data(), 5, true));
        s.trofei[TROPHY_MASTER] = uint8_t(ChainLevel(c.scoreBefore, t.master.data(), 3, true));
        WIN_RECORD r;
        AwardTrophies(Puzzle(c.cols, c.rows, c.score, 1.0f, 0), t, s, r);
        const std::array<int, 3> got = {s.trofei[TROPHY_COLLECTOR], s.trofei[TROPHY_MASTER],
                                        s.trofei[TROPHY_ENDURANCE]};
        EXPECT_EQ(got, c.levels) << c.what;
    }
}

TEST_F(WinTrophies, ChainLevelWalksThresholdsInTheirOrder) {
    const int32_t up[] = {10, 100, 1000};
    const int32_t mixed[] = {100, 10, 1000};
    struct Case {
        const int32_t* chain;
        int32_t value;
        int level;
    } cases[] = {
        {up, 9, 0}, {up, 10, 1}, {up, 99, 1}, {up, 100, 2}, {up, 5000, 3},
        // Out of order: the first threshold above the value decides.
        {mixed, 50, 0}, {mixed, 100, 2}, {mixed, 5, 0}, {mixed, 2000, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChainLevel(c.value, c.chain, 3, false), c.level) << c.value;
    EXPECT_EQ(ChainLevel(-1, up, 3, true), 3);
    EXPECT_EQ(ChainLevel(-1, up, 3, false), 0);
}

TEST_F(WinTrophies, TimeAndDateFields) {
    struct Case {
        float t;
        int h, m, s;
        const char* text;
    } cases[] = {
        {3725.6f, 1, 2, 5, "01:02:05"},
        {429.9f, 0, 7, 9, "07:09"},
        {59.99f, 0, 0, 59, "00:59"},
        {36000.0f, 10, 0, 0, "10:00:00"},
        {0.0f, 0, 0, 0, "00:00"},
    };
    for (const Case& c : cases) {
        WIN_RECORD r;
        FillPlayTime(c.t, r);
        EXPECT_EQ(r.hours, c.h) << c.t;
        EXPECT_EQ(r.minutes, c.m) << c.t;
        EXPECT_EQ(r.seconds, c.s) << c.t;
        EXPECT_EQ(PlayTimeText(r), c.text);
    }
    std::tm tm{};
    tm.tm_mday = 12;
    tm.tm_mon = 11;
    tm.tm_year = 126;
    PLAYER_STATS s;
    const WIN_RECORD r = MakeWinRecord(Puzzle(8, 6, 1500, 3725.6f, 3), t, s, tm);
    EXPECT_EQ(r.day, 12);
    EXPECT_EQ(r.month, 12);
    EXPECT_EQ(r.year, 2026);
    EXPECT_EQ(r.pieces, 48);
    EXPECT_EQ(r.score, 1500);
    EXPECT_EQ(r.hours, 1);
}

TEST_F(WinTrophies, IconNamesAndPlacement) {
    EXPECT_EQ(TrophyIconName(TROPHY_COLLECTOR, 3), "trofi_sobiratel3.png");
    EXPECT_EQ(TrophyIconName(TROPHY_MASTER, 1), "trofi_master1.png");
    EXPECT_EQ(TrophyIconName(TROPHY_ENDURANCE, 4), "trofi_terpenie4.png");
    EXPECT_EQ(TrophyIconName(TROPHY_MEDITATION, 2), "trofi_meditaciya2.png");
    EXPECT_EQ(TrophyIconName(TROPHY_INCONSTANCY, 4), "trofi_nepostoyanstvo4.png");
    EXPECT_EQ(TrophyIconName(TROPHY_SAGE, 6), "trofi_mudrec6.png");
    EXPECT_EQ(TrophyIconName(TROPHY_LORD, 1), "trofi_povelitel.png");
    EXPECT_EQ(TrophyIconName(9, 1), "");

    using V = std::vector<std::pair<int, int>>;
    EXPECT_EQ(WinTrophyOffsets(0), V{});
    EXPECT_EQ(WinTrophyOffsets(1), (V{{0, 105}}));
    EXPECT_EQ(WinTrophyOffsets(3), (V{{0, 105}, {190, 105}, {-190, 105}}));
    EXPECT_EQ(WinTrophyOffsets(5), (V{{95, 105}, {-95, 105}, {285, 105}, {-285, 105}, {0, 170}}));
    EXPECT_EQ(WinTrophyOffsets(7), (V{{95, 105}, {-95, 105}, {285, 105}, {-285, 105}, {190, 170},
                                      {-190, 170}, {0, 170}}));
    // Panel, 64-px icons around (512, 384).
    EXPECT_EQ(PanelTrophyPosition(TROPHY_MEDITATION, 512, 384, 64), std::make_pair(386, 284));
    EXPECT_EQ(PanelTrophyPosition(TROPHY_COLLECTOR, 512, 384, 64), std::make_pair(470, 284));
    EXPECT_EQ(PanelTrophyPosition(TROPHY_MASTER, 512, 384, 64), std::make_pair(554, 284));
    EXPECT_EQ(PanelTrophyPosition(TROPHY_ENDURANCE, 512, 384, 64), std::make_pair(638, 284));
    EXPECT_EQ(PanelTrophyPosition(TROPHY_LORD, 512, 384, 64), std::make_pair(438, 484));
    EXPECT_EQ(PanelTrophyPosition(TROPHY_INCONSTANCY, 512, 384, 64), std::make_pair(512, 484));
    EXPECT_EQ(PanelTrophyPosition(TROPHY_SAGE, 512, 384, 64), std::make_pair(586, 484));
    // An odd width halves toward zero.
    EXPECT_EQ(PanelTrophyPosition(TROPHY_MEDITATION, 512, 384, 65), std::make_pair(386, 284));
}

TEST_F(WinTrophies, ColourBytes) {
    EXPECT_EQ(ChannelByte(1.0f), 255);
    EXPECT_EQ(ChannelByte(1.5f), 255);
    EXPECT_EQ(ChannelByte(0.0f), 0);
    EXPECT_EQ(ChannelByte(-1.0f), 0);
    EXPECT_EQ(ChannelByte(0.5f), 128);
    EXPECT_EQ(ChannelByte(0.53333336f), 136);
    const float c[4] = {1.0f, 0.8f, 0.0f, 0.25f};
    EXPECT_EQ(ColourFromFloats(c), 0x40FFCC00u);
}

TEST_F(WinTrophies, HoverFadesInAndVanishesAtOnce) {
    auto tr = testutil::MadeFrom<TROFEI>(chTrofeiPack, TrophyIconName(TROPHY_SAGE, 2).c_str(), 1);
    ASSERT_GT(tr.imageWidth, 8);
    const int left = int(300 - 0.5f * float(tr.imageWidth));
    tr.x = 300;
    tr.y = 200;
    JINPUT in;
    in.x = 300;
    in.y = 200;

    // Without a text (or a font) it never hovers; the fade still runs.
    tr.UpdateHover(&in, 0.1f);
    EXPECT_EQ(tr.hover, 0);

    tr.text = "x";
    tr.font = fontMain;
    tr.fadeTime = 0;
    for (int i = 0; i < 3; ++i) tr.UpdateHover(&in, 0.1f);
    EXPECT_EQ(tr.hover, 1);
    EXPECT_NEAR(tr.fillColour[3], 0.5f, 1e-6);
    EXPECT_NEAR(tr.borderColour[3], 0.5f, 1e-6);
    EXPECT_NEAR(tr.textColour[3], 1.0f, 1e-6);
    tr.UpdateHover(&in, 0.1f);  // capped at 0.3 s
    EXPECT_FLOAT_EQ(tr.fadeTime, 0.3f);

    // Edges are outside (strict test on the unscaled icon).
    in.x = left;
    tr.UpdateHover(&in, 0.1f);
    EXPECT_EQ(tr.hover, 0);
    EXPECT_EQ(tr.fadeTime, 0.0f);
    EXPECT_EQ(tr.textColour[3], 0.0f);
    // Back on it: fades in from transparent.
    in.x = left + 1;
    tr.UpdateHover(&in, 0.1f);
    EXPECT_EQ(tr.hover, 1);
    EXPECT_NEAR(tr.textColour[3], 1.0f / 3, 1e-6);
}

}  // namespace
