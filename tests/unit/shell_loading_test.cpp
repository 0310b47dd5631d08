// The loading sequence (what is made, under which lock, the progress values, the sound
// failures without an audio device) and the loading screen's splash on a fake clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "GAME/shell/loading.h"
#include "GAME/shell/puzzle.h"
#include "ST/app.h"
#include "ST/font.h"
#include "ST/sprite.h"
#include "platform/gpu.h"
#include "platform/image.h"
#include "unit/shell_harness.h"

namespace {

using namespace shell_test;

class LoadingTest : public ShellTest {};

TEST_F(LoadingTest, EveryCreationAndProgressIsUnderTheLockAndInOrder) {
    const LOADING_RECORD& r = Loading();
    std::vector<std::string> made;
    std::vector<int> progress;
    for (const OBSERVED& e : r.events) {
        EXPECT_GT(e.lockDepth, 0) << e.what << " outside the lock";
        if (e.what == "progress")
            progress.push_back(e.value);
        else
            made.push_back(e.what);
    }
    EXPECT_EQ(progress, (std::vector<int>{5, 12, 21, 38, 42, 54, 66, 79, 93, 99, 100}));
    EXPECT_EQ(made, (std::vector<std::string>{"fontLoading", "loading", "shadowSplain", "whiteSplain",
                                              "lTex", "mouseCursor", "rotYesSplain", "rotNoSplain",
                                              "lTexSplain", "fontMain", "fontBig", "fontExpense",
                                              "puzzle", "blackSplain", "running"}));
    EXPECT_EQ(r.maxDepthWhileSleeping, 0) << "the thread never sleeps holding the lock";
    EXPECT_GE(r.sleeps, 2) << "splash wait and the pause after the controller";
    // The state switch and the end of the loading screen come in one hold of the lock.
    EXPECT_EQ(JGAMENAME->state.load(), 0);
    EXPECT_EQ(loading, nullptr);
    EXPECT_EQ(JGAMENAME->loadingScreen, nullptr);
    EXPECT_NE(puzzle, nullptr);
    EXPECT_NE(blackSplain, nullptr);
    EXPECT_NE(fontMain, nullptr);
}

TEST_F(LoadingTest, WithoutAudioEverySoundLogsItsFixedLineInOrder) {
    const std::string& log = Loading().log;
    size_t at = log.find("Sound ini...\n");
    ASSERT_NE(at, std::string::npos) << log;
    for (const char* label : LOADING_SOUND_LABELS) {
        const std::string line = std::string("DATA/music/") + label + ".ogg not load\n";
        size_t next = log.find(line, at);
        ASSERT_NE(next, std::string::npos) << line;
        at = next + line.size();
    }
    size_t count = 0;
    for (size_t p = log.find(" not load\n"); p != std::string::npos; p = log.find(" not load\n", p + 1))
        ++count;
    EXPECT_EQ(count, 27u);
    // And the log lines of the sequence, in order.
    size_t pos = 0;
    for (const char* line : {"Initialising game", "loading = new GAME::LOADING_SCREEN;",
                             "LOADING_SCREEN::LOADING_SCREEN() start", "2",
                             "JGAMENAME->SetLoadingScreen(loading);", "shadowSplain=new JSPRITE(chQShadow);",
                             "whiteSplain=new JSPRITE(chWhitePlain);",
                             "JINTEX lTex = JINNAME->TextureCreate(8,8);", "new JSPRITE(chROT_YES);",
                             "new JSPRITE(chROT_NO);", "new JSPRITE(lTex);", "Sound ini...", "PUZZLE()",
                             "FAKE_____FAKE", "===============Puzzle init ok!===========",
                             "PUZZLE_LOADING DELETE", "Init Complete"}) {
        size_t next = log.find(std::string(line) + "\n", pos);
        ASSERT_NE(next, std::string::npos) << "missing or out of order: " << line;
        pos = next;
    }
}

// ---- splash ----

class Splash : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        remove();
    }
    void TearDown() override { remove(); }
    static void remove() {
        std::filesystem::remove(GameFolder() + "/logo1.png");
        std::filesystem::remove(GameFolder() + "/logo2.png");
    }
    static void WriteLogo(const char* name, uint32_t colour) {
        plat::Image img;
        img.w = 40;
        img.h = 30;
        img.argb.assign(40 * 30, colour);
        ASSERT_TRUE(plat::WritePNG(GameFolder() + "/" + name, img));
    }
    // What the screen draws now: "logo1", "logo2" or "progress".
    static std::string Shown(GAME::LOADING_SCREEN& s) {
        auto* dev = static_cast<plat::gpu::NullDevice*>(JINNAME->Device());
        dev->draws.clear();
        s.Draw(0);
        if (dev->draws.empty()) return "nothing";
        const plat::gpu::Texture* t = dev->draws.front().state.tex;
        if (s.logo1 && t == s.logo1->quad.tex) return "logo1";
        if (s.logo2 && t == s.logo2->quad.tex) return "logo2";
        if (t == s.linoleum->quad.tex) return "progress";
        return "other";
    }
    // One loading frame after ms of the fake clock.
    static void Frame(GAME::LOADING_SCREEN& s, uint32_t ms) {
        AdvanceClock(ms);
        s.Update(0, 0.0f);
    }
};

