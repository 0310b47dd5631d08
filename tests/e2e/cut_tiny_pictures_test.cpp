// The real game in a game folder whose picture pack holds only tiny pictures (1x24, 48x1, 12x12,
// 2x1 and 24x48 texels, behind ordinary thumbnails), with real X input: a picture too small to
// give every piece picture of its own is refused with the menu's "cannot be cut" notice and
// nothing is cut; 24x48 takes the largest side it can (one across, two pieces of 24 texels) and
// is played to its win by dragging; a save made for a 600x600 picture whose picture is now 12x12
// is refused by the same rule when the saves page is filled, and never cut. Screenshots of the
// notice and of the tiny table are kept beside the test ("cut_tiny_e2e_*.png").
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/game_driver.h"
#include "unit/packs_writer.h"

namespace {

namespace fs = std::filesystem;
using e2e::Piece;
using e2e::TableView;
using testutil::ReadBytes;
using testutil::Shell;

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

struct Tiny {
    const char* entry;
    int w, h;
};
// In catalogue order; all but the last are too small for any cut the rule allows.
const Tiny kPictures[] = {
    {"t1x24.png", 1, 24}, {"t48x1.png", 48, 1},   {"t12x12.png", 12, 12},
    {"t2x1.png", 2, 1},   {"t24x48.png", 24, 48},
};

std::string PngBytes(const std::string& scratch, int w, int h) {
    plat::Image img;
    img.w = w;
    img.h = h;
    img.argb.resize(size_t(w) * size_t(h));
    for (size_t i = 0; i < img.argb.size(); ++i)
        img.argb[i] = 0xFF000000u | ((uint32_t(i) * 2654435761u) >> 8) | 0x204060u;
    EXPECT_TRUE(plat::WritePNG(scratch, img));
    return ReadBytes(scratch);
}

class TinyPictures : public e2e::GameDriver {
  protected:
    void SetUp() override {
        GameDriver::SetUp();
        if (IsSkipped()) return;
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
        // The built packs, but a picture pack of tiny pictures of the test's own.
        fs::remove(dir + "/game/DATA");
        fs::create_directories(dir + "/game/DATA");
        for (const auto& e : fs::directory_iterator(fs::path(PELMORA_GAME_DIR) / "DATA"))
            if (e.path().filename() != "low")
                fs::create_symlink(e.path(), dir + "/game/DATA/" + e.path().filename().string());
        std::vector<testpack::Entry> entries;
        for (const Tiny& t : kPictures)
            entries.push_back({t.entry, PngBytes(dir + "/scratch.png", t.w, t.h)});
        // The picture a save was made on at 600x600, since replaced by a 12x12 one.
        entries.push_back({"sq.png", PngBytes(dir + "/scratch.png", 12, 12)});
        testpack::WritePack(dir + "/game/DATA/low", entries);
        std::ofstream xml(dir + "/game/pzls.xml", std::ios::trunc);
        xml << "<?xml version=\"1.0\"?>\n<catalogue><group>";
        for (const Tiny& t : kPictures)
            xml << "<pic adrSm=\"lnd04.jpg\" amount=\"48\" rot=\"0\" adrFm=\"" << t.entry << "\"/>";
        // A second page, so that the game logs where the first page's thumbnails are.
        for (int i = 0; i < 4; ++i)
            xml << "<pic adrSm=\"lnd04.jpg\" amount=\"48\" rot=\"0\" adrFm=\"t24x48.png\"/>";
        xml << "</group></catalogue>\n";
    }
    // A drag as a hand makes it: press, move in steps with the button held, rest, release.
    void DragPiece(int x0, int y0, int x1, int y1) {
        Focus();
        auto move = [&](int lx, int ly) {
            auto [x, y] = ToWindow(lx, ly);
            return "mousemove --window " + win + " " + std::to_string(x) + " " + std::to_string(y);
        };
        // Appended, not "literal" + a temporary: GCC 12 at -O3 warns inside that operator (bug
        // 105651).
        std::string cmd = "xdotool ";
        cmd += move(x0, y0);
        cmd += " sleep 0.1 mousedown 1 sleep 0.12";
        for (int k = 1; k <= 5; ++k) {
            cmd += ' ';
            cmd += move(x0 + (x1 - x0) * k / 5, y0 + (y1 - y0) * k / 5);
            cmd += " sleep 0.05";
        }
        Shell(cmd + " sleep 0.15 mouseup 1");
    }
    // The save of a 6 x 6 cut of the 600x600 picture "sq.png": every piece loose.
    static std::string SaveOfTheLargePicture() {
        std::string xml =
            "<?xml version=\"1.0\"?>\n<Save ImgAdr=\"sq.png\" ImgSmAdr=\"lnd04.jpg\" "
            "ImgPkAdr=\"DATA/low\" "
            "ImgPss=\"6047\" Min=\"6\" distort=\"100\" typeborder=\"0\" fly=\"false\" "
            "frame=\"false\" "
            "regT=\"3\" regTa=\"30\" regH=\"0\" regCg=\"0\" regSc=\"0\" regPf=\"0\" regBr=\"20\" "
            "regF=\"36\" "
            "rt=\"false\" regGVN=\"0\" regGVN2=\"0\" regFastGlue=\"0\" regFinishP=\"0\" "
            "regRes=\"786432\" "
            "cstr=\"0\">\n";
        for (int i = 0; i < 36; ++i)
            xml += "\t<Piece posx=\"" + std::to_string(200 + 60 * (i % 6)) + "\" posy=\"" +
                   std::to_string(150 + 60 * (i / 6)) + "\" trt=\"0\" nstr=\"0\" BK=\"0\"/>\n";
        return xml + "</Save>\n";
    }
};

TEST_F(TinyPictures, TooSmallIsRefusedTheRestIsCutWholeAndWonAndAShrunkSaveIsRefused) {
    Start();
    WaitForMenu();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitLog("layout thumb4 ")) << Log();

