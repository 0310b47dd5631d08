// The controller on the null backend: its first frame after loading, the per-frame dispatch
// (which open child takes the input, whether the frame goes on to the menu), the two ways of
// leaving a puzzle, and the menu layout at two screen sizes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GAME/data/profile.h"
#include "GAME/data/profile_manager.h"
#include "GAME/data/scores.h"
#include "GAME/data/settings_record.h"
#include "GAME/data/tables.h"
#include "GAME/play/pieces_system.h"
#include "GAME/play/resolution_message.h"
#include "GAME/shell/dialogs.h"
#include "GAME/shell/loading.h"
#include "GAME/shell/play_panel.h"
#include "GAME/shell/puzzle.h"
#include "GAME/shell/resolution.h"
#include "GAME/shell/settings_screen.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "ST/partic.h"
#include "unit/shell_harness.h"
#include "unit/test_support.h"

namespace {

using namespace shell_test;
namespace fs = std::filesystem;

enum : int { VK_RETURN = 13, VK_CONTROL = 17, VK_ESCAPE = 27, VK_Q = 81 };

class Controller : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        FirstFrameLog();
        JGAMENAME->running = 1;
    }
    void TearDown() override { CloseEverything(); }
};

// One controller frame, its input frame closed.
void ControllerFrame() {
    puzzle->Update(0, 0.0f);
    EndFrame();
}

// A click on (x, y) through the controller: a frame with the mouse there, the press, then
// the release (a four-frame button acts on the release).
void ClickThroughController(float x, float y) {
    MoveMouse(int(x), int(y));
    ControllerFrame();
    PressLeft();
    ControllerFrame();
    ReleaseLeft();
    ControllerFrame();
}

TEST_F(Controller, FirstFrameAppliesPreferencesTwiceAndDropsThePlaceholder) {
    const std::string& log = FirstFrameLog();
    size_t pos = 0;
    for (const char* line : {"PUZZLE::SetPrefences()", "Reset...", "Reset puzzle ok", "Reset ok",
                             "Prefences ok", "PUZZLE::SetPrefences()", "Prefences ok", "Settings off",
                             "Settings off ok"}) {
        size_t next = log.find(std::string(line) + "\n", pos);
        ASSERT_NE(next, std::string::npos) << "missing or out of order: " << line << "\n" << log;
        pos = next + 1;
    }
    EXPECT_EQ(log.find("PUZZLE::SetPrefences()", log.find("Settings off")), std::string::npos)
        << "no third application";
    EXPECT_TRUE(settingsApplied);
    EXPECT_EQ(puzzle->settingsDialog, nullptr);
    EXPECT_EQ(puzzle->tab, 1);
    EXPECT_EQ(puzzle->referenceArea, puzzle->Settings()->screen);
    const fs::path root = fs::path(UserFolder()) / "Quarrow" / "Pelmora 2";
    EXPECT_TRUE(fs::exists(root / "game.xml"));
    EXPECT_TRUE(fs::exists(fs::path(puzzle->profile->PlayerFolder()) / "set.bin"));
}

// ---- dispatch ----

struct CALLS {
    int settings = 0, help = 0, quit = 0;
    std::vector<int> settingsCodes;
};
CALLS calls;

class SpySettings : public JSPRITE {
public:
    explicit SpySettings(int r) : JSPRITE(JINTEX(nullptr)), result(r) {}
    int Update(int code, float) override {
        ++calls.settings;
        calls.settingsCodes.push_back(code);
        return code == 15 ? 0 : result;
    }
    int result;
};

class SpyHelp : public FAQ_SCREEN {
public:
    SpyHelp(int r, bool isShown) : FAQ_SCREEN(FAQ_MOUSE), result(r) { shown = isShown; }
    int Update(int, float) override {
        ++calls.help;
        return result;
    }
    int result;
};

class SpyQuit : public PUZZLE_QUIT_QUEST {
public:
    explicit SpyQuit(int r) : result(r) {}
    int Update(int, float) override {
        ++calls.quit;
        return result;
    }
    int result;
};

