// Groups and joining: the join tests and their tolerances, the join itself with its
// counters and score, the pile order of groups, the frame counting and settling, and
// the per-frame alignment that keeps group members at exact cell offsets.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "GAME/play/pieces_system.h"
#include "GAME/play/score.h"
#include "ST/app.h"
#include "ST/sound.h"
#include "ST/sprite.h"
#include "platform/system.h"
#include "platform/string_warnings.h"

namespace GAME {

namespace {

int TruncX(const PUZZLE_PIECE* p) {
    return static_cast<int>(p->sprite->x);
}
int TruncY(const PUZZLE_PIECE* p) {
    return static_cast<int>(p->sprite->y);
}

}  // namespace

bool PUZZLE_PIECES_SYSTEM::TryJoinPiece(int i) {
    bool joined = false;
    // Back to front, and on after a join: every test reads what stands at i and j now.
    for (int j = static_cast<int>(pieces.size()) - 1; j >= 0; --j) {
        if (!pieces.at(j)) continue;
        if (!DistanceFits(i, j)) continue;
        plat::LogLine("Radius ok");
        if (AreNeighbours(i, j) == 0) continue;
        plat::LogLine("Test complete");
        if (!CanSnap(i, j)) continue;
        SnapTogether(i, j);
        JoinGroups(i, j);
        joined = true;
    }
    if (!joined) plat::LogLine("BANZAI NO NO NO ");
    return joined;
}

void PUZZLE_PIECES_SYSTEM::JoinGroupPieces(int i) {
    const int g = pieces.at(i)->nstr;
    if (g == 0) return;
    // A join renames the group, so once a piece of the run has joined anything the next
    // index holds a piece of another id and the walk ends there: a group dropped against
    // two units joins one now and the other on its next drop.
    bool inRun = false;
    for (size_t m = 0; m < pieces.size(); ++m) {
        if (pieces[m]->nstr != g) {
            if (inRun) break;
            continue;
        }
        inRun = true;
        while (TryJoinPiece(static_cast<int>(m))) {
        }
    }
}

bool PUZZLE_PIECES_SYSTEM::DistanceFits(int i, int j) {
    PUZZLE_PIECE* a = curPiece = pieces.at(i);
    PUZZLE_PIECE* b = curPiece2 = pieces.at(j);
    const double dx = TruncX(b) - TruncX(a);
    const double dy = TruncY(b) - TruncY(a);
    const int d = static_cast<int>(std::sqrt(dx * dx + dy * dy));
    return std::abs(d - b->cellH) <= 9 || std::abs(d - b->cellW) <= 9;
}

int PUZZLE_PIECES_SYSTEM::AreNeighbours(int i, int j) {
    const PUZZLE_PIECE* a = pieces.at(i);
    const PUZZLE_PIECE* b = pieces.at(j);
    if (a->trt != b->trt) return 0;
    if (a->nstr != 0 && a->nstr == b->nstr) return 0;
    if (a->alpha != 1.0f || b->alpha != 1.0f) return 0;
    // A piece still turning has its outline turned but its old trt: joining it now would
    // leave a group with mixed turns once the turn completes.
    if (a->spin > 0 || b->spin > 0) return 0;
    if (a->row == b->row && std::abs(a->col - b->col) == 1) return 1;
    if (a->col == b->col && std::abs(a->row - b->row) == 1) return 2;
    return 0;
}

bool PUZZLE_PIECES_SYSTEM::CanSnap(int i, int j) {
    const PUZZLE_PIECE* a = pieces.at(i);
    const PUZZLE_PIECE* b = pieces.at(j);
    const int t = a->trt;
    if (t < 0 || t > 3) return false;
    // The grid step from b to a, turned clockwise t quarter turns, is the screen
    // direction a must lie in (y grows downward).
    int sx = a->col - b->col;
    int sy = a->row - b->row;
    if (std::abs(sx) + std::abs(sy) != 1) return false;
    for (int k = 0; k < t; ++k) {
        const int nx = -sy;
        sy = sx;
        sx = nx;
    }
    const int ax = TruncX(a), ay = TruncY(a), bx = TruncX(b), by = TruncY(b);
    if (sx == 0) {
        const bool side = sy > 0 ? ay > by : ay < by;
        return side && std::abs(ax - bx) < 10;
    }
    const bool side = sx > 0 ? ax > bx : ax < bx;
    return side && std::abs(ay - by) < 10;
}

void PUZZLE_PIECES_SYSTEM::SnapTogether(int i, int j) {
    if (!DistanceFits(i, j)) return;
    const PUZZLE_PIECE* a = pieces.at(i);
    const PUZZLE_PIECE* b = pieces.at(j);
    const bool upright = a->trt == 0 || a->trt == 2;
    const int w = upright ? a->cellW : a->cellH;
    const int h = upright ? a->cellH : a->cellW;
    const int ax = TruncX(a), ay = TruncY(a), bx = TruncX(b), by = TruncY(b);
    const int dx = bx - ax, dy = by - ay;
    if (std::abs(dx) < 10)
        MovePieceAt(i, static_cast<float>(dx), static_cast<float>(by < ay ? dy + h : dy - h));
    else if (std::abs(dy) < 10)
        MovePieceAt(i, static_cast<float>(bx < ax ? dx + w : dx - w), static_cast<float>(dy));
}

void PUZZLE_PIECES_SYSTEM::JoinGroups(int i, int j) {
    if (pickHeld < 2.0f) regFastGlue += 1;
    // A fixed piece sits at home with trt 0; whatever joins it is at home as well and
    // must stay there, or it could drag the fixed pieces away or turn half the group.
    bool anyFixed = false;
    {
        const PUZZLE_PIECE* a = pieces.at(i);
        const PUZZLE_PIECE* b = pieces.at(j);
        for (const PUZZLE_PIECE* p : pieces) {
            const bool ofA = p == a || (a->nstr != 0 && p->nstr == a->nstr);
            const bool ofB = p == b || (b->nstr != 0 && p->nstr == b->nstr);
            if ((ofA || ofB) && p->fixed) {
                anyFixed = true;
                break;
            }
        }
    }

    const int points = OnJoin(i, j);
    PUZZLE_PIECE* a = pieces.at(i);
    PUZZLE_PIECE* b = pieces.at(j);
    a->BK = 0;
    b->BK = 0;
    const int jx = static_cast<int>((a->sprite->x + b->sprite->x) * 0.5f);
    const int jy = static_cast<int>((a->sprite->y + b->sprite->y) * 0.5f);
    if (joinBurst) {
        joinBurst->radius = static_cast<int>(a->cellW / 1.5);
        joinBurst->EmitAt(300, jx, jy);
    }
    PELMORA_STRING_FALSE_POSITIVES_BEGIN
    if (hooks.joinPopup) hooks.joinPopup(jx, jy, ("+" + std::to_string(points)).c_str());
    PELMORA_STRING_FALSE_POSITIVES_END

    cstr += 1;
    const int id = cstr;
    if (a->nstr == 0)
        a->nstr = id;
    else
        RenameGroup(a->nstr, id);
    if (b->nstr == 0)
        b->nstr = id;
    else
        RenameGroup(b->nstr, id);
    if (anyFixed)
        for (PUZZLE_PIECE* p : pieces)
            if (p->nstr == id) p->fixed = 1;

    RaiseGroup(id, true);
    SetGroupDirection(+1, id, true);
    SetGroupDirection(-1, id, false);
    droppedGroup = id;
    glowGroup = id;
    ClearHint();
}

int PUZZLE_PIECES_SYSTEM::OnJoin(int i, int j) {
    PUZZLE_PIECE* a = pieces.at(i);
    PUZZLE_PIECE* b = pieces.at(j);
    const int frameGroup = grid.empty() ? 0 : grid[0]->nstr;

    regF -= 1;
    if (a->nstr == 0 && b->nstr == 0) {
        sizeA = sizeB = 1;
        looseCount -= 2;
        if (a->border && b->border) regBr -= 1;
    } else if (a->nstr == 0) {
        CountTwoGroups(0, b->nstr, a->border != 0);
        sizeA = 1;
        looseCount -= 1;
    } else if (b->nstr == 0) {
        CountTwoGroups(a->nstr, 0, b->border != 0);
        sizeB = 1;
        looseCount -= 1;
    } else {
        CountTwoGroups(a->nstr, b->nstr, false);
    }
    joinedSize = sizeA + sizeB;

    if (regBr <= 1) {
        if (regFinishP == 0) {
            borderOnly = 0;
            regFinishP = joinedSize;
        } else if (frameGroup != 0) {
            if (a->nstr == frameGroup) regFinishP += sizeB;
            if (b->nstr == frameGroup) regFinishP += sizeA;
        }
        if (regF > 1 && borderRun == -1) borderRun = 0;
    }
    regCg += 1;

    if (regT > 0) {
        if (joinedSize > 10)
            JSOUND::Play(sndElementConnectionHigh);
        else if (sizeA > 1 && sizeB > 1)
            JSOUND::Play(sndElementConnectionMed);
        else
            JSOUND::Play(sndElementConnectionLow);
    }

    return ScoreJoinStep(*this);
}

void PUZZLE_PIECES_SYSTEM::CountTwoGroups(int groupA, int groupB, bool extraBorder) {
    sizeA = sizeB = 0;
    bool hasA = false, hasB = false;
    for (const PUZZLE_PIECE* p : pieces) {
        if (p->nstr == groupA) {
            ++sizeA;
            if (groupA != 0 && p->border) hasA = true;
        }
        if (p->nstr == groupB) {
            ++sizeB;
            if (groupB != 0 && p->border) hasB = true;
        }
    }
    joinedSize = sizeA + sizeB;
    if ((hasA && hasB) || (extraBorder && (hasA || hasB))) regBr -= 1;
}

void PUZZLE_PIECES_SYSTEM::RenameGroup(int from, int to) {
    for (PUZZLE_PIECE* p : pieces)
        if (p->nstr == from) p->nstr = to;
}

void PUZZLE_PIECES_SYSTEM::RaiseGroup(int group, bool lift) {
    size_t k = 0;
    for (size_t idx = 0; idx < pieces.size(); ++idx) {
        PUZZLE_PIECE* p = pieces[idx];
        if (p->nstr != group) continue;
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(idx));
        pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(k), p);
        if (lift)
            p->liftDir = +1;
        else
            p->lift = 0.0f;
        ++k;
    }
}

