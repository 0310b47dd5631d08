// "strings.xml": every interface text, its default writer (the Russian texts)
// and its reader (every key found by name). Texts that the game hands to
// printf-style drawing are checked against the arguments their callers pass.
#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

#include "GAME/data/loader.h"
#include "GAME/data/tables.h"
#include "platform/string_warnings.h"

// Zero (null) until LoadResources fills them.
const char *chTEXT_MAIN_HEADER, *chTEXT_SETTINGS_HEADER, *chTEXT_GAME_MUSIC;
const char *chTEXT_GAME_SOUND, *chTEXT_GAME_CURSOR, *chTEXT_GAME_FAST_COLLECTOR;
const char* chTEXT_GAME_BACKGROUND;
const char *chTEXT_SCORE_BOARD_HEADER, *chTEXT_SCORE_BOARD_ITEM_SCORE;
const char *chTEXT_SCORE_BOARD_ITEM_PIECE, *chTEXT_SCORE_BOARD_ITEM_TIME;
const char* chTEXT_SCORE_BOARD_ITEM_TIME_H;
const char *chTEXT_DOWN_PANELKA_OPTIONS, *chTEXT_DOWN_PANELKA_SCORE;
const char *chTEXT_DOWN_PANELKA_PLAY, *chTEXT_DOWN_PANELKA_CHANGE, *chTEXT_DOWN_PANELKA_EXIT;
const char *chTEXT_DOWN_PANELKA_TOP, *chTEXT_DOWN_PANELKA_TROFY;
const char *chTEXT_LIDER_BOARD_HEADER, *chTEXT_DEFAULT_PLAYER_NAME;
const char *chTEXT_TROFEY_BOARD_HEADER, *chTEXT_PLAYER_SELECTION_ADD;
// chTEXT_NEW_PLAYER_HEADER and chTEXT_NEW_PLAYER_PLEASE: ST/widget_tables.h
const char *chTEXT_PLAYER_SELECTION_DEL, *chTEXT_PROFILE_MANAGER_HEADER, *chTEXT_CHANGE_PLAYER;
const char *chTEXT_DIALOG_WIN_HEADER_1, *chTEXT_DIALOG_WIN_HEADER_2;
const char *chTEXT_DIALOG_WIN_REPLAY, *chTEXT_DIALOG_WIN_CLOSE, *chTEXT_DIALOG_WIN_SCORE;
const char *chTEXT_DIALOG_WIN_TIME, *chTEXT_DIALOG_WIN_YES, *chTEXT_DIALOG_WIN_NO;
const char *chTEXT_DIALOG_WIN_ROT, *chTEXT_DIALOG_WIN_COUNT_PIECE;
const char *chTEXT_DIALOG_SELECT_RESOLUTION_HEADER, *chTEXT_DIALOG_SELECT_RESOLUTION_FS;
const char *chTEXT_DIALOG_SELECT_RESOLUTION_XGA, *chTEXT_DIALOG_SELECT_RESOLUTION_MAC_AIR;
const char *chTEXT_DIALOG_SELECT_RESOLUTION_FULLHD, *chTEXT_DIALOG_SELECT_RESOLUTION_SYSTEM;
const char *chTEXT_DIALOG_APPLY_RESOLUTION, *chTEXT_SETTINGS_MENU_HEADER;
const char *chTEXT_SETTINGS_MENU_RESOLUTION, *chTEXT_SETTINGS_MENU_AUTOR;
const char* chTEXT_OTHER_RESOLUTION;
const char *chTEXT_CHANGE_SCREEN_COUNT, *chTEXT_CHANGE_SCREEN_DISTORT;
const char *chTEXT_PLAY_PANEL_EXIT, *chTEXT_PLAY_PANEL_BORDER, *chTEXT_PLAY_PANEL_ISO;
const char *chTEXT_PLAY_PANEL_HELP, *chTEXT_PLAY_PANEL_FLY, *chTEXT_PLAY_PANEL_SORT;
const char *chTEXT_PLAY_PANEL_MAG, *chTEXT_PLAY_PANEL_SETTINGS, *chTEXT_SCORE_UP;
const char *chTEXT_AUTHORS_HEADER, *chTEXT_AUTHORS_COMPANY_1, *chTEXT_AUTHORS_COMPANY_2;
const char *chTEXT_AUTHORS_ARTIST, *chTEXT_AUTHORS_ARTIST_NAME, *chTEXT_AUTHORS_PROGRAMMERS;
const char *chTEXT_AUTHORS_PROGRAMMERS_NAME, *chTEXT_AUTHORS_MANAGER;
const char *chTEXT_AUTHORS_MANAGER_NAME, *chTEXT_COPYRIGHT1, *chTEXT_COPYRIGHT2;
const char *chTEXT_EXIT_GAME, *chTEXT_SAVE_PUZZLE, *chTEXT_FAQ_HEADER;
const char *chTEXT_FAQ_ABOUT_MOUSE_ROTATION, *chTEXT_FAQ_ABOUT_MOUSE_NO_ROT;
const char* chTEXT_FAQ_ABOUT_POCKET;
const char *chTEXT_BOOK_CATEGORY_0, *chTEXT_BOOK_CATEGORY_1, *chTEXT_BOOK_CATEGORY_2;
const char *chTEXT_BOOK_CATEGORY_3, *chTEXT_BOOK_CATEGORY_4, *chTEXT_BOOK_CATEGORY_SAVE;
const char *chTEXT_FRAME_HINT_COUNT_ROTATE, *chTEXT_FRAME_COMPLEAT;
const char *chTEXT_TROFEY_COLLECTOR, *chTEXT_TROFEY_MOZZOW_MASTER, *chTEXT_TROFEY_ENDURENCE;
const char *chTEXT_TROFEY_MEDITATION, *chTEXT_TROFEY_INCONSTANCY, *chTEXT_TROFEY_SAGE;
const char *chTEXT_TROFEY_LORD, *chTEXT_TROFEY_COLLECTOR_HEADER;
const char *chTEXT_TROFEY_MOZZOW_MASTER_HEADER, *chTEXT_TROFEY_ENDURENCE_HEADER;
const char *chTEXT_TROFEY_MEDITATION_HEADER, *chTEXT_TROFEY_INCONSTANCY_HEADER;
const char *chTEXT_TROFEY_SAGE_HEADER, *chTEXT_TROFEY_LORD_HEADER;
const char *chTEXT_PUZZLE_NOT_CUT, *chTEXT_PICTURE_NOT_LOADED;
const char *chTEXT_SAVE_FAILED, *chTEXT_SCORE_LOST, *chTEXT_SAVE_NOT_LOADED;
const char* chTEXT_SAVES_UNREADABLE;
const char *chTEXT_SAVE_FAILED_QUIT, *chTEXT_SAVE_FAILED_SPACE, *chTEXT_SAVE_FAILED_ACCESS;
const char *chTEXT_SAVE_FAILED_OTHER, *chTEXT_SCORE_LOST_NOT_KEPT;
const char *chTEXT_WIN_LOST_SPACE, *chTEXT_WIN_LOST_ACCESS, *chTEXT_WIN_LOST_OTHER;
const char *chTEXT_WIN_LOST_KEPT, *chTEXT_WIN_LOST_NOT_KEPT;

