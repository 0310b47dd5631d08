// The controller's side of the table's tools: the shared plates the table draws the pocket's
// shadow and the floating preview's card with. Main thread.
#pragma once

namespace GAME {

class PUZZLE_PIECES_SYSTEM;

// Lends the table the loading screen's shadowSplain and whiteSplain (hooks.shadowPlate and
// hooks.whitePlate). Whoever constructs a table for play (a new puzzle or a loaded save)
// calls it before the table's first Draw; without it the pocket casts no shadow and the
// preview has no card.
void LendTablePlates(PUZZLE_PIECES_SYSTEM& table);

}  // namespace GAME
