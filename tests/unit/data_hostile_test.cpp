// The player's files in a hostile folder: links planted where the game writes (the final name
// and the temporary name it writes through), temporary files a killed run left behind, and a
// "set.bin" the game cannot read, which must survive a start and a quit byte for byte.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "GAME/data/profile.h"
#include "GAME/data/save_format.h"
#include "GAME/data/save_paths.h"
#include "GAME/data/scores.h"
#include "GAME/data/settings_record.h"
#include "GAME/data/tables.h"
#include "ST/app.h"
#include "platform/files.h"
#include "unit/data_support.h"
#include "unit/widgets_harness.h"

namespace fs = std::filesystem;
using data_test::DataHome;
using data_test::FakeVideo;

namespace {

bool IsLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool IsRegular(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

class HostileFolder : public widgets_test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        home.MakeRoot();
        home.Put("LC.pzl", "Anna");
        fs::create_directories(home.root + "/Anna");
        chProgressFile = "Progress.xml";
        victim = outside / "victim.txt";
        data_test::WriteBytes(victim, kPrecious);
    }
    std::unique_ptr<PROFILE> Make() { return std::make_unique<PROFILE>(nullptr, &video); }

    static constexpr const char* kPrecious = "precious bytes outside the game's folder\n";
    DataHome home;
    FakeVideo video;
    testutil::TempDir outside{"pelmora-outside-"};
    std::string victim;
};

}  // namespace

// Every file the game writes in the user folder, with a link planted at its final name and,
// separately, at the temporary name its next write would take first: the link's target is
// never touched and the file ends up a regular file holding what was written.
TEST_F(HostileFolder, LinksAreNeverFollowed) {
    auto profile = Make();
    struct Case {
        const char* what;
        std::string path;
        std::function<bool()> write;  // true when the write reports success
    };
    const std::string anna = home.root + "/Anna/";
    SAVE_RECORD save;
    save.ImgAdr = "lnd01.jpg";
    save.Min = 2;
    const std::string saveBytes = SaveXml(save);
    const Case cases[] = {
        {"set.bin", anna + "set.bin",
         [&] {
             profile->GetSettings()->musicVolume += 0.125f;
             return profile->SaveSettings();
         }},
        {"a save", anna + "3.pzl", [&] { return WriteSaveFile(anna + "3.pzl", saveBytes); }},
        {"Progress.xml", anna + "Progress.xml",
         [&] {
             SaveScore(*profile, {"lnd01.jpg", 10, 4, false, 3.5});
             return true;
         }},
        {"LC.pzl", home.root + "/LC.pzl",
         [&] {
             profile->WriteLastPlayer();
             return true;
         }},
        {"game.xml", JIN::ST_GAME::GameConfPath(),
         [&] {
             JGAMENAME->CreateConfig(1024, 768, false, false);
             return true;
         }},
    };
    for (const Case& c : cases) {
        for (bool atTemp : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (atTemp ? " (temporary name)" : " (final name)"));
            fs::remove(c.path);
            const std::string planted = atTemp ? plat::NextTempNameForTests(c.path) : c.path;
            ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
            EXPECT_TRUE(c.write());
            EXPECT_EQ(testutil::ReadBytes(victim), kPrecious);
            EXPECT_TRUE(IsRegular(c.path)) << "the written file is a file of its own";
            EXPECT_FALSE(testutil::ReadBytes(c.path).empty());
            if (atTemp) {
                EXPECT_TRUE(IsLink(planted)) << "what was planted is left alone";
            }
            fs::remove(planted);
        }
    }
    EXPECT_EQ(testutil::ReadBytes(victim), kPrecious);
    EXPECT_TRUE(home.TempFiles().empty());
}

// A start removes what a killed write left behind, and only that: regular files named like the
// temporary files of the game's own files, in the root and the player's folder. A user's file
// of the same shape beside any other name, links and folders stay.
TEST_F(HostileFolder, StartRemovesOnlyItsOwnStaleTemporaryFiles) {
    struct Planted {
        const char* path;
        bool removed;
    };
    const Planted planted[] = {
        {"Anna/set.bin.tmp-AbCdEf1234", true},
        {"Anna/4.pzl.tmp-0123456789", true},
        {"Anna/Resumed.PZL.tmp-0123456789", true},  // a save listed under another name
        {"Anna/Progress.xml.tmp-9zY8xW7vU6", true},
        {"LC.pzl.tmp-zzzzzzzzzz", true},
        {"game.xml.tmp-0a1b2c3d4e", true},
        {"Anna/notes.txt.tmp-abcdefghij", false},
        {"Anna/.tmp-0123456789", false},
        {"Anna/game.xml.tmp-0a1b2c3d4e", false},  // the root's file, not a player's
        {"Anna/LC.txt.tmp-0123456789", false},
        {"set.bin.tmp-AbCdEf1234", false},  // a player's file, not the root's
        {"photo.jpg.tmp-0123456789", false},
        {"Anna/notes.tmp-short", false},
        {"Anna/set.bin.tmp-01234-6789", false},
    };
    for (const Planted& p : planted) home.Put(p.path, p.path);
    home.Put("Anna/1.pzl", "kept");
    fs::create_directories(home.root + "/Anna/2.pzl.tmp-folder0000");
    const std::string link = home.root + "/Anna/Progress.xml.tmp-LinkLink00";
    ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);

    auto profile = Make();
    for (const Planted& p : planted) {
        EXPECT_EQ(home.Has(p.path), !p.removed) << p.path;
        if (!p.removed) {
            EXPECT_EQ(home.Get(p.path), p.path) << p.path;
        }
    }
    EXPECT_TRUE(home.Has("Anna/1.pzl"));
    EXPECT_TRUE(home.Has("Anna/2.pzl.tmp-folder0000"));
    EXPECT_TRUE(IsLink(link));
    EXPECT_EQ(testutil::ReadBytes(victim), kPrecious);

    struct Name {
        const char* name;
        const char* target;
    };
    for (const Name& n : {Name{"set.bin.tmp-AbCdEf1234", "set.bin"},
                          Name{"Progress.xml.tmp-0000000000", "Progress.xml"},
                          Name{"a.tmp-0000000000.tmp-1111111111", "a.tmp-0000000000"}})
        EXPECT_EQ(plat::TempTarget(n.name), n.target) << n.name;
    for (const char* name : {".tmp-0123456789", "set.bin.tmp-012345678", "set.bin.tmp-01234567890",
                             "set.bin.tmp-01234-6789", "set.bin", "1.pzl"})
        EXPECT_FALSE(plat::IsStaleTempName(name)) << name;
}

