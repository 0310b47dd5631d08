// "resource.xml": the names of every pack, font, image and sound, its default
// writer and its reader (groups by name, entries by position).
#include <pugixml.hpp>
#include <sstream>

#include "GAME/data/loader.h"
#include "GAME/data/tables.h"
#include "ST/filesys.h"

// Zero (null) until LoadResources fills them.
const char* chProgressFile;
const char *chBigFont, *chFont, *chFontLoading, *chFontExpense;
int iBigFontSpace, iFontSpace, iFontLoadingSpace, iFontExpenseSpace;
const char *chLoadingPack, *chMenuPack, *chBookPack, *chLevelPack, *chPocketPack;
const char *chGuiPack, *chTrofeiPack, *chEffectsPack, *chFontsPack, *chMusicPack;
const char *chPrePack, *chLowPack, *chHiPack, *chMidPack;
const char *chUpPanel, *chMenuPanel, *chButtonTop, *chButtonTrophy, *chButtonCompleat;
const char *chButtonPlay, *chButtonCut, *chButtonExit, *chButtonSettings, *chBorder;
const char *chPencils, *chUSBFlashDrive, *chWhitePlain, *chQShadow, *chSaveDelete;
const char *chNextPage, *chPrevPage, *chLinoleum;
const char *chB1_1, *chB1_2, *chB1_3, *chB2_1, *chB2_2, *chB2_3, *chB3_1, *chB3_2;
const char *chB3_3, *chB4_1, *chB4_2, *chB4_3, *chB5_1, *chB5_2, *chB5_3;
const char *chSnow, *chBlow, *chBonus, *chIce;
const char *chCursor, *chGalleryButton;
// chOkButton, chCancelButton, chSliderPlus, chSliderMinus, chSlider, chWindowMini,
// chChangePlayerItem and chChangePlayerListBack are the engine's (ST/widget_tables.h).
const char *chFlat, *chCheckBox, *chWindow;
const char *chTrophyBack, *chTrophyMagnifer, *chTrophyFileExtemsion, *chTrophyCollector;
const char *chTrophyMozzleMaster, *chTrophyEndurence, *chTrophyMeditation;
const char *chTrophyInconstancy, *chTrophySage, *chTrophyLord;
const char *chLidersBack, *chLidersTable, *chLidersUnderTable;
const char *chChangePlayerBack, *chChangePlayerEditBox;
const char *chSettingsViolin, *chSettingsGear, *chSettingsFortepiano;
const char *chWindowScores, *chWindowChangeResolution, *chChangePuzzleScreen;
const char *chExitQuestion, *chSaveQuestion, *chChoiceColorBack, *chUpScorePunel;
const char *chChangePlayer, *chRotationText;
const char *chPlayPanel, *chPlayPanelExit, *chPlayPanelFrame, *chPlayPanelHint, *chPlayPanelImage;
const char *chPlayPanelSort, *chPlayPanelMagnifer, *chPlayPanelBorder, *chPlayPanelSettings;
const char *chFlyFrameX1, *chFlyFrameX2, *chFlyFrameX3, *chFlyFrameClose;
const char *chPocketButton, *chP2_1, *chP1_2, *chP1_1, *chP2_2;
const char *chComplit, *chReplay, *chROT_YES, *chROT_NO;
const char *chLoadingBackground, *chLoadingGear;
const char* chBluePic;
const char *chFaqMouse, *chFaqPocket, *chFaqMouse_2;
const char *chSoundButtonDisabled, *chSoundButtonOver, *chSoundButtonPlayPress, *chSoundButtonPress;
const char *chSoundClosePocket, *chSoundElementArrive, *chSoundElementConnectionHigh,
    *chSoundElementConnectionMed;
const char *chSoundElementConnectionLow, *chSoundElementPickup, *chSoundElementPut,
    *chSoundElementRotation;
