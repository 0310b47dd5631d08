// A save the game cannot read beside one it can, in the real game under Xvfb with real X
// input: the menu opens without a word, the saves tab lists the readable save, and opening it
// brings the notice that some saves cannot be read; a click puts the notice away, the file
// stays byte for byte. The hostile save carries the score 2147483647, which no play can reach.
// Screenshots are kept next to the test ("saves_notice_e2e_*.png").
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GAME/data/piece_rule.h"
#include "GAME/data/save_format.h"
#include "e2e/game_driver.h"
#include "platform/image.h"

namespace {

namespace fs = std::filesystem;
using e2e::ReadBytes;

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A save of a 400 x 300 plain picture at Min 3 with two joins, as play could have made it.
SAVE_RECORD GoodSave(const std::string& picture) {
    const CUT_GRID g = CutGrid(400, 300, 3);
    SAVE_RECORD r;
    r.ImgAdr = picture;
    r.ImgSmAdr = "lnd04.jpg";
    r.Min = 3;
    r.distort = 29;
    r.regRes = 480000;
    r.regTa = 40.0f;
    r.regT = 3.5f;
    for (int i = 0; i < g.cols * g.rows; ++i)
        r.pieces.push_back({120.0f + 60.0f * float(i % g.cols),
                            160.0f + 60.0f * float(i / g.cols), 0,
                            i == 0 || i == 1 || i == g.cols ? 1 : 0, 0});
    SAVE_DERIVED d;
    std::string why;
    EXPECT_TRUE(DeriveSaveCounters(r.pieces, g.cols, g.rows, d, why)) << why;
    r.regCg = d.joins;
    r.regF = d.parts;
    r.regBr = d.borderParts;
    r.regSc = ScoreFloor(r.regCg) + 30;
    r.regPf = 3;
    r.cstr = 1;
    return r;
}

using SavesNotice = e2e::GameDriver;

TEST_F(SavesNotice, ASaveThatCannotBeReadIsToldWhenTheSavesPageOpens) {
    const std::string player = Root() + "/Tester";
    fs::create_directories(player);
    ASSERT_TRUE(plat::WriteAll(Root() + "/LC.pzl", "Tester"));
    plat::Image picture;
    picture.w = 400;
    picture.h = 300;
    picture.argb.assign(size_t(400 * 300), 0xFF7FA8C9u);
    ASSERT_TRUE(plat::WritePNG(dir + "/game/notice_pic.png", picture));
    const SAVE_RECORD good = GoodSave("notice_pic.png");
    SAVE_RECORD hostile = good;
    hostile.regSc = 2147483647;
    ASSERT_TRUE(plat::WriteAll(player + "/1.pzl", SaveXml(good)));
    const std::string hostileBytes = SaveXml(hostile);
    ASSERT_TRUE(plat::WriteAll(player + "/2.pzl", hostileBytes));

    Start();
    WaitForMenu();
    ASSERT_TRUE(WaitLog("layout save0 ")) << Log();
    EXPECT_EQ(Log().find("layout save1 "), std::string::npos) << "only the readable save is listed";
    EXPECT_NE(Log().find("save skipped, the file is kept: score 2147483647 impossible"),
              std::string::npos)
        << Log();
    EXPECT_EQ(Count("saves notice:"), 0) << "nothing said before the saves page opens";

    ASSERT_TRUE(ClickUntil("savesTab", "saves notice: 1 saves cannot be read")) << Log();
    Sleep(800);
    const plat::Image told = Screenshot("saves_notice_e2e_told.png");

    // A click puts the notice away (a click lost on a loaded machine is repeated); the page
    // stays, the notice does not come back. The notice sits on the book's lower half, across
    // its spine: there the shots before and after differ.
    auto centreDiffers = [&told](const plat::Image& shot) {
        if (shot.w != told.w || shot.h != told.h) return false;
        int differ = 0;
        for (int y = told.h * 70 / 100; y < told.h * 80 / 100; ++y)
            for (int x = told.w / 2 - 100; x < told.w / 2 + 100; ++x)
                differ += told.argb[size_t(y) * size_t(told.w) + size_t(x)] !=
                          shot.argb[size_t(y) * size_t(shot.w) + size_t(x)];
        return differ > 200;
    };
    bool gone = false;
    for (int attempt = 0; attempt < 3 && !gone; ++attempt) {
        Click("save0");
        Sleep(800);
        gone = centreDiffers(Screenshot("saves_notice_e2e_after.png"));
    }
    EXPECT_TRUE(gone) << "the notice was drawn over the saves page, and a click took it away";
    EXPECT_EQ(Count("saves notice:"), 1);

    Key("ctrl+q", 81);
    EXPECT_EQ(WaitExit(), 108) << Log();
    EXPECT_EQ(ReadBytes(player + "/2.pzl"), hostileBytes) << "the unreadable save is kept";
    EXPECT_TRUE(fs::exists(player + "/1.pzl"));
}

}  // namespace
