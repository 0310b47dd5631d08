// The help screen (which one opens, when it shows, what closes it), the questions (answers by
// button and key, layout) and the authors screen, on the null backend with the generated gui
// pack.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GAME/data/profile.h"
#include "GAME/data/settings_record.h"
#include "GAME/data/tables.h"
#include "GAME/play/pieces_system.h"
#include "GAME/play/resolution_message.h"
#include "GAME/shell/dialogs.h"
#include "GAME/shell/loading.h"
#include "GAME/shell/puzzle.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "platform/gpu.h"
#include "unit/shell_harness.h"
#include "unit/test_support.h"

namespace {

using namespace shell_test;
using testutil::MadeFrom;

enum : int { VK_RETURN = 13, VK_ESCAPE = 27 };

class Dialogs : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        FirstFrameLog();
        JGAMENAME->timer.step = 0.0f;
    }
    void TearDown() override {
        CloseEverything();
        puzzle->Settings()->showHelp = 1;
    }
};

TEST_F(Dialogs, ShowFaqChoosesTheMode) {
    GAME::PUZZLE* p = puzzle;
    PUZZLE_PLAYER_PROFILE* rec = p->Settings();
    struct {
        int showHelp, n;
        bool table, turning;
        int mode;  // -1 none
        int showHelpAfter;
    } cases[] = {
        {0, 1, true, true, -1, 0},  {0, 2, true, true, -1, 0},
        {1, 1, true, true, FAQ_MOUSE_ROTATION, 1}, {1, 1, true, false, FAQ_MOUSE, 1},
        {1, 1, false, false, FAQ_MOUSE, 1},        {1, 2, true, true, FAQ_POCKET, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.showHelp << " " << c.n << " " << c.turning);
        rec->showHelp = uint8_t(c.showHelp);
        if (c.table) {
            p->piecesSystem = std::make_unique<GAME::PUZZLE_PIECES_SYSTEM>();
            p->piecesSystem->rt = c.turning ? 1 : 0;
        }
        p->ShowFaq(c.n);
        if (c.mode < 0) {
            EXPECT_EQ(p->helpScreen, nullptr);
        } else {
            ASSERT_NE(p->helpScreen, nullptr);
            EXPECT_EQ(p->helpScreen->mode, c.mode);
            EXPECT_EQ(p->helpScreen->shown, c.mode == FAQ_POCKET);
            EXPECT_FLOAT_EQ(p->helpScreen->timer, c.mode == FAQ_POCKET ? 5.0f : 0.0f);
            EXPECT_EQ(p->helpScreen->picture2 != nullptr, c.mode == FAQ_MOUSE_ROTATION);
        }
        EXPECT_EQ(rec->showHelp, c.showHelpAfter);
        EXPECT_EQ(fileSys.chPackName, nullptr) << "the pack selection is cleared";
        TearDown();
    }
}

TEST_F(Dialogs, HelpIsDrawnAfterThreeSecondsAndClosesByOkOrReturnOnly) {
    auto help = MadeFrom<FAQ_SCREEN>(chGuiPack, FAQ_MOUSE_ROTATION);
    auto* dev = static_cast<plat::gpu::NullDevice*>(JINNAME->Device());
    JGAMENAME->timer.step = 1.5f;
    for (int i = 0; i < 2; ++i) help.Update(0, 0.0f);  // exactly 3.0 s
    dev->draws.clear();
    help.Draw(0);
    EXPECT_TRUE(dev->draws.empty());
    EXPECT_FALSE(help.shown);
    JGAMENAME->timer.step = 0.01f;
    help.Update(0, 0.0f);
    help.Draw(0);
    EXPECT_FALSE(dev->draws.empty());
    EXPECT_TRUE(help.shown);
    JGAMENAME->timer.step = 0.0f;
    EXPECT_EQ(Key(help, VK_ESCAPE), 0) << "Escape does not close the help";
    EXPECT_EQ(Key(help, VK_RETURN), 1);
    EXPECT_EQ(Click(help, help.okButton->x, help.okButton->y), 1);
}