const char *chSoundElementRotationWrong, *chSoundGame_01, *chSoundGame_02, *chSoundGroupsArrive;
const char *chSoundGuiClick, *chSoundLevelWin, *chSoundPuzzleOver, *chSoundPuzzleSelection;
const char *chSoundToolsHint, *chSoundToolsSort, *chSoundUsePocket, *chSoundWindowClose;
const char *chSoundWindowOpen, *chSoundToolsOn, *chSoundToolsOff;

namespace {

struct Entry {
    const char* label;  // written only; the reader goes by position
    const char* value;
    const char** slot;
    int* space = nullptr;  // fonts only
    int spaceValue = 0;
};

const Entry fonts[] = {
    {"big_font", "Font_big.fnt", &chBigFont, &iBigFontSpace, -8},
    {"font", "PuzzleComix.fnt", &chFont, &iFontSpace, -6},
    {"font_loading", "Font_big.fnt", &chFontLoading, &iFontLoadingSpace, -8},
    {"font_expense", "numbers.fnt", &chFontExpense, &iFontExpenseSpace, -8},
};
const Entry packs[] = {
    {"loading_pack", "DATA/loading", &chLoadingPack},
    {"menu_pack", "DATA/menu", &chMenuPack},
    {"book_pack", "DATA/book", &chBookPack},
    {"level_pack", "DATA/level", &chLevelPack},
    {"pocket_pack", "DATA/pocket", &chPocketPack},
    {"gui_pack", "DATA/gui", &chGuiPack},
    {"trofei_pack", "DATA/trofei", &chTrofeiPack},
    {"effects_pack", "DATA/effects", &chEffectsPack},
    {"fonts_pack", "DATA/fonts", &chFontsPack},
    {"music_pack", "DATA/music", &chMusicPack},
    {"pre_pack", "DATA/pre", &chPrePack},
    {"low_pack", "DATA/low", &chLowPack},
    {"hi_pack", "DATA/hi", &chHiPack},
    {"mid_pack", "DATA/mid", &chMidPack},
};
const Entry mainscreen[] = {
    {"up_panel", "up_panel.png", &chUpPanel},
    {"menu_panel", "menu_panel.png", &chMenuPanel},
    {"button_top", "top_button.png", &chButtonTop},
    {"button_trophy", "trophy_button.png", &chButtonTrophy},
    {"button_compleat", "compleate_button.png", &chButtonCompleat},
    {"button_play", "play_button.png", &chButtonPlay},
    {"button_cut", "cut_button.png", &chButtonCut},
    {"button_exit", "exit_button.png", &chButtonExit},
    {"button_settings", "settings_button.png", &chButtonSettings},
    {"border", "Border.png", &chBorder},
    {"pencils", "left_corner.png", &chPencils},
    {"USB_flash_drive", "right_corner.png", &chUSBFlashDrive},
    {"white_plain", "white_plain.png", &chWhitePlain},
    {"shadow", "QSadow.png", &chQShadow},
    {"save_delete", "button_trash.png", &chSaveDelete},
    {"next_page", "button_right.png", &chNextPage},
    {"prev_page", "button_left.png", &chPrevPage},
    {"linoleum", "lenolium.jpg", &chLinoleum},
};
const Entry book[] = {
    {"b1_1", "1-1.png", &chB1_1}, {"b1_2", "1-2.png", &chB1_2}, {"b1_3", "1-3.png", &chB1_3},
    {"b2_1", "2-1.png", &chB2_1}, {"b2_2", "2-2.png", &chB2_2}, {"b2_3", "2-3.png", &chB2_3},
    {"b3_1", "3-1.png", &chB3_1}, {"b3_2", "3-2.png", &chB3_2}, {"b3_3", "3-3.png", &chB3_3},
    {"b4_1", "4-1.png", &chB4_1}, {"b4_2", "4-2.png", &chB4_2}, {"b4_3", "4-3.png", &chB4_3},
    {"b5_1", "5-1.png", &chB5_1}, {"b5_2", "5-2.png", &chB5_2}, {"b5_3", "5-3.png", &chB5_3},
};
const Entry particle[] = {
    {"snow", "1trackbar_but.png", &chSnow},
    {"blow", "cursor_stars1.png", &chBlow},
    {"bonus", "bonus.png", &chBonus},
    {"ice", "ice_piece.png", &chIce},
};
const Entry gui[] = {
    {"ok_button", "button_ok.png", &chOkButton},
    {"cancel_button", "button_cancel.png", &chCancelButton},
    {"flat", "button_flat.png", &chFlat},
    {"slider_plus", "slider_right.png", &chSliderPlus},
    {"slider_minus", "slider_left.png", &chSliderMinus},
    {"slider", "slider_3.png", &chSlider},
    {"check_box", "checkbox_button.png", &chCheckBox},
    {"window_mini", "window_mini.png", &chWindowMini},
    {"window", "window_standart.png", &chWindow},
};
const Entry windowtrophy[] = {
    {"back", "trofi_fon.png", &chTrophyBack},
    {"magnifer", "zoom.png", &chTrophyMagnifer},
    {"file_extemsion", ".png", &chTrophyFileExtemsion},
    {"collector", "trofi_sobiratel", &chTrophyCollector},
    {"mozzle_master", "trofi_master", &chTrophyMozzleMaster},
    {"endurence", "trofi_terpenie", &chTrophyEndurence},
    {"meditation", "trofi_meditaciya", &chTrophyMeditation},
    {"inconstancy", "trofi_nepostoyanstvo", &chTrophyInconstancy},
    {"sage", "trofi_mudrec", &chTrophySage},
    {"lord", "trofi_povelitel.png", &chTrophyLord},
};
const Entry windowliders[] = {
    {"back", "liderboard_fon.png", &chLidersBack},
    {"table", "liderboard_tablica.png", &chLidersTable},
    {"under_table", "under_table.png", &chLidersUnderTable},
};
const Entry windowchangeplayer[] = {
    {"back", "players_fon.png", &chChangePlayerBack},
    {"item", "players_stroke.png", &chChangePlayerItem},
    {"list_back", "Names_back.jpg", &chChangePlayerListBack},
    {"edit_box", "edit_name_box.png", &chChangePlayerEditBox},
};
const Entry windowsettings[] = {
    {"violin", "violin.png", &chSettingsViolin},
    {"gear", "gear.png", &chSettingsGear},
    {"fortepiano", "fortepiano.png", &chSettingsFortepiano},
};
const Entry playpanel[] = {
    {"panel", "PlayPanel.png", &chPlayPanel},
    {"exit", "exit_button.png", &chPlayPanelExit},
    {"frame", "button_ghost.png", &chPlayPanelFrame},
    {"hint", "button_hint.png", &chPlayPanelHint},
    {"image", "button_image.png", &chPlayPanelImage},
    {"sort", "button_sort.png", &chPlayPanelSort},
    {"magnifer", "button_magnifier.png", &chPlayPanelMagnifer},
    {"border", "button_border.png", &chPlayPanelBorder},
    {"settings", "settings_button.png", &chPlayPanelSettings},
};
const Entry flyframe[] = {
    {"x1", "x1_button.png", &chFlyFrameX1},
    {"x2", "x2_button.png", &chFlyFrameX2},
    {"x3", "x3_button.png", &chFlyFrameX3},
    {"close", "close_button.png", &chFlyFrameClose},
};
const Entry pocket[] = {
    {"button", "button_pocket.png", &chPocketButton},
    {"p2_1", "pocket2-1.png", &chP2_1},
    {"p1_2", "pocket1-2.png", &chP1_2},
    {"p1_1", "pocket1-1.png", &chP1_1},
    {"p2_2", "pocket2-2.png", &chP2_2},
};
const Entry levelwin[] = {
    {"complit", "complit_tablica.png", &chComplit},
    {"replay", "button_replay.png", &chReplay},
    {"rot_yes", "complit_rotation.png", &chROT_YES},
    {"rot_no", "complit_no_rotation.png", &chROT_NO},
};
const Entry loadingscreen[] = {
    {"background", "loadwin.png", &chLoadingBackground},
    {"gear", "Loading.png", &chLoadingGear},
};
const Entry authorscreen[] = {
    {"blue_pic", "avtor_fon.png", &chBluePic},
};
const Entry faqscreen[] = {
    {"mouse", "windows_FAQ_fon2.png", &chFaqMouse},
    {"pocket", "windows_FAQ_fon1.png", &chFaqPocket},
    {"mouse_2", "windows_FAQ_fon3.png", &chFaqMouse_2},
};
const Entry sound[] = {
    {"button_disabled", "button_disabled.ogg", &chSoundButtonDisabled},
    {"button_over", "button_over.ogg", &chSoundButtonOver},
    {"button_play_press", "button_play_press.ogg", &chSoundButtonPlayPress},
    {"button_press", "button_press.ogg", &chSoundButtonPress},
    {"close_pocket", "close_pocket.ogg", &chSoundClosePocket},
    {"element_arrive", "element_arrive.ogg", &chSoundElementArrive},
    {"element_connection_high", "element_connection_high.ogg", &chSoundElementConnectionHigh},
    {"element_connection_med", "element_connection_med.ogg", &chSoundElementConnectionMed},
    {"element_connection_low", "element_connection_low.ogg", &chSoundElementConnectionLow},
    {"element_pickup", "element_pickup.ogg", &chSoundElementPickup},
    {"element_put", "element_put.ogg", &chSoundElementPut},
    {"element_rotation", "element_rotation.ogg", &chSoundElementRotation},
    {"element_rotation_wrong", "element_rotation_wrong.ogg", &chSoundElementRotationWrong},
    {"game_01", "game_01.ogg", &chSoundGame_01},
    {"game_02", "game_02.ogg", &chSoundGame_02},
    {"groups_arrive", "groups_arrive.ogg", &chSoundGroupsArrive},
    {"gui_click", "gui_click.ogg", &chSoundGuiClick},
    {"level_win", "level_win.ogg", &chSoundLevelWin},
    {"puzzle_over", "puzzle_over.ogg", &chSoundPuzzleOver},
    {"puzzle_selection", "puzzle_selection.ogg", &chSoundPuzzleSelection},
    {"tools_hint", "tools_hint.ogg", &chSoundToolsHint},
    {"tools_sort", "tools_sort.ogg", &chSoundToolsSort},
    {"use_pocket", "use_pocket.ogg", &chSoundUsePocket},
    {"window_close", "window_close.ogg", &chSoundWindowClose},
    {"window_open", "window_open.ogg", &chSoundWindowOpen},
    {"tools_on", "tools_on.ogg", &chSoundToolsOn},
    {"tools_off", "tools_off.ogg", &chSoundToolsOff},
};

// A single value is an element of its own; a group holds its entries.
struct Child {
    const char* name;
    const Entry* entries;  // null for a single value
    int count;
    Entry single;
};

#define GROUP(name, array)                                     \
    {                                                          \
        name, array, int(sizeof(array) / sizeof(array[0])), {} \
    }
#define SINGLE(name, value, slot) \
    {                             \
        name, nullptr, 0, {       \
            name, value, &slot    \
        }                         \
    }

// In the order the default file lists them; progress_file must stay first,
// because the reader takes it by position.
const Child children[] = {
    SINGLE("progress_file", "Progress.xml", chProgressFile),
    GROUP("fonts", fonts),
    GROUP("packs", packs),
    GROUP("main_screen", mainscreen),
    GROUP("book", book),
    GROUP("particle", particle),
    SINGLE("cursor", "Cursor.png", chCursor),
    SINGLE("gallery_button", "gallery_button.png", chGalleryButton),
    GROUP("gui", gui),
    GROUP("window_trophy", windowtrophy),
    GROUP("window_liders", windowliders),
    GROUP("window_change_player", windowchangeplayer),
    GROUP("window_settings", windowsettings),
    SINGLE("window_scores", "score_fon.png", chWindowScores),
    SINGLE("window_change_resolution", "select_fon.png", chWindowChangeResolution),
    SINGLE("change_puzzle_screen", "check_rotate.png", chChangePuzzleScreen),
    SINGLE("exit_question", "ExitQ.png", chExitQuestion),
    SINGLE("save_question", "window_save_fon.png", chSaveQuestion),
    SINGLE("choice_color_back", "window_standart_2_2.png", chChoiceColorBack),
    SINGLE("up_score_punel", "score_panel.png", chUpScorePunel),
    SINGLE("change_player", "change_player.png", chChangePlayer),
    SINGLE("rotation_text", "rotation_text.png", chRotationText),
    GROUP("play_panel", playpanel),
    GROUP("fly_frame", flyframe),
    GROUP("pocket", pocket),
    GROUP("level_win", levelwin),
    GROUP("loading_screen", loadingscreen),
    GROUP("author_screen", authorscreen),
    GROUP("faq_screen", faqscreen),
    GROUP("sound", sound),
};

#undef GROUP
#undef SINGLE

// Letter spacing is added after every glyph; beyond a few dozen pixels either way the text
// would overlap itself or fly apart.
constexpr int kMaxFontSpacing = 64;

int FontSpacing(const Entry& entry, const char* text) {
    const int value = TableInt(text);
    if (value >= -kMaxFontSpacing && value <= kMaxFontSpacing) return value;
    TableLog(std::string("resource.xml: ") + entry.label + " space " + std::to_string(value) +
             " is out of range [-" + std::to_string(kMaxFontSpacing) + ", " +
             std::to_string(kMaxFontSpacing) + "], using " + std::to_string(entry.spaceValue));
    return entry.spaceValue;
}

}  // namespace

