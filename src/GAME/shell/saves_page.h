// The saves page: catalogue tab 10, the current player's saved puzzles as a paged list of
// thumbnails (eight to a page, laid out and drawn like a picture group) with their piece count,
// rotation flag and progress, a selection the play button starts, and a trash button that
// deletes the selected save. Saves that are damaged, hostile or do not fit their picture are
// left out with a log line and kept on disk; the controller tells the player of them. Owned by
// the controller: filled on the loading thread (under frameLock), updated and drawn on the main
// thread.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "GAME/shell/catalogue.h"

class BUTTONACT;

class SAVE_PANEL : public FRAMES_GROUP {
public:
    // Logs "SavePanel created"; the page arrows and the trash button from the menu pack. Empty.
    SAVE_PANEL();
    ~SAVE_PANEL();
    SAVE_PANEL(const SAVE_PANEL&) = delete;
    SAVE_PANEL& operator=(const SAVE_PANEL&) = delete;

    // Appends one thumbnail per usable "*.pzl" of folder (which ends with a separator), in the
    // reverse of the folder's name order; returns how many. A save that fails CheckSavedPuzzle
    // is logged ("File not opened " and the path, then why), left on disk and listed in
    // `refused` instead. Then keeps `selected` and `page` within the list (they survive refills
    // while they still point into it).
    int FillSaves(const std::string& folder);
    // True once for every save of `refused` the player has not been told of yet: the first call
    // after a fill that refused a new one (each path is told once in a run, whatever the refills).
    bool TakeNewRefusals();
    // Once a frame while the page is shown: every thumbnail of the page (a press selects it,
    // silently), the arrows, the trash button. -1 when the list is empty or a deletion just
    // emptied it; else 0.
    int Update();
    // The page: plates, thumbnails with their badges, arrows, trash button; nothing when empty.
    // The plates are the catalogue's, so a save looks like the picture it was made from.
    void Draw(const THUMBNAIL_PLATES& plates);
    // Deletes save n (-1: the selected one): its file, then its thumbnail. The selection moves
    // to the save before it (or stays on the first) and deleting the first save of a page goes
    // back a page. -1 when the list is now empty, else 0; an index outside the list deletes
    // nothing (0, or -1 for an empty list).
    int DeleteSave(int n);
    // Drops every thumbnail; the files stay.
    void Clear();
    // The catalogue's layout for a W x H screen, the trash at (0.95 right, 0.9 bottom).
    void RelayoutSavesInScreen(int W, int H);
    void RelayoutSaves(int left, int top, int right, int bottom);
    // The selected save's file, or "" when there is none.
    std::string SelectedPath() const;

    BUTTONACT* deleteButton = nullptr;  // owned
    // The saves the last fill could not read (their paths); they stay on disk.
    std::vector<std::string> refused;

private:
    std::set<std::string> told;  // refused paths already reported
    void KeepSelectionInList();
};

// The progress badge of a save: joins made out of the joins a whole picture of `pieces` needs,
// in per cent rounded half up and kept within 0..100; -1 (no badge) for fewer than 2 pieces.
int SaveProgress(int joins, int pieces);
