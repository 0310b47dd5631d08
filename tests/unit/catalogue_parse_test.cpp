// Reading "pzls.xml" into picture groups: sizes, paging, rotation and amount spellings, the cut
// each thumbnail gets (Min and its badge), damaged files, and the generated catalogue checked
// against the cut the game makes of its pictures.
#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "GAME/data/tables.h"
#include "GAME/play/cut_pattern.h"
#include "GAME/data/piece_rule.h"
#include "GAME/shell/catalogue.h"
#include "ST/app.h"
#include "unit/catalogue_env.h"

using namespace catalogue_test;

namespace {

// One picture element; the generated packs hold these thumbnails (224 x 168 is lnd01.jpg).
std::string Pic(const std::string& attrs) {
    return "<pic " + attrs + "/>";
}

std::string Pics(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += Pic("adrSm=\"lnd01.jpg\" amount=\"48\" rot=\"0\" adrFm=\"lnd01.jpg\"");
    return s;
}

struct Groups {
    std::vector<FRAMES_GROUP*> v;
    ~Groups() {
        for (FRAMES_GROUP* g : v) delete g;
    }
};

int Load(const std::string& xml, Groups& g, std::string* log = nullptr) {
    WriteFile("pzls.xml", xml);
    testing::internal::CaptureStdout();
    const int n = LoadCatalogue("pzls.xml", 1024, 768, g.v);
    const std::string out = testing::internal::GetCapturedStdout();
    if (log) *log = out;
    return n;
}

class CatalogueParse : public CatalogueTest {};

TEST_F(CatalogueParse, GroupSizesPagesSelectionAndArrows) {
    // Element names are free; non-blank text inside a group is a picture with no attributes.
    const std::string xml = "<?xml version=\"1.0\"?><any><g/><g>" + Pics(1) + "</g><x>" + Pics(2) +
                            "</x><g>" + Pics(8) + "</g><g>" + Pics(8) + "text</g><g>" + Pics(17) +
                            "</g></any>";
    Groups g;
    std::string log;
    // The sixth group has no tab to show it: the first five are taken.
    ASSERT_EQ(Load(xml, g, &log), 5);
    EXPECT_NE(log.find("holds 6 groups; the 1 after the first 5 are left out"), std::string::npos) << log;
    Groups six;
    ASSERT_EQ(Load("<any><g>" + Pics(17) + "</g></any>", six), 1);
    g.v.push_back(six.v[0]);
    six.v.clear();
    struct Row {
        size_t count;
        int pages, selected;
        bool next, prev;  // arrows enabled on the first page
    };
    const Row rows[] = {{0, 0, 0, false, false}, {1, 1, 0, false, false}, {2, 1, 1, false, false},
                        {8, 1, 1, false, false}, {9, 2, 1, true, false},  {17, 3, 1, true, false}};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE("group " + std::to_string(i + 1));
        const FRAMES_GROUP& grp = *g.v[i];
        EXPECT_EQ(grp.frames.size(), rows[i].count);
        EXPECT_EQ(grp.pages, rows[i].pages);
        EXPECT_EQ(grp.selected, rows[i].selected);
        EXPECT_EQ(grp.nextButton->enabled != 0, rows[i].next);
        EXPECT_EQ(grp.prevButton->enabled != 0, rows[i].prev);
        EXPECT_EQ(grp.Selected() != nullptr, rows[i].count > 0);
    }
    // The text node of group 5 is its ninth picture: no names, a random cut.
    const FRAME* text = g.v[4]->frames[8];
    EXPECT_EQ(text->adrFm, "");
    EXPECT_GE(text->Min, 3);
    EXPECT_LE(text->Min, 12);

    // 17 pictures: the third page shows one, next is off and previous on there.
    FRAMES_GROUP& big = *g.v[5];
    big.page = 2;
    big.UpdatePageButtons();
    EXPECT_FALSE(big.nextButton->enabled);
    EXPECT_TRUE(big.prevButton->enabled);
    EXPECT_EQ(big.nextButton->quad.v[0].u, 0.75f) << "a disabled arrow shows strip frame 3";
    EXPECT_EQ(big.prevButton->quad.v[0].u, 0.0f);
}