// Index just above the completed frame for a piece or group that is not the frame,
// else the back. Clamped: regFinishP comes from save files too.
static int SinkDestination(const PUZZLE_PIECES_SYSTEM& s, int group) {
    const int n = static_cast<int>(s.pieces.size());
    int dest = n - 1;
    const int frameGroup = s.grid.empty() ? 0 : s.grid[0]->nstr;
    if (s.regBr <= 1 && s.regF > 1 && group != frameGroup) dest = n - 1 - s.regFinishP;
    return std::clamp(dest, 0, std::max(n - 1, 0));
}

void PUZZLE_PIECES_SYSTEM::SinkGroup(int group, bool settle) {
    if (pieces.empty()) return;
    const int dest = SinkDestination(*this, group);
    // The group leaves as one run, in its order, and lands with its last piece at dest.
    std::vector<PUZZLE_PIECE*> run;
    std::deque<PUZZLE_PIECE*> rest;
    for (PUZZLE_PIECE* p : pieces) {
        if (p->nstr == group)
            run.push_back(p);
        else
            rest.push_back(p);
    }
    if (run.empty()) return;
    const int at =
        std::clamp(dest - static_cast<int>(run.size()) + 1, 0, static_cast<int>(rest.size()));
    rest.insert(rest.begin() + at, run.begin(), run.end());
    pieces.swap(rest);
    if (settle)
        for (PUZZLE_PIECE* p : run) p->liftDir = -1;
}

