// The scores file: exact bytes of a first row, appending, FindFace, and damaged files kept
// aside with every readable row carried over.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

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

// A row's win id is what keeps a resumed, already recorded win from counting again: carrying
// the rows of a damaged file over must carry their ids too.
TEST_F(ScoresFile, RowsCarriedOverADamagedFileKeepTheirWinIds) {
    const std::string good = FormatScores({kRow, {"b.jpg", 1, 2, false, 3}}, {"00ff", ""});
    home.Put("Anna/Progress.xml", good.substr(0, good.size() - 30));
    SaveScore(*profile, {"new.jpg", 7, 8, true, 9}, "abc1");
    const SCORES_READ read = ParseScores(Scores());
    EXPECT_EQ(Faces(Scores()), (std::vector<std::string>{"pic01.jpg", "new.jpg"}));
    EXPECT_EQ(read.wins, (std::vector<std::string>{"00ff", "abc1"}));
    EXPECT_TRUE(HasWinRow(*profile, "00ff"));
    EXPECT_TRUE(HasWinRow(*profile, "abc1"));
}

namespace {

// Makes every new file in folder fail for real while it lives: a full tmpfs mounted over it
// when the test runs as root (root is never refused by file modes), else a read-only folder.
// "" when that works, else why not.
class FailingFolder {
public:
    explicit FailingFolder(std::string folder) : at(std::move(folder)) {}
    ~FailingFolder() { Stop(); }
    std::string Start(const std::vector<std::pair<std::string, std::string>>& files) {
        if (::geteuid() == 0) {
            if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
                return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            mounted = true;
            for (const auto& [name, bytes] : files) data_test::WriteBytes(at + "/" + name, bytes);
            // Fill what is left: the next write runs out of room.
            std::string block(4096, 'x');
            std::FILE* filler = std::fopen((at + "/filler").c_str(), "wb");
            if (!filler) return "no filler";
            while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {}
            std::fclose(filler);
            return "";
        }
        for (const auto& [name, bytes] : files) data_test::WriteBytes(at + "/" + name, bytes);
        ::chmod(at.c_str(), 0555);
        return "";
    }
    // Writes work again; the files stay where they are.
    void Stop() {
        if (mounted) {
            std::filesystem::remove(at + "/filler");
            mounted = false;
        } else {
            ::chmod(at.c_str(), 0755);
        }
    }
    void Unmount() {
        if (::geteuid() == 0) ::umount2(at.c_str(), MNT_DETACH);
    }

private:
    std::string at;
    bool mounted = false;
};

}  // namespace

// A damaged file and a write that fails: nothing is renamed and nothing written, the damaged
// file stays in place whole; once writes work again, the next win carries every row that
// survived in it, and the damaged file is kept aside beside the new one.
TEST_F(ScoresFile, DamagedFileSurvivesAFailedWrite) {
    std::string damaged = FormatScores({kRow, {"b.jpg", 1, 2, false, 3}, {"c.jpg", 4, 5, true, 6}});
    damaged = damaged.substr(0, damaged.size() - 8);  // "</root>" cut off, and a bit more
    const std::string folder = home.root + "/Anna";
    FailingFolder failing(folder);
    struct Unmount {
        FailingFolder& f;
        ~Unmount() { f.Unmount(); }
    } unmount{failing};
    const std::string why = failing.Start({{"Progress.xml", damaged}});
    if (!why.empty()) GTEST_SKIP() << why;

    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(SaveScore(*profile, {"lost.jpg", 7, 8, true, 9}));
        EXPECT_EQ(Scores(), damaged) << "the damaged file is where it was, whole";
        EXPECT_FALSE(home.Has("Anna/Progress.xml.bad"));
        EXPECT_TRUE(home.TempFiles().empty());
    }
    failing.Stop();
    EXPECT_TRUE(SaveScore(*profile, {"new.jpg", 7, 8, true, 9}));
    EXPECT_EQ(Faces(Scores()), (std::vector<std::string>{"pic01.jpg", "b.jpg", "c.jpg", "new.jpg"}));
    EXPECT_TRUE(ParseScores(Scores()).whole);
    EXPECT_EQ(home.Get("Anna/Progress.xml.bad"), damaged);
    EXPECT_TRUE(home.TempFiles().empty());
}

// A player's private scores file stays private when a win rewrites it, damaged or not.
TEST_F(ScoresFile, RewrittenFileKeepsItsMode) {
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "whole");
        const std::string path = home.root + "/Anna/Progress.xml";
        home.Put("Anna/Progress.xml", damaged ? "<root><element" : FormatScores({kRow}));
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        EXPECT_TRUE(SaveScore(*profile, kRow));
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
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
        // An element before `root`: the rows are still those of `root`.
        {"<x/><root><element face=\"a\" score=\"1\" count=\"4\" rotata=\"false\" time=\"2\"/></root>",
         false, 1},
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

// Whatever stands around `root`, the row the writer appends is the row every look-up finds:
// a win recorded once is seen as recorded, and recording it again adds no second row.
TEST_F(ScoresFile, EveryLookUpFindsTheRowTheWriterAppended) {
    const std::string old = "<element face=\"old.jpg\" score=\"3\" count=\"4\" rotata=\"false\" time=\"2\"/>";
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"root alone", "<root>" + old + "</root>"},
        {"an element before root", "<x/><root>" + old + "</root>"},
        {"an element with rows of its own before root",
         "<x><element face=\"x.jpg\" win=\"abc1\"/></x><root>" + old + "</root>"},
        {"a comment and an instruction before root", "<!-- c --><?pi x?><root>" + old + "</root>"},
        {"an element after root", "<root>" + old + "</root><y/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        home.Put("Anna/Progress.xml", c.bytes);
        EXPECT_FALSE(HasWinRow(*profile, "abc1"));
        EXPECT_EQ(FindFace(*profile, "new.jpg"), -1);
        EXPECT_EQ(FindFace(*profile, "old.jpg"), 1);
        ASSERT_TRUE(AppendScoreRow(*profile, {"new.jpg", 7, 8, true, 9}, "abc1"));
        EXPECT_TRUE(HasWinRow(*profile, "abc1"));
        EXPECT_EQ(FindFace(*profile, "new.jpg"), 1);
        const SCORES_READ read = ParseScores(Scores());
        EXPECT_EQ(Faces(Scores()), (std::vector<std::string>{"old.jpg", "new.jpg"}));
        EXPECT_EQ(read.wins, (std::vector<std::string>{"", "abc1"}));
        EXPECT_EQ(ParseBoardScores(Scores()).rows.size(), 2u) << "the score board shows it too";
        EXPECT_FALSE(home.Has("Anna/Progress.xml.bad")) << "nothing damaged here";
    }
}

// A scores file that is not a regular file (a pipe would block every read) has no rows and
// takes none; it is left where it is.
TEST_F(ScoresFile, APipeInThePlaceOfTheFileIsNeitherReadNorWritten) {
    const std::string path = home.root + "/Anna/Progress.xml";
    fs::create_directories(home.root + "/Anna");
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    EXPECT_FALSE(HasWinRow(*profile, "abc1"));
    EXPECT_EQ(FindFace(*profile, "a.jpg"), -1);
    EXPECT_FALSE(AppendScoreRow(*profile, kRow, "abc1"));
    EXPECT_TRUE(fs::is_fifo(path));
}
