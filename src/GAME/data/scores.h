// The scores file (chProgressFile, "Progress.xml" by default) in each player's folder: an XML
// element `root` holding one `element` per solved puzzle, oldest first, only ever appended to.
// The parser works on bytes with no globals (the score board and tests use it as is); the
// writer never replaces a file it could not read whole without keeping it aside.
// Main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class PROFILE;

// One row: the picture's entry name, the puzzle's score, its number of pieces, whether the
// pieces could be turned, and the seconds of play.
struct SCORE_ROW {
    std::string face;
    int score = 0;
    int count = 0;
    bool rotata = false;
    double time = 0.0;
};

struct SCORES_READ {
    bool whole = false;  // the bytes parsed and the top element is `root`
    std::vector<SCORE_ROW> rows;  // every `element` that could be read, in file order
    std::vector<std::string> wins;  // each row's win id (`win`), empty where it has none
};

// Reads scores file bytes. Never fails: damaged bytes give whole = false and the complete rows
// (all five attributes) found before the damage.
SCORES_READ ParseScores(std::string_view bytes);

// The score board's reading: every child element of `root`, whatever its name; bytes without
// a `root` element give no rows. A damaged file gives its whole rows, as above.
SCORES_READ ParseBoardScores(std::string_view bytes);

// The file's bytes for these rows ("<?xml version="1.0"?>", `root`, a tab before each row).
std::string FormatScores(const std::vector<SCORE_ROW>& rows,
                         const std::vector<std::string>& wins = {});

// The scores file of the profile's current player; "" when the player has no usable folder.
std::string ScoresPath(const PROFILE& profile);

// 1 when the player's scores file has a row (whatever the row element is named) whose face
// equals face byte for byte, else -1 (also for a missing or unreadable file;
// logs face + " not detected ").
int FindFace(const PROFILE& profile, const char* face);

// Appends row to the player's scores file (made when missing), then saves the player's
// settings record (the statistics the win just raised). A file that does not parse, or whose
// top element is not `root`, is replaced by a new file holding the rows that could be read plus
// the new one, and kept aside (".bad", ".bad-2", ...) only once that new file is on disk; when
// the write fails, the damaged file stays in place, untouched. A row that cannot be written
// (no player folder, a scores file that cannot be read or replaced) is logged; the record is
// saved all the same. Logs "Saving score..." first. True only when the row and the record both
// reached the disk. The caller keeps the once-per-puzzle flag (the table's scoreSaved) and
// stops the play panel's input.
bool SaveScore(PROFILE& profile, const SCORE_ROW& row);
// The same for the row of a win with an id: the row carries it in an attribute `win` after the
// five, so that a win recorded twice can be seen as one (HasWinRow).
bool SaveScore(PROFILE& profile, const SCORE_ROW& row, const std::string& winId);

// Only the row of SaveScore: true when it reached the disk. The settings record is not saved.
bool AppendScoreRow(const PROFILE& profile, const SCORE_ROW& row, const std::string& winId = {});

// Every look-up below and the writer read the file one way: the rows are the children of
// `root` wherever it stands among the top elements, else of the first element; a file that
// is missing, not a regular file or unreadable has none.
// True when a row of the player's scores file (whole, or the part of a damaged one that
// parses) carries the win id.
bool HasWinRow(const PROFILE& profile, const std::string& winId);
