// GAME::PUZZLE, the game controller: owns everything the player sees after loading (menu,
// options screen, play, and the modal children opened over them) and decides once a frame
// which of it gets the input. One object, made by the loading thread under frameLock as its
// last creation, never deleted; everything else runs on the main thread.
//
// How a screen plugs in: the child is a std::unique_ptr field below, null while closed; the
// controller opens it through a Show/Toggle method, updates and draws it in the fixed order of
// Update/DrawOverlay, and resets it on the result code it reports. The class is declared here
// once but defined over several files, each next to the screen it drives (the child's class is
// complete there; puzzle.cpp, where the constructor is, sees every one); each group of methods
// below names its file. Play is entered and left only through EnterPlay and LeaveToMenu.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ST/sprite.h"

class JBUTTON;
class BUTTONACT;
class PROFILE;
class FRAMES_GROUP;
class FRAMES_PANEL;
class SAVE_PANEL;
class PLAY_PANEL;
class FAQ_SCREEN;
class PUZZLE_OPTIONS_BAR;
class PUZZLE_SAVE_QUEST;
class PUZZLE_QUIT_QUEST;
class PUZZLE_NOTICE;
struct PUZZLE_PLAYER_PROFILE;

namespace JIN {
class PARTIC;
class TROFEI_PANEL;
}  // namespace JIN

namespace GAME {

class PUZZLE_PIECES_SYSTEM;
class PUZZLE_OPTIONS_GAME;
class LIDER_BOARD;
class SCORE_BOARD;

// Controller states (only these three are stored; any other value runs as the menu).
enum : int32_t { STATE_MENU = 0, STATE_OPTIONS = 1, STATE_PLAY = 6 };
// The catalogue tab of the saves page.
inline constexpr int32_t TAB_SAVES = 10;

class PUZZLE : public JST::ST {
public:
    // ---- the controller itself (puzzle.cpp) ----

    // Builds the menu, the profile, the catalogue and the saves list (loading thread, under
    // frameLock). Nothing is laid out for the screen: the first Update does that.
    PUZZLE();
    PUZZLE(const PUZZLE&) = delete;
    PUZZLE& operator=(const PUZZLE&) = delete;

    // The per-frame dispatch: the first open child in a fixed order takes the frame. Both
    // arguments are ignored; returns 0.
    int Update(int code, float step) override;
    // Enables the score button when the player's scores file exists; returns 1.
    int UpdateProgressButton();
    // Game cursor (sprite visible, system cursor hidden) or system cursor.
    void ShowGameCursor(bool game);
    // The current player's settings record, or null before the profile exists.
    PUZZLE_PLAYER_PROFILE* Settings() const;
    // The seven menu buttons in creation order (settings, score, play, change, exit, trophy,
    // top); the draw order is another.
    BUTTONACT* MenuButton(int i) const;
    // The settings dialog is open with a new video mode waiting to be kept or reverted.
    bool SettingsVideoOnTrial() const;

    // ---- preferences, layout, drawing, dialogs (puzzle_layout.cpp) ----

    // Applies the current player's settings record: video mode (not in play), cursor,
    // volumes, layout; saves the record and "game.xml"; back to catalogue tab 1.
    void SetPrefences();
    // Closes the settings dialog (the first call also applies the preferences once more).
    void SettingsOff();
    // Lays every screen out for the renderer's current size; area becomes referenceArea.
    void Reset(int area);
    // Scene pass (into the scene texture): the table only in play; returns 0.
    int Draw(int code) override;
    void DrawBorder();
    // Overlay pass (straight onto the back buffer): menus, dialogs, particles.
    void DrawOverlay();
    // Opens the help screen: FAQ_MOUSE the mouse help of a new puzzle (with or without
    // rotation), FAQ_POCKET the pocket help (which switches the player's help off). Nothing
    // unless the record asks for help; an open help is replaced.
    void ShowFaq(int n);
    // Opens the quit question (an open one is replaced).
    void AskQuit();
    // Opens a notice with the text of a table slot over whatever is shown; it takes the frames
    // until it is closed.
    void ShowNotice(const char* const* text);

    // ---- starting a puzzle and the options screen (start_puzzle.cpp) ----

