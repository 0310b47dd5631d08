// The settings record "set.bin": byte layout, the text-mode codec, defaults, repairs of damaged
// files, and the profile's load / save / score reading against real files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>

#include "GAME/data/profile.h"
#include "GAME/data/settings_record.h"
#include "unit/data_support.h"
#include "unit/widgets_harness.h"

using data_test::DataHome;
using data_test::FakeVideo;

namespace {

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

PUZZLE_PLAYER_PROFILE DesktopDefaults() { return DefaultSettings(1920 * 1080, 1920 * 1080, true); }

std::string Decoded(const std::string& file) {
    uint8_t out[SETTINGS_RECORD_SIZE];
    size_t n = DecodeTextMode(file, out, sizeof out);
    return std::string(reinterpret_cast<char*>(out), n);
}

}  // namespace

TEST(SettingsRecord, DefaultRecordBytes) {
    SETTINGS_BYTES b = PackSettings(DesktopDefaults());
    EXPECT_EQ(Hex(std::string(b.begin(), b.end())),
              "00 00 00 00 01 00 00 00 FF FF FF FF 00 00 00 00 "
              "00 00 00 00 9A 99 99 3E 9A 99 99 3E 00 00 00 00 "
              "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
              "01 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
              "00 00 00 00 00 00 00 00 00 00 00 00");
    // A windowed mode that is not the desktop keeps its area.
    EXPECT_EQ(DefaultSettings(1024 * 768, 1920 * 1080, false).screen, 786432);
    EXPECT_EQ(PUZZLE_PLAYER_PROFILE().score, 0);
}

TEST(SettingsRecord, FieldOffsetsAreLittleEndian) {
    PUZZLE_PLAYER_PROFILE r;
    r.screen = 0x11223344;
    r.color = int32_t(0xFFBD683D);
    r.trofei[6] = 1;
    r.cursor = 1;
    r.showHelp = 1;
    r.score = 0x01020304;
    r.reserved2 = 7;
    SETTINGS_BYTES b = PackSettings(r);
    EXPECT_EQ(b[0], 0x44);
    EXPECT_EQ(b[3], 0x11);
    EXPECT_EQ(b[8], 0x3D);
    EXPECT_EQ(b[11], 0xFF);
    EXPECT_EQ(b[18], 1);
    EXPECT_EQ(b[48], 1);
    EXPECT_EQ(b[49], 1);
    EXPECT_EQ(b[60], 4);
    EXPECT_EQ(b[63], 1);
    EXPECT_EQ(b[72], 7);
}

