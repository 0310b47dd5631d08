// Controller methods whose screens are not built yet. Each does nothing (children stay null, so
// their buttons do nothing) and names the file that will own it: the owner deletes the stub
// here and defines the method there.
#include "GAME/shell/puzzle.h"
#include "ST/app.h"

namespace GAME {

// ---- starting a puzzle, options bar ----
void PUZZLE::StartNow() {}                   // start_puzzle.cpp
void PUZZLE::SetPzlOpt() {}                  // start_puzzle.cpp
void PUZZLE::UpdateOptionsScreen() {}        // options_bar.cpp
void PUZZLE::DrawOptionsScreen() {}          // options_bar.cpp
int PUZZLE::LayoutOptionsBar() { return 0; }  // options_bar.cpp

// ---- catalogue ----
void PUZZLE::LoadFramesList() {}                                       // catalogue.cpp
void PUZZLE::PictureFolder() { pictureFolder = "DATA/puzzles/low/"; }  // catalogue.cpp
void PUZZLE::LayoutGroups() {}                                         // catalogue.cpp
void PUZZLE::UpdateGroup() {}                                          // catalogue.cpp
void PUZZLE::DrawCatalogue() {}                                        // catalogue_panel.cpp
void PUZZLE::DrawCatalogueLabels() {}                                  // catalogue_panel.cpp
void PUZZLE::SetCatalogueTab(int t) { tab = t; }                       // catalogue_panel.cpp
void PUZZLE::CreateFramesPanel() {}                                    // catalogue_panel.cpp
void PUZZLE::UpdateFramesPanel() {}                                    // catalogue_panel.cpp
void PUZZLE::LayoutFramesPanel() {}                                    // catalogue_panel.cpp

// ---- saves page ----
void PUZZLE::LoadSaves() {}        // saves_page.cpp
void PUZZLE::ReloadSaves() {}      // saves_page.cpp
void PUZZLE::UpdateSavesPage() {}  // saves_page.cpp
void PUZZLE::DrawSavesPage() {}    // saves_page.cpp
void PUZZLE::LayoutSavesPage() {}  // saves_page.cpp

// ---- play panel ----
void PUZZLE::ShowPlayPanel() {}               // play_panel.cpp
int PUZZLE::UpdatePlayPanel() { return 0; }   // play_panel.cpp
void PUZZLE::PressPanelButton(int) {}         // play_panel.cpp
void PUZZLE::ReleasePanelButton(int) {}       // play_panel.cpp
void PUZZLE::DeactivatePlayPanel() {}         // play_panel.cpp
void PUZZLE::LayoutPlayPanel() {}             // play_panel.cpp
void PUZZLE::DrawPlayPanel() {}               // play_panel.cpp
void PUZZLE::DrawPlayPanelHints() {}          // play_panel.cpp

// ---- boards, trophies ----
void PUZZLE::ToggleTrofeiPanel() {}                  // trophy_panel.cpp
bool PUZZLE::UpdateTrofeiPanel() { return false; }   // trophy_panel.cpp
void PUZZLE::DrawTrofeiPanel() {}                    // trophy_panel.cpp

// ---- saved puzzles, scores ----
// save_quit.cpp: writes a puzzle in play first; until then the keys only end the game.
void PUZZLE::SaveAndQuit() { JGAMENAME->running = 0; }
void PUZZLE::SaveScore() {}         // scores.cpp
void PUZZLE::SavePuzzleInPlay() {}  // save_quit.cpp

// ---- table tools (the play layer's tools; the controller's side stays here until then) ----
bool PUZZLE::TableToggleMagnifier() { return false; }  // magnifier
bool PUZZLE::TableShowHint() { return false; }         // hints
bool PUZZLE::TableToggleFlyFrame() { return false; }   // floating preview
void PUZZLE::TableSortPieces() {}                      // sorting
void PUZZLE::TableDrawOverlay() {}                     // magnifier, win dialog, message

}  // namespace GAME

void OnStartNow() {}   // start_puzzle.cpp
void OnSetPzlOpt() {}  // start_puzzle.cpp