namespace {

struct Text {
    const char* key;
    const char** slot;  // null: written, never read
    const char* value;  // the default
    // The arguments its callers pass (see FormatMatches); null: never used as a format.
    const char* args;
    bool written = true;
};

// In the order the default file lists them.
const Text texts[] = {
    {"main_header", &chTEXT_MAIN_HEADER, "Добро пожаловать, %s !", "s"},
    {"settings_header", &chTEXT_SETTINGS_HEADER, "Настройки", ""},
    {"game_music", &chTEXT_GAME_MUSIC, "Громкость музыки", ""},
    {"game_sound", &chTEXT_GAME_SOUND, "Громкость звука", ""},
    {"game_cursor", &chTEXT_GAME_CURSOR, "Игровые курсоры", ""},
    {"game_fast_collector", &chTEXT_GAME_FAST_COLLECTOR, "Быстрая\nсборка", ""},
    {"game_background", &chTEXT_GAME_BACKGROUND, "Цвет заднего фона", ""},
    {"score_board_header", &chTEXT_SCORE_BOARD_HEADER, "Мои результаты", ""},
    {"score_board_item_score", &chTEXT_SCORE_BOARD_ITEM_SCORE, "Очки:\t\t\t%i", "i"},
    {"score_board_item_piece", &chTEXT_SCORE_BOARD_ITEM_PIECE, "Частей:\t%i", "i"},
    {"score_board_item_time", &chTEXT_SCORE_BOARD_ITEM_TIME, "Время:\t\t%0*i:%0*i", "wiwi"},
    {"score_board_item_time_h", &chTEXT_SCORE_BOARD_ITEM_TIME_H, "Время:\t\t%0*i:%0*i:%0*i",
     "wiwiwi"},
    {"down_panelka_options", &chTEXT_DOWN_PANELKA_OPTIONS, "Настройки", ""},
    {"down_panelka_score", &chTEXT_DOWN_PANELKA_SCORE, "Мои результаты", ""},
    {"down_panelka_play", &chTEXT_DOWN_PANELKA_PLAY, "Играть", ""},
    {"down_panelka_change", &chTEXT_DOWN_PANELKA_CHANGE, "Параметры пазла", ""},
    {"down_panelka_exit", &chTEXT_DOWN_PANELKA_EXIT, "Выход", ""},
    {"down_panelka_top", &chTEXT_DOWN_PANELKA_TOP, "Лучшие игроки", ""},
    {"down_panelka_trofy", &chTEXT_DOWN_PANELKA_TROFY, "Трофеи", ""},
    {"lider_board_header", &chTEXT_LIDER_BOARD_HEADER, "Лучшие игроки", ""},
    {"default_player_name", &chTEXT_DEFAULT_PLAYER_NAME, "Игрок", nullptr},
    {"trofey_board_header", &chTEXT_TROFEY_BOARD_HEADER, "Трофеи", ""},
    {"player_selection_add", &chTEXT_PLAYER_SELECTION_ADD, "Добавить", ""},
    {"player_selection_del", &chTEXT_PLAYER_SELECTION_DEL, "Удалить", ""},
    {"new_player_header", &chTEXT_NEW_PLAYER_HEADER, "Новый игрок", ""},
    {"new_player_please", &chTEXT_NEW_PLAYER_PLEASE, "Введите имя", ""},
    {"dialog_win_header_1", &chTEXT_DIALOG_WIN_HEADER_1, "Пазл собран!", ""},
    {"dialog_win_header_2", &chTEXT_DIALOG_WIN_HEADER_2, "Поздравляем!", ""},
    {"dialog_win_replay", &chTEXT_DIALOG_WIN_REPLAY, "Ещё раз", ""},
    {"dialog_win_close", &chTEXT_DIALOG_WIN_CLOSE, "Закрыть", ""},
    {"dialog_win_score", &chTEXT_DIALOG_WIN_SCORE, "Очки", ""},
    {"dialog_win_time", &chTEXT_DIALOG_WIN_TIME, "Время", ""},
    {"dialog_win_yes", &chTEXT_DIALOG_WIN_YES, "да", nullptr},
    {"dialog_win_no", &chTEXT_DIALOG_WIN_NO, "нет", nullptr},
    {"dialog_win_rot", &chTEXT_DIALOG_WIN_ROT, "Вращение", nullptr},
    {"dialog_win_count_piece", &chTEXT_DIALOG_WIN_COUNT_PIECE, "Частей", ""},
    {"dialog_select_resolution_header", &chTEXT_DIALOG_SELECT_RESOLUTION_HEADER, "Выбор разрешения",
     ""},
    {"dialog_select_resolution_FS", &chTEXT_DIALOG_SELECT_RESOLUTION_FS, "На весь экран", ""},
    {"dialog_select_resolution_xga", &chTEXT_DIALOG_SELECT_RESOLUTION_XGA, "1024x768", ""},
    {"dialog_select_resolution_mac_air", &chTEXT_DIALOG_SELECT_RESOLUTION_MAC_AIR, "1440x900", ""},
    {"dialog_select_resolution_fullHD", &chTEXT_DIALOG_SELECT_RESOLUTION_FULLHD, "1920x1080", ""},
    {"dialog_select_resolution_system", &chTEXT_DIALOG_SELECT_RESOLUTION_SYSTEM, "\n(системное)",
     ""},
    {"dialog_apply_resolution", &chTEXT_DIALOG_APPLY_RESOLUTION, "Подтвердите смену разрешения",
     ""},
    {"settings_menu_header", &chTEXT_SETTINGS_MENU_HEADER, "Настройки", ""},
    {"settings_menu_resolution", &chTEXT_SETTINGS_MENU_RESOLUTION, "Разрешение", ""},
    {"settings_menu_autor", &chTEXT_SETTINGS_MENU_AUTOR, "Авторы", ""},
    {"change_screen_count", &chTEXT_CHANGE_SCREEN_COUNT, "Количество кусочков %i", "i"},
    {"change_screen_distort", &chTEXT_CHANGE_SCREEN_DISTORT, "Искажение %i", "i"},
    {"play_panel_exit", &chTEXT_PLAY_PANEL_EXIT, "Выход", ""},
    {"play_panel_border", &chTEXT_PLAY_PANEL_BORDER, "Граница", ""},
    {"play_panel_iso", &chTEXT_PLAY_PANEL_ISO, "Образ", ""},
    {"play_panel_help", &chTEXT_PLAY_PANEL_HELP, "Подсказка", ""},
    {"play_panel_fly", &chTEXT_PLAY_PANEL_FLY, "Картинка", ""},
    {"play_panel_sort", &chTEXT_PLAY_PANEL_SORT, "Сортировка", ""},
    {"play_panel_mag", &chTEXT_PLAY_PANEL_MAG, "Лупа", ""},
    {"play_panel_settings", &chTEXT_PLAY_PANEL_SETTINGS, "Настройки", ""},
    {"authors_header", &chTEXT_AUTHORS_HEADER, "Авторы", ""},
    {"authors_company_1", &chTEXT_AUTHORS_COMPANY_1, "Quarrow", ""},
    {"authors_company_2", &chTEXT_AUTHORS_COMPANY_2, "Pelmora Team", ""},
    {"authors_artist", &chTEXT_AUTHORS_ARTIST, "Художник", ""},
    {"authors_artist_name", &chTEXT_AUTHORS_ARTIST_NAME, "Анна Кистева", ""},
    {"authors_programmers", &chTEXT_AUTHORS_PROGRAMMERS, "Программисты", ""},
    {"authors_programmers_name", &chTEXT_AUTHORS_PROGRAMMERS_NAME,
     "Пётр Кодов\nИван Байтов\nОлег Циклов", ""},
    {"authors_manager", &chTEXT_AUTHORS_MANAGER, "Менеджер", ""},
    {"authors_manager_name", &chTEXT_AUTHORS_MANAGER_NAME, "Мария Планова", ""},
    {"exit_game", &chTEXT_EXIT_GAME, "Выйти?", ""},
    {"save_puzzle", &chTEXT_SAVE_PUZZLE, "Сохранить пазл?", ""},
    {"profile_manager_header", &chTEXT_PROFILE_MANAGER_HEADER, "Выбор игрока", ""},
    {"frame_hint_count_rotate", &chTEXT_FRAME_HINT_COUNT_ROTATE, "Частей:\t\t\t\t%i\nВращение:\t",
     "i"},
    {"frame_compleat", &chTEXT_FRAME_COMPLEAT, "\nСобрано:\t\t\t%i%%", "i"},
    {"trofey_collector", &chTEXT_TROFEY_COLLECTOR,
     "Собиратель - можно получить за сбор \n10, 100, 1.000, 10.000, 1.000.000 частей", ""},
    {"trofey_mozzow_master", &chTEXT_TROFEY_MOZZOW_MASTER,
     "Мастер Mozzle - можно получить за \n10.000, 100.000 и 1.000.000 - очков", ""},
    {"trofey_endurence", &chTEXT_TROFEY_ENDURENCE,
     "Терпеливость - можно получить за сбор \nпазла из 10, 100, 500 и 1.000 частей", ""},
    {"trofey_meditation", &chTEXT_TROFEY_MEDITATION,
     "Медитация - можно получить за \n1, 5, 10 и 50 часов игры", ""},
    {"trofey_inconstancy", &chTEXT_TROFEY_INCONSTANCY,
     "Непостоянность - можно получить за сбор \n1, 5, 10 и 20 раных картнок", ""},
    {"trofey_sage", &chTEXT_TROFEY_SAGE,
     "Мудрец - можно получить за безошибочное соединение \n5, 10, 15, 30, 50 и 100 частей подряд",
     ""},
    {"trofey_lord", &chTEXT_TROFEY_LORD,
     "Повелитель Mozzle - можно получить за сбор пазла \nминимум из 200 частей не пользуяюсь "
     "никакими\nподсказками, сортировками или карманом",
     ""},
    {"trofey_collector_header", &chTEXT_TROFEY_COLLECTOR_HEADER, "Собиратель", ""},
    {"trofey_mozzow_master_header", &chTEXT_TROFEY_MOZZOW_MASTER_HEADER, "Мастер Mozzle", ""},
    {"trofey_endurence_header", &chTEXT_TROFEY_ENDURENCE_HEADER, "Терпеливость", ""},
    {"trofey_meditation_header", &chTEXT_TROFEY_MEDITATION_HEADER, "Медитация", ""},
    {"trofey_inconstancy_header", &chTEXT_TROFEY_INCONSTANCY_HEADER, "Непостоянность", ""},
    {"trofey_sage_header", &chTEXT_TROFEY_SAGE_HEADER, "Мудрец", ""},
    {"trofey_lord_header", &chTEXT_TROFEY_LORD_HEADER, "Повелитель Mozzle", ""},
    {"score_up", &chTEXT_SCORE_UP, "счёт: %i", "i"},
    {"faq_header", &chTEXT_FAQ_HEADER, "Подсказка", ""},
    {"faq_about_mouse_rotation", &chTEXT_FAQ_ABOUT_MOUSE_ROTATION,
     "Правая кнопка мыши\nповорачивает кусочек", ""},
    {"faq_about_mouse_no_rot", &chTEXT_FAQ_ABOUT_MOUSE_NO_ROT,
     "Нажмите на кусочек\nлевой кнопкой мыши\nи перенесите его", ""},
    {"faq_about_pocket", &chTEXT_FAQ_ABOUT_POCKET,
     "Карман в левом верхнем\nуглу хранит кусочки и\nосвобождает место на столе", ""},
    {"book_category_0", &chTEXT_BOOK_CATEGORY_0, "Пейзажи", ""},
    {"book_category_1", &chTEXT_BOOK_CATEGORY_1, "Узоры", ""},
    {"book_category_2", &chTEXT_BOOK_CATEGORY_2, "Космос", ""},
    {"book_category_3", &chTEXT_BOOK_CATEGORY_3, "Абстракция", ""},
    {"book_category_4", &chTEXT_BOOK_CATEGORY_4, "Разное", ""},
    {"book_category_save", &chTEXT_BOOK_CATEGORY_SAVE, "Сохранения", ""},
    {"other_resolution", &chTEXT_OTHER_RESOLUTION, "Пазл сохранён в другом разрешении", ""},
    {"change_player", &chTEXT_CHANGE_PLAYER, "Сменить игрока", ""},
    // Read when present, not written; missing, the built-in text.
    {"puzzle_not_cut", &chTEXT_PUZZLE_NOT_CUT,
     "Эту картинку нельзя разрезать\nна столько частей", nullptr, false},
    {"picture_not_loaded", &chTEXT_PICTURE_NOT_LOADED,
     "Файл этой картинки не найден\nили повреждён", nullptr, false},
    // The failed-save question: the cause, then what yes does (back to the menu, or out of the
    // game after Ctrl+Q).
    {"save_failed", &chTEXT_SAVE_FAILED, "Выйти без\nсохранения?", nullptr, false},
    {"save_failed_quit", &chTEXT_SAVE_FAILED_QUIT, "Закрыть игру\nне сохраняя?", nullptr, false},
    {"save_failed_space", &chTEXT_SAVE_FAILED_SPACE, "Нет места\nна диске.", nullptr, false},
    {"save_failed_access", &chTEXT_SAVE_FAILED_ACCESS, "Нет прав\nна запись.", nullptr, false},
    {"save_failed_other", &chTEXT_SAVE_FAILED_OTHER, "Ошибка\nзаписи.", nullptr, false},
    {"score_lost", &chTEXT_SCORE_LOST,
     "Результат\nне записан.\nПазл остался\nв сохранениях.",
     nullptr, false},
    {"score_lost_not_kept", &chTEXT_SCORE_LOST_NOT_KEPT,
     "Не удалось\nзаписать ни\nрезультат,\nни пазл.", nullptr, false},
    // The notice of a win not recorded: its cause in one line, then the puzzle's fate.
    {"win_lost_space", &chTEXT_WIN_LOST_SPACE, "Диск заполнен.", nullptr, false},
    {"win_lost_access", &chTEXT_WIN_LOST_ACCESS, "Нет доступа.", nullptr, false},
    {"win_lost_other", &chTEXT_WIN_LOST_OTHER, "Ошибка записи.", nullptr, false},
    {"win_lost_kept", &chTEXT_WIN_LOST_KEPT, "Результат не\nзаписан. Пазл\nв сохранениях.",
     nullptr, false},
    {"win_lost_not_kept", &chTEXT_WIN_LOST_NOT_KEPT, "Не записаны ни\nрезультат,\nни пазл.",
     nullptr, false},
    {"save_not_loaded", &chTEXT_SAVE_NOT_LOADED, "Это сохранение\nнельзя загрузить", nullptr,
     false},
    {"saves_unreadable", &chTEXT_SAVES_UNREADABLE,
     "Не все сохранения удалось\nпрочитать. Файлы не удалены.", nullptr, false},
    {"fs1", nullptr, "DATA/logo1r.png", nullptr},
    {"fs2", nullptr, "DATA/logo2r.png", nullptr},
};

}  // namespace

