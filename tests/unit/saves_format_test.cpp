// The saved-puzzle file on its own: the exact bytes the writer produces, the per cent a
// distortion is stored as, the numbered path a new save takes, and the reader's refusal of
// damaged or hostile files. No game state, no display.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GAME/data/save_format.h"
#include "GAME/data/save_paths.h"
#include "platform/files.h"
#include "unit/test_support.h"

namespace fs = std::filesystem;

namespace {

SAVE_RECORD TwoPieceRecord() {
    SAVE_RECORD r;
    r.ImgAdr = "pic01.jpg";
    r.ImgSmAdr = "pic01_sm.jpg";
    r.ImgPkAdr = "DATA/low";
    r.Min = 3;
    r.distort = DistortPercent(0.29f);
    r.regT = 12.345678f;
    r.regTa = 754.5f;
    r.regH = 2;
    r.regCg = 5;
    r.regSc = 1200;
    r.regPf = 17;
    r.regF = 3;
    r.rt = true;
    r.regGVN2 = 1;
    r.regFastGlue = 1;
    r.regFinishP = 4;
    r.regRes = 480000;
    r.cstr = 7;
    r.pieces = {{512.25f, 300, 0, 0, 0}, {1023.456f, 300, 1, 7, 0}};
    return r;
}

// A record that passes every check: a 3 x 3 puzzle.
std::string ValidXml(const std::string& rootExtra = "", const std::string& firstPiece =
                                                               "<Piece posx=\"100\" posy=\"100\" trt=\"0\" nstr=\"0\" BK=\"0\"/>") {
    std::string xml = "<?xml version=\"1.0\"?>\n<Save ImgAdr=\"a.jpg\" Min=\"3\" regF=\"9\" regBr=\"8\" " +
                      rootExtra + ">" + firstPiece;
    for (int i = 1; i < 9; ++i) xml += "<Piece posx=\"200\" posy=\"300\" trt=\"1\" nstr=\"0\" BK=\"0\"/>";
    return xml + "</Save>";
}

}  // namespace

TEST(SaveFormat, WriterBytesAreFixed) {
    const std::string expected =
        "<?xml version=\"1.0\"?>\n"
        "<Save ImgAdr=\"pic01.jpg\" ImgSmAdr=\"pic01_sm.jpg\" ImgPkAdr=\"DATA/low\" ImgPss=\"6047\" "
        "Min=\"3\" distort=\"29\" typeborder=\"0\" fly=\"false\" frame=\"false\" regT=\"12.3457\" "
        "regTa=\"754.5\" regH=\"2\" regCg=\"5\" regSc=\"1200\" regPf=\"17\" regBr=\"0\" regF=\"3\" "
        "rt=\"true\" regGVN=\"0\" regGVN2=\"1\" regFastGlue=\"1\" regFinishP=\"4\" regRes=\"480000\" "
        "cstr=\"7\">\n"
        "\t<Piece posx=\"512.25\" posy=\"300\" trt=\"0\" nstr=\"0\" BK=\"0\" />\n"
        "\t<Piece posx=\"1023.46\" posy=\"300\" trt=\"1\" nstr=\"7\" BK=\"0\" />\n"
        "</Save>\n";
    EXPECT_EQ(SaveXml(TwoPieceRecord()), expected);
}

TEST(SaveFormat, ReadBackWritesTheSameBytes) {
    const std::string first = SaveXml(TwoPieceRecord());
    SAVE_RECORD back;
    std::string why;
    // Two pieces are too few for a real 3 x 3 puzzle: give it nine.
    SAVE_RECORD nine = TwoPieceRecord();
    nine.pieces.resize(9, {40.5f, 60.125f, 3, 2, 1});
    const std::string bytes = SaveXml(nine);
    ASSERT_TRUE(ParseSave(bytes, back, why)) << why;
    EXPECT_EQ(SaveXml(back), bytes);
    EXPECT_EQ(back.distort, 29);
    EXPECT_TRUE(back.rt);
    EXPECT_EQ(back.pieces[8].BK, 1);
    EXPECT_NE(first, bytes);
}

