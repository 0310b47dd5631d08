// The catalogue book of the main menu: two nine-slice pages and a column of tabs on the left
// edge, one per picture group (1 to 4 shown; 5 made but never shown) and one for the saved
// puzzles (shown only while the player has saves). The thumbnails are drawn by the group of the
// tab or by the saves page. Made by the controller on the loading thread; main thread after.
#pragma once

#include <cstdint>

#include "ST/button.h"
#include "ST/tilemap9.h"

class FRAMES_PANEL {
  public:
    enum : int { kGroupTabs = 5, kSavesTab = 5, kTabs = 6 };
    enum : int { SAVES_PAGE = 10 };  // the tab number of the saves page

    // Pages from the book pack, tabs from the menu pack; laid out for the renderer's screen.
    // The saves tab starts hidden and no tab is selected. Leaves no pack selected.
    FRAMES_PANEL();
    ~FRAMES_PANEL();
    FRAMES_PANEL(const FRAMES_PANEL&) = delete;
    FRAMES_PANEL& operator=(const FRAMES_PANEL&) = delete;

    // Lays the pages and the tabs out for a W x H screen (logical pixels): the tabs by the
    // book's left edge, as high as the book and on the screen.
    void ResetPanel(int W, int H);
    // Where the tabs end on a W x H screen (as ResetPanel places them): their centre x plus
    // half a frame (the strip's width / 8).
    int TabsReach(int W, int H) const;
    // Shows tab n (1 to 5, or 10 for the saves tab) selected and every other tab normal; any
    // other n leaves all tabs normal.
    void SelectTab(int n);
    // Updates tabs 1 to 4 until one is clicked (its callback runs), then the saves tab when
    // shown. Returns 1.
    int Update();
    // The pages, then tabs 4 to 1 (tab 1 on top), then the saves tab when shown.
    void Draw();
    // The captions of the shown tabs (after the thumbnails).
    void DrawLabels();
    // Strip frame (0 to 3) tab i (0-based) shows.
    int ShownFrame(int i) const;

    int32_t left = 0, top = 0, right = 0, bottom = 0;  // the book, screen pixels
    int32_t tileWidth = 0;     // a spine tile's width: how far the pages overlap
    int32_t savedSpacing = 0;  // fontMain's spacing while the captions are drawn
    uint8_t showSavesTab = 0;
    BUTTONACT* tabs[kTabs] = {};             // owned: groups 1 to 5, then the saves tab
    GAME::JTILE_MAP_9* leftPage = nullptr;   // owned
    GAME::JTILE_MAP_9* rightPage = nullptr;  // owned
};

// Tab callbacks: each switches the controller (puzzle, once it exists) to its tab (1 to 5, 10).
void OnTab1();
void OnTab2();
void OnTab3();
void OnTab4();
void OnTab5();
void OnSavesTab();

// The tab switch on the controller's state: plays the press sound (also for the selected tab),
// selects tab n on panel (may be null) and enables changeButton (may be null); n 1 to 5 becomes
// the tab; n 10 only while hasSaves: changeButton disabled and tab = 10. Other n change nothing
// more.
void SwitchCatalogueTab(int n, FRAMES_PANEL* panel, JBUTTONMAP4* changeButton, int32_t& tab,
                        bool hasSaves);