struct ROW {
    const char* name;
    int settings;    // result of an open settings dialog; 99 none
    int help;        // result of an open help screen; 99 none
    bool helpShown;
    int quit;        // result of an open quit question; 99 none
    std::function<void()> input;
    // expected
    int settingsCalls, helpCalls, quitCalls;
    bool menuRan;  // the frame reached the menu (Escape there opens a new question)
    bool running;
};

void Escape() { KeyDown(VK_ESCAPE); }
void CtrlQ() {
    KeyDown(VK_CONTROL);
    KeyDown(VK_Q);
    Escape();
}
void CtrlOnly() {
    KeyDown(VK_CONTROL);
    Escape();
}
void QOnly() {
    KeyDown(VK_Q);
    Escape();
}

TEST_F(Controller, DispatchTable) {
    // Every row also presses Escape: when the frame reaches the menu it opens a quit question.
    const ROW rows[] = {
        {"nothing open", 99, 99, false, 99, Escape, 0, 0, 0, true, true},
        {"settings open takes the frame", 0, 99, false, 99, Escape, 1, 0, 0, false, true},
        {"settings over help and question", 0, 0, true, 0, Escape, 1, 0, 0, false, true},
        {"help not yet shown lets the frame go on", 99, 0, false, 99, Escape, 0, 1, 0, true, true},
        {"help shown holds the game", 99, 0, true, 99, Escape, 0, 1, 0, false, true},
        {"help closing takes the frame", 99, 1, false, 99, Escape, 0, 1, 0, false, true},
        {"help over the question", 99, 0, true, 0, Escape, 0, 1, 0, false, true},
        {"question open holds the menu", 99, 99, false, 0, Escape, 0, 0, 1, false, true},
        {"question no closes it, frame ends", 99, 99, false, -1, Escape, 0, 0, 1, false, true},
        {"question yes in the menu stops the loop and goes on", 99, 99, false, 1, Escape, 0, 0, 1, true, false},
        {"question with an unknown answer goes on", 99, 99, false, 4, Escape, 0, 0, 1, true, true},
        {"Ctrl+Q in the menu quits and goes on", 99, 99, false, 99, CtrlQ, 0, 0, 0, true, false},
        {"Ctrl+Q with settings open still quits", 0, 99, false, 99, CtrlQ, 1, 0, 0, false, false},
        {"Ctrl alone does not quit", 99, 99, false, 99, CtrlOnly, 0, 0, 0, true, true},
        {"Q alone does not quit", 99, 99, false, 99, QOnly, 0, 0, 0, true, true},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.name);
        GAME::PUZZLE* p = puzzle;
        calls = {};
        JGAMENAME->running = 1;
        SpyQuit* spy = nullptr;
        {
            PACK_SCOPE gui(chGuiPack);
            if (row.settings != 99) p->settingsDialog = std::make_unique<SpySettings>(row.settings);
            if (row.help != 99) p->helpScreen = std::make_unique<SpyHelp>(row.help, row.helpShown);
            if (row.quit != 99) spy = new SpyQuit(row.quit);
            p->quitQuest.reset(spy);
        }
        row.input();
        p->Update(0, 0.0f);
        EndFrame();
        EXPECT_EQ(calls.settings, row.settingsCalls);
        EXPECT_EQ(calls.help, row.helpCalls);
        EXPECT_EQ(calls.quit, row.quitCalls);
        // By type, not address: a new question may well reuse the deleted spy's memory.
        const bool menuRan = p->quitQuest && !dynamic_cast<SpyQuit*>(p->quitQuest.get());
        EXPECT_EQ(menuRan, row.menuRan);
        EXPECT_EQ(JGAMENAME->running.load() != 0, row.running);
        if (row.help == 1) {
            EXPECT_EQ(p->helpScreen, nullptr) << "closed help is deleted";
        }
        if (row.quit == -1 || row.quit == 1) {
            EXPECT_FALSE(dynamic_cast<SpyQuit*>(p->quitQuest.get())) << "answered question is deleted";
        }
        TearDown();
        ClearInput();
    }
}