TEST_F(Splash, BothLogosTwoSecondsEachThenProgress) {
    WriteLogo("logo1.png", 0xFFFF0000);
    WriteLogo("logo2.png", 0xFF00FF00);
    GAME::LOADING_SCREEN s;
    EXPECT_FLOAT_EQ(s.splashTime, 4.0f);
    EXPECT_EQ(Shown(s), "logo1");
    Frame(s, 1900);
    EXPECT_EQ(Shown(s), "logo1");
    Frame(s, 200);  // 2.1 s
    EXPECT_EQ(Shown(s), "logo2");
    Frame(s, 1800);  // 3.9 s
    EXPECT_EQ(Shown(s), "logo2");
    Frame(s, 200);
    EXPECT_EQ(Shown(s), "progress");
    EXPECT_LT(s.splashTime, 0.0f);
}

TEST_F(Splash, OneLogoShowsTwoSeconds) {
    WriteLogo("logo2.png", 0xFF00FF00);
    GAME::LOADING_SCREEN s;
    EXPECT_FLOAT_EQ(s.splashTime, 2.0f);
    EXPECT_EQ(Shown(s), "logo2");
    Frame(s, 1999);
    EXPECT_EQ(Shown(s), "logo2");
    Frame(s, 2);
    EXPECT_EQ(Shown(s), "progress");
}

TEST_F(Splash, NoLogoShowsProgressAtOnce) {
    GAME::LOADING_SCREEN s;
    EXPECT_EQ(s.logo1, nullptr);
    EXPECT_EQ(s.logo2, nullptr);
    EXPECT_EQ(Shown(s), "progress");
}

TEST_F(Splash, ClickTakesTwoSecondsOffAndInputAgesOnlyDuringSplash) {
    WriteLogo("logo1.png", 0xFFFF0000);
    WriteLogo("logo2.png", 0xFF00FF00);
    GAME::LOADING_SCREEN s;
    PressLeft();
    Frame(s, 100);  // 4.0 - 0.1 - 2.0
    EXPECT_NEAR(s.splashTime, 1.9f, 1e-4);
    EXPECT_EQ(Shown(s), "logo2");
    EXPECT_EQ(JINPUTNAME->left, 2) << "aged by the splash";
    Frame(s, 100);
    EXPECT_NEAR(s.splashTime, 1.8f, 1e-4) << "a held button is no new press";
    Frame(s, 2000);
    EXPECT_LT(s.splashTime, 0.0f);
    const int held = JINPUTNAME->left;
    Frame(s, 100);
    EXPECT_EQ(JINPUTNAME->left, held) << "after the splash the loading frames leave input alone";
    ReleaseLeft();
    EndFrame();
}

TEST_F(Splash, CtrlQWhileLoadingStopsTheGame) {
    GAME::LOADING_SCREEN s;
    JGAMENAME->running = 1;
    KeyDown(17);
    Frame(s, 10);
    EXPECT_EQ(JGAMENAME->running.load(), 1) << "Ctrl alone";
    KeyDown(81);
    Frame(s, 10);
    EXPECT_EQ(JGAMENAME->running.load(), 0);
    ClearInput();
}

}  // namespace
