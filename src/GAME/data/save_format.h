// The saved-puzzle file "N.pzl": an XML document whose root `Save` carries 24 attributes (the
// picture, the cut options, the play counters) and one `Piece` child per grid cell in cell
// order. This is the format only: the pieces system fills and reads a SAVE_RECORD (play layer).
// The reader refuses damaged or hostile files with a reason instead of passing them on.
// Pure: no game state, any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GAME/data/piece_rule.h"

// One grid cell's piece, as stored.
struct SAVE_PIECE {
    float posx = 0, posy = 0;  // sprite position, screen pixels (pocket space when BK != 0)
    int32_t trt = 0;           // quarter turns as stored (readers fold it into 0..3)
    int32_t nstr = 0;          // group id, 0 = loose
    int32_t BK = 0;            // non-zero: in the pocket
};

// How far the recording of a solved puzzle's win has come, as its save says. A win is counted
// into the player's statistics once per win id, and only by recording it:
//
//   mark       statistics ("set.bin")                     written after it, in this order
//   MARKED     do not hold the win                        its row (unless one carries the id)
//   COUNTING   hold it exactly when they equal `totals`   "set.bin" with the win counted
//   COUNTED    hold it                                    (nothing: the save is deleted)
//
// A kill leaves the save in one of these marks. COUNTING alone cannot say by itself whether
// "set.bin" got there; the statistics can, as long as no other win has moved them since: so
// every recording first settles each COUNTING save of the player's folder into MARKED or
// COUNTED (SettleWinMark) before it moves the statistics. A save opened in another player's
// folder finishes there what its mark says is missing.
enum class WIN_MARK : uint8_t { NONE, MARKED, COUNTING, COUNTED };

// The player's totals once a win is counted: what "set.bin" holds after the count.
// countOnly: a mark from an older version, which kept the count alone.
struct WIN_TOTALS {
    int32_t done = 0, score = 0, pieces = 0, seconds = 0;
    bool countOnly = false;
    // The statistics (puzzles done, score, pieces, seconds of play) are these totals.
    bool Match(int32_t done, int32_t score, int32_t pieces, int32_t seconds) const;
};

// Everything a save holds, named after its attributes.
struct SAVE_RECORD {
    std::string ImgAdr, ImgSmAdr, ImgPkAdr;
    int32_t Min = 0;
    int32_t distort = 0;  // per cent
    int32_t typeborder = 0;
    bool fly = false, frame = false;
    float regT = 0, regTa = 0;
    int32_t regH = 0, regCg = 0, regSc = 0, regPf = 0, regBr = 0, regF = 0;
    bool rt = false;
    int32_t regGVN = 0, regGVN2 = 0, regFastGlue = 0, regFinishP = 0, regRes = 0, cstr = 0;
    // A solved puzzle whose win is being recorded: the win's id (its row in the scores file
    // carries the same id), how far the recording came, and with COUNTING the totals it
    // counts to. Written only with an id: `won`, `wonState` ("marked", "counting", "counted")
    // and, counting, `wonDone`, `wonScore`, `wonPieces`, `wonSeconds`.
    std::string won;
    WIN_MARK wonMark = WIN_MARK::NONE;
    WIN_TOTALS wonTotals;
    std::vector<SAVE_PIECE> pieces;  // grid order
};
// Longest win id a save may carry.
inline constexpr size_t kSaveMaxWinId = 32;

