// Saves and the piece-count rule on the real pieces system (null GPU device, fake clock): a save
// the game writes loads again for pictures of every shape the rule allows, at both ends of the
// sides it allows; saves crafted at and past each end of the rule are refused before anything is
// cut, or load and play on; a save whose picture has since been replaced by a tiny one is
// refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GAME/data/piece_rule.h"
#include "GAME/data/save_format.h"
#include "GAME/play/save_file.h"
#include "ST/sprite.h"
#include "platform/files.h"
#include "platform/image.h"
#include "play_interact_world.h"
#include "unit/test_support.h"

namespace {

using playtest::JoinOne;
using playtest::JoinUntil;
using playtest::World;

constexpr int kArea = 480000;

class SaveMinRule : public ::testing::Test {
  protected:
    testutil::TempDir folder{"pelmora_saveminrule_"};
    std::string Folder() const { return folder.path + "/"; }

    // Saves the table in w to a new file, then checks that the file passes the load checks and
    // loads into a fresh system whose own save gives the same bytes. The loaded system replaces
    // the one in w.
    void SaveAndLoadAgain(World& w, const std::string& what) {
        SCOPED_TRACE(what);
        // A loaded puzzle is saved back to its own file.
        const std::string path = w.sys->saveFile.empty() ? Folder() + "1.pzl" : w.sys->saveFile;
        if (w.sys->saveFile.empty()) std::remove(path.c_str());
        ASSERT_TRUE(w.sys->SavePuzzle(Folder().c_str(), kArea));
        const std::string bytes = testutil::ReadBytes(path);
        SAVE_RECORD read;
        std::string why;
        ASSERT_TRUE(GAME::CheckSavedPuzzle(path, read, why)) << why << "\n" << bytes.substr(0, 400);
        EXPECT_EQ(read.Min, w.sys->Min);
        auto* loaded = new GAME::PUZZLE_PIECES_SYSTEM();
        ASSERT_EQ(loaded->LoadSave(path.c_str(), nullptr, kArea), 0);
        loaded->Reset(0);
        EXPECT_EQ(loaded->grid.size(), w.sys->grid.size());
        ASSERT_TRUE(loaded->SavePuzzle(Folder().c_str(), kArea));
        EXPECT_EQ(testutil::ReadBytes(path), bytes);
        delete w.sys;
        w.sys = loaded;
        w.Frames(5);
    }
};

// Every save the game writes loads again: pictures from square to the longest strip the rule
// allows (48 pieces of the smallest cell across, one down), lying and standing, cut with the
// fewest pieces across that make a puzzle of several and with the most the rule allows.
TEST_F(SaveMinRule, EverySaveTheGameWritesLoadsAgain) {
    struct Shape {
        int longSide, shortSide;
    } const shapes[] = {
        {330, 330},  {440, 330}, {587, 330},
        {660, 330},  {900, 300}, {1600, 200},
        {1300, 100}, {2400, 50}, {48 * kMinCutCell, kMinCutCell},
    };
    for (const Shape& shape : shapes)
        for (const bool standing : {false, true}) {
            const int W = standing ? shape.shortSide : shape.longSide;
            const int H = standing ? shape.longSide : shape.shortSide;
            const int largest = CutLargestShortSide(W, H);
            ASSERT_GE(largest, 1) << W << "x" << H;
            int fewest = 1;
            while (fewest < largest && CutGrid(W, H, fewest).cols * CutGrid(W, H, fewest).rows < 2)
                ++fewest;
            while (fewest < largest && !CutGridAllowed(W, H, fewest)) ++fewest;
            for (const int Min : {fewest, largest}) {
                const std::string what =
                    std::to_string(W) + "x" + std::to_string(H) + " Min " + std::to_string(Min);
                SCOPED_TRACE(what);
                ASSERT_TRUE(CutGridAllowed(W, H, Min));
                World w;
                ASSERT_TRUE(w.StartPuzzle(W, H, Min, standing, 1.0f));
                if (w.sys->grid.size() < 2) continue;  // one piece: solved as it lands, never saved
                SaveAndLoadAgain(w, what + " as cut");
                // Joins on a table of many small pieces are the play tests' business.
                if (w.sys->regF < 3 || w.sys->grid.size() > 40) continue;
                ASSERT_TRUE(JoinUntil(w, w.sys->regF - 1));
                SaveAndLoadAgain(w, what + " after a join");
            }
        }
}

// Saves crafted at and past each end of the rule, for a picture they were not made on: refused
// with a reason before anything is cut and the file kept, or loaded and played on to the win
// (or, for the largest puzzle, to a join and a save that loads again).
TEST_F(SaveMinRule, SavesAtEachEndOfTheRuleAreRefusedOrPlayOn) {
    struct Row {
        const char* what;
        int W, H, Min;
        bool accepted;
        const char* reason;  // part of the refusal's reason
    } const rows[] = {
        {"no piece across", 900, 300, 0, false, "cut's limits"},
        {"one piece across a strip", 900, 300, 1, true, ""},
        {"one piece across, 48 along", 48 * kMinCutCell, kMinCutCell, 1, true, ""},
        {"one piece across, 49 along", 49 * kMinCutCell, kMinCutCell, 1, false, "cut's limit"},
        {"the most across", 624, 312, kMaxCutShortSide, true, ""},
        {"one past the most", 1000, 1000, kMaxCutShortSide + 1, false, "cut's limits"},
        {"Min 64, once read", 1000, 1000, 64, false, "cut's limits"},
        {"cells of the smallest side", 2 * kMinCutCell, 2 * kMinCutCell, 2, true, ""},
        {"cells a texel short of it", 2 * kMinCutCell - 1, 2 * kMinCutCell - 1, 2, false,
         "cut's limit"},
        {"the last column past the picture", 600, 300, 24, false, "cut's limit"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A save of the shape the game would write: the grid the rule's cut gives, every piece
        // loose, on a picture written for it.
        World w;
        const std::string picture =
            Folder() + "p" + std::to_string(row.W) + "x" + std::to_string(row.H) + ".png";
        plat::Image img;
        img.w = row.W;
        img.h = row.H;
        img.argb.resize(size_t(row.W) * size_t(row.H));
        for (size_t i = 0; i < img.argb.size(); ++i)
            img.argb[i] = 0xFF000000u | ((uint32_t(i) * 2654435761u) >> 8) | 0x010101u;
        ASSERT_TRUE(plat::WritePNG(picture, img));
        const CUT_GRID g = CutGrid(row.W, row.H, row.Min);
        const size_t cells =
            std::min<size_t>(size_t(g.cols) * size_t(g.rows), size_t(kSaveMaxPieces));
        SAVE_RECORD r;
        r.ImgAdr = r.ImgSmAdr = picture;
        r.Min = row.Min;
        r.distort = 100;
        r.regRes = kArea;
        for (size_t i = 0; i < cells; ++i)
            r.pieces.push_back(
                {200.0f + float(i % 40) * 15, 200.0f + float(i / 40 % 20) * 15, 0, 0, 0});
        SAVE_DERIVED d;
        std::string derived;
        if (cells == size_t(g.cols) * size_t(g.rows)) {
            ASSERT_TRUE(DeriveSaveCounters(r.pieces, g.cols, g.rows, d, derived)) << derived;
        }
        r.regF = d.parts;
        r.regBr = d.borderParts;
        const std::string path = Folder() + "c.pzl";
        const std::string bytes = SaveXml(r);
        ASSERT_TRUE(plat::WriteAll(path, bytes));

        SAVE_RECORD read;
        std::string why;
        EXPECT_EQ(GAME::CheckSavedPuzzle(path, read, why), row.accepted) << why;
        if (!row.accepted) {
            EXPECT_NE(why.find(row.reason), std::string::npos) << why;
        }
        auto* loaded = new GAME::PUZZLE_PIECES_SYSTEM();
        const int result = loaded->LoadSave(path.c_str(), nullptr, kArea);
        EXPECT_EQ(result == 0, row.accepted);
        if (result != 0) {
            EXPECT_TRUE(loaded->pieces.empty()) << "never half-loaded";
            EXPECT_EQ(loaded->picture, nullptr) << "refused before the picture was read";
            EXPECT_EQ(testutil::ReadBytes(path), bytes) << "the file is kept as it is";
            delete loaded;
            continue;
        }
        loaded->Reset(0);
        w.sys = loaded;
        w.Frames(5);
        for (const PUZZLE_PIECE* p : loaded->grid) ASSERT_TRUE(p->sprite->quad.tex->contentKnown);
        if (loaded->grid.size() > 40) {
            ASSERT_TRUE(JoinUntil(w, loaded->regF - 1));
            SaveAndLoadAgain(w, "after a join");
            continue;
        }
        ASSERT_TRUE(JoinUntil(w, 2));
        SaveAndLoadAgain(w, "before the last join");
        ASSERT_TRUE(JoinOne(w));
        int solved = 0;
        for (int k = 0; k < 3000 && !solved; ++k) solved = w.Frame() == GAME::TABLE_SOLVED;
        EXPECT_TRUE(solved);
    }
}

// A save made on a 600x600 picture, the picture since replaced by a 12x12 one: refused against
// the same rule before anything is cut, and the file kept.
TEST_F(SaveMinRule, ASaveWhosePictureShrankIsRefused) {
    World w;
    ASSERT_TRUE(w.StartPuzzle(600, 600, 6, true, 1.0f));
    ASSERT_TRUE(JoinUntil(w, w.sys->regF - 1));
    ASSERT_TRUE(w.sys->SavePuzzle(Folder().c_str(), kArea));
    const std::string path = Folder() + "1.pzl";
    const std::string bytes = testutil::ReadBytes(path);
    SAVE_RECORD read;
    std::string why;
    ASSERT_TRUE(GAME::CheckSavedPuzzle(path, read, why)) << why;

    plat::Image tiny;
    tiny.w = tiny.h = 12;
    tiny.argb.assign(144, 0xFF336699u);
    ASSERT_TRUE(plat::WritePNG(w.picturePath, tiny));
    EXPECT_FALSE(GAME::CheckSavedPuzzle(path, read, why));
    EXPECT_NE(why.find("12x12"), std::string::npos) << why;
    GAME::PUZZLE_PIECES_SYSTEM sys;
    EXPECT_EQ(sys.LoadSave(path.c_str(), nullptr, kArea), -1);
    EXPECT_TRUE(sys.pieces.empty());
    EXPECT_EQ(testutil::ReadBytes(path), bytes);
}

}  // namespace
