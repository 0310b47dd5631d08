// The controller's calls into the table's tools for the play panel's buttons and the overlay
// pass; with no table each does nothing and reports the tool off.
#include "GAME/shell/puzzle_tools.h"

#include "GAME/play/pieces_system.h"
#include "GAME/shell/loading.h"
#include "GAME/shell/puzzle.h"

namespace GAME {

void LendTablePlates(PUZZLE_PIECES_SYSTEM& table) {
    table.hooks.shadowPlate = shadowSplain;
    table.hooks.whitePlate = whiteSplain;
}

bool PUZZLE::TableToggleMagnifier() {
    return piecesSystem && piecesSystem->ToggleMagnifier();
}

bool PUZZLE::TableShowHint() {
    return piecesSystem && piecesSystem->ShowHint();
}

bool PUZZLE::TableToggleFlyFrame() {
    return piecesSystem && piecesSystem->ToggleFlyFrame();
}

void PUZZLE::TableSortPieces() {
    if (piecesSystem) piecesSystem->SortPieces();
}

// The table's overlay: the magnifier lens, then the level-win dialog (hooks.drawWinDialog)
// once solved, then the other-resolution message.
void PUZZLE::TableDrawOverlay() {
    if (piecesSystem) piecesSystem->DrawOverlay();
}

}  // namespace GAME
