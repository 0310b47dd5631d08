// The puzzle on the table: the picture, its cut, every piece, the pile order, the groups,
// the play counters and the tools. The host (the game controller, or a viewer) owns at most
// one, calls Update and Draw once a frame and deletes it when the player leaves; everything
// the table needs from the shell comes through `hooks` (table_hooks.h).
//
// Duties of the host:
// - Construct it (and Init it) on the main thread, or on the loading thread holding frameLock
//   throughout (the threading rule is at frameLock, ST/app.h). Everything else (Update,
//   Draw, Reset, the destructor) runs on the main thread; the table takes no lock.
// - Construction halts the menu music (sndGame01) and starts the play music (sndGame02); the
//   destructor does the reverse. Two tables alive at once (a preview and a new puzzle) are
//   fine, but the music follows the last one made or deleted.
// - The table makes the three emitters hintSparkles, joinBurst and bulletTrail and deletes
//   them, but never updates them: the host calls Update(0, 0) on each that is not null once a
//   frame, before the table's Update. The table draws them.
// - Select the picture's pack before Init (PACK_SCOPE, ST/filesys.h); fill the shell's hooks
//   (settings reads, level win) before the first Update; act on Update's result (TABLE_*).
// - Change pieces through the table's operations. A host that writes a piece's fields itself
//   calls Stir() before the next Update: a still table is not walked each update, and only
//   input, the table's own steps, borderOnly changing and Stir wake it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "GAME/data/save_format.h"
#include "GAME/play/cut_pattern.h"
#include "GAME/play/puzzle_piece.h"
#include "GAME/play/table_hooks.h"
#include "ST/grafix.h"
#include "ST/partic.h"
#include "ST/st.h"

struct JINPUT;
class JSPRITE;
class SCORE_COUNTER;              // GAME/play/score.h (and the join popups)
class PUZZLE_POCKET;              // GAME/play/pocket.h
class PUZZLE_MESSAGE_RESOLUTION;  // the other-resolution message of a loaded save (play)
struct PUZZLE_PLAYER_PROFILE;     // GAME/data/settings_record.h

namespace GAME {
class FLUING_FRAME;  // GAME/play/preview.h
}  // namespace GAME

// Table emitters: those of the newest live pieces system (each system makes its own and
// frees them); null while no pieces system exists. The host updates them (see above).
extern PARTIC_CIRCLE* hintSparkles;
extern PARTIC_CIRCLE* joinBurst;
extern JIN::PARTIC* bulletTrail;

namespace GAME {

// Results of PUZZLE_PIECES_SYSTEM::Update; at most one is reported per frame.
inline constexpr int TABLE_NOTHING = 0;              // nothing to report
inline constexpr int TABLE_WHOLE = 1;                // the picture is whole (regF == 1)
inline constexpr int TABLE_LEAVE = -8;               // leave: the win dialog closed
inline constexpr int TABLE_SOLVED = 0x36;            // solved this frame; LevelWin has run
inline constexpr int TABLE_HINT_ENDED = 0x3EC;       // a pick or a drop ended the hint
inline constexpr int TABLE_PREVIEW_CLOSED = 0x3ED;   // the floating preview's close button
inline constexpr int TABLE_MAGNIFIER_CLOSED = 0x3EF; // a press closed the magnifier
inline constexpr int TABLE_POCKET_HELP = 0x7E;       // a pick while the help setting is on

class PUZZLE_PIECES_SYSTEM : public JST::ST {
public:
    // ======== The host's interface ========

    // Empty system in sub-state 0: loads the table, score panel and effect sprites, makes
    // the emitters and switches to the play music. Logs its progress.
    PUZZLE_PIECES_SYSTEM();
    // Releases everything owned (any pointer may still be null) and switches back to the
    // menu music.
    ~PUZZLE_PIECES_SYSTEM();
    PUZZLE_PIECES_SYSTEM(const PUZZLE_PIECES_SYSTEM&) = delete;
    PUZZLE_PIECES_SYSTEM& operator=(const PUZZLE_PIECES_SYSTEM&) = delete;

