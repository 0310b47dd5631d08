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

}  // namespace