std::string DefaultResourceBytes() {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("resource");
    for (const Child& child : children) {
        pugi::xml_node node = root.append_child(child.name);
        if (!child.entries) {
            node.append_attribute("var").set_value(child.single.value);
            continue;
        }
        for (int i = 0; i < child.count; ++i) {
            const Entry& entry = child.entries[i];
            pugi::xml_node item = node.append_child(entry.label);
            item.append_attribute("var").set_value(entry.value);
            if (entry.space) item.append_attribute("space").set_value(entry.spaceValue);
        }
    }
    // No indentation: every element on a line of its own, after a UTF-8 signature.
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_write_bom, pugi::encoding_auto);
    return out.str();
}

void SaveDefaultResource() {
    TableLog("SAVE_DEFAULT_RESOURCE ...");
    TableLog(fileSys.GetCurrentFolder());
    TableWriteFile("resource.xml", DefaultResourceBytes());
    TableLog("SAVE_DEFAULT_RESOURCE   OK");
}

void ReadResourceTable(const pugi::xml_node& root) {
    chProgressFile = TableText(root.first_child().attribute("var").value());
    for (const Child& child : children) {
        if (child.single.slot == &chProgressFile) continue;
        const pugi::xml_node node = root.child(child.name);
        if (!child.entries) {
            *child.single.slot = TableText(node.attribute("var").value());
            continue;
        }
        // Entry names are labels only: a group is read by position, and a stray
        // text between entries takes a position too.
        pugi::xml_node item = node.first_child();
        for (int i = 0; i < child.count; ++i) {
            const Entry& entry = child.entries[i];
            *entry.slot = TableText(item.attribute("var").value());
            if (entry.space) *entry.space = FontSpacing(entry, item.attribute("space").value());
            item = item.next_sibling();
        }
    }
}
