// The player's settings and statistics record and its file "set.bin": 76 bytes, little-endian,
// stored through a text-mode stream (each byte 0x0A written as 0x0D 0x0A and turned back on
// reading; every other byte, 0x1A included, is data). The codec here is pure: bytes in, record
// out, no files and no globals, so it can be fed anything. PROFILE (profile.h) owns the one
// record in memory and loads and saves it; those operations live in settings_record.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The record as it sits in the file (offsets in the comments). Layout is fixed by stored files.
struct PUZZLE_PLAYER_PROFILE {
    int32_t screen;         // 0: a SCREEN_* code below
    uint8_t fullScreen;     // 4: 1 full screen, 0 window
    uint8_t fastCollector;  // 5: 0 or 1
    uint8_t pad0[2];        // 6
    int32_t color;          // 8: ARGB tint of the table, -1 for none
    uint8_t trofei[7];      // 12: collector, master, endurance, meditation, inconstancy, sage, lord
    uint8_t pad1;           // 19
    float musicVolume;      // 20: 0..1
    float soundVolume;      // 24: 0..1
    char name[20];          // 28: never filled by the game, kept as read (may lack a terminator)
    uint8_t cursor;         // 48: 1 the game's cursor sprite, 0 the system cursor
    uint8_t showHelp;       // 49: 1 while the help screens are still to be shown
    uint8_t pad2[2];        // 50
    int32_t playSeconds;    // 52: total play time
    int32_t puzzlesDone;    // 56
    int32_t score;          // 60: total score
    int32_t pieces;         // 64: pieces joined
    int32_t reserved1;      // 68
    uint8_t reserved2;      // 72
    uint8_t pad3[3];        // 73

    // All 76 bytes zero.
    PUZZLE_PLAYER_PROFILE();
};
static_assert(sizeof(PUZZLE_PLAYER_PROFILE) == 76, "set.bin holds exactly 76 bytes");

// Screen codes of the record: the window's pixel count, 0 for the desktop in full screen.
enum : int { SCREEN_1024 = 786432, SCREEN_1440 = 1296000, SCREEN_1920 = 2073600, SCREEN_DESKTOP = 0 };
// The fixed window sizes the codes stand for.
struct SCREEN_MODE {
    int screen;
    int width, height;
};
inline constexpr SCREEN_MODE SCREEN_MODES[3] = {
    {SCREEN_1024, 1024, 768}, {SCREEN_1440, 1440, 900}, {SCREEN_1920, 1920, 1080}};
// The fixed size of a screen code, or null for the desktop code and unknown codes.
constexpr const SCREEN_MODE* FindScreenMode(int screen) {
    for (const SCREEN_MODE& m : SCREEN_MODES)
        if (m.screen == screen) return &m;
    return nullptr;
}

inline constexpr int SETTINGS_RECORD_SIZE = 76;
using SETTINGS_BYTES = std::array<uint8_t, SETTINGS_RECORD_SIZE>;

// Highest level of each trophy family, in the order of `trofei`.
inline constexpr uint8_t TROFEI_MAX_LEVEL[7] = {5, 3, 4, 4, 4, 6, 1};

// The record's bytes in file order, little-endian whatever the host.
SETTINGS_BYTES PackSettings(const PUZZLE_PLAYER_PROFILE& record);
PUZZLE_PLAYER_PROFILE UnpackSettings(const SETTINGS_BYTES& bytes);

// Text-mode stream codec. Encode: each 0x0A becomes 0x0D 0x0A. Decode: each 0x0D 0x0A becomes
// 0x0A, a lone 0x0D stays; stops after `capacity` bytes. Returns how many bytes were decoded.
std::string EncodeTextMode(const uint8_t* data, size_t size);
size_t DecodeTextMode(std::string_view file, uint8_t* out, size_t capacity);

// The defaults of a new player for the given video state: screen 0 when the current area is
// the desktop's, else the current area; cursor and help on, volumes 0.3, no tint, the rest 0.
PUZZLE_PLAYER_PROFILE DefaultSettings(int currentArea, int desktopArea, bool fullScreen);

// The whole "set.bin" file for a record.
std::string EncodeSettingsFile(const PUZZLE_PLAYER_PROFILE& record);

// Reads a "set.bin" file's bytes. A file shorter than the record takes the missing tail from
// `defaults` (a crash or truncation must not silence the game or hide the table); bytes past
// the record are ignored. Fields a running game cannot use are repaired: volumes that are not
// finite or outside 0..1, a negative screen code, flags other than 0/1, a colour that is not
// opaque, trophy levels above their family's highest. Each repair adds one line to `repairs`
// (when given). Never fails.
PUZZLE_PLAYER_PROFILE DecodeSettingsFile(std::string_view file,
                                         const PUZZLE_PLAYER_PROFILE& defaults,
                                         std::vector<std::string>* repairs = nullptr);

// The `name` field for log lines: at most 20 bytes, up to the first NUL.
std::string RecordNameText(const PUZZLE_PLAYER_PROFILE& record);
