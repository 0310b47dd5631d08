// The start-up chain: the application object first (its renderer and audio log as they come
// up), the game's callbacks, then the loader of the tables, the window and device (which starts
// the loading thread), and the main loop.
#include "GAME/data/loader.h"
#include "GAME/shell/loading.h"
#include "GAME/shell/puzzle.h"
#include "ST/app.h"
#include "ST/sound.h"
#include "platform/system.h"
#include "platform/window.h"

int main() {
    plat::TuneMemory();
    // A missing display is reported when the device cannot be made ("Error Init Render").
    plat::InitWindowing();
    JIN::ST_GAME* app = JIN::ST_GAME::Instance();
    plat::LogLine("Programm starting ");
    app->title = "Pelmora 2";
    app->threadProc = LoadingThread;
    app->drawProc = OnFrameDraw;
    app->updateProc = OnFrameUpdate;
    app->pauseProc = PauseMusic;
    app->overlayProc = OnDrawOverlay;
    app->resumeProc = ResumeMusic;
    app->deviceResetProc = OnDeviceReset;
    app->loadingUpdateProc = UpdateLoadingScreen;
    app->loadingDrawProc = DrawLoadingScreen;
    app->grafix.clearColour = 0xFF000000u;
    SetSeed(&app->seed, float(app->timer.GetNow()));
    plat::LogLine("Programm starting init...");
    LoadResources();
    if (const char* t = LoadedWindowTitle()) app->title = t;
    app->Init();
    const int code = app->Run();
    OnGameEnd();
    plat::ExitAfterRun(code);
}
