// The controller's side of saved puzzles on the null backend with the generated data: refilling
// the saves page (selection kept inside the list after a change of player, an empty refill back
// to tab 1 with the options button enabled), and the save-and-quit keys (a puzzle in play is
// written, one not cut yet is not; the game ends either way).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <utility>
#include <memory>
#include <string>

#include "GAME/data/piece_rule.h"
#include "GAME/data/profile.h"
#include "GAME/data/save_format.h"
#include "GAME/data/tables.h"
#include "GAME/play/pieces_system.h"
#include "GAME/shell/dialogs.h"
#include "GAME/shell/puzzle.h"
#include "GAME/shell/saves_page.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "platform/files.h"
#include "unit/saves_support.h"
#include "unit/shell_harness.h"
#include "unit/test_support.h"

namespace {

namespace fs = std::filesystem;
using saves_test::SaveOf;

enum : int { VK_RETURN = 13, VK_CONTROL = 17, VK_ESCAPE = 27, VK_Q = 81 };

class SavesController : public shell_test::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        shell_test::FirstFrameLog();
        p = puzzle;
        folder = p->profile->PlayerFolder();
        ASSERT_FALSE(folder.empty());
        ClearSaves();
        JGAMENAME->running = 1;
    }
    void TearDown() override {
        p->menuNotice = nullptr;
        p->piecesSystem.reset();
        p->state = GAME::STATE_MENU;
        ClearSaves();
        p->ReloadSaves();
        JGAMENAME->running = 1;
        shell_test::ClearInput();
    }
    void ClearSaves() {
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().extension() == ".pzl") fs::remove(e.path());
    }
    void WriteSaves(const std::string& dir, int n) {
        const std::string bytes = SaveOf("lnd04.jpg", 6, 2);
        for (int i = 1; i <= n; ++i) ASSERT_TRUE(plat::WriteAll(dir + std::to_string(i) + ".pzl", bytes));
    }
    int SavesOnDisk() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(folder)) n += e.path().extension() == ".pzl";
        return n;
    }
    // A new puzzle of the low pack's lnd02, cut and in play.
    void StartTable() {
        p->piecesSystem = std::make_unique<GAME::PUZZLE_PIECES_SYSTEM>();
        {
            PACK_SCOPE scope(chLowPack);
            ASSERT_TRUE(p->piecesSystem->Init("lnd02.jpg", 3, 0, p->Settings(), true, 0.29f, 0));
        }
        p->piecesSystem->subState = 3;
        p->piecesSystem->Update(0, 0.0f);
        ASSERT_EQ(p->piecesSystem->subState, 4);
        p->state = GAME::STATE_PLAY;
    }

    // The table as if `joins` joins had made one group of the first cells in grid order, with
    // the counters that follow.
    void FakeJoins(int joins) {
        GAME::PUZZLE_PIECES_SYSTEM& t = *p->piecesSystem;
        std::vector<SAVE_PIECE> pieces;
        for (size_t i = 0; i < t.grid.size(); ++i) {
            if (joins > 0 && int(i) <= joins) t.grid[i]->nstr = 1;
            pieces.push_back({0, 0, 0, t.grid[i]->nstr, 0});
        }
        SAVE_DERIVED d;
        std::string why;
        ASSERT_TRUE(DeriveSaveCounters(pieces, t.cols, t.rows, d, why)) << why;
        t.regCg = d.joins;
        t.regSc = ScoreFloor(d.joins);
        t.regF = d.parts;
        t.regBr = d.borderParts;
        t.cstr = joins > 0 ? 1 : 0;
    }

    GAME::PUZZLE* p = nullptr;
    std::string folder;
};