TEST_F(Dialogs, ReturnClosesTheHelpBeforeItWasEverShown) {
    auto help = MadeFrom<FAQ_SCREEN>(chGuiPack, FAQ_MOUSE);
    EXPECT_EQ(Key(help, VK_RETURN), 1);
    EXPECT_FALSE(help.shown);
}

TEST_F(Dialogs, HelpTextsFollowTheMode) {
    // Without turning the help explains moving, not turning.
    auto m0 = MadeFrom<FAQ_SCREEN>(chGuiPack, FAQ_MOUSE_ROTATION);
    auto m1 = MadeFrom<FAQ_SCREEN>(chGuiPack, FAQ_MOUSE);
    auto m2 = MadeFrom<FAQ_SCREEN>(chGuiPack, FAQ_POCKET);
    EXPECT_STREQ(m0.Text(0), chTEXT_FAQ_ABOUT_MOUSE_ROTATION);
    EXPECT_STREQ(m0.Text(1), chTEXT_FAQ_ABOUT_MOUSE_NO_ROT);
    EXPECT_STREQ(m1.Text(0), chTEXT_FAQ_ABOUT_MOUSE_NO_ROT);
    EXPECT_EQ(m1.Text(1), nullptr);
    EXPECT_STREQ(m2.Text(0), chTEXT_FAQ_ABOUT_POCKET);
}

TEST_F(Dialogs, HelpClosedInPlaySetsTheTableFlag) {
    GAME::PUZZLE* p = puzzle;
    p->piecesSystem = std::make_unique<GAME::PUZZLE_PIECES_SYSTEM>();
    p->ShowFaq(2);  // the pocket help holds the game at once
    ASSERT_NE(p->helpScreen, nullptr);
    KeyDown(VK_RETURN);
    p->Update(0, 0.0f);
    EndFrame();
    EXPECT_EQ(p->helpScreen, nullptr);
    EXPECT_EQ(p->piecesSystem->helpClosed, 1);
}

TEST_F(Dialogs, ShowFaqAndAskQuitReplaceAnOpenDialog) {
    // A second help or question replaces the first, which is freed (the sanitizer run would
    // report it otherwise); an exit click and Escape in one menu frame thus leave one question.
    GAME::PUZZLE* p = puzzle;
    p->ShowFaq(1);
    p->ShowFaq(1);
    ASSERT_NE(p->helpScreen, nullptr);
    p->helpScreen.reset();
    MoveMouse(int(p->exitButton->x), int(p->exitButton->y));
    PressLeft();
    p->Update(0, 0.0f);
    EndFrame();
    ReleaseLeft();
    KeyDown(VK_ESCAPE);
    p->Update(0, 0.0f);
    EndFrame();
    ASSERT_NE(p->quitQuest, nullptr);
    p->AskQuit();
    EXPECT_NE(p->quitQuest, nullptr);
}

TEST_F(Dialogs, QuestionAnswers) {
    auto quit = MadeFrom<PUZZLE_QUIT_QUEST>(chGuiPack);
    auto save = MadeFrom<PUZZLE_SAVE_QUEST>(chGuiPack);
    for (PUZZLE_QUESTION* q : {static_cast<PUZZLE_QUESTION*>(&quit), static_cast<PUZZLE_QUESTION*>(&save)}) {
        EXPECT_EQ(Key(*q, VK_RETURN), 1);
        EXPECT_EQ(Key(*q, VK_ESCAPE), -1);
        EXPECT_EQ(Click(*q, q->yesButton->x, q->yesButton->y), 1);
        EXPECT_EQ(Click(*q, q->noButton->x, q->noButton->y), -1);
        KeyDown(VK_RETURN);
        KeyDown(VK_ESCAPE);
        EXPECT_EQ(q->Update(0, 0.0f), 1) << "yes wins when both come in one frame";
        ClearInput();
        EXPECT_EQ(q->GetFlag(), 1);
    }
}

