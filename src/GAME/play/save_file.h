// Saved puzzles on the pieces system's side: what a puzzle in play writes (the record of its
// options, counters and one entry per grid cell) and the checks a save must pass before anyone
// shows or loads it (its picture must exist in its pack and cut into exactly the saved grid).
// The writer and reader themselves are members of GAME::PUZZLE_PIECES_SYSTEM (SavePuzzle in
// save_file.cpp, LoadSave in load_save.cpp). Main thread, or the loading thread at start-up.
#pragma once

#include <string>

#include "GAME/data/save_format.h"

struct PUZZLE_PLAYER_PROFILE;

namespace GAME {
class PUZZLE_PIECES_SYSTEM;

// Why a save could not be written, as the player is told.
enum SAVE_TROUBLE : int {
    SAVE_TROUBLE_NONE = 0,
    SAVE_TROUBLE_SPACE,   // the disk holding the player folder is full
    SAVE_TROUBLE_ACCESS,  // the player folder may not be written (permissions, read-only disk)
    SAVE_TROUBLE_OTHER,   // anything else: no player folder, a write error
};
// The likely cause of a failed write of `bytes` bytes to path, judged from its folder.
SAVE_TROUBLE SaveTroubleOf(const std::string& path, size_t bytes);

// True for a puzzle worth saving: cut and in play (sub-state 4, a full grid) and not solved
// (more than one part left, the closing effect not started).
bool CanSavePuzzle(const PUZZLE_PIECES_SYSTEM& system);

// The record SavePuzzle writes: the system's options and counters, area as `regRes`, and
// the pieces in cell order. Call only when CanSavePuzzle holds.
SAVE_RECORD SaveRecordOf(const PUZZLE_PIECES_SYSTEM& system, int area);

// A new win id: 16 random hex digits.
std::string NewWinId();

// What a COUNTING mark is once the player's statistics are read: COUNTED when they are its
// totals, else MARKED (they do not hold the win: "set.bin" was never written with it, or the
// save belongs to another player's statistics). Any other mark stays as it is.
WIN_MARK SettleWinMark(WIN_MARK mark, const WIN_TOTALS& totals, const PUZZLE_PLAYER_PROFILE& stats);
// Settles every COUNTING save in folder (ends with a separator; "except", the table's own save,
// is left to its table) against stats and writes it back with the settled mark; saves without a
// mark, or that do not parse, are left alone. Run before the statistics move for a win: later,
// the comparison would be wrong. False (logged) when a save could not be written back.
bool SettleCountingSaves(const std::string& folder, const PUZZLE_PLAYER_PROFILE& stats,
                         const std::string& except);

// Reads the save at path and checks it against its picture: the file must parse (ReadSave),
// `Min` must lie within the cut's limit, the picture must exist in the pack it names (a regular
// file: a pack, or the picture itself when no pack is named), the piece-count rule must allow
// cutting it at `Min` (CutGridAllowed) into exactly as many cells as the save has pieces, and
// the counters that follow from the pieces (parts, border parts, joins: DeriveSaveCounters)
// must be what the save says. cols and rows receive the grid. False with a reason otherwise;
// the file is never changed. Uses the global file object's pack reader.
bool CheckSavedPuzzle(const std::string& path, SAVE_RECORD& record, std::string& why,
                      int* cols = nullptr, int* rows = nullptr);

// With the table log switch on (PELMORA_TABLE_LOG=1, table_log.h; for tests driving the real
// game, off by default) logs the table as saved or loaded, in grid order:
// "save-table <when> size <cols> <rows> <cellW> <cellH>", one line
// "save-table <when> piece <cell> <x> <y> <trt> <nstr> <BK>" per cell (positions as the save
// stores them, truncated to pixels) and "save-table <when> counters ..." with the saved
// counters. Nothing otherwise.
void LogTableState(const PUZZLE_PIECES_SYSTEM& system, const char* when);

}  // namespace GAME
