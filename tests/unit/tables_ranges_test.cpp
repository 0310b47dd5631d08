// Every table value the game computes with has a range; a value outside it takes its default
// with a log line when the table is read, so no screen ever does arithmetic on it. Real files
// in a real working folder, one table of cases per file.
#include <gmock/gmock.h>

#include <climits>
#include <string>

#include "GAME/data/loader.h"
#include "GAME/data/piece_rule.h"
#include "GAME/data/tables.h"
#include "tables_support.h"
#include "platform/string_warnings.h"

using namespace tables_test;
using testing::HasSubstr;

namespace {

std::string Load() {
    testing::internal::CaptureStdout();
    LoadResources();
    return testing::internal::GetCapturedStdout();
}

struct ConfigCase {
    const char* key;
    const char* group;  // "" top level, else "book" or "trofy"
    const char* text;
    double expected;
    bool logged;
};

double SlotOf(const char* key) {
    struct {
        const char* key;
        const int* i;
        const float* f;
    } const slots[] = {
        {"white_splain_extra", &iWhiteSplainExtra, nullptr},
        {"button_sokand_cancel_identy", nullptr, &fButtonSokandCancelIdenty},
        {"max_save", &iMaxSave, nullptr},
        {"time_for_reset_video_mode", nullptr, &fTimeForResetVideoMode},
        {"font_main_color", &iFontMainColor, nullptr},
        {"max_frame_rotation", nullptr, &fMaxFrameRotation},
        {"offset_from_page", &iOffsetFromPage, nullptr},
        {"size_of_frames_in_percent", nullptr, &fSizeOfFramesInPercent},
        {"count_pixel_for_frame", &iCountPixelForFrame, nullptr},
        {"count_pixel_for_frames_offset", &iCountPixelForFramesOffset, nullptr},
        {"frames_extra_boundbox", nullptr, &fFramesExtraBoundbox},
        {"opt_size_ULX", nullptr, &fOptSizeULX},
        {"opt_size_ULY", nullptr, &fOptSizeULY},
        {"opt_size_DRX", nullptr, &fOptSizeDRX},
        {"opt_size_DRY", nullptr, &fOptSizeDRY},
        {"collector_5", &iCollector_5, nullptr},
        {"endurence_4", &iEndurence_4, nullptr},
        {"meditation_1", &iMeditation_1, nullptr},
        {"sage_6", &iSage_6, nullptr},
    };
    for (const auto& s : slots)
        if (std::string(s.key) == key) return s.i ? double(*s.i) : double(*s.f);
    ADD_FAILURE() << "no slot for " << key;
    return 0;
}

TEST(TablesRanges, ConfigValuesOutsideTheirRangeTakeTheirDefault) {
    const ConfigCase cases[] = {
        // in range, at each bound, past each bound
        {"white_splain_extra", "", "0", 0, false},
        {"white_splain_extra", "", "400", 400, false},
        {"white_splain_extra", "", "401", 70, true},
        {"white_splain_extra", "", "-1", 70, true},
        {"button_sokand_cancel_identy", "", "-0.5", -0.5, false},
        {"button_sokand_cancel_identy", "", "0.5", 0.5, false},
        {"button_sokand_cancel_identy", "", "0.6", 0.45, true},
        {"max_save", "", "2", 2, false},
        {"max_save", "", "1000000", 1000000, false},
        {"max_save", "", "1", 150, true},
        {"max_save", "", "2147483647", 150, true},
        {"time_for_reset_video_mode", "", "1", 1, false},
        {"time_for_reset_video_mode", "", "600", 600, false},
        {"time_for_reset_video_mode", "", "0.5", 15, true},
        {"time_for_reset_video_mode", "", "1e30", 15, true},
        // colours take any value
        {"font_main_color", "", "2147483647", 2147483647.0, false},
        {"font_main_color", "", "-2147483648", -2147483648.0, false},
        {"max_frame_rotation", "book", "1", 1, false},
        {"max_frame_rotation", "book", "12.5", 0, true},
        {"max_frame_rotation", "book", "-0.1", 0, true},
        {"offset_from_page", "book", "0", 0, false},
        {"offset_from_page", "book", "200", 200, false},
        {"offset_from_page", "book", "2147483647", 65, true},
        {"offset_from_page", "book", "-1", 65, true},
        {"size_of_frames_in_percent", "book", "0.1", 0.1, false},
        {"size_of_frames_in_percent", "book", "1", 1, false},
        {"size_of_frames_in_percent", "book", "0.05", 0.6, true},
        {"size_of_frames_in_percent", "book", "3e38", 0.6, true},
        {"count_pixel_for_frame", "book", "200", 200, false},
        {"count_pixel_for_frame", "book", "201", 20, true},
        {"count_pixel_for_frames_offset", "book", "-200", -200, false},
        {"count_pixel_for_frames_offset", "book", "-201", -20, true},
        {"count_pixel_for_frames_offset", "book", "-2147483648", -20, true},
        {"frames_extra_boundbox", "book", "0.5", 0.5, false},
        {"frames_extra_boundbox", "book", "3", 3, false},
        {"frames_extra_boundbox", "book", "3.01", 1.3, true},
        {"opt_size_ULX", "book", "0", 0, false},
        {"opt_size_ULX", "book", "0.35", 0.35, false},
        {"opt_size_ULX", "book", "0.36", 0.1, true},
        {"opt_size_ULY", "book", "-0.01", 0.15, true},
        {"opt_size_DRX", "book", "0.65", 0.65, false},
        {"opt_size_DRX", "book", "0.64", 0.9, true},
        {"opt_size_DRX", "book", "1", 1, false},
        {"opt_size_DRX", "book", "1.01", 0.9, true},
        {"opt_size_DRY", "book", "0.5", 0.85, true},
        // thresholds: at least 1; the endurance and sage ones no larger than the largest puzzle
        {"collector_5", "trofy", "2147483647", 2147483647.0, false},
        {"collector_5", "trofy", "0", 1000000, true},
        {"endurence_4", "trofy", "1152", 1152, false},
        {"endurence_4", "trofy", "1153", 1000, true},
        {"meditation_1", "trofy", "1", 1, false},
        {"meditation_1", "trofy", "-5", 3600, true},
        {"sage_6", "trofy", "1152", 1152, false},
        {"sage_6", "trofy", "100000", 100, true},
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        WorkFolder folder;
        const std::string element = std::string("<") + c.key + " var=\"" + c.text + "\" />";
        PELMORA_STRING_FALSE_POSITIVES_BEGIN
        const std::string body =
            *c.group ? "<" + std::string(c.group) + ">" + element + "</" + c.group + ">" : element;
        PELMORA_STRING_FALSE_POSITIVES_END
        WriteFile("config.xml", "<?xml version=\"1.0\"?>\n<config>\n" + body + "</config>\n");
        const std::string log = Load();
        EXPECT_FLOAT_EQ(float(SlotOf(c.key)), float(c.expected));
        const std::string line = std::string("config.xml: ") + c.key + " ";
        if (c.logged)
            EXPECT_THAT(log, HasSubstr(line)) << log;
        else
            EXPECT_THAT(log, testing::Not(HasSubstr(line))) << log;
    }
}

TEST(TablesRanges, TrophyLevelsThatDoNotRiseTakeTheFamilyDefaults) {
    struct Case {
        const char* body;
        int first, last;  // iEndurence_1, iEndurence_4
        bool logged;
    } const cases[] = {
        {"<endurence_1 var=\"5\"/><endurence_2 var=\"6\"/><endurence_3 var=\"7\"/>"
         "<endurence_4 var=\"1032\"/>",
         5, 1032, false},
        {"<endurence_1 var=\"5\"/><endurence_2 var=\"5\"/><endurence_3 var=\"7\"/>"
         "<endurence_4 var=\"8\"/>",
         10, 1000, true},
        {"<endurence_1 var=\"600\"/><endurence_2 var=\"700\"/><endurence_3 var=\"800\"/>"
         "<endurence_4 var=\"900\"/>",
         600, 900, false},
        // endurence_3 past its range falls to 500, below endurence_2: the whole family falls back
        {"<endurence_1 var=\"600\"/><endurence_2 var=\"700\"/><endurence_3 var=\"99999\"/>"
         "<endurence_4 var=\"900\"/>",
         10, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        WorkFolder folder;
        WriteFile("config.xml", std::string("<?xml version=\"1.0\"?>\n<config><trofy>") + c.body +
                                    "</trofy></config>\n");
        const std::string log = Load();
        EXPECT_EQ(iEndurence_1, c.first);
        EXPECT_EQ(iEndurence_4, c.last);
        EXPECT_EQ(c.logged, log.find("the levels from endurence_1 do not rise") != std::string::npos)
            << log;
        // The other families keep their defaults and their order.
        EXPECT_EQ(iSage_1, 5);
        EXPECT_EQ(iSage_6, 100);
    }
}

TEST(TablesRanges, TheEnduranceTopLevelIsWithinTheLargestPuzzle) {
    WorkFolder folder;
    Load();
    EXPECT_LE(iEndurence_4, kMaxPuzzlePieces);
    EXPECT_GE(CutGrid(1920, 1080, kMaxCutShortSide).cols * kMaxCutShortSide, iEndurence_4);
}

TEST(TablesRanges, FontSpacingsOutsideTheirRangeTakeTheirDefault) {
    struct Case {
        const char* space;
        int expected;
        bool logged;
    } const cases[] = {
        {"-64", -64, false}, {"64", 64, false},         {"0", 0, false},
        {"65", -6, true},    {"-65", -6, true},         {"2147483647", -6, true},
        {"", 0, false},      {"-2147483648", -6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        WorkFolder folder;
        WriteFile("resource.xml", std::string("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<resource>\n"
                                              "<progress_file var=\"P.xml\" />\n<fonts>\n"
                                              "<big_font var=\"B.fnt\" space=\"-8\" />\n"
                                              "<font var=\"F.fnt\" space=\"") +
                                      c.space + "\" />\n</fonts>\n</resource>\n");
        const std::string log = Load();
        EXPECT_EQ(iFontSpace, c.expected);
        EXPECT_EQ(iBigFontSpace, -8);
        EXPECT_EQ(c.logged, log.find("resource.xml: font space") != std::string::npos) << log;
    }
}

TEST(TablesRanges, FormatsTakeNoValueAsAWidth) {
    struct Case {
        const char* key;
        const char* text;
        const char* const* slot;
        const char* expected;
    } const cases[] = {
        {"score_board_item_time", "%*i:%*i", &chTEXT_SCORE_BOARD_ITEM_TIME, "%*i:%*i"},
        {"score_board_item_time", "%i%*i", &chTEXT_SCORE_BOARD_ITEM_TIME, "Время:  %0*i:%0*i"},
        {"score_board_item_time", "%0*i:%*.64i", &chTEXT_SCORE_BOARD_ITEM_TIME, "%0*i:%*.64i"},
        {"score_board_item_time", "%0*i:%*.65i", &chTEXT_SCORE_BOARD_ITEM_TIME, "Время:  %0*i:%0*i"},
        {"score_board_item_score", "%*i", &chTEXT_SCORE_BOARD_ITEM_SCORE, "Очки:   %i"},
        {"score_up", "%.*i", &chTEXT_SCORE_UP, "счёт: %i"},
        {"change_screen_count", "%.64i", &chTEXT_CHANGE_SCREEN_COUNT, "%.64i"},
        {"change_screen_count", "%.65i", &chTEXT_CHANGE_SCREEN_COUNT, "Количество кусочков %i"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        WorkFolder folder;
        WriteFile("strings.xml", std::string("<?xml version=\"1.0\"?>\n<strings>\n<") + c.key +
                                     " var=\"" + c.text + "\" />\n</strings>\n");
        Load();
        EXPECT_STREQ(*c.slot, c.expected);
    }
}

}  // namespace
