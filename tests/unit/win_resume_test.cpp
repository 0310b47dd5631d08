// Saves whose pieces are all joined, on a real table (null device, fake clock) and a real
// player folder: one the game cannot have written (every piece in one group, no win mark)
// plays to its win at once; one marked while its win was being recorded, found in each state a
// kill can leave, resumes into the win and counts it once, never twice. And a solved table left
// during its closing sparkles records its win as the end of the sparkles would have.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GAME/data/profile.h"
#include "GAME/data/save_format.h"
#include "GAME/data/scores.h"
#include "GAME/data/settings_record.h"
#include "GAME/play/save_file.h"
#include "GAME/shell/trophies.h"
#include "GAME/shell/win_dialog.h"
#include "platform/files.h"
#include "play_interact_world.h"
#include "unit/data_support.h"

namespace {

namespace fs = std::filesystem;
using playtest::World;

constexpr int kArea = 480000;

// A player "Anna" with a folder and a settings record on disk.
struct Player {
    Player() {
        home.MakeRoot();
        home.Put("LC.pzl", "Anna");
        fs::create_directories(home.root + "/Anna");
        chProgressFile = "Progress.xml";
        Reload();
        folder = profile->PlayerFolder();
        profile->SaveSettings();
    }
    // A fresh start of the game: the record as "set.bin" holds it.
    void Reload() {
        profile.reset();
        profile = std::make_unique<PROFILE>(nullptr, &video);
    }
    int DoneOnDisk() const {
        return DecodeSettingsFile(testutil::ReadBytes(folder + "set.bin"), PUZZLE_PLAYER_PROFILE())
            .puzzlesDone;
    }
    SCORES_READ Rows() const { return ParseScores(testutil::ReadBytes(folder + "Progress.xml")); }
    std::string Scores() const { return testutil::ReadBytes(folder + "Progress.xml"); }

    data_test::DataHome home;
    data_test::FakeVideo video;
    std::unique_ptr<PROFILE> profile;
    std::string folder;
};

// Every piece of a 4 x 3 puzzle joined into one group (the closing sparkles just started).
bool WholeTable(World& w) {
    return w.StartPuzzle(300, 225, 3, false) && playtest::JoinUntil(w, 1) && w.sys->regF == 1 &&
           w.sys->winState != -1;
}

// Loads the save into a new table of w, as the controller does, with the level win on the
// player's record. The table plays until it reports the solve (at most 20 s of frames); the
// number of solves reported, -1 when the save did not load.
int ResumeToTheWin(World& w, Player& player, const std::string& save,
                   std::unique_ptr<GAME::JDIALOGWIN>& dialog) {
    delete w.sys;
    w.sys = new GAME::PUZZLE_PIECES_SYSTEM();
    if (w.sys->LoadSave(save.c_str(), player.profile->GetSettings(), kArea) != 0) return -1;
    w.sys->Reset(0);
    w.sys->hooks.levelWin = [&](GAME::PUZZLE_PIECES_SYSTEM& t) {
        dialog.reset(LevelWin(t, player.profile->GetSettings(), {}));
    };
    int solves = 0;
    for (int k = 0; k < 2000; ++k)
        if (w.Frame() == GAME::TABLE_SOLVED) ++solves;
    return solves;
}

TEST(WinResume, ASaveWithEveryPieceJoinedPlaysToItsWinAtOnce) {
    Player player;
    World w;
    ASSERT_TRUE(WholeTable(w));
    // The game never writes such a save: made from the solved table's own record.
    const std::string save = player.folder + "1.pzl";
    ASSERT_TRUE(plat::WriteAll(save, SaveXml(GAME::SaveRecordOf(*w.sys, kArea))));
    SAVE_RECORD record;
    std::string why;
    ASSERT_TRUE(GAME::CheckSavedPuzzle(save, record, why)) << why;
    ASSERT_EQ(record.regF, 1);
    const int score = w.sys->regSc;

    std::unique_ptr<GAME::JDIALOGWIN> dialog;
    EXPECT_EQ(ResumeToTheWin(w, player, save, dialog), 1);
    EXPECT_EQ(w.sys->winState, -2);
    ASSERT_NE(dialog, nullptr) << "the win dialog opened";
    EXPECT_EQ(SaveSolvedScore(*w.sys, *player.profile, nullptr, kArea), SOLVED_SCORE::WRITTEN);
    EXPECT_FALSE(fs::exists(save));
    const SCORES_READ rows = player.Rows();
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].score, score);
    EXPECT_EQ(rows.rows[0].count, 12);
    EXPECT_EQ(player.DoneOnDisk(), 1);
}

