// Saves whose pieces are all joined, on a real table (null device, fake clock) and a real
// player folder: one the game cannot have written (every piece in one group, no win mark)
// plays to its win at once; one marked while its win was being recorded, found in each state a
// kill can leave and then after other wins or moved to another player, resumes into the win and
// counts it once, never twice; a mark that does not parse is refused. And a solved table left
// during its closing sparkles records its win as the end of the sparkles would have.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

// ---- The table of marks: each state a kill can leave, then other wins, or a move ----

// Where a kill during the recording of a win leaves the player's folder (the steps of
// SaveSolvedScore, done one by one).
enum class KILLED {
    MARKED,            // the solved table saved with its mark, nothing else
    MARKED_ROW,        // ... and its row in the scores file
    COUNTING,          // ... and the save marked COUNTING, "set.bin" not yet written
    COUNTING_WRITTEN,  // ... and "set.bin" written with the win counted, the save not deleted
    COUNTED,           // the same, settled since (another win came first): the save says so
};

// Two players' folders in one game home; the game plays as one of them at a time.
struct Home {
    Home() {
        home.MakeRoot();
        chProgressFile = "Progress.xml";
    }
    // The game started (again) with `name` as the last player.
    void As(const std::string& name) {
        home.Put("LC.pzl", name);
        fs::create_directories(home.root + "/" + name);
        profile.reset();
        profile = std::make_unique<PROFILE>(nullptr, &video);
        ASSERT_EQ(profile->PlayerFolder(), Folder(name));
    }
    std::string Folder(const std::string& name) const { return home.root + "/" + name + "/"; }
    // A player with `done` wins behind them: as many rows, and statistics to go with them.
    void Played(const std::string& name, int done, int score, int pieces, int seconds) {
        As(name);
        PUZZLE_PLAYER_PROFILE* r = profile->GetSettings();
        r->puzzlesDone = done;
        r->score = score;
        r->pieces = pieces;
        r->playSeconds = seconds;
        r->trofei[TROPHY_INCONSTANCY] =
            uint8_t(ChainLevel(done, TROPHY_THRESHOLDS::FromTables().inconstancy.data(), 4, false));
        ASSERT_TRUE(profile->SaveSettings());
        std::vector<SCORE_ROW> rows;
        std::vector<std::string> wins;
        for (int i = 0; i < done; ++i) {
            rows.push_back({"old" + std::to_string(i) + ".jpg", score / std::max(done, 1), 12, false, 5});
            wins.push_back("");
        }
        ASSERT_TRUE(plat::WriteAll(Folder(name) + "Progress.xml", FormatScores(rows, wins)));
    }
    PUZZLE_PLAYER_PROFILE OnDisk(const std::string& name) const {
        return DecodeSettingsFile(testutil::ReadBytes(Folder(name) + "set.bin"), PUZZLE_PLAYER_PROFILE());
    }
    SCORES_READ Rows(const std::string& name) const {
        return ParseScores(testutil::ReadBytes(Folder(name) + "Progress.xml"));
    }
    std::vector<std::string> Saves(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(Folder(name)))
            if (e.path().extension() == ".pzl") out.push_back(e.path().string());
        return out;
    }

    data_test::DataHome home;
    data_test::FakeVideo video;
    std::unique_ptr<PROFILE> profile;
};

// What a player's statistics are: the four totals and the seven trophy levels.
struct STATS {
    int32_t done, score, pieces, seconds;
    std::array<uint8_t, 7> trofei;
    bool operator==(const STATS&) const = default;
};
STATS StatsIn(const PUZZLE_PLAYER_PROFILE& r) {
    STATS s{r.puzzlesDone, r.score, r.pieces, r.playSeconds, {}};
    std::copy(r.trofei, r.trofei + 7, s.trofei.begin());
    return s;
}
void PrintTo(const STATS& s, std::ostream* os) {
    *os << "done " << s.done << ", score " << s.score << ", pieces " << s.pieces << ", seconds "
        << s.seconds << ", trophies";
    for (uint8_t t : s.trofei) *os << " " << int(t);
}

// A table of w's solved and its win reported, as the player sees the dialog. Its play time is
// a round number, so a save stores it exactly.
bool SolvedTable(World& w, int width, int height, float seconds) {
    delete w.sys;
    w.sys = nullptr;
    if (!w.StartPuzzle(width, height, 3, false) || !playtest::JoinUntil(w, 1) || w.sys->regF != 1)
        return false;
    w.sys->regTa = seconds;
    return w.sys->ReportWinNow();
}

