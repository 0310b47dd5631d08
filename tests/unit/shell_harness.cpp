#include "unit/shell_harness.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstring>

#include "GAME/data/loader.h"
#include "GAME/data/profile.h"
#include "GAME/data/profile_manager.h"
#include "GAME/play/pieces_system.h"
#include "GAME/shell/dialogs.h"
#include "GAME/shell/loading.h"
#include "GAME/shell/puzzle.h"
#include "ST/app.h"
#include "ST/st.h"
#include "platform/system.h"
#include "platform/window.h"
#include "unit/engine_fixture.h"

namespace shell_test {

namespace {

uint32_t clockMs = 1000;
uint32_t FakeNow() { return clockMs; }

int lockDepth = 0;
LOADING_RECORD record;

void TestLock() {
    frameLock.lock();
    ++lockDepth;
}
void TestUnlock() {
    --lockDepth;
    frameLock.unlock();
}
// The thread's sleeps stand for the main thread's loading frames meanwhile.
void TestSleep(unsigned ms) {
    ++record.sleeps;
    if (lockDepth > record.maxDepthWhileSleeping) record.maxDepthWhileSleeping = lockDepth;
    AdvanceClock(ms);
    if (loading) {
        TestLock();
        UpdateLoadingScreen(loading);
        TestUnlock();
    }
}
void TestObserve(const char* what, int value) { record.events.push_back({what, value, lockDepth}); }

struct Setup {
    std::string game, user;
    Setup() {
        game = testenv::ScratchGameDir("pelmora_shell_game_", PELMORA_GAME_DIR,
                                       {"Font_big.fnt", "PuzzleComix.fnt", "numbers.fnt", "pzls.xml"})
                   .string();
        user = testenv::ScratchDir("pelmora_shell_user_").string();
        if (chdir(game.c_str()) != 0) ADD_FAILURE() << "cannot enter " << game;
        setenv("XDG_DATA_HOME", user.c_str(), 1);
        plat::SetNowMsSourceForTests(FakeNow);
        LoadResources();
        plat::SetHeadless(true);
        JIN::ST_GAME* app = JIN::ST_GAME::Instance();
        // No audio device: every sound load fails, as on a machine without one.
        app->sound.opened = false;
        app->desktopW = 1920;
        app->desktopH = 1080;
        EXPECT_EQ(JINNAME->InitDevice(nullptr), 0);
        app->SystemReset(1024, 768, false);
        app->resX = 1024;
        app->resY = 768;
        app->screenArea = 1024 * 768;
        app->state = 2;

        LOADING_HOOKS hooks = {TestLock, TestUnlock, TestSleep, TestObserve};
        testing::internal::CaptureStdout();
        LoadingThread(&hooks);
        record.log = testing::internal::GetCapturedStdout();
    }
};

Setup& Once() {
    static Setup s;
    return s;
}

}  // namespace

const LOADING_RECORD& Loading() {
    Once();
    return record;
}
const std::string& FirstFrameLog() {
    static std::string log;
    static bool done = false;
    if (!done) {
        done = true;
        Loading();
        JGAMENAME->running = 1;
        testing::internal::CaptureStdout();
        puzzle->Update(0, 0.0f);
        log = testing::internal::GetCapturedStdout();
        EndFrame();
        delete puzzle->profile->manager;
        puzzle->profile->manager = nullptr;
    }
    return log;
}

void CloseEverything() {
    GAME::PUZZLE* p = puzzle;
    p->quitQuest.reset();
    p->saveQuest.reset();
    p->helpScreen.reset();
    p->settingsDialog.reset();
    p->piecesSystem.reset();
    p->state = GAME::STATE_MENU;
    ClearInput();
}

const std::string& GameFolder() { return Once().game; }
const std::string& UserFolder() { return Once().user; }

void AdvanceClock(uint32_t ms) { clockMs += ms; }

void ShellTest::SetUp() {
    Once();
    ClearInput();
}

void MoveMouse(int x, int y) { JINPUTNAME->MouseMove(x, y); }
void PressLeft() { JINPUTNAME->ButtonDown(0); }
void ReleaseLeft() { JINPUTNAME->ButtonUp(0); }
void PressRight() { JINPUTNAME->ButtonDown(1); }
void KeyDown(int vk) { JINPUTNAME->KeyDown(vk); }
void KeyUp(int vk) { JINPUTNAME->KeyUp(vk); }
void EndFrame() { JINPUTNAME->NextFrame(); }

void ClearInput() {
    JINPUT* in = JINPUTNAME;
    in->left = in->right = in->middle = 0;
    std::memset(in->keys, 0, sizeof in->keys);
    in->lastKey = 0;
    in->charPending = false;
}

int Click(JST::ST& dialog, float x, float y) {
    MoveMouse(int(x), int(y));
    PressLeft();
    int r = dialog.Update(0, 0.0f);
    EndFrame();
    if (r) return r;
    ReleaseLeft();
    r = dialog.Update(0, 0.0f);
    EndFrame();
    return r;
}

int Key(JST::ST& dialog, int vk) {
    KeyDown(vk);
    const int r = dialog.Update(0, 0.0f);
    KeyUp(vk);
    EndFrame();
    EndFrame();
    return r;
}

}  // namespace shell_test