void PUZZLE_PIECES_SYSTEM::SinkAllGroups() {
    for (PUZZLE_PIECE* p : grid) {
        if (p->nstr == 0) continue;
        const int g = p->nstr;
        SinkGroup(g, true);
        SetGroupDirection(-1, g, false);
    }
}

void PUZZLE_PIECES_SYSTEM::SinkPlacedPiece(int i) {
    PUZZLE_PIECE* p = pieces.at(i);
    if (p->nstr != 0) return;
    int k = SinkDestination(*this, 0);
    PUZZLE_PIECE* q = pieces.at(k);
    if (!q) plat::LogLine("pipiec  == NULL");
    while (q && q->nstr != 0 && k > 0) {
        plat::LogLineOf("k", "= ", k);
        k -= 1;
        q = pieces.at(k);
    }
    pieces.erase(pieces.begin() + i);
    k = std::min(k, static_cast<int>(pieces.size()));
    pieces.insert(pieces.begin() + k, p);
    p->liftDir = -1;
}

void PUZZLE_PIECES_SYSTEM::SettleFrame() {
    if (grid.empty() || !picture) return;
    PUZZLE_PIECE* g0 = grid[0];
    // Without a frame group there is nothing to pin (a group id of 0 would mean every
    // loose piece).
    if (g0->nstr == 0) return;
    picture->x = static_cast<float>(JGAMENAME->centreX);
    picture->y = static_cast<float>(JGAMENAME->centreY);
    const double px = picture->x, py = picture->y;
    const double W = picture->quad.v[3].x - picture->quad.v[0].x;
    const double H = picture->quad.v[1].y - picture->quad.v[0].y;
    const int w0 = g0->cellW, h0 = g0->cellH;
    if (g0->trt > 0)
        for (int k = 0; k < 4 - g0->trt; ++k) RotateGroup(g0->nstr, TruncX(g0), TruncY(g0));
    const int saved = regBr;
    regBr = 2;  // so the move below does not skip the frame's own pieces
    const int homeX = static_cast<int>(px - 0.5 * W + w0 / 2);
    const int homeY = static_cast<int>(py - 0.5 * H + h0 / 2);
    MoveGroupSkipFrame(g0->nstr, static_cast<int>(homeX - g0->sprite->x),
                       static_cast<int>(homeY - g0->sprite->y));
    regBr = saved;
}