    // Loads the picture from the selected pack (the caller selects it and keeps its
    // selection), makes the mask at the picture's size and fits the picture within fitHeight
    // (0: screen height). Returns false, logging, when the picture cannot be loaded; the
    // system must not be cut then. `settings` is borrowed, may be null.
    bool Init(const char* path, int min, int fitHeight, PUZZLE_PLAYER_PROFILE* settings,
              bool rotation, float distortion, int borderType);
    // Stores the options only; the options screen redraws the cut afterwards.
    void SetOptions(int min, float distortion, bool rotation, int borderType);
    // Sets cols, rows and cells and draws the inner edges in colour into texture; a null
    // texture means the mask, first filled with 0x00FFFFFF. outline 1 adds a halo around
    // the lines in the mask. Depends only on the texture size, Min and distort.
    void DrawCutPattern(uint32_t colour, int outline, JINTEX texture);
    // Cuts the picture into pieces (reseeds the application seed with 0 first, so the same
    // picture and options give the same pieces, turns, landing spots and flights). Returns
    // 0; a system already cut is left as it is. Update calls it in sub-state 3.
    int Narezator();
    // One frame; the arguments are not read (the step is the frame timer's). Sub-state 2
    // moves to 3; 3 cuts, moves to 4 and lays out (returns TABLE_NOTHING); 4 plays: timers,
    // pieces, effects, then the win, the pocket and the mouse. Returns a TABLE_* result.
    int Update(int code, float step) override;
    // Draws by sub-state: 2 the picture and the cut; 4 the table, the pile in two layers,
    // the tools, emitters and effects. Returns 0. Main thread, inside the scene pass.
    int Draw(int code) override;
    // Lays the picture, mask, table and lens out again (video mode change, play start).
    void Reset(int fitHeight);
    // The solve: runs hooks.levelWin once (Update calls it, then answers TABLE_SOLVED).
    void LevelWin();
    // The closing effect of the join that left one part has begun (or ended): the picture is
    // whole, whether its win has been recorded or not.
    bool Solved() const;
    // Solved and its win not yet recorded (scoreSaved clear): leaving now would lose it.
    bool WinPending() const;
    // A solved table whose closing effect has not ended yet: the solve is reported now (LevelWin
    // once, the effect cut short) so that the win can be recorded before the player leaves.
    // False when the table is not solved or the solve was already reported.
    bool ReportWinNow();
    // Saved puzzles (save_file.cpp, load_save.cpp).
    // Writes the puzzle to saveFile, or for a new puzzle to the first free "N.pzl" in
    // playerFolder (which ends with a separator); area is stored as "regRes". Atomic: a crash
    // leaves the old or the new complete file. Skipped (false) unless the puzzle is in play and
    // not solved; false also when the file cannot be written. saveFile is not changed.
    bool SavePuzzle(const char* playerFolder, int area);
    // The solved table written with its win mark (winId, winMark, winTotals): to saveFile, or
    // for a new puzzle to the first free "N.pzl" (saveFile then names it). A kill while the win
    // is being recorded leaves this save, which loads straight into the win and records only
    // what is missing. False (nothing changed) when not solved, without a winId, or when the
    // file cannot be written.
    bool SaveWonPuzzle(const char* playerFolder, int area);
    // Why the last SavePuzzle or SaveWonPuzzle failed (SAVE_TROUBLE_NONE after a success).
    int lastSaveTrouble = 0;
    // Rebuilds the puzzle from the save at path on a system still in sub-state 0: cuts the
    // picture again, restores every piece and the counters and ends in sub-state 4 (the caller
    // then runs Reset(0)). A save made under another resolutionCode opens the other-resolution
    // message. 0 on success; -1 (logged, the file untouched) for a damaged or hostile save or a
    // picture that cannot be cut as saved: the caller deletes the system then.
    int LoadSave(const char* path, PUZZLE_PLAYER_PROFILE* settings, int resolutionCode);

    // What the shell and the tools plug in (table_hooks.h). Fill before the first Update.
    TABLE_HOOKS hooks;

