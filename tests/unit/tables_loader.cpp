// The start-up loader on real files in a real working folder: default bytes, default
// values, hand-edited and damaged files, a folder that cannot be written.
#include <gmock/gmock.h>

#include <climits>
#include <functional>
#include <vector>

#include "GAME/data/loader.h"
#include "GAME/data/tables.h"
#include "tables_support.h"
#include "platform/string_warnings.h"

using namespace tables_test;
using testing::HasSubstr;

namespace {

const char* kFiles[] = {"resource.xml", "config.xml", "strings.xml"};

std::string Load() {
    testing::internal::CaptureStdout();
    LoadResources();
    return testing::internal::GetCapturedStdout();
}

TEST(TablesDefaults, FirstStartWritesTheDefaultFilesByteForByte) {
    WorkFolder folder;
    const std::string log = Load();
    for (const char* name : kFiles) EXPECT_EQ(ReadFile(name), Golden(name)) << name;

    const std::string cwd = folder.path.string();
    EXPECT_EQ(log, "RESOURCE LOADING...\nSAVE_DEFAULT_RESOURCE ...\n" + cwd +
                       "\nSAVE_DEFAULT_RESOURCE   OK\nload config...\nload strings...\n"
                       "RESOURCE LOADING   OK\n");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 3);
}

TEST(TablesDefaults, SecondStartReadsTheFilesAndWritesNothing) {
    WorkFolder folder;
    Load();
    const auto stamp = fs::last_write_time("strings.xml");
    const std::string log = Load();
    EXPECT_THAT(log, testing::Not(HasSubstr("SAVE_DEFAULT_RESOURCE")));
    EXPECT_EQ(fs::last_write_time("strings.xml"), stamp);
    EXPECT_STREQ(chQShadow, "QSadow.png");
}

TEST(TablesDefaults, DeletedFileIsRecreatedWithTheSameBytes) {
    for (const char* name : kFiles) {
        WorkFolder folder;
        Load();
        fs::remove(name);
        Load();
        EXPECT_EQ(ReadFile(name), Golden(name)) << name;
    }
}

TEST(TablesDefaults, SlotsHoldTheDocumentedDefaults) {
    WorkFolder folder;
    Load();
    struct TextCase {
        const char* slot;
        const char* expected;
    };
    const TextCase texts[] = {
        {chProgressFile, "Progress.xml"},
        {chBigFont, "Font_big.fnt"},
        {chFontExpense, "numbers.fnt"},
        {chLoadingPack, "DATA/loading"},
        {chMidPack, "DATA/mid"},
        {chQShadow, "QSadow.png"},
        {chLinoleum, "lenolium.jpg"},
        {chB1_1, "1-1.png"},
        {chB5_3, "5-3.png"},
        {chIce, "ice_piece.png"},
        {chCursor, "Cursor.png"},
        {chGalleryButton, "gallery_button.png"},
        {chWindow, "window_standart.png"},
        {chTrophyFileExtemsion, ".png"},
        {chTrophyLord, "trofi_povelitel.png"},
        {chLidersUnderTable, "under_table.png"},
        {chChangePlayerEditBox, "edit_name_box.png"},
        {chSettingsFortepiano, "fortepiano.png"},
        {chRotationText, "rotation_text.png"},
        {chPlayPanelSettings, "settings_button.png"},
        {chFlyFrameClose, "close_button.png"},
        {chP2_2, "pocket2-2.png"},
        {chROT_NO, "complit_no_rotation.png"},
        {chLoadingGear, "Loading.png"},
        {chBluePic, "avtor_fon.png"},
        {chFaqMouse_2, "windows_FAQ_fon3.png"},
        {chSoundButtonDisabled, "button_disabled.ogg"},
        {chSoundGame_01, "game_01.ogg"},
        {chSoundGame_02, "game_02.ogg"},
        {chSoundToolsOff, "tools_off.ogg"},
        {chTEXT_MAIN_HEADER, "Добро пожаловать, %s !"},
        {chTEXT_SCORE_BOARD_ITEM_SCORE, "Очки:   %i"},
        {chTEXT_SCORE_BOARD_ITEM_TIME, "Время:  %0*i:%0*i"},
        {chTEXT_FRAME_COMPLEAT, "\nСобрано:   %i%%"},
        {chTEXT_DIALOG_SELECT_RESOLUTION_SYSTEM, "\n(системное)"},
        {chTEXT_DIALOG_SELECT_RESOLUTION_FULLHD, "1920x1080"},
        {chTEXT_DEFAULT_PLAYER_NAME, "Игрок"},
        {chTEXT_TROFEY_LORD_HEADER, "Повелитель Mozzle"},
        {chTEXT_BOOK_CATEGORY_0, "Пейзажи"},
        {chTEXT_BOOK_CATEGORY_3, "Абстракция"},
        {chTEXT_CHANGE_PLAYER, "Сменить игрока"},
        {chTEXT_GAME_FAST_COLLECTOR, "Быстрая\nсборка"},
        {chTEXT_SAVES_UNREADABLE, "Не все сохранения удалось\nпрочитать. Файлы не удалены."},
        {chTEXT_PICTURE_NOT_LOADED, "Файл этой картинки не найден\nили повреждён"},
    };
    for (const TextCase& c : texts) EXPECT_STREQ(c.slot, c.expected);

    struct IntCase {
        int value, expected;
    };
    const IntCase ints[] = {
        {iBigFontSpace, -8},
        {iFontSpace, -6},
        {iFontExpenseSpace, -8},
        {iFontMainColor, -13744777},
        {iButtonHintColorBack, -1996488705},
        {iBlackTransluvent, -1728053232},
        {iMaxSave, 150},
        {iColorBackground_3, -1},
        {iOffsetFromPage, 65},
        {iCountPixelForFramesOffset, -20},
        {iCollector_5, 1000000},
        {iMozzleMaster_1, 10000},
        {iMeditation_4, 180000},
        {iInconstancy_4, 20},
        {iSage_6, 100},
    };
    for (const IntCase& c : ints) EXPECT_EQ(c.value, c.expected);

    struct FloatCase {
        float value, expected;
    };
    const FloatCase floats[] = {
        {fButtonSokandCancelIdenty, 0.45f}, {fTimeForResetVideoMode, 15.0f},
        {fMaxFrameRotation, 0.0f},          {fSizeOfFramesInPercent, 0.6f},
        {fFramesExtraBoundbox, 1.3f},       {fOptSizeDRY, 0.85f},
    };
    for (const FloatCase& c : floats) EXPECT_FLOAT_EQ(c.value, c.expected);

    EXPECT_EQ(chTEXT_COPYRIGHT1, nullptr);
    EXPECT_EQ(chTEXT_COPYRIGHT2, nullptr);
    EXPECT_EQ(LoadedWindowTitle(), nullptr);
}

