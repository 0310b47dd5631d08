// The profile manager driven as the player drives it: mouse presses and typed keys through
// JINPUT, one frame at a time, with PROFILE::HandleProfileManager acting on real folders.
#include <gtest/gtest.h>

#include <filesystem>

#include "GAME/data/profile.h"
#include "GAME/data/profile_manager.h"
#include "GAME/data/settings_record.h"
#include "GAME/data/tables.h"
#include "ST/button.h"
#include "ST/font.h"
#include "ST/input.h"
#include "ST/listbox.h"
#include "ST/sprite.h"
#include "ST/textbox.h"
#include "unit/data_support.h"
#include "unit/widgets_harness.h"

using data_test::DataHome;
using data_test::FakeVideo;
namespace fs = std::filesystem;

namespace {

constexpr int VK_RETURN = 13, VK_ESCAPE = 27;

class ManagerTest : public widgets_test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        data_test::UseDialogImages(widgets_test::Fixture("strip4.png"),
                                   widgets_test::Fixture("editbox.png"));
        font = widgets_test::LoadTinyFont();
        home.MakeRoot();
    }
    // Players as folders, each with a record whose score tells them apart.
    void Players(std::initializer_list<std::pair<const char*, int>> players, const char* last) {
        for (auto& [n, score] : players) {
            PUZZLE_PLAYER_PROFILE r = DefaultSettings(1, 2, false);
            r.score = score;
            home.Put(std::string(n) + "/set.bin", EncodeSettingsFile(r));
        }
        home.Put("LC.pzl", last);
    }
    void Open() {
        profile = std::make_unique<PROFILE>(font.get(), &video);
        profile->OpenProfileManager();
        ASSERT_NE(profile->manager, nullptr);
    }
    // One frame of the game: the dialog's update, then the end of the input frame.
    int Frame() {
        int r = profile->HandleProfileManager();
        widgets_test::EndFrame();
        return r;
    }
    // A press and a release on (x, y); the result of the release frame.
    int Click(float x, float y) {
        mouse.MoveTo(int(x), int(y));
        mouse.Down();
        int first = Frame();
        mouse.Up();
        int second = Frame();
        return first != -6 ? first : second;
    }
    int Click(const JSPRITE* s) { return Click(s->x, s->y); }
    // A press on the list row r (0 = the top row).
    void ClickRow(int r) {
        JLISTBOX* list = profile->manager->list;
        Click(list->x + 20, list->y + float(r * list->rowHeight) + float(list->rowHeight / 2));
    }
    void Type(const std::u32string& text) {
        for (char32_t c : text) {
            widgets_test::KeyDown('A', c);
            Frame();
            widgets_test::KeyUp('A');
            Frame();
        }
    }
    void Key(int vk) {
        widgets_test::KeyDown(vk);
        Frame();
        widgets_test::KeyUp(vk);
        Frame();
    }
    std::vector<std::string> Rows() const {
        std::vector<std::string> out;
        for (auto& e : profile->manager->list->elements) out.push_back(e->text);
        return out;
    }

    DataHome home;
    FakeVideo video;
    std::unique_ptr<JFONT> font;
    std::unique_ptr<PROFILE> profile;
};

}  // namespace

TEST_F(ManagerTest, OpensWithEveryPlayerAndTheFirstFoundSelected) {
    Players({{"Анна", 1}, {"Boris", 2}, {"Vera", 3}}, "Vera");
    Open();
    // Found in the order Boris, Vera, Анна; added newest first, so Boris is added last.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Анна", "Vera", "Boris"}));
    EXPECT_STREQ(profile->manager->SelectedName(), "Boris");
    EXPECT_EQ(Frame(), -6) << "an idle frame belongs to the dialog";
}

TEST_F(ManagerTest, ChoosingAPlayerSwitchesNameFileAndRecord) {
    Players({{"Анна", 11}, {"Boris", 22}, {"Vera", 33}}, "Vera");
    Open();
    EXPECT_EQ(profile->GetSettings()->score, 33);
    ClickRow(2);  // rows shown newest first: Boris, Vera, Анна
    EXPECT_STREQ(profile->manager->SelectedName(), "Анна");
    EXPECT_EQ(Click(profile->manager->okButton), -5);
    EXPECT_EQ(profile->manager, nullptr);
    EXPECT_EQ(profile->name, "Анна");
    EXPECT_EQ(home.Get("LC.pzl"), "Анна");
    EXPECT_EQ(profile->GetSettings()->score, 11);
}

