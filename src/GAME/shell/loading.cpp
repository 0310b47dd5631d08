#include "GAME/shell/loading.h"

#include <atomic>
#include <string>

#include "GAME/data/tables.h"
#include "GAME/play/pieces_system.h"
#include "GAME/shell/puzzle.h"
#include "ST/app.h"
#include "ST/cursor.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "ST/sound.h"
#include "ST/sprite.h"
#include "ST/timer.h"
#include "platform/system.h"

GAME::LOADING_SCREEN* loading = nullptr;
JSPRITE* shadowSplain = nullptr;
JSPRITE* whiteSplain = nullptr;
JSPRITE* lTexSplain = nullptr;
JSPRITE* rotYesSplain = nullptr;
JSPRITE* rotNoSplain = nullptr;
JSPRITE* blackSplain = nullptr;

const char* const LOADING_SOUND_LABELS[27] = {
    "game_01",         "button_disabled",         "button_over",
    "button_play_press", "button_press",          "close_pocket",
    "element_arrive",  "element_connection_high", "element_connection_med",
    "element_connection_low", "element_pickup",   "element_put",
    "element_rotation", "element_rotation_wrong", "game_02",
    "groups_arrive",   "gui_click",               "level_win",
    "puzzle_over",     "puzzle_selection",        "tools_hint",
    "tools_sort",      "use_pocket",              "window_close",
    "window_open",     "tools_on",                "tools_off"};

namespace {

void LockFrame() {
    JGAMENAME->lockWanted += 1;
    frameLock.lock();
    JGAMENAME->lockWanted -= 1;
}
void UnlockFrame() { frameLock.unlock(); }

enum : int { VK_CONTROL = 17, VK_Q = 81 };

// One run of the loading sequence with its hooks: every lock, sleep and observation goes
// through them.
class SEQUENCE {
public:
    explicit SEQUENCE(const LOADING_HOOKS& hooks) : hooks(hooks) {}
    void Run();

private:
    // frameLock (or the test's stand-in) for the scope.
    struct Hold {
        explicit Hold(const SEQUENCE& s) : hooks(s.hooks) { hooks.lock(); }
        ~Hold() { hooks.unlock(); }
        const LOADING_HOOKS& hooks;
    };

    void Observe(const char* what, int value = 0) const {
        if (hooks.observe) hooks.observe(what, value);
    }
    void SetProgress(int percent) const {
        Hold hold(*this);
        if (loading) loading->progress = percent;
        Observe("progress", percent);
    }
    JFONT* MakeFont(const char* name, const char* what, int spacing, uint32_t colour) const {
        auto* font = new JFONT();
        font->LoadFont(name);
        font->spacing = spacing;
        if (font->page) font->page->quad.colour = colour;
        Observe(what);
        return font;
    }
    // One of the shared plates: its line logged before it is made (so a texture that fails to
    // load logs after it), then the observer told its name.
    template <class TEXTURE>
    JSPRITE* MakeShared(const char* line, TEXTURE texture, const char* name) const {
        plat::LogLine(line);
        auto* sprite = new JSPRITE(texture);
        Observe(name);
        return sprite;
    }
    void LoadSounds() const;