TEST_F(SavesController, ReloadFillsAndEmptyReloadGoesBackToTabOne) {
    WriteSaves(folder, 3);
    p->ReloadSaves();
    EXPECT_TRUE(p->hasSaves);
    ASSERT_NE(p->savePanel, nullptr);
    EXPECT_EQ(p->savePanel->frames.size(), 3u);

    // The saves tab is shown, the options button disabled for it; then every save goes.
    p->tab = GAME::TAB_SAVES;
    p->changeButton->enabled = 0;
    ClearSaves();
    p->ReloadSaves();
    EXPECT_FALSE(p->hasSaves);
    EXPECT_EQ(p->tab, 1);
    EXPECT_TRUE(p->savePanel->frames.empty());
    EXPECT_EQ(p->changeButton->enabled, 1) << "the options button works again on tab 1";
}

// Another player with fewer saves: the selection stays inside the new list.
TEST_F(SavesController, SelectionStaysInsideTheListAfterAChangeOfPlayer) {
    WriteSaves(folder, 5);
    p->ReloadSaves();
    p->savePanel->selected = 4;
    const std::string first = p->profile->name;
    p->profile->name = "Second";
    p->profile->MakePlayerFolder();
    const std::string other = p->profile->PlayerFolder();
    WriteSaves(other, 2);
    p->ReloadSaves();
    EXPECT_EQ(p->savePanel->frames.size(), 2u);
    EXPECT_EQ(p->savePanel->selected, 1);
    EXPECT_EQ(p->savePanel->page, 0);
    EXPECT_EQ(p->savePanel->SelectedPath(), other + "1.pzl");
    for (int i = 1; i <= 2; ++i) fs::remove(other + std::to_string(i) + ".pzl");
    p->profile->name = first;
}

TEST_F(SavesController, SaveAndQuitWritesAPuzzleInPlayOnly) {
    // The options preview: nothing to save, the game ends all the same.
    p->piecesSystem = std::make_unique<GAME::PUZZLE_PIECES_SYSTEM>();
    p->SaveAndQuit();
    EXPECT_EQ(JGAMENAME->running.load(), 0);
    EXPECT_EQ(SavesOnDisk(), 0);
    p->piecesSystem.reset();

    JGAMENAME->running = 1;
    StartTable();
    p->SaveAndQuit();
    EXPECT_EQ(JGAMENAME->running.load(), 0);
    ASSERT_EQ(SavesOnDisk(), 1);
    SAVE_RECORD r;
    std::string why;
    EXPECT_TRUE(ReadSave(folder + "1.pzl", r, why)) << why;
    EXPECT_EQ(r.ImgAdr, "lnd02.jpg");
    EXPECT_EQ(r.regRes, p->referenceArea);
    EXPECT_EQ(r.distort, 29);
}

class SpySaveQuestion : public PUZZLE_SAVE_QUEST {
public:
    int Update(int, float) override { return DIALOG_YES; }
};

// "Save?" answered yes writes the puzzle only once something has been joined; the puzzle is
// left either way.
TEST_F(SavesController, SaveQuestionYesWritesAPuzzleWithJoins) {
    for (int joins : {0, 2}) {
        SCOPED_TRACE(joins);
        StartTable();
        FakeJoins(joins);
        {
            PACK_SCOPE gui(chGuiPack);
            p->saveQuest = std::make_unique<SpySaveQuestion>();
        }
        testing::internal::CaptureStdout();
        p->Update(0, 0.0f);
        const std::string log = testing::internal::GetCapturedStdout();
        shell_test::EndFrame();
        EXPECT_EQ(SavesOnDisk(), joins != 0 ? 1 : 0);
        EXPECT_NE(log.find("Puzzle quit +1\n"), std::string::npos);
        EXPECT_EQ(p->state, GAME::STATE_MENU);
        EXPECT_EQ(p->piecesSystem, nullptr);
        EXPECT_EQ(p->saveQuest, nullptr);
        EXPECT_EQ(p->hasSaves, joins != 0) << "the saves page is read again";
        TearDown();
    }
}

