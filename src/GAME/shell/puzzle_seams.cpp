// Controller methods whose screens are not built yet. Each does nothing (children stay null, so
// their buttons do nothing) and names the file that will own it: the owner deletes the stub
// here and defines the method there.
#include "GAME/shell/puzzle.h"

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

}  // namespace GAME

void OnStartNow() {}   // start_puzzle.cpp
void OnSetPzlOpt() {}  // start_puzzle.cpp