// Every value of the options slider is stored as itself, so a re-cut uses the distortion
// the puzzle was cut with (truncation stored 28 for 0.29 and drifted lower on each save).
TEST(SaveFormat, DistortionIsRoundedToTheNearestPercent) {
    for (int k = 0; k <= 100; ++k) EXPECT_EQ(DistortPercent(float(k) / 100.0f), k) << k;
    EXPECT_EQ(DistortPercent(0.29f), 29);
    EXPECT_EQ(DistortPercent(0.5f), 50);
    EXPECT_EQ(DistortPercent(0.294f), 29);
    EXPECT_EQ(DistortPercent(0.296f), 30);
}

TEST(SavePaths, NewSaveTakesTheSmallestFreeNumber) {
    struct Case {
        std::vector<std::string> existing;
        int maxSave;
        std::string expected;
        bool limitLogged;
    };
    const Case cases[] = {
        {{}, 150, "1.pzl", false},
        {{"1.pzl", "3.pzl"}, 150, "2.pzl", false},
        {{"1.pzl", "2.pzl/"}, 150, "3.pzl", false},  // a folder of that name is taken too
        {{"1.pzl", "2.pzl"}, 3, "3.pzl", true},      // all below the limit taken: go past it
        {{}, 1, "1.pzl", true},                      // a limit of 1 or less still saves
        {{}, 0, "1.pzl", true},
    };
    for (const Case& c : cases) {
        testutil::TempDir dir("pelmora_savepath_");
        for (const std::string& name : c.existing) {
            if (name.back() == '/')
                fs::create_directory(dir / name);
            else
                ASSERT_TRUE(plat::WriteAll(dir / name, "old"));
        }
        testing::internal::CaptureStdout();
        const std::string path = NewSavePath(dir.path + "/", c.maxSave);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(path, dir / c.expected) << c.maxSave;
        EXPECT_EQ(log.find("save limit exceeded") != std::string::npos, c.limitLogged) << log;
        for (const std::string& name : c.existing)
            if (name.back() != '/') {
                EXPECT_EQ(testutil::ReadBytes(dir / name), "old") << name;
            }
    }
}