    // --- the play panel's tools (hint_sort.cpp); in sub-state 4, between frames ---
    // Looks for two neighbours that belong together (a loose piece and a loose or grouped
    // neighbour, or pieces of two groups), lifts them to the top and makes them pulse.
    // True when one was shown (regH counts it; the panel keeps its hint button pressed);
    // false, silent, when the picture is whole or nothing is cut.
    bool ShowHint();
    // Ends the hint: hintOn and every piece's hint flag cleared. The panel calls it before
    // acting on any of its buttons.
    void ClearHint();
    // Sends the loose pieces into the table's four quarters in grid order and the picture's
    // corner pieces to the table's corners; they fly there in one second. Sets regGVN2.
    void SortPieces();
    // Switches border-only mode (inner loose pieces fade out) with its sound; returns the
    // new state, which the panel's border button shows. Once the frame's highlight run is
    // over (borderRun -2) nothing switches and no sound plays.
    bool ToggleBorderOnly();
    // --- the play panel's viewing tools (preview.cpp) ---
    // Shows or hides the floating preview (its place and zoom survive hiding) with the tools
    // sound; returns the new state. Its close button calls it too (Update then answers
    // TABLE_PREVIEW_CLOSED).
    bool ToggleFlyFrame();
    // Switches the magnifier with the tools sound; returns the new state. While it is on, the
    // table flags nothing under the mouse and the next left or right press switches it off
    // (the host may do that itself first, with the sound; otherwise the table does it
    // silently and answers TABLE_MAGNIFIER_CLOSED).
    bool ToggleMagnifier();
    // The overlay pass in play, after the scene is on the back buffer: the magnifier lens
    // (sampling the scene texture), the level-win dialog (hooks.drawWinDialog) once solved,
    // and the other-resolution message of a loaded save.
    void DrawOverlay();

    // ======== State the host reads and sets ========

    // Options of the cut
    int32_t Min = 0;         // pieces along the shorter side of the picture
    float distort = 0;       // 0..1; larger cuts like 1
    uint8_t rt = 0;          // pieces may be turned
    int32_t typeborder = 0;  // stored in saves only

    // Control
    int32_t subState = 0;  // 0 built, 2 preview, 3 cut pending, 4 playing
    uint8_t magnifierOn = 0, borderOnly = 0, ghostPicture = 0, flyFrameOn = 0;
    uint8_t scoreSaved = 0;  // set by the host's score writer
    // The win's id once its recording began (or as the save it was loaded from carries it),
    // how far that recording came and, counting, the totals it counts to (WIN_MARK,
    // save_format.h, has the rule and its table).
    std::string winId;
    WIN_MARK winMark = WIN_MARK::NONE;
    WIN_TOTALS winTotals;
    uint8_t helpClosed = 0;  // set by the host when the first help screen closes
    uint8_t flying = 0;      // some piece is in flight (fly-in, sort); its start and end are logged

    // Identity
    std::string ImgAdr;    // picture entry name
    std::string ImgSmAdr;  // thumbnail entry name
    std::string saveFile;  // empty for a new puzzle
    std::string ImgPkAdr;  // pack holding the picture

    // Counters (names of the save file)
    float regT = 0;   // seconds since the last join
    float regTa = 0;  // seconds of play
    int32_t joinedSize = 0, sizeA = 0, sizeB = 0, looseCount = 0;
    int32_t regBr = 0, regF = 0;  // border parts left; parts left (1: whole)
    int32_t regH = 0, regCg = 0, regSc = 0, regPf = 0;  // hints, joins, score, speed sum
    uint8_t regGVN = 0, regGVN2 = 0;                    // pocket used, sorting used
    int32_t regFinishP = 0;
    int32_t regFastGlue = 0;

    // Held objects (owned, except `settings`; the tools are made and wired to `hooks` by
    // the table itself)
    FLUING_FRAME* flyFrame = nullptr;
    SCORE_COUNTER* scoreCounter = nullptr;
    PUZZLE_POCKET* pocket = nullptr;
    PUZZLE_PLAYER_PROFILE* settings = nullptr;  // borrowed from the controller
    PUZZLE_MESSAGE_RESOLUTION* resolutionMessage = nullptr;

    // ======== The play steps (play's own files and tests; the shell calls none) ========

