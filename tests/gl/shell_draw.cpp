// The shell's small screens drawn by the GL renderer in a real window (Xvfb + Mesa) from the
// generated data: the three help screens, the save question (and its failed-save form), the
// notice of a win not recorded, the authors screen and the loading screen's progress. The frames are written
// next to the test ("shell_*.png") for a look; a few pixels are checked.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GAME/data/tables.h"
#include "GAME/shell/dialogs.h"
#include "GAME/shell/loading.h"
#include "ST/app.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "gl/game_data_window.h"

namespace {

class ShellGl : public testgl::GameDataWindowTest {
protected:
    // A dialog's window covers the screen centre: its paper differs from the table behind.
    void ExpectWindowAtCentre(const std::vector<uint32_t>& shot, const std::vector<uint32_t>& bare) {
        EXPECT_NE(At(shot, kW / 2, kH / 2 - 20), At(bare, kW / 2, kH / 2 - 20));
        EXPECT_EQ(At(shot, 5, 5), At(bare, 5, 5)) << "the corner is left alone";
    }
};

TEST_F(ShellGl, HelpScreensQuestionAndAuthors) {
    const std::vector<uint32_t> bare = Shot("shell_bare.png", [] {});
    SelectGuiPack();
    std::unique_ptr<FAQ_SCREEN> help[3] = {std::make_unique<FAQ_SCREEN>(FAQ_MOUSE_ROTATION),
                                           std::make_unique<FAQ_SCREEN>(FAQ_MOUSE),
                                           std::make_unique<FAQ_SCREEN>(FAQ_POCKET)};
    PUZZLE_SAVE_QUEST save, saveFailed(true);
    PUZZLE_NOTICE scoreLost(&chTEXT_SCORE_LOST);
    GAME::PUZZLE_AUTHORS authors;
    ClearPack();
    const char* names[3] = {"shell_help_mouse_rotation.png", "shell_help_mouse.png", "shell_help_pocket.png"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        help[i]->timer = 3.5f;
        ExpectWindowAtCentre(Shot(names[i], [&] { help[i]->Draw(0); }), bare);
        EXPECT_TRUE(help[i]->shown);
    }
    ExpectWindowAtCentre(Shot("shell_save_question.png", [&] { save.Draw(0); }), bare);
    ExpectWindowAtCentre(Shot("shell_save_failed.png", [&] { saveFailed.Draw(0); }), bare);
    ExpectWindowAtCentre(Shot("shell_notice_score_lost.png", [&] { scoreLost.Draw(0); }), bare);
    ExpectWindowAtCentre(Shot("shell_authors.png", [&] { authors.Draw(0); }), bare);
}

TEST_F(ShellGl, LoadingProgress) {
    fontLoading = fontBig;
    if (fontLoading->page) fontLoading->page->quad.colour = 0xFFFFFFFF;
    GAME::LOADING_SCREEN screen;
    screen.progress = 42;
    const std::vector<uint32_t> shot = Shot("shell_loading.png", [&] { screen.Draw(0); });
    // The progress window sits on the table at the centre; the percentage below its middle
    // is drawn in white.
    int white = 0;
    for (int y = kH / 2 + 110; y < kH / 2 + 150; ++y)
        for (int x = kW / 2 - 60; x < kW / 2 + 40; ++x) white += At(shot, x, y) == 0xFFFFFFu;
    EXPECT_GT(white, 20);
    fontLoading = nullptr;
}

}  // namespace