void PUZZLE_PIECES_SYSTEM::InitBorderCounters() {
    looseCount = regF = cols * rows;
    // The border pieces: the ring, or every piece of a single row or column (the ring formula,
    // 2 x (cols + rows) - 4, counts a strip's pieces twice and the frame would never close).
    regBr = cols * rows - std::max(cols - 2, 0) * std::max(rows - 2, 0);
    regFinishP = joinedSize = sizeA = sizeB = 0;
    regGVN = regGVN2 = 0;
    regFastGlue = 0;
    regT = regTa = 0;
    regH = regCg = regSc = regPf = 0;
}

void PUZZLE_PIECES_SYSTEM::CollectBorderPieces() {
    if (grid.size() < static_cast<size_t>(cols) * static_cast<size_t>(rows) || cols < 1 || rows < 1)
        return;
    auto at = [&](int c, int r) { return grid[static_cast<size_t>(r) * cols + c]; };
    if (cols != 1)
        for (int c = 0; c <= cols - 2; ++c) borderRing.push_back(at(c, 0));
    if (rows != 1)
        for (int r = 0; r <= rows - 2; ++r) borderRing.push_back(at(cols - 1, r));
    for (int c = cols - 1; c >= 1; --c) borderRing.push_back(at(c, rows - 1));
    for (int r = rows - 1; r >= 1; --r) borderRing.push_back(at(0, r));
}

void PUZZLE_PIECES_SYSTEM::AlignGroups() {
    looseCount = 0;
    const int n = static_cast<int>(grid.size());
    for (int k = 0; k < n; ++k) {
        PUZZLE_PIECE* p = curPiece = grid[k];
        if (p->nstr == 0) {
            looseCount += 1;
            continue;
        }
        if (p->spin > 0) continue;
        const int g = p->nstr;
        auto same = [&](int idx, bool sameCol) {
            if (idx < 0 || idx >= n) return false;
            const PUZZLE_PIECE* q = grid[idx];
            return q->nstr == g && (sameCol ? q->col == p->col : q->row == p->row);
        };
        if (p->row > 0 && same(k - cols, true)) AlignToNeighbour(k, k - cols);
        if (p->col > 0 && same(k - 1, false)) AlignToNeighbour(k, k - 1);
        if (p->col < cols - 1 && same(k + 1, false)) AlignToNeighbour(k + 1, k);
        if (p->row < rows - 1 && same(k + cols, true)) AlignToNeighbour(k + cols, k);
    }
}

void PUZZLE_PIECES_SYSTEM::AlignToNeighbour(int gridI, int gridJ) {
    const PUZZLE_PIECE* a = grid.at(gridI);
    const PUZZLE_PIECE* b = grid.at(gridJ);
    const bool upright = a->trt == 0 || a->trt == 2;
    const int w = upright ? a->cellW : a->cellH;
    const int h = upright ? a->cellH : a->cellW;
    const int ax = TruncX(a), ay = TruncY(a), bx = TruncX(b), by = TruncY(b);
    const int dx = bx - ax, dy = by - ay;
    if (std::abs(dx) < h / 1.5f)
        MovePieceBy(gridI, static_cast<float>(dx), static_cast<float>(by < ay ? dy + h : dy - h));
    else if (std::abs(dy) < w / 1.5f)
        MovePieceBy(gridI, static_cast<float>(bx < ax ? dx + w : dx - w), static_cast<float>(dy));
}

}  // namespace GAME