constexpr int kMaxFieldWidth = 64;

bool FormatMatches(const char* text, const char* args) {
    const size_t count = std::strlen(args);
    size_t next = 0;
    // Callers pass a fixed list; a text may use fewer of them (extra arguments are
    // harmless), but each conversion must take the argument found at its place. A '*' takes
    // only a width the caller itself passes ('w', a small constant), never a value from the
    // player's data: a time of 2^31 seconds taken as a width would print 35 million blanks.
    auto take = [&](char kind) { return next < count && args[next++] == kind; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // A written width or precision costs printf that many bytes on every draw, even when the
    // output is cut: "%2147483647i" would freeze the game. Texts never need wide fields.
    auto smallNumber = [&](const char*& q) {
        int value = 0;
        for (; isDigit(*q); ++q) {
            value = value * 10 + (*q - '0');
            if (value > kMaxFieldWidth) return false;
        }
        return true;
    };
    for (const char* p = text; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') ++p;
        if (*p == '*') {
            if (!take('w')) return false;
            ++p;
        } else if (!smallNumber(p)) {
            return false;
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                if (!take('w')) return false;
                ++p;
            } else if (!smallNumber(p)) {
                return false;
            }
        }
        bool shortInt = false;
        while (*p == 'h') {
            shortInt = true;
            ++p;
        }
        char kind = 0;
        if (*p && std::strchr("diuoxX", *p))
            kind = 'i';
        else if ((*p == 'c' || *p == 's') && !shortInt)
            kind = *p == 'c' ? 'i' : 's';
        if (!kind || !take(kind)) return false;
    }
    return true;
}