// Leaves the player's folder as a kill at `at` during the recording of w's win leaves it; the
// save's path.
std::string KillDuringTheRecording(World& w, Home& h, KILLED at) {
    GAME::PUZZLE_PIECES_SYSTEM& t = *w.sys;
    const std::string folder = h.profile->PlayerFolder();
    t.winId = GAME::NewWinId();
    t.winMark = WIN_MARK::MARKED;
    EXPECT_TRUE(t.SaveWonPuzzle(folder.c_str(), kArea));
    if (at >= KILLED::MARKED_ROW) {
        EXPECT_TRUE(AppendScoreRow(*h.profile, ScoreRowOf(t), t.winId));
    }
    if (at >= KILLED::COUNTING) {
        PUZZLE_PLAYER_PROFILE counted = *h.profile->GetSettings();
        t.winTotals = CountWin(t, counted);
        t.winMark = WIN_MARK::COUNTING;
        EXPECT_TRUE(t.SaveWonPuzzle(folder.c_str(), kArea));
        if (at >= KILLED::COUNTING_WRITTEN) {
            *h.profile->GetSettings() = counted;
            EXPECT_TRUE(h.profile->SaveSettings());
        }
        if (at == KILLED::COUNTED) {
            EXPECT_TRUE(GAME::SettleCountingSaves(folder, counted, ""));
            EXPECT_NE(testutil::ReadBytes(t.saveFile).find("wonState=\"counted\""), std::string::npos);
        }
    }
    return t.saveFile;
}

// Each state a kill can leave, followed by none, one or two other wins, in the same folder or
// after the save was moved into another player's folder (whose count is higher), then the save
// resumed: in the folder that ends up with it, the win has exactly one row and is counted
// exactly once, score, pieces, seconds and trophies alike, beside every other win (a save that
// says its win was counted, where it was, adds nothing anywhere); the folder it left keeps what
// the kill left there.
TEST(WinResume, EachStateAKillLeavesCountsTheWinOnceAfterOtherWinsOrAMove) {
    const struct {
        KILLED at;
        const char* name;
    } states[] = {{KILLED::MARKED, "marked"},
                  {KILLED::MARKED_ROW, "marked, row written"},
                  {KILLED::COUNTING, "counting, set.bin not written"},
                  {KILLED::COUNTING_WRITTEN, "counting, set.bin written"},
                  {KILLED::COUNTED, "counted"}};
    for (const auto& state : states)
        for (int others = 0; others <= 2; ++others)
            for (const bool moved : {false, true}) {
                SCOPED_TRACE(std::string(state.name) + ", other wins " + std::to_string(others) +
                             (moved ? ", moved to Boris" : ""));
                Home h;
                h.Played("Boris", 10, 40000, 900, 7000);
                h.Played("Anna", 9, 30000, 400, 3000);
                World w;
                ASSERT_TRUE(SolvedTable(w, 300, 225, 100.5f));
                const SCORE_ROW row = ScoreRowOf(*w.sys);
                const std::string save = KillDuringTheRecording(w, h, state.at);
                const std::string id = w.sys->winId;
                // What the player ends with when every win is counted once: the arithmetic of
                // one win, applied once per win to a copy of the statistics before them.
                const std::string player = moved ? "Boris" : "Anna";
                // Where the win is still to be counted, and whether its row is still to come.
                const bool counted = moved ? state.at == KILLED::COUNTED : state.at >= KILLED::COUNTING_WRITTEN;
                const bool rowToCome = moved ? state.at != KILLED::COUNTED : state.at == KILLED::MARKED;
                PUZZLE_PLAYER_PROFILE expected = h.OnDisk(player);
                if (!counted) CountWin(*w.sys, expected);
                const PUZZLE_PLAYER_PROFILE annaAtTheKill = h.OnDisk("Anna");
                const std::string annaRowsAtTheKill = testutil::ReadBytes(h.Folder("Anna") + "Progress.xml");
                const size_t rowsAfter = h.Rows(player).rows.size() + (rowToCome ? 1 : 0);
                const bool rowHere = !(moved && state.at == KILLED::COUNTED);

                std::string resumed = save;
                if (moved) {
                    resumed = h.Folder("Boris") + fs::path(save).filename().string();
                    fs::rename(save, resumed);
                }
                h.As(player);
                std::vector<std::string> ids = {id};
                for (int k = 0; k < others; ++k) {
                    // Another puzzle, of another size, won and recorded in full.
                    ASSERT_TRUE(SolvedTable(w, 300, 300, 40.0f + float(k)));
                    CountWin(*w.sys, expected);
                    ASSERT_EQ(SaveSolvedScore(*w.sys, *h.profile, nullptr, kArea), SOLVED_SCORE::WRITTEN);
                    ids.push_back(w.sys->winId);
                    ASSERT_EQ(h.Saves(player), std::vector<std::string>{resumed}) << "the marked save stays";
                }
                // The game starts again and the player opens the marked save.
                h.As(player);
                delete w.sys;
                w.sys = new GAME::PUZZLE_PIECES_SYSTEM();
                ASSERT_EQ(w.sys->LoadSave(resumed.c_str(), h.profile->GetSettings(), kArea), 0);
                w.sys->Reset(0);
                EXPECT_EQ(w.sys->winId, id);
                ASSERT_TRUE(w.sys->ReportWinNow());
                EXPECT_EQ(SaveSolvedScore(*w.sys, *h.profile, nullptr, kArea), SOLVED_SCORE::WRITTEN);

                EXPECT_EQ(StatsIn(h.OnDisk(player)), StatsIn(expected));
                EXPECT_EQ(StatsIn(*h.profile->GetSettings()), StatsIn(expected)) << "in memory too";
                const SCORES_READ rows = h.Rows(player);
                ASSERT_EQ(rows.rows.size(), rowsAfter + size_t(others));
                for (const std::string& each : ids)
                    EXPECT_EQ(std::count(rows.wins.begin(), rows.wins.end(), each), each == id && !rowHere ? 0 : 1)
                        << each;
                const size_t at = size_t(std::find(rows.wins.begin(), rows.wins.end(), id) - rows.wins.begin());
                if (rowHere) {
                    ASSERT_LT(at, rows.rows.size());
                    EXPECT_EQ(rows.rows[at].score, row.score);
                    EXPECT_EQ(rows.rows[at].count, 12);
                }
                EXPECT_TRUE(h.Saves(player).empty()) << "the save went with its win";
                if (moved) {
                    EXPECT_EQ(StatsIn(h.OnDisk("Anna")), StatsIn(annaAtTheKill)) << "Anna keeps what the kill left";
                    EXPECT_EQ(testutil::ReadBytes(h.Folder("Anna") + "Progress.xml"), annaRowsAtTheKill);
                }
            }
}