TEST_F(Controller, SettingsResultsApplyOrKeepTheDialog) {
    GAME::PUZZLE* p = puzzle;
    struct CASE {
        int result;
        bool closed;
        std::vector<int> codes;  // what the dialog's Update was called with
        bool applied;            // SetPrefences ran
    } cases[] = {
        {1, true, {0}, true}, {-1, true, {0}, true}, {-15, false, {0, 15}, true},
        {5, false, {0}, false}, {0, false, {0}, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.result);
        calls = {};
        p->settingsDialog = std::make_unique<SpySettings>(c.result);
        testing::internal::CaptureStdout();
        p->Update(0, 0.0f);
        const std::string log = testing::internal::GetCapturedStdout();
        EndFrame();
        EXPECT_EQ(p->settingsDialog == nullptr, c.closed);
        EXPECT_EQ(calls.settingsCodes, c.codes);
        EXPECT_EQ(log.find("PUZZLE::SetPrefences()") != std::string::npos, c.applied);
        if (c.closed) {
            EXPECT_NE(log.find("Settings off ok\n"), std::string::npos);
            EXPECT_EQ(log.find("PUZZLE::SetPrefences()", log.find("Prefences ok")), std::string::npos)
                << "after the first frame, closing applies once";
        }
        p->settingsDialog.reset();
    }
}

TEST_F(Controller, ClickWithMagnifierOnOnlySwitchesItOff) {
    GAME::PUZZLE* p = puzzle;
    p->piecesSystem = std::make_unique<GAME::PUZZLE_PIECES_SYSTEM>();
    for (bool right : {false, true}) {
        SCOPED_TRACE(right ? "right" : "left");
        p->piecesSystem->magnifierOn = 1;
        const int before = p->burst->ParticleCount();
        MoveMouse(300, 300);
        right ? PressRight() : PressLeft();
        Escape();
        p->Update(0, 0.0f);
        EndFrame();
        EXPECT_EQ(p->burst->ParticleCount() - before, right ? 0 : 30) << "a left press still throws the burst";
        EXPECT_EQ(p->quitQuest, nullptr) << "the frame ended before the menu";
        ClearInput();
    }
    p->piecesSystem->magnifierOn = 0;
    PressLeft();
    Escape();
    p->Update(0, 0.0f);
    EndFrame();
    EXPECT_NE(p->quitQuest, nullptr) << "with the magnifier off the click goes on";
}

TEST_F(Controller, QuitYesDuringPlayAsksToSaveOnlyWithAScore) {
    GAME::PUZZLE* p = puzzle;
    for (int score : {0, 120}) {
        SCOPED_TRACE(score);
        p->state = GAME::STATE_PLAY;
        p->piecesSystem = std::make_unique<GAME::PUZZLE_PIECES_SYSTEM>();
        p->piecesSystem->regSc = score;
        {
            PACK_SCOPE gui(chGuiPack);
            p->quitQuest = std::make_unique<SpyQuit>(1);
        }
        PressLeft();
        testing::internal::CaptureStdout();
        p->Update(0, 0.0f);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(p->quitQuest, nullptr);
        if (score == 0) {
            EXPECT_EQ(p->state, GAME::STATE_MENU);
            EXPECT_EQ(p->piecesSystem, nullptr);
            EXPECT_NE(log.find("Puzzle quit -1\n"), std::string::npos);
            EXPECT_EQ(JINPUTNAME->left, 0) << "the answering click does not reach the menu";
        } else {
            EXPECT_EQ(p->state, GAME::STATE_PLAY);
            EXPECT_NE(p->saveQuest, nullptr);
            EXPECT_EQ(log.find("Puzzle quit"), std::string::npos);
        }
        EXPECT_TRUE(JGAMENAME->running.load() != 0) << "leaving a puzzle is not leaving the game";
        EndFrame();
        TearDown();
    }
}