// A save that cannot be written (here: the player's folder gone) keeps the player in the
// puzzle with the failed-save question: no stays, yes leaves without saving; Ctrl+Q does the
// same, and only a new press of it while the question is open quits without saving. Once the
// folder is back, saving works again.
TEST_F(SavesController, ASaveThatCannotBeWrittenKeepsThePlayerInThePuzzle) {
    const std::string home = folder.substr(0, folder.size() - 1), away = home + ".away";
    auto frame = [&] {
        p->Update(0, 0.0f);
        shell_test::EndFrame();
    };
    auto failedQuestion = [&] { return p->saveQuest && p->saveQuest->failed; };
    StartTable();
    FakeJoins(2);
    fs::rename(home, away);

    // Leaving with a save: the question stays open over the puzzle.
    {
        PACK_SCOPE gui(chGuiPack);
        p->saveQuest = std::make_unique<SpySaveQuestion>();
    }
    frame();
    EXPECT_EQ(p->state, GAME::STATE_PLAY);
    ASSERT_NE(p->piecesSystem, nullptr);
    EXPECT_TRUE(failedQuestion());
    shell_test::KeyDown(VK_ESCAPE);
    frame();
    shell_test::KeyUp(VK_ESCAPE);
    frame();
    EXPECT_EQ(p->saveQuest, nullptr) << "no: back to the puzzle";
    EXPECT_EQ(p->state, GAME::STATE_PLAY);

    // Ctrl+Q: the question again; keys still held answer nothing; a new press quits unsaved.
    shell_test::KeyDown(VK_CONTROL);
    shell_test::KeyDown(VK_Q);
    frame();
    EXPECT_EQ(JGAMENAME->running.load(), 1);
    EXPECT_TRUE(failedQuestion());
    frame();
    frame();
    EXPECT_EQ(JGAMENAME->running.load(), 1) << "the held keys are not a second Ctrl+Q";
    shell_test::KeyUp(VK_Q);
    frame();
    shell_test::KeyDown(VK_Q);
    frame();
    EXPECT_EQ(JGAMENAME->running.load(), 0);
    shell_test::ClearInput();
    fs::rename(away, home);
    EXPECT_EQ(SavesOnDisk(), 0);

    // The folder back: the same puzzle saves and the game quits.
    JGAMENAME->running = 1;
    p->saveQuest.reset();
    shell_test::KeyDown(VK_CONTROL);
    shell_test::KeyDown(VK_Q);
    frame();
    EXPECT_EQ(JGAMENAME->running.load(), 0);
    EXPECT_EQ(SavesOnDisk(), 1);
    shell_test::ClearInput();

    // The question's yes, asked on leaving the puzzle, leaves it without a save; asked on
    // Ctrl+Q, it quits the game as the player asked.
    for (bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "after Ctrl+Q" : "after the exit button");
        if (!p->piecesSystem) StartTable();
        ClearSaves();
        JGAMENAME->running = 1;
        fs::rename(home, away);
        p->AskSaveFailed(quit);
        ASSERT_NE(p->saveQuest, nullptr);
        EXPECT_EQ(p->saveQuest->quit, quit);
        shell_test::KeyDown(VK_RETURN);
        frame();
        shell_test::ClearInput();
        EXPECT_EQ(JGAMENAME->running.load(), quit ? 0 : 1);
        EXPECT_EQ(p->state, quit ? GAME::STATE_PLAY : GAME::STATE_MENU);
        fs::rename(away, home);
        EXPECT_EQ(SavesOnDisk(), 0);
    }
    JGAMENAME->running = 1;
}

// A listed save that no longer loads (damaged since the page was filled) is named in a line
// over the saves page until the next click; the menu stays, the file stays, and the page drops
// it.
TEST_F(SavesController, ASaveThatCannotBeLoadedIsNamedOnTheSavesPage) {
    WriteSaves(folder, 2);
    p->ReloadSaves();
    ASSERT_TRUE(p->hasSaves);
    p->SetCatalogueTab(GAME::TAB_SAVES);
    p->savePanel->selected = 0;
    const std::string path = p->savePanel->SelectedPath();
    ASSERT_TRUE(plat::WriteAll(path, "<Save Min=\"6\""));
    p->StartNow();
    EXPECT_EQ(p->state, GAME::STATE_MENU);
    EXPECT_EQ(p->piecesSystem, nullptr);
    EXPECT_STREQ(p->menuNotice, chTEXT_SAVE_NOT_LOADED);
    EXPECT_EQ(p->savePanel->frames.size(), 1u) << "the page lists what still loads";
    EXPECT_EQ(testutil::ReadBytes(path), "<Save Min=\"6\"");
    p->menuNotice = nullptr;
}