    const LOADING_HOOKS& hooks;
};

// A full-screen table sprite of the menu pack (the pack is selected by the caller).
JSPRITE* MakeLinoleum() {
    auto* s = new JSPRITE(chLinoleum);
    const int cx = JGAMENAME->centreX, cy = JGAMENAME->centreY;
    s->SetSize(2 * cx, 2 * cy);
    s->SetAnchor(0);
    s->FitUV();
    s->x = float(cx);
    s->y = float(cy);
    return s;
}

JSPRITE* MakeLogo(const char* file, float& splash) {
    if (!JFILESYS::FileExists(file)) return nullptr;
    auto* logo = new JSPRITE(file);
    logo->x = float(JGAMENAME->centreX);
    logo->y = float(JGAMENAME->centreY);
    splash += 2.0f;
    return logo;
}

struct SOUND_ROW {
    const char* const* slot;
    std::atomic<JSOUND*>* global;
    int progressAfter;  // 0: none
};

// Loading order; the menu music is first so it is playing (silently) from the start.
const SOUND_ROW kSounds[27] = {
    {&chSoundGame_01, &sndGame01, 38},
    {&chSoundButtonDisabled, &sndButtonDisabled, 0},
    {&chSoundButtonOver, &sndButtonOver, 0},
    {&chSoundButtonPlayPress, &sndButtonPlayPress, 0},
    {&chSoundButtonPress, &sndButtonPress, 0},
    {&chSoundClosePocket, &sndClosePocket, 42},
    {&chSoundElementArrive, &sndElementArrive, 0},
    {&chSoundElementConnectionHigh, &sndElementConnectionHigh, 0},
    {&chSoundElementConnectionMed, &sndElementConnectionMed, 0},
    {&chSoundElementConnectionLow, &sndElementConnectionLow, 0},
    {&chSoundElementPickup, &sndElementPickup, 54},
    {&chSoundElementPut, &sndElementPut, 0},
    {&chSoundElementRotation, &sndElementRotation, 0},
    {&chSoundElementRotationWrong, &sndElementRotationWrong, 0},
    {&chSoundGame_02, &sndGame02, 66},
    {&chSoundGroupsArrive, &sndGroupsArrive, 0},
    {&chSoundGuiClick, &sndGuiClick, 0},
    {&chSoundLevelWin, &sndLevelWin, 0},
    {&chSoundPuzzleOver, &sndPuzzleOver, 0},
    {&chSoundPuzzleSelection, &sndPuzzleSelection, 79},
    {&chSoundToolsHint, &sndToolsHint, 0},
    {&chSoundToolsSort, &sndToolsSort, 0},
    {&chSoundUsePocket, &sndUsePocket, 0},
    {&chSoundWindowClose, &sndWindowClose, 0},
    {&chSoundWindowOpen, &sndWindowOpen, 0},
    {&chSoundToolsOn, &sndToolsOn, 0},
    {&chSoundToolsOff, &sndToolsOff, 93},
};

void SEQUENCE::LoadSounds() const {
    plat::LogLine("Sound ini...");
    PACK_SCOPE music(chMusicPack, MUSIC_PACK_PASSWORD);
    for (int i = 0; i < 27; ++i) {
        const SOUND_ROW& row = kSounds[i];
        // Sounds make no device objects: they load outside the lock. The two looping tracks are
        // streamed as they play; the effects are decoded whole.
        const bool isMusic = row.global == &sndGame01 || row.global == &sndGame02;
        JSOUND* sound = isMusic ? JGAMENAME->LoadMusic(*row.slot) : JGAMENAME->LoadSound(*row.slot);
        if (!sound) plat::LogLine((std::string("DATA/music/") + LOADING_SOUND_LABELS[i] + ".ogg not load").c_str());
        if (isMusic) {
            JSOUND::SetLooping(sound, true);
            JSOUND::SetUntracked(sound, false);
            JSOUND::SetVolume(sound, 0.0f);
            if (row.global == &sndGame01) JSOUND::Play(sound);
        }
        row.global->store(sound);
        if (row.progressAfter) SetProgress(row.progressAfter);
        if (row.global == &sndPuzzleSelection) JSOUND::SetUntracked(sound, true);
    }
}

const LOADING_HOOKS kFrameLockHooks = {LockFrame, UnlockFrame, plat::SleepMs, nullptr};

}  // namespace

void LoadingThread(void* hooks) {
    SEQUENCE(hooks ? *static_cast<const LOADING_HOOKS*>(hooks) : kFrameLockHooks).Run();
}