// A start-of-play help is not shown for its first 3 s; a puzzle left in that time (quit
// question, or Cancel on the other-resolution message) takes its help with it.
TEST_F(Controller, LeavingAPuzzleClosesItsUnshownHelp) {
    GAME::PUZZLE* p = puzzle;
    for (bool fromTable : {false, true}) {
        SCOPED_TRACE(fromTable ? "the table's leave" : "the quit question");
        p->state = GAME::STATE_PLAY;
        p->piecesSystem = std::make_unique<GAME::PUZZLE_PIECES_SYSTEM>();
        p->piecesSystem->subState = 4;
        {
            PACK_SCOPE gui(chGuiPack);
            p->helpScreen = std::make_unique<FAQ_SCREEN>(FAQ_MOUSE);
            if (fromTable) {
                p->piecesSystem->resolutionMessage = new PUZZLE_MESSAGE_RESOLUTION();
            } else {
                p->quitQuest = std::make_unique<SpyQuit>(1);
            }
        }
        ASSERT_FALSE(p->helpScreen->shown);
        if (fromTable) {
            const BUTTONACT* cancel = p->piecesSystem->resolutionMessage->cancelButton;
            ClickThroughController(cancel->x, cancel->y);
        } else {
            ControllerFrame();
        }
        EXPECT_EQ(p->state, GAME::STATE_MENU);
        EXPECT_EQ(p->piecesSystem, nullptr);
        EXPECT_EQ(p->helpScreen, nullptr) << "the help followed the player into the menu";
        TearDown();
    }
}

// The hint button is latched while a hint shows; whatever ends the hint (another panel
// button such as sort, a join, the pocket) releases it, not only the hint button's own press.
TEST_F(Controller, TheHintButtonIsReleasedWhenTheHintEnds) {
    GAME::PUZZLE* p = puzzle;
    p->state = GAME::STATE_PLAY;
    p->piecesSystem = std::make_unique<GAME::PUZZLE_PIECES_SYSTEM>();
    p->ShowPlayPanel();
    ASSERT_NE(p->playPanel, nullptr);
    const BUTTONACT* hint = p->playPanel->hintButton;
    for (bool bySort : {true, false}) {
        SCOPED_TRACE(bySort ? "a sort" : "the table");
        p->PressPanelButton(PANEL_HINT);
        p->piecesSystem->hintOn = true;
        MoveMouse(5, 5);
        ControllerFrame();
        EXPECT_EQ(hint->enabled, 0) << "latched while the hint shows";
        if (bySort) {
            const BUTTONACT* sort = p->playPanel->sortButton;
            ClickThroughController(sort->x, sort->y);
            EXPECT_FALSE(p->piecesSystem->hintOn);
        } else {
            p->piecesSystem->ClearHint();  // as a join or a toggle of the pocket does
        }
        ControllerFrame();
        EXPECT_EQ(hint->enabled, 1) << "the hint ended; its button must not stay latched";
    }
    TearDown();
}

TEST_F(Controller, CtrlQSavesOnlyAPuzzleInPlayAndQuitsEitherWay) {
    // The options preview (not cut) and a table not yet cut write no save; the game ends.
    GAME::PUZZLE* p = puzzle;
    const fs::path folder = p->profile->PlayerFolder();
    for (int sub : {0, 2}) {
        SCOPED_TRACE(sub);
        p->state = sub == 2 ? GAME::STATE_OPTIONS : GAME::STATE_PLAY;
        p->piecesSystem = std::make_unique<GAME::PUZZLE_PIECES_SYSTEM>();
        p->piecesSystem->subState = sub;
        KeyDown(VK_CONTROL);
        KeyDown(VK_Q);
        p->Update(0, 0.0f);
        EndFrame();
        EXPECT_EQ(JGAMENAME->running.load(), 0);
        for (const auto& e : fs::directory_iterator(folder)) EXPECT_NE(e.path().extension(), ".pzl") << e.path();
        TearDown();
        JGAMENAME->running = 1;
    }
}

// A table that reports one fixed result from its update.
class SpyTable : public GAME::PUZZLE_PIECES_SYSTEM {
public:
    explicit SpyTable(int r) : result(r) {}
    int Update(int, float) override { return result; }
    int result;
};

