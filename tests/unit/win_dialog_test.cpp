// The level-win dialog and the trophy panel on the null device with the generated gui and
// trophy packs: layout, closing by OK and Return, faint unearned trophies, tooltips.
#include <gtest/gtest.h>

#include <memory>

#include "GAME/shell/win_dialog.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "unit/win_env.h"

namespace {

constexpr int kReturn = 13;

class WinDialog : public ::testing::Test {
protected:
    void SetUp() override {
        wintest::App();
        wintest::ResetInput();
    }
    std::unique_ptr<GAME::JDIALOGWIN> Make(const WIN_RECORD& r) {
        std::unique_ptr<GAME::JDIALOGWIN> d;
        {
            PACK_SCOPE gui(chGuiPack);
            d = std::make_unique<GAME::JDIALOGWIN>(chWindow, new WIN_RECORD(r));
        }
        EXPECT_EQ(fileSys.chPackName, nullptr);
        return d;
    }
    int Frame(GAME::JDIALOGWIN& d, int x, int y, int button = 0) {
        JINPUTNAME->MouseMove(x, y);
        if (button > 0) JINPUTNAME->ButtonDown(0);
        if (button < 0) JINPUTNAME->ButtonUp(0);
        wintest::App()->timer.step = 0.1f;
        const int r = d.Update(0, 0.0f);
        JINPUTNAME->NextFrame();
        return r;
    }
};

TEST_F(WinDialog, PlateMovesUpWhenTrophiesShow) {
    WIN_RECORD none;
    none.pieces = 48;
    auto d = Make(none);
    ASSERT_EQ(d->imageHeight, 630);
    EXPECT_EQ(d->x, 512.0f);
    EXPECT_EQ(d->plate->y, 226.0f);  // trunc(384 - 630 / 4)
    EXPECT_TRUE(d->trophies.empty());
    EXPECT_EQ(d->okButton->y, float(int(384 + 315 - 0.25f * d->okButton->imageHeight)));

    WIN_RECORD one;
    one.trophyInconstancy = 1;
    auto d1 = Make(one);
    EXPECT_EQ(d1->plate->y, 174.0f);  // trunc(384 - 630 / 3)
    ASSERT_EQ(d1->trophies.size(), 1u);
    EXPECT_EQ(d1->trophies[0]->x, 512.0f);
    EXPECT_EQ(d1->trophies[0]->y, 489.0f);
    EXPECT_EQ(d1->trophies[0]->text, chTEXT_TROFEY_INCONSTANCY_HEADER);
    EXPECT_EQ(d1->trophies[0]->tooltipMode, 1);
}

TEST_F(WinDialog, FiveTrophiesInFamilyOrder) {
    WIN_RECORD r;
    r.trophyCollector = 1;
    r.trophyEndurance = 2;
    r.trophyMeditation = 1;
    r.trophyInconstancy = 3;
    r.trophyLord = 1;
    auto d = Make(r);
    ASSERT_EQ(d->trophies.size(), 5u);
    const int xs[] = {607, 417, 797, 227, 512};
    const int ys[] = {489, 489, 489, 489, 554};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d->trophies[size_t(i)]->x, float(xs[i])) << i;
        EXPECT_EQ(d->trophies[size_t(i)]->y, float(ys[i])) << i;
    }
    EXPECT_EQ(d->trophies[4]->text, chTEXT_TROFEY_LORD_HEADER);
    // Every icon loaded from the trophy pack, not the 8 x 8 default.
    for (const TROFEI* t : d->trophies) EXPECT_GT(t->imageWidth, 8);
}

