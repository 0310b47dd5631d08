// JIN::ST_GAME, the application object: owns the window, frame timer, input, renderer and sound
// system, runs the main loop (a paced render pass of at most 90 frames a second, loading frames
// while the loading thread works) and applies the video configuration "game.xml". The game
// plugs in through six callbacks. One object, made by Instance, never deleted; main thread
// unless a member says otherwise (the threading rule is at frameLock, below).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "ST/grafix.h"
#include "ST/input.h"
#include "ST/sound.h"
#include "ST/timer.h"
#include "ST/window.h"
#include "platform/system.h"

namespace GAME {
class LOADING_SCREEN;
}

namespace JIN {

class ST_GAME {
public:
    // The one object: made on the first call (sets JGAMENAME, JINNAME, JINPUTNAME).
    static ST_GAME* Instance();

    virtual int Init();    // 0; the process ends inside when no device can be made
    virtual void Render();
    virtual int Update();  // 0
    virtual int Run();     // the process exit code, -100500
    void LoadingFrame();
    // 1 pauses (when pauseWhenInactive) and calls pauseProc; 0 resumes and calls resumeProc;
    // other values do nothing.
    void Pause(int flag);
    // Blend mode 1, then the loading screen to draw. Loading thread, under frameLock.
    void SetLoadingScreen(GAME::LOADING_SCREEN* screen);
    void ShowSystemCursor(bool show);
    // Loads a sound by name from the selected pack or a file; null on failure.
    JSOUND* LoadSound(const char* name);
    // A music track by name, streamed as it plays (ST/sound.h LoadMusic).
    JSOUND* LoadMusic(const char* name);

    // ---- video configuration "game.xml" (gameconf.cpp) ----
    void CreateDefaultConfig();
    // Writes "game.xml" and sets resolution, full screen and screen area.
    void CreateConfig(int w, int h, bool full, bool log);
    // Reads "game.xml" (a missing, broken or 0x0 file counts as a first start), creates the
    // window and the device and applies the mode. Ends the process when no device can be made.
    void LoadGameConf();
    // Applies a video mode; leaves the resolution fields and the screen area alone.
    void SystemReset(int w, int h, bool full);
    // Path of "game.xml" in the user data folder.
    static std::string GameConfPath();

    bool pauseWhenInactive = true;
    int centreX = 0, centreY = 0;  // half the logical size
    std::atomic<int> state{0};     // > 0 while the loading thread runs
    std::string title;             // UTF-8 window title
    std::atomic<int> running{0};
    std::string execFolder;
    int* centre = &centreX;        // centre[0], centre[1]
    int renderRate = 90;
    float renderAcc = 0.0f;
    int paused = 0;
    int resX = 1024, resY = 768;
    int desktopW = 0, desktopH = 0;
    bool support1024 = false;
    bool fullScreen = false;
    int screenArea = 0xC0000;

    JWINDOW window;
    JTIMER timer{0.18f};
    uint32_t seed = 0;
    JINPUT input;
    JGRAFIX grafix;
    JSOUND_SYSTEM sound;

    GAME::LOADING_SCREEN* loadingScreen = nullptr;  // not owned
    void (*threadProc)(void*) = nullptr;
    int (*updateProc)() = nullptr;
    void (*drawProc)() = nullptr;
    void (*overlayProc)() = nullptr;
    void (*pauseProc)() = nullptr;
    void (*resumeProc)() = nullptr;
    // Called when BeginScene reports a device reset (the game lays its screens out again).
    void (*deviceResetProc)() = nullptr;
    // How a loading frame updates and draws the loading screen (installed with the game's code,
    // which knows the class): Update(0, 0.0) and Draw(0).
    void (*loadingUpdateProc)(GAME::LOADING_SCREEN*) = nullptr;
    void (*loadingDrawProc)(GAME::LOADING_SCREEN*) = nullptr;

    // Seconds since the last drawn frame.
    float sinceDraw = 0.0f;
    // Frames due but not drawn at rest (JGRAFIX::AtRest), the window's event count and the
    // clock (NowMs) at the last frame drawn, and since when the game has been at rest.
    int framesWaited = 0;
    uint64_t eventsAtDraw = 0;
    uint32_t drawnAt = 0;
    uint32_t quietFrom = 0;
    uint32_t frameCountsAt = 0;  // NowMs of the last frame counts logged
    void LogFrameCounts();
    // With PELMORA_LOG_FRAMES, logs "<event> at T whole W partial P": the clock (NowMs) and the
    // frames shown whole and in part so far, so the span between two events can be timed to the
    // frame. Main thread.
    void LogFramesAt(const char* event);
    // The game is at rest (see Render): the last frame drawn showed nothing but sparkles
    // changing, no window event came since, and that has lasted a while.
    bool Resting() const;
    // Seconds until the next update at which a frame at rest may be drawn.
    double RestSleep() const;
    // The updates that fell due while the loop slept at rest, each with the time it was due;
    // the frames due with them wait. The one due now is left to the loop.
    void RunDueUpdates();
    // Raised by the loading thread while it waits for frameLock: the main thread then skips
    // loading frames, so a spinning frame loop cannot keep the lock from it.
    std::atomic<int> lockWanted{0};

protected:
    ST_GAME();
    virtual ~ST_GAME() = default;
};

// One render-pacing step: acc += step * rate, sinceDraw += step; when acc >= 1 the frame is
// due: returns true with drawStep = sinceDraw, acc -= 1, sinceDraw = 0.
bool PaceStep(float& acc, float& sinceDraw, float step, int rate, float* drawStep);
// Seconds until the next frame is due (acc reaches 1 after that much time); 0 when it is due.
// The loop waits that long for input instead of spinning.
double FrameWait(float acc, int rate);

}  // namespace JIN

extern JIN::ST_GAME* JGAMENAME;
extern JGRAFIX* JINNAME;
extern JINPUT* JINPUTNAME;

// frameLock and the threading rule of the whole game (other headers only say which side of it
// they are on):
// - Two threads: the main thread, and the loading thread that Init starts and that ends when
//   loading is over (state > 0 while it works).
// - While loading, the main thread holds frameLock for each whole loading frame. The loading
//   thread holds it around every creation of an object that makes or loads textures (fonts,
//   sprites, buttons, the cursor, the controller with everything its constructor builds, a
//   puzzle table included), every pack selection that such a load reads, and every progress
//   update; it releases it while it sleeps and while sounds load (sounds make no textures).
//   Objects made there are left alone by the loading thread once made.
// - The loading thread's last hold sets state 0 and drops the loading screen. From then on
//   everything runs on the main thread: Update, Render and every callback (updateProc,
//   drawProc, overlayProc, deviceResetProc) never take frameLock.
// - GL is touched only on the main thread: textures made on the loading thread are CPU images
//   uploaded when first drawn.
// - Log lines from any thread go through plat::LogLine (whole lines, never interleaved); no
//   game code writes to std::cout itself.
// - step: in updateProc, timer.GetDelta() is the update step (seconds since the last update,
//   capped at 0.18). In drawProc and overlayProc it is the seconds since the last drawn frame
//   (drawing is paced to at most renderRate frames a second), so animation advanced in draw
//   code stays smooth whatever the update rate.
extern plat::FrameLock frameLock;
