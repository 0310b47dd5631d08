// The loading thread and its screen. LoadingThread makes every long-lived object of the game
// (fonts, shared sprites, cursor, the 27 sounds, last the controller) while the main thread
// draws loading frames: the optional splash logos, then the progress percentage. Device
// objects are made and progress is written under frameLock; the lock is released while the
// thread sleeps and while sounds load. The shared sprites below live until the process ends.
#pragma once

#include "ST/st.h"

class JSPRITE;
struct JTIMER;

namespace GAME {

class LOADING_SCREEN : public JST::ST {
public:
    // Logos from "logo2.png" / "logo1.png" in the working folder (2 s each when present), the
    // progress window and the table from the packs. The caller has cleared the pack selection.
    LOADING_SCREEN();
    ~LOADING_SCREEN() override;
    LOADING_SCREEN(const LOADING_SCREEN&) = delete;
    LOADING_SCREEN& operator=(const LOADING_SCREEN&) = delete;

    // Main thread, under frameLock: counts the splash down by the screen's own timer; a left
    // press takes 2 s off. Ctrl+Q or a closed window ends the game even now. Returns 0.
    int Update(int code, float step) override;
    // A logo while the splash runs, else the table, the window and the percentage. Returns 1.
    int Draw(int code) override;

    float splashTime = 0.0f;  // seconds of splash left
    JTIMER* timer = nullptr;
    JSPRITE* logo2 = nullptr;
    JSPRITE* logo1 = nullptr;
    JSPRITE* background = nullptr;
    JSPRITE* linoleum = nullptr;
    int progress = 0;  // percent; written by the loading thread only
};

}  // namespace GAME

// What the loading sequence needs from its surroundings. The game's take frameLock and sleep;
// tests give their own to count lock depth, drive the clock and watch the sequence.
struct LOADING_HOOKS {
    void (*lock)();
    void (*unlock)();
    void (*sleep)(unsigned ms);
    // Told after each global is made ("fontLoading", ... "puzzle", "blackSplain") and each
    // progress value ("progress", percent), on the loading thread. Null: nobody listens.
    void (*observe)(const char* what, int value);
};

// The thread body. hooks: a const LOADING_HOOKS* to run with, or null for the game's own
// (as the application starts it). Ends with the application running.
void LoadingThread(void* hooks);

// The loading frame's two calls on the screen (installed in the application by main).
void UpdateLoadingScreen(GAME::LOADING_SCREEN* screen);
void DrawLoadingScreen(GAME::LOADING_SCREEN* screen);

// Globals made by the loading thread.
extern GAME::LOADING_SCREEN* loading;  // deleted when loading ends
extern JSPRITE* shadowSplain;          // shadow plate of the catalogue and colour swatches
extern JSPRITE* whiteSplain;           // white plate; its scale is shared state
extern JSPRITE* lTexSplain;            // 8 x 8 of 0xBBFFFFFF
extern JSPRITE* rotYesSplain;
extern JSPRITE* rotNoSplain;
extern JSPRITE* blackSplain;  // dimming plate under dialogs, sized by GAME::PUZZLE::Reset

// The file names the failure lines give for the 27 sounds, in loading order.
extern const char* const LOADING_SOUND_LABELS[27];
