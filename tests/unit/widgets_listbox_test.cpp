#include <memory>
#include <string>
#include <vector>

#include "ST/app.h"
#include "ST/button.h"
#include "ST/font.h"
#include "ST/input.h"
#include "ST/listbox.h"
#include "ST/slider.h"
#include "unit/widgets_harness.h"

using namespace widgets_test;

namespace {

// The list at (100, 100), 400 x 400; rows are the highlight's 70 px: 5 visible rows.
class ListBoxTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        list = std::make_unique<JLISTBOX>();
        list->x = 100;
        list->y = 100;
        list->background->x = 100;
        list->background->y = 100;
        list->SetSize(400, 400);
    }

    void Add(std::initializer_list<const char*> names) {
        for (const char* n : names) list->AddElement(nullptr, n);
        list->Update(0, 0.0f);
    }
    // Press and release at (x, y), one frame each.
    void ClickAt(int x, int y) {
        mouse.MoveTo(x, y);
        mouse.Down();
        list->Update(0, 0.0f);
        EndFrame();
        mouse.Up();
        list->Update(0, 0.0f);
        EndFrame();
    }
    void ClickRow(int r) { ClickAt(300, 100 + r * 70 + 30); }
    std::string Selected() const {
        const char* t = list->GetSelectedText();
        return t ? t : "(none)";
    }
    std::vector<int> SelectedFlags() const {
        std::vector<int> flags;
        for (const auto& e : list->elements) flags.push_back(e->selected);
        return flags;
    }

    std::unique_ptr<JLISTBOX> list;
};

TEST_F(ListBoxTest, NewestFirstAndTheNewestSelected) {
    Add({"Ann", "Bob", "Cid"});
    EXPECT_EQ(list->visibleRows, 5);
    EXPECT_EQ(list->count, 3);
    EXPECT_EQ(list->selected, 2);
    EXPECT_EQ(Selected(), "Cid");
    EXPECT_EQ(SelectedFlags(), (std::vector<int>{0, 0, 1}));
    // Row 0 shows the newest, row 2 the oldest; below the last row nothing is selectable.
    const struct {
        int row;
        const char* name;
    } clicks[] = {{2, "Ann"}, {1, "Bob"}, {0, "Cid"}, {4, "Cid"}};
    for (const auto& c : clicks) {
        ClickRow(c.row);
        EXPECT_EQ(Selected(), c.name) << "row " << c.row;
    }
    EXPECT_EQ(SelectedFlags(), (std::vector<int>{0, 0, 1}));
}

TEST_F(ListBoxTest, RemovingSelectsTheOlderNeighbour) {
    Add({"Ann", "Bob", "Cid"});
    ClickRow(1);  // Bob
    EXPECT_EQ(list->RemoveSelected(), 0);
    EXPECT_EQ(Selected(), "Ann");
    EXPECT_EQ(SelectedFlags(), (std::vector<int>{1, 0}));
    EXPECT_EQ(list->RemoveSelected(), 0);  // the oldest: the new oldest is selected
    EXPECT_EQ(Selected(), "Cid");
    EXPECT_EQ(list->RemoveSelected(), 0);
    EXPECT_TRUE(list->elements.empty());
    EXPECT_EQ(list->GetSelectedText(), nullptr);
    EXPECT_EQ(list->RemoveSelected(), 1);
    list->Update(0, 0.0f);
    list->Draw(0);
}

TEST_F(ListBoxTest, ScrollsOnceRowsOverflow) {
    Add({"n0", "n1", "n2", "n3", "n4", "n5", "n6"});
    EXPECT_FLOAT_EQ(list->scrollBar->maximum, 2.0f);
    EXPECT_EQ(list->scroll, 0);
    // The down button of the scroll bar scrolls one row; the row beneath it keeps its state.
    ClickRow(2);
    ASSERT_EQ(Selected(), "n4");
    JBUTTONMAP4* down = list->scrollBar->down;
    ASSERT_LT(down->x, list->x + float(list->highlight->imageWidth));  // over the rows
    ClickAt(int(down->x), int(down->y));
    list->Update(0, 0.0f);
    EXPECT_EQ(list->scroll, 1);
    EXPECT_EQ(Selected(), "n4");
    ClickRow(0);
    EXPECT_EQ(Selected(), "n5");
    ClickRow(4);
    EXPECT_EQ(Selected(), "n1");

    // Removing rows never leaves the view scrolled past the oldest one.
    while (list->elements.size() > 2) list->RemoveSelected();
    list->Update(0, 0.0f);
    EXPECT_EQ(list->scroll, 0);
    ClickRow(1);
    EXPECT_EQ(Selected(), list->elements[0]->text);
}

// Textured draws of the font's page since the device's record was cleared.
int GlyphDraws(const JFONT& font) {
    auto* dev = static_cast<plat::gpu::NullDevice*>(JINNAME->Device());
    int n = 0;
    for (const auto& d : dev->draws)
        if (d.state.tex == font.page->quad.tex) n += int(d.verts.size()) / 6;
    return n;
}

TEST_F(ListBoxTest, NamesAreKeptAndDrawnAsTheyStand) {
    // Folder names on disk may hold anything a format would read as conversions.
    std::unique_ptr<JFONT> font = LoadTinyFont();
    std::string name = "%s%n%%Hello";
    list->AddElement(font.get(), name.c_str());
    name.assign("changed by the caller");
    EXPECT_STREQ(list->GetSelectedText(), "%s%n%%Hello");
    list->Update(0, 0.0f);
    auto* dev = static_cast<plat::gpu::NullDevice*>(JINNAME->Device());
    dev->draws.clear();
    list->Draw(0);
    // The font has '%' and "Hello" but no digits, 's' or 'n': every '%' of the name is drawn.
    EXPECT_EQ(GlyphDraws(*font), 4 + 5);
    // The list leaves its first element's font white.
    EXPECT_EQ(font->page->quad.colour, 0xFFFFFFFFu);
}

}  // namespace
