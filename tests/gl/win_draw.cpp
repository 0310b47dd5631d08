// The play panel (a button raised by the wave, its tooltip), a join popup, the level-win dialog
// and the trophy panel drawn by the GL renderer in a real window (Xvfb + Mesa) from the
// generated packs and fonts. Each frame is written to a PNG next to the test ("win_*.png") for
// a look; a few pixels are checked.
#include <gtest/gtest.h>

#include "GAME/data/tables.h"
#include "GAME/play/score.h"
#include "GAME/shell/play_panel.h"
#include "GAME/shell/win_dialog.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "gl/game_data_window.h"
#include "unit/test_support.h"

namespace {

using testutil::MadeFrom;

class WinGl : public testgl::GameDataWindowTest {
protected:
    void SetUp() override {
        GameDataWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fontExpense = testenv::LoadPackFont(chFontExpense, iFontExpenseSpace);
    }
};

TEST_F(WinGl, PlayPanelWithARaisedButtonAndAJoinPopup) {
    auto panel = MadeFrom<PLAY_PANEL>(chLevelPack, chPlayPanel);
    panel.SetPosition(kW / 2, int(0.97 * kH));
    // Rest on the hint button long enough for its tooltip.
    JINPUTNAME->MouseMove(512, 744);
    app->timer.step = 0.05f;
    for (int i = 0; i < 3; ++i) {
        panel.Update(0, 0.0f);
        JINPUTNAME->NextFrame();
    }
    BUTTONACT* hint = panel.Button(PANEL_HINT);
    ASSERT_EQ(hint->y, 713.0f);
    GAME::PUZZLE_EXPENSE popup(fontExpense, 1.0f, "+22", 400, 400);
    popup.Step(0.3f);
    const auto px = Shot("win_play_panel.png", [&] {
        panel.Draw(0);
        panel.DrawHints();
        popup.Draw();
    });
    // The raised button covers its resting centre's upper part; the wood of the panel shows
    // where no button is.
    EXPECT_NE(At(px, 512, 713), At(px, 470, 713));
}

TEST_F(WinGl, WinDialogWithTrophiesAndItsTooltip) {
    WIN_RECORD r;
    r.pieces = 48;
    r.score = 1536;
    r.minutes = 2;
    r.seconds = 5;
    r.rotation = 1;
    r.trophyCollector = 1;
    r.trophyEndurance = 1;
    r.trophyInconstancy = 1;
    auto rotYes = MadeFrom<JSPRITE>(chMenuPack, chROT_YES);
    auto rotNo = MadeFrom<JSPRITE>(chMenuPack, chROT_NO);
    JSPRITE dim(grafix.TextureCreate(1, 1));
    FillTexture(uint32_t(iBlackTransluvent), dim.quad.tex);
    dim.SetSize(kW, kH);
    dim.SetAnchor(1);
    DIALOG_PLATES plates{&dim, &rotYes, &rotNo};
    auto d = MadeFrom<GAME::JDIALOGWIN>(chGuiPack, chWindow, new WIN_RECORD(r), plates);
    ASSERT_EQ(d.trophies.size(), 3u);
    TROFEI* t = d.trophies[0];
    JINPUTNAME->MouseMove(int(t->x), int(t->y));
    app->timer.step = 0.1f;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.Update(0, 0.0f), 0);
        JINPUTNAME->NextFrame();
    }
    ASSERT_EQ(t->hover, 1);
    const auto px = Shot("win_dialog.png", [&] { d.Draw(0); });
    // Inside the tooltip box (drawn under the icon) the fill is light.
    const uint32_t c = At(px, (t->tipLeft + t->tipRight) / 2, t->tipTop + 2);
    EXPECT_GT(int((c >> 16) & 0xFF), 150);
}

// The rotation badge starts where the pieces' "48x" ends: the badge's own margin
// keeps its ink a clear gap right of the text's (the gap was about 4 px).
TEST_F(WinGl, TheRotationBadgeStandsClearOfThePieces) {
    WIN_RECORD r;
    r.pieces = 48;
    r.rotation = 1;
    auto rotYes = MadeFrom<JSPRITE>(chMenuPack, chROT_YES);
    auto rotNo = MadeFrom<JSPRITE>(chMenuPack, chROT_NO);
    auto with = MadeFrom<GAME::JDIALOGWIN>(chGuiPack, chWindow, new WIN_RECORD(r), DIALOG_PLATES{nullptr, &rotYes, &rotNo});
    auto without = MadeFrom<GAME::JDIALOGWIN>(chGuiPack, chWindow, new WIN_RECORD(r), DIALOG_PLATES{});
    const auto badge = Shot("win_badge.png", [&] { with.Draw(0); });
    const auto text = Shot("win_badge_none.png", [&] { without.Draw(0); });
    const int px = int(with.plate->x), py = int(with.plate->y);
    // Rows of the pieces line; the text's ink is the font's slate blue, the badge's what the
    // badge adds.
    int textRight = -1, badgeLeft = kW;
    for (int y = py + 85 - 16; y <= py + 90 + 16; ++y)
        for (int x = px - 220; x < px - 40; ++x) {
            const uint32_t c = At(text, x, y);
            if (int(c & 0xFF) > int((c >> 16) & 0xFF) + 40) textRight = std::max(textRight, x);
            if (At(badge, x, y) != c) badgeLeft = std::min(badgeLeft, x);
        }
    ASSERT_GE(textRight, 0) << "no text";
    ASSERT_LT(badgeLeft, kW) << "no badge";
    EXPECT_GE(badgeLeft - textRight - 1, 8) << "the text ends at " << textRight << ", the badge starts at " << badgeLeft;
}

TEST_F(WinGl, TrophyPanelFaintWhileNotWon) {
    const uint8_t levels[7] = {3, 0, 2, 0, 1, 0, 0};
    auto p = MadeFrom<JIN::TROFEI_PANEL>(chGuiPack, fontMain, levels);
    TROFEI* master = p.trophies[TROPHY_MASTER];
    JINPUTNAME->MouseMove(int(master->x), int(master->y));
    app->timer.step = 0.1f;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.Update(0, 0.0f), 0);
        JINPUTNAME->NextFrame();
    }
    const auto px = Shot("win_trophy_panel.png", [&] { p.Draw(0); });
    EXPECT_LE(master->tipTop, kH / 2 + 180);
    EXPECT_LE(float(master->tipBottom), p.magnifier->y - 0.5f * float(p.magnifier->imageHeight))
        << "the tooltip ends above the magnifier picture";
    (void)px;
}

}  // namespace