// A save from the version that kept only the count in its mark (`won`, `wonDone`): its win
// is counted exactly when "set.bin" does not hold that count yet.
TEST(WinResume, AnOlderMarkWithItsCountAloneCountsOnce) {
    for (const bool counted : {false, true}) {
        SCOPED_TRACE(counted ? "count written" : "count not written");
        Home h;
        h.Played("Anna", 3, 900, 40, 500);
        World w;
        ASSERT_TRUE(SolvedTable(w, 300, 225, 60.0f));
        PUZZLE_PLAYER_PROFILE after = *h.profile->GetSettings();
        CountWin(*w.sys, after);
        SAVE_RECORD old = GAME::SaveRecordOf(*w.sys, kArea);
        std::string bytes = SaveXml(old);
        const std::string tail = "cstr=\"" + std::to_string(old.cstr) + "\"";
        bytes.replace(bytes.find(tail), tail.size(), tail + " won=\"00ff12ab34cd56ef\" wonDone=\"4\"");
        const std::string save = h.Folder("Anna") + "1.pzl";
        ASSERT_TRUE(plat::WriteAll(save, bytes));
        ASSERT_TRUE(AppendScoreRow(*h.profile, ScoreRowOf(*w.sys), "00ff12ab34cd56ef"));
        if (counted) {
            *h.profile->GetSettings() = after;
            ASSERT_TRUE(h.profile->SaveSettings());
        }
        h.As("Anna");
        delete w.sys;
        w.sys = new GAME::PUZZLE_PIECES_SYSTEM();
        ASSERT_EQ(w.sys->LoadSave(save.c_str(), h.profile->GetSettings(), kArea), 0);
        w.sys->Reset(0);
        ASSERT_TRUE(w.sys->ReportWinNow());
        EXPECT_EQ(SaveSolvedScore(*w.sys, *h.profile, nullptr, kArea), SOLVED_SCORE::WRITTEN);
        EXPECT_EQ(StatsIn(h.OnDisk("Anna")), StatsIn(after));
        EXPECT_EQ(h.Rows("Anna").rows.size(), 4u);
        EXPECT_FALSE(fs::exists(save));
    }
}

