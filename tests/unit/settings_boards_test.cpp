// The score board (rows of a scores file, absurd hand-edited values, long files, scrolling),
// the leader board (player folders, the exchange sort) and the layout of every settings screen
// at the 1024 x 768 and 1920 x 1080 screen centres, on the null backend with the generated data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GAME/data/profile.h"
#include "GAME/data/scores.h"
#include "GAME/data/settings_record.h"
#include "GAME/data/tables.h"
#include "GAME/shell/boards.h"
#include "GAME/shell/dialogs.h"
#include "GAME/shell/play_options.h"
#include "GAME/shell/puzzle.h"
#include "GAME/shell/resolution.h"
#include "GAME/shell/settings_screen.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/font.h"
#include "ST/slider.h"
#include "unit/shell_harness.h"
#include "unit/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace shell_test;
using testutil::MadeFrom;

class BoardsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        FirstFrameLog();
    }
    void TearDown() override {
        JGAMENAME->centreX = 512;
        JGAMENAME->centreY = 384;
        ClearInput();
    }
};

std::string TimeText(const WIN_RECORD& r) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%0*i:%0*i", 2, r.minutes, 2, r.seconds);
    return buf;
}

TEST_F(BoardsTest, ScoreRowsAreSaneWhateverTheFileHolds) {
    struct {
        double time;
        int score, count;
        int minutes, seconds, outScore, outCount;
        const char* shown;
    } cases[] = {
        {3725.0, 500, 48, 62, 5, 500, 48, "62:05"},
        {3725.9, 1, 2, 62, 5, 1, 2, "62:05"},  // whole seconds, truncated
        {59.0, 0, 0, 0, 59, 0, 0, "00:59"},
        {0.0, 0, 0, 0, 0, 0, 0, "00:00"},
        {1e20, 7, 9, 35791394, 7, 7, 9, "35791394:07"},  // beyond the int range: the largest
        {-100.0, -5, -3, 0, 0, 0, 0, "00:00"},           // negative: nothing
    };
    for (const auto& c : cases) {
        SCORE_ROW row;
        row.time = c.time;
        row.score = c.score;
        row.count = c.count;
        const WIN_RECORD r = ScoreRecord(row);
        EXPECT_EQ(r.minutes, c.minutes) << c.time;
        EXPECT_EQ(r.seconds, c.seconds) << c.time;
        EXPECT_EQ(r.hours, 0);
        EXPECT_EQ(r.score, c.outScore);
        EXPECT_EQ(r.pieces, c.outCount);
        EXPECT_EQ(TimeText(r), c.shown);
    }
}

TEST_F(BoardsTest, ScoreBoardReadsAHandEditedFile) {
    const std::string xml =
        "<?xml version=\"1.0\"?>\n<root>\n"
        "\t<element face=\"lnd01.jpg\" score=\"500\" count=\"48\" rotata=\"0\" time=\"3725\" />\n"
        "\t<element face=\"lnd02.jpg\" />\n"
        "\t<element face=\"nope.jpg\" score=\"-7\" count=\"-1\" rotata=\"1\" time=\"1e30\" />\n"
        "\t<element score=\"3\" count=\"96\" time=\"abc\" />\n"
        "\t<!-- every child element of root is a row, whatever its name -->\n"
        "\t<solved face=\"lnd03.jpg\" score=\"7\" count=\"12\" rotata=\"0\" time=\"61\" />\n"
        "</root>\n";
    auto board = MadeFrom<GAME::SCORE_BOARD>(chGuiPack, fontMain);
    board.AddRows(xml);
    ASSERT_EQ(board.items.size(), 5u);
    EXPECT_EQ(board.items[4]->record->score, 7);
    EXPECT_EQ(board.items[4]->record->seconds, 1);
    EXPECT_EQ(board.items[0]->record->minutes, 62);
    EXPECT_EQ(board.items[0]->record->seconds, 5);
    EXPECT_EQ(board.items[0]->number, 1);
    EXPECT_EQ(board.items[1]->record->score, 0);  // missing attributes read as 0
    EXPECT_EQ(board.items[1]->record->pieces, 0);
    EXPECT_EQ(board.items[2]->record->score, 0);
    EXPECT_GE(board.items[2]->record->minutes, 0);
    EXPECT_EQ(board.items[3]->record->pieces, 96);
    EXPECT_EQ(board.items[3]->face, "");
    EXPECT_EQ(board.scrollBar->maximum, 2.0f);
    // Drawing loads the thumbnails of the rows shown (a missing picture draws the default).
    EXPECT_EQ(board.Draw(0), 1);
    EXPECT_NE(board.items[0]->thumbnail, nullptr);
    EXPECT_EQ(board.items[3]->thumbnail, nullptr);
    // 130 px on the long side.
    const JSPRITE* t = board.items[0]->thumbnail;
    const int tw = int(t->quad.v[3].x - t->quad.v[0].x), th = int(t->quad.v[1].y - t->quad.v[0].y);
    EXPECT_EQ(std::max(tw, th), 130);

    // Damaged or empty files give the rows that could be read, or none.
    for (const char* bad : {"", "not xml at all", "<root><element face=\"a\" score=\"1\"", "<other/>",
                            "<other><element face=\"a\" score=\"1\" count=\"2\" rotata=\"0\" time=\"3\"/></other>"}) {
        auto b = MadeFrom<GAME::SCORE_BOARD>(chGuiPack, fontMain);
        testing::internal::CaptureStdout();
        b.AddRows(bad);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(b.items.size(), 0u) << bad;
        EXPECT_NE(log.find("Score board: the scores file is damaged"), std::string::npos) << bad;
        EXPECT_EQ(b.ShownRows(), 0);
        EXPECT_EQ(b.Draw(0), 1);
    }
    // A file cut short keeps the whole rows before the cut, and says so.
    auto cut = MadeFrom<GAME::SCORE_BOARD>(chGuiPack, fontMain);
    testing::internal::CaptureStdout();
    cut.AddRows("<root><element face=\"a\" score=\"1\" count=\"2\" rotata=\"0\" time=\"3\"/><element fa");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("is damaged; 1 whole rows read"), std::string::npos);
    EXPECT_EQ(cut.items.size(), 1u);
}