TEST_F(Dialogs, TextsWithConversionsAreDrawnAsTheyStand) {
    // Interface texts are drawn as plain text: conversions typed into "strings.xml" read no
    // arguments (the sanitizer run would catch a read).
    const char* saved[3] = {chTEXT_EXIT_GAME, chTEXT_FAQ_HEADER, chTEXT_FAQ_ABOUT_POCKET};
    chTEXT_EXIT_GAME = "%s%s%n %d?";
    chTEXT_FAQ_HEADER = "%n%s";
    chTEXT_FAQ_ABOUT_POCKET = "100% %x";
    auto q = MadeFrom<PUZZLE_QUIT_QUEST>(chGuiPack);
    auto help = MadeFrom<FAQ_SCREEN>(chGuiPack, FAQ_POCKET);
    auto* dev = static_cast<plat::gpu::NullDevice*>(JINNAME->Device());
    dev->draws.clear();
    q.Draw(0);
    help.Draw(0);
    EXPECT_FALSE(dev->draws.empty());
    chTEXT_EXIT_GAME = saved[0];
    chTEXT_FAQ_HEADER = saved[1];
    chTEXT_FAQ_ABOUT_POCKET = saved[2];
}

TEST_F(Dialogs, QuestionLayoutHangsTheButtonsOnTheBottomEdge) {
    auto q = MadeFrom<PUZZLE_QUIT_QUEST>(chGuiPack);
    auto authors = MadeFrom<GAME::PUZZLE_AUTHORS>(chGuiPack);
    auto help = MadeFrom<FAQ_SCREEN>(chGuiPack, FAQ_MOUSE_ROTATION);
    // window_mini 520 x 330, ExitQ 120 wide, OK and cancel strips 4 x 64 = 256 x 64, at the
    // 1024 x 768 centre (512, 384); window_standart 800 x 630.
    EXPECT_EQ(int(q.x), 512);
    EXPECT_EQ(int(q.y), 384);
    EXPECT_EQ(int(q.picture->x), 512 - 130);
    EXPECT_EQ(int(q.picture->y), 384);
    EXPECT_EQ(int(q.yesButton->x), 512 - 32);
    EXPECT_EQ(int(q.noButton->x), 512 + 32);
    EXPECT_EQ(int(q.yesButton->y), 384 + 165 - 16);
    EXPECT_EQ(int(q.noButton->y), 384 + 165 - 16);
    EXPECT_EQ(int(authors.okButton->x), 512);
    EXPECT_EQ(int(authors.okButton->y), int(384 + 0.45f * 630.0f));
    EXPECT_EQ(int(help.picture->x), 512 - 200);
    EXPECT_EQ(int(help.picture->y), 384 - 105);
    EXPECT_EQ(int(help.picture2->y), 384 + 105);

    // The other-resolution message: the same pair, an eighth of each strip off the centre,
    // at 0.45 of the window's height below it.
    auto m = MadeFrom<PUZZLE_MESSAGE_RESOLUTION>(chGuiPack);
    EXPECT_EQ(int(m.okButton->x), 480);
    EXPECT_EQ(int(m.cancelButton->x), 544);
    EXPECT_EQ(int(m.okButton->y), int(384 + 0.45f * 330.0f));
    EXPECT_EQ(int(m.cancelButton->y), int(m.okButton->y));
}

TEST_F(Dialogs, AuthorsCloseByOkOrReturnNotEscape) {
    auto authors = MadeFrom<GAME::PUZZLE_AUTHORS>(chGuiPack);
    EXPECT_EQ(Key(authors, VK_ESCAPE), 0);
    EXPECT_EQ(Key(authors, VK_RETURN), 1);
    EXPECT_EQ(Click(authors, authors.okButton->x, authors.okButton->y), 1);
    auto* dev = static_cast<plat::gpu::NullDevice*>(JINNAME->Device());
    dev->draws.clear();
    authors.Draw(0);
    EXPECT_FALSE(dev->draws.empty());
}

}  // namespace
