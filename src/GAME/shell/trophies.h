// Trophies and the level win: the seven trophy families and their levels against the
// thresholds of "config.xml", the record of one win that the win dialog shows (WIN_RECORD),
// and TROFEI, a trophy icon with a tooltip that fades in while the mouse rests on it.
// The level arithmetic is pure; TROFEI is drawn on the main thread.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "GAME/data/save_format.h"
#include "ST/sprite.h"

struct JINPUT;
class JFONT;
struct DIALOG_PLATES;
struct PUZZLE_PLAYER_PROFILE;
struct SCORE_ROW;
class PROFILE;
class PLAY_PANEL;
namespace GAME {
class PUZZLE_PIECES_SYSTEM;
class JDIALOGWIN;
}  // namespace GAME

// Families in the order of the settings record's trophy bytes.
enum : int {
    TROPHY_COLLECTOR = 0,
    TROPHY_MASTER = 1,
    TROPHY_ENDURANCE = 2,
    TROPHY_MEDITATION = 3,
    TROPHY_INCONSTANCY = 4,
    TROPHY_SAGE = 5,
    TROPHY_LORD = 6,
    TROPHY_FAMILIES = 7,
};

// What the win dialog shows of one win; 18 int32 fields, zeroed when made.
struct WIN_RECORD {
    int32_t day = 0, month = 0, year = 0;         // local date of the win, month 1..12
    int32_t hours = 0, minutes = 0, seconds = 0;  // play time
    int32_t pieces = 0, score = 0, joinSpeed = 0, hints = 0, rotation = 0;
    // The new level of each family this win changed; 0 for one it did not change.
    int32_t trophyCollector = 0, trophyMaster = 0, trophyEndurance = 0, trophyMeditation = 0;
    int32_t trophyInconstancy = 0, trophySage = 0, trophyLord = 0;

    int32_t& Trophy(int family);
    int32_t Trophy(int family) const;
    bool AnyTrophy() const;
};
static_assert(sizeof(WIN_RECORD) == 18 * 4, "WIN_RECORD is 18 int32 fields");

// The finished puzzle as the level win reads it (the table's counters).
struct PUZZLE_RESULT {
    int32_t finishedPieces = 0;  // regFinishP: pieces counted for the collector
    int32_t score = 0;           // regSc
    float playTime = 0;          // regTa, seconds
    int32_t fastJoins = 0;       // regFastGlue
    int32_t hints = 0;           // regH
    uint8_t pocketUsed = 0;      // regGVN
    uint8_t sortUsed = 0;        // regGVN2
    uint8_t rotation = 0;        // rt
    int32_t cols = 0, rows = 0;
    int32_t joinSpeed = 0;       // regPf
};

// The player's statistics and stored trophy levels (fields of the settings record).
struct PLAYER_STATS {
    int32_t playSeconds = 0, puzzlesDone = 0, score = 0, pieces = 0;
    std::array<uint8_t, TROPHY_FAMILIES> trofei{};
};

// Threshold chains of the six families that have them (the lord has none).
struct TROPHY_THRESHOLDS {
    std::array<int32_t, 5> collector{};
    std::array<int32_t, 3> master{};
    std::array<int32_t, 4> endurance{}, meditation{}, inconstancy{};
    std::array<int32_t, 6> sage{};
    // The values of "config.xml" (the global tables).
    static TROPHY_THRESHOLDS FromTables();
};

// The level of value on a chain: the first k with value < t[k], else n. Thresholds out of
// ascending order are used as they stand. unsignedCompare compares as uint32.
int ChainLevel(int32_t value, const int32_t* thresholds, int n, bool unsignedCompare);

// Adds the puzzle to the statistics and moves the stored levels: collector, master,
// meditation and inconstancy follow their value (up or down; the record shows the new level
// when it changed), endurance and sage are only raised, the lord is given once (200 pieces or
// more, no pocket, no hint, no sorting). Collector and master compare as unsigned numbers.
// The totals saturate instead of wrapping. Fills the record's trophy fields only.
void AwardTrophies(const PUZZLE_RESULT& puzzle, const TROPHY_THRESHOLDS& t, PLAYER_STATS& stats,
                   WIN_RECORD& record);
// hours = trunc(t / 3600), minutes and seconds of trunc(t).
void FillPlayTime(float playTime, WIN_RECORD& record);
void FillDate(const std::tm& local, WIN_RECORD& record);
// "01:02:05" with hours, else "07:09".
std::string PlayTimeText(const WIN_RECORD& record);
// The whole record of a win at local date `now`; the statistics move as AwardTrophies says.
WIN_RECORD MakeWinRecord(const PUZZLE_RESULT& puzzle, const TROPHY_THRESHOLDS& t,
                         PLAYER_STATS& stats, const std::tm& now);

// The counters of a solved table as the level win reads them.
PUZZLE_RESULT ResultOf(const GAME::PUZZLE_PIECES_SYSTEM& table);

// The level win of a solved table: the pocket closed, the win record filled as the puzzle
// would move the statistics and the trophies (AwardTrophies on a copy: they move only when the
// win is recorded, SaveSolvedScore) with the local date, the level-win dialog made from the gui
// pack (owned by the caller). The save the puzzle was loaded from is left for SaveSolvedScore,
// which deletes it once the win is on disk. Logs "Level win OK". Main thread.
GAME::JDIALOGWIN* LevelWin(GAME::PUZZLE_PIECES_SYSTEM& table, PLAYER_STATS& stats,
                           const DIALOG_PLATES& plates);