TEST_F(BoardsTest, ThousandsOfRowsScrollAndOnlyShownRowsLoadPictures) {
    std::string xml = "<root>";
    for (int i = 0; i < 5000; ++i)
        xml += "<element face=\"lnd0" + std::to_string(1 + i % 5) + ".jpg\" score=\"" + std::to_string(i) +
               "\" count=\"48\" rotata=\"0\" time=\"" + std::to_string(i * 7) + "\"/>";
    xml += "</root>";
    auto board = MadeFrom<GAME::SCORE_BOARD>(chGuiPack, fontMain);
    board.AddRows(xml);
    ASSERT_EQ(board.items.size(), 5000u);
    EXPECT_EQ(board.scrollBar->maximum, 4997.0f);
    board.firstRow = 4997;
    EXPECT_EQ(board.ShownRows(), 3);
    board.Draw(0);
    int loaded = 0;
    for (const GAME::ITEM_SCORE* item : board.items) loaded += item->thumbnail != nullptr;
    EXPECT_EQ(loaded, 3);
    EXPECT_EQ(board.items[4999]->number, 5000);
    // Scrolled back to the top: the rows that left the screen let their thumbnails go, and
    // each one kept is decoded no larger than what covers the 130 px box its row draws.
    board.firstRow = 0;
    board.Draw(0);
    loaded = 0;
    for (const GAME::ITEM_SCORE* item : board.items) loaded += item->thumbnail != nullptr;
    EXPECT_EQ(loaded, 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(board.items[size_t(i)]->thumbnail, nullptr);
        const JINTEX t = board.items[size_t(i)]->thumbnail->quad.tex;
        EXPECT_LE(std::min(JINNAME->TextureWidth(t), JINNAME->TextureHeight(t)), 130) << i;
    }
}

TEST_F(BoardsTest, LeaderRowsKeepArrivalOrderAmongEqualScores) {
    auto board = MadeFrom<GAME::LIDER_BOARD>(chGuiPack, fontMain);
    // A row arriving between equals must not reorder them (the exchange sort swapped 3b past 3c).
    for (const LIDER_ROW& r : {LIDER_ROW{"A", 3}, LIDER_ROW{"B", 3}, LIDER_ROW{"N", 4}, LIDER_ROW{"C", 3},
                               LIDER_ROW{"T", 5}})
        board.AddRow(r);
    std::string added;
    for (const LIDER_ROW& r : board.rows) added += r.name;
    EXPECT_EQ(added, "TNABC");
    EXPECT_EQ(board.scrollBar->maximum, 0.0f);

    std::vector<LIDER_ROW> rows = {{"a", 1}, {"b", 5}, {"c", 5}, {"d", 2}, {"e", 9}, {"f", 5}};
    SortLiderRows(rows);
    std::string order;
    for (const LIDER_ROW& r : rows) order += r.name;
    EXPECT_EQ(order, "ebcfda");
    // A name with conversions is drawn as it stands.
    board.AddRow(LIDER_ROW{"%s%n%x", 1});
    EXPECT_EQ(board.Draw(0), 1);
}

