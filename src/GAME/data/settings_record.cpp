#include "GAME/data/settings_record.h"

#include <cmath>
#include <cstring>

#include "GAME/data/profile.h"
#include "ST/filesys.h"
#include "platform/files.h"
#include "platform/system.h"

PUZZLE_PLAYER_PROFILE::PUZZLE_PLAYER_PROFILE() { std::memset(this, 0, sizeof *this); }

namespace {

void Put32(SETTINGS_BYTES& b, int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
uint32_t Get32(const SETTINGS_BYTES& b, int at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(b[at + i]) << (8 * i);
    return v;
}
uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
float BitsFloat(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

}  // namespace

SETTINGS_BYTES PackSettings(const PUZZLE_PLAYER_PROFILE& r) {
    SETTINGS_BYTES b{};
    Put32(b, 0, uint32_t(r.screen));
    b[4] = r.fullScreen;
    b[5] = r.fastCollector;
    b[6] = r.pad0[0];
    b[7] = r.pad0[1];
    Put32(b, 8, uint32_t(r.color));
    std::memcpy(&b[12], r.trofei, 7);
    b[19] = r.pad1;
    Put32(b, 20, FloatBits(r.musicVolume));
    Put32(b, 24, FloatBits(r.soundVolume));
    std::memcpy(&b[28], r.name, 20);
    b[48] = r.cursor;
    b[49] = r.showHelp;
    b[50] = r.pad2[0];
    b[51] = r.pad2[1];
    Put32(b, 52, uint32_t(r.playSeconds));
    Put32(b, 56, uint32_t(r.puzzlesDone));
    Put32(b, 60, uint32_t(r.score));
    Put32(b, 64, uint32_t(r.pieces));
    Put32(b, 68, uint32_t(r.reserved1));
    b[72] = r.reserved2;
    std::memcpy(&b[73], r.pad3, 3);
    return b;
}

PUZZLE_PLAYER_PROFILE UnpackSettings(const SETTINGS_BYTES& b) {
    PUZZLE_PLAYER_PROFILE r;
    r.screen = int32_t(Get32(b, 0));
    r.fullScreen = b[4];
    r.fastCollector = b[5];
    r.pad0[0] = b[6];
    r.pad0[1] = b[7];
    r.color = int32_t(Get32(b, 8));
    std::memcpy(r.trofei, &b[12], 7);
    r.pad1 = b[19];
    r.musicVolume = BitsFloat(Get32(b, 20));
    r.soundVolume = BitsFloat(Get32(b, 24));
    std::memcpy(r.name, &b[28], 20);
    r.cursor = b[48];
    r.showHelp = b[49];
    r.pad2[0] = b[50];
    r.pad2[1] = b[51];
    r.playSeconds = int32_t(Get32(b, 52));
    r.puzzlesDone = int32_t(Get32(b, 56));
    r.score = int32_t(Get32(b, 60));
    r.pieces = int32_t(Get32(b, 64));
    r.reserved1 = int32_t(Get32(b, 68));
    r.reserved2 = b[72];
    std::memcpy(r.pad3, &b[73], 3);
    return r;
}

std::string EncodeTextMode(const uint8_t* data, size_t size) {
    std::string out;
    out.reserve(size + 8);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0x0A) out += '\r';
        out += char(data[i]);
    }
    return out;
}

size_t DecodeTextMode(std::string_view f, uint8_t* out, size_t capacity) {
    size_t n = 0, i = 0;
    while (n < capacity && i < f.size()) {
        if (f[i] == '\r' && i + 1 < f.size() && f[i + 1] == '\n') {
            out[n++] = 0x0A;
            i += 2;
        } else {
            out[n++] = uint8_t(f[i++]);
        }
    }
    return n;
}

PUZZLE_PLAYER_PROFILE DefaultSettings(int currentArea, int desktopArea, bool fullScreen) {
    PUZZLE_PLAYER_PROFILE r;
    r.screen = currentArea == desktopArea ? 0 : currentArea;
    r.fullScreen = fullScreen ? 1 : 0;
    r.cursor = 1;
    r.showHelp = 1;
    r.musicVolume = 0.3f;
    r.soundVolume = 0.3f;
    r.color = -1;
    return r;
}

std::string EncodeSettingsFile(const PUZZLE_PLAYER_PROFILE& record) {
    SETTINGS_BYTES b = PackSettings(record);
    return EncodeTextMode(b.data(), b.size());
}