// The same from the player's settings record, which it reads and leaves as it is. A null record
// counts as a new player's.
GAME::JDIALOGWIN* LevelWin(GAME::PUZZLE_PIECES_SYSTEM& table, PUZZLE_PLAYER_PROFILE* settings,
                           const DIALOG_PLATES& plates);
// The statistics fields of a settings record, and back.
PLAYER_STATS StatsOf(const PUZZLE_PLAYER_PROFILE& record);
void StoreStats(const PLAYER_STATS& stats, PUZZLE_PLAYER_PROFILE& record);

// The scores-file row of a solved table: picture, score, pieces, rotation, seconds of play.
SCORE_ROW ScoreRowOf(const GAME::PUZZLE_PIECES_SYSTEM& table);
enum class SOLVED_SCORE {
    WRITTEN,  // the row and the settings record hold the win; the save, if any, is deleted
    LOST,     // a write failed (logged; the table's lastSaveTrouble says why); the record is as
              // it was and the save the puzzle came from is kept
    ALREADY,  // this table's win was recorded before: nothing done
};
// Records a solved table's win once (the table's scoreSaved), by its win id: the statistics
// hold each win id once, and move only here, as "set.bin" is written. In this order, each step
// done only when what is on disk does not already hold it (WIN_MARK has the table of marks):
// 1. every COUNTING save of the player's folder, and the table's own mark, is settled;
// 2. a table without an id gets one and is saved MARKED (to the save it came from, or a new
//    numbered save; area is its `regRes`);
// 3. its row, carrying the id, goes to the scores file unless a row there carries it;
// 4. unless COUNTED: the win is counted into the record (CountWin), the save is marked COUNTING
//    with the totals, and "set.bin" is written; a failure takes the count out of the record;
// 5. the save is deleted.
// A kill at any moment leaves the row and the record, or a save that resumes into this win and
// finishes only what is missing, in this folder or any other. The play panel (may be null)
// stops taking input.
SOLVED_SCORE SaveSolvedScore(GAME::PUZZLE_PIECES_SYSTEM& table, PROFILE& profile,
                             PLAY_PANEL* panel, int area = 480000);
// Adds the table's win to the record's statistics and trophy levels (as AwardTrophies); the
// totals it counted to.
WIN_TOTALS CountWin(const GAME::PUZZLE_PIECES_SYSTEM& table, PUZZLE_PLAYER_PROFILE& settings);
// The notice of a win that could not be recorded: a line of its cause (a SAVE_TROUBLE, judged as
// for the failed save question), then whether the puzzle stayed among the saves.
std::string WinLostText(int trouble, bool kept);

// Entry name of a family's icon at level >= 1 (base + level + extension; the lord's single
// icon for any level). Empty for an unknown family.
std::string TrophyIconName(int family, int level);
// The short title (win dialog tooltips) and the description (trophy panel tooltips).
const char* TrophyTitle(int family);
const char* TrophyDescription(int family);

// Offsets from the win dialog's centre of n new trophies (0..7), in list order.
std::vector<std::pair<int, int>> WinTrophyOffsets(int n);
// Place of each family on the trophy panel around (cx, cy), for icons w pixels wide.
std::pair<int, int> PanelTrophyPosition(int family, int cx, int cy, int w);

// A channel 0..1 as a byte: >= 1 is 255, <= 0 is 0, else trunc(v * 255 + 0.5).
uint8_t ChannelByte(float v);
// ARGB from red, green, blue, alpha floats.
uint32_t ColourFromFloats(const float rgba[4]);

// A trophy icon with a tooltip; no Update or Draw of its own: its owner updates the hover
// and draws the icon and, while hovered, the tooltip.
class TROFEI : public JSPRITE {
public:
    // Loads the icon from the selected pack; the owner then sets text and font.
    TROFEI(const char* icon, int tooltipMode);

    // The hover fade, once per update of the owner: fadeTime grows by step up to 0.3; the
    // mouse strictly inside the unscaled icon keeps hover, anything else clears it and the
    // fade at once. Tooltip alphas follow a = fadeTime / 0.3: fill and border a / 2, text a.
    // A trophy without a text or font never hovers.
    void UpdateHover(const JINPUT* input, float step);
    // Mode 0 (trophy panel): the box under the screen centre (cx, cy), its text centred line
    // by line with a margin all round, moved up as far as needed to end above maxBottom (the
    // board's picture under it would show through); mode 1 (win dialog): under the icon. Sets
    // tipLeft .. tipBottom. Restores the font's colour and line height.
    void DrawTooltip(int cx, int cy, int maxBottom = INT_MAX);

    std::string text;
    uint8_t hover = 0;
    float fillColour[4] = {1.0f, 1.0f, 1.0f, 0.53333336f};
    float borderColour[4] = {1.0f, 0.8f, 0.0f, 1.0f};
    float textColour[4] = {0, 0, 0, 1};  // the main font colour, set by the constructor
    JFONT* font = nullptr;               // borrowed
    int32_t tooltipMode = 0;             // 1 under the icon, 0 under the screen centre
    float fadeTime = 0;                  // seconds, 0 .. 0.3
    int32_t tipLeft = 0, tipTop = 0, tipRight = 0, tipBottom = 0;
};