    // The play button, Return and a double-clicked thumbnail: the selected picture cut for
    // play, or on the saves tab the selected save resumed. Nothing without a picture.
    void StartNow();
    // The change button: the options screen with a preview of the selected picture.
    void SetPzlOpt();
    // State 1 branch of Update: the options bar's update and its results.
    void UpdateOptionsScreen();
    // Overlay of state 1 between the linoleum and the border: the bar and the preview.
    void DrawOptionsScreen();
    // Layout of the bar when one is held; returns trunc(bar background height), 0 with none.
    int LayoutOptionsBar();

    // ---- catalogue (catalogue_controller.cpp) ----

    void LoadFramesList();
    void SetCatalogueTab(int tab);
    // Tells the player, once, of saves the last fill of the saves page could not read: when
    // that page is shown, or at once when there is no page (no save could be read). A notice
    // already up goes first; the saves wait for the next chance.
    void NoticeUnreadableSaves();
    void PictureFolder();
    void CreateFramesPanel();
    // The menu notice's time, and the press that closes it: that press is taken off the input
    // (the counter cleared), so nothing in the menu acts on it or on its release.
    void UpdateMenuNotice();
    // Menu step 11, the book panel (tabs act through their callbacks), and step 13, the
    // shown group (a double click starts its picture; a tab without a group does nothing).
    void UpdateFramesPanel();
    void UpdateGroup();
    // The book panel and the shown group / the panel's labels (drawn after the saves page).
    void DrawCatalogue();
    void DrawCatalogueLabels();
    // The menu notice on its plate, clear of the thumbnails (drawn with the labels).
    void DrawMenuNotice();
    // Where a notice plate of w x h is centred; w grows where the plate must cover more.
    std::pair<int, int> NoticeCentre(int& w, int h) const;
    // Reset steps 8 and 13: every group for the screen, then the book panel.
    void LayoutGroups();
    void LayoutFramesPanel();
    // The group of the selected tab, or null when the tab has none (the saves page, or a
    // catalogue with fewer groups than tabs).
    FRAMES_GROUP* GroupOfTab() const;
    // The line both starts write first.
    void LogPictureFolder() const;

    // ---- saved puzzles and the saves page (saves_controller.cpp) ----

    void LoadSaves();
    void ReloadSaves();
    // Menu step 12 (only called with hasSaves and tab 10); -1 reloads the saves.
    void UpdateSavesPage();
    void DrawSavesPage();
    void LayoutSavesPage();
    // Ctrl+Q: writes the puzzle on the table when it is in play and not solved (the writer
    // skips a preview), or records the win of a solved one not yet recorded, then ends the main
    // loop after this frame. When the save fails the game goes on with the failed-save question
    // open, whose yes (or a new Ctrl+Q press) quits without saving.
    void SaveAndQuit();
    // A solved table left before its win was recorded (its closing sparkles still running):
    // the win is reported and recorded now, as it would have been once they ended. Nothing
    // for any other table.
    void RecordPendingWin();
    // Writes the puzzle on the table to the player's folder with referenceArea. False only
    // when there was a puzzle to save and it could not be written.
    bool SavePuzzleInPlay();
    // The failed-save question in place of the save and quit questions, saying why the save
    // failed: yes leaves the puzzle without saving (quits the game when quit is set: the
    // player asked with Ctrl+Q), no stays in it.
    void AskSaveFailed(bool quit);

    // ---- play panel (play_panel.cpp) ----

    void ShowPlayPanel();
    // The panel's update result (PANEL_NONE while no panel exists).
    int UpdatePlayPanel();
    void PressPanelButton(int n);
    void ReleasePanelButton(int n);
    void DeactivatePlayPanel();
    void LayoutPlayPanel();
    void DrawPlayPanel();
    void DrawPlayPanelHints();

    // ---- table tools (puzzle_tools.cpp) ----
    // The tools the play panel switches, on the pieces system's hint_sort.cpp and preview.cpp;
    // each returns the tool's new state, off with no table.
    bool TableToggleMagnifier();
    bool TableShowHint();
    bool TableToggleFlyFrame();
    void TableSortPieces();
    // The table's overlay: magnifier lens, level-win dialog, other-resolution message.
    void TableDrawOverlay();