    // Each picture too small for any cut: selected and played, the menu stays with its notice.
    for (int i = 0; i < 4; ++i) {
        const Tiny& t = kPictures[i];
        SCOPED_TRACE(t.entry);
        ASSERT_TRUE(
            ClickUntil("thumb" + std::to_string(i), "layout selected 1 " + std::to_string(i)))
            << Log();
        const std::string line = "start: a " + std::to_string(t.w) + "x" + std::to_string(t.h) +
                                 " picture cannot be cut";
        ASSERT_TRUE(ClickUntil("play", line)) << Log();
        if (i == 0) {
            Shell("xdotool mousemove --window " + win + " 5 5");
            Sleep(600);
            Screenshot("cut_tiny_e2e_notice.png");
        }
    }
    EXPECT_EQ(Count("narezator"), 0) << "nothing was cut";
    EXPECT_FALSE(Reaped());

    // A save in the player's folder made for the picture before it shrank.
    std::string folder;
    WaitFor(
        [&] {
            if (fs::exists(Root()))
                for (const auto& e : fs::directory_iterator(Root()))
                    if (e.is_directory()) folder = e.path().string();
            return !folder.empty();
        },
        10);
    ASSERT_FALSE(folder.empty()) << "no player folder";
    { std::ofstream(folder + "/1.pzl", std::ios::trunc) << SaveOfTheLargePicture(); }

    // The options screen refuses a picture that allows no count, and offers 24x48 the one it
    // allows: its preview is cut one across into two pieces.
    ASSERT_TRUE(ClickUntil("thumb2", "layout selected 1 2")) << Log();
    ASSERT_TRUE(
        ClickUntil("change", "start: a 12x12 picture cannot be cut with any number of pieces"))
        << Log();
    ASSERT_TRUE(ClickUntil("thumb4", "layout selected 1 4")) << Log();
    ASSERT_TRUE(ClickUntil("change", "layout previewStart 1 2")) << Log();
    ASSERT_TRUE(WaitLog("layout optionsBack ")) << Log();
    Sleep(600);
    Screenshot("cut_tiny_e2e_options.png");
    const int previews = Count("~PUZZLE_PIECES_SYSTEM() OK!");
    ASSERT_TRUE(ClickUntil("optionsBack", "~PUZZLE_PIECES_SYSTEM() OK!")) << Log();
    ASSERT_GT(Count("~PUZZLE_PIECES_SYSTEM() OK!"), previews);

    // 24x48 at the catalogue's 6 across would leave 4-texel cells: it is cut one across.
    ASSERT_TRUE(ClickUntil("play", "start: t24x48.png Min 1 ")) << Log();
    EXPECT_GE(
        Count("start: a 24x48 picture cannot be cut with 6 pieces on its short side; cut with 1"),
        1)
        << Log();
    ASSERT_TRUE(WaitLog("table end", 1, 60)) << Log();
    TableView t = TableAtRest();
    ASSERT_EQ(t.cols, 1);
    ASSERT_EQ(t.rows, 2);
    ASSERT_EQ(t.count, 2);
    EXPECT_EQ(Count("cells found no region"), 0) << Log();
    // The start help comes after three seconds; Return closes it.
    Sleep(3500);
    Key("Return", 13);
    Sleep(300);
    Shell("xdotool mousemove --window " + win + " 5 5");
    Sleep(300);
    Screenshot("cut_tiny_e2e_table.png");

    for (int guard = 0; guard < 12 && Count("Level win OK") == 0 && !Reaped(); ++guard) {
        t = TableAtRest();
        const Piece* p = nullptr;
        for (const Piece& q : t.pieces)
            if (!t.AtHome(q)) p = &q;
        if (!p) break;
        const int before = Count("table end");
        DragPiece(p->x, p->y, t.HomeX(*p), t.HomeY(*p));
        if (!WaitLog("table end", before + 1, 8)) {
            // The press opened the pocket help instead of picking: close it and try again.
            Key("Return", 13);
            Sleep(400);
        }
    }
    ASSERT_TRUE(WaitLog("Level win OK", 1, 30)) << Log();
    ASSERT_TRUE(WaitLog("layout winOk", 1, 5)) << Log();
    Sleep(800);
    const int tables = Count("~PUZZLE_PIECES_SYSTEM() OK!");
    Click("winOk");
    ASSERT_TRUE(WaitLog("~PUZZLE_PIECES_SYSTEM() OK!", tables + 1, 10)) << Log();

    // Back in the menu the saves page is filled again: the save is refused against the picture
    // as it now is, kept, and never cut.
    ASSERT_TRUE(WaitLog(
        "save skipped, the file is kept: Min 6 past the cut's limit for a 12x12 picture", 1, 10))
        << Log();
    EXPECT_TRUE(fs::exists(folder + "/1.pzl"));
    EXPECT_EQ(Count("narezator"), 1) << "only the 24x48 picture was cut";

    Key("Escape", 27);
    if (WaitLog("layout quitYes", 1, 10)) Click("quitYes");
    EXPECT_EQ(WaitExit(), 108);
}

}  // namespace
