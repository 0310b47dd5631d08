// The global tables: every resource name, tuning value and interface text the
// game reads, filled once by LoadResources (loader.h) from "resource.xml",
// "config.xml" and "strings.xml" before the window exists, and never written again.
// Any thread may read them without a lock after LoadResources has returned.
#pragma once

// The values the engine's widgets read are declared (and defined) by the engine; they are
// listed below again with their table, and the loader fills them like the rest.
#include "ST/widget_tables.h"

// Text slots point to UTF-8 strings owned by the tables for the life of the
// process; a missing value is the empty text. Only chTEXT_COPYRIGHT1 and
// chTEXT_COPYRIGHT2 may be null (when "strings.xml" does not hold them).
// Integer slots are signed 32-bit, float slots 32-bit; a missing value is 0.

// ---- "resource.xml": 151 text slots, 4 integer slots ----
extern const char* chProgressFile;  // scores file name inside each player's folder

// fonts (descriptor file name and letter spacing in pixels)
extern const char *chBigFont, *chFont, *chFontLoading, *chFontExpense;
extern int iBigFontSpace, iFontSpace, iFontLoadingSpace, iFontExpenseSpace;

// packs (zip pack paths relative to the working folder)
extern const char *chLoadingPack, *chMenuPack, *chBookPack, *chLevelPack, *chPocketPack;
extern const char *chGuiPack, *chTrofeiPack, *chEffectsPack, *chFontsPack, *chMusicPack;
extern const char *chPrePack, *chLowPack, *chHiPack, *chMidPack;

// main screen
extern const char *chUpPanel, *chMenuPanel, *chButtonTop, *chButtonTrophy, *chButtonCompleat;
extern const char *chButtonPlay, *chButtonCut, *chButtonExit, *chButtonSettings, *chBorder;
extern const char *chPencils, *chUSBFlashDrive, *chWhitePlain, *chQShadow, *chSaveDelete;
extern const char *chNextPage, *chPrevPage, *chLinoleum;

// catalogue book images, group g (1..5), image k (1..3)
extern const char *chB1_1, *chB1_2, *chB1_3, *chB2_1, *chB2_2, *chB2_3, *chB3_1, *chB3_2;
extern const char *chB3_3, *chB4_1, *chB4_2, *chB4_3, *chB5_1, *chB5_2, *chB5_3;

// particle images
extern const char *chSnow, *chBlow, *chBonus, *chIce;

extern const char *chCursor, *chGalleryButton;

// gui
extern const char *chOkButton, *chCancelButton, *chFlat, *chSliderPlus, *chSliderMinus;
extern const char *chSlider, *chCheckBox, *chWindowMini, *chWindow;

// trophy window; collector..sage are base names completed with a level number
// and chTrophyFileExtemsion, chTrophyLord is a whole file name
extern const char *chTrophyBack, *chTrophyMagnifer, *chTrophyFileExtemsion, *chTrophyCollector;
extern const char *chTrophyMozzleMaster, *chTrophyEndurence, *chTrophyMeditation;
extern const char *chTrophyInconstancy, *chTrophySage, *chTrophyLord;

// leader board, player list, settings window
extern const char *chLidersBack, *chLidersTable, *chLidersUnderTable;
extern const char *chChangePlayerBack, *chChangePlayerItem, *chChangePlayerListBack,
    *chChangePlayerEditBox;
extern const char *chSettingsViolin, *chSettingsGear, *chSettingsFortepiano;

// single images
extern const char *chWindowScores, *chWindowChangeResolution, *chChangePuzzleScreen;
extern const char *chExitQuestion, *chSaveQuestion, *chChoiceColorBack, *chUpScorePunel;
extern const char *chChangePlayer, *chRotationText;

// play panel, preview frame, pocket
extern const char *chPlayPanel, *chPlayPanelExit, *chPlayPanelFrame, *chPlayPanelHint,
    *chPlayPanelImage;
