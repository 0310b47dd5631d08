// The profile's start-up branches, "LC.pzl", player names as folder names, and the scores
// button, against real folders under a scratch data home.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "GAME/data/profile.h"
#include "GAME/data/profile_manager.h"
#include "GAME/data/settings_record.h"
#include "GAME/data/tables.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "unit/data_support.h"
#include "unit/widgets_harness.h"

using data_test::DataHome;
using data_test::FakeVideo;
namespace fs = std::filesystem;

TEST(PlayerNames, WhichNamesMayBeFolders) {
    struct Case {
        std::string name;
        bool ok;
    };
    const Case cases[] = {
        {"Anna", true},
        {"Игрок", true},
        {"a b-c_(1)", true},
        {"%s%n", true},  // odd but harmless: names are never formats
        {std::string(255, 'x'), true},
        {"", false},
        {".", false},
        {"..", false},
        {"...", true},
        {"a/b", false},
        {"/etc", false},
        {std::string("a\0b", 3), false},
        {std::string(256, 'x'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidPlayerName(c.name), c.ok) << c.name.size();
}

TEST(PlayerNames, LastPlayerFileContents) {
    struct Case {
        std::string bytes;
        std::string name;
    };
    const Case cases[] = {
        {"Anna", "Anna"},
        {"Игрок", "Игрок"},
        {"Anna\n", "Anna"},  // hand-edited
        {"Anna\r\n", "Anna"},
        {std::string("Anna\0junk", 9), "Anna"},
        {"", ""},
        {"\n", ""},
        {"..", ""},
        {"../../etc", ""},
        {"a/b", ""},
        {std::string(300, 'y'), ""},
        {std::string("\0Anna", 5), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseLastPlayer(c.bytes), c.name) << c.bytes;
}

class ProfileStart : public widgets_test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        data_test::UseDialogImages(widgets_test::Fixture("strip4.png"),
                                   widgets_test::Fixture("editbox.png"));
    }
    std::unique_ptr<PROFILE> Make() { return std::make_unique<PROFILE>(nullptr, &video); }

    DataHome home;
    FakeVideo video;
};

TEST_F(ProfileStart, FirstStartMakesFoldersAndOpensTheManager) {
    auto p = Make();
    EXPECT_EQ(p->root, home.root);
    EXPECT_EQ(p->name, "Игрок");
    EXPECT_TRUE(fs::is_directory(home.root + "/Игрок"));
    EXPECT_EQ(home.Get("LC.pzl"), "Игрок");
    EXPECT_FALSE(home.Has("Игрок/set.bin"));
    ASSERT_NE(p->manager, nullptr);
    EXPECT_STREQ(p->manager->SelectedName(), "Игрок");
    EXPECT_EQ(p->PlayerFolder(), home.root + "/Игрок/");
    EXPECT_TRUE(home.TempFiles().empty());
}

TEST_F(ProfileStart, RootWithoutLastPlayerTakesTheDefaultPlayer) {
    home.MakeRoot();
    auto p = Make();
    EXPECT_EQ(p->name, "Игрок");
    EXPECT_EQ(home.Get("LC.pzl"), "Игрок");
    EXPECT_TRUE(fs::is_directory(home.root + "/Игрок"));
    EXPECT_FALSE(home.Has("Игрок/set.bin"));
    EXPECT_EQ(p->manager, nullptr);
}

TEST_F(ProfileStart, LastPlayerIsLoadedAndItsFolderMadeAgain) {
    home.MakeRoot();
    PUZZLE_PLAYER_PROFILE r = DefaultSettings(1, 2, false);
    r.pieces = 321;
    home.Put("Вера/set.bin", EncodeSettingsFile(r));
    home.Put("LC.pzl", "Вера");
    {
        auto p = Make();
        EXPECT_EQ(p->name, "Вера");
        EXPECT_EQ(p->GetSettings()->pieces, 321);
        EXPECT_EQ(p->manager, nullptr);
    }
    fs::remove_all(home.root + "/Вера");
    auto p = Make();
    EXPECT_EQ(p->name, "Вера");
    EXPECT_TRUE(fs::is_directory(home.root + "/Вера"));
    // Defaults were tried before the folder existed: nothing written yet.
    EXPECT_FALSE(home.Has("Вера/set.bin"));
    EXPECT_EQ(home.Get("LC.pzl"), "Вера");
}

// Whatever "LC.pzl" holds, the game ends up with a player folder under the root and writes
// nothing anywhere else.
TEST_F(ProfileStart, HostileLastPlayerFallsBackToTheDefault) {
    const std::string cases[] = {
        "", "..", ".", "../escape", "a/b", "/tmp", std::string(300, 'z'), std::string("\0x", 2),
        "link", "plainfile",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size() < 40 ? bytes : "long");
        DataHome fresh;
        fresh.MakeRoot();
        fresh.Put("LC.pzl", bytes);
        fs::create_directories(fresh.dir.path + "/elsewhere");
        fs::create_directory_symlink(fresh.dir.path + "/elsewhere", fresh.root + "/link");
        fresh.Put("plainfile", "not a folder");
        auto p = Make();
        EXPECT_EQ(p->name, "Игрок");
        EXPECT_EQ(fresh.Get("LC.pzl"), "Игрок");
        EXPECT_TRUE(fs::is_directory(fresh.root + "/Игрок"));
        std::vector<std::string> outside = fresh.OutsideRoot();
        EXPECT_EQ(outside, std::vector<std::string>{fresh.dir.path + "/elsewhere"});
        EXPECT_TRUE(fs::is_empty(fresh.dir.path + "/elsewhere"));
    }
}

TEST_F(ProfileStart, ListingShowsRealPlayerFoldersOnly) {
    home.MakeRoot();
    home.Put("LC.pzl", "Bea");
    for (const char* n : {"Bea", "alf", "Cid"}) fs::create_directories(home.root + "/" + n);
    fs::create_directories(home.dir.path + "/outside");
    fs::create_directory_symlink(home.dir.path + "/outside", home.root + "/Zed");
    auto p = Make();
    p->ListSubFolders();
    std::vector<std::string> names;
    for (JFOLDER_NODE* n = p->folders; n; n = n->next) names.push_back(n->name);
    // Newest first: the listing runs alf, Bea, Cid (letters without case), then reversed.
    EXPECT_EQ(names, (std::vector<std::string>{"Cid", "Bea", "alf"}));
}

TEST_F(ProfileStart, ScoresButtonFollowsTheScoresFile) {
    home.MakeRoot();
    home.Put("LC.pzl", "Anna");
    auto p = Make();
    JBUTTONMAP4 button(widgets_test::Fixture("strip4.png").c_str());
    EXPECT_EQ(p->UpdateProgressButton(&button), 1);
    EXPECT_EQ(button.enabled, 0);
    EXPECT_EQ(button.state, 3);
    EXPECT_FLOAT_EQ(button.quad.v[0].u, 0.75f);
    EXPECT_FLOAT_EQ(button.quad.v[2].u, 1.0f);
    home.Put("Anna/Progress.xml", "<root/>");
    EXPECT_EQ(p->UpdateProgressButton(&button), 1);
    EXPECT_EQ(button.enabled, 1);
    EXPECT_EQ(button.state, 0);
    EXPECT_FLOAT_EQ(button.quad.v[0].u, 0.0f);
    EXPECT_FLOAT_EQ(button.quad.v[2].u, 0.25f);
    // Another player without a scores file disables it again.
    p->name = "Boris";
    p->UpdateProgressButton(&button);
    EXPECT_EQ(button.state, 3);
}
