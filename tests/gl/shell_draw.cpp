// The shell's small screens drawn by the GL renderer in a real window (Xvfb + Mesa) from the
// generated data: the three help screens, the save question (and its failed-save form), the
// notice of a win not recorded, the authors screen and the loading screen's progress. The frames are written
// next to the test ("shell_*.png") for a look; a few pixels are checked.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GAME/data/tables.h"
#include "GAME/play/save_file.h"
#include "GAME/shell/dialogs.h"
#include "GAME/shell/trophies.h"
#include "GAME/shell/loading.h"
#include "ST/app.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "gl/game_data_window.h"
#include "unit/test_support.h"

namespace {

using testutil::MadeFrom;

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
    FAQ_SCREEN help[3] = {MadeFrom<FAQ_SCREEN>(chGuiPack, FAQ_MOUSE_ROTATION),
                          MadeFrom<FAQ_SCREEN>(chGuiPack, FAQ_MOUSE),
                          MadeFrom<FAQ_SCREEN>(chGuiPack, FAQ_POCKET)};
    auto save = MadeFrom<PUZZLE_SAVE_QUEST>(chGuiPack);
    auto saveFailed = MadeFrom<PUZZLE_SAVE_QUEST>(chGuiPack, GAME::SAVE_TROUBLE_SPACE, false);
    auto saveFailedQuit = MadeFrom<PUZZLE_SAVE_QUEST>(chGuiPack, GAME::SAVE_TROUBLE_ACCESS, true);
    auto scoreLost = MadeFrom<PUZZLE_NOTICE>(chGuiPack, &chTEXT_SCORE_LOST);
    auto scoreLostNotKept = MadeFrom<PUZZLE_NOTICE>(chGuiPack, &chTEXT_SCORE_LOST_NOT_KEPT);
    const std::string winLostText = WinLostText(GAME::SAVE_TROUBLE_SPACE, true);
    const char* winLostSlot = winLostText.c_str();
    auto winLost = MadeFrom<PUZZLE_NOTICE>(chGuiPack, &winLostSlot);
    auto authors = MadeFrom<GAME::PUZZLE_AUTHORS>(chGuiPack);
    const char* names[3] = {"shell_help_mouse_rotation.png", "shell_help_mouse.png", "shell_help_pocket.png"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        help[i].timer = 3.5f;
        ExpectWindowAtCentre(Shot(names[i], [&] { help[i].Draw(0); }), bare);
        EXPECT_TRUE(help[i].shown);
    }
    ExpectWindowAtCentre(Shot("shell_save_question.png", [&] { save.Draw(0); }), bare);
    ExpectWindowAtCentre(Shot("shell_save_failed.png", [&] { saveFailed.Draw(0); }), bare);
    ExpectWindowAtCentre(Shot("shell_save_failed_quit.png", [&] { saveFailedQuit.Draw(0); }), bare);
    ExpectWindowAtCentre(Shot("shell_notice_score_lost.png", [&] { scoreLost.Draw(0); }), bare);
    ExpectWindowAtCentre(Shot("shell_notice_score_lost_not_kept.png", [&] { scoreLostNotKept.Draw(0); }),
                         bare);
    ExpectWindowAtCentre(Shot("shell_notice_win_lost.png", [&] { winLost.Draw(0); }), bare);
    ExpectWindowAtCentre(Shot("shell_authors.png", [&] { authors.Draw(0); }), bare);
}

// The authors' column with the default texts: every line apart from its neighbours (the
// programmers' names ran into the "Менеджер" heading) and every line centred on the column as
// the others are (the names after the first started where the first did).
TEST_F(ShellGl, AuthorsLinesStandApartAndCentredAlike) {
    auto authors = MadeFrom<GAME::PUZZLE_AUTHORS>(chGuiPack);
    const std::vector<uint32_t> texts = Shot("shell_authors_lines.png", [&] { authors.Draw(0); });
    // The same screen without its texts: what differs is ink.
    const char** slots[] = {&chTEXT_AUTHORS_HEADER,  &chTEXT_AUTHORS_COMPANY_1,      &chTEXT_AUTHORS_ARTIST,
                            &chTEXT_AUTHORS_ARTIST_NAME, &chTEXT_AUTHORS_COMPANY_2,  &chTEXT_AUTHORS_PROGRAMMERS,
                            &chTEXT_AUTHORS_PROGRAMMERS_NAME, &chTEXT_AUTHORS_MANAGER, &chTEXT_AUTHORS_MANAGER_NAME};
    std::vector<const char*> kept;
    for (const char** s : slots) kept.push_back(*s), *s = "";
    const std::vector<uint32_t> bare = Shot("shell_authors_bare.png", [&] { authors.Draw(0); });
    for (size_t i = 0; i < kept.size(); ++i) *slots[i] = kept[i];

    // The column: centred at cx + W / 5, below the heading, above the OK button.
    const int tx = kW / 2 + authors.imageWidth / 5;
    const int x0 = tx - 190, x1 = tx + 190, y0 = kH / 2 - 230, y1 = kH / 2 + 140;
    auto ink = [&](int x, int y) { return At(texts, x, y) != At(bare, x, y); };
    struct Band {
        int top, bottom, left, right;
    };
    std::vector<Band> bands;
    for (int y = y0; y < y1; ++y) {
        int left = x1, right = x0 - 1;
        for (int x = x0; x < x1; ++x)
            if (ink(x, y)) left = std::min(left, x), right = std::max(right, x);
        if (right < left) continue;
        if (!bands.empty() && bands.back().bottom == y - 1) {
            Band& b = bands.back();
            b.bottom = y, b.left = std::min(b.left, left), b.right = std::max(b.right, right);
        } else {
            bands.push_back({y, y, left, right});
        }
    }
    // Quarrow, Художник, Анна Кистева, Pelmora Team, Программисты, three names, Менеджер,
    // Мария Планова: ten lines, each of its own.
    ASSERT_EQ(bands.size(), 10u) << "lines that touch read as one";
    auto gap = [&](size_t i) { return bands[i + 1].top - bands[i].bottom; };  // below line i
    for (size_t i = 0; i + 1 < bands.size(); ++i) EXPECT_GE(gap(i), 3) << "lines " << i << " and " << i + 1 << " touch";
    // Each role heading (Художник, Программисты, Менеджер) stands nearer its own names than the
    // line above it.
    for (size_t heading : {1u, 4u, 8u})
        EXPECT_GT(gap(heading - 1), gap(heading)) << "the heading of line " << heading << " sits on the line above it";
    for (size_t i = 0; i < bands.size(); ++i) {
        const int centre = (bands[i].left + bands[i].right + 1) / 2;
        EXPECT_LE(std::abs(centre - tx), 4) << "line " << i << " is centred at " << centre << ", the column at " << tx;
    }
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