namespace {

void Note(std::vector<std::string>* repairs, std::string line) {
    if (repairs) repairs->push_back(std::move(line));
}

void RepairVolume(float& v, float fallback, const char* what, std::vector<std::string>* repairs) {
    if (!std::isfinite(v)) {
        v = fallback;
        Note(repairs, std::string(what) + " volume is not a number: default");
    } else if (v < 0.0f || v > 1.0f) {
        v = v < 0.0f ? 0.0f : 1.0f;
        Note(repairs, std::string(what) + " volume out of range: clamped");
    }
}

void RepairFlag(uint8_t& flag, uint8_t fallback, const char* what,
                std::vector<std::string>* repairs) {
    if (flag > 1) {
        flag = fallback;
        Note(repairs, std::string(what) + " flag is neither 0 nor 1: default");
    }
}

}  // namespace

PUZZLE_PLAYER_PROFILE DecodeSettingsFile(std::string_view file,
                                         const PUZZLE_PLAYER_PROFILE& defaults,
                                         std::vector<std::string>* repairs) {
    SETTINGS_BYTES bytes = PackSettings(defaults);
    size_t got = DecodeTextMode(file, bytes.data(), bytes.size());
    if (got < bytes.size())
        Note(repairs, "record short (" + std::to_string(got) + " of 76 bytes): tail from defaults");
    PUZZLE_PLAYER_PROFILE r = UnpackSettings(bytes);

    if (r.screen < 0) {
        r.screen = defaults.screen;
        Note(repairs, "screen code negative: default");
    }
    RepairFlag(r.fullScreen, defaults.fullScreen, "full-screen", repairs);
    RepairFlag(r.fastCollector, defaults.fastCollector, "fast-collector", repairs);
    RepairFlag(r.cursor, defaults.cursor, "cursor", repairs);
    RepairFlag(r.showHelp, defaults.showHelp, "help", repairs);
    // A colour with any transparency would fade the whole table; every table colour is opaque.
    if (r.color != -1 && (uint32_t(r.color) >> 24) != 0xFF) {
        r.color = -1;
        Note(repairs, "table colour not opaque: no tint");
    }
    RepairVolume(r.musicVolume, defaults.musicVolume, "music", repairs);
    RepairVolume(r.soundVolume, defaults.soundVolume, "sound", repairs);
    for (int i = 0; i < 7; ++i) {
        if (r.trofei[i] > TROFEI_MAX_LEVEL[i]) {
            r.trofei[i] = TROFEI_MAX_LEVEL[i];
            Note(repairs, "trophy " + std::to_string(i) + " level too high: clamped");
        }
    }
    return r;
}

std::string RecordNameText(const PUZZLE_PLAYER_PROFILE& record) {
    return std::string(record.name, strnlen(record.name, sizeof record.name));
}

// ---- PROFILE: loading and saving the record ----

namespace {

void LogRepairs(const std::string& path, const std::vector<std::string>& repairs) {
    for (const std::string& line : repairs) plat::LogLine(path + ": " + line);
}

}  // namespace

int PROFILE::CurrentScreenCode() const {
    int area = video->Width() * video->Height();
    return area == video->DesktopWidth() * video->DesktopHeight() ? 0 : area;
}

PUZZLE_PLAYER_PROFILE PROFILE::Defaults() const {
    int area = video->Width() * video->Height();
    return DefaultSettings(area, video->DesktopWidth() * video->DesktopHeight(),
                           video->FullScreen());
}

void PROFILE::LoadSettings() {
    std::string folder = PlayerFolder();
    std::string path = folder + "set.bin";
    plat::LogLine("old name profile" + RecordNameText(*settings));
    *settings = PUZZLE_PLAYER_PROFILE();
    unreadRecord.reset();
    bool unread = false;
    if (folder.empty()) {
        // No usable player folder: nothing to read and nowhere to write.
        plat::LogLine("set.bin: no player folder for this name; defaults");
        *settings = Defaults();
    } else if (!plat::Exists(path)) {
        plat::LogLine("File not exist" + path);
        LoadDefaultSettings();
    } else {
        std::string bytes;
        if (plat::IsDirectory(path) || !plat::ReadAll(path, bytes, plat::kMaxDataFileBytes)) {
            // Keep whatever sits there; the defaults are used but not written over it.
            plat::LogLine("set.bin: cannot read " + path + "; defaults in memory, the file is kept");
            *settings = Defaults();
            unread = true;
        } else {
            std::vector<std::string> repairs;
            *settings = DecodeSettingsFile(bytes, Defaults(), &repairs);
            LogRepairs(path, repairs);
        }
    }
    settings->screen = CurrentScreenCode();
    settings->fullScreen = video->FullScreen() ? 1 : 0;
    if (unread) unreadRecord = EncodeSettingsFile(*settings);
    plat::LogLine("name load profile" + RecordNameText(*settings));
}

