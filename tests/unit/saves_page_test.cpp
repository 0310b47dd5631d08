// The saves page on the null GPU device with the generated game data: which files of a player
// folder become thumbnails (and which are skipped and kept), their badges, paging, selection,
// deletion with the trash button, and keeping the selection inside the list across refills.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GAME/shell/saves_page.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "platform/files.h"
#include "unit/catalogue_env.h"
#include "unit/saves_support.h"
#include "unit/test_support.h"

namespace fs = std::filesystem;
using catalogue_test::CatalogueTest;

namespace {

using saves_test::SaveOf;

class SavesPage : public CatalogueTest {
  protected:
    testutil::TempDir dir{"pelmora_savespage_"};
    std::string Folder() const { return dir.path + "/"; }
    void Write(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(plat::WriteAll(dir / name, bytes));
    }
    // n good saves named 1.pzl .. n.pzl.
    void WriteSaves(int n) {
        const std::string bytes = SaveOf("lnd04.jpg", 6, 3);
        for (int i = 1; i <= n; ++i) Write(std::to_string(i) + ".pzl", bytes);
    }
    static std::vector<std::string> Names(const SAVE_PANEL& p) {
        std::vector<std::string> names;
        for (const FRAME* f : p.frames) names.push_back(fs::path(f->savePath).filename().string());
        return names;
    }
    // A completed click at (x, y): press and release on two frames, the panel updated on each.
    static int Click(SAVE_PANEL& p, float x, float y) {
        catalogue_test::MoveTo(int(x), int(y));
        p.Update();
        catalogue_test::EndFrame();
        catalogue_test::Press();
        int r = p.Update();
        catalogue_test::EndFrame();
        catalogue_test::Release();
        r = std::min(r, p.Update());
        catalogue_test::EndFrame();
        return r;
    }
};

}  // namespace

// Good saves become thumbnails in the reverse of the folder's name order; damaged, hostile and
// mismatched ones are logged and skipped but stay on disk byte for byte.
TEST_F(SavesPage, FillListsGoodSavesAndKeepsTheRest) {
    const std::string good = SaveOf("lnd04.jpg", 6, 23);
    Write("1.pzl", good);
    Write("2.pzl", SaveOf("lnd04.jpg", 6, 0));
    Write("10.PZL", SaveOf("lnd01.jpg", 4, 1));
    struct Bad {
        const char* name;
        std::string bytes;
    };
    std::string wrongGrid = good;
    wrongGrid.replace(wrongGrid.find("Min=\"6\""), 7, "Min=\"5\"");
    std::string unknown = good;
    unknown.replace(unknown.find("ImgAdr=\"lnd04.jpg\""), 18, "ImgAdr=\"nothere.jpg\"");
    std::string minOne = good;
    minOne.replace(minOne.find("Min=\"6\""), 7, "Min=\"1\"");
    const Bad bad[] = {
        {"3.pzl", "garbage, not a save"},
        {"4.pzl", good.substr(0, good.size() / 3)},
        {"5.pzl", wrongGrid},
        {"6.pzl", unknown},
        {"7.pzl", minOne},
        {"8.pzl", "<Other/>"},
    };
    for (const Bad& b : bad) Write(b.name, b.bytes);
    Write("9.pzl.tmp-77", good);  // a write that never finished
    fs::create_directory(dir / "11.pzl");

    SAVE_PANEL panel;
    testing::internal::CaptureStdout();
    const int found = panel.FillSaves(Folder());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(found, 3);
    EXPECT_EQ(Names(panel), (std::vector<std::string>{"2.pzl", "10.PZL", "1.pzl"}));
    for (const Bad& b : bad) {
        EXPECT_NE(log.find("File not opened " + Folder() + b.name), std::string::npos) << b.name;
        EXPECT_EQ(testutil::ReadBytes(dir / b.name), b.bytes) << b.name;
    }
    EXPECT_NE(log.find("File not opened " + Folder() + "11.pzl"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "9.pzl.tmp-77"));

    // lnd04 has a 4:3 thumbnail: Min 6 is 48 pieces; 23 joins of the 47 a whole picture needs
    // is 49 % (48.9 rounded half up); no join shows 0 % with its badge.
    const FRAME* first = panel.frames[2];
    EXPECT_EQ(first->label->number, 48);
    EXPECT_EQ(first->label->percent, 49);
    EXPECT_EQ(first->adrFm, "lnd04.jpg");
    EXPECT_EQ(first->savePath, Folder() + "1.pzl");
    EXPECT_EQ(panel.frames[0]->label->percent, 0);
    EXPECT_EQ(panel.selected, 0);
}

TEST(SavesProgress, BadgeArithmetic) {
    struct Case {
        int joins, pieces, percent;
    };
    const Case cases[] = {{23, 48, 49}, {0, 48, 0}, {47, 48, 100}, {1, 2, 100},
                          {60, 48, 100}, {5, 1, -1}, {0, 0, -1}};
    for (const Case& c : cases) EXPECT_EQ(SaveProgress(c.joins, c.pieces), c.percent) << c.joins << "/" << c.pieces;
}