    // ---- settings dialog (settings_screen.cpp) ----
    // Opens it; previews its results SETTINGS_MUSIC, SETTINGS_SOUND and SETTINGS_CURSOR from
    // its pending values.
    void ShowSettings();
    void PreviewSettings(int result);

    // ---- in-play options (play_options.cpp) ----
    // Its whole step of the play branch; true when it is open (it then takes the frame).
    void ToggleOptionsGame();
    bool UpdateOptionsGame();
    void DrawOptionsGame();

    // ---- boards (boards.cpp) ----
    // Toggles; the leader board, else the score board: true when one was open and took the
    // frame (-1 closed it); their draws.
    void ToggleScoreBoard();
    void ToggleLiderBoard();
    bool UpdateScoreBoards();
    void DrawScoreBoards();

    // ---- trophy panel (win_dialog.cpp) ----
    void ToggleTrofeiPanel();
    bool UpdateTrofeiPanel();
    void DrawTrofeiPanel();

    // ---- scores and trophies (trophies.cpp) ----
    // The solved puzzle's row in the scores file, the player's totals and trophies. When they
    // cannot be written a notice says so and whether the puzzle stays among the saves.
    void SaveScore();

    // ---- data (field order as the game keeps it) ----
    // Every pointer is owned unless marked; a child that is replaced is reset before its
    // successor is made, so what it holds is let go first.
    int32_t state = STATE_MENU;
    int32_t screenHeight = 0, screenWidth = 0;
    int32_t tab = 1;
    bool hasSaves = false;
    std::vector<FRAMES_GROUP*> groups;
    std::string picturePath;
    // A notice shown over the menu for a few seconds or until the next click: why a puzzle did
    // not start, or that saves could not be read. Drawn on a small plate of its own.
    const char* menuNotice = nullptr;
    const char* noticeTimed = nullptr;  // the notice noticeLeft counts for
    float noticeLeft = 0;               // seconds
    std::unique_ptr<JSPRITE> noticePlate;  // made when a notice is first drawn
    std::string pictureFolder;
    int32_t referenceArea = 480000;
    std::unique_ptr<PUZZLE_PIECES_SYSTEM> piecesSystem;
    std::unique_ptr<JSPRITE> menuPanel;
    std::unique_ptr<JSPRITE> linoleum;
    std::unique_ptr<JSPRITE> border;
    std::unique_ptr<JSPRITE> changePlayer;
    std::unique_ptr<JSPRITE> pencils;
    std::unique_ptr<JSPRITE> flashDrive;
    std::unique_ptr<JBUTTON> upPanel;
    std::unique_ptr<BUTTONACT> settingsButton;
    std::unique_ptr<BUTTONACT> scoreButton;
    std::unique_ptr<BUTTONACT> playButton;
    std::unique_ptr<BUTTONACT> changeButton;
    std::unique_ptr<BUTTONACT> exitButton;
    std::unique_ptr<BUTTONACT> trophyButton;
    std::unique_ptr<BUTTONACT> topButton;
    std::unique_ptr<JIN::PARTIC> trail;
    std::unique_ptr<JIN::PARTIC> burst;
    std::unique_ptr<PROFILE> profile;
    std::unique_ptr<PLAY_PANEL> playPanel;
    std::unique_ptr<FAQ_SCREEN> helpScreen;
    FRAMES_GROUP* currentGroup = nullptr;  // not owned
    std::unique_ptr<SAVE_PANEL> savePanel;
    std::unique_ptr<PUZZLE_OPTIONS_BAR> optionsBar;
    std::unique_ptr<JSPRITE> settingsDialog;  // PUZZLE_SETTINGS, or the placeholder until frame 1
    std::unique_ptr<FRAMES_PANEL> framesPanel;
    std::unique_ptr<PUZZLE_OPTIONS_GAME> optionsGame;
    std::unique_ptr<LIDER_BOARD> liderBoard;
    std::unique_ptr<SCORE_BOARD> scoreBoard;
    std::unique_ptr<JIN::TROFEI_PANEL> trofeiPanel;
    std::unique_ptr<PUZZLE_SAVE_QUEST> saveQuest;
    std::unique_ptr<PUZZLE_QUIT_QUEST> quitQuest;
    std::unique_ptr<PUZZLE_NOTICE> notice;
    // A notice's text made at the time (the win's, with its cause); noticeText is its slot.
    std::string noticeMessage;
    const char* noticeText = nullptr;

private:
    // ---- entering and leaving play (puzzle.cpp) ----
    // How the table in piecesSystem is entered: shown under the options bar, cut for play
    // with the mouse help offered, or resumed from a save.
    enum ENTRY { ENTRY_PREVIEW, ENTRY_NEW, ENTRY_RESUMED };
    // How a puzzle or the options screen is left: a start that failed; the options screen
    // (its bar goes too); a question answered (the answering click cleared); the table's own
    // leave after a win (saves list and score button refreshed).
    enum LEAVE { LEAVE_QUIET, LEAVE_OPTIONS, LEAVE_ANSWERED, LEAVE_WON };
    // The one way into the options screen or play; the start is logged.
    void EnterPlay(ENTRY entry);
    // The one way back to the menu: the table and the save question deleted, then the line
    // logged when one is given.
    void LeaveToMenu(LEAVE how, const char* text = nullptr);
    // The steps of Update in their order; those that return bool end the frame with true.
    void SaveAndQuitOnCtrlQ();
    bool MagnifierTookTheClick();
    void UpdateParticles();
    bool UpdateSettingsDialog();
    bool UpdateProfileManager();
    bool UpdateNotice();
    bool UpdateHelpScreen();
    bool UpdateQuitQuestion();
    // The branch of the state: play, the options screen, or the menu.
    void UpdateState();
    void UpdatePlay();
    void UpdateMenu();
    void OnPanelResult(int result);
    bool UpdateBoards() { return UpdateScoreBoards() || UpdateTrofeiPanel(); }
    void OnTableResult(int result);