TEST_F(Controller, TableResultsInPlay) {
    GAME::PUZZLE* p = puzzle;
    const std::string scores = ScoresPath(*p->profile);
    ASSERT_FALSE(scores.empty());
    auto rowsOnDisk = [&] { return ParseScores(testutil::ReadBytes(scores)).rows; };
    // The table's own numbers, spelt out: a change on either side must show here.
    const int kSolved = 0x36, kLeave = -8;
    for (int result : {kSolved, kLeave}) {
        SCOPED_TRACE(result);
        p->state = GAME::STATE_PLAY;
        auto* table = new SpyTable(result);
        table->ImgAdr = "lnd02.jpg";
        table->cols = 4;
        table->rows = 3;
        table->regSc = 77;
        p->piecesSystem.reset(table);
        const size_t before = rowsOnDisk().size();
        PressLeft();
        testing::internal::CaptureStdout();
        p->Update(0, 0.0f);
        const std::string log = testing::internal::GetCapturedStdout();
        const std::vector<SCORE_ROW> rows = rowsOnDisk();
        if (result == kSolved) {
            ASSERT_EQ(rows.size(), before + 1) << "a solved puzzle adds its row to the scores";
            EXPECT_EQ(rows.back().face, "lnd02.jpg");
            EXPECT_EQ(rows.back().score, 77);
            EXPECT_EQ(rows.back().count, 12);
            EXPECT_EQ(p->state, GAME::STATE_PLAY);
            EXPECT_EQ(p->piecesSystem.get(), table);
        } else {
            EXPECT_EQ(rows.size(), before);
            EXPECT_EQ(p->state, GAME::STATE_MENU);
            EXPECT_EQ(p->piecesSystem, nullptr);
            EXPECT_EQ(log.find("Puzzle quit"), std::string::npos) << "leaving after a win logs nothing";
            EXPECT_EQ(JINPUTNAME->left, 1) << "nor does it swallow the click";
        }
        EndFrame();
        TearDown();
        ClearInput();
    }
}

// A new video mode is tried first: "game.xml" keeps the mode last kept until the player
// keeps the new one, so quitting during the countdown never keeps a mode nobody accepted.
TEST_F(Controller, ANewVideoModeReachesGameXmlOnlyWhenKept) {
    GAME::PUZZLE* p = puzzle;
    const int desktopW = JGAMENAME->desktopW, desktopH = JGAMENAME->desktopH;
    JGAMENAME->desktopW = 1920;
    JGAMENAME->desktopH = 1080;
    PUZZLE_PLAYER_PROFILE* record = p->Settings();
    record->screen = 786432;
    record->fullScreen = 0;
    p->SetPrefences();
    const std::string path = JGAMENAME->GameConfPath();
    auto written = [&]() {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (int w : {1024, 1440})
            if (bytes.find("resX=\"" + std::to_string(w) + "\"") != std::string::npos) return w;
        return 0;
    };
    ASSERT_EQ(written(), 1024);
    p->ShowSettings();
    auto* settings = dynamic_cast<GAME::PUZZLE_SETTINGS*>(p->settingsDialog.get());
    ASSERT_NE(settings, nullptr);
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "reverted");
        ClickThroughController(settings->resolutionButton->x, settings->resolutionButton->y);
        GAME::PUZZLE_RESOLUTION* r = settings->resolutionScreen;
        ASSERT_NE(r, nullptr);
        const auto* choice = keep ? r->choice1440 : r->choice1024;
        ASSERT_NE(choice, nullptr);
        ClickThroughController(choice->box->x, choice->box->y);
        ClickThroughController(r->okButton->x, r->okButton->y);
        ASSERT_NE(r->confirmation, nullptr);
        EXPECT_EQ(JINNAME->GetScreenWidth(), keep ? 1440 : 1024) << "the new mode runs";
        EXPECT_EQ(written(), keep ? 1024 : 1440) << "the file holds the mode last kept";
        const JBUTTONMAP4* answer = keep ? r->confirmation->okButton : r->confirmation->cancelButton;
        ClickThroughController(answer->x, answer->y);
        // Kept: the screen closes; reverted: it stays open with the old choice.
        ASSERT_EQ(settings->resolutionScreen == nullptr, keep);
        if (!keep) {
            EXPECT_EQ(r->confirmation, nullptr);
        }
        EXPECT_EQ(written(), 1440) << "kept: the new mode; reverted: the old one";
        EXPECT_EQ(JINNAME->GetScreenWidth(), 1440);
        if (!keep) ClickThroughController(r->cancelButton->x, r->cancelButton->y);
        EXPECT_EQ(settings->resolutionScreen, nullptr);
    }
    CloseEverything();
    JGAMENAME->desktopW = desktopW;
    JGAMENAME->desktopH = desktopH;
    record->screen = 786432;
    p->SetPrefences();
}