// Deleting the selected save removes exactly its file; the selection moves to the save before
// it (or stays on the first) and the first save of a page goes back a page.
TEST_F(SavesPage, DeleteMovesSelectionAndPage) {
    struct Case {
        int saves, page, selected;
        int selectedAfter, pageAfter, result;
    };
    const Case cases[] = {
        {9, 1, 8, 7, 0, 0}, {10, 1, 9, 8, 1, 0}, {10, 1, 8, 7, 0, 0},
        {3, 0, 0, 0, 0, 0}, {3, 0, 2, 1, 0, 0},  {1, 0, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        for (const auto& e : fs::directory_iterator(dir.path)) fs::remove(e.path());
        WriteSaves(c.saves);
        SAVE_PANEL panel;
        ASSERT_EQ(panel.FillSaves(Folder()), c.saves);
        panel.RelayoutSavesInScreen(1024, 768);
        panel.page = c.page;
        panel.selected = c.selected;
        const std::string victim = panel.frames[size_t(c.selected)]->savePath;
        EXPECT_EQ(panel.DeleteSave(-1), c.result) << c.saves << "/" << c.selected;
        EXPECT_EQ(panel.selected, c.selectedAfter) << c.saves << "/" << c.selected;
        EXPECT_EQ(panel.page, c.pageAfter) << c.saves << "/" << c.selected;
        EXPECT_FALSE(fs::exists(victim));
        EXPECT_EQ(int(panel.frames.size()), c.saves - 1);
        int left = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path)) ++left;
        EXPECT_EQ(left, c.saves - 1) << "another file was deleted";
    }
}

// A refill with fewer saves (another player) keeps the selection inside the list and its page
// reachable; a refill that still holds the selection keeps it. Clear leaves the files.
TEST_F(SavesPage, RefillKeepsSelectionInsideTheList) {
    WriteSaves(9);
    SAVE_PANEL panel;
    ASSERT_EQ(panel.FillSaves(Folder()), 9);
    panel.page = 1;
    panel.selected = 8;
    panel.Clear();
    EXPECT_TRUE(panel.frames.empty());
    EXPECT_TRUE(fs::exists(dir / "9.pzl"));
    ASSERT_EQ(panel.FillSaves(Folder()), 9);
    EXPECT_EQ(panel.selected, 8);
    EXPECT_EQ(panel.page, 1);

    testutil::TempDir other("pelmora_savespage_other_");
    const std::string bytes = SaveOf("lnd04.jpg", 6, 3);
    ASSERT_TRUE(plat::WriteAll(other / "1.pzl", bytes));
    ASSERT_TRUE(plat::WriteAll(other / "2.pzl", bytes));
    panel.Clear();
    ASSERT_EQ(panel.FillSaves(other.path + "/"), 2);
    EXPECT_EQ(panel.selected, 1);
    EXPECT_EQ(panel.page, 0);
    EXPECT_FALSE(panel.SelectedPath().empty());
    EXPECT_FALSE(panel.prevButton->enabled);

    panel.Clear();
    EXPECT_EQ(panel.FillSaves(dir / "none/"), 0);
    EXPECT_EQ(panel.selected, 0);
    EXPECT_EQ(panel.Update(), -1);
    EXPECT_EQ(panel.DeleteSave(-1), -1);
}

// Real clicks: a press on a thumbnail selects it, the arrows page, the trash deletes the
// selected save and reports an emptied list.
TEST_F(SavesPage, ClicksSelectPageAndDelete) {
    WriteSaves(9);
    SAVE_PANEL panel;
    ASSERT_EQ(panel.FillSaves(Folder()), 9);
    panel.RelayoutSavesInScreen(1024, 768);
    EXPECT_TRUE(panel.nextButton->enabled);

    Click(panel, panel.frames[3]->x, panel.frames[3]->y);
    EXPECT_EQ(panel.selected, 3);
    Click(panel, panel.nextButton->x, panel.nextButton->y);
    EXPECT_EQ(panel.page, 1);
    EXPECT_EQ(panel.selected, 8);
    EXPECT_TRUE(panel.prevButton->enabled);
    EXPECT_FALSE(panel.nextButton->enabled);

    const std::string victim = panel.SelectedPath();
    EXPECT_EQ(Click(panel, panel.deleteButton->x, panel.deleteButton->y), 0);
    EXPECT_FALSE(fs::exists(victim));
    EXPECT_EQ(panel.page, 0);
    EXPECT_EQ(panel.selected, 7);
    EXPECT_FALSE(panel.nextButton->enabled);

    for (int k = 0; k < 7; ++k) EXPECT_EQ(Click(panel, panel.deleteButton->x, panel.deleteButton->y), 0);
    EXPECT_EQ(Click(panel, panel.deleteButton->x, panel.deleteButton->y), -1);
    int left = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path)) ++left;
    EXPECT_EQ(left, 0);
}

// The trash sits near the right page's corner; the page draws with the null device.
TEST_F(SavesPage, LayoutAndDraw) {
    WriteSaves(2);
    SAVE_PANEL panel;
    ASSERT_EQ(panel.FillSaves(Folder()), 2);
    panel.RelayoutSavesInScreen(1024, 768);
    EXPECT_FLOAT_EQ(panel.deleteButton->x, 813);
    EXPECT_FLOAT_EQ(panel.deleteButton->y, 550);
    panel.Draw({});
}