// The mark goes after the usual attributes and comes back as written, in each of its states; a
// mark that does not parse makes the save refused (the file as it was), never read as 0.
TEST(WinResume, AWinMarkIsReadBackAndOneThatDoesNotParseRefused) {
    Player player;
    World w;
    ASSERT_TRUE(WholeTable(w));
    SAVE_RECORD record = GAME::SaveRecordOf(*w.sys, kArea);
    EXPECT_EQ(SaveXml(record).find("won"), std::string::npos) << "no mark on a save in play";
    record.won = "00ff12ab34cd56ef";
    for (const WIN_MARK mark : {WIN_MARK::MARKED, WIN_MARK::COUNTED}) {
        record.wonMark = mark;
        SAVE_RECORD back;
        std::string why;
        ASSERT_TRUE(ParseSave(SaveXml(record), back, why)) << why;
        EXPECT_EQ(back.wonMark, mark);
        EXPECT_EQ(SaveXml(record).find("wonDone"), std::string::npos) << "the totals only while counting";
    }
    record.wonMark = WIN_MARK::COUNTING;
    record.wonTotals = {7, -5, 120, 3600, false};
    const std::string bytes = SaveXml(record);
    EXPECT_NE(bytes.find("cstr=\"" + std::to_string(record.cstr) +
                         "\" won=\"00ff12ab34cd56ef\" wonState=\"counting\" wonDone=\"7\" "
                         "wonScore=\"-5\" wonPieces=\"120\" wonSeconds=\"3600\""),
              std::string::npos)
        << bytes.substr(0, 700);
    SAVE_RECORD back;
    std::string why;
    ASSERT_TRUE(ParseSave(bytes, back, why)) << why;
    EXPECT_EQ(back.won, record.won);
    EXPECT_EQ(back.wonMark, WIN_MARK::COUNTING);
    EXPECT_TRUE(back.wonTotals.Match(7, -5, 120, 3600));
    EXPECT_FALSE(back.wonTotals.Match(7, -5, 120, 3601));
    struct Case {
        const char* from;
        const char* to;
    } const refused[] = {
        {"won=\"00ff12ab34cd56ef\"", "won=\"../../x\""},
        {"won=\"00ff12ab34cd56ef\"", "won=\"000000000000000000000000000000000\""},
        {"won=\"00ff12ab34cd56ef\"", "won=\"\""},
        {"won=\"00ff12ab34cd56ef\"", ""},  // totals without an id
        {"wonDone=\"7\"", "wonDone=\"-1\""},
        {"wonDone=\"7\"", "wonDone=\"seven\""},
        {"wonDone=\"7\"", "wonDone=\"\""},
        {"wonDone=\"7\"", "wonDone=\"7x\""},
        {"wonDone=\"7\"", "wonDone=\"99999999999\""},
        {"wonDone=\"7\"", "wonDone=\"0\""},
        {"wonDone=\"7\"", ""},  // counting without its count
        {"wonScore=\"-5\"", "wonScore=\"1e3\""},
        {"wonSeconds=\"3600\"", "wonSeconds=\"-1\""},
        {"wonState=\"counting\"", "wonState=\"done\""},
        {"wonState=\"counting\" wonDone=\"7\"", ""},  // an older mark without its count
    };
    const std::string save = player.folder + "1.pzl";
    for (const Case& c : refused) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        std::string bad = bytes;
        bad.replace(bad.find(c.from), std::string(c.from).size(), c.to);
        EXPECT_FALSE(ParseSave(bad, back, why));
        // Refused where the game meets it, and kept as it is.
        ASSERT_TRUE(plat::WriteAll(save, bad));
        EXPECT_FALSE(GAME::CheckSavedPuzzle(save, back, why));
        auto table = std::make_unique<GAME::PUZZLE_PIECES_SYSTEM>();
        EXPECT_EQ(table->LoadSave(save.c_str(), player.profile->GetSettings(), kArea), -1);
        EXPECT_EQ(testutil::ReadBytes(save), bad);
    }
}

// Leaving while the sparkles run: the solve is reported at once (the win dialog's record made,
// the statistics not moved yet) and the commit counts the win, writes the row and the record and
// leaves no save.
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
    EXPECT_EQ(player.profile->GetSettings()->puzzlesDone, 0) << "counted only as it is recorded";
    EXPECT_EQ(SaveSolvedScore(s, *player.profile, nullptr, kArea), SOLVED_SCORE::WRITTEN);
    EXPECT_EQ(player.profile->GetSettings()->puzzlesDone, 1);
    EXPECT_FALSE(s.WinPending());
    EXPECT_EQ(player.Rows().rows.size(), 1u);
    EXPECT_EQ(player.DoneOnDisk(), 1);
    for (const auto& e : fs::directory_iterator(player.folder))
        EXPECT_NE(e.path().extension(), ".pzl") << e.path();
    // The table goes on as after its sparkles: the dialog, never a second solve.
    for (int k = 0; k < 500; ++k) EXPECT_NE(w.Frame(), GAME::TABLE_SOLVED);
}

}  // namespace