    // ---- (start_puzzle.cpp) ----
    // The selected save resumed from the saves page.
    void StartSave();
    // True when the picture in piecesSystem can be cut with Min pieces on its short side
    // (the piece-count rule), or with kAnyCount when the options bar can offer it a count
    // (the bar's slider is then narrowed to the rule); otherwise the table goes, the menu stays
    // and says why.
    static constexpr int kAnyCount = -1;
    bool CheckCuttable(int Min);

    // "start: ..." for the table in piecesSystem.
    void LogStart() const;

    // ---- (puzzle_layout.cpp) ----
    // Every menu button at rest (not hovered, no tooltip).
    void RestMenuButtons();
    bool menuUpdated = false;  // UpdateMenu ran in the last frame

    // ---- the toggles (boards.cpp, play_options.cpp, win_dialog.cpp) ----
    // Their closing half: deletes the child when it is open; true when it was.
    template <class T>
    static bool Close(std::unique_ptr<T>& child) {
        if (!child) return false;
        child.reset();
        return true;
    }
};

}  // namespace GAME

// Stands in for the settings dialog until the first frame: its result 1 makes the first
// update apply the player's preferences and lay everything out.
class PUZZLE_FAKE : public JSPRITE {
public:
    PUZZLE_FAKE();
    int Update(int, float) override { return 1; }
    int Draw(int) override { return 0; }
};

// The controller; null until the loading thread stores it (puzzle.cpp).
extern GAME::PUZZLE* puzzle;
// Set by the first SettingsOff (puzzle.cpp).
extern bool settingsApplied;

// With PELMORA_LOG_LAYOUT set in the environment, logs "layout <name> <x> <y>" (logical
// pixels) for a click target, so tests driving the real game know where to click
// (puzzle_layout.cpp).
void LogLayoutTarget(const char* name, float x, float y);

// Menu button callbacks (puzzle.cpp; start_puzzle.cpp the two starts).
void OnQuit();
void OnStartNow();
void OnSetPzlOpt();

// The application's callbacks (installed by main; puzzle.cpp): update, scene draw, overlay
// draw, device reset.
int OnFrameUpdate();
void OnFrameDraw();
void OnDrawOverlay();
void OnDeviceReset();
// After the main loop: a win still in its sparkles when the game ended (the window closed) is
// recorded before the process exits.
void OnGameEnd();
