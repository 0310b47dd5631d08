// Reading resource packs: real encrypted zip archives written here with the zip library, and one
// written by the ordinary `zip` tool.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "ST/filesys.h"
#include "unit/packs_writer.h"
#include "unit/test_support.h"
#include "platform/string_warnings.h"

namespace {

using testpack::Entry;
using testpack::WritePack;

using testutil::ReadBytes;
using testutil::TempDir;

std::string Picture() {
    std::string s;
    for (int i = 0; i < 5000; ++i) s += static_cast<char>((i * 31) ^ (i >> 3));
    return s;
}

// Reads one entry the way every loader does; returns the result of the step that failed, or 1.
int Load(JFILESYS& fs, const std::string& pack, const std::string& name, const char* password,
         std::string* data = nullptr) {
    int r = fs.OpenPack(pack.c_str());
    if (r == 1) r = fs.FindEntry(name.c_str());
    if (r == 1) r = fs.ReadEntry(password);
    if (r == 1 && data)
        data->assign(reinterpret_cast<const char*>(fs.EntryData()), fs.EntrySize());
    fs.FreeData();
    fs.ClosePack();
    return r;
}

}  // namespace

class Packs : public ::testing::Test {
protected:
    void SetUp() override {
        pack = dir / "menu";  // packs carry no extension
        WritePack(pack, {
                            {"play_button.png", Picture(), true},
                            {"stored.png", "stored bytes 0123456789", false},
                            {"icons/star.png", "a star", true},
                            {"empty.png", "", false},
                            {"Dup.png", "first", false},
                            {"Dup.png", "second", false},
                            {std::string(300, 'n') + ".png", "long", false},
                        });
    }
    TempDir dir{"pelmora-packs-"};
    std::string pack;
    JFILESYS fs;
};

TEST_F(Packs, FindsEntriesByExactStoredName) {
    struct Case {
        std::string name;
        int found;
    } cases[] = {
        {"play_button.png", 1},
        {"PLAY_BUTTON.png", -1},      // case matters
        {"star.png", -1},             // the folder part is part of the name
        {"icons/star.png", 1},
        {"icons\\star.png", -1},
        {std::string(300, 'n') + ".png", 1},
        {std::string(255, 'n'), -1},  // a prefix of a name too long for the buffer
        {"", -1},
    };
    ASSERT_EQ(1, fs.OpenPack(pack.c_str()));
    for (const Case& c : cases) EXPECT_EQ(c.found, fs.FindEntry(c.name.c_str())) << c.name;
    fs.ClosePack();
}

TEST_F(Packs, ReadsWholeEntries) {
    std::string data;
    EXPECT_EQ(1, Load(fs, pack, "play_button.png", PACK_PASSWORD, &data));
    EXPECT_TRUE(Picture() == data) << data.size();
    EXPECT_EQ(1, Load(fs, pack, "stored.png", PACK_PASSWORD, &data));
    EXPECT_EQ("stored bytes 0123456789", data);
    EXPECT_EQ(1, Load(fs, pack, "Dup.png", PACK_PASSWORD, &data));
    EXPECT_EQ("first", data);  // the first match wins

    ASSERT_EQ(1, fs.OpenPack(pack.c_str()));
    ASSERT_EQ(1, fs.FindEntry("empty.png"));
    EXPECT_EQ(1, fs.ReadEntry(PACK_PASSWORD));
    EXPECT_EQ(0u, fs.EntrySize());
    EXPECT_NE(nullptr, fs.EntryData());
    EXPECT_EQ(1, fs.FreeData());
    EXPECT_EQ(nullptr, fs.EntryData());
    fs.ClosePack();
}

TEST_F(Packs, WrongPasswordFailsWithoutReadError) {
    struct Case {
        const char* entry;
        const char* password;
    } cases[] = {
        {"play_button.png", MUSIC_PACK_PASSWORD},
        {"stored.png", MUSIC_PACK_PASSWORD},
        {"stored.png", "vobn"},
        {"empty.png", "x"},
        {"play_button.png", nullptr},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(-1, Load(fs, pack, c.entry, c.password)) << c.entry;
        EXPECT_EQ(std::string::npos, testing::internal::GetCapturedStdout().find("ReadError"))
            << c.entry;
    }
}

TEST_F(Packs, DamagedEntryIsAFailure) {
    std::string path = dir / "damaged";
    WritePack(path, {{"a.png", "0123456789abcdefghij", false}, {"b.png", Picture(), true}});
    std::string bytes = ReadBytes(path);
    // First local header at 0: data follows the 30-byte header, the name, the extra field and
    // the 12-byte encryption header.
    auto u16 = [&](size_t at) {
        return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    size_t data = 30 + u16(26) + u16(28) + 12;
    bytes[data + 5] ^= 0x40;
    // Damage the deflated entry too, in its compressed stream.
    size_t second = bytes.find("PK\x03\x04", data);
    ASSERT_NE(std::string::npos, second);
    size_t data2 = second + 30 + u16(second + 26) + u16(second + 28) + 12;
    bytes[data2 + 40] ^= 0x01;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    EXPECT_EQ(-1, Load(fs, path, "a.png", PACK_PASSWORD));
    EXPECT_EQ(nullptr, fs.EntryData());
    EXPECT_EQ(-1, Load(fs, path, "b.png", PACK_PASSWORD));
}

TEST_F(Packs, MissingPackAndEntryLogAndLeaveNothingOpen) {
    EXPECT_EQ(-1, fs.OpenPack((dir / "nothing").c_str()));
    EXPECT_EQ(-1, fs.OpenPack((pack + ".zip").c_str()));  // no extension is ever added
    EXPECT_EQ(-1, fs.FindEntry("play_button.png"));     // no pack open
    EXPECT_EQ(-1, fs.ReadEntry(PACK_PASSWORD));

    ASSERT_EQ(1, fs.OpenPack(pack.c_str()));
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, fs.FindEntry("missing.png"));
    EXPECT_EQ("Zip not find missing.png\n", testing::internal::GetCapturedStdout());
    fs.ClosePack();

    fs.chPackName = pack.c_str();
    fs.chPackPass = PACK_PASSWORD;
    EXPECT_EQ(1, fs.LoadEntry("icons/star.png"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, fs.LoadEntry("nope.png"));
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos,
              log.find("\n\n\nError loading zip file named | " + pack + "| file | nope.png| pass | vobn4 |\n\n\n"));
    fs.chPackPass = nullptr;
    EXPECT_EQ(-1, fs.LoadEntry("icons/star.png"));
}

