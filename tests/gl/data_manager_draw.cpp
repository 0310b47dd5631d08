// The profile manager drawn by the GL renderer in a real window (Xvfb + Mesa) from the
// generated gui pack and fonts: Cyrillic player names in the list, one selected, the add
// button under the mouse, and then the name entry with a typed name. The frames are written
// next to the test ("data_profile_manager*.png") for a look; a few pixels are checked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GAME/data/loader.h"
#include "GAME/data/profile.h"
#include "GAME/data/profile_manager.h"
#include "GAME/data/tables.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "ST/listbox.h"
#include "ST/textbox.h"
#include "gl/gl_window.h"
#include "platform/image.h"
#include "unit/data_support.h"

namespace {

namespace fs = std::filesystem;
constexpr int kW = 1024, kH = 768;

JFONT* LoadFont(const char* name, int spacing) {
    PACK_SCOPE pack(chFontsPack);
    auto* f = new JFONT;
    f->LoadFont(name);
    f->spacing = spacing;
    return f;
}

class ManagerGl : public testgl::WindowTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under Xvfb)";
        app = JIN::ST_GAME::Instance();
        shots = fs::current_path();
        dir = fs::temp_directory_path() / ("pelmora_datagl_" + std::to_string(getpid()));
        fs::create_directories(dir);
        const fs::path game = PELMORA_GAME_DIR;
        std::error_code ec;
        fs::create_directory_symlink(game / "DATA", dir / "DATA", ec);
        for (const char* f : {"Font_big.fnt", "PuzzleComix.fnt", "numbers.fnt"})
            fs::create_symlink(game / f, dir / f, ec);
        fs::current_path(dir);
        LoadResources();
        OpenWindow(kW, kH, "profile manager test");
        if (HasFatalFailure()) return;
        app->centreX = kW / 2;
        app->centreY = kH / 2;
        fontMain = LoadFont(chFont, iFontSpace);
        fontBig = LoadFont(chBigFont, iBigFontSpace);
        {
            PACK_SCOPE pack(chGuiPack);
            table = std::make_unique<JSPRITE>(chChoiceColorBack);
        }
        table->SetSize(kW, kH);
        table->SetAnchor(1);
        table->FitUV();
        *JINPUTNAME = JINPUT();
    }
    void TearDown() override {
        if (shots.empty()) return;  // skipped: nothing was set up
        table.reset();
        JINNAME = saved;
        fs::current_path(shots);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::vector<uint32_t> Shot(const char* name, const std::function<void()>& draw) {
        EXPECT_EQ(0, grafix.BeginScene());
        grafix.EndScene();
        grafix.BeginBackBufferPass();
        table->Draw(0);
        draw();
        std::vector<uint32_t> px = grafix.Device()->ReadTarget(plat::gpu::TargetId::BackBuffer);
        grafix.EndScenePresent();
        plat::Image img;
        img.w = grafix.GetBackBufferWidth();
        img.h = grafix.GetBackBufferHeight();
        img.argb = px;
        EXPECT_TRUE(plat::WritePNG((shots / name).string(), img));
        return px;
    }
    uint32_t At(const std::vector<uint32_t>& px, int x, int y) const {
        return px[size_t(y) * size_t(grafix.GetBackBufferWidth()) + size_t(x)] & 0xFFFFFFu;
    }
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

    JIN::ST_GAME* app = nullptr;
    fs::path shots, dir;
    std::unique_ptr<JSPRITE> table;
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
