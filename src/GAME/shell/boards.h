// The two boards the main menu opens over the catalogue: the score board (the current player's
// solved puzzles from the scores file, three rows at a time with thumbnails) and the leader board
// (every player's total score, five rows at a time, the first three places highlighted). Each is
// filled once when it opens and reports -1 when it is to close. Made with the gui pack selected
// by the caller; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GAME/shell/trophies.h"
#include "ST/sprite.h"

class JFONT;
class JBUTTONMAP4;
class JVSLIDER_E;
struct SCORE_ROW;

// A row of the scores file as the board shows it: minutes (not capped at 59) and seconds of the
// whole seconds of play, the pieces and the score. Values a hand-edited file can make absurd
// (negative, beyond the int range, not a number) are brought into 0 .. INT32_MAX first.
WIN_RECORD ScoreRecord(const SCORE_ROW& row);

struct LIDER_ROW {
    std::string name;  // the player's folder name, drawn as plain text
    int32_t score = 0;
};

// Highest score first; equal scores keep their order of arrival.
void SortLiderRows(std::vector<LIDER_ROW>& rows);

namespace GAME {

class ITEM_SCORE : public JST::STO {
public:
    ~ITEM_SCORE() override;
    int Draw(int y) override;
    // Loads the thumbnail on first use (a long file costs nothing until a row is shown).
    void EnsureThumbnail();
    // Lets the thumbnail go once its row scrolls out of view (shown again: loaded again).
    void LetGoThumbnail();

    JSPRITE* thumbnail = nullptr;  // owned; null while the row is not shown
    bool thumbnailFailed = false;  // its entry did not decode: the default texture from now on
    WIN_RECORD* record = nullptr;  // owned
    JFONT* font = nullptr;         // not owned
    int32_t number = 0;            // 1-based
    std::string face;              // thumbnail entry in the pre pack
};

// What a board's Update reports.
enum : int { BOARD_OPEN = 0, BOARD_CLOSED = -1 };

class SCORE_BOARD : public JSPRITE {
public:
    explicit SCORE_BOARD(JFONT* font);
    ~SCORE_BOARD() override;

    // BOARD_CLOSED on OK or Return (the board is to close), else BOARD_OPEN.
    int Update(int code, float step) override;
    int Draw(int code) override;
    // Appends a row for the picture `face`; the board takes the record.
    void AddItem(WIN_RECORD* record, const char* face);
    // Fills the board from the bytes of a scores file (a missing or damaged file: no rows or
    // the rows that could be read).
    void AddRows(const std::string& bytes);
    // The thumbnail texture of face from the pre pack (each call loads it anew), its texels
    // decoded on first draw at most at the size a row draws it on the screen.
    static JINTEX GetThumbnail(const char* face);
    // Rows shown now: from firstRow, at most three.
    int ShownRows() const;

    JFONT* font = nullptr;  // not owned
    JVSLIDER_E* scrollBar = nullptr;
    JBUTTONMAP4* okButton = nullptr;
    JSPRITE* header = nullptr;
    int32_t firstRow = 0;
    std::vector<ITEM_SCORE*> items;

private:
    int32_t drawnFirst = 0;  // firstRow when the board was last drawn
};

class LIDER_BOARD : public JSPRITE {
public:
    explicit LIDER_BOARD(JFONT* font);
    ~LIDER_BOARD() override;

    int Update(int code, float step) override;
    int Draw(int code) override;
    // Appends a copy, sets the scroll range and sorts.
    void AddRow(const LIDER_ROW& row);
    void SortRows() { SortLiderRows(rows); }
    int ShownRows() const;

    JFONT* font = nullptr;  // not owned
    JVSLIDER_E* scrollBar = nullptr;
    JBUTTONMAP4* okButton = nullptr;
    JSPRITE* back = nullptr;
    JSPRITE* table = nullptr;
    JSPRITE* underTable = nullptr;
    int32_t firstRow = 0;
    std::vector<LIDER_ROW> rows;
};

}  // namespace GAME