// "LC.pzl" only ever names a player whose folder exists: when the folder cannot be made, the
// last player stays who it was.
TEST_F(HostileFolder, LastPlayerIsWrittenOnlyOnceItsFolderExists) {
    auto profile = Make();
    home.Put("Bob", "a plain file where Bob's folder would go");
    profile->name = "Bob";
    profile->WriteLastPlayer();
    EXPECT_EQ(home.Get("LC.pzl"), "Anna");
    profile->name = "Clara";
    profile->WriteLastPlayer();
    EXPECT_EQ(home.Get("LC.pzl"), "Clara");
    EXPECT_TRUE(fs::is_directory(home.root + "/Clara"));
}

namespace {

// Start (load, then the first frame's save of the preferences), quit (the quit question's
// save): the record on disk must be what it was. Then a changed setting is written.
// Returns "" when all went as expected, else what went wrong.
std::string StartQuitThenChange(const std::string& path, const std::string& before,
                                bool (*same)(const std::string&, const std::string&)) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return "no record to start with";
    FakeVideo video;
    PROFILE profile(nullptr, &video);
    if (profile.GetSettings()->musicVolume != 0.3f) return "the defaults are not played on";
    profile.SaveSettings();
    profile.SaveSettings();
    struct stat now;
    if (::lstat(path.c_str(), &now) != 0 || now.st_ino != st.st_ino || now.st_mode != st.st_mode ||
        !same(path, before))
        return "the unreadable record was written over at start or quit";
    profile.GetSettings()->musicVolume = 0.75f;
    if (!profile.SaveSettings()) return "a changed setting was not written";
    std::string bytes;
    if (!plat::ReadAll(path, bytes, 4096)) return "the changed record cannot be read back";
    PUZZLE_PLAYER_PROFILE back = DecodeSettingsFile(bytes, PUZZLE_PLAYER_PROFILE());
    if (back.musicVolume != 0.75f) return "the changed record does not hold the change";
    return "";
}

bool SameFifo(const std::string& path, const std::string&) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

bool SameBytes(const std::string& path, const std::string& before) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Read as the file's owner would; this process may not be able to.
    return std::size_t(st.st_size) == before.size() &&
           (::access(path.c_str(), R_OK) != 0 || testutil::ReadBytes(path) == before);
}

}  // namespace

TEST_F(HostileFolder, UnreadableRecordSurvivesStartAndQuit) {
    const std::string path = home.root + "/Anna/set.bin";

    {
        SCOPED_TRACE("a FIFO");
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        EXPECT_EQ(StartQuitThenChange(path, "", SameFifo), "");
        fs::remove(path);
    }
    {
        SCOPED_TRACE("a record over the size cap");
        PUZZLE_PLAYER_PROFILE r;
        r.score = 123456;
        std::string big = EncodeSettingsFile(r) + std::string(plat::kMaxDataFileBytes, 'x');
        data_test::WriteBytes(path, big);
        EXPECT_EQ(StartQuitThenChange(path, big, SameBytes), "");
        fs::remove(path);
    }
    {
        SCOPED_TRACE("mode 000, owned by another user");
        PUZZLE_PLAYER_PROFILE r;
        r.score = 777;
        const std::string record = EncodeSettingsFile(r);
        data_test::WriteBytes(path, record);
        ASSERT_EQ(::chmod(path.c_str(), 0), 0);
        if (::geteuid() != 0) {
            // Not root: the file is ours, and mode 000 keeps us out all the same.
            EXPECT_EQ(StartQuitThenChange(path, record, SameBytes), "");
        } else {
            // Root reads everything: the game runs as "nobody" in a child, the record stays
            // root's, and nobody owns the folder (so a write over the record would succeed).
            for (fs::path p = home.root + "/Anna"; p != fs::path("/tmp") && p.has_relative_path();
                 p = p.parent_path())
                ::chmod(p.c_str(), 0755);
            ASSERT_EQ(::chown((home.root + "/Anna").c_str(), 65534, 65534), 0);
            ASSERT_EQ(::chown(home.root.c_str(), 65534, 65534), 0);
            std::fflush(stdout);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(3);
                const std::string why = StartQuitThenChange(path, record, SameBytes);
                if (!why.empty()) std::fprintf(stderr, "child: %s\n", why.c_str());
                _exit(why.empty() ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
    }
}