extern const char *chPlayPanelSort, *chPlayPanelMagnifer, *chPlayPanelBorder, *chPlayPanelSettings;
extern const char *chFlyFrameX1, *chFlyFrameX2, *chFlyFrameX3, *chFlyFrameClose;
extern const char *chPocketButton, *chP2_1, *chP1_2, *chP1_1, *chP2_2;

// level win, loading screen, authors screen, help screen
extern const char *chComplit, *chReplay, *chROT_YES, *chROT_NO;
extern const char *chLoadingBackground, *chLoadingGear;
extern const char* chBluePic;
extern const char *chFaqMouse, *chFaqPocket, *chFaqMouse_2;

// sounds, in the order of the 27 sound handles (sndButtonDisabled .. sndToolsOff)
extern const char *chSoundButtonDisabled, *chSoundButtonOver, *chSoundButtonPlayPress,
    *chSoundButtonPress;
extern const char *chSoundClosePocket, *chSoundElementArrive, *chSoundElementConnectionHigh,
    *chSoundElementConnectionMed;
extern const char *chSoundElementConnectionLow, *chSoundElementPickup, *chSoundElementPut,
    *chSoundElementRotation;
extern const char *chSoundElementRotationWrong, *chSoundGame_01, *chSoundGame_02,
    *chSoundGroupsArrive;
extern const char *chSoundGuiClick, *chSoundLevelWin, *chSoundPuzzleOver, *chSoundPuzzleSelection;
extern const char *chSoundToolsHint, *chSoundToolsSort, *chSoundUsePocket, *chSoundWindowClose;
extern const char *chSoundWindowOpen, *chSoundToolsOn, *chSoundToolsOff;

// ---- "config.xml": 40 integer slots, 10 float slots ----
// Colours are 0xAARRGGBB stored as signed integers.
extern int iWhiteSplainExtra, iFontMainColor, iButtonHintColorBorder, iButtonHintColorBack;
extern int iBlackTransluvent, iMaxSave, iDeleteSaves;
extern int iColorBackground_0, iColorBackground_1, iColorBackground_2, iColorBackground_3;
extern float fButtonSokandCancelIdenty, fTimeForResetVideoMode, fTimeForShowHintFrameChoise;

// catalogue layout (group "book")
extern float fMaxFrameRotation, fSizeOfFramesInPercent, fFramesExtraBoundbox;
extern float fOptSizeULX, fOptSizeULY, fOptSizeDRX, fOptSizeDRY;
extern int iOffsetFromPage, iCountPixelForFrame, iCountPixelForFramesOffset;

// trophy thresholds (group "trofy"), ascending within a family
extern int iCollector_1, iCollector_2, iCollector_3, iCollector_4, iCollector_5;
extern int iMozzleMaster_1, iMozzleMaster_2, iMozzleMaster_3;
extern int iEndurence_1, iEndurence_2, iEndurence_3, iEndurence_4;
extern int iMeditation_1, iMeditation_2, iMeditation_3, iMeditation_4;
extern int iInconstancy_1, iInconstancy_2, iInconstancy_3, iInconstancy_4;
extern int iSage_1, iSage_2, iSage_3, iSage_4, iSage_5, iSage_6;

// ---- "strings.xml": 99 text slots ----
// Texts that callers pass to printf-style formatting hold only the conversions
// those callers supply (a file text that does not is replaced by its default).

// menu header (printf: the player's name as %s) and settings screen
extern const char *chTEXT_MAIN_HEADER, *chTEXT_SETTINGS_HEADER, *chTEXT_GAME_MUSIC;
extern const char *chTEXT_GAME_SOUND, *chTEXT_GAME_CURSOR, *chTEXT_GAME_FAST_COLLECTOR;
extern const char* chTEXT_GAME_BACKGROUND;