std::string DefaultStringsBytes() {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("strings");
    for (const Text& text : texts)
        if (text.written) root.append_child(text.key).append_attribute("var").set_value(text.value);
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_indent, pugi::encoding_utf8);
    // Tabs stay raw inside the values (the loader reads them back as blanks, which
    // the score board's layout is made for); pugixml would write them as "&#09;".
    // A literal "&#09;" in a text is written as "&amp;#09;", so this cannot misfire.
    std::string bytes = out.str();
    PELMORA_STRING_FALSE_POSITIVES_BEGIN
    for (size_t at = bytes.find("&#09;"); at != std::string::npos; at = bytes.find("&#09;", at))
        bytes.replace(at, 5, "\t");
    PELMORA_STRING_FALSE_POSITIVES_END
    return bytes;
}

void WriteDefaultStrings() {
    TableWriteFile("strings.xml", DefaultStringsBytes());
}

void ReadStringsTable(const pugi::xml_node& root) {
    for (const Text& text : texts) {
        if (!text.slot) continue;
        const char* value = root.child(text.key).attribute("var").value();
        if (!text.written && *text.value && !root.child(text.key)) value = text.value;
        if (text.args && !FormatMatches(value, text.args)) {
            TableLog(std::string("strings.xml: ") + text.key +
                     " does not fit the values shown with it, using the default text");
            // As the default file loads it: its raw tabs become blanks.
            std::string fallback = text.value;
            std::replace(fallback.begin(), fallback.end(), '\t', ' ');
            *text.slot = TableText(fallback.c_str());
            continue;
        }
        *text.slot = TableText(value);
    }
    // Shown only when present; a text that would misuse printf is shown as nothing.
    const char* copyrightKeys[] = {"copyright1", "copyright2"};
    const char** copyrightSlots[] = {&chTEXT_COPYRIGHT1, &chTEXT_COPYRIGHT2};
    for (int i = 0; i < 2; ++i) {
        const pugi::xml_node node = root.child(copyrightKeys[i]);
        if (!node) continue;
        const char* value = node.attribute("var").value();
        if (!FormatMatches(value, "")) {
            TableLog(std::string("strings.xml: ") + copyrightKeys[i] +
                     " does not fit the values shown with it, using an empty text");
            value = "";
        }
        *copyrightSlots[i] = TableText(value);
    }
}