// ---- hand-edited files ----

struct EditCase {
    const char* name;
    const char* file;
    std::string content;
    std::function<void()> check;
};

std::string Config(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<config>\n" + body + "</config>\n";
}
std::string Strings(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<strings>\n" + body + "</strings>\n";
}
std::string Resource(const std::string& body) {
    return "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<resource>\n" + body + "</resource>\n";
}
std::string Fonts(const std::string& entries) {
    return "<fonts>\n" + entries + "</fonts>\n";
}
const std::string kFour =
    "<a var=\"A.fnt\" space=\"-1\" />\n<b var=\"B.fnt\" space=\"-2\" />\n"
    "<c var=\"C.fnt\" space=\"-3\" />\n<d var=\"D.fnt\" space=\"-4\" />\n";

TEST(TablesEdited, HandEditedFilesLoadAsWritten) {
    const std::vector<EditCase> cases = {
        {"config root under another name", "config.xml",
         "<?xml version=\"1.0\"?>\n<settings><max_save var=\"7\" /></settings>\n",
         [] { EXPECT_EQ(iMaxSave, 7); }},
        {"config keys reordered", "config.xml",
         Config("<trofy><sage_2 var=\"11\" /><sage_1 var=\"4\" /></trofy>"
                "<book><offset_from_page var=\"3\" /></book><max_save var=\"9\" />"),
         [] {
             EXPECT_EQ(iSage_1, 4);
             EXPECT_EQ(iSage_2, 11);
             EXPECT_EQ(iOffsetFromPage, 3);
             EXPECT_EQ(iMaxSave, 9);
         }},
        {"config without one threshold", "config.xml",
         Config("<trofy><inconstancy_3 var=\"10\" /><sage_1 var=\"5\" /></trofy>"),
         [] {
             // A missing value is 0, outside its range: it takes its default.
             EXPECT_EQ(iInconstancy_3, 10);
             EXPECT_EQ(iInconstancy_4, 20);
             EXPECT_EQ(iSage_1, 5);
             EXPECT_EQ(iMaxSave, 150);
         }},
        {"config with CRLF line ends", "config.xml",
         "<?xml version=\"1.0\"?>\r\n<config>\r\n\t<max_save var=\"12\" />\r\n"
         "\t<book>\r\n\t\t<opt_size_ULX var=\"0.25\" />\r\n\t</book>\r\n</config>\r\n",
         [] {
             EXPECT_EQ(iMaxSave, 12);
             EXPECT_FLOAT_EQ(fOptSizeULX, 0.25f);
         }},
        {"strings: a raw tab loads as a blank, &#9; as a tab", "strings.xml",
         Strings("<score_up var=\"a\tb %i\" /><score_board_item_piece var=\"a&#9;b %i\" />"),
         [] {
             EXPECT_STREQ(chTEXT_SCORE_UP, "a b %i");
             EXPECT_STREQ(chTEXT_SCORE_BOARD_ITEM_PIECE, "a\tb %i");
         }},
        {"strings: raw CR LF in a value is one blank, &#10; a line feed", "strings.xml",
         Strings("<faq_header var=\"a\r\nb&#10;c\" />\r\n"),
         [] { EXPECT_STREQ(chTEXT_FAQ_HEADER, "a b\nc"); }},
        {"strings holding only main_header", "strings.xml",
         Strings("<main_header var=\"Привет, %s\" />"),
         [] {
             EXPECT_STREQ(chTEXT_MAIN_HEADER, "Привет, %s");
             EXPECT_STREQ(chTEXT_SCORE_UP, "");
             EXPECT_STREQ(chTEXT_CHANGE_PLAYER, "");
             EXPECT_EQ(chTEXT_COPYRIGHT1, nullptr);
             EXPECT_EQ(chTEXT_COPYRIGHT2, nullptr);
             EXPECT_EQ(LoadedWindowTitle(), nullptr);
             // A text the default file does not hold keeps its built-in words.
             EXPECT_STREQ(chTEXT_PICTURE_NOT_LOADED, "Файл этой картинки не найден\nили повреждён");
         }},
        {"strings: the missing-picture notice read when present", "strings.xml",
         Strings("<picture_not_loaded var=\"Нет файла&#10;картинки\" />"),
         [] { EXPECT_STREQ(chTEXT_PICTURE_NOT_LOADED, "Нет файла\nкартинки"); }},
        {"strings with copyrights, window title and the fast collector", "strings.xml",
         Strings("<copyright1 var=\"(c) 2011\" /><copyright2 var=\"\" />"
                 "<wnd_name value=\"Пазлы\" var=\"ignored\" />"
                 "<game_fast_collector var=\"Быстрый сбор\" />"),
         [] {
             EXPECT_STREQ(chTEXT_COPYRIGHT1, "(c) 2011");
             EXPECT_STREQ(chTEXT_COPYRIGHT2, "");
             EXPECT_STREQ(LoadedWindowTitle(), "Пазлы");
             EXPECT_STREQ(chTEXT_GAME_FAST_COLLECTOR, "Быстрый сбор");
         }},
        {"resource entries under other labels", "resource.xml",
         Resource("<progress_file var=\"P.xml\" />\n" + Fonts(kFour)),
         [] {
             EXPECT_STREQ(chProgressFile, "P.xml");
             EXPECT_STREQ(chBigFont, "A.fnt");
             EXPECT_STREQ(chFontExpense, "D.fnt");
             EXPECT_EQ(iFontExpenseSpace, -4);
             EXPECT_STREQ(chQShadow, "");
         }},
        {"resource fonts swapped", "resource.xml",
         Resource("<progress_file var=\"P.xml\" />\n" +
                  Fonts("<font var=\"PuzzleComix.fnt\" space=\"-6\" />\n"
                        "<big_font var=\"Font_big.fnt\" space=\"-8\" />\n")),
         [] {
             EXPECT_STREQ(chBigFont, "PuzzleComix.fnt");
             EXPECT_EQ(iBigFontSpace, -6);
             EXPECT_STREQ(chFont, "Font_big.fnt");
             EXPECT_EQ(iFontSpace, -8);
             EXPECT_STREQ(chFontLoading, "");
             EXPECT_EQ(iFontLoadingSpace, 0);
         }},
        {"resource progress_file below fonts", "resource.xml",
         Resource(Fonts(kFour) + "<progress_file var=\"P.xml\" />\n"),
         [] {
             EXPECT_STREQ(chProgressFile, "");
             EXPECT_STREQ(chBigFont, "A.fnt");
         }},
        {"resource groups in another order, singles found by name", "resource.xml",
         Resource("<progress_file var=\"P.xml\" />\n<gui><a var=\"ok\" /></gui>\n"
                  "<cursor var=\"C.png\" />\n<book><a var=\"b1\" /><b var=\"b2\" /></book>\n"),
         [] {
             EXPECT_STREQ(chOkButton, "ok");
             EXPECT_STREQ(chB1_2, "b2");
             EXPECT_STREQ(chCursor, "C.png");
         }},
        {"resource: text inside a group takes a position", "resource.xml",
         Resource(
             "<progress_file var=\"P.xml\" />\n"
             "<particle><a var=\"1\" />stray<b var=\"2\" /><!-- c --><c var=\"3\" /></particle>\n"),
         [] {
             EXPECT_STREQ(chSnow, "1");
             EXPECT_STREQ(chBlow, "");
             EXPECT_STREQ(chBonus, "2");
             EXPECT_STREQ(chIce, "3");
         }},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        WriteFile(c.file, c.content);
        Load();
        c.check();
        EXPECT_EQ(ReadFile(c.file), c.content) << "an existing file is never rewritten";
    }
}