TEST_F(WinDialog, ReturnAndOkClose) {
    WIN_RECORD r;
    r.trophyCollector = 1;
    auto d = Make(r);
    TROFEI* t = d->trophies[0];
    EXPECT_EQ(Frame(*d, int(t->x), int(t->y)), 0);
    EXPECT_EQ(t->hover, 1);
    const float fade = t->fadeTime;
    JINPUTNAME->KeyDown(kReturn);
    EXPECT_EQ(Frame(*d, int(t->x), int(t->y)), -1);
    EXPECT_EQ(t->fadeTime, fade);  // trophies not updated in the closing frame

    auto d2 = Make(r);
    const int ox = int(d2->okButton->x), oy = int(d2->okButton->y);
    EXPECT_EQ(Frame(*d2, ox, oy), 0);
    EXPECT_EQ(Frame(*d2, ox, oy, 1), 0);
    EXPECT_EQ(Frame(*d2, ox, oy, -1), -1);
}

TEST_F(WinDialog, TooltipUnderTheIcon) {
    WIN_RECORD r;
    r.trophySage = 2;
    r.score = 1234;
    r.minutes = 7;
    r.seconds = 9;
    auto d = Make(r);
    TROFEI* t = d->trophies[0];
    for (int i = 0; i < 3; ++i) Frame(*d, int(t->x), int(t->y));
    EXPECT_EQ(d->Draw(0), 0);
    const int half = fontMain->TextWidth(t->text.c_str()) / 2;
    const float y0 = t->y + 0.5f * t->sy * float(t->imageHeight);
    EXPECT_EQ(t->tipLeft, int(t->x - float(half)));
    EXPECT_EQ(t->tipRight, int(t->x + float(half) + 8.0f));
    EXPECT_EQ(t->tipTop, int(y0 - 0.6f * float(fontMain->lineHeight)));
    EXPECT_EQ(t->tipBottom, int(y0 + 0.6f * float(fontMain->lineHeight)));
}

TEST_F(WinDialog, TrophyPanelShowsAllSevenFaintWhileNotWon) {
    const uint8_t levels[7] = {0, 2, 0, 0, 0, 6, 1};
    auto p = testutil::MadeFrom<JIN::TROFEI_PANEL>(chGuiPack, fontMain, levels);
    EXPECT_EQ(fileSys.chPackName, nullptr);
    ASSERT_EQ(p.trophies.size(), 7u);
    for (int f = 0; f < 7; ++f) {
        const TROFEI* t = p.trophies[size_t(f)];
        EXPECT_EQ(t->quad.colour, levels[f] ? 0xFFFFFFFFu : 0x33FFFFFFu) << f;
        const auto [x, y] = PanelTrophyPosition(f, 512, 384, t->imageWidth);
        EXPECT_EQ(t->x, float(x)) << f;
        EXPECT_EQ(t->y, float(y)) << f;
        EXPECT_EQ(t->tooltipMode, 0);
        EXPECT_EQ(t->text, TrophyDescription(f));
        EXPECT_GT(t->imageWidth, 8) << f;
    }
    EXPECT_EQ(p.back->y, 154.0f);
    EXPECT_EQ(p.magnifier->x, 432.0f);

    // Hovering an unearned trophy still shows its description, under the screen centre.
    TROFEI* collector = p.trophies[TROPHY_COLLECTOR];
    JINPUTNAME->MouseMove(int(collector->x), int(collector->y));
    wintest::App()->timer.step = 0.1f;
    EXPECT_EQ(p.Update(0, 0.0f), 0);
    JINPUTNAME->NextFrame();
    EXPECT_EQ(collector->hover, 1);
    const int lineHeight = fontMain->lineHeight, spacing = fontMain->spacing;
    p.Draw(0);
    // Under the screen centre, moved up as far as needed to end above the magnifier picture.
    EXPECT_LE(collector->tipTop, 384 + 180);
    EXPECT_LE(float(collector->tipBottom), p.magnifier->y - 0.5f * float(p.magnifier->imageHeight));
    EXPECT_EQ(collector->tipLeft + collector->tipRight, 2 * 512);
    EXPECT_EQ(fontMain->lineHeight, fontMain->size);
    EXPECT_EQ(fontMain->spacing, spacing);
    (void)lineHeight;

    JINPUTNAME->KeyDown(kReturn);
    EXPECT_EQ(p.Update(0, 0.0f), -1);
    JINPUTNAME->NextFrame();
}

}  // namespace