TEST_F(BoardsTest, LeaderBoardListsThePlayerFolders) {
    GAME::PUZZLE* p = puzzle;
    PROFILE* profile = p->profile.get();
    const fs::path root = profile->root;
    auto player = [&](const char* name, int score) {
        fs::create_directories(root / name);
        PUZZLE_PLAYER_PROFILE rec;
        rec.score = score;
        std::ofstream(root / name / "set.bin", std::ios::binary) << EncodeSettingsFile(rec);
    };
    player("Ann", 300);
    player("Bob", 900);
    player("Cid", 600);
    fs::create_directories(root / "NoSettings");
    p->ToggleLiderBoard();
    ASSERT_NE(p->liderBoard, nullptr);
    std::vector<std::string> names;
    for (const LIDER_ROW& r : p->liderBoard->rows) names.push_back(r.name);
    // The current player (score from memory) is there too; the folder without set.bin is not.
    EXPECT_EQ(std::count(names.begin(), names.end(), "NoSettings"), 0);
    std::vector<std::string> three;
    for (const std::string& n : names)
        if (n == "Ann" || n == "Bob" || n == "Cid") three.push_back(n);
    EXPECT_EQ(three, (std::vector<std::string>{"Bob", "Cid", "Ann"}));
    EXPECT_EQ(names.size(), 4u);
    // Return closes it through the controller.
    KeyDown(13);
    EXPECT_TRUE(p->UpdateScoreBoards());
    KeyUp(13);
    EndFrame();
    EXPECT_EQ(p->liderBoard, nullptr);
    for (const char* n : {"Ann", "Bob", "Cid", "NoSettings"}) fs::remove_all(root / n);
}

// ---- layout at both screen centres ----

struct POS {
    const char* what;
    float x, y;
};

std::vector<POS> SettingsLayout() {
    PUZZLE_PLAYER_PROFILE rec;
    rec.screen = SCREEN_1024;
    rec.musicVolume = 0.5f;
    rec.soundVolume = 0.5f;
    auto s = MadeFrom<GAME::PUZZLE_SETTINGS>(chGuiPack, chCheckBox, fontMain, &rec);
    auto r = MadeFrom<GAME::PUZZLE_RESOLUTION>(chGuiPack, fontMain, &rec);
    auto a = MadeFrom<APPLY_RESOLUTION>(chGuiPack);
    auto o = MadeFrom<GAME::PUZZLE_OPTIONS_GAME>(chGuiPack, &rec);
    auto sb = MadeFrom<GAME::SCORE_BOARD>(chGuiPack, fontMain);
    auto lb = MadeFrom<GAME::LIDER_BOARD>(chGuiPack, fontMain);
    return {
        {"settings", s.x, s.y},
        {"music", s.musicSlider->trackX, s.musicSlider->trackY},
        {"sound", s.soundSlider->trackX, s.soundSlider->trackY},
        {"cursor", s.cursorBox->x, s.cursorBox->y},
        {"fast", s.fastCollectorBox->x, s.fastCollectorBox->y},
        {"resolution", s.resolutionButton->x, s.resolutionButton->y},
        {"authors", s.authorsButton->x, s.authorsButton->y},
        {"ok", s.okButton->x, s.okButton->y},
        {"cancel", s.cancelButton->x, s.cancelButton->y},
        {"gear", s.gear->x, s.gear->y},
        {"fortepiano", s.fortepiano->x, s.fortepiano->y},
        {"violin", s.violin->x, s.violin->y},
        {"res fs", float(r.choiceFullScreen->x), float(r.choiceFullScreen->y)},
        {"res 1440", float(r.choice1440->x), float(r.choice1440->y)},
        {"res 1024", float(r.choice1024->x), float(r.choice1024->y)},
        {"res desktop", float(r.choiceDesktop->x), float(r.choiceDesktop->y)},
        {"res picture", r.picture->x, r.picture->y},
        {"res ok", r.okButton->x, r.okButton->y},
        {"res cancel", r.cancelButton->x, r.cancelButton->y},
        {"apply ok", a.okButton->x, a.okButton->y},
        {"apply cancel", a.cancelButton->x, a.cancelButton->y},
        {"opt music", o.musicSlider->trackX, o.musicSlider->trackY},
        {"opt sound", o.soundSlider->trackX, o.soundSlider->trackY},
        {"opt cursor", o.cursorBox->x, o.cursorBox->y},
        {"opt ok", o.okButton->x, o.okButton->y},
        {"opt cancel", o.cancelButton->x, o.cancelButton->y},
        {"opt gear", o.gear->x, o.gear->y},
        {"opt swatch0", o.colorRow->buttons[0]->x, o.colorRow->buttons[0]->y},
        {"opt swatch3", o.colorRow->buttons[3]->x, o.colorRow->buttons[3]->y},
        {"score header", sb.header->x, sb.header->y},
        {"score scroll", sb.scrollBar->trackX, sb.scrollBar->trackY},
        {"score ok", sb.okButton->x, sb.okButton->y},
        {"lider back", lb.back->x, lb.back->y},
        {"lider table", lb.table->x, lb.table->y},
        {"lider scroll", lb.scrollBar->trackX, lb.scrollBar->trackY},
        {"lider ok", lb.okButton->x, lb.okButton->y},
    };
}

