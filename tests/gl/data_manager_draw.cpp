// The profile manager drawn by the GL renderer in a real window (Xvfb + Mesa) from the
// generated gui pack and fonts: Cyrillic player names in the list, one selected, the add
// button under the mouse, and then the name entry with a typed name. The frames are written
// next to the test ("data_profile_manager*.png") for a look; a few pixels are checked.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "GAME/data/profile.h"
#include "GAME/data/profile_manager.h"
#include "ST/button.h"
#include "ST/input.h"
#include "ST/listbox.h"
#include "ST/textbox.h"
#include "gl/game_data_window.h"
#include "unit/data_support.h"

namespace {

namespace fs = std::filesystem;

class ManagerGl : public testgl::GameDataWindowTest {
protected:
    // How many pixels of the box around (cx, cy) have exactly this colour.
    int Count(const std::vector<uint32_t>& px, int cx, int cy, int rw, int rh, uint32_t rgb) const {
        int n = 0;
        for (int y = cy - rh; y <= cy + rh; ++y)
            for (int x = cx - rw; x <= cx + rw; ++x) n += At(px, x, y) == (rgb & 0xFFFFFFu);
        return n;
    }
    void Frame(PROFILE& p) {
        p.HandleProfileManager();
        JINPUTNAME->NextFrame();
    }
};

TEST_F(ManagerGl, ListOfCyrillicNamesAndTheNameEntry) {
    data_test::DataHome home;
    home.MakeRoot();
    for (const char* n : {"Анна", "Борис", "Вера", "Григорий", "Player 2"})
        fs::create_directories(home.root + "/" + n);
    home.Put("LC.pzl", "Вера");
    data_test::FakeVideo video;
    PROFILE profile(fontBig, &video);
    profile.OpenProfileManager();
    GAME::PAZZLE_PROFILE_MANAGER* m = profile.manager;
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->list->elements.size(), 5u);

    // Select the third row, then rest the mouse on the add button.
    JLISTBOX* list = m->list;
    JINPUTNAME->MouseMove(int(list->x) + 40, int(list->y) + 2 * list->rowHeight + list->rowHeight / 2);
    JINPUTNAME->ButtonDown(0);
    Frame(profile);
    JINPUTNAME->ButtonUp(0);
    Frame(profile);
    const std::string selected = m->SelectedName();
    JINPUTNAME->MouseMove(int(m->addButton->x), int(m->addButton->y));
    Frame(profile);
    ASSERT_EQ(m->addButton->state, JBUTTONMAP4::HOVER);

    const auto px = Shot("data_profile_manager.png", [&] { profile.DrawProfileManager(); });
    // The add label is drawn in the hover colour, the delete label in the main font colour.
    const int addX = int(m->addButton->x), addY = int(m->addButton->y);
    const int delX = int(m->deleteButton->x), delY = int(m->deleteButton->y);
    EXPECT_GT(Count(px, addX, addY, 60, 12, 0xBD683D), 5);
    EXPECT_EQ(Count(px, delX, delY, 60, 12, 0xBD683D), 0);
    // The window covers the table at its centre's left, where the list is.
    EXPECT_NE(At(px, 20, 20), At(px, int(list->x) + 5, int(list->y) + 5));

    // Add: the entry dialog on top, with a Cyrillic name typed.
    JINPUTNAME->ButtonDown(0);
    Frame(profile);
    JINPUTNAME->ButtonUp(0);
    Frame(profile);
    ASSERT_EQ(m->listMode, 0);
    for (char32_t c : std::u32string(U"Дарья")) {
        std::memset(JINPUTNAME->chars, 0, sizeof JINPUTNAME->chars);
        JINPUTNAME->KeyDown('A');
        JINPUTNAME->TypeChar(c);
        Frame(profile);
        JINPUTNAME->KeyUp('A');
        Frame(profile);
    }
    EXPECT_EQ(ToUtf8(m->edit->textBox->text), "Дарья");
    Shot("data_profile_manager_entry.png", [&] { profile.DrawProfileManager(); });
    EXPECT_EQ(selected, m->SelectedName());
}

}  // namespace
