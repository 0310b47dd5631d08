#include "ST/app.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/files.h"
#include "platform/system.h"
#include "platform/window.h"

JIN::ST_GAME* JGAMENAME = nullptr;
JGRAFIX* JINNAME = nullptr;
JINPUT* JINPUTNAME = nullptr;
plat::FrameLock frameLock;

namespace JIN {

namespace {
constexpr double kPausedWait = 0.05;
// While nothing but sparkles has moved for kQuietMs, a frame at most every kRestFrameMs (every
// third at 90 a second): each frame costs the software rasteriser's threads a wake-up whatever
// little it draws. The quiet time keeps a pause of a frame or two in a drag at every frame.
constexpr uint32_t kRestFrameMs = 30;
constexpr uint32_t kQuietMs = 100;
// Updates made up for after a sleep at rest: what is due in the time between two frames there,
// with room for a late wake-up.
constexpr int kMostDueUpdates = 8;

bool FramesLogOn() {
    static const bool on = std::getenv("PELMORA_LOG_FRAMES") != nullptr;
    return on;
}
}  // namespace

bool PaceStep(float& acc, float& sinceDraw, float step, int rate, float* drawStep) {
    acc += step * float(rate);
    sinceDraw += step;
    if (acc < 1.0f) return false;
    if (drawStep) *drawStep = sinceDraw;
    acc -= 1.0f;
    sinceDraw = 0.0f;
    return true;
}

double FrameWait(float acc, int rate) {
    if (rate < 1 || acc >= 1.0f) return 0.0;
    return double(1.0f - acc) / double(rate);
}

ST_GAME::ST_GAME() {
    plat::Size desk = plat::DesktopSize();
    desktopW = desk.w;
    desktopH = desk.h;
}

ST_GAME* ST_GAME::Instance() {
    static ST_GAME* instance = nullptr;
    if (!instance) {
        // Never deleted: the loading thread may still use it while the process ends.
        instance = new ST_GAME();
        JGAMENAME = instance;
        JINNAME = &instance->grafix;
        JINPUTNAME = &instance->input;
    }
    return instance;
}

int ST_GAME::Init() {
    execFolder = plat::GetCwd();
    plat::LogLine("Execution dir is " + execFolder);
    std::string root = plat::UserDataRoot();
    if (root.empty() || !plat::Exists(root)) CreateDefaultConfig();
    LoadGameConf();
    // Tests: every frame shown in part is compared with the same frame shown whole.
    grafix.checkFrames = std::getenv("PELMORA_CHECK_FRAMES") != nullptr;
    centreX = window.width / 2;
    centreY = window.height / 2;
    centre = &centreX;
    if (threadProc) {
        state = 2;
        plat::StartThread(threadProc, nullptr);
    }
    return 0;
}

int ST_GAME::Run() {
    plat::LogLine("RUN!");
    running = 1;
    do {
        double wait;
        if (paused) {
            // Nothing is drawn while inactive; the focus event ends the wait.
            wait = kPausedWait;
        } else if (state > 0) {
            // Loading frames follow each other without vsync under Xvfb: one is drawn only
            // while the loading thread is not waiting for frameLock, and the wait after it
            // leaves that thread room for its work.
            if (lockWanted == 0) LoadingFrame();
            wait = 1.0 / double(std::max(renderRate, 1));
        } else {
            Update();
            Render();
            wait = FrameWait(renderAcc, renderRate);
            if (Resting()) {
                // At rest the loop sleeps until the next frame may be drawn instead of waking
                // for every update; input ends the sleep at once. The updates due meanwhile run
                // on waking, each at the time it was due, before any input is delivered.
                plat::WaitForEvents(RestSleep());
                RunDueUpdates();
                wait = 0.0;
            }
        }
        // Waiting instead of spinning keeps the main thread off a core between frames; input
        // ends the wait at once, so it is handled as soon as it arrives.
        plat::PollEvents(running != 0 ? wait : 0.0);
    } while (running != 0);
    return -100500;
}

int ST_GAME::Update() {
    timer.Tick();
    if (updateProc) updateProc();
    input.NextFrame();
    return 0;
}

bool ST_GAME::Resting() const {
    return grafix.AtRest() && plat::WindowEventCount() == eventsAtDraw && plat::NowMs() - quietFrom >= kQuietMs;
}

double ST_GAME::RestSleep() const {
    if (renderRate < 1) return 0.0;
    // Until the first update time (one every period from the last) at which a frame may be
    // drawn again: the frames at rest come when they came while the loop woke for each update.
    const double period = 1000.0 / double(renderRate);
    const uint32_t from = timer.GetNow();
    const double ahead = double(int32_t(drawnAt + kRestFrameMs - from));
    const double due = std::max(1.0, std::ceil(ahead / period)) * period;
    // Whole milliseconds down: the wait rounds up.
    return std::max(0.0, std::floor(due - double(plat::NowMs() - from))) / 1000.0;
}

void ST_GAME::RunDueUpdates() {
    if (renderRate < 1) return;
    const double period = 1000.0 / double(renderRate);
    const uint32_t from = timer.GetNow(), now = plat::NowMs();
    // The last one due is the loop's own update, at the time it is now; a long stall is not
    // made up for (the timer caps that step).
    for (int k = 1; k <= kMostDueUpdates && running != 0; ++k) {
        const uint32_t at = from + uint32_t(std::lround(double(k) * period));
        if (double(int32_t(now - at)) < period / 2) break;
        timer.TickAt(at);
        if (updateProc) updateProc();
        input.NextFrame();
        // The frame due with it waits, as every frame due between two drawn at rest does.
        float drawStep = 0.0f;
        if (PaceStep(renderAcc, sinceDraw, timer.GetDelta(), renderRate, &drawStep)) {
            sinceDraw = drawStep;
            ++framesWaited;
        }
    }
}

void ST_GAME::Render() {
    float drawStep = 0.0f;
    if (!PaceStep(renderAcc, sinceDraw, timer.GetDelta(), renderRate, &drawStep)) return;
    // At rest the frame waits, its time carried over to the next one drawn; input, or anything
    // but sparkles changing in the last frame drawn, brings back every frame.
    const uint64_t events = plat::WindowEventCount();
    const uint32_t now = plat::NowMs();
    if (!grafix.AtRest() || events != eventsAtDraw) quietFrom = now;
    if (now - quietFrom >= kQuietMs && now - drawnAt < kRestFrameMs) {
        sinceDraw = drawStep;
        ++framesWaited;
        return;
    }
    eventsAtDraw = events;
    drawnAt = now;
    // Draw code reads the time since the previous drawn frame, not the update step.
    timer.step = drawStep;
    int begun = grafix.BeginScene();
    if (begun == -1) return;
    if (begun == 2 && deviceResetProc) deviceResetProc();
    if (drawProc) drawProc();
    grafix.EndScene();
    grafix.BeginBackBufferPass();
    if (overlayProc) overlayProc();
    grafix.EndScenePresent();
    LogFrameCounts();
}

void ST_GAME::LogFrameCounts() {
    // For measuring the game as played (bench/game_moments): how its frames reached the window,
    // twice a second, with the clock in milliseconds.
    if (!FramesLogOn()) return;
    const uint32_t now = plat::NowMs();
    if (now - frameCountsAt < 500) return;
    frameCountsAt = now;
    plat::LogLine("frames at " + std::to_string(now) + " whole " + std::to_string(grafix.framesWhole) + " partial " +
                  std::to_string(grafix.framesPartial) + " kept " + std::to_string(grafix.framesKept) +
                  " waited " + std::to_string(framesWaited) +
                  (grafix.checkFrames ? " checked " + std::to_string(grafix.framesChecked) + " differing " +
                                            std::to_string(grafix.framesDiffering)
                                      : std::string()) +
                  " in parts " + std::to_string(grafix.framesInParts) + " over a kept scene " +
                  std::to_string(grafix.framesSceneKept));
}

void ST_GAME::LogFramesAt(const char* event) {
    if (!FramesLogOn()) return;
    plat::LogLine(std::string(event) + " at " + std::to_string(plat::NowMs()) + " whole " +
                  std::to_string(grafix.framesWhole) + " partial " + std::to_string(grafix.framesPartial));
}

void ST_GAME::LoadingFrame() {
    std::lock_guard<plat::FrameLock> lock(frameLock);
    if (!loadingScreen) return;
    if (loadingUpdateProc) loadingUpdateProc(loadingScreen);
    grafix.BeginScene();
    grafix.EndScene();
    if (grafix.BeginBackBufferPass() == 0) {
        if (loadingDrawProc) loadingDrawProc(loadingScreen);
        grafix.EndScenePresent();
    }
}

void ST_GAME::Pause(int flag) {
    if (flag == 1) {
        if (pauseWhenInactive) paused = 1;
        if (pauseProc) pauseProc();
    } else if (flag == 0) {
        paused = 0;
        if (resumeProc) resumeProc();
    }
}

void ST_GAME::SetLoadingScreen(GAME::LOADING_SCREEN* screen) {
    grafix.SetBlendMode(1);
    loadingScreen = screen;
}

void ST_GAME::ShowSystemCursor(bool show) {
    if (plat::Window* w = window.Native()) w->SetCursorVisible(show);
}

JSOUND* ST_GAME::LoadSound(const char* name) { return ::LoadSound(sound, name); }
JSOUND* ST_GAME::LoadMusic(const char* name) { return ::LoadMusic(sound, name); }

}  // namespace JIN