// Saves the page cannot read are never dropped unseen: with no readable save (no page to open)
// the menu says so at once, else when the saves page opens; each file once, the files kept.
// The saves: counters at the edge of what play can make and past it, and broken files.
TEST_F(SavesController, SavesThatCannotBeReadAreToldInTheMenu) {
    SAVE_RECORD base;
    std::string why;
    ASSERT_TRUE(ParseSave(SaveOf("lnd04.jpg", 6, 2), base, why)) << why;
    const int32_t n = int32_t(base.pieces.size());
    struct Hostile {
        const char* what;
        std::function<void(SAVE_RECORD&)> edit;
        bool readable;
    };
    const Hostile cases[] = {
        {"score at its top", [n](SAVE_RECORD& r) { r.regSc = ScoreLimit(r.regCg, n); }, true},
        {"score past it", [n](SAVE_RECORD& r) { r.regSc = ScoreLimit(r.regCg, n) + 1; }, false},
        {"score at the int32 top", [](SAVE_RECORD& r) { r.regSc = INT32_MAX; }, false},
        {"score under its floor", [](SAVE_RECORD& r) { r.regSc = ScoreFloor(r.regCg) - 1; }, false},
        {"speed sum past its top", [](SAVE_RECORD& r) { r.regPf = SpeedSumLimit(r.regCg) + 1; }, false},
        {"time since a join under a tick", [](SAVE_RECORD& r) { r.regT = 1e-30f; }, false},
        {"time since a join past the play", [](SAVE_RECORD& r) { r.regT = r.regTa + 1; }, false},
        {"hints at the top", [](SAVE_RECORD& r) { r.regH = INT32_MAX; }, true},
        {"hints negative", [](SAVE_RECORD& r) { r.regH = -1; }, false},
        {"pocket flag 2", [](SAVE_RECORD& r) { r.regGVN = 2; }, false},
        {"joins as many as pieces", [n](SAVE_RECORD& r) { r.regCg = n; }, false},
        {"play time past its bound", [](SAVE_RECORD& r) { r.regTa = 2 * kSaveMaxSeconds; }, false},
    };
    ClearSaves();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Hostile& c = cases[i];
        SCOPED_TRACE(c.what);
        SAVE_RECORD r = base;
        c.edit(r);
        const std::string path = folder + "told" + std::to_string(i) + ".pzl";
        ASSERT_TRUE(plat::WriteAll(path, SaveXml(r)));
        p->menuNotice = nullptr;
        p->ReloadSaves();
        EXPECT_EQ(p->hasSaves, c.readable);
        EXPECT_EQ(p->menuNotice, c.readable ? nullptr : chTEXT_SAVES_UNREADABLE)
            << "no save to list: the menu says so at once";
        if (c.readable) {
            p->SetCatalogueTab(GAME::TAB_SAVES);
            EXPECT_EQ(p->menuNotice, nullptr);
            p->SetCatalogueTab(1);
        }
        p->menuNotice = nullptr;
        p->ReloadSaves();
        EXPECT_EQ(p->menuNotice, nullptr) << "told once";
        EXPECT_EQ(testutil::ReadBytes(path), SaveXml(r)) << "the file is kept";
        fs::remove(path);
    }

    // Broken files beside a good save: said when the saves page opens, not before, once.
    WriteSaves(folder, 1);
    const std::pair<const char*, std::string> broken[] = {
        {"told-empty.pzl", ""}, {"told-text.pzl", "not a save"}, {"told-cut.pzl", "<Save Min=\"6\""}};
    for (const auto& [name, bytes] : broken) ASSERT_TRUE(plat::WriteAll(folder + name, bytes));
    p->menuNotice = nullptr;
    p->ReloadSaves();
    ASSERT_TRUE(p->hasSaves);
    EXPECT_EQ(p->savePanel->frames.size(), 1u);
    EXPECT_EQ(p->savePanel->refused.size(), 3u);
    EXPECT_EQ(p->menuNotice, nullptr) << "the saves page is not shown yet";
    // Another notice up first: the saves wait for the next time the page opens.
    p->menuNotice = chTEXT_SAVE_NOT_LOADED;
    p->SetCatalogueTab(GAME::TAB_SAVES);
    EXPECT_STREQ(p->menuNotice, chTEXT_SAVE_NOT_LOADED);
    p->menuNotice = nullptr;
    p->SetCatalogueTab(1);
    p->SetCatalogueTab(GAME::TAB_SAVES);
    EXPECT_STREQ(p->menuNotice, chTEXT_SAVES_UNREADABLE);
    p->menuNotice = nullptr;
    p->SetCatalogueTab(1);
    p->ReloadSaves();
    p->SetCatalogueTab(GAME::TAB_SAVES);
    EXPECT_EQ(p->menuNotice, nullptr) << "told once";
    for (const auto& [name, bytes] : broken) EXPECT_EQ(testutil::ReadBytes(folder + name), bytes);
    for (const auto& [name, bytes] : broken) fs::remove(folder + name);
    p->SetCatalogueTab(1);
}