TEST_F(CatalogueParse, RotationAndAmountSpellings) {
    struct Row {
        const char* attrs;
        bool rot;
        int Min;     // -1: random (3..12)
        int amount;  // the badge; -1: the random side's grid count
    };
    // lnd01.jpg is 224 x 168 (4:3).
    const Row rows[] = {
        {"rot=\"yes\" amount=\"48\"", true, 6, 48},
        {"rot=\"True\" amount=\"100\"", true, 9, 100},
        {"rot=\"1\" amount=\"12abc\"", true, 3, 12},
        {"rot=\"0\" amount=\"0x10\"", false, -1, -1},  // base 10: "0x10" reads 0, random
        {"rot=\"no\"", false, -1, -1},                 // no amount: random
        {"amount=\" 20\"", false, 4, 20},              // no rot: off
        {"rot=\" 1\" amount=\"+35\"", false, 5, 35},   // a leading blank is not true
    };
    std::string xml = "<c><g>";
    for (const Row& r : rows)
        xml += "<p adrSm=\"lnd01.jpg\" adrFm=\"lnd01.jpg\" " + std::string(r.attrs) + "/>";
    xml += "</g></c>";
    Groups g;
    ASSERT_EQ(Load(xml, g), 1);
    ASSERT_EQ(g.v[0]->frames.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const FRAME& f = *g.v[0]->frames[i];
        SCOPED_TRACE(rows[i].attrs);
        EXPECT_EQ(f.rot != 0, rows[i].rot);
        EXPECT_EQ(f.label->flag != 0, rows[i].rot);
        if (rows[i].Min < 0) {
            EXPECT_GE(f.Min, 3);
            EXPECT_LE(f.Min, 12);
            EXPECT_EQ(f.label->number, int(224.0 / 168.0 * f.Min + 0.5) * f.Min);
        } else {
            EXPECT_EQ(f.Min, rows[i].Min);
            EXPECT_EQ(f.label->number, rows[i].amount);
        }
        EXPECT_EQ(f.label->percent, -1);
        EXPECT_EQ(f.adrSm, "lnd01.jpg");
        EXPECT_EQ(f.adrFm, "lnd01.jpg");
    }
}

// Min and badge from (thumbnail size, amount); the side of the random case comes from the
// game's seeded generator.
TEST(CatalogueCut, MinAndBadgeTable) {
    struct Row {
        int w, h, amount, Min, badge;
        bool clamped;
    };
    const Row rows[] = {
        {400, 300, 48, 6, 48, false},
        {400, 300, 100, 9, 100, false},
        {300, 400, 48, 6, 48, false},
        {224, 126, 144, 9, 144, false},
        {192, 192, 9, 3, 9, false},
        {8, 8, 48, 6, 48, false},
        // Beyond what a cut can make: a Min of 1 (or 0 on a long strip) and an absurd count.
        {400, 300, 1, 2, 6, true},
        {1000, 100, 1, 2, 40, true},
        {400, 300, 2000000000, 24, 24 * 32, true},
        // The largest 16:9 entry the piece-count rule allows, and one past it.
        {224, 126, 1032, 24, 1032, false},
        {224, 126, 1100, 24, 1032, true},
        // A 4:1 strip takes at most 12 across (48 along); a 100:1 one cannot be cut at all.
        {200, 50, 5000, 12, 12 * 48, true},
        {1000, 10, 48, 0, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h) + " amount " +
                     std::to_string(r.amount));
        uint32_t seed = 1;
        bool clamped = false;
        const FRAME_CUT c = FrameCut(r.w, r.h, r.amount, &seed, &clamped);
        EXPECT_EQ(c.Min, r.Min);
        EXPECT_EQ(c.amount, r.badge);
        EXPECT_EQ(clamped, r.clamped);
        EXPECT_EQ(seed, 1u) << "a given amount draws nothing";
    }
    // Random: one draw of RandomInt(3, 12); a negative amount is read as random too.
    for (int amount : {0, -5}) {
        for (uint32_t s = 1; s < 40; ++s) {
            uint32_t seed = s, probe = s;
            const int side = RandomInt(&probe, 3, 12, 0);
            const FRAME_CUT square = FrameCut(200, 200, amount, &seed);
            EXPECT_EQ(square.Min, side);
            EXPECT_EQ(square.amount, side * side);
            EXPECT_EQ(seed, probe);
            seed = s;
            const FRAME_CUT wide = FrameCut(200, 100, amount, &seed);
            EXPECT_EQ(wide.amount, 2 * side * side);
            if (side == 5) {
                EXPECT_EQ(wide.amount, 50);
            }
        }
    }
}

