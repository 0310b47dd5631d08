// GAME::PUZZLE, the game controller: owns everything the player sees after loading (menu,
// options screen, play, and the modal children opened over them) and decides once a frame
// which of it gets the input. One object, made by the loading thread under frameLock as its
// last creation, never deleted; everything else runs on the main thread.
//
// How a screen plugs in: its child pointer is a field below; the controller opens it through
// a Show/Toggle method, updates and draws it in the fixed order of Update/DrawOverlay, and
// deletes it on the result code it reports. Methods whose screens are built elsewhere start as
// stubs in puzzle_seams.cpp, each naming the file that will own it; the owner deletes the stub
// and defines the method in its own file (where the child's class is complete).
#pragma once

#include <cstdint>
#include <string>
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
    // Builds the menu, the profile, the catalogue and the saves list (loading thread, under
    // frameLock). Nothing is laid out for the screen: the first Update does that.
    PUZZLE();
    PUZZLE(const PUZZLE&) = delete;
    PUZZLE& operator=(const PUZZLE&) = delete;

    // The per-frame dispatch: the first open child in a fixed order takes the frame. Both
    // arguments are ignored; returns 0.
    int Update(int code, float step) override;
    // Scene pass (into the scene texture): the table only in play; returns 0.
    int Draw(int code) override;

    // ---- preferences, layout, drawing (puzzle_layout.cpp) ----

    // Applies the current player's settings record: video mode (not in play), cursor,
    // volumes, layout; saves the record and "game.xml"; back to catalogue tab 1.
    void SetPrefences();
    // Closes the settings dialog (the first call also applies the preferences once more).
    void SettingsOff();
    // Lays every screen out for the renderer's current size; area becomes referenceArea.
    void Reset(int area);
    void DrawBorder();
    // Overlay pass (straight onto the back buffer): menus, dialogs, particles.
    void DrawOverlay();

    // ---- dialogs (dialogs.cpp) ----

    // Opens the help screen: n 1 the mouse help of a new puzzle, any other n the pocket help
    // (which switches the player's help off). Nothing unless the record asks for help.
    void ShowFaq(int n);
    // Opens the quit question (an open one is replaced).
    void AskQuit();
    // Opens a notice (NOTICE_KIND) over whatever is shown; it takes the frames until closed.
    void ShowNotice(int kind);

    // ---- the controller's own helpers (puzzle.cpp) ----

    // Enables the score button when the player's scores file exists; returns 1.
    int UpdateProgressButton();
    // Game cursor (sprite visible, system cursor hidden) or system cursor.
    void ShowGameCursor(bool game);
    // The current player's settings record, or null before the profile exists.
    PUZZLE_PLAYER_PROFILE* Settings() const;

    // ---- seams: stubs in puzzle_seams.cpp until their screens land ----

    // Starting a puzzle and the options screen (start_puzzle.cpp, options_bar.cpp).
    void StartNow();
    void SetPzlOpt();
    // State 1 branch of Update: the options bar's update and its results.
    void UpdateOptionsScreen();
    // Overlay of state 1 between the linoleum and the border: the bar and the preview.
    void DrawOptionsScreen();
    // Layout of the bar when one is held; returns trunc(bar background height), 0 with none.
    int LayoutOptionsBar();

    // Catalogue (catalogue.cpp, catalogue_panel.cpp).
    void LoadFramesList();
    void SetCatalogueTab(int tab);
    void PictureFolder();
    void CreateFramesPanel();
    // Menu step 11, the book panel (tabs act through their callbacks), and step 13, the
    // shown group (999 starts its picture; a tab without a group does nothing).
    void UpdateFramesPanel();
    void UpdateGroup();
    // The book panel and the shown group / the panel's labels (drawn after the saves page).
    void DrawCatalogue();
    void DrawCatalogueLabels();
    // Reset steps 8 and 13: every group for the screen, then the book panel.
    void LayoutGroups();
    void LayoutFramesPanel();

    // Saves page (saves_controller.cpp).
    void LoadSaves();
    void ReloadSaves();
    // Menu step 12 (only called with hasSaves and tab 10); -1 reloads the saves.
    void UpdateSavesPage();
    void DrawSavesPage();
    void LayoutSavesPage();

    // Play panel (play_panel.cpp).
    void ShowPlayPanel();
    // The panel's update result (0 while no panel exists).
    int UpdatePlayPanel();
    void PressPanelButton(int n);
    void ReleasePanelButton(int n);
    void DeactivatePlayPanel();
    void LayoutPlayPanel();
    void DrawPlayPanel();
    void DrawPlayPanelHints();

    // Settings dialog (settings.cpp): opens it; previews its results 5, 6 and 7 from its
    // pending values.
    void ShowSettings();
    void PreviewSettings(int result);

    // In-play options (options_game.cpp): its whole step of the play branch; true when it
    // is open (it then takes the frame).
    void ToggleOptionsGame();
    bool UpdateOptionsGame();
    void DrawOptionsGame();

    // Boards and trophies (score_board.cpp, trophy_panel.cpp): toggles; the board step of
    // Update (the leader board, else the score board: true when one was open, it took the
    // frame, and -1 closed it) and their draws.
    void ToggleScoreBoard();
    void ToggleLiderBoard();
    void ToggleTrofeiPanel();
    bool UpdateScoreBoards();
    bool UpdateTrofeiPanel();
    void DrawScoreBoards();
    void DrawTrofeiPanel();

    // Scores (scores.cpp): the solved puzzle's row in the scores file.
    void SaveScore();

    // Table tools the play panel switches (puzzle_tools.cpp, on the pieces system's
    // hint_sort.cpp and preview.cpp in play): each returns the tool's new state.
    bool TableToggleMagnifier();
    bool TableShowHint();
    bool TableToggleFlyFrame();
    void TableSortPieces();
    // The table's overlay: magnifier lens, level-win dialog, other-resolution message.
    void TableDrawOverlay();

    // ---- saved puzzles (saves_controller.cpp) ----
    // Ctrl+Q: writes the puzzle on the table when it is in play and not solved (the writer
    // skips a preview or a solved puzzle), then ends the main loop after this frame. When the
    // write fails the game goes on with the failed-save question open; a new Ctrl+Q press
    // while it is open quits without saving.
    void SaveAndQuit();
    // Writes the puzzle on the table to the player's folder with referenceArea. False only
    // when there was a puzzle to save and it could not be written.
    bool SavePuzzleInPlay();
    // The failed-save question in place of the save and quit questions: yes leaves the puzzle
    // without saving, no stays in it.
    void AskSaveFailed();

    // ---- data (field order as the game keeps it) ----
    int32_t state = STATE_MENU;
    int32_t screenHeight = 0, screenWidth = 0;
    int32_t tab = 1;
    bool hasSaves = false;
    std::vector<FRAMES_GROUP*> groups;
    std::string picturePath;
    std::string pictureFolder;
    int32_t referenceArea = 480000;
    PUZZLE_PIECES_SYSTEM* piecesSystem = nullptr;
    JSPRITE* menuPanel = nullptr;
    JSPRITE* linoleum = nullptr;
    JSPRITE* border = nullptr;
    JSPRITE* changePlayer = nullptr;
    JSPRITE* pencils = nullptr;
    JSPRITE* flashDrive = nullptr;
    JBUTTON* upPanel = nullptr;
    BUTTONACT* settingsButton = nullptr;
    BUTTONACT* scoreButton = nullptr;
    BUTTONACT* playButton = nullptr;
    BUTTONACT* changeButton = nullptr;
    BUTTONACT* exitButton = nullptr;
    BUTTONACT* trophyButton = nullptr;
    BUTTONACT* topButton = nullptr;
    JIN::PARTIC* trail = nullptr;
    JIN::PARTIC* burst = nullptr;
    PROFILE* profile = nullptr;
    PLAY_PANEL* playPanel = nullptr;
    FAQ_SCREEN* helpScreen = nullptr;
    FRAMES_GROUP* currentGroup = nullptr;  // not owned
    SAVE_PANEL* savePanel = nullptr;
    PUZZLE_OPTIONS_BAR* optionsBar = nullptr;
    JSPRITE* settingsDialog = nullptr;  // PUZZLE_SETTINGS, or the placeholder until frame 1
    FRAMES_PANEL* framesPanel = nullptr;
    PUZZLE_OPTIONS_GAME* optionsGame = nullptr;
    LIDER_BOARD* liderBoard = nullptr;
    SCORE_BOARD* scoreBoard = nullptr;
    JIN::TROFEI_PANEL* trofeiPanel = nullptr;
    PUZZLE_SAVE_QUEST* saveQuest = nullptr;
    PUZZLE_QUIT_QUEST* quitQuest = nullptr;
    PUZZLE_NOTICE* notice = nullptr;

    // The seven menu buttons in creation order (settings, score, play, change, exit, trophy,
    // top); the draw order is another.
    BUTTONACT* MenuButton(int i) const;

private:
    // Leaves the puzzle through a question: pieces system deleted, back to the menu, the
    // save question closed, text logged, mouse counters cleared.
    void LeavePuzzle(const char* text);
    // Ends a puzzle from the table's own -8: no log line, counters kept.
    void LeaveFromTable();
    void UpdatePlay();
    void UpdateMenu();
    void OnPanelResult(int result);
    bool UpdateBoards() { return UpdateScoreBoards() || UpdateTrofeiPanel(); }
    void OnTableResult(int result);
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

// The controller; null until the loading thread stores it.
extern GAME::PUZZLE* puzzle;
// Set by the first SettingsOff.
extern bool settingsApplied;

// With PELMORA_LOG_LAYOUT set in the environment, logs "layout <name> <x> <y>" (logical
// pixels) for a click target, so tests driving the real game know where to click.
void LogLayoutTarget(const char* name, float x, float y);

// Menu button callbacks.
void OnQuit();
void OnStartNow();
void OnSetPzlOpt();

// The application's callbacks (installed by main): update, scene draw, overlay draw,
// device reset.
int OnFrameUpdate();
void OnFrameDraw();
void OnDrawOverlay();
void OnDeviceReset();