void SEQUENCE::Run() {
    plat::LogLine("Initialising game");
    {
        PACK_SCOPE fonts(chFontsPack);
        Hold hold(*this);
        fontLoading = MakeFont(chFontLoading, "fontLoading", iFontLoadingSpace, 0xFFFFFFFF);
    }

    plat::LogLine("loading = new GAME::LOADING_SCREEN;");
    {
        Hold hold(*this);
        loading = new GAME::LOADING_SCREEN();
        Observe("loading");
        plat::LogLine("JGAMENAME->SetLoadingScreen(loading);");
        JGAMENAME->SetLoadingScreen(loading);
        loading->progress = 5;
        Observe("progress", 5);
    }

    {
        PACK_SCOPE menu(chMenuPack);
        JINTEX lTex = nullptr;
        {
            Hold hold(*this);
            shadowSplain =
                MakeShared("shadowSplain=new JSPRITE(chQShadow);", chQShadow, "shadowSplain");
            whiteSplain =
                MakeShared("whiteSplain=new JSPRITE(chWhitePlain);", chWhitePlain, "whiteSplain");
            plat::LogLine("JINTEX lTex = JINNAME->TextureCreate(8,8);");
            lTex = JINNAME->TextureCreate(8, 8);
            Observe("lTex");
            FillTexture(0xBBFFFFFF, lTex);
            whiteSplain->SetScale(1.1f, 1.1f);
        }
        {
            Hold hold(*this);
            mouseCursor = new JMOUSEB(chCursor);
            mouseCursor->SetAnchor(1);
            Observe("mouseCursor");
        }
        {
            Hold hold(*this);
            loading->progress = 12;
            Observe("progress", 12);
            rotYesSplain = MakeShared("new JSPRITE(chROT_YES);", chROT_YES, "rotYesSplain");
            rotNoSplain = MakeShared("new JSPRITE(chROT_NO);", chROT_NO, "rotNoSplain");
            lTexSplain = MakeShared("new JSPRITE(lTex);", lTex, "lTexSplain");
        }
    }

    // The main thread's loading frames count the splash down.
    for (;;) {
        hooks.lock();
        const bool over = loading->splashTime < 0.0f;
        hooks.unlock();
        if (over) break;
        hooks.sleep(100);
    }
    SetProgress(21);

    LoadSounds();

    {
        PACK_SCOPE fonts(chFontsPack);
        Hold hold(*this);
        fontMain = MakeFont(chFont, "fontMain", iFontSpace, uint32_t(iFontMainColor));
        fontBig = MakeFont(chBigFont, "fontBig", iBigFontSpace, uint32_t(iFontMainColor));
        fontExpense = MakeFont(chFontExpense, "fontExpense", iFontExpenseSpace, 0xFFFFFFFF);
    }

    {
        Hold hold(*this);
        loading->progress = 99;
        Observe("progress", 99);
        puzzle = new GAME::PUZZLE();
        Observe("puzzle");
    }
    hooks.sleep(100);
    SetProgress(100);

    hintSparkles = nullptr;
    joinBurst = nullptr;
    bulletTrail = nullptr;

    {
        Hold hold(*this);
        JINTEX plate = JINNAME->TextureCreate(1, 1);
        blackSplain = new JSPRITE(plate);
        FillTexture(uint32_t(iBlackTransluvent), plate);
        Observe("blackSplain");
        delete loading;
        loading = nullptr;
        JGAMENAME->loadingScreen = nullptr;
        // Told before the main loop may run the menu's first frames, whose lines follow it.
        plat::LogLine("Init Complete");
        JGAMENAME->state = 0;
        Observe("running");
    }
}

void UpdateLoadingScreen(GAME::LOADING_SCREEN* screen) { screen->Update(0, 0.0f); }
void DrawLoadingScreen(GAME::LOADING_SCREEN* screen) { screen->Draw(0); }

namespace GAME {

LOADING_SCREEN::LOADING_SCREEN() {
    plat::LogLine("LOADING_SCREEN::LOADING_SCREEN() start");
    logo2 = MakeLogo("logo2.png", splashTime);
    logo1 = MakeLogo("logo1.png", splashTime);
    progress = 0;
    {
        PACK_SCOPE pack(chLoadingPack);
        background = new JSPRITE(chLoadingBackground);
    }
    {
        PACK_SCOPE pack(chMenuPack);
        linoleum = MakeLinoleum();
    }
    plat::LogLine("2");
    timer = new JTIMER(0.0f);
}

LOADING_SCREEN::~LOADING_SCREEN() {
    plat::LogLine("PUZZLE_LOADING DELETE");
    delete background;
    delete logo2;
    delete logo1;
    delete timer;
    delete linoleum;
}

int LOADING_SCREEN::Update(int, float) {
    timer->Tick();
    splashTime -= timer->GetDelta();
    JINPUT* in = JINPUTNAME;
    if (splashTime > 0.0f) {
        if (in->left == 1) splashTime -= 2.0f;
        in->NextFrame();
    }
    // Nothing else reads the keys while loading: the save-and-quit keys end the game here.
    if (in->Key(VK_CONTROL) != 0 && in->Key(VK_Q) != 0) JGAMENAME->running = 0;
    return 0;
}

int LOADING_SCREEN::Draw(int) {
    const int cx = JGAMENAME->centreX, cy = JGAMENAME->centreY;
    if (splashTime > 2.0f) {
        if (logo1) logo1->Draw(0);
    } else if (splashTime > 0.0f) {
        if (logo2)
            logo2->Draw(0);
        else if (logo1)
            logo1->Draw(0);
    } else {
        linoleum->Draw(0);
        background->DrawAt(float(cx), float(cy));
        if (fontLoading) {
            fontLoading->align = FONT_CENTRE;
            fontLoading->DrawPrintf(cx - 10, cy + 130, "%i%%", progress);
        }
    }
    return 1;
}

}  // namespace GAME