    // --- cut pattern (pieces_system.cpp, on cut_pattern.h) ---
    static void DefaultKnob(KNOB_PROFILE& profile);
    static void MapKnobToEdge(int x0, int y0, int x1, int y1, KNOB_PROFILE& profile, bool flip);
    // Gives every neighbour of a texel of exactly colour 0x77FFFFFF, in the mask.
    void OutlineColour(uint32_t colour);

    // --- the cutter (pieces_system.cpp, on cutter.h) ---
    // A new (texW + 1) x (texH + 1) texture holding the cell's region of the source,
    // bevelled and feathered; owned by the caller. Null when the texture cannot be made.
    JINTEX CutPiece(int seedX, int seedY, JINTEX source, int texW, int texH, int cellW,
                    int cellH, int col, int row);
    static void BevelEdges(JINTEX piece, int width, int height);
    static void FeatherEdges(JINTEX piece);
    static int CountSameNeighbours(const uint32_t* texels, int width, int height, int y, int x,
                                   uint8_t value);
    static uint32_t OpaqueNeighbour(const uint32_t* texels, int width, int height, int y, int x);

    // --- effects and hints used by the play steps (pieces_system.cpp) ---
    // Takes ownership of the effect; it is deleted when its Update returns -1.
    void AddEffect(JST::STE* effect);
    void UpdateEffects();
    void DrawEffects();

    // --- piece update and drawing (piece_draw.cpp) ---
    // Indices i, j below are positions in `pieces` (0 = top); they are bounds-checked.
    void DrawPicture();
    void DrawMask();
    // The floating preview while it is shown: the white card, the picture, the buttons.
    void DrawFlyFrame();
    // Per frame: lift, turn, flight and the hint, glow, frame and win timers of every piece.
    // The walk over the pile is left out while it would change nothing: the last one found
    // every piece at rest, no input came since the update before it, and nothing else moves
    // pieces (no drag, band, settling group, effect or sliding pocket). The timers still run.
    void UpdatePieces();
    // One walk over the pile, front to back: each piece's step, the push back inside the
    // table, the settling of a dropped group, the hint's sparkles. True when no piece needed
    // anything (every one at rest and inside its bounds).
    bool WalkPile(float dt, float period);
    // The pile may have changed outside the table's own steps (a tool, a load, a move, a
    // piece's fields written by the host): the next update walks every piece again.
    void Stir() {
        ++pileChanges;
        pileStill = walkSkipped = false;
        hitSeen.known = false;
    }
    // This update left the walk out: the pile is as the last update left it.
    bool PileWalkSkipped() const { return walkSkipped; }
    // The pile's two layers: resting table pieces; then lifted and pocket pieces.
    void DrawTablePieces();
    void DrawTopPieces();
    // Draws the group run ending at i (shadows first); returns the index before the run.
    int DrawGroupRun(int i);

    // --- picking, dragging and dropping (drag.cpp) ---
    // The mouse step of one frame (the preview first, then one button phase); returns
    // TABLE_NOTHING or one of TABLE_HINT_ENDED, TABLE_PREVIEW_CLOSED,
    // TABLE_MAGNIFIER_CLOSED, TABLE_POCKET_HELP.
    int HandleMouse();
    // Index + 1 of the topmost eligible piece under (x, y); 0 none.
    int PieceAtPoint(int x, int y);
    // The look itself, over the whole pile.
    int FindPieceAtPoint(int x, int y);
    // Moves the unit of piece i (the selection, its group or the piece alone).
    void MovePieceAt(int i, float dx, float dy);
    void DragPicked(float dx, float dy);  // loose pieces stay on the table
    void MoveGroup(int group, float dx, float dy);
    void MoveGroupSkipFrame(int group, int dx, int dy);
    void MovePieceBy(int gridIndex, float dx, float dy);
    // Lift direction (+1 rising, -1 settling) of the selection or of a group.
    void SetPickedDirection(int dir);
    void SetGroupDirection(int dir, int group, bool setLift);
    // The selection to the top of the pile, rising.
    void RaisePicked();
    // Hover flag on every piece of the group (0: none).
    void HoverGroup(int group);
    void ClearPicked();
    // A piece (or group) within a third of a cell of home, upright: moved there and fixed.
    // 1 when it snapped.
    int SnapHome(int i);
    void FixPiece(int i);
    void ClearGroupInPocket(int group);
    // Every picked loose piece in (true) or out of the pocket.
    void MovePickedToPocket(bool in);
    void StartRubberBand();
    // Per frame while the band is open: picks what lies wholly inside it.
    void SelectInRect();
    // Keeps the selection only if it holds more than one unit.
    void EndRubberBand();
    // Picks group of piece i; returns the index after its run.
    int PickGroupAt(int i);
    void RotateGroup(int group, int x, int y);