// score board (printf: score, pieces; time as width, minutes, width, seconds)
extern const char *chTEXT_SCORE_BOARD_HEADER, *chTEXT_SCORE_BOARD_ITEM_SCORE;
extern const char *chTEXT_SCORE_BOARD_ITEM_PIECE, *chTEXT_SCORE_BOARD_ITEM_TIME;
extern const char* chTEXT_SCORE_BOARD_ITEM_TIME_H;

// menu panel buttons
extern const char *chTEXT_DOWN_PANELKA_OPTIONS, *chTEXT_DOWN_PANELKA_SCORE;
extern const char *chTEXT_DOWN_PANELKA_PLAY, *chTEXT_DOWN_PANELKA_CHANGE, *chTEXT_DOWN_PANELKA_EXIT;
extern const char *chTEXT_DOWN_PANELKA_TOP, *chTEXT_DOWN_PANELKA_TROFY;

// boards and players (default_player_name is a name, never a format)
extern const char *chTEXT_LIDER_BOARD_HEADER, *chTEXT_DEFAULT_PLAYER_NAME;
extern const char *chTEXT_TROFEY_BOARD_HEADER, *chTEXT_PLAYER_SELECTION_ADD;
extern const char *chTEXT_PLAYER_SELECTION_DEL, *chTEXT_NEW_PLAYER_HEADER;
extern const char *chTEXT_NEW_PLAYER_PLEASE, *chTEXT_PROFILE_MANAGER_HEADER, *chTEXT_CHANGE_PLAYER;

// level-win dialog (yes/no/rot are %s values of the options bar, not formats)
extern const char *chTEXT_DIALOG_WIN_HEADER_1, *chTEXT_DIALOG_WIN_HEADER_2;
extern const char *chTEXT_DIALOG_WIN_REPLAY, *chTEXT_DIALOG_WIN_CLOSE, *chTEXT_DIALOG_WIN_SCORE;
extern const char *chTEXT_DIALOG_WIN_TIME, *chTEXT_DIALOG_WIN_YES, *chTEXT_DIALOG_WIN_NO;
extern const char *chTEXT_DIALOG_WIN_ROT, *chTEXT_DIALOG_WIN_COUNT_PIECE;

// resolution dialogs and settings menu
extern const char *chTEXT_DIALOG_SELECT_RESOLUTION_HEADER, *chTEXT_DIALOG_SELECT_RESOLUTION_FS;
extern const char *chTEXT_DIALOG_SELECT_RESOLUTION_XGA, *chTEXT_DIALOG_SELECT_RESOLUTION_MAC_AIR;
extern const char *chTEXT_DIALOG_SELECT_RESOLUTION_FULLHD, *chTEXT_DIALOG_SELECT_RESOLUTION_SYSTEM;
extern const char *chTEXT_DIALOG_APPLY_RESOLUTION, *chTEXT_SETTINGS_MENU_HEADER;
extern const char *chTEXT_SETTINGS_MENU_RESOLUTION, *chTEXT_SETTINGS_MENU_AUTOR;
extern const char* chTEXT_OTHER_RESOLUTION;

// puzzle options (printf: one int each)
extern const char *chTEXT_CHANGE_SCREEN_COUNT, *chTEXT_CHANGE_SCREEN_DISTORT;

// play panel hints and running score (score_up printf: one int)
extern const char *chTEXT_PLAY_PANEL_EXIT, *chTEXT_PLAY_PANEL_BORDER, *chTEXT_PLAY_PANEL_ISO;
extern const char *chTEXT_PLAY_PANEL_HELP, *chTEXT_PLAY_PANEL_FLY, *chTEXT_PLAY_PANEL_SORT;
extern const char *chTEXT_PLAY_PANEL_MAG, *chTEXT_PLAY_PANEL_SETTINGS, *chTEXT_SCORE_UP;