// Pieces fly in and are sorted above the play panel's top edge, so none lands under the tray
// where it cannot be seen or picked; the table's own bound stays for drags.
TEST_F(Controller, PiecesLandAboveThePlayPanel) {
    GAME::PUZZLE* p = puzzle;
    for (const auto& [w, h] : {std::pair{1024, 768}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(w);
        JGAMENAME->SystemReset(w, h, false);
        p->Reset(w * h);
        p->state = GAME::STATE_PLAY;
        p->piecesSystem = std::make_unique<GAME::PUZZLE_PIECES_SYSTEM>();
        p->ShowPlayPanel();
        const int top = p->playPanel->Top();
        EXPECT_LT(top, h - 50) << "the tray reaches above the old bound";
        EXPECT_EQ(p->piecesSystem->LandBottom(), top);
        EXPECT_EQ(p->piecesSystem->tableBottom, h - 50);
        p->Reset(w * h);
        EXPECT_EQ(p->piecesSystem->LandBottom(), top) << "a new layout keeps it";
        TearDown();
    }
    JGAMENAME->SystemReset(1024, 768, false);
    p->Reset(786432);
}

// ---- layout ----

struct LAYOUT {
    int w, h;
    int buttonX[7];  // creation order: settings, score, play, change, exit, trophy, top
    int rowY;
    int upX, upY, plateX, plateY;
};

TEST_F(Controller, MenuLayoutAtTwoScreenSizes) {
    GAME::PUZZLE* p = puzzle;
    const LAYOUT cases[] = {
        {1024, 768, {688, 416, 512, 608, 768, 256, 336}, 712, 512, 40, 872, 90},
        {1920, 1080, {1136, 864, 960, 1056, 1216, 704, 784}, 1024, 960, 40, 1320, 90},
    };
    for (const LAYOUT& c : cases) {
        SCOPED_TRACE(c.w);
        JGAMENAME->SystemReset(c.w, c.h, false);
        p->Reset(c.w * c.h);
        EXPECT_EQ(p->screenWidth, c.w);
        EXPECT_EQ(p->screenHeight, c.h);
        EXPECT_EQ(p->referenceArea, c.w * c.h);
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(int(p->MenuButton(i)->x), c.buttonX[i]) << i;
            EXPECT_EQ(int(p->MenuButton(i)->y), c.rowY) << i;
        }
        EXPECT_EQ(int(p->menuPanel->x), c.w / 2);
        EXPECT_EQ(int(p->menuPanel->y), c.rowY);
        EXPECT_EQ(int(p->upPanel->x), c.upX);
        EXPECT_EQ(int(p->upPanel->y), c.upY);
        EXPECT_EQ(int(p->changePlayer->x), c.plateX);
        EXPECT_EQ(int(p->changePlayer->y), c.plateY);
        // The table and the dimming plate cover the screen; the border runs its width.
        EXPECT_EQ(int(p->linoleum->quad.v[2].x), c.w);
        EXPECT_EQ(int(p->linoleum->quad.v[2].y), c.h);
        EXPECT_EQ(int(blackSplain->quad.v[2].x), c.w);
        EXPECT_EQ(int(blackSplain->quad.v[2].y), c.h);
        EXPECT_EQ(int(p->border->quad.v[2].y), c.w);
        EXPECT_EQ(int(p->pencils->x), 0);
        EXPECT_EQ(int(p->pencils->y), c.h);
        EXPECT_EQ(int(p->flashDrive->x), c.w);
        EXPECT_EQ(int(p->flashDrive->y), c.h);
        EXPECT_EQ(p->pictureFolder, "DATA/puzzles/low/");
    }
    JGAMENAME->SystemReset(1024, 768, false);
    p->Reset(786432);
}