TEST_F(BoardsTest, LayoutGoldenTable) {
    // The generated gui pack's sizes (window 800 x 630, mini window 520 x 330, OK / Cancel strips
    // 256 x 64, flat strip 640 wide, leader table 600 wide) and the fonts' widths for the gear.
    struct ROW {
        const char* what;
        float x1024, y1024, x1920, y1920;
    };
    const ROW golden[] = {
        {"settings", 512, 384, 960, 540},
        {"music", 462, 258, 910, 414},
        {"sound", 462, 352.5f, 910, 508.5f},
        {"cursor", 462, 430, 910, 586},
        {"fast", 797, 430, 1245, 586},
        {"resolution", 432, 541, 880, 697},
        {"authors", 592, 541, 1040, 697},
        {"ok", 480, 667, 928, 823},
        {"cancel", 544, 667, 992, 823},
        {"gear", 663, 150, 1111, 306},
        {"fortepiano", 382, 352, 830, 508},
        {"violin", 382, 258, 830, 414},
        {"res fs", 262, 474, 710, 630},
        {"res 1440", 612, 334, 1060, 490},
        {"res 1024", 612, 404, 1060, 560},
        {"res desktop", 612, 474, 1060, 630},
        {"res picture", 372, 314, 820, 470},
        {"res ok", 480, 667, 928, 823},
        {"res cancel", 544, 667, 992, 823},
        {"apply ok", 480, 533, 928, 689},
        {"apply cancel", 544, 533, 992, 689},
        {"opt music", 462, 258, 910, 414},
        {"opt sound", 462, 352.5f, 910, 508.5f},
        {"opt cursor", 462, 430, 910, 586},
        {"opt ok", 480, 683, 928, 839},
        {"opt cancel", 544, 683, 992, 839},
        {"opt gear", 643, 150, 1091, 306},
        {"opt swatch0", 462, 510, 910, 666},
        {"opt swatch3", 747, 510, 1195, 666},
        {"score header", 776, 195, 1224, 351},
        {"score scroll", 832, 235, 1280, 391},
        {"score ok", 512, 683, 960, 839},
        {"lider back", 567, 163, 1015, 319},
        {"lider table", 512, 263, 960, 419},
        {"lider scroll", 512 + 600 / 1.8f, 243, 960 + 600 / 1.8f, 399},
        {"lider ok", 512, 683, 960, 839},
    };
    for (int screen = 0; screen < 2; ++screen) {
        JGAMENAME->centreX = screen ? 960 : 512;
        JGAMENAME->centreY = screen ? 540 : 384;
        const std::vector<POS> got = SettingsLayout();
        ASSERT_EQ(got.size(), std::size(golden));
        for (size_t i = 0; i < got.size(); ++i) {
            const ROW& g = golden[i];
            ASSERT_STREQ(got[i].what, g.what);
            const float ex = screen ? g.x1920 : g.x1024, ey = screen ? g.y1920 : g.y1024;
            EXPECT_FLOAT_EQ(got[i].x, ex) << g.what << " at centre " << JGAMENAME->centreX;
            EXPECT_FLOAT_EQ(got[i].y, ey) << g.what << " at centre " << JGAMENAME->centreY;
        }
    }
}

}  // namespace