// The piece-count rule at a save: a save of lnd08 (16:9) at either end of the rule, 1 across (2
// pieces) or 24 across (1,032), resumes; one at 0 or 25 across (past the rule, 1,100 pieces) is
// either left off the saves page or, started, leaves the player in the menu with the notice.
// Never an empty table.
TEST_F(SavesController, ASavePastThePieceCountRuleNeverStarts) {
    struct Case {
        int Min;
        bool plays;
        int pieces;
    } const cases[] = {{kMinCutShortSide, true, 2},
                       {kMaxCutShortSide, true, 1032},
                       {kMinCutShortSide - 1, false, 0},
                       {kMaxCutShortSide + 1, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("Min " + std::to_string(c.Min));
        ClearSaves();
        ASSERT_TRUE(plat::WriteAll(folder + "1.pzl", SaveOf("lnd08.jpg", c.Min, 0)));
        testing::internal::CaptureStdout();
        p->ReloadSaves();
        testing::internal::GetCapturedStdout();
        if (!c.plays && (!p->savePanel || p->savePanel->frames.empty())) continue;
        ASSERT_NE(p->savePanel, nullptr);
        ASSERT_EQ(p->savePanel->frames.size(), 1u);
        p->SetCatalogueTab(10);
        p->menuNotice = nullptr;
        testing::internal::CaptureStdout();
        p->StartNow();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(p->state == GAME::STATE_PLAY, c.plays) << log;
        if (c.plays) {
            ASSERT_NE(p->piecesSystem, nullptr);
            EXPECT_EQ(p->piecesSystem->cols * p->piecesSystem->rows, c.pieces);
        } else {
            EXPECT_EQ(p->piecesSystem, nullptr);
            EXPECT_STREQ(p->menuNotice, chTEXT_PUZZLE_NOT_CUT);
        }
        p->piecesSystem.reset();
        p->state = GAME::STATE_MENU;
        p->menuNotice = nullptr;
    }
}

// A win that cannot be written (the player's folder gone) is said over the win dialog, and the
// save the puzzle came from is kept for another try.
TEST_F(SavesController, AWinThatCannotBeWrittenIsSaidAndKeepsTheSave) {
    const std::string home = folder.substr(0, folder.size() - 1), away = home + ".away";
    testutil::TempDir elsewhere("pelmora_win_save_");
    const std::string save = elsewhere / "5.pzl";
    ASSERT_TRUE(plat::WriteAll(save, SaveOf("lnd04.jpg", 6, 2)));
    StartTable();
    p->piecesSystem->saveFile = save;
    fs::rename(home, away);
    p->SaveScore();
    fs::rename(away, home);
    ASSERT_NE(p->notice, nullptr);
    EXPECT_TRUE(fs::exists(save));
    p->notice.reset();
}

}  // namespace