TEST_F(CatalogueParse, DamagedFilesNeverFail) {
    struct Row {
        const char* name;
        const char* xml;  // null: no file
        int groups;
        const char* logged;
    };
    const Row rows[] = {
        {"missing", nullptr, 0, "no pictures to choose"},
        {"empty", "", 0, "no pictures to choose"},
        {"not xml", "pzls", 0, "no pictures to choose"},
        {"no groups", "<c/>", 0, "holds 0 groups"},
        {"two groups", "<c><g><p/><p/></g><g><p/><p/></g></c>", 2, "holds 2 groups"},
        {"one picture", "<c><g><p adrSm=\"lnd01.jpg\"/></g></c>", 1, "group 1 has 1 picture"},
        {"absurd amount", "<c><g><p adrSm=\"lnd01.jpg\" amount=\"99999999999\"/><p/></g></c>", 1,
         "is out of range"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::remove("pzls.xml");
        Groups g;
        std::string log;
        if (r.xml) {
            EXPECT_EQ(Load(r.xml, g, &log), r.groups);
        } else {
            testing::internal::CaptureStdout();
            EXPECT_EQ(LoadCatalogue("pzls.xml", 1024, 768, g.v), 0);
            log = testing::internal::GetCapturedStdout();
        }
        EXPECT_NE(log.find(r.logged), std::string::npos) << log;
        // Whatever was read can be updated, drawn and started from without reading out of range.
        for (FRAMES_GROUP* grp : g.v) {
            grp->Update();
            grp->Draw();
            if (FRAME* f = grp->Selected()) {
                EXPECT_TRUE(CutShapeAllowed(f->ThumbWidth(), f->ThumbHeight(), f->Min)) << f->Min;
            }
        }
    }
}

TEST_F(CatalogueParse, ThumbnailMissingFromItsPackIsTheDefaultTexture) {
    Groups g;
    std::string log;
    ASSERT_EQ(Load("<c><g><p adrSm=\"nowhere.jpg\" amount=\"48\" adrFm=\"nowhere.jpg\"/><p "
                   "adrSm=\"lnd01.jpg\"/></g></c>",
                   g, &log),
              1);
    const FRAME& f = *g.v[0]->frames[0];
    EXPECT_EQ(f.quad.tex, JINNAME->GetDefaultTexture());
    // Sized from the 8 x 8 default, whatever the renderer loaded last: square, 48 -> Min 6.
    EXPECT_EQ(f.ThumbWidth(), 8);
    EXPECT_EQ(f.ThumbHeight(), 8);
    EXPECT_EQ(f.Min, 6);
    EXPECT_EQ(f.quad.v[2].x, f.quad.v[2].y) << "laid out square";
    EXPECT_NE(log.find("nowhere.jpg"), std::string::npos) << log;
}

// However large the file, the catalogue takes five groups of at most 1,000 pictures, and a file
// whose parsed document would be too large is not read; either is logged.
TEST_F(CatalogueParse, LargeFilesAreBounded) {
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    const std::string pic = "<p adrSm=\"lnd01.jpg\" amount=\"48\" adrFm=\"lnd01.jpg\"/>";
    struct Row {
        const char* name;
        std::string xml;
        std::vector<size_t> sizes;
        const char* logged;
    };
    const Row rows[] = {
        {"1,000 pictures", "<c><g>" + repeat(pic, 1000) + "</g></c>", {1000}, "holds 1 groups"},
        {"1,001 pictures", "<c><g>" + repeat(pic, 1001) + "</g><g><p/><p/></g></c>", {1000, 2},
         "group 1 holds more than 1000 pictures; the rest are left out"},
        {"5,000 groups of 2", "<c>" + repeat("<g>" + pic + pic + "</g>", 5000) + "</c>",
         {2, 2, 2, 2, 2}, "holds 5000 groups; the 4995 after the first 5 are left out"},
        {"2 million tiny elements", "<c><g>" + repeat("<p/>", 2000000) + "</g></c>", {},
         "would take 122 MB to read (at most 40); no pictures to choose"},
        {"1.6 million attributes", "<c><g><p " + repeat("a=\"\" ", 1600000) + "/></g></c>", {},
         "would take 61 MB to read"},
        {"text between elements", "<c><g>" + repeat("<p/>x", 1000000) + "</g></c>", {},
         "would take 122 MB to read"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Groups g;
        std::string log;
        EXPECT_EQ(Load(r.xml, g, &log), int(r.sizes.size()));
        EXPECT_NE(log.find(r.logged), std::string::npos) << log.substr(0, 2000);
        for (size_t i = 0; i < g.v.size() && i < r.sizes.size(); ++i)
            EXPECT_EQ(g.v[i]->frames.size(), r.sizes[i]) << "group " << i + 1;
    }
    // The estimate is an upper bound of what the parser spends (64 and 40 bytes on 64-bit):
    // a realistic catalogue of the largest size allowed is read.
    const std::string real = "<c><g>" + repeat(pic, 8 * 1024 * 1024 / int(pic.size()) - 1) + "</g></c>";
    ASSERT_LE(real.size(), size_t(8) << 20);
    EXPECT_LT(CatalogueParseBytes(real), kCatalogueParseBytes);
    EXPECT_EQ(CatalogueParseBytes("<a><b x=\"1\" y=\"2\">t</b><!-- c --></a>"), 4 * 64 + 2 * 40u);
}

// Every generated picture: the game's Min from its thumbnail, and the cut of the full picture
// with that Min, give the catalogue's amount.
TEST_F(CatalogueParse, GeneratedCatalogueMatchesTheCut) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((std::string(PELMORA_GAME_DIR) + "/pzls.xml").c_str()));
    Groups g;
    testing::internal::CaptureStdout();
    ASSERT_EQ(LoadCatalogue((std::string(PELMORA_GAME_DIR) + "/pzls.xml").c_str(), 1024, 768, g.v),
              4);
    testing::internal::GetCapturedStdout();
    size_t i = 0;
    int pictures = 0, largest = 0;
    for (const pugi::xml_node& group : doc.first_child().children()) {
        const FRAMES_GROUP& grp = *g.v[i++];
        EXPECT_GE(grp.frames.size(), 2u);
        size_t j = 0;
        for (const pugi::xml_node& pic : group.children()) {
            const FRAME& f = *grp.frames[j++];
            const int amount = pic.attribute("amount").as_int();
            SCOPED_TRACE(f.adrFm + " amount " + std::to_string(amount));
            EXPECT_NE(f.quad.tex, JINNAME->GetDefaultTexture()) << "thumbnail in the pre pack";
            const JINTEX picture = JINNAME->TextureLoadZip(chLowPack, f.adrFm.c_str(), "vobn4");
            ASSERT_NE(picture, JINNAME->GetDefaultTexture()) << "picture in the low pack";
            const auto [W, H] = JINNAME->TextureSize(picture);
            JINNAME->TextureRelease(picture);
            EXPECT_EQ(W * f.ThumbHeight(), H * f.ThumbWidth()) << "same aspect as its thumbnail";
            const CUT_GRID grid = CutGrid(W, H, f.Min);
            if (amount > 0) {
                EXPECT_EQ(grid.cols * grid.rows, amount);
                EXPECT_EQ(f.label->number, amount);
            } else {
                EXPECT_EQ(grid.cols * grid.rows, f.label->number) << "random side's badge";
            }
            EXPECT_GE(f.Min, 3);
            EXPECT_TRUE(CutGridAllowed(W, H, f.Min)) << "within the piece-count rule";
            largest = std::max(largest, f.label->number);
            ++pictures;
        }
    }
    EXPECT_EQ(pictures, 40);
    EXPECT_GE(largest, 1000) << "an entry reaches the endurance trophy's top level";
}

}  // namespace