// A save marked with its win, in each state a kill during the recording can leave it: resumed,
// the win is counted exactly once, and the save goes.
TEST(WinResume, AMarkedSaveCountsItsWinOnceWhateverWasRecordedBefore) {
    struct Case {
        const char* state;
        bool row, statistics;
    } const cases[] = {
        {"nothing recorded yet", false, false},
        {"the row recorded", true, false},
        {"the row and the statistics recorded", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Player player;
        World w;
        ASSERT_TRUE(WholeTable(w));
        GAME::PUZZLE_PIECES_SYSTEM& won = *w.sys;
        ASSERT_TRUE(won.ReportWinNow() || won.winState == -2);
        // What the recording does first: the table saved with its id and the count to come.
        won.winId = GAME::NewWinId();
        won.wonDone = player.profile->GetSettings()->puzzlesDone + 1;
        ASSERT_TRUE(won.SaveWonPuzzle(player.folder.c_str(), kArea));
        const std::string save = won.saveFile;
        ASSERT_EQ(save, player.folder + "1.pzl");
        if (c.row) {
            ASSERT_TRUE(SaveScore(*player.profile, ScoreRowOf(won), won.winId));
        }
        PUZZLE_PLAYER_PROFILE* record = player.profile->GetSettings();
        record->puzzlesDone = c.statistics ? won.wonDone : won.wonDone - 1;
        ASSERT_TRUE(player.profile->SaveSettings());
        const std::string id = won.winId;

        // The game starts again and the player opens the save.
        player.Reload();
        std::unique_ptr<GAME::JDIALOGWIN> dialog;
        ASSERT_EQ(ResumeToTheWin(w, player, save, dialog), 1);
        EXPECT_EQ(w.sys->winId, id);
        EXPECT_EQ(SaveSolvedScore(*w.sys, *player.profile, nullptr, kArea), SOLVED_SCORE::WRITTEN);
        EXPECT_FALSE(fs::exists(save));
        EXPECT_EQ(player.Rows().rows.size(), 1u) << player.Scores();
        EXPECT_NE(player.Scores().find("win=\"" + id + "\""), std::string::npos);
        EXPECT_EQ(player.DoneOnDisk(), 1);
        EXPECT_EQ(player.profile->GetSettings()->puzzlesDone, 1);
    }
}

// The mark goes after the usual attributes and comes back as written; a mark that is not a
// hex id, or a negative count, makes the save refused.
TEST(WinResume, AWinMarkIsReadBackAndAHostileOneRefused) {
    Player player;
    World w;
    ASSERT_TRUE(WholeTable(w));
    SAVE_RECORD record = GAME::SaveRecordOf(*w.sys, kArea);
    EXPECT_EQ(SaveXml(record).find("won"), std::string::npos) << "no mark on a save in play";
    record.won = "00ff12ab34cd56ef";
    record.wonDone = 7;
    const std::string bytes = SaveXml(record);
    EXPECT_NE(bytes.find("cstr=\"" + std::to_string(record.cstr) + "\" won=\"00ff12ab34cd56ef\" wonDone=\"7\""),
              std::string::npos)
        << bytes.substr(0, 600);
    SAVE_RECORD back;
    std::string why;
    ASSERT_TRUE(ParseSave(bytes, back, why)) << why;
    EXPECT_EQ(back.won, record.won);
    EXPECT_EQ(back.wonDone, 7);
    struct Case {
        const char* from;
        const char* to;
    } const hostile[] = {
        {"won=\"00ff12ab34cd56ef\"", "won=\"../../x\""},
        {"won=\"00ff12ab34cd56ef\"", "won=\"000000000000000000000000000000000\""},
        {"wonDone=\"7\"", "wonDone=\"-1\""},
    };
    for (const Case& c : hostile) {
        SCOPED_TRACE(c.to);
        std::string bad = bytes;
        bad.replace(bad.find(c.from), std::string(c.from).size(), c.to);
        EXPECT_FALSE(ParseSave(bad, back, why));
    }
}

// Leaving while the sparkles run: the solve is reported at once (the win dialog's record made,
// the statistics raised) and the commit writes the row and the record and leaves no save.
TEST(WinResume, AWinLeftDuringItsSparklesIsRecordedAsAfterThem) {
    Player player;
    World w;
    ASSERT_TRUE(WholeTable(w));
    GAME::PUZZLE_PIECES_SYSTEM& s = *w.sys;
    std::unique_ptr<GAME::JDIALOGWIN> dialog;
    s.hooks.levelWin = [&](GAME::PUZZLE_PIECES_SYSTEM& t) {
        dialog.reset(LevelWin(t, player.profile->GetSettings(), {}));
    };
    w.Frames(30);  // 0.3 s into the sparkles
    ASSERT_GE(s.winState, 0);
    EXPECT_TRUE(s.Solved());
    EXPECT_TRUE(s.WinPending());
    EXPECT_FALSE(GAME::CanSavePuzzle(s)) << "nothing to save on a solved table";
    EXPECT_TRUE(s.ReportWinNow());
    EXPECT_FALSE(s.ReportWinNow()) << "reported once";
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(player.profile->GetSettings()->puzzlesDone, 1);
    EXPECT_EQ(SaveSolvedScore(s, *player.profile, nullptr, kArea), SOLVED_SCORE::WRITTEN);
    EXPECT_FALSE(s.WinPending());
    EXPECT_EQ(player.Rows().rows.size(), 1u);
    EXPECT_EQ(player.DoneOnDisk(), 1);
    for (const auto& e : fs::directory_iterator(player.folder))
        EXPECT_NE(e.path().extension(), ".pzl") << e.path();
    // The table goes on as after its sparkles: the dialog, never a second solve.
    for (int k = 0; k < 500; ++k) EXPECT_NE(w.Frame(), GAME::TABLE_SOLVED);
}

}  // namespace