// authors screen (the copyrights stay null when the file has none)
extern const char *chTEXT_AUTHORS_HEADER, *chTEXT_AUTHORS_COMPANY_1, *chTEXT_AUTHORS_COMPANY_2;
extern const char *chTEXT_AUTHORS_ARTIST, *chTEXT_AUTHORS_ARTIST_NAME, *chTEXT_AUTHORS_PROGRAMMERS;
extern const char *chTEXT_AUTHORS_PROGRAMMERS_NAME, *chTEXT_AUTHORS_MANAGER;
extern const char *chTEXT_AUTHORS_MANAGER_NAME, *chTEXT_COPYRIGHT1, *chTEXT_COPYRIGHT2;

// questions and help
extern const char *chTEXT_EXIT_GAME, *chTEXT_SAVE_PUZZLE, *chTEXT_FAQ_HEADER;
extern const char *chTEXT_FAQ_ABOUT_MOUSE_ROTATION, *chTEXT_FAQ_ABOUT_MOUSE_NO_ROT;
extern const char* chTEXT_FAQ_ABOUT_POCKET;

// catalogue (tabs of groups 1-4 are categories 0-3; frame texts printf: one int)
extern const char *chTEXT_BOOK_CATEGORY_0, *chTEXT_BOOK_CATEGORY_1, *chTEXT_BOOK_CATEGORY_2;
extern const char *chTEXT_BOOK_CATEGORY_3, *chTEXT_BOOK_CATEGORY_4, *chTEXT_BOOK_CATEGORY_SAVE;
extern const char *chTEXT_FRAME_HINT_COUNT_ROTATE, *chTEXT_FRAME_COMPLEAT;

// trophies: descriptions and titles
extern const char *chTEXT_TROFEY_COLLECTOR, *chTEXT_TROFEY_MOZZOW_MASTER, *chTEXT_TROFEY_ENDURENCE;
extern const char *chTEXT_TROFEY_MEDITATION, *chTEXT_TROFEY_INCONSTANCY, *chTEXT_TROFEY_SAGE;
extern const char *chTEXT_TROFEY_LORD, *chTEXT_TROFEY_COLLECTOR_HEADER;
extern const char *chTEXT_TROFEY_MOZZOW_MASTER_HEADER, *chTEXT_TROFEY_ENDURENCE_HEADER;
extern const char *chTEXT_TROFEY_MEDITATION_HEADER, *chTEXT_TROFEY_INCONSTANCY_HEADER;
extern const char *chTEXT_TROFEY_SAGE_HEADER, *chTEXT_TROFEY_LORD_HEADER;

// shown in the menu when a picture cannot be cut into the pieces asked (read when present,
// not written to the default file; a built-in text otherwise)
extern const char* chTEXT_PUZZLE_NOT_CUT;
// the same kind: the picture's file is missing from its pack or is not an image
extern const char* chTEXT_PICTURE_NOT_LOADED;
// the same kind: the failed-save question, the notice of a win whose row or record could not be
// written, and the line over the saves page when a save cannot be loaded
extern const char *chTEXT_SAVE_FAILED, *chTEXT_SCORE_LOST, *chTEXT_SAVE_NOT_LOADED;
// the same kind: the notice in the menu of saves that could not be read (left on disk)
extern const char* chTEXT_SAVES_UNREADABLE;
extern const char *chTEXT_SAVE_FAILED_QUIT, *chTEXT_SAVE_FAILED_SPACE, *chTEXT_SAVE_FAILED_ACCESS;
extern const char *chTEXT_SAVE_FAILED_OTHER, *chTEXT_SCORE_LOST_NOT_KEPT;
// the same kind: the notice of a win that could not be recorded, a line of its cause (no room,
// no right to write, another failure), then what became of the puzzle (kept among the saves, or not)
extern const char *chTEXT_WIN_LOST_SPACE, *chTEXT_WIN_LOST_ACCESS, *chTEXT_WIN_LOST_OTHER;
extern const char *chTEXT_WIN_LOST_KEPT, *chTEXT_WIN_LOST_NOT_KEPT;
