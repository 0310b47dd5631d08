// The seams of the puzzle table: everything the table asks of the tools and screens built
// around it (the player's settings, the pocket, the floating preview, the score counter and
// join popups, the level win). An empty hook means "that tool is not there"; the table then
// does what the comment after "Empty:" says, which is how a bare table plays today.
// Hooks run on the thread that calls the table's Update and Draw (the main thread).
#pragma once

#include <functional>

struct PUZZLE_PLAYER_PROFILE;  // the player's settings record: GAME/data/settings_record.h
class JSPRITE;

namespace GAME {

class PUZZLE_PIECES_SYSTEM;

// Who fills what:
// - The pocket, preview and score counter belong to the table (pocket.h, preview.h, score.h,
//   all in play). The table makes them (constructor and Init) and fills their hooks there;
//   its destructor deletes them.
// - The settings reads and the level win belong to the shell: the host fills them after
//   constructing the table and before its first Update. The level-win dialog (JDIALOGWIN,
//   GAME/shell/win_dialog.h) is owned by whoever fills `levelWin`; the table never sees it.
struct TABLE_HOOKS {
    // ---- player settings (the table's borrowed `settings` record; may be null) ----
    // The help setting: a pick answers TABLE_POCKET_HELP once the first help screen has
    // closed (helpClosed). Empty: off.
    std::function<bool(const PUZZLE_PLAYER_PROFILE*)> helpOn;
    // The fast collector: a dropped piece near its home snaps there and is fixed.
    // Empty: off.
    std::function<bool(const PUZZLE_PLAYER_PROFILE*)> fastCollectorOn;

    // ---- pocket (PUZZLE_POCKET) ----
    // One frame of the pocket, before the table's mouse step: 1 the button toggled the
    // pocket, -2 the button is held, 0 otherwise. Empty: 0.
    std::function<int()> pocketUpdate;
    // The solved table's frame of the pocket: the panel slides on, the button does not act.
    // Empty: nothing.
    std::function<void()> pocketSlide;
    // The pocket is open (set at the click, before the slide ends). Empty: closed.
    std::function<bool()> pocketOpen;
    // The panel is still sliding. Empty: false.
    std::function<bool()> pocketSliding;
    // The mouse is over the button (closed) or the panel (open). Empty: false.
    std::function<bool()> mouseOverPocket;
    // Offset from the open panel's coordinates (where pocket pieces are stored) to the
    // screen: (x - openX, y - openY). Empty: (0, 0).
    std::function<void(float& ox, float& oy)> pocketOffset;
    // Draws the panel (between the table pieces and the lifted ones) and the button (after
    // the lifted and pocket pieces). Empty: nothing drawn.
    std::function<void()> drawPocket;
    std::function<void()> drawPocketButton;

    // ---- shared plates (the loading screen's shadowSplain and whiteSplain; borrowed) ----
    // The soft shadow under the open pocket and the white card behind the floating preview;
    // the table resizes them as it draws them. Null: not drawn.
    JSPRITE* shadowPlate = nullptr;
    JSPRITE* whitePlate = nullptr;

    // ---- floating preview (FLUING_FRAME) ----
    // Asked first by the mouse step while the preview is shown (flyFrameOn), no piece is
    // dragged, no band is open and the mouse is not over the pocket. Runs the frame's
    // Update and acts on its answer itself (1..3 SelectMode, 4 MoveBy the mouse delta,
    // 5 ToggleFlyFrame), then returns the answer: 5 makes the table answer
    // TABLE_PREVIEW_CLOSED, any other non-zero answer ends the mouse step, 0 lets the
    // table handle the mouse. Empty: 0.
    std::function<int()> previewUpdate;
    // Draws the card, the picture and the buttons while flyFrameOn. Empty: nothing drawn.
    std::function<void()> drawPreview;

    // ---- score counter (SCORE_COUNTER) and join popups ----
    // One frame of the counter's easing. Empty: nothing.
    std::function<void()> scoreUpdate;
    // A new score to ease toward (regSc after each join). Empty: nothing.
    std::function<void(int score)> scoreTarget;
    // Draws the counter's value at (x, y) on the score panel. Empty: nothing drawn.
    std::function<void(int x, int y)> drawScore;
    // The text and the bullet of a join at (x, y), text "+points" (the burst of particles
    // is the table's own). Empty: nothing.
    std::function<void(int x, int y, const char* text)> joinPopup;

    // ---- level win (shell) ----
    // Runs once, the frame the solved table's closing effect ends (LevelWin): records the
    // win in the settings record, opens the level-win dialog. Update then answers
    // TABLE_SOLVED. Empty: nothing happens; Update still answers TABLE_SOLVED once.
    std::function<void(PUZZLE_PIECES_SYSTEM& table)> levelWin;
    // Every later frame while solved: the dialog's Update; -1 means it closed and Update
    // answers TABLE_LEAVE. Empty: 0 (the dialog never closes).
    std::function<int()> winDialogUpdate;
    // Draws the dialog in the overlay pass while solved. Empty: nothing drawn.
    std::function<void()> drawWinDialog;
};

}  // namespace GAME