TEST(SavePaths, WriteReplacesWholeFileAndFailsCleanly) {
    testutil::TempDir dir("pelmora_savewrite_");
    const std::string path = dir / "4.pzl";
    ASSERT_TRUE(WriteSaveFile(path, "first"));
    ASSERT_TRUE(WriteSaveFile(path, "second"));
    EXPECT_EQ(testutil::ReadBytes(path), "second");
    EXPECT_FALSE(WriteSaveFile(dir / "missing/1.pzl", "x"));
    // No temporary file is left behind to be listed later.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir.path)) {
        EXPECT_EQ(e.path().filename(), "4.pzl");
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(SaveFormat, DamagedOrHostileSavesAreRefused) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string manyPieces = "<Save ImgAdr=\"a.jpg\" Min=\"3\" regF=\"1\">";
    for (int i = 0; i < kSaveMaxPieces + 1; ++i) manyPieces += "<Piece/>";
    manyPieces += "</Save>";
    const Case cases[] = {
        {"empty file", ""},
        {"not XML", "this is not a save"},
        {"truncated", ValidXml().substr(0, 120)},
        {"other root", "<Other ImgAdr=\"a.jpg\" Min=\"3\"/>"},
        {"Min 25", ValidXml().replace(ValidXml().find("Min=\"3\""), 7, "Min=\"25\"")},
        {"Min 0", ValidXml().replace(ValidXml().find("Min=\"3\""), 7, "Min=\"0\"")},
        {"Min 65", ValidXml().replace(ValidXml().find("Min=\"3\""), 7, "Min=\"65\"")},
        {"Min not a number", ValidXml().replace(ValidXml().find("Min=\"3\""), 7, "Min=\"x\"")},
        {"no picture", ValidXml().replace(ValidXml().find("ImgAdr=\"a.jpg\""), 14, "")},
        {"fewer pieces than Min x Min", "<Save ImgAdr=\"a.jpg\" Min=\"3\" regF=\"1\"><Piece/></Save>"},
        {"absurd piece count", manyPieces},
        {"nan coordinate", ValidXml("", "<Piece posx=\"nan\" posy=\"1\"/>")},
        {"infinite coordinate", ValidXml("", "<Piece posx=\"1\" posy=\"-inf\"/>")},
        {"huge coordinate", ValidXml("", "<Piece posx=\"1e30\" posy=\"1\"/>")},
        {"far off the table", ValidXml("", "<Piece posx=\"20000\" posy=\"1\"/>")},
        {"negative group", ValidXml("", "<Piece posx=\"1\" posy=\"1\" nstr=\"-3\"/>")},
        {"negative joins", ValidXml("regCg=\"-1\"")},
        {"more joins than pieces", ValidXml("regCg=\"10\"")},
        {"no part left", ValidXml().replace(ValidXml().find("regF=\"9\""), 8, "regF=\"0\"")},
        {"negative score", ValidXml("regSc=\"-5\"")},
        {"infinite time", ValidXml("regTa=\"inf\"")},
        {"negative time", ValidXml("regT=\"-1\"")},
    };
    for (const Case& c : cases) {
        SAVE_RECORD r;
        std::string why;
        EXPECT_FALSE(ParseSave(c.bytes, r, why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(SaveFormat, ReaderToleratesWhatTheGameCanCopeWith) {
    SAVE_RECORD r;
    std::string why;
    // Text between pieces and unknown attributes are ignored; a missing attribute reads as 0;
    // a huge turn count is kept for the loader to fold.
    std::string xml = ValidXml("extra=\"1\" typeborder=\"1\"", "<Piece posx=\"5\" posy=\"6\" trt=\"2000000001\"/>");
    xml.insert(xml.find("<Piece"), "stray text");
    ASSERT_TRUE(ParseSave(xml, r, why)) << why;
    EXPECT_EQ(r.pieces.size(), 9u);
    EXPECT_EQ(r.pieces[0].trt, 2000000001);
    EXPECT_EQ(r.pieces[0].nstr, 0);
    EXPECT_EQ(r.typeborder, 1);  // stored as a flag
    EXPECT_EQ(r.regRes, 0);
}

TEST(SaveFormat, UnreadableFilesAreRefused) {
    testutil::TempDir dir("pelmora_saveread_");
    SAVE_RECORD r;
    std::string why;
    EXPECT_FALSE(ReadSave(dir / "none.pzl", r, why));
    fs::create_directory(dir / "folder.pzl");
    EXPECT_FALSE(ReadSave(dir / "folder.pzl", r, why));
}

// A position is logged and compared as the file holds it: a piece resting a hair below a whole
// pixel is stored, and loads, on that pixel, and storing what was loaded changes nothing.
TEST(SaveFormat, StoredRealIsWhatALoadGivesBack) {
    const float cases[] = {162.99998f, 169.99997f, 512.25f, 1023.4567f, -0.0004f, 16383.99f, 0.0f};
    for (float v : cases) {
        const float stored = StoredReal(v);
        SAVE_RECORD r = TwoPieceRecord();
        r.pieces.resize(9, {v, v, 0, 0, 0});
        SAVE_RECORD back;
        std::string why;
        ASSERT_TRUE(ParseSave(SaveXml(r), back, why)) << why;
        EXPECT_EQ(back.pieces[8].posx, stored) << v;
        EXPECT_EQ(StoredReal(stored), stored) << v;
    }
    EXPECT_EQ(int(StoredReal(162.99998f)), 163);
}