// The codec cases that show up in normal play: a score of 10 carries 0x0A, a 1680x1050 window
// carries 0x1A, 2573 is the pair 0D 0A itself.
TEST(SettingsRecord, TextModeCodecTable) {
    struct Case {
        const char* what;
        int32_t score;
        int32_t screen;
        size_t fileSize;
        int crlfAt;  // offset of an inserted 0D 0A, or -1
    };
    const Case cases[] = {
        {"score 10 (0x0A)", 10, 0, 77, 60},
        {"score 26 (0x1A)", 26, 0, 76, -1},
        {"1680x1050 window (A0 EA 1A 00)", 0, 1764000, 76, -1},
        {"score 2573 (0D 0A)", 2573, 0, 77, 61},
        {"two 0x0A", 10, 10, 78, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PUZZLE_PLAYER_PROFILE r = DesktopDefaults();
        r.score = c.score;
        r.screen = c.screen;
        r.pieces = 123456;
        std::string file = EncodeSettingsFile(r);
        EXPECT_EQ(file.size(), c.fileSize);
        if (c.crlfAt >= 0) {
            EXPECT_EQ(file.substr(size_t(c.crlfAt), 2), "\r\n");
        }
        std::vector<std::string> repairs;
        PUZZLE_PLAYER_PROFILE back = DecodeSettingsFile(file, PUZZLE_PLAYER_PROFILE(), &repairs);
        EXPECT_TRUE(repairs.empty()) << repairs.front();
        EXPECT_EQ(back.score, c.score);
        EXPECT_EQ(back.screen, c.screen);
        EXPECT_EQ(back.pieces, 123456);
        EXPECT_EQ(PackSettings(back), PackSettings(r));
    }
    // A record ending in 0x0D keeps it; a lone 0x0D inside stays too.
    std::string lone = "\r\x01\r";
    EXPECT_EQ(Decoded(lone), lone);
    EXPECT_EQ(Decoded(std::string("\r\r\n", 3)), std::string("\r\n", 2));
}

// Any 76 bytes survive encode and decode unchanged (the codec is lossless), including the
// name field's bytes, padding and odd float bit patterns.
TEST(SettingsRecord, EveryRecordRoundTrips) {
    std::mt19937 rng(12);
    std::uniform_int_distribution<int> pick(0, 5);
    const uint8_t interesting[] = {0x0A, 0x0D, 0x1A, 0x00, 0xFF, 0x41};
    for (int i = 0; i < 2000; ++i) {
        SETTINGS_BYTES b;
        for (auto& x : b) x = interesting[pick(rng)];
        PUZZLE_PLAYER_PROFILE r = UnpackSettings(b);
        ASSERT_EQ(PackSettings(r), b);
        std::string file = EncodeTextMode(b.data(), b.size());
        SETTINGS_BYTES back{};
        ASSERT_EQ(DecodeTextMode(file, back.data(), back.size()), b.size());
        ASSERT_EQ(back, b);
    }
}

// Damaged and hostile files: each is repaired to something the game can run with, with a log
// line, and what is sound in the file is kept.
TEST(SettingsRecord, DamagedFilesAreRepaired) {
    const PUZZLE_PLAYER_PROFILE defaults = DesktopDefaults();
    PUZZLE_PLAYER_PROFILE good = defaults;
    good.score = 5000;
    good.musicVolume = 0.7f;
    good.trofei[0] = 3;
    const SETTINGS_BYTES goodBytes = PackSettings(good);
    auto with = [&](int offset, std::initializer_list<uint8_t> bytes) {
        SETTINGS_BYTES b = goodBytes;
        int i = offset;
        for (uint8_t x : bytes) b[size_t(i++)] = x;
        return EncodeTextMode(b.data(), b.size());
    };
    auto withFloat = [&](int offset, float f) {
        uint8_t raw[4];
        std::memcpy(raw, &f, 4);
        return with(offset, {raw[0], raw[1], raw[2], raw[3]});
    };
    struct Case {
        const char* what;
        std::string file;
        std::function<void(const PUZZLE_PLAYER_PROFILE&)> check;
    };
    const std::string full = EncodeTextMode(goodBytes.data(), goodBytes.size());
    const Case cases[] = {
        {"empty file: the defaults", "",
         [&](auto& r) { EXPECT_EQ(PackSettings(r), PackSettings(defaults)); }},
        {"cut after the volumes: tail from the defaults", full.substr(0, 28),
         [&](auto& r) {
             EXPECT_FLOAT_EQ(r.musicVolume, 0.7f);
             EXPECT_EQ(r.cursor, 1);
             EXPECT_EQ(r.showHelp, 1);
             EXPECT_EQ(r.score, 0);
             EXPECT_EQ(r.trofei[0], 3);
         }},
        {"music volume NaN", withFloat(20, std::numeric_limits<float>::quiet_NaN()),
         [](auto& r) { EXPECT_FLOAT_EQ(r.musicVolume, 0.3f); }},
        {"sound volume infinite", withFloat(24, std::numeric_limits<float>::infinity()),
         [](auto& r) { EXPECT_FLOAT_EQ(r.soundVolume, 0.3f); }},
        {"music volume 7.5", withFloat(20, 7.5f), [](auto& r) { EXPECT_FLOAT_EQ(r.musicVolume, 1.0f); }},
        {"sound volume -2", withFloat(24, -2.0f), [](auto& r) { EXPECT_FLOAT_EQ(r.soundVolume, 0.0f); }},
        {"screen code negative", with(0, {0x00, 0x00, 0x00, 0x80}), [](auto& r) { EXPECT_EQ(r.screen, 0); }},
        {"full-screen flag 2", with(4, {2}), [](auto& r) { EXPECT_EQ(r.fullScreen, 1); }},
        {"fast-collector flag 0x0A", with(5, {0x0A}), [](auto& r) { EXPECT_EQ(r.fastCollector, 0); }},
        {"cursor flag 0xFF", with(48, {0xFF}), [](auto& r) { EXPECT_EQ(r.cursor, 1); }},
        {"help flag 9", with(49, {9}), [](auto& r) { EXPECT_EQ(r.showHelp, 1); }},
        {"transparent table colour", with(8, {0xFF, 0xFF, 0xFF, 0x00}), [](auto& r) { EXPECT_EQ(r.color, -1); }},
        {"trophy level above its family", with(12, {9, 9, 9, 9, 9, 9, 9}),
         [](auto& r) {
             for (int i = 0; i < 7; ++i) EXPECT_EQ(r.trofei[i], TROFEI_MAX_LEVEL[i]);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> repairs;
        PUZZLE_PLAYER_PROFILE r = DecodeSettingsFile(c.file, defaults, &repairs);
        EXPECT_FALSE(repairs.empty());
        c.check(r);
        if (c.file.size() >= 76) {
            EXPECT_EQ(r.score, 5000) << "sound fields are kept";
        }
    }
    // Bytes after the record are ignored, silently.
    std::vector<std::string> repairs;
    PUZZLE_PLAYER_PROFILE r = DecodeSettingsFile(full + "trailing junk\n", defaults, &repairs);
    EXPECT_TRUE(repairs.empty());
    EXPECT_EQ(PackSettings(r), goodBytes);
}

// ---- the profile's side, against real files ----

class SettingsFiles : public widgets_test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        home.MakeRoot();
        home.Put("LC.pzl", "Anna");
        std::filesystem::create_directories(home.root + "/Anna");
    }
    std::unique_ptr<PROFILE> Make() { return std::make_unique<PROFILE>(nullptr, &video); }

    DataHome home;
    FakeVideo video;
};

TEST_F(SettingsFiles, MissingRecordWritesDefaultsAndVideoConfig) {
    auto p = Make();
    EXPECT_EQ(p->name, "Anna");
    ASSERT_TRUE(home.Has("Anna/set.bin"));
    PUZZLE_PLAYER_PROFILE onDisk = DecodeSettingsFile(home.Get("Anna/set.bin"), PUZZLE_PLAYER_PROFILE());
    EXPECT_EQ(PackSettings(onDisk), PackSettings(*p->GetSettings()));
    EXPECT_EQ(p->GetSettings()->screen, 786432);
    ASSERT_EQ(video.calls.size(), 1u);
    EXPECT_EQ(video.calls[0].w, 1024);
    EXPECT_FALSE(video.calls[0].full);
    EXPECT_TRUE(home.TempFiles().empty());
}

TEST_F(SettingsFiles, LoadFollowsTheRunningModeWhateverTheFileSays) {
    PUZZLE_PLAYER_PROFILE stored = DesktopDefaults();
    stored.screen = 2073600;
    stored.fullScreen = 1;
    stored.score = 10;
    home.Put("Anna/set.bin", EncodeSettingsFile(stored));
    video.w = 1920, video.h = 1080, video.full = false;
    auto p = Make();
    EXPECT_EQ(p->GetSettings()->screen, 0) << "the desktop's own size";
    EXPECT_EQ(p->GetSettings()->fullScreen, 0);
    EXPECT_EQ(p->GetSettings()->score, 10);
    EXPECT_TRUE(video.calls.empty()) << "an existing record writes nothing";
}

TEST_F(SettingsFiles, UnreadableRecordIsNeitherUsedNorOverwritten) {
    std::filesystem::create_directories(home.root + "/Anna/set.bin");
    auto p = Make();
    EXPECT_FLOAT_EQ(p->GetSettings()->musicVolume, 0.3f);
    EXPECT_TRUE(std::filesystem::is_directory(home.root + "/Anna/set.bin"));
}

TEST_F(SettingsFiles, SaveMapsTheScreenCodeToAVideoMode) {
    struct Case {
        int32_t screen;
        uint8_t full;
        int w, h;
        bool configFull;
        uint8_t fullAfter;
    };
    video.w = 1280, video.h = 1024, video.full = true;
    const Case cases[] = {
        {786432, 0, 1024, 768, false, 0},  {1296000, 1, 1440, 900, true, 1},
        {2073600, 0, 1920, 1080, false, 0}, {0, 0, 1920, 1080, true, 1},
        {1764000, 0, 1280, 1024, true, 1},
    };
    auto p = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        video.calls.clear();
        p->GetSettings()->screen = c.screen;
        p->GetSettings()->fullScreen = c.full;
        p->SaveSettings();
        ASSERT_EQ(video.calls.size(), 1u);
        EXPECT_EQ(video.calls[0].w, c.w);
        EXPECT_EQ(video.calls[0].h, c.h);
        EXPECT_EQ(video.calls[0].full, c.configFull);
        EXPECT_EQ(p->GetSettings()->fullScreen, c.fullAfter);
        // The file holds the record as it was before the mode was worked out.
        PUZZLE_PLAYER_PROFILE onDisk = DecodeSettingsFile(home.Get("Anna/set.bin"), PUZZLE_PLAYER_PROFILE());
        EXPECT_EQ(onDisk.screen, c.screen);
        EXPECT_EQ(onDisk.fullScreen, c.full);
    }
}

TEST_F(SettingsFiles, ReadPlayerScore) {
    PUZZLE_PLAYER_PROFILE other = DesktopDefaults();
    other.score = 26;
    home.Put("Boris/set.bin", EncodeSettingsFile(other));
    std::filesystem::create_directories(home.root + "/Vera");
    std::filesystem::create_directories(home.root + "/Gleb/set.bin");
    auto p = Make();
    p->GetSettings()->score = 777;
    home.Put("Anna/set.bin", EncodeSettingsFile(other));  // older than memory
    struct Case {
        const char* name;
        int score;
    };
    const Case cases[] = {
        {"Anna", 777},  // the current player: memory, not the file
        {"Boris", 26},  {"Vera", -1}, {"Nobody", -1}, {"Gleb", 0},
        {"..", -1},     {"../Quarrow", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(p->ReadPlayerScore(c.name), c.score) << c.name;
}