TEST_F(Packs, OpeningAgainClosesTheOldPack) {
    // Reopening many times must not run out of file handles.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(1, fs.OpenPack(pack.c_str())) << i;
    fs.ClosePack();
}

// The zip library's own password API on 64-bit builds encrypts with a key schedule read from
// zlib's CRC table as 64-bit words: past the end of the table. Nothing the game ships is
// written that way, and such entries are refused (the standard header check, then the CRC,
// never a read outside the table).
PELMORA_STRING_FALSE_POSITIVES_BEGIN
TEST(PacksLibraryCrypt, EntriesOfTheLibrarysOddScheduleAreRefused) {
    TempDir dir{"pelmora-packs-"};
    std::string pack = dir / "menu";
    std::vector<Entry> entries;
    entries.push_back({"deflated.png", Picture(), true});
    entries.push_back({"stored.png", "stored bytes", false});
    // The random encryption headers pass the standard header check for about one entry in 256:
    // those must then fail on their CRC, not come back as garbage.
    for (int i = 0; i < 1500; ++i)
        entries.push_back({"e" + std::to_string(i), "entry " + std::to_string(i * 7919), i % 2 == 0});
    testpack::WritePackWithLibraryCrypt(pack, entries);
    JFILESYS fs;
    ASSERT_EQ(1, fs.OpenPack(pack.c_str()));
    int read = 0;
    testing::internal::CaptureStdout();
    for (const Entry& e : entries) {
        ASSERT_EQ(1, fs.FindEntry(e.name.c_str()));
        if (fs.ReadEntry(PACK_PASSWORD) == 1) {
            ++read;
            ADD_FAILURE() << e.name;
        }
    }
    testing::internal::GetCapturedStdout();
    fs.FreeData();
    fs.ClosePack();
    EXPECT_EQ(0, read);
}
PELMORA_STRING_FALSE_POSITIVES_END

TEST(PacksZipTool, ReadsWhatTheZipToolWrites) {
    if (std::system("command -v zip >/dev/null && command -v unzip >/dev/null") != 0)
        GTEST_SKIP() << "zip tools not installed";
    TempDir dir{"pelmora-packs-"};
    std::string big = Picture() + Picture();
    std::ofstream(dir / "big.png", std::ios::binary) << big;
    std::system(("mkdir -p '" + dir.path + "/sub'").c_str());
    std::ofstream(dir / "sub/b.ogg", std::ios::binary) << "OggS tiny";
    std::ofstream(dir / "empty.png", std::ios::binary) << "";
    std::ofstream(dir / "stored.txt", std::ios::binary) << "kept as it is";
    std::string cmd = "cd '" + dir.path + "' && zip -q -P pilot.vex music.zip big.png sub/b.ogg empty.png"
                      " && zip -q -0 -P pilot.vex music.zip stored.txt && mv music.zip music";
    ASSERT_EQ(0, std::system(cmd.c_str()));

    JFILESYS fs;
    std::string data;
    std::string pack = dir / "music";
    EXPECT_EQ(1, Load(fs, pack, "big.png", MUSIC_PACK_PASSWORD, &data));
    EXPECT_TRUE(big == data) << data.size();
    EXPECT_EQ(1, Load(fs, pack, "sub/b.ogg", MUSIC_PACK_PASSWORD, &data));
    EXPECT_EQ("OggS tiny", data);
    EXPECT_EQ(1, Load(fs, pack, "empty.png", MUSIC_PACK_PASSWORD, &data));
    EXPECT_EQ("", data);
    EXPECT_EQ(1, Load(fs, pack, "stored.txt", MUSIC_PACK_PASSWORD, &data));
    EXPECT_EQ("kept as it is", data);
    EXPECT_EQ(-1, Load(fs, pack, "big.png", PACK_PASSWORD));
    EXPECT_EQ(-1, Load(fs, pack, "stored.txt", PACK_PASSWORD));
    EXPECT_EQ(-1, Load(fs, pack, "sub/b.ogg", PACK_PASSWORD));

    // And the other way round: packs written like the game's data pass the standard tool.
    std::string ours = dir / "menu";
    WritePack(ours, {{"a.png", Picture(), true}, {"b.png", "plain", false}});
    EXPECT_EQ(0, std::system(("unzip -qq -t -P vobn4 '" + ours + "' >/dev/null 2>&1").c_str()));
}