void PROFILE::LoadDefaultSettings() {
    PUZZLE_PLAYER_PROFILE& r = *settings;
    PUZZLE_PLAYER_PROFILE d = Defaults();
    r.screen = d.screen;
    r.cursor = d.cursor;
    r.fullScreen = d.fullScreen;
    r.showHelp = d.showHelp;
    r.musicVolume = d.musicVolume;
    r.soundVolume = d.soundVolume;
    r.color = d.color;
    std::string folder = PlayerFolder();
    std::string path = folder + "set.bin";
    plat::LogLine("Loading default settings" + path);
    if (!folder.empty() && plat::IsDirectory(folder)) {
        if (!plat::WriteFileAtomic(path, EncodeSettingsFile(r)))
            plat::LogLine("set.bin: cannot write " + path);
    }
    video->CreateConfig(video->Width(), video->Height(), r.fullScreen != 0);
}

bool PROFILE::SaveSettings() {
    PUZZLE_PLAYER_PROFILE& r = *settings;
    std::string folder = PlayerFolder();
    std::string path = folder + "set.bin";
    plat::LogLine("Saving " + path);
    plat::LogLine("screen " + std::to_string(r.screen));
    plat::LogLine("Full? " + std::to_string(r.fullScreen));
    plat::LogLine("FastCollector" + std::to_string(r.fastCollector));
    plat::LogLine("MusicVolum " + std::to_string(r.musicVolume));
    plat::LogLine("Sound " + std::to_string(r.soundVolume));
    plat::LogLine("Cursor " + std::to_string(r.cursor));
    plat::LogLine("Color " + std::to_string(r.color));
    plat::LogLine("trofei:");
    for (uint8_t level : r.trofei) plat::LogLine(std::to_string(level));
    bool written = true;
    const std::string bytes = EncodeSettingsFile(r);
    const bool keepUnread = unreadRecord && *unreadRecord == bytes;
    if (keepUnread) {
        plat::LogLine("set.bin: unchanged defaults; the unreadable " + path + " is kept");
    } else if (folder.empty() || !plat::WriteFileAtomic(path, bytes)) {
        plat::LogLine("set.bin: cannot write " + path);
        written = false;
    } else {
        unreadRecord.reset();
    }

    int w, h;
    if (const SCREEN_MODE* mode = FindScreenMode(r.screen)) {
        w = mode->width, h = mode->height;
    } else if (r.screen == SCREEN_DESKTOP) {
        w = video->DesktopWidth(), h = video->DesktopHeight();
        r.fullScreen = 1;
    } else {
        w = video->Width(), h = video->Height();
        r.fullScreen = video->FullScreen() ? 1 : 0;
    }
    if (videoOnTrial)
        plat::LogLine("game.xml: the new mode waits to be kept");
    else
        video->CreateConfig(w, h, r.fullScreen != 0);
    // The video mode may have moved fullScreen: that alone is no change of the player's.
    if (keepUnread) unreadRecord = EncodeSettingsFile(r);
    plat::LogLine("Saved " + path);
    return written;
}

int PROFILE::ReadPlayerScore(const char* who) {
    std::string player = who ? who : "";
    plat::LogLine("4 name " + player);
    if (player == name) return settings->score;
    std::string path = PlayerFolderOf(player);
    if (path.empty()) return -1;
    path += "set.bin";
    plat::LogLine("Checking... " + path);
    if (!plat::Exists(path)) return -1;
    plat::LogLine("file exist");
    std::string bytes;
    if (plat::IsDirectory(path) || !plat::ReadAll(path, bytes, plat::kMaxDataFileBytes)) return 0;
    PUZZLE_PLAYER_PROFILE other = DecodeSettingsFile(bytes, PUZZLE_PLAYER_PROFILE());
    plat::LogLine("NAME " + player + " ADR " + path + " SCORE " + std::to_string(other.score));
    return other.score;
}