TEST(TablesEdited, NumbersReadAsDecimalAndClamp) {
    struct Case {
        const char* text;
        int asInt;
        float asFloat;
    };
    const Case cases[] = {
        {"0x10", 0, 0.0f},
        {"12abc", 12, 12.0f},
        {" -7", -7, -7.0f},
        {"+5", 5, 5.0f},
        {"4281226615", INT_MAX, 4281226615.0f},
        {"-99999999999", INT_MIN, -99999999999.0f},
        {"", 0, 0.0f},
        {"abc", 0, 0.0f},
        {"1e2", 1, 100.0f},
        {"12.5", 12, 12.5f},
        {"inf", 0, 0.0f},
        {"nan", 0, 0.0f},
        {"0x1p3", 0, 0.0f},
        {"1e999", 1, 0.0f},
        {"--5", 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WorkFolder folder;
        WriteFile("config.xml",
                  Config(std::string("<delete_saves var=\"") + c.text +
                         "\" /><time_for_show_hint_frame_choise var=\"" + c.text + "\" />"));
        Load();
        // Two keys nothing reads, so no range stands between the text and the slot.
        EXPECT_EQ(iDeleteSaves, c.asInt);
        EXPECT_FLOAT_EQ(fTimeForShowHintFrameChoise, c.asFloat);
    }
}

PELMORA_STRING_FALSE_POSITIVES_BEGIN
TEST(TablesEdited, WindowTitleIsCutOnACharacterBoundary) {
    std::string letters;
    for (int i = 0; i < 40; ++i) letters += "Ж";  // two bytes each
    struct Case {
        std::string value, title;
    };
    const Case cases[] = {
        {letters, letters.substr(0, 58)},              // byte 59 would split a letter
        {"x" + letters, "x" + letters.substr(0, 58)},  // 59 bytes end on a boundary
        {"Пазлы", "Пазлы"},
        {"", ""},
    };
    for (const Case& c : cases) {
        WorkFolder folder;
        WriteFile("strings.xml", Strings("<wnd_name value=\"" + c.value + "\" />"));
        Load();
        ASSERT_NE(LoadedWindowTitle(), nullptr);
        EXPECT_EQ(std::string(LoadedWindowTitle()), c.title);
    }
}
PELMORA_STRING_FALSE_POSITIVES_END

// ---- damaged files and an unwritable folder ----

TEST(TablesDamaged, MalformedFileLoadsAsFarAsItGoesAndIsKept) {
    WorkFolder folder;
    const std::string broken =
        Config("\t<max_save var=\"33\" />\n\t<book>\n\t\t<offset_from_page var=\"9\" />\n")
            .substr(0, 90) +
        "<delete_saves var=";
    WriteFile("config.xml", broken);
    const std::string log = Load();
    EXPECT_EQ(iMaxSave, 33);
    EXPECT_EQ(iDeleteSaves, 0);
    EXPECT_THAT(log, HasSubstr("config.xml: "));
    EXPECT_EQ(ReadFile("config.xml"), broken);
}

TEST(TablesDamaged, EmptyResourceFileIsKeptAndGivesEmptySlots) {
    WorkFolder folder;
    WriteFile("resource.xml", "");
    Load();
    EXPECT_EQ(fs::file_size("resource.xml"), 0u);
    EXPECT_STREQ(chProgressFile, "");
    EXPECT_STREQ(chSoundToolsOff, "");
    EXPECT_EQ(iBigFontSpace, 0);
    EXPECT_EQ(iFontExpenseSpace, 0);
    EXPECT_EQ(iMaxSave, 150);
}

TEST(TablesDamaged, UnwritableFolderUsesTheDefaultsFromMemory) {
    WorkFolder folder;
    // Root may write anywhere it has permission bits for; /proc refuses everyone.
    fs::path readOnly = folder.path / "ro";
    fs::create_directory(readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    if (access(readOnly.c_str(), W_OK) == 0) readOnly = "/proc";
    fs::current_path(readOnly);
    const std::string log = Load();
    fs::current_path(folder.path);

    for (const char* name : kFiles) {
        EXPECT_FALSE(fs::exists(readOnly / name)) << name;
        EXPECT_THAT(log, HasSubstr(std::string(name) + ": using the built-in defaults"));
    }
    EXPECT_STREQ(chQShadow, "QSadow.png");
    EXPECT_EQ(iMaxSave, 150);
    EXPECT_FLOAT_EQ(fOptSizeDRY, 0.85f);
    EXPECT_STREQ(chTEXT_SCORE_BOARD_ITEM_SCORE, "Очки:   %i");
    EXPECT_STREQ(chTEXT_BOOK_CATEGORY_1, "Узоры");
}

// ---- printf texts ----

TEST(TablesFormats, TextWithWrongConversionFallsBackToItsDefault) {
    WorkFolder folder;
    WriteFile("strings.xml",
              Strings("<main_header var=\"Hi %d\" /><score_up var=\"%s\" />"
                      "<change_screen_count var=\"%i %n\" /><score_board_item_time var=\"%s:%i\" />"
                      "<settings_header var=\"100%\" /><exit_game var=\"Exit %%?\" />"
                      "<change_screen_distort var=\"Distort\" /><copyright1 var=\"%s\" />"
                      "<default_player_name var=\"50%\" />"));
    const std::string log = Load();
    EXPECT_STREQ(chTEXT_MAIN_HEADER, "Добро пожаловать, %s !");
    EXPECT_STREQ(chTEXT_SCORE_UP, "счёт: %i");
    EXPECT_STREQ(chTEXT_CHANGE_SCREEN_COUNT, "Количество кусочков %i");
    EXPECT_STREQ(chTEXT_SCORE_BOARD_ITEM_TIME, "Время:  %0*i:%0*i");
    EXPECT_STREQ(chTEXT_SETTINGS_HEADER, "Настройки");
    EXPECT_STREQ(chTEXT_COPYRIGHT1, "");
    // Texts that fit are kept, also when they show fewer values than passed.
    EXPECT_STREQ(chTEXT_EXIT_GAME, "Exit %%?");
    EXPECT_STREQ(chTEXT_CHANGE_SCREEN_DISTORT, "Distort");
    // A player name is shown as plain text, never as a format.
    EXPECT_STREQ(chTEXT_DEFAULT_PLAYER_NAME, "50%");
    EXPECT_THAT(log, HasSubstr("strings.xml: main_header"));
    EXPECT_THAT(log, HasSubstr("strings.xml: score_board_item_time"));
    EXPECT_THAT(log, testing::Not(HasSubstr("strings.xml: exit_game")));
}

TEST(TablesFormats, ConversionsAreMatchedAgainstTheArguments) {
    struct Case {
        const char* text;
        const char* args;
        bool matches;
    };
    const Case cases[] = {
        {"plain", "", true},        {"100%%", "", true},         {"100%", "", false},
        {"%s", "", false},          {"Привет, %s !", "s", true}, {"%i", "s", false},
        {"%5.2s|%-8d", "si", true}, {"%0*i:%0*i", "wiwi", true}, {"%0*i:%0*i:%0*i", "wiwi", false},
        {"%.*d", "wi", true},
        // A '*' takes only a width the caller fixes, never a value.
        {"%0*i:%0*i", "iiii", false}, {"%.*d", "ii", false},  {"%i%*i", "wiwi", false},
        {"%*i%*i", "wiwi", true},     {"%*s", "s", false},       {"%i%%", "i", true},         {"%hd %hhx", "ii", true},
        {"%ld", "i", false},        {"%lld", "i", false},        {"%ls", "s", false},
        {"%f", "i", false},         {"%n", "i", false},          {"%p", "i", false},
        {"%1$d", "i", false},       {"%c", "i", true},           {"", "iiii", true},
        {"%i", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMatches(c.text, c.args), c.matches) << c.text << " / " << c.args;
}

}  // namespace
