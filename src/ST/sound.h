// Sound effects and music: JSOUND_SYSTEM opens the audio device (22050 Hz, signed 16-bit, stereo,
// 2048-sample buffers) and makes JSOUND objects, each a sound decoded whole into memory and
// played on any free mixer channel. Without an audio device every load gives null and every
// operation on a null sound does nothing, so the game runs silent.
#pragma once

#include <atomic>
#include <cstddef>

struct Mix_Chunk;

// True when bytes are one Ogg Vorbis stream (mono or stereo, 8-96 kHz, at most 15 minutes,
// at most 64 MiB): the only sounds the game ships, and the only bytes handed to the mixer.
bool SoundDataAcceptable(const void* data, std::size_t size);

class JSOUND {
public:
    // Decode the sound from bytes or from a file (a regular file only). A sound that cannot be
    // decoded, or is not acceptable (SoundDataAcceptable, logged), has no chunk and stays silent. Decoding before the audio subsystem is up ends the process (code 200).
    JSOUND(const void* data, int size);
    explicit JSOUND(const char* fileName);
    void LoadFromMemory(const void* data, int size);
    void LoadFromFile(const char* fileName);

    // Every operation below accepts a null sound or one without chunk and then does nothing;
    // each returns 0. Main thread (the mixer mixes on its own thread).

    // Starts a copy on a free channel (the int is unused). A tracked sound remembers the channel
    // of its latest copy; an untracked one remembers nothing.
    static int Play(JSOUND* sound, int unused = 0);
    // Halt / pause / resume the sound's channel; a sound never played has channel -1, which
    // acts on every channel.
    static int Halt(JSOUND* sound);
    static int Pause(JSOUND* sound);
    static int Resume(JSOUND* sound);
    // Chunk volume = trunc(v * 128): 1.0 gives 128, 0.3 gives 38.
    static int SetVolume(JSOUND* sound, float v);
    // Loop forever (true) or play once.
    static int SetLooping(JSOUND* sound, bool loop);
    static int SetUntracked(JSOUND* sound, bool untracked);
    // Frees the decoded chunk; the sound stays silent afterwards.
    static int Free(JSOUND* sound);

    Mix_Chunk* chunk = nullptr;
    bool untracked = false;
    int loops = 0;     // 0 once, -1 forever
    int channel = -1;  // channel of the last tracked play
};

class JSOUND_SYSTEM {
public:
    // Initialises SDL's audio subsystem and opens the device; opened stays false when it cannot
    // be opened (no message).
    JSOUND_SYSTEM();
    // Closes the device and SDL.
    ~JSOUND_SYSTEM();
    JSOUND_SYSTEM(const JSOUND_SYSTEM&) = delete;
    JSOUND_SYSTEM& operator=(const JSOUND_SYSTEM&) = delete;

    // A new sound (caller owns it) decoded from the bytes / the file, or null when audio is not
    // opened. Also remembered as the last sound.
    JSOUND* NewSoundFromMemory(const void* data, int size);
    JSOUND* NewSoundFromFile(const char* fileName);

    int frequency = 22050;
    unsigned short format = 0x8010;  // signed 16-bit samples, machine byte order
    int channels = 2;
    int chunkSize = 2048;
    bool opened = false;
    JSOUND* lastSound = nullptr;  // not owned
};

// Loads a sound by name: from the entry of the selected pack (fileSys.chPackName with
// fileSys.chPackPass) or, with no pack selected, from the file of that name. Null when audio is
// not opened or the pack, the entry or its data fails (each with its log line). The application
// object's LoadSound forwards here.
JSOUND* LoadSound(JSOUND_SYSTEM& system, const char* name);

// The 27 sound slots, filled by the loading thread and read by the main thread.
extern std::atomic<JSOUND*> sndButtonDisabled, sndButtonOver, sndButtonPlayPress, sndButtonPress,
    sndClosePocket, sndElementArrive, sndElementConnectionHigh, sndElementConnectionMed,
    sndElementConnectionLow, sndElementPickup, sndElementPut, sndElementRotation,
    sndElementRotationWrong, sndGame01, sndGame02, sndGroupsArrive, sndGuiClick, sndLevelWin,
    sndPuzzleOver, sndPuzzleSelection, sndToolsHint, sndToolsSort, sndUsePocket, sndWindowClose,
    sndWindowOpen, sndToolsOn, sndToolsOff;

// The slots in the order of the sound table in "resource.xml" (0 button_disabled ...
// 13 game_01, 14 game_02 ... 26 tools_off).
inline constexpr int SOUND_SLOT_COUNT = 27;
extern std::atomic<JSOUND*>* const SOUND_SLOTS[SOUND_SLOT_COUNT];

// Volume v (0..1) on the two music tracks / on the other 25 sounds.
void SetMusicVolume(float v);
void SetSoundVolume(float v);
// Pause / resume sndGame01, then sndGame02 (installed as the application's pause callbacks).
void PauseMusic();
void ResumeMusic();
// Plays sndGame01.
void PlayMusic();
