// The tests' log switch, seen from the table: with PELMORA_LOG_LAYOUT set in the environment
// (the switch that also logs the screens' click targets), the table writes where its pieces lie each time it has
// come to rest after a change (nothing flying, lifting, turning or dragged). Off by default;
// the game never reads these lines. Block format (top of the pile first):
//   table PIECES COLS ROWS CELLW CELLH HOMEX HOMEY   (HOME: where piece (0, 0) belongs)
//   piece COL ROW X Y TRT GROUP                      (one line per piece)
//   table end
// The play tools log what they did under the same switch: "tool hint COL ROW COL ROW" (cell A,
// cell B) or "tool hint none", "tool sort", "tool border-only 0|1", "tool pocket open|closed"
// (a slide ended), "tool preview 0|1", "tool preview at X Y size W H zoom 3|6|9" with its
// buttons as targets ("layout previewX1|previewX2|previewX3|previewClose X Y"), "tool
// magnifier 0|1", and the pocket's button as "layout pocketButton X Y".
#pragma once

namespace GAME {
class PUZZLE_PIECES_SYSTEM;
}

// True when PELMORA_LOG_LAYOUT is set (read once).
bool TableLogOn();
// Writes the block when the switch is on, the table is playing and at rest, and the pieces
// moved since the last block. Main thread.
void LogTableAtRest(const GAME::PUZZLE_PIECES_SYSTEM& table);
