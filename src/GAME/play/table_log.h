// The tests' log switch, seen from the table: with PELMORA_LOG_LAYOUT set in the environment
// (the switch that also logs the screens' click targets), the table writes where its pieces lie each time it has
// come to rest after a change (nothing flying, lifting, turning or dragged). Off by default;
// the game never reads these lines. Block format (top of the pile first):
//   table PIECES COLS ROWS CELLW CELLH HOMEX HOMEY   (HOME: where piece (0, 0) belongs)
//   piece COL ROW X Y TRT GROUP                      (one line per piece)
//   table end
#pragma once

namespace GAME {
class PUZZLE_PIECES_SYSTEM;
}

// True when PELMORA_LOG_LAYOUT is set (read once).
bool TableLogOn();
// Writes the block when the switch is on, the table is playing and at rest, and the pieces
// moved since the last block. Main thread.
void LogTableAtRest(const GAME::PUZZLE_PIECES_SYSTEM& table);