TEST_F(ManagerTest, CancelChangesNothing) {
    Players({{"Boris", 22}, {"Vera", 33}}, "Vera");
    Open();
    ClickRow(0);
    const std::string before = home.Get("Vera/set.bin");
    EXPECT_EQ(Click(profile->manager->cancelButton), 0);
    EXPECT_EQ(profile->manager, nullptr);
    EXPECT_EQ(profile->name, "Vera");
    EXPECT_EQ(home.Get("LC.pzl"), "Vera");
    EXPECT_EQ(home.Get("Vera/set.bin"), before);
    EXPECT_EQ(profile->GetSettings()->score, 33);
}

TEST_F(ManagerTest, AddingACyrillicNameThenChoosingIt) {
    Players({{"Boris", 22}}, "Boris");
    Open();
    EXPECT_EQ(Click(profile->manager->addButton), -6);
    EXPECT_EQ(profile->manager->listMode, 0);
    Type(U"Привет");
    Key(VK_RETURN);
    EXPECT_EQ(profile->manager->listMode, 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Boris", "Привет"}));
    EXPECT_STREQ(profile->manager->SelectedName(), "Привет");
    EXPECT_FALSE(home.Has("Привет")) << "a typed name makes no folder until it is chosen";
    EXPECT_EQ(Click(profile->manager->okButton), -5);
    EXPECT_EQ(profile->name, "Привет");
    EXPECT_EQ(home.Get("LC.pzl"), "Привет");
    EXPECT_TRUE(fs::is_directory(home.root + "/Привет"));
    EXPECT_TRUE(home.Has("Привет/set.bin")) << "a new player's defaults are written at once";
}

TEST_F(ManagerTest, DuplicateAndUnsafeNamesAreNotAdded) {
    Players({{"Привет", 1}, {"Boris", 2}}, "Boris");
    Open();
    const std::vector<std::string> before = Rows();
    const std::string selected = profile->manager->SelectedName();
    Click(profile->manager->addButton);
    Type(U"Привет");
    Key(VK_RETURN);
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(profile->manager->SelectedName(), selected);
    // The entry box refuses '.' and '/', so a path cannot even be typed...
    Click(profile->manager->addButton);
    Type(U"../..");
    Key(VK_RETURN);
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(profile->manager->listMode, 1);
    // ...and names that reach the list any other way are checked too.
    for (const char* bad : {"", ".", "..", "a/b"}) profile->manager->AddPlayerName(bad);
    profile->manager->AddPlayerName(std::string(256, 'x').c_str());
    EXPECT_EQ(Rows(), before);
    // Escape leaves the entry without adding anything.
    Click(profile->manager->addButton);
    Type(U"Тимур");
    Key(VK_ESCAPE);
    EXPECT_EQ(profile->manager->listMode, 1);
    EXPECT_EQ(Rows(), before);
}

TEST_F(ManagerTest, DeletingTheSelectedPlayer) {
    Players({{"Anna", 11}, {"Boris", 22}, {"Vera", 33}}, "Vera");
    Open();
    ClickRow(1);  // rows: Anna, Boris, Vera
    ASSERT_STREQ(profile->manager->SelectedName(), "Boris");
    EXPECT_EQ(Click(profile->manager->deleteButton), -5);
    ASSERT_NE(profile->manager, nullptr) << "the dialog stays open";
    EXPECT_FALSE(home.Has("Boris"));
    // The element before the removed one (the first of the list) becomes current.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Vera", "Anna"}));
    EXPECT_EQ(profile->name, "Vera");
    EXPECT_EQ(home.Get("LC.pzl"), "Vera");
    EXPECT_EQ(profile->GetSettings()->score, 33);
    EXPECT_TRUE(home.Has("Anna/set.bin"));
}

TEST_F(ManagerTest, DeletingTheLastPlayerBringsBackTheDefault) {
    Players({{"Solo", 5}}, "Solo");
    Open();
    EXPECT_EQ(Click(profile->manager->deleteButton), -5);
    EXPECT_FALSE(home.Has("Solo"));
    EXPECT_EQ(Rows(), std::vector<std::string>{"Игрок"});
    EXPECT_EQ(profile->name, "Игрок");
    EXPECT_TRUE(fs::is_directory(home.root + "/Игрок"));
    EXPECT_EQ(home.Get("LC.pzl"), "Игрок");
}

// A hostile row (as a hand-made link in the root would give, were it listed) never deletes
// outside its own folder, and an empty list makes OK a cancel and Delete idle.
TEST_F(ManagerTest, DeletionStaysInsideThePlayersFolder) {
    Players({{"Anna", 1}}, "Anna");
    fs::create_directories(home.dir.path + "/precious");
    home.Put("../../precious/keep.txt", "keep");
    fs::create_directory_symlink(home.dir.path + "/precious", home.root + "/Linked");
    fs::create_directory_symlink(home.dir.path + "/precious", home.root + "/Anna/inner");
    Open();
    EXPECT_EQ(Rows(), std::vector<std::string>{"Anna"}) << "links are not players";
    profile->manager->list->AddElement(font.get(), "Linked");
    EXPECT_EQ(Click(profile->manager->deleteButton), -5);
    EXPECT_TRUE(fs::is_symlink(home.root + "/Linked"));
    EXPECT_EQ(testutil::ReadBytes(home.dir.path + "/precious/keep.txt"), "keep");
    // Anna's folder goes, with the link inside it, but not what the link points at.
    EXPECT_STREQ(profile->manager->SelectedName(), "Anna");
    EXPECT_EQ(Click(profile->manager->deleteButton), -5);
    EXPECT_FALSE(home.Has("Anna"));
    EXPECT_EQ(testutil::ReadBytes(home.dir.path + "/precious/keep.txt"), "keep");
    EXPECT_TRUE(fs::is_directory(home.root));

    profile->manager->list->elements.clear();
    EXPECT_EQ(Click(profile->manager->deleteButton), -6);
    EXPECT_TRUE(fs::is_directory(home.root));
    EXPECT_EQ(Click(profile->manager->okButton), 0);
    EXPECT_EQ(profile->manager, nullptr);
}

TEST_F(ManagerTest, LabelsChangeColourUnderTheMouse) {
    Players({{"Anna", 1}}, "Anna");
    Open();
    GAME::PAZZLE_PROFILE_MANAGER* m = profile->manager;
    mouse.MoveTo(int(m->addButton->x), int(m->addButton->y));
    Frame();
    EXPECT_EQ(m->addButton->state, JBUTTONMAP4::HOVER);
    EXPECT_EQ(m->deleteButton->state, JBUTTONMAP4::NORMAL);
    // Positions follow the window picture (800 x 630) around the screen centre (512, 384);
    // the list's top is measured with the window's width.
    EXPECT_EQ(m->back->x, 512);
    EXPECT_EQ(m->addButton->x, 736);
    EXPECT_EQ(m->addButton->y, 258);
    EXPECT_EQ(m->deleteButton->y, 339);
    EXPECT_EQ(m->okButton->x, 496);
    EXPECT_EQ(m->okButton->y, 384 + 315 - 8);
    EXPECT_EQ(m->plate->y, int(384 - 0.35 * 630));
    EXPECT_EQ(m->list->x, 152);
    EXPECT_EQ(m->list->y, 229);
    EXPECT_EQ(m->list->sx, 400);
}

// A link in the root can be typed as a name; choosing it writes nothing through the link.
TEST_F(ManagerTest, ChoosingTheNameOfALinkWritesNothingThroughIt) {
    Players({{"Anna", 1}}, "Anna");
    fs::create_directories(home.dir.path + "/elsewhere");
    fs::create_directory_symlink(home.dir.path + "/elsewhere", home.root + "/Ссылка");
    Open();
    Click(profile->manager->addButton);
    Type(U"Ссылка");
    Key(VK_RETURN);
    ASSERT_STREQ(profile->manager->SelectedName(), "Ссылка");
    EXPECT_EQ(Click(profile->manager->okButton), -5);
    profile->SaveSettings();
    EXPECT_TRUE(fs::is_empty(home.dir.path + "/elsewhere"));
    EXPECT_EQ(profile->ReadPlayerScore("Ссылка"), profile->GetSettings()->score);
    EXPECT_EQ(profile->PlayerFolder(), "");
    // "LC.pzl" never names a player without a folder of its own: the next start goes back to
    // the player chosen before.
    EXPECT_EQ(home.Get("LC.pzl"), "Anna");
    profile.reset();
    profile = std::make_unique<PROFILE>(font.get(), &video);
    EXPECT_EQ(profile->name, "Anna");
}
