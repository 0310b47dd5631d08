// Saving a puzzle in play and loading it back on the real pieces system (null GPU device,
// fake clock): pieces joined, turned and parked are where they were, and a second save of
// the loaded puzzle is byte for byte the first. Also the writer's refusals, the loader's
// refusals of saves that do not fit their picture, and the other-resolution message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GAME/data/piece_rule.h"
#include "GAME/data/save_format.h"
#include "GAME/play/resolution_message.h"
#include "GAME/play/save_file.h"
#include "GAME/play/score.h"
#include "ST/button.h"
#include "ST/sprite.h"
#include "platform/files.h"
#include "play_interact_world.h"
#include "unit/test_support.h"

namespace fs = std::filesystem;

namespace {

using playtest::JoinOne;
using playtest::JoinUntil;
using playtest::Point;
using playtest::World;

constexpr int kArea = 480000;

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
        ASSERT_TRUE(JoinUntil(w, 2));
    } else if (c.joins > 0) {
        ASSERT_TRUE(JoinUntil(w, 12 - c.joins));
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
    // A score play could have made: every join is worth 12 points or more.
    const int32_t score = ScoreFloor(s.regCg) + 9;
    s.regSc = score;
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
    EXPECT_EQ(loaded->regSc, score);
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

// Every counter a save carries at its bound and just past it, counters that contradict the
// pieces, and a Min past the cut's limit: each is refused before anything is cut, or loads and
// plays on (a hint, joins to the end, the win) with every later save loading again.
TEST_F(SaveRules, CraftedSavesAreRefusedOrPlayOn) {
    World w;
    ASSERT_TRUE(w.StartPuzzle(300, 225, 3, false));
    ASSERT_TRUE(JoinUntil(w, 9));  // three joins in grid[0]'s group
    ASSERT_TRUE(w.sys->SavePuzzle(Folder().c_str(), kArea));
    SAVE_RECORD base;
    std::string why;
    ASSERT_TRUE(ReadSave(Folder() + "1.pzl", base, why)) << why;
    const int32_t n = int32_t(base.pieces.size()), group = base.pieces[0].nstr;
    ASSERT_NE(group, 0);
    auto renameGroup = [group](SAVE_RECORD& r, int32_t id) {
        for (SAVE_PIECE& p : r.pieces)
            if (p.nstr == group) p.nstr = id;
        r.cstr = std::max(r.cstr, id);
    };
    struct Row {
        const char* what;
        std::function<void(SAVE_RECORD&)> edit;
        bool accepted;
    };
    const Row rows[] = {
        {"as saved", [](SAVE_RECORD&) {}, true},
        {"hints at the top", [](SAVE_RECORD& r) { r.regH = INT32_MAX; }, true},
        {"hints negative", [](SAVE_RECORD& r) { r.regH = -1; }, false},
        {"play time at the bound", [](SAVE_RECORD& r) { r.regTa = kSaveMaxSeconds; }, true},
        {"play time past it", [](SAVE_RECORD& r) { r.regTa = 1.5e8f; }, false},
        {"play time 3e9", [](SAVE_RECORD& r) { r.regTa = 3e9f; }, false},
        {"play time 1e30", [](SAVE_RECORD& r) { r.regTa = 1e30f; }, false},
        {"time since a join past the bound", [](SAVE_RECORD& r) { r.regT = 1.5e8f; }, false},
        {"time since a join one clock tick", [](SAVE_RECORD& r) { r.regT = kSaveClockTick; }, true},
        {"time since a join under a tick", [](SAVE_RECORD& r) { r.regT = 1e-30f; }, false},
        {"time since a join the whole play",
         [](SAVE_RECORD& r) {
             r.regTa = 50.0f;
             r.regT = 50.0f;
         },
         true},
        {"time since a join past the play",
         [](SAVE_RECORD& r) {
             r.regTa = 50.0f;
             r.regT = 50.5f;
         },
         false},
        {"score at its top", [n](SAVE_RECORD& r) { r.regSc = ScoreLimit(r.regCg, n); }, true},
        {"score past it", [n](SAVE_RECORD& r) { r.regSc = ScoreLimit(r.regCg, n) + 1; }, false},
        {"score at the int32 top", [](SAVE_RECORD& r) { r.regSc = INT32_MAX; }, false},
        {"score at its floor", [](SAVE_RECORD& r) { r.regSc = ScoreFloor(r.regCg); }, true},
        {"score under it", [](SAVE_RECORD& r) { r.regSc = ScoreFloor(r.regCg) - 1; }, false},
        {"score negative", [](SAVE_RECORD& r) { r.regSc = INT32_MIN; }, false},
        {"speed sum at its top", [](SAVE_RECORD& r) { r.regPf = SpeedSumLimit(r.regCg); }, true},
        {"speed sum past it", [](SAVE_RECORD& r) { r.regPf = SpeedSumLimit(r.regCg) + 1; }, false},
        {"speed sum at the int32 top", [](SAVE_RECORD& r) { r.regPf = INT32_MAX; }, false},
        {"speed sum zero", [](SAVE_RECORD& r) { r.regPf = 0; }, true},
        {"speed sum negative", [](SAVE_RECORD& r) { r.regPf = -1; }, false},
        {"pocket and sorting used", [](SAVE_RECORD& r) { r.regGVN = r.regGVN2 = 1; }, true},
        {"pocket flag 2", [](SAVE_RECORD& r) { r.regGVN = 2; }, false},
        {"sorting flag -1", [](SAVE_RECORD& r) { r.regGVN2 = -1; }, false},
        {"last group id at the bound", [](SAVE_RECORD& r) { r.cstr = GroupIdLimit(r.regCg); }, true},
        {"last group id past it", [](SAVE_RECORD& r) { r.cstr = GroupIdLimit(r.regCg) + 1; }, false},
        {"last group id at the top", [](SAVE_RECORD& r) { r.cstr = INT32_MAX; }, false},
        {"group id at the bound", [&](SAVE_RECORD& r) { renameGroup(r, GroupIdLimit(r.regCg)); }, true},
        {"group id past it",
         [&](SAVE_RECORD& r) {
             renameGroup(r, GroupIdLimit(r.regCg) + 1);
             r.cstr = 0;
         },
         false},
        {"group id at the top",
         [&](SAVE_RECORD& r) {
             renameGroup(r, INT32_MAX);
             r.cstr = 0;
         },
         false},
        {"one part left, the pieces apart", [](SAVE_RECORD& r) { r.regF = 1; }, false},
        {"a part more than the pieces make", [](SAVE_RECORD& r) { r.regF += 1; }, false},
        {"a join fewer than the pieces show", [](SAVE_RECORD& r) { r.regCg -= 1; }, false},
        {"no border part left", [](SAVE_RECORD& r) { r.regBr = 0; }, false},
        {"the frame whole, its pieces apart", [](SAVE_RECORD& r) { r.regBr = 1; }, false},
        {"a border part more", [](SAVE_RECORD& r) { r.regBr += 1; }, false},
        {"quick joins as many as joins", [](SAVE_RECORD& r) { r.regFastGlue = r.regCg; }, true},
        {"quick joins past the joins", [](SAVE_RECORD& r) { r.regFastGlue = r.regCg + 1; }, false},
        {"frame size at the pieces", [n](SAVE_RECORD& r) { r.regFinishP = n; }, true},
        {"frame size past them", [n](SAVE_RECORD& r) { r.regFinishP = n + 1; }, false},
        {"a group in two pieces",
         [&](SAVE_RECORD& r) {
             // The last cell lies nowhere near grid[0]'s group in the top-left corner.
             r.pieces.back().nstr = group;
             r.regF -= 1;
             r.regCg += 1;
         },
         false},
        {"Min past the cut's limit",
         [](SAVE_RECORD& r) {
             r.Min = kMaxCutShortSide + 1;
             r.pieces.resize(size_t(r.Min) * size_t(2 * r.Min));
         },
         false},
    };
    const std::string path = Folder() + "c.pzl";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SAVE_RECORD r = base;
        row.edit(r);
        const std::string bytes = SaveXml(r);
        ASSERT_TRUE(plat::WriteAll(path, bytes));
        SAVE_RECORD read;
        EXPECT_EQ(GAME::CheckSavedPuzzle(path, read, why), row.accepted) << why;
        if (std::string(row.what) == "Min past the cut's limit") {
            EXPECT_NE(why.find("cut's limit"), std::string::npos) << why;
        }
        auto* loaded = new GAME::PUZZLE_PIECES_SYSTEM();
        const int result = loaded->LoadSave(path.c_str(), nullptr, kArea);
        EXPECT_EQ(result == 0, row.accepted);
        if (result != 0) {
            EXPECT_TRUE(loaded->pieces.empty()) << "never half-loaded";
            EXPECT_EQ(testutil::ReadBytes(path), bytes) << "the file is kept as it is";
            delete loaded;
            continue;
        }
        loaded->Reset(0);
        delete w.sys;
        w.sys = loaded;
        // The counter eases up to the saved score in two seconds and then shows it exactly.
        w.Frames(220);
        EXPECT_EQ(loaded->scoreCounter->Shown(), r.regSc);
        const int32_t hints = loaded->regH;
        loaded->ShowHint();
        EXPECT_GE(loaded->regH, hints) << "the hint count never wraps";
        loaded->ClearHint();
        ASSERT_TRUE(JoinUntil(w, 2));
        ASSERT_TRUE(loaded->SavePuzzle("", kArea));
        EXPECT_TRUE(GAME::CheckSavedPuzzle(path, read, why)) << "its own save: " << why;
        EXPECT_GT(loaded->cstr, 0);
        ASSERT_TRUE(JoinOne(w));
        int solved = 0;
        for (int k = 0; k < 3000 && !solved; ++k) solved = w.Frame() == GAME::TABLE_SOLVED;
        EXPECT_TRUE(solved);
        EXPECT_GE(loaded->regSc, r.regSc + ScoreFloor(n - 1 - r.regCg)) << "no join took points";
        EXPECT_LE(loaded->regSc, ScoreLimit(n - 1, n));
        EXPECT_LE(loaded->regPf, SpeedSumLimit(n - 1));
    }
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
