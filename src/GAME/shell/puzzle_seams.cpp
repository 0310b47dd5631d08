// Controller methods whose screens are not built yet. Each does nothing (children stay null, so
// their buttons do nothing) and names the file that will own it: the owner deletes the stub
// here and defines the method there.
#include "GAME/shell/puzzle.h"

namespace GAME {

// ---- settings, in-play options ----
void PUZZLE::ShowSettings() {}                    // settings.cpp
void PUZZLE::PreviewSettings(int) {}              // settings.cpp
void PUZZLE::ToggleOptionsGame() {}               // options_game.cpp
bool PUZZLE::UpdateOptionsGame() { return false; }  // options_game.cpp
void PUZZLE::DrawOptionsGame() {}                 // options_game.cpp

// ---- boards, trophies ----
void PUZZLE::ToggleScoreBoard() {}                   // score_board.cpp
void PUZZLE::ToggleLiderBoard() {}                   // score_board.cpp
bool PUZZLE::UpdateScoreBoards() { return false; }   // score_board.cpp
void PUZZLE::DrawScoreBoards() {}                    // score_board.cpp

}  // namespace GAME