// The settings and exit buttons' hit boxes overlap by 20 px at 1024x768: a click there acts
// on the button nearer the mouse (on a tie the one listed first, settings), never on both.
TEST_F(Controller, AClickBetweenTwoMenuButtonsActsOnTheNearerOnly) {
    GAME::PUZZLE* p = puzzle;
    JGAMENAME->SystemReset(1024, 768, false);
    p->Reset(786432);
    ASSERT_EQ(int(p->settingsButton->x), 688);
    ASSERT_EQ(int(p->exitButton->x), 768);
    ASSERT_GT(p->settingsButton->x + float(p->settingsButton->frameWidth / 2),
              p->exitButton->x - float(p->exitButton->frameWidth / 2))
        << "the boxes no longer overlap";
    const struct {
        int x;
        bool settings;
    } cases[] = {{720, true}, {728, true}, {729, false}, {736, false}, {690, true}, {766, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        MoveMouse(c.x, 712);
        ControllerFrame();
        EXPECT_EQ(p->settingsButton->state == JBUTTONMAP4::HOVER, c.settings) << "one button looks hovered";
        EXPECT_EQ(p->exitButton->state == JBUTTONMAP4::HOVER, !c.settings);
        ClickThroughController(float(c.x), 712.0f);
        EXPECT_EQ(p->settingsDialog != nullptr, c.settings);
        EXPECT_EQ(p->quitQuest != nullptr, !c.settings);
        CloseEverything();
    }
}

// A dialog opened over the menu holds the input: the button the mouse rests on is drawn at
// rest, without its tooltip, while the dialog is up, and answers the mouse again once it is gone.
TEST_F(Controller, MenuButtonsRestUnderADialog) {
    GAME::PUZZLE* p = puzzle;
    JGAMENAME->SystemReset(1024, 768, false);
    p->Reset(786432);
    JGAMENAME->timer.step = 0.1f;
    const auto draw = [p] {
        testing::internal::CaptureStdout();
        p->DrawOverlay();
        testing::internal::GetCapturedStdout();
    };
    const struct {
        const char* dialog;
        std::unique_ptr<BUTTONACT> GAME::PUZZLE::*button;
        bool escape;  // opened by Escape, else by a click on the button
        std::function<bool()> open;
        std::function<void()> close;
    } cases[] = {
        {"quit question", &GAME::PUZZLE::exitButton, true, [p] { return p->quitQuest != nullptr; },
         CloseEverything},
        {"settings", &GAME::PUZZLE::settingsButton, false, [p] { return p->settingsDialog != nullptr; },
         CloseEverything},
        {"leader board", &GAME::PUZZLE::topButton, false, [p] { return p->liderBoard != nullptr; },
         [p] { p->ToggleLiderBoard(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        BUTTONACT* b = (p->*c.button).get();
        MoveMouse(int(b->x), int(b->y));
        for (int i = 0; i < 2; ++i) ControllerFrame();
        draw();
        ASSERT_EQ(b->state, JBUTTONMAP4::HOVER);
        ASSERT_EQ(b->hintVisible, 1);
        if (c.escape) {
            KeyDown(VK_ESCAPE);
            ControllerFrame();
            KeyUp(VK_ESCAPE);
        } else {
            ClickThroughController(b->x, b->y);
        }
        ASSERT_TRUE(c.open());
        for (int i = 0; i < 2; ++i) {
            ControllerFrame();
            draw();
            EXPECT_EQ(b->state, JBUTTONMAP4::NORMAL) << "frame " << i;
            EXPECT_EQ(b->hintVisible, 0);
            EXPECT_EQ(b->pressed, 0);
        }
        c.close();
        ControllerFrame();
        ControllerFrame();
        draw();
        EXPECT_EQ(b->state, JBUTTONMAP4::HOVER) << "the menu has the mouse again";
        EXPECT_EQ(b->hintVisible, 1);
    }
    JGAMENAME->timer.step = 0.0f;
    CloseEverything();
}

TEST_F(Controller, CornerDecorationsAreAtMostHalfTheScreenHigh) {
    GAME::PUZZLE* p = puzzle;
    const int saved = p->pencils->imageHeight;
    struct {
        int screenH, imageH;
        float scale;
    } cases[] = {{600, 400, 0.75f}, {602, 400, 0.75f}, {768, 800, 0.48f}, {1400, 400, 1.0f}, {800, 400, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screenH);
        JGAMENAME->SystemReset(1024, c.screenH, false);
        p->pencils->imageHeight = c.imageH;
        p->Reset(0);
        EXPECT_FLOAT_EQ(p->pencils->sx, c.scale);
        EXPECT_FLOAT_EQ(p->pencils->sy, c.scale);
    }
    p->pencils->imageHeight = saved;
    JGAMENAME->SystemReset(1024, 768, false);
    p->Reset(786432);
}

}  // namespace