// Limits past which a save is taken to be damaged.
// Pieces along the short side: the piece-count rule's range, so that every save the game writes
// passes (whether its picture allows that Min is checked against the picture).
inline constexpr int kSaveMinLow = kMinCutShortSide, kSaveMinHigh = kMaxCutShortSide;
inline constexpr int kSaveMaxPieces = 20000;
inline constexpr float kSaveMaxCoordinate = 16384.0f;     // |posx|, |posy| in pixels
// Play time far beyond any real one (the float counter itself stops growing before it), small
// enough that every conversion to whole seconds stays exact.
inline constexpr float kSaveMaxSeconds = 1.0e8f;
// The frame clock counts whole milliseconds, so the time since the last join is 0 or at least
// one tick; never more than the time of play, which grows with it.
inline constexpr float kSaveClockTick = 0.001f;
// A join is worth f x (pieces in the new group) + 12 points, truncated, with f = 2 / (seconds
// since the previous join), or 2 for a join in the same drop: at most 2 / kSaveClockTick. The
// speed sum regPf takes f at each join, truncated; the last join adds one point per piece.
inline constexpr int32_t kSaveMaxJoinFactor = 2000;
inline constexpr int32_t kSaveJoinBasePoints = 12;
// The score range the game can reach with `joins` joins on a puzzle of `pieces` pieces:
// kSaveJoinBasePoints a join at least, at most kSaveMaxJoinFactor times the pieces each join
// can gather (the k-th join makes a group of at most k + 1) plus the base points and the last
// join's bonus; saturated at the int32 top, as play saturates.
int32_t ScoreFloor(int32_t joins);
int32_t ScoreLimit(int32_t joins, int32_t pieces);
// The most the speed sum can be after `joins` joins.
int32_t SpeedSumLimit(int32_t joins);
// Group ids: one is issued per join, so the last id issued less the joins made never grows in
// play (it is 0 for a puzzle started afresh). A save may carry ids up to GroupIdLimit(regCg).
inline constexpr int32_t kSaveMaxGroupId = kSaveMaxPieces;
int32_t GroupIdLimit(int32_t joins);

// What a save's pieces say its counters must be.
struct SAVE_DERIVED {
    int32_t parts = 0;        // regF: loose pieces plus groups
    int32_t borderParts = 0;  // regBr: loose border pieces plus groups holding a border piece
    int32_t joins = 0;        // regCg: every join makes one part of two
};
// The counters that follow from the pieces' groups on a cols x rows grid (pieces in cell order,
// cols x rows of them). False, with a reason in why, when a group is not one connected run of
// grid neighbours (no join can make such a group).
bool DeriveSaveCounters(const std::vector<SAVE_PIECE>& pieces, int cols, int rows,
                        SAVE_DERIVED& out, std::string& why);

// The per cent stored for a distortion: rounded to the nearest (truncating would re-cut a
// loaded puzzle at a lower distortion than it was cut with).
int32_t DistortPercent(float distort);

// The file's bytes: `<?xml version="1.0"?>`, the `Save` element with its attributes in their
// fixed order, each `Piece` on its own line indented by one tab, LF line ends, no BOM. Reals are
// written as "%g" (six significant digits), booleans as "true"/"false".
std::string SaveXml(const SAVE_RECORD& record);

// `v` as a save stores it (six significant digits): what a load of that save gives back.
float StoredReal(float v);

// Parses and checks a save. False, with a short reason in why, when the bytes are not XML, the
// root is not `Save`, `Min` lies outside [kSaveMinLow, kSaveMinHigh], the picture name is empty,
// there are fewer pieces than Min x Min or more than kSaveMaxPieces, a coordinate or a time is
// not finite or lies far off any table (times up to kSaveMaxSeconds), or a counter lies outside
// what play can make of it: joins 0 to pieces - 1, parts left 1 to pieces, border parts and the
// frame's pieces 0 to pieces, quick joins 0 to joins, hints 0 up, the pocket and sorting flags
// 0 or 1, the time since the last join 0 or a clock tick up to the time of play, the score
// within [ScoreFloor, ScoreLimit], the speed sum within [0, SpeedSumLimit], a group id or `cstr`
// 0 to GroupIdLimit(regCg), or a win mark that does not parse. A mark parses when `won` is 1 to
// kSaveMaxWinId hex digits, `wonState` one of its three words and every total present a whole
// decimal number in range, never read as 0 (with "counting" all four, the count at least 1); a
// mark without `wonState` comes from an older version and is COUNTING on its `wonDone` alone,
// which it must have; mark attributes without `won` are refused. Other missing attributes read
// as 0, false or "". Only element children count as pieces. How the counters
// fit the pieces needs the grid: DeriveSaveCounters.
bool ParseSave(const std::string& bytes, SAVE_RECORD& record, std::string& why);
// The same for a file; a file that cannot be read is refused too.
bool ReadSave(const std::string& path, SAVE_RECORD& record, std::string& why);
