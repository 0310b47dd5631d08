// Sound effects and music: JSOUND_SYSTEM opens the audio device (22050 Hz, signed 16-bit, stereo,
// 2048-sample buffers) and makes JSOUND objects: an effect is decoded whole into memory and
// played on any free mixer channel; a music track keeps its compressed bytes and is decoded as
// it plays, on the mixer's one music stream. Without an audio device every load gives null and
// every operation on a null sound does nothing, so the game runs silent.
//
// The audio memory budget, whatever the game folder holds: an effect decodes to at most
// kMaxEffectSamples samples at its own rate and kMaxEffectSeconds long (under 1 MiB once in
// the mixer's format), a music file is at most kMaxMusicFileBytes kept as it is, and one pack
// entry at a time (at most 64 MiB) is read whole while loading: 25 effects, 2 tracks and the
// entry in hand stay within kAudioMemoryBound. A longer effect is refused (silent, with a log
// line naming the limit); so is a music file past its size or 15 minutes, or shorter than
// kMinMusicSeconds, and any stream with a codebook the Vorbis decoder would fault on.
//
// The Vorbis decoder builds tables for every codebook of a stream's setup header when decoding
// starts, on the thread that decodes, and a few bytes of header can ask for millions of
// entries. A stream is refused (with a log line naming the limit) past kMaxCodebookEntries in
// one codebook: the decoder sorts a book's codewords on the stack, 12 bytes an entry, 768 KiB
// at the limit against the 8 MiB of the loading and mixer threads; past kMaxSetupEntries in all
// its codebooks; or when its decoder tables would take more than kMaxDecoderTableBytes. Real
// encoders write at most 6,561 entries in a book, 44 books and under 1 MiB of tables.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

inline constexpr int kMaxEffectSeconds = 6;
inline constexpr long kMaxEffectSamples = 6l * 22050 * 2;  // 6 s of 22050 Hz stereo
inline constexpr long kMaxEffectFileBytes = 4l << 20;
inline constexpr long kMaxMusicFileBytes = 16l << 20;
inline constexpr int kMinMusicSeconds = 1;
inline constexpr long kMaxCodebookEntries = 65536;
inline constexpr long kMaxSetupEntries = 262144;
inline constexpr long kMaxDecoderTableBytes = 16l << 20;
inline constexpr long kAudioMemoryBound = 128l << 20;  // 25 + 2 x 16 + 64 MiB, and spare

// True when bytes are one Ogg Vorbis stream (mono or stereo, 8-96 kHz, at most 15 minutes,
// at most kMaxMusicFileBytes) whose codebooks the decoder can use: the only sounds the game
// ships, and the only bytes handed to the mixer.
bool SoundDataAcceptable(const void* data, std::size_t size);
// True when bytes are acceptable and small enough for a sound effect, which is decoded whole:
// at most kMaxEffectFileBytes, kMaxEffectSeconds and kMaxEffectSamples (frames x channels).
bool EffectWithinBudget(const void* data, std::size_t size);

class JSOUND {
public:
    // Decode the effect from bytes or from a file (a regular file only). A sound that cannot
    // be decoded, or is not within the effect budget (EffectWithinBudget, logged), has no chunk
    // and stays silent. Decoding before the audio subsystem is up ends the process (code 200).
    JSOUND(const void* data, int size);
    explicit JSOUND(const char* fileName);
    void LoadFromMemory(const void* data, int size);
    void LoadFromFile(const char* fileName);
    // A music track from bytes: copied and kept, decoded while it plays. Not acceptable
    // (SoundDataAcceptable), shorter than kMinMusicSeconds (both logged) or not openable: no
    // music, silent.
    void LoadMusicFromMemory(const void* data, int size);

    // Every operation below accepts a null sound or one without chunk and then does nothing;
    // each returns 0. Main thread (the mixer mixes on its own thread).

    // Starts a copy on a free channel (the int is unused). A tracked sound remembers the channel
    // of its latest copy; an untracked one remembers nothing. A music track replaces whatever
    // music plays, at its own volume.
    static int Play(JSOUND* sound, int unused = 0);
    // Halt / pause / resume the sound's channel; a sound never played has channel -1, which
    // acts on every channel. A music track also halts, pauses or resumes the music stream
    // when it is the one playing.
    static int Halt(JSOUND* sound);
    static int Pause(JSOUND* sound);
    static int Resume(JSOUND* sound);
    // Chunk volume = trunc(v * 128): 1.0 gives 128, 0.3 gives 38.
    static int SetVolume(JSOUND* sound, float v);
    // Loop forever (true) or play once.
    static int SetLooping(JSOUND* sound, bool loop);
    static int SetUntracked(JSOUND* sound, bool untracked);
    // Frees the decoded chunk (or the music and its bytes); the sound stays silent afterwards.
    static int Free(JSOUND* sound);

    Mix_Chunk* chunk = nullptr;
    _Mix_Music* music = nullptr;         // a music track: decoded as it plays from `compressed`
    std::vector<unsigned char> compressed;
    int volume = 128;                    // a music track's volume, applied when it plays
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
    // A new music track (caller owns it) that keeps the bytes, or null when audio is not opened.
    JSOUND* NewMusicFromMemory(const void* data, int size);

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
// The same for a music track, streamed as it plays (the two looping tracks).
JSOUND* LoadMusic(JSOUND_SYSTEM& system, const char* name);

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
