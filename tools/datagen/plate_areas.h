// Where texts may go on the generated plates: for each plate image, the rectangles (pixels of
// one frame of the image, right and bottom edges excluded) inside its rim and clear of every
// divider, peg and picture painted on it. The painters keep to these areas, the generator's
// tests check the pixels against them, and the layout tests hold every text the screens draw
// on a plate inside one of them.
#pragma once

#include <initializer_list>

namespace datagen::plates {

struct AREA {
    int x0, y0, x1, y1;
};

struct PLATE {
    const char* pack;   // as the game names it
    const char* image;  // entry in the pack
    int frameWidth;     // a strip of button frames side by side; 0: one picture
    std::initializer_list<AREA> areas;
};

// The level-win card (460 x 258): the rim, a divider down the middle of the upper part and one
// across under it, a star in each upper corner.
inline constexpr int kWinCardDividerX = 228, kWinCardDividerY = 142, kWinCardDividerTop = 30;
// The leader board's row (600 x 64): the place circle and the name and score beside it.
inline constexpr int kLeaderCircleX = 40, kLeaderCircleY = 32, kLeaderCircleR = 20;

inline const PLATE kPlates[] = {
    // Loading: the dark band the percentage is written in.
    {"DATA/loading", "loadwin.png", 0, {{156, 273, 324, 305}}},
    // Menu: the welcome banner's line under its pegs and above its end pieces, and its middle;
    // the change-player tag right of its two figures; the catalogue tabs right of their ribbon
    // ends.
    {"DATA/menu", "up_panel.png", 0, {{30, 14, 770, 43}, {90, 14, 710, 69}}},
    {"DATA/menu", "change_player.png", 0, {{62, 11, 226, 52}}},
    {"DATA/menu", "gallery_button.png", 128, {{24, 14, 127, 46}}},
    // Dialog windows: the paper inside the wooden frame.
    {"DATA/gui", "window_standart.png", 0, {{18, 18, 776, 604}}},
    {"DATA/gui", "window_mini.png", 0, {{18, 18, 496, 304}}},
    {"DATA/gui", "button_flat.png", 160, {{21, 9, 140, 37}}},
    // Profile manager: the ribbon inside its dashed seam, the selected row's plate, the list's
    // ruled paper between its rules right of the margin, the name box.
    {"DATA/gui", "players_fon.png", 0, {{40, 11, 436, 59}}},
    {"DATA/gui", "players_stroke.png", 0, {{26, 8, 388, 63}}},
    {"DATA/gui",
     "Names_back.jpg",
     0,
     {{45, 7, 396, 64}, {45, 77, 396, 134}, {45, 147, 396, 204}, {45, 217, 396, 274}, {45, 287, 396, 344},
      {45, 357, 396, 393}}},
    {"DATA/gui", "edit_name_box.png", 0, {{5, 5, 395, 49}}},
    // Boards: the ribbons inside their dashed seams; the row's circle and the rest of the row.
    {"DATA/gui", "liderboard_fon.png", 0, {{38, 25, 404, 65}}},
    {"DATA/gui",
     "liderboard_tablica.png",
     0,
     {{kLeaderCircleX - 14, kLeaderCircleY - 14, kLeaderCircleX + 14, kLeaderCircleY + 14},
      {kLeaderCircleX + kLeaderCircleR + 3, 5, 584, 56}}},
    {"DATA/gui", "trofi_fon.png", 0, {{40, 11, 476, 61}}},
    {"DATA/gui",
     "complit_tablica.png",
     0,
     {{54, 7, 402, kWinCardDividerTop - 1},
      {7, 54, kWinCardDividerX - 2, kWinCardDividerY - 2},
      {54, 7, kWinCardDividerX - 2, kWinCardDividerY - 2},
      {kWinCardDividerX + 3, 7, 402, kWinCardDividerY - 2},
      {kWinCardDividerX + 3, 54, 449, kWinCardDividerY - 2},
      {20, kWinCardDividerY + 3, 436, 246}}},
    // Play: the score label between its pegs.
    {"DATA/level", "score_panel.png", 0, {{14, 16, 302, 61}, {56, 9, 260, 61}}},
    // The options bar: the rotation label's tag; nothing is written on a slider's track.
    {"DATA/gui", "rotation_text.png", 0, {{10, 4, 151, 25}}},
    {"DATA/gui", "slider_3.png", 0, {}},
};

}  // namespace datagen::plates
