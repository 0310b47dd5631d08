// The in-play options and the settings dialog drawn by GL over the table in a real window
// (Xvfb + Mesa) from the generated packs and fonts, kept as PNGs beside the test
// ("settings_*.png"): the swatches show the four table colours and the chosen one sits on its
// shadow; a ticked box shows its tick where an unticked one shows the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "GAME/data/settings_record.h"
#include "GAME/data/tables.h"
#include "GAME/shell/play_options.h"
#include "GAME/shell/settings_screen.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "gl/game_data_window.h"

namespace {

using testgl::GameDataWindowTest;

// r + g + b of a pixel.
int Lum(uint32_t c) {
    return int(c & 0xFF) + int((c >> 8) & 0xFF) + int((c >> 16) & 0xFF);
}

class SettingsDraw : public GameDataWindowTest {};

TEST_F(SettingsDraw, InPlayOptionsShowTheTableColours) {
    PUZZLE_PLAYER_PROFILE rec;
    rec.musicVolume = 0.3f;
    rec.soundVolume = 0.7f;
    rec.cursor = 1;
    rec.color = iColorBackground_1;
    std::unique_ptr<GAME::PUZZLE_OPTIONS_GAME> o;
    {
        PACK_SCOPE gui(chGuiPack);
        o = std::make_unique<GAME::PUZZLE_OPTIONS_GAME>(&rec);
    }
    table->quad.colour = uint32_t(rec.color);
    const auto px = Shot("settings_in_play_options.png", [&] { o->Draw(0); });
    ASSERT_EQ(o->colorRow->chosen, 1);
    // Each swatch shows its colour (the swatch picture is near white, tinted).
    for (int k = 0; k < 4; ++k) {
        const JBUTTON* b = o->colorRow->buttons[k];
        const uint32_t c = At(px, int(b->x), int(b->y));
        const uint32_t want = uint32_t(o->colorRow->colors[k]) & 0xFFFFFFu;
        for (int shift : {0, 8, 16}) {
            const int got = int((c >> shift) & 0xFF), exp = int((want >> shift) & 0xFF);
            EXPECT_NEAR(got, exp, 24) << "swatch " << k << " channel " << shift;
        }
    }
    // The shadow lies 8 pixels right of and below the chosen 75 x 75 button (centred on x, y):
    // just right of that button's edge it darkens the window; beside the others the window shows.
    auto besideEdge = [&](int k) {
        const JBUTTON* b = o->colorRow->buttons[k];
        int darkest = 3 * 255;
        for (int dx = 38; dx <= 46; ++dx) darkest = std::min(darkest, Lum(At(px, int(b->x) + dx, int(b->y) + 10)));
        return darkest;
    };
    for (int k : {0, 2, 3}) EXPECT_LT(besideEdge(1) + 60, besideEdge(k)) << "beside button " << k;
}

TEST_F(SettingsDraw, SettingsDialogShowsItsRows) {
    PUZZLE_PLAYER_PROFILE rec;
    rec.musicVolume = 0.45f;
    rec.soundVolume = 0.8f;
    rec.cursor = 1;
    rec.fastCollector = 0;
    std::unique_ptr<GAME::PUZZLE_SETTINGS> s;
    {
        PACK_SCOPE gui(chGuiPack);
        s = std::make_unique<GAME::PUZZLE_SETTINGS>(chCheckBox, fontMain, &rec);
    }
    const auto px = Shot("settings_dialog.png", [&] { s->Draw(0); });
    // The window is drawn at the centre (not the table's colour there).
    EXPECT_NE(At(px, 512, 384), At(px, 5, 5));
    // The ticked cursor box shows its tick; the unticked fast-collector box shows the window
    // in its middle, as the window shows beside it.
    const int cy = int(s->cursorBox->y), empty = Lum(At(px, int(s->fastCollectorBox->x), cy));
    EXPECT_LT(Lum(At(px, int(s->cursorBox->x), cy)) + 150, empty);
    EXPECT_NEAR(empty, Lum(At(px, int(s->fastCollectorBox->x) - 60, cy)), 40);
}

// The fast-collector box's label (the default text) is centred on the box as the cursor box's
// label is on its box: the label is placed 10 px above the box, which centres a
// label of two lines; the one-line default sat 8 px high.
TEST_F(SettingsDraw, CheckBoxLabelsSitOnTheirBoxes) {
    PUZZLE_PLAYER_PROFILE rec;
    std::unique_ptr<GAME::PUZZLE_SETTINGS> s;
    {
        PACK_SCOPE gui(chGuiPack);
        s = std::make_unique<GAME::PUZZLE_SETTINGS>(chCheckBox, fontMain, &rec);
    }
    const auto labelled = Shot("settings_box_labels.png", [&] { s->Draw(0); });
    const char* keptFast = chTEXT_GAME_FAST_COLLECTOR;
    const char* keptCursor = chTEXT_GAME_CURSOR;
    chTEXT_GAME_FAST_COLLECTOR = chTEXT_GAME_CURSOR = "";
    const auto bare = Shot("settings_box_labels_bare.png", [&] { s->Draw(0); });
    chTEXT_GAME_FAST_COLLECTOR = keptFast;
    chTEXT_GAME_CURSOR = keptCursor;
    // The middle of the rows where a label's ink lies, within [x0, x1) around the box's row.
    auto inkMiddle = [&](int x0, int x1, int boxY) {
        int top = kH, bottom = -1;
        for (int y = boxY - 40; y < boxY + 40; ++y)
            for (int x = x0; x < x1; ++x)
                if (At(labelled, x, y) != At(bare, x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
        EXPECT_GE(bottom, top) << "no label";
        return (top + bottom + 1) / 2.0;
    };
    const JBUTTONCHK* fast = s->fastCollectorBox;
    const JBUTTONCHK* cursor = s->cursorBox;
    const double fastMiddle = inkMiddle(int(fast->x) - 260, int(fast->x) - 30, int(fast->y));
    const double cursorMiddle = inkMiddle(int(cursor->x) - 330, int(cursor->x) - 30, int(cursor->y));
    EXPECT_NEAR(cursorMiddle - cursor->y, fastMiddle - fast->y, 3.0)
        << "the cursor label's middle is " << cursorMiddle - cursor->y << " from its box, the fast collector's "
        << fastMiddle - fast->y;
    EXPECT_NEAR(fastMiddle, fast->y, 4.0);
}

}  // namespace