    // --- groups and joining (join.cpp) ---
    // Tries piece i against every piece, back to front; true when it joined any.
    bool TryJoinPiece(int i);
    // The joins of a dropped group: its run, piece by piece, until one piece has joined.
    void JoinGroupPieces(int i);
    // The tests of a join: distance about one cell, neighbouring cells with the same turn,
    // and the right side of each other.
    bool DistanceFits(int i, int j);
    int AreNeighbours(int i, int j);  // 1 side by side, 2 one above the other, 0 not
    bool CanSnap(int i, int j);
    // The join: i's unit moved flush to j, the counters and score (OnJoin, returns the
    // points), a new group id for both, raised and glowing.
    void SnapTogether(int i, int j);
    void JoinGroups(int i, int j);
    int OnJoin(int i, int j);
    void CountTwoGroups(int groupA, int groupB, bool extraBorder);
    void RenameGroup(int from, int to);
    // Pile order of groups: to the top as one run, or under the loose pieces.
    void RaiseGroup(int group, bool lift);
    void SinkGroup(int group, bool settle);
    void SinkAllGroups();
    void SinkPlacedPiece(int i);
    // The completed frame: pinned around the centred picture.
    void SettleFrame();
    void InitBorderCounters();
    void CollectBorderPieces();
    // Per frame: every grouped piece at its exact cell offset from its neighbour.
    void AlignGroups();
    void AlignToNeighbour(int gridI, int gridJ);

    // A piece of the completed frame: regBr is 1 and it is in grid[0]'s group.
    bool IsFramePiece(const PUZZLE_PIECE* p) const;
    // The pocket as the table sees it. Without a pocket panel it is closed, never under
    // the mouse, and its area is the screen's top-left 0.6 x 0.6.
    bool PocketOpen() const;
    bool PocketSliding() const;
    bool MouseOverPocket();
    int PocketWidth() const;
    int PocketHeight() const;
    // Offset from stored pocket coordinates to the screen (the panel's slide).
    void PocketOffset(float& ox, float& oy) const;
    // A random spot of the closed pocket (y drawn first, the cell width on both axes).
    void PlaceInClosedPocket(PUZZLE_PIECE* p);

    // ======== Working state of the play steps ========

    // The pile: front = top. Owns the pieces; the other containers only point.
    std::deque<PUZZLE_PIECE*> pieces;
    std::vector<PUZZLE_PIECE*> grid;        // row-major: row * cols + col
    std::vector<PUZZLE_PIECE*> borderRing;  // outer ring, clockwise from top-left
    std::vector<JST::STE*> effects;         // owned transient effects

    // Sprites (owned; the lens's texture is the renderer's scene texture, borrowed)
    JSPRITE* picture = nullptr;
    JSPRITE* tableSprite = nullptr;
    JSPRITE* maskSprite = nullptr;
    JSPRITE* bandSprite = nullptr;
    JSPRITE* lensSprite = nullptr;
    JSPRITE* bulletSprite = nullptr;
    JSPRITE* scorePanel = nullptr;

    // Geometry; the table bounds are those of the screen at construction
    int32_t tableLeft = 0, tableTop = 0, tableRight = 0, tableBottom = 0;
    // The lowest line pieces fly in and are sorted to: the play panel's top edge, so none lands
    // where the tray hides it (drags and the drift back keep tableBottom, so the picture's
    // bottom row can still be laid home). 0: tableBottom.
    int32_t landBottom = 0;
    int LandBottom() const { return landBottom > 0 && landBottom < tableBottom ? landBottom : tableBottom; }
    CUT_CELL* cells = nullptr;  // cols * rows, row-major; owned
    int32_t cols = 0, rows = 0;
    int32_t hintACol = 0, hintARow = 0, hintBCol = 0, hintBRow = 0;
    int32_t bandStartX = 0, bandStartY = 0, bandEndX = 0, bandEndY = 0;

