#include "ST/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "ST/filesys.h"
#include "platform/files.h"
#include "platform/system.h"

constinit std::atomic<JSOUND*> sndButtonDisabled{nullptr}, sndButtonOver{nullptr},
    sndButtonPlayPress{nullptr}, sndButtonPress{nullptr}, sndClosePocket{nullptr},
    sndElementArrive{nullptr}, sndElementConnectionHigh{nullptr}, sndElementConnectionMed{nullptr},
    sndElementConnectionLow{nullptr}, sndElementPickup{nullptr}, sndElementPut{nullptr},
    sndElementRotation{nullptr}, sndElementRotationWrong{nullptr}, sndGame01{nullptr},
    sndGame02{nullptr}, sndGroupsArrive{nullptr}, sndGuiClick{nullptr}, sndLevelWin{nullptr},
    sndPuzzleOver{nullptr}, sndPuzzleSelection{nullptr}, sndToolsHint{nullptr},
    sndToolsSort{nullptr}, sndUsePocket{nullptr}, sndWindowClose{nullptr}, sndWindowOpen{nullptr},
    sndToolsOn{nullptr}, sndToolsOff{nullptr};

std::atomic<JSOUND*>* const SOUND_SLOTS[SOUND_SLOT_COUNT] = {
    &sndButtonDisabled,  &sndButtonOver,        &sndButtonPlayPress,       &sndButtonPress,
    &sndClosePocket,     &sndElementArrive,     &sndElementConnectionHigh, &sndElementConnectionMed,
    &sndElementConnectionLow, &sndElementPickup, &sndElementPut,           &sndElementRotation,
    &sndElementRotationWrong, &sndGame01,       &sndGame02,                &sndGroupsArrive,
    &sndGuiClick,        &sndLevelWin,          &sndPuzzleOver,            &sndPuzzleSelection,
    &sndToolsHint,       &sndToolsSort,         &sndUsePocket,             &sndWindowClose,
    &sndWindowOpen,      &sndToolsOn,           &sndToolsOff,
};

namespace {

// Decoding needs the audio subsystem; the sound system never decodes without it.
void RequireAudio() {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        plat::LogLine("))))))))))))))))((((((((((((((((((((((((((");
        plat::Exit(200);
    }
}

bool Usable(const JSOUND* s) { return s && s->chunk; }

}  // namespace

JSOUND::JSOUND(const void* data, int size) { LoadFromMemory(data, size); }

JSOUND::JSOUND(const char* fileName) { LoadFromFile(fileName); }

void JSOUND::LoadFromMemory(const void* data, int size) {
    RequireAudio();
    untracked = false;
    loops = 0;
    channel = -1;
    chunk = nullptr;
    if (!data || size <= 0) return;
    SDL_RWops* rw = SDL_RWFromMem(const_cast<void*>(data), size);
    if (rw) chunk = Mix_LoadWAV_RW(rw, 1);
}

void JSOUND::LoadFromFile(const char* fileName) {
    RequireAudio();
    untracked = false;
    loops = 0;
    channel = -1;
    chunk = nullptr;
    if (!fileName) return;
    SDL_RWops* rw = SDL_RWFromFile(plat::NormPath(fileName).c_str(), "rb");
    if (rw) chunk = Mix_LoadWAV_RW(rw, 1);
}

int JSOUND::Play(JSOUND* s, int) {
    if (!Usable(s)) return 0;
    int ch = Mix_PlayChannelTimed(-1, s->chunk, s->loops, -1);
    if (!s->untracked) s->channel = ch;
    return 0;
}

int JSOUND::Halt(JSOUND* s) {
    if (Usable(s)) Mix_HaltChannel(s->channel);
    return 0;
}

int JSOUND::Pause(JSOUND* s) {
    if (Usable(s)) Mix_Pause(s->channel);
    return 0;
}

int JSOUND::Resume(JSOUND* s) {
    if (Usable(s)) Mix_Resume(s->channel);
    return 0;
}

int JSOUND::SetVolume(JSOUND* s, float v) {
    if (!Usable(s)) return 0;
    float scaled = v * 128.0f;
    // The mixer ignores a negative volume and caps at 128; out-of-range floats (NaN included)
    // must not reach the int conversion.
    int volume = scaled >= 0.0f ? (scaled < 1.0e6f ? static_cast<int>(scaled) : 128) : -1;
    Mix_VolumeChunk(s->chunk, volume);
    return 0;
}

int JSOUND::SetLooping(JSOUND* s, bool loop) {
    if (Usable(s)) s->loops = loop ? -1 : 0;
    return 0;
}

int JSOUND::SetUntracked(JSOUND* s, bool value) {
    if (Usable(s)) s->untracked = value;
    return 0;
}

int JSOUND::Free(JSOUND* s) {
    if (!Usable(s)) return 0;
    // The mixer halts any channel still playing the chunk before freeing it.
    Mix_FreeChunk(s->chunk);
    s->chunk = nullptr;
    return 0;
}

JSOUND_SYSTEM::JSOUND_SYSTEM() {
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    opened = true;
    if (Mix_OpenAudio(frequency, format, channels, chunkSize) < 0) opened = false;
}

JSOUND_SYSTEM::~JSOUND_SYSTEM() {
    if (opened) Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

JSOUND* JSOUND_SYSTEM::NewSoundFromMemory(const void* data, int size) {
    if (!opened) return nullptr;
    lastSound = new JSOUND(data, size);
    return lastSound;
}

JSOUND* JSOUND_SYSTEM::NewSoundFromFile(const char* fileName) {
    if (!opened) return nullptr;
    lastSound = new JSOUND(fileName);
    return lastSound;
}

JSOUND* LoadSound(JSOUND_SYSTEM& system, const char* name) {
    if (!fileSys.chPackName) return system.NewSoundFromFile(name);
    if (fileSys.OpenPack(fileSys.chPackName) != 1) {
        plat::LogLine("\n\n ZipSound error open sound");
        return nullptr;
    }
    if (fileSys.FindEntry(name) != 1) {
        plat::LogLine("\n\n ZIP ERROR FIND FILE");
        fileSys.ClosePack();
        return nullptr;
    }
    if (fileSys.ReadEntry(fileSys.chPackPass) != 1) {
        plat::LogLine("\n\n ZIP error read file");
        fileSys.FreeData();
        fileSys.ClosePack();
        return nullptr;
    }
    // The mixer keeps its own decoded copy, so the entry bytes go at once.
    JSOUND* sound = system.NewSoundFromMemory(fileSys.EntryData(), static_cast<int>(fileSys.EntrySize()));
    fileSys.FreeData();
    fileSys.ClosePack();
    return sound;
}

void SetMusicVolume(float v) {
    JSOUND::SetVolume(sndGame01, v);
    JSOUND::SetVolume(sndGame02, v);
}

void SetSoundVolume(float v) {
    for (std::atomic<JSOUND*>* slot : SOUND_SLOTS)
        if (slot != &sndGame01 && slot != &sndGame02) JSOUND::SetVolume(*slot, v);
}

void PauseMusic() {
    JSOUND::Pause(sndGame01);
    JSOUND::Pause(sndGame02);
}

void ResumeMusic() {
    JSOUND::Resume(sndGame01);
    JSOUND::Resume(sndGame02);
}

void PlayMusic() { JSOUND::Play(sndGame01); }
