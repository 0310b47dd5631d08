// Saving a puzzle in play and loading it back on the real pieces system (null GPU device,
// fake clock): pieces joined, turned and parked are where they were, and a second save of
// the loaded puzzle is byte for byte the first. Also the writer's refusals, the loader's
// refusals of saves that do not fit their picture, and the other-resolution message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "GAME/data/save_format.h"
#include "GAME/play/resolution_message.h"
#include "GAME/play/save_file.h"
#include "ST/button.h"
#include "ST/sprite.h"
#include "platform/files.h"
#include "play_interact_world.h"
#include "unit/test_support.h"

namespace fs = std::filesystem;

namespace {

using playtest::Point;
using playtest::World;

constexpr int kArea = 480000;

bool SameUnit(const PUZZLE_PIECE* a, const PUZZLE_PIECE* b) {
    return a == b || (a->nstr != 0 && a->nstr == b->nstr);
}

// Joins one more piece to grid[0]'s unit the way a player would: a visible piece with a grid
// neighbour in that unit is turned upright with right clicks and dragged beside it.
bool JoinOne(World& w) {
    GAME::PUZZLE_PIECES_SYSTEM& s = *w.sys;
    const PUZZLE_PIECE* anchor = s.grid[0];
    for (PUZZLE_PIECE* p : s.grid) {
        if (SameUnit(p, anchor)) continue;
        const Point c = World::PosOf(p);
        const int hit = s.PieceAtPoint(c.x, c.y);
        if (hit == 0 || !SameUnit(s.pieces[hit - 1], p)) continue;
        const int neighbours[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
        for (const auto& d : neighbours) {
            const int col = p->col + d[0], row = p->row + d[1];
            if (col < 0 || row < 0 || col >= s.cols || row >= s.rows) continue;
            const PUZZLE_PIECE* q = s.grid[row * s.cols + col];
            if (!SameUnit(q, anchor)) continue;
            for (int k = (4 - p->trt) % 4; k > 0; --k) w.RightClick(World::PosOf(p));
            const Point at = World::PosOf(q);
            const int joins = s.regCg;
            w.Drag(World::PosOf(p), {at.x - d[0] * p->cellW, at.y - d[1] * p->cellH});
            return s.regCg > joins;
        }
    }
    return false;
}

// Brings grid[0] home upright, then joins until `parts` parts are left.
void JoinUntil(World& w, int parts) {
    GAME::PUZZLE_PIECES_SYSTEM& s = *w.sys;
    for (int k = (4 - s.grid[0]->trt) % 4; k > 0; --k) w.RightClick(World::PosOf(s.grid[0]));
    w.Drag(World::PosOf(s.grid[0]), w.Home(0, 0));
    for (int step = 0; step < 64 && s.regF > parts; ++step)
        ASSERT_TRUE(JoinOne(w)) << "no join possible at step " << step;
    ASSERT_EQ(s.regF, parts);
}

struct Case {
    const char* name;
    bool rotation;
    float distortion;
    int joins;     // -1: join until two parts are left
    int inPocket;  // loose pieces parked in the pocket
};

class SaveRoundTrip : public ::testing::TestWithParam<Case> {
  protected:
    testutil::TempDir folder{"pelmora_saves_"};
    std::string Folder() const { return folder.path + "/"; }
};

// Turns, groups, pocket flags, positions and counters survive save -> load, and the loaded
// puzzle saves back to the very same bytes (in place, not as a second numbered file).
TEST_P(SaveRoundTrip, LoadedPuzzleSavesTheSameBytes) {
    const Case c = GetParam();
    World w;
    ASSERT_TRUE(w.StartPuzzle(300, 225, 3, c.rotation, c.distortion));
    GAME::PUZZLE_PIECES_SYSTEM& s = *w.sys;
    ASSERT_EQ(s.cols * s.rows, 12);
    if (c.joins < 0) {
        ASSERT_NO_FATAL_FAILURE(JoinUntil(w, 2));
    } else if (c.joins > 0) {
        ASSERT_NO_FATAL_FAILURE(JoinUntil(w, 12 - c.joins));
    }
    if (c.rotation && c.joins == 0) {
        // One piece turned by the player and left loose.
        w.RightClick(World::PosOf(s.grid[5]));
    }
    int parked = 0;
    for (PUZZLE_PIECE* p : s.grid)
        if (parked < c.inPocket && p->nstr == 0) {
            p->BK = 1;
            ++parked;
        }
    ASSERT_EQ(parked, c.inPocket);
    s.regH = 3;
    s.regSc = 321;
    // The pocket was used once: a resumed puzzle must not win the lord's trophy.
    s.regGVN = 1;

    ASSERT_TRUE(s.SavePuzzle(Folder().c_str(), kArea));
    const std::string path = Folder() + "1.pzl";
    const std::string first = testutil::ReadBytes(path);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.find("distort=\"" + std::to_string(DistortPercent(c.distortion)) + "\""),
              first.find("distort=\""));
    EXPECT_NE(first.find("distort=\"" + std::to_string(int(std::lround(c.distortion * 100))) + "\""),
              std::string::npos);

    auto* loaded = new GAME::PUZZLE_PIECES_SYSTEM();
    ASSERT_EQ(loaded->LoadSave(path.c_str(), nullptr, kArea), 0);
    loaded->Reset(0);
    EXPECT_EQ(loaded->subState, 4);
    EXPECT_EQ(loaded->resolutionMessage, nullptr);
    EXPECT_EQ(loaded->saveFile, path);
    ASSERT_EQ(loaded->grid.size(), s.grid.size());
    EXPECT_FLOAT_EQ(loaded->distort, std::lround(c.distortion * 100) / 100.0f);
    EXPECT_EQ(loaded->rt, s.rt);
    for (size_t i = 0; i < s.grid.size(); ++i) {
        const PUZZLE_PIECE* a = s.grid[i];
        const PUZZLE_PIECE* b = loaded->grid[i];
        EXPECT_NEAR(b->sprite->x, a->sprite->x, 0.01) << i;
        EXPECT_NEAR(b->sprite->y, a->sprite->y, 0.01) << i;
        EXPECT_EQ(b->trt, a->trt) << i;
        EXPECT_NEAR(b->sprite->angle, a->sprite->angle, 1e-4) << i;
        EXPECT_EQ(b->nstr, a->nstr) << i;
        EXPECT_EQ(b->BK, a->BK) << i;
        EXPECT_EQ(b->flyVX, 0);
        // The outline turned with the piece: the hit test sees it as before.
        for (const OUTLINE_POINT *pa = a->outline->next, *pb = b->outline->next; pa && pb;
             pa = pa->next, pb = pb->next) {
            EXPECT_NEAR(pb->x, pa->x, 0.01) << i;
            EXPECT_NEAR(pb->y, pa->y, 0.01) << i;
        }
    }
    EXPECT_EQ(loaded->regCg, s.regCg);
    EXPECT_EQ(loaded->regF, s.regF);
    EXPECT_EQ(loaded->regBr, s.regBr);
    EXPECT_EQ(loaded->regSc, 321);
    EXPECT_EQ(loaded->regH, 3);
    EXPECT_EQ(loaded->regGVN, 1);
    EXPECT_EQ(loaded->regGVN2, s.regGVN2);
    EXPECT_EQ(loaded->regPf, s.regPf);
    EXPECT_EQ(loaded->cstr, s.cstr);
    EXPECT_NEAR(loaded->regTa, s.regTa, 0.01);

    // Loose pieces lie above every grouped one; with the frame complete it lies at the back.
    bool seenGroup = false;
    for (const PUZZLE_PIECE* p : loaded->pieces) {
        if (p->nstr != 0) seenGroup = true;
        EXPECT_FALSE(seenGroup && p->nstr == 0) << "a loose piece below a group";
    }
    if (loaded->regBr <= 1) {
        EXPECT_EQ(loaded->pieces.back()->nstr, loaded->grid[0]->nstr);
        EXPECT_EQ(loaded->borderRun, -2);
    }

    ASSERT_TRUE(loaded->SavePuzzle(Folder().c_str(), kArea));
    EXPECT_EQ(testutil::ReadBytes(path), first);
    EXPECT_FALSE(fs::exists(Folder() + "2.pzl"));
    delete loaded;
}

INSTANTIATE_TEST_SUITE_P(
    Puzzles, SaveRoundTrip,
    ::testing::Values(Case{"UprightNoJoin", false, 0.3f, 0, 0},
                      Case{"TurnedOneTurnNoJoin", true, 0.3f, 0, 0},
                      Case{"UprightFirstJoin", false, 0.3f, 1, 0},
                      Case{"TurnedFirstJoinDistort29", true, 0.29f, 1, 0},
                      Case{"TurnedPocketWithPieces", true, 0.29f, 2, 3},
                      Case{"UprightBeforeLastJoin", false, 0.0f, -1, 0},
                      Case{"TurnedBeforeLastJoin", true, 0.29f, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class SaveRules : public ::testing::Test {
  protected:
    testutil::TempDir folder{"pelmora_saverules_"};
    std::string Folder() const { return folder.path + "/"; }
    int Files() const {
        int n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.path)) ++n;
        return n;
    }
};

// Nothing is written for a puzzle that is not cut yet or is already solved; a new puzzle
// saved twice gives two numbered files.
TEST_F(SaveRules, OnlyAPuzzleInPlayAndUnsolvedIsWritten) {
    World w;
    {
        GAME::PUZZLE_PIECES_SYSTEM preview;
        EXPECT_FALSE(preview.SavePuzzle(Folder().c_str(), kArea));
    }
    EXPECT_EQ(Files(), 0);

    ASSERT_TRUE(w.StartPuzzle(300, 225, 3, false));
    EXPECT_TRUE(w.sys->SavePuzzle(Folder().c_str(), kArea));
    EXPECT_TRUE(w.sys->SavePuzzle(Folder().c_str(), kArea));
    EXPECT_TRUE(fs::exists(Folder() + "1.pzl"));
    EXPECT_TRUE(fs::exists(Folder() + "2.pzl"));
    EXPECT_TRUE(w.sys->saveFile.empty());

    w.sys->regF = 1;  // the picture is whole
    EXPECT_FALSE(w.sys->SavePuzzle(Folder().c_str(), kArea));
    w.sys->regF = 5;
    w.sys->winState = -2;
    EXPECT_FALSE(w.sys->SavePuzzle(Folder().c_str(), kArea));
    EXPECT_EQ(Files(), 2);
}

// Saves that do not fit their picture are refused before anything is cut or changed: the
// system stays empty and the file keeps its bytes.
TEST_F(SaveRules, LoaderRefusesSavesThatDoNotFitTheirPicture) {
    World w;
    ASSERT_TRUE(w.StartPuzzle(300, 225, 3, true));
    ASSERT_TRUE(w.sys->SavePuzzle(Folder().c_str(), kArea));
    const std::string good = testutil::ReadBytes(Folder() + "1.pzl");
    auto variant = [&](const std::string& from, const std::string& to) {
        std::string bytes = good;
        const size_t at = bytes.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return bytes.replace(at, from.size(), to);
    };
    struct Refused {
        const char* what;
        std::string bytes;
    };
    const std::string lastPiece = good.substr(good.rfind("\t<Piece"), good.rfind("</Save>") - good.rfind("\t<Piece"));
    const Refused cases[] = {
        {"grid of another Min", variant("Min=\"3\"", "Min=\"2\"")},
        {"a piece too many", variant("</Save>", lastPiece + "</Save>")},
        {"a piece missing", variant(lastPiece, "")},
        {"unknown picture", variant("ImgAdr=\"", "ImgAdr=\"missing_")},
        {"picture in an unknown pack", variant("ImgPkAdr=\"\"", "ImgPkAdr=\"DATA/none\"")},
        {"a device as pack", variant("ImgPkAdr=\"\"", "ImgPkAdr=\"/dev/zero\"")},
        {"not XML", good.substr(0, good.size() / 2)},
    };
    for (const Refused& c : cases) {
        const std::string path = Folder() + "bad.pzl";
        ASSERT_TRUE(plat::WriteAll(path, c.bytes));
        SAVE_RECORD r;
        std::string why;
        EXPECT_FALSE(GAME::CheckSavedPuzzle(path, r, why)) << c.what;
        GAME::PUZZLE_PIECES_SYSTEM sys;
        EXPECT_EQ(sys.LoadSave(path.c_str(), nullptr, kArea), -1) << c.what;
        EXPECT_TRUE(sys.pieces.empty()) << c.what;
        EXPECT_EQ(sys.subState, 0) << c.what;
        EXPECT_EQ(testutil::ReadBytes(path), c.bytes) << c.what;
    }

    // A system that already holds a puzzle takes no second one.
    EXPECT_EQ(w.sys->LoadSave((Folder() + "1.pzl").c_str(), nullptr, kArea), -1);
}

// Group ids issued after a load never collide with saved ones, and a huge turn count is
// folded into one quarter-turn value instead of being looped through.
TEST_F(SaveRules, LoaderMendsGroupCounterAndTurns) {
    World w;
    ASSERT_TRUE(w.StartPuzzle(300, 225, 3, false));
    ASSERT_TRUE(w.sys->SavePuzzle(Folder().c_str(), kArea));
    std::string bytes = testutil::ReadBytes(Folder() + "1.pzl");
    const std::string upright = "trt=\"0\" nstr=\"0\"";
    bytes.replace(bytes.find(upright), upright.size(), "trt=\"2000000002\" nstr=\"40\"");
    ASSERT_TRUE(plat::WriteAll(Folder() + "1.pzl", bytes));
    GAME::PUZZLE_PIECES_SYSTEM sys;
    ASSERT_EQ(sys.LoadSave((Folder() + "1.pzl").c_str(), nullptr, kArea), 0);
    EXPECT_EQ(sys.grid[0]->trt, 2);
    EXPECT_EQ(sys.grid[0]->nstr, 40);
    EXPECT_GE(sys.cstr, 40);
}

// A save made at another screen area opens the message; play and its clocks wait until it
// is answered: OK plays on, Cancel leaves the puzzle (-8).
TEST_F(SaveRules, OtherResolutionMessageHoldsPlayUntilAnswered) {
    World w;
    ASSERT_TRUE(w.StartPuzzle(300, 225, 3, false));
    w.sys->regTa = 10.0f;
    ASSERT_TRUE(w.sys->SavePuzzle(Folder().c_str(), 786432));
    const std::string path = Folder() + "1.pzl";
    for (const bool ok : {true, false}) {
        auto* loaded = new GAME::PUZZLE_PIECES_SYSTEM();
        ASSERT_EQ(loaded->LoadSave(path.c_str(), nullptr, kArea), 0);
        loaded->Reset(0);
        ASSERT_NE(loaded->resolutionMessage, nullptr);
        {
            // The pair meets at the centre, each an eighth of its own strip away from it.
            const PUZZLE_MESSAGE_RESOLUTION& m = *loaded->resolutionMessage;
            EXPECT_EQ(int(m.okButton->x), int(m.x - float(m.okButton->imageWidth) / 8));
            EXPECT_EQ(int(m.cancelButton->x), int(m.x + float(m.cancelButton->imageWidth) / 8));
            EXPECT_LT(m.okButton->x, m.cancelButton->x);
        }
        std::swap(w.sys, loaded);
        for (int k = 0; k < 20; ++k) EXPECT_EQ(w.Frame(100), 0);
        EXPECT_FLOAT_EQ(w.sys->regTa, 10.0f) << "time ran while the message was up";
        const BUTTONACT* button =
            ok ? w.sys->resolutionMessage->okButton : w.sys->resolutionMessage->cancelButton;
        w.Move({int(button->x), int(button->y)});
        w.Frame();
        w.LeftDown();
        w.Frame();
        w.LeftUp();
        const int result = w.Frame();
        EXPECT_EQ(result, ok ? 0 : -8);
        EXPECT_EQ(w.sys->resolutionMessage, nullptr);
        if (ok) {
            w.Frame(100);
            EXPECT_GT(w.sys->regTa, 10.0f);
        }
        std::swap(w.sys, loaded);
        delete loaded;
    }
}

}  // namespace