    // Play state
    int32_t dragged = 0;  // index + 1 in `pieces` of the dragged piece; 0 none
    int32_t lastMouseX = 0, lastMouseY = 0;
    int32_t cstr = 0;     // last group id issued
    int32_t droppedGroup = -1;
    int32_t glowGroup = -1;
    int32_t borderRun = -1;  // -1 idle, >= 0 ring index, -2 done
    int32_t winState = -1;   // -1 playing, >= 0 closing sparkle cell, -2 solved
    uint8_t bandOn = 0, hintOn = 0, overPocket = 0;
    float sparkleTimer = 0, glowAngle = 0, borderRunTimer = 0, borderRunInterval = 0;  // seconds
    int32_t winSparkles = 0;
    float winSparkleTimer = 0, pickHeld = 0;  // seconds
    JINPUT* input = nullptr;  // borrowed

    // Scratch of the pile loops; no meaning between calls
    PUZZLE_PIECE* curPiece = nullptr;
    PUZZLE_PIECE* curPiece2 = nullptr;
    std::deque<PUZZLE_PIECE*>::iterator scratchPos;

private:
    // A piece a hint may show: a border piece in border-only mode, and out of the pocket
    // unless the pocket is open.
    bool HintEligible(const PUZZLE_PIECE* p) const;
    // A hinted piece to the top: a loose one alone, an inner group whole (a frame group stays).
    void BringToFront(PUZZLE_PIECE* p);
    // The first piece from the top of the pile a hint may pair with a: an eligible grid
    // neighbour, loose or of another group. Null when there is none.
    PUZZLE_PIECE* HintPartner(const PUZZLE_PIECE* a) const;
    // Scales the picture (and mask) to fit fitHeight (0: screen height) and centres it.
    void FitPicture(int fitHeight);
    // The mouse step, one handler per button phase (HandleMouse picks one a frame); each
    // returns HandleMouse's result.
    int OnRightPress();   // turn the unit under the mouse or the dragged one
    int OnLeftPress();    // pick a piece, group or the selection, or start the band
    int OnNoButton();     // flag what is under the mouse
    int OnLeftRelease();  // drop (home snap, joins, the pocket) or end the band
    int OnLeftHeld();     // drag, or stretch the band
    // The drops of OnLeftRelease, by what was dragged (the selection, a loose piece, a group).
    int DropPicked(bool overPocket);
    int DropLoose(int i, bool overPocket, bool snapped);
    void DropGroup(int i, bool snapped);
    // The band closed and hidden.
    void ClearBand();
    // Shell settings through the hooks (off when unhooked).
    bool HelpSettingOn() const;
    bool FastCollectorOn() const;
    // The solve has been reported (LevelWin ran); later frames ask the win dialog.
    uint8_t winReported = 0;
    // The quiet table (see UpdatePieces): the last walk found every piece at rest after an
    // update without input; the input as that update saw it.
    bool pileStill = false, walkSkipped = false;
    uint8_t borderOnlySeen = 0;
    // Walks and stirs so far (the pile may have changed at each), and their count when the
    // table layer was last drawn.
    uint64_t pileChanges = 0, pileChangesDrawn = UINT64_MAX;
    // The count when the groups were last aligned with nothing moved, and when the top layer's
    // pieces were last found (their places in the pile, back to front).
    uint64_t pileChangesAligned = UINT64_MAX, pileChangesTop = UINT64_MAX;
    std::vector<int> topPieces;
    struct InputSeen {
        uint64_t events = 0;
        int x = 0, y = 0;
        bool busy = true;
    } inputSeen;
    // PieceAtPoint's last answer, reused while the pile and the mouse are still.
    struct HitSeen {
        int x = 0, y = 0, hit = 0;
        bool known = false;
    } hitSeen;
    // The emitters this system made (the globals point at the newest system's).
    PARTIC_CIRCLE* ownHintSparkles = nullptr;
    PARTIC_CIRCLE* ownJoinBurst = nullptr;
    JIN::PARTIC* ownBulletTrail = nullptr;
};

}  // namespace GAME
