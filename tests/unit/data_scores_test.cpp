// The scores file: exact bytes of a first row, appending, FindFace, and damaged files kept
// aside with every readable row carried over.
#include <gtest/gtest.h>

#include <filesystem>

#include "GAME/data/profile.h"
#include "GAME/data/scores.h"
#include "GAME/data/settings_record.h"
#include "GAME/data/tables.h"
#include "unit/data_support.h"

using data_test::DataHome;
using data_test::FakeVideo;
namespace fs = std::filesystem;

namespace {

const SCORE_ROW kRow{"pic01.jpg", 1200, 80, true, 754.5};

class ScoresFile : public ::testing::Test {
protected:
    void SetUp() override {
        chProgressFile = "Progress.xml";
        home.MakeRoot();
        home.Put("LC.pzl", "Anna");
        profile = std::make_unique<PROFILE>(nullptr, &video);
    }
    std::string Scores() const { return home.Get("Anna/Progress.xml"); }
    std::vector<std::string> Faces(const std::string& bytes) const {
        std::vector<std::string> out;
        for (const SCORE_ROW& r : ParseScores(bytes).rows) out.push_back(r.face);
        return out;
    }

    DataHome home;
    FakeVideo video;
    std::unique_ptr<PROFILE> profile;
};

}  // namespace

TEST_F(ScoresFile, FirstRowMakesTheFile) {
    EXPECT_EQ(FindFace(*profile, "pic01.jpg"), -1);
    profile->GetSettings()->score = 1200;
    SaveScore(*profile, kRow);
    EXPECT_EQ(Scores(),
              "<?xml version=\"1.0\"?>\n"
              "<root>\n"
              "\t<element face=\"pic01.jpg\" score=\"1200\" count=\"80\" rotata=\"true\" time=\"754.5\" />\n"
              "</root>\n");
    EXPECT_EQ(FindFace(*profile, "pic01.jpg"), 1);
    EXPECT_EQ(FindFace(*profile, "pic01.jp"), -1);
    // The record is saved with it.
    EXPECT_EQ(DecodeSettingsFile(home.Get("Anna/set.bin"), PUZZLE_PLAYER_PROFILE()).score, 1200);
}

TEST_F(ScoresFile, RowsAreAppendedInOrder) {
    SaveScore(*profile, kRow);
    SaveScore(*profile, {"lnd02.jpg", 5, 6, false, 12.345678});
    SaveScore(*profile, kRow);
    SCORES_READ read = ParseScores(Scores());
    EXPECT_TRUE(read.whole);
    EXPECT_EQ(Faces(Scores()), (std::vector<std::string>{"pic01.jpg", "lnd02.jpg", "pic01.jpg"}));
    EXPECT_EQ(read.rows[1].count, 6);
    EXPECT_FALSE(read.rows[1].rotata);
    EXPECT_NE(Scores().find("time=\"12.3457\""), std::string::npos);
    EXPECT_TRUE(home.TempFiles().empty());
}

// A damaged file is never written over: it is kept beside the new one, and the new one holds
// every row that could still be read plus the new row.
TEST_F(ScoresFile, DamagedFilesAreKeptAside) {
    const std::string good = FormatScores({kRow, {"b.jpg", 1, 2, false, 3}});
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> carried;
    };
    const Case cases[] = {
        {"cut in the middle of a row", good.substr(0, good.size() - 30), {"pic01.jpg"}},
        {"empty", "", {}},
        {"not XML", "\x01\x02garbage<<<", {}},
        {"another top element",
         "<scores><element face=\"x.jpg\" score=\"1\" count=\"4\" rotata=\"false\" time=\"2\"/>"
         "<element face=\"half.jpg\"/></scores>",
         {"x.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(home.root + "/Anna/Progress.xml.bad");
        home.Put("Anna/Progress.xml", c.bytes);
        SaveScore(*profile, {"new.jpg", 7, 8, true, 9});
        EXPECT_EQ(home.Get("Anna/Progress.xml.bad"), c.bytes);
        std::vector<std::string> faces = c.carried;
        faces.push_back("new.jpg");
        EXPECT_EQ(Faces(Scores()), faces);
        EXPECT_TRUE(ParseScores(Scores()).whole);
    }
    // A second damaged file does not replace the first one kept.
    home.Put("Anna/Progress.xml", "<root><element");
    SaveScore(*profile, kRow);
    EXPECT_EQ(home.Get("Anna/Progress.xml.bad-2"), "<root><element");
    EXPECT_TRUE(home.Has("Anna/Progress.xml.bad"));
}

TEST_F(ScoresFile, UnreadableOrMissingFolderLosesOnlyTheRow) {
    fs::create_directories(home.root + "/Anna/Progress.xml");
    SaveScore(*profile, kRow);
    EXPECT_TRUE(fs::is_directory(home.root + "/Anna/Progress.xml"));
    EXPECT_EQ(FindFace(*profile, "pic01.jpg"), -1);
    EXPECT_TRUE(home.Has("Anna/set.bin"));
    profile->name = "..";
    SaveScore(*profile, kRow);  // no folder: nothing written anywhere
    EXPECT_TRUE(home.OutsideRoot().empty());
}

// FindFace reads the first element whatever its name, as stored files from older versions
// may have it.
TEST_F(ScoresFile, FindFaceAndTheParserOnOddFiles) {
    home.Put("Anna/Progress.xml", "<scores><element face=\"a.jpg\"/></scores>");
    EXPECT_EQ(FindFace(*profile, "a.jpg"), 1);
    struct Case {
        std::string bytes;
        bool whole;
        size_t rows;
    };
    const Case cases[] = {
        {FormatScores({kRow}), true, 1},
        {"<root/>", true, 0},
        {"<root><element score=\"0x10\" time=\"nan\"/></root>", true, 1},
        {"<root><element/><other/><element/></root>", true, 2},
        {"<?xml version=\"1.0\"?><root><element face=\"a\"", false, 0},
        {std::string("\xEF\xBB\xBF<root/>"), true, 0},
        {std::string(100000, '<'), false, 0},
    };
    for (const Case& c : cases) {
        SCORES_READ r = ParseScores(c.bytes);
        EXPECT_EQ(r.whole, c.whole) << c.bytes.substr(0, 60);
        EXPECT_EQ(r.rows.size(), c.rows) << c.bytes.substr(0, 60);
    }
    SCORES_READ odd = ParseScores("<root><element score=\"0x10\" time=\"nan\"/></root>");
    EXPECT_EQ(odd.rows[0].score, 0);
    EXPECT_EQ(odd.rows[0].time, 0.0);
}
