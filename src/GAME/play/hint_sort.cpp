// The table's helps: a hint lifts two pieces that belong together and makes them pulse,
// sorting sends the loose pieces into the four quarters of the table (the picture's corners
// to the table's corners), and border-only mode fades out every loose inner piece.
#include <algorithm>
#include <cstdint>

#include "GAME/play/pieces_system.h"
#include "GAME/play/table_log.h"
#include "ST/app.h"
#include "ST/sound.h"
#include "ST/sprite.h"
#include "ST/timer.h"
#include "platform/system.h"

namespace GAME {

namespace {

bool GridNeighbours(const PUZZLE_PIECE* a, const PUZZLE_PIECE* b) {
    return (a->col == b->col && (a->row - b->row == 1 || b->row - a->row == 1)) ||
           (a->row == b->row && (a->col - b->col == 1 || b->col - a->col == 1));
}

// Sends p flying to (x, y): a velocity that gets it there in one second.
void SendTo(PUZZLE_PIECE* p, int x, int y) {
    p->targetX = x;
    p->targetY = y;
    p->flyVX = static_cast<int32_t>(static_cast<float>(x) - p->sprite->x);
    p->flyVY = static_cast<int32_t>(static_cast<float>(y) - p->sprite->y);
}

}  // namespace

bool PUZZLE_PIECES_SYSTEM::HintEligible(const PUZZLE_PIECE* p) const {
    if (borderOnly && !p->border) return false;
    return !p->BK || PocketOpen();
}

void PUZZLE_PIECES_SYSTEM::BringToFront(PUZZLE_PIECE* p) {
    if (p->nstr == 0) {
        const auto at = std::find(pieces.begin(), pieces.end(), p);
        if (at == pieces.end()) return;
        pieces.erase(at);
        pieces.push_front(p);
    } else if (!p->border) {
        RaiseGroup(p->nstr, true);
    }
}

PUZZLE_PIECE* PUZZLE_PIECES_SYSTEM::HintPartner(const PUZZLE_PIECE* a) const {
    for (PUZZLE_PIECE* b : pieces) {
        if (!HintEligible(b) || !GridNeighbours(a, b)) continue;
        if (b->nstr != 0 && b->nstr == a->nstr) continue;
        return b;
    }
    return nullptr;
}

bool PUZZLE_PIECES_SYSTEM::ShowHint() {
    Stir();
    if (regF <= 1 || pieces.empty()) return false;
    JSOUND::Play(sndToolsHint);
    uint32_t* seed = &JGAMENAME->seed;
    const int n = static_cast<int>(pieces.size());
    const int tries = cols * rows * 2;
    auto show = [this](PUZZLE_PIECE* a, PUZZLE_PIECE* b) {
        b->hint = 1;
        hintBRow = b->row;
        hintBCol = b->col;
        BringToFront(b);
        hintOn = 1;
        // A count carried in from a save may stand at the top already.
        if (regH < INT32_MAX) regH += 1;
        if (TableLogOn())
            plat::LogLineOf("tool hint ", a->col, ' ', a->row, ' ', b->col, ' ', b->row);
        return true;
    };
    for (int t = 0; t < tries; ++t) {
        PUZZLE_PIECE* a = pieces[static_cast<size_t>(RandomInt(seed, 0, n - 1, 0))];
        if (!HintEligible(a)) continue;
        if (a->row == hintARow || a->row == hintBRow || a->col == hintACol ||
            a->col == hintBCol)
            continue;
        // The cell is taken even when no partner turns up: later tries avoid its lines too.
        hintARow = a->row;
        hintACol = a->col;
        BringToFront(a);
        ClearHint();
        a->hint = 1;
        if (PUZZLE_PIECE* b = HintPartner(a)) return show(a, b);
        a->hint = 0;
    }
    // Avoiding the last hint's rows and columns is for variety only: on a puzzle two pieces
    // high (or wide) those lines hold every piece, so a pair that exists is still shown, the
    // first piece from the top of the pile that has one.
    for (PUZZLE_PIECE* a : pieces) {
        if (!HintEligible(a)) continue;
        PUZZLE_PIECE* b = HintPartner(a);
        if (!b) continue;
        hintARow = a->row;
        hintACol = a->col;
        BringToFront(a);
        ClearHint();
        a->hint = 1;
        return show(a, b);
    }
    ClearHint();
    if (TableLogOn()) plat::LogLine("tool hint none");
    return false;
}

void PUZZLE_PIECES_SYSTEM::ClearHint() {
    Stir();
    hintOn = 0;
    for (PUZZLE_PIECE* p : pieces)
        if (p) p->hint = 0;
}

void PUZZLE_PIECES_SYSTEM::SortPieces() {
    Stir();
    JSOUND::Play(sndToolsSort);
    if (TableLogOn()) plat::LogLine("tool sort");
    std::vector<PUZZLE_PIECE*> v;
    v.reserve(grid.size());
    for (PUZZLE_PIECE* p : grid)
        if (!p->BK) v.push_back(p);
    regGVN2 = 1;
    // Nothing cut yet: no cell size to lay the quarters out with.
    if (grid.empty()) return;

    uint32_t* seed = &JGAMENAME->seed;
    const int n = static_cast<int>(v.size());
    const int w = grid[0]->cellW;
    const int cx = JGAMENAME->centreX, cy = JGAMENAME->centreY;
    const int q = n / 4 + 1;
    auto movable = [](const PUZZLE_PIECE* p) { return p->nstr == 0 && !p->BK && p->alpha != 0; };
    // The quarters in the order top-left, top-right, bottom-left, bottom-right.
    const float xLo[4] = {float(tableLeft + w), float(cx + w), float(tableLeft + w), float(cx + w)};
    const float xHi[4] = {float(cx - w), float(tableRight - w), float(cx - w), float(tableRight - w)};
    const float yLo[4] = {float(tableTop + w), float(tableTop + w), float(cy + w), float(cy + w)};
    const int bottom = LandBottom();
    const float yHi[4] = {float(cy - w), float(cy - w), float(bottom - w), float(bottom - w)};
    for (int k = 0; k < q; ++k) {
        for (int quarter = 0; quarter < 4; ++quarter) {
            const int i = k + quarter * q;
            if (i >= n || !movable(v[static_cast<size_t>(i)])) continue;
            const int y = static_cast<int>(RandomFloat(seed, yLo[quarter], yHi[quarter], 0));
            const int x = static_cast<int>(RandomFloat(seed, xLo[quarter], xHi[quarter], 0));
            SendTo(v[static_cast<size_t>(i)], x, y);
        }
    }

    const size_t size = static_cast<size_t>(cols) * static_cast<size_t>(rows);
    if (size == 0 || size > grid.size()) return;
    struct Corner {
        size_t cell;
        int x, y;
    };
    const Corner corners[4] = {
        {0, tableLeft + w, tableTop + w},
        {static_cast<size_t>(cols) - 1, tableRight - w, tableTop + w},
        {size - static_cast<size_t>(cols), tableLeft + w, bottom - w},
        {size - 1, tableRight - w, bottom - w},
    };
    for (const Corner& c : corners)
        if (movable(grid[c.cell])) SendTo(grid[c.cell], c.x, c.y);
}

bool PUZZLE_PIECES_SYSTEM::ToggleBorderOnly() {
    Stir();
    // Once the frame's highlight run is over, the frame is done and the mode means nothing.
    if (borderRun == -2) return borderOnly != 0;
    borderOnly = borderOnly ? 0 : 1;
    JSOUND::Play(borderOnly ? sndToolsOn : sndToolsOff);
    if (TableLogOn()) plat::LogLineOf("tool border-only ", int(borderOnly));
    return borderOnly != 0;
}

}  // namespace GAME
