// The mouse on the table: picking a loose piece, a group or a selected set, dragging,
// turning with the right button, dropping (home snap, joins, the pocket), the rubber
// band, and the small pile operations these use.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "GAME/play/pieces_system.h"
#include "ST/app.h"
#include "ST/input.h"
#include "ST/sound.h"
#include "ST/sprite.h"
#include "ST/timer.h"

namespace GAME {

namespace {

bool AtCell(const PUZZLE_PIECE* p, int row, int col) {
    return p->row == row && p->col == col;
}

}  // namespace

bool PUZZLE_PIECES_SYSTEM::IsFramePiece(const PUZZLE_PIECE* p) const {
    return regBr == 1 && !grid.empty() && p->nstr != 0 && p->nstr == grid[0]->nstr;
}

int PUZZLE_PIECES_SYSTEM::HandleMouse() {
    // The floating preview takes the mouse first when it is under it.
    if (flyFrameOn && dragged == 0 && !bandOn && hooks.previewUpdate && !MouseOverPocket()) {
        const int answer = hooks.previewUpdate();
        if (answer == 5) return TABLE_PREVIEW_CLOSED;
        if (answer != 0) return 0;
    }
    const int L = input->left;
    if (input->right == 1 && !bandOn) return OnRightPress();
    if (L == 1) return OnLeftPress();
    if (L == 0) return OnNoButton();
    if (L == -1) return OnLeftRelease();
    if (L >= 2) return OnLeftHeld();
    return 0;  // any other left counter
}

// Turns what is under the mouse, or what is being dragged.
int PUZZLE_PIECES_SYSTEM::OnRightPress() {
    const int mx = input->x, my = input->y;
    const bool pocketOpen = PocketOpen();
    if (magnifierOn) {
        magnifierOn = 0;
        dragged = 0;
        return TABLE_MAGNIFIER_CLOSED;
    }
    if (!rt) {
        JSOUND::Play(sndElementRotationWrong);
        return 0;
    }
    const bool clickOnly = dragged == 0;
    if (clickOnly) {
        dragged = PieceAtPoint(mx, my);
        if (dragged == 0) {
            if (hintOn) {
                ClearHint();
                return TABLE_HINT_ENDED;
            }
            return 0;
        }
    }
    PUZZLE_PIECE* p = pieces.at(dragged - 1);
    auto leave = [&](int code) {
        if (clickOnly) dragged = 0;
        return code;
    };
    if (p->BK && !pocketOpen) {
        JSOUND::Play(sndElementRotationWrong);
        return leave(0);
    }
    if (!p->picked && p->nstr == 0) {
        if (!p->BK && overPocket) {
            JSOUND::Play(sndElementRotationWrong);
            return leave(0);
        }
        if (p->spin <= 0) {
            JSOUND::Play(sndElementRotation);
            p->RotateAround(static_cast<float>(mx), static_cast<float>(my));
        }
    } else if (!p->picked) {
        if (IsFramePiece(p)) {
            JSOUND::Play(sndElementRotationWrong);
            return leave(0);
        }
        JSOUND::Play(sndElementRotation);
        RotateGroup(p->nstr, mx, my);
    } else {
        JSOUND::Play(sndElementRotation);
        for (PUZZLE_PIECE* q : pieces)
            if (q->picked && q->spin <= 0)
                q->RotateAround(static_cast<float>(mx), static_cast<float>(my));
    }
    if (!AtCell(p, hintARow, hintACol) && !AtCell(p, hintBRow, hintBCol)) {
        ClearHint();
        return leave(TABLE_HINT_ENDED);
    }
    return leave(0);
}

// Picks what is under the mouse, or starts a rubber band.
int PUZZLE_PIECES_SYSTEM::OnLeftPress() {
    const int mx = input->x, my = input->y;
    const bool pocketOpen = PocketOpen();
    bandOn = 0;
    if (magnifierOn) {
        magnifierOn = 0;
        return TABLE_MAGNIFIER_CLOSED;
    }
    overPocket = MouseOverPocket();
    lastMouseX = mx;
    lastMouseY = my;
    dragged = PieceAtPoint(mx, my);
    if (dragged == 0) {
        if (!(overPocket && !pocketOpen)) StartRubberBand();
        return 0;
    }
    if (HelpSettingOn() && helpClosed) {
        // The help screen holds the game; no drag may survive it.
        dragged = 0;
        return TABLE_POCKET_HELP;
    }
    PUZZLE_PIECE* p = pieces.at(dragged - 1);
    auto refuse = [&]() {
        dragged = 0;
        StartRubberBand();
        return 0;
    };
    if ((p->BK && !pocketOpen) || p->fixed) return refuse();
    if (!p->BK && overPocket) return refuse();
    if (!p->picked && p->nstr == 0) {
        pieces.erase(pieces.begin() + (dragged - 1));
        pieces.push_front(p);
        p->liftDir = +1;
        p->hover = 1;
        if (pocketOpen) p->BK = 1;
        JSOUND::Play(sndElementPickup);
        dragged = 1;
        if (hintOn && !AtCell(p, hintARow, hintACol) && !AtCell(p, hintBRow, hintBCol)) {
            ClearHint();
            return TABLE_HINT_ENDED;
        }
        ClearPicked();
    } else if (!p->picked) {
        if (IsFramePiece(p)) return refuse();
        // Pressing outside the selection drops it, for groups as for loose pieces:
        // a half-picked group would be torn out of its run by the next set drag.
        ClearPicked();
        HoverGroup(p->nstr);
        RaiseGroup(p->nstr, true);
        JSOUND::Play(sndElementPickup);
        dragged = 1;
    } else {
        RaisePicked();
        JSOUND::Play(sndElementPickup);
        if (pocketOpen) MovePickedToPocket(true);
    }
    dragged = PieceAtPoint(mx, my);
    return 0;
}

// No button: flags what is under the mouse.
int PUZZLE_PIECES_SYSTEM::OnNoButton() {
    const int mx = input->x, my = input->y;
    dragged = 0;
    if (magnifierOn) return 0;
    overPocket = MouseOverPocket();
    const int hit = PieceAtPoint(mx, my);
    if (hit == 0) return 0;
    PUZZLE_PIECE* p = pieces.at(hit - 1);
    if (p->nstr == 0) {
        if (!overPocket || (p->BK && !PocketSliding())) p->hover = 1;
    } else if ((!overPocket || p->BK) && !IsFramePiece(p) && p->nstr != glowGroup) {
        HoverGroup(p->nstr);
    }
    return 0;
}

// Ends the band, or drops what was dragged.
int PUZZLE_PIECES_SYSTEM::OnLeftRelease() {
    if (bandOn) {
        ClearBand();
        EndRubberBand();
        return 0;
    }
    if (dragged == 0) return 0;
    JSOUND::Play(sndElementPut);
    ClearBand();
    const bool overP = MouseOverPocket();
    const int i = dragged - 1;
    const bool snapped = FastCollectorOn() && !overP && SnapHome(i) != 0;
    PUZZLE_PIECE* p = pieces.at(i);
    int result = 0;
    if (p->picked)
        result = DropPicked(overP);
    else if (p->nstr == 0)
        result = DropLoose(i, overP, snapped);
    else if (!IsFramePiece(p))
        DropGroup(i, snapped);
    dragged = 0;
    return result;
}

// The selection settles; over the pocket its loose pieces go in and the selection ends.
int PUZZLE_PIECES_SYSTEM::DropPicked(bool overP) {
    SetPickedDirection(-1);
    if (!overP) {
        MovePickedToPocket(false);
        return 0;
    }
    MovePickedToPocket(true);
    ClearHint();
    ClearPicked();
    return TABLE_HINT_ENDED;
}

// A loose piece settles and joins what it can; joining nothing over the pocket, it goes in.
int PUZZLE_PIECES_SYSTEM::DropLoose(int i, bool overP, bool snapped) {
    PUZZLE_PIECE* p = pieces.at(i);
    p->BK = 0;
    p->liftDir = -1;
    p->hover = 1;
    bool joined = false;
    while (TryJoinPiece(i)) {
        joined = true;
        PUZZLE_PIECE* q = pieces.at(i);
        if (q->BK) ClearGroupInPocket(q->nstr);
    }
    if (joined) {
        ClearHint();
        return TABLE_HINT_ENDED;
    }
    if (overP) {
        ClearHint();
        p->BK = 1;
        if (!PocketOpen()) PlaceInClosedPocket(p);
        return TABLE_HINT_ENDED;
    }
    if (snapped) SinkPlacedPiece(i);
    return 0;
}

// A group settles on top of the pile and its run tries its joins.
void PUZZLE_PIECES_SYSTEM::DropGroup(int i, bool snapped) {
    const int g = pieces.at(i)->nstr;
    droppedGroup = g;
    RaiseGroup(g, true);
    SetGroupDirection(-1, g, false);
    JoinGroupPieces(i);
    HoverGroup(pieces.front()->nstr);
    if (snapped) SinkPlacedPiece(i);
}

// Left held: drags, or stretches the band.
int PUZZLE_PIECES_SYSTEM::OnLeftHeld() {
    const int mx = input->x, my = input->y;
    if (dragged != 0) {
        PUZZLE_PIECE* p = pieces.at(dragged - 1);
        if (p->nstr == 0)
            p->hover = 1;
        else
            HoverGroup(p->nstr);
        MovePieceAt(dragged - 1, static_cast<float>(mx - lastMouseX),
                    static_cast<float>(my - lastMouseY));
        lastMouseX = mx;
        lastMouseY = my;
        return 0;
    }
    bandEndX = mx;
    bandEndY = my;
    if (mx != bandStartX && my != bandStartY && bandSprite) {
        bandSprite->x = static_cast<float>(std::min(mx, bandStartX));
        bandSprite->y = static_cast<float>(std::min(my, bandStartY));
        bandSprite->SetSize(std::abs(mx - bandStartX), std::abs(my - bandStartY));
    }
    return 0;
}

int PUZZLE_PIECES_SYSTEM::PieceAtPoint(int x, int y) {
    // A still pile under a still mouse (see UpdatePieces) gives the last answer again.
    if (walkSkipped && hitSeen.known && hitSeen.x == x && hitSeen.y == y) return hitSeen.hit;
    const int hit = FindPieceAtPoint(x, y);
    hitSeen = {x, y, hit, true};
    return hit;
}

int PUZZLE_PIECES_SYSTEM::FindPieceAtPoint(int x, int y) {
    const bool pocketOpen = PocketOpen();
    // Over the open pocket only its pieces show; table pieces beneath the panel are
    // hidden and must not catch the press.
    const bool onlyPocket = pocketOpen && MouseOverPocket();
    for (size_t i = 0; i < pieces.size(); ++i) {
        PUZZLE_PIECE* p = curPiece = pieces[i];
        if (!p) continue;
        if (!(p->border || !borderOnly || p->nstr != 0)) continue;
        if (p->BK && !pocketOpen) continue;
        if (onlyPocket && !p->BK) continue;
        const int cx = static_cast<int>(p->sprite->x), cy = static_cast<int>(p->sprite->y);
        // The hover test runs every update over the whole pile: most pieces are far away.
        if (p->reach >= 0 && (std::abs(x - cx) > p->reach || std::abs(y - cy) > p->reach)) continue;
        if (PointInPolygon(p->outline, cx, cy, x, y)) return static_cast<int>(i) + 1;
    }
    return 0;
}

void PUZZLE_PIECES_SYSTEM::MovePieceAt(int i, float dx, float dy) {
    Stir();
    PUZZLE_PIECE* p = curPiece = pieces.at(i);
    if (p->picked)
        DragPicked(dx, dy);
    else if (p->nstr != 0)
        MoveGroup(p->nstr, dx, dy);
    else
        p->MoveBy(dx, dy);
}

void PUZZLE_PIECES_SYSTEM::DragPicked(float dx, float dy) {
    if (dx != 0 || dy != 0) Stir();
    for (PUZZLE_PIECE* p : pieces) {
        if (!p->picked || IsFramePiece(p)) continue;
        float sx = dx, sy = dy;
        if (p->nstr == 0 && p->lift == 0 && p->spin == 0) {
            const int h = p->cellW / 2;
            const float x = p->sprite->x, y = p->sprite->y;
            if ((sx > 0 && x + sx > tableRight - h) || (sx < 0 && x + sx < tableLeft + h)) sx = 0;
            if ((sy > 0 && y + sy > tableBottom - h) || (sy < 0 && y + sy < tableTop + h)) sy = 0;
        }
        p->MoveBy(sx, sy);
    }
}

void PUZZLE_PIECES_SYSTEM::MoveGroup(int group, float dx, float dy) {
    if (dx != 0 || dy != 0) Stir();
    for (PUZZLE_PIECE* p : pieces)
        if (p->nstr == group && !IsFramePiece(p)) p->MoveBy(dx, dy);
}

void PUZZLE_PIECES_SYSTEM::MoveGroupSkipFrame(int group, int dx, int dy) {
    MoveGroup(group, static_cast<float>(dx), static_cast<float>(dy));
}

void PUZZLE_PIECES_SYSTEM::MovePieceBy(int gridIndex, float dx, float dy) {
    if (dx != 0 || dy != 0) Stir();
    grid.at(gridIndex)->MoveBy(dx, dy);
}

void PUZZLE_PIECES_SYSTEM::SetPickedDirection(int dir) {
    for (PUZZLE_PIECE* p : pieces)
        if (p->picked) p->liftDir = dir;
}

void PUZZLE_PIECES_SYSTEM::SetGroupDirection(int dir, int group, bool setLift) {
    const int s = dir < 0 ? -1 : 1;
    for (PUZZLE_PIECE* p : pieces) {
        if (p->nstr != group) continue;
        p->liftDir = s;
        if (setLift) p->lift = s > 0 ? 1.0f : 0.0f;
    }
}

void PUZZLE_PIECES_SYSTEM::RaisePicked() {
    size_t k = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        PUZZLE_PIECE* p = pieces[i];
        if (!p->picked) continue;
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
        pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(k), p);
        p->liftDir = +1;
        ++k;
    }
}

void PUZZLE_PIECES_SYSTEM::HoverGroup(int group) {
    if (group == 0) return;
    for (PUZZLE_PIECE* p : pieces) {
        curPiece2 = p;
        if (p->nstr == group) p->hover = 1;
    }
}

void PUZZLE_PIECES_SYSTEM::ClearPicked() {
    for (PUZZLE_PIECE* p : grid) p->picked = 0;
}

int PUZZLE_PIECES_SYSTEM::SnapHome(int i) {
    PUZZLE_PIECE* p = pieces.at(i);
    if (p->trt != 0 || grid.empty() || !picture) return 0;
    const int w0 = grid[0]->cellW, h0 = grid[0]->cellH;
    const double W = picture->quad.v[3].x - picture->quad.v[0].x;
    const double H = picture->quad.v[1].y - picture->quad.v[0].y;
    const int homeX = static_cast<int>(JGAMENAME->centreX - 0.5 * W + w0 / 2) + w0 * p->col;
    const int homeY = static_cast<int>(JGAMENAME->centreY - 0.5 * H + h0 / 2) + h0 * p->row;
    const int dx = homeX - static_cast<int>(p->sprite->x);
    const int dy = homeY - static_cast<int>(p->sprite->y);
    const int d =
        static_cast<int>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
    if (d < p->cellW / 3 || d < p->cellH / 3) {
        MovePieceAt(i, static_cast<float>(dx), static_cast<float>(dy));
        FixPiece(i);
        return 1;
    }
    return 0;
}

void PUZZLE_PIECES_SYSTEM::FixPiece(int i) {
    PUZZLE_PIECE* p = pieces.at(i);
    if (p->nstr == 0) {
        p->fixed = 1;
        return;
    }
    for (PUZZLE_PIECE* q : pieces)
        if (q->nstr == p->nstr) q->fixed = 1;
}

void PUZZLE_PIECES_SYSTEM::ClearGroupInPocket(int group) {
    for (PUZZLE_PIECE* p : pieces)
        if (p->nstr == group) p->BK = 0;
}

void PUZZLE_PIECES_SYSTEM::MovePickedToPocket(bool in) {
    const bool open = PocketOpen();
    for (PUZZLE_PIECE* p : pieces) {
        if (!p->picked || p->nstr != 0) continue;
        p->BK = in ? 1 : 0;
        if (in && !open) PlaceInClosedPocket(p);
    }
}

bool PUZZLE_PIECES_SYSTEM::PocketOpen() const {
    return hooks.pocketOpen && hooks.pocketOpen();
}
bool PUZZLE_PIECES_SYSTEM::PocketSliding() const {
    return hooks.pocketSliding && hooks.pocketSliding();
}
bool PUZZLE_PIECES_SYSTEM::MouseOverPocket() {
    return hooks.mouseOverPocket && hooks.mouseOverPocket();
}
int PUZZLE_PIECES_SYSTEM::PocketWidth() const {
    return static_cast<int>(0.6 * JINNAME->GetScreenWidth());
}
int PUZZLE_PIECES_SYSTEM::PocketHeight() const {
    return static_cast<int>(0.6 * JINNAME->GetScreenHeight());
}
void PUZZLE_PIECES_SYSTEM::PocketOffset(float& ox, float& oy) const {
    ox = oy = 0;
    if (hooks.pocketOffset) hooks.pocketOffset(ox, oy);
}

void PUZZLE_PIECES_SYSTEM::PlaceInClosedPocket(PUZZLE_PIECE* p) {
    const int w0 = grid.empty() ? p->cellW : grid[0]->cellW;
    // A cell larger than the pocket still lands inside it, at its corner.
    const int y = RandomInt(&JGAMENAME->seed, 0, std::max(0, PocketHeight() - w0), 0);
    const int x = RandomInt(&JGAMENAME->seed, 0, std::max(0, PocketWidth() - w0), 0);
    p->sprite->x = static_cast<float>(x);
    p->sprite->y = static_cast<float>(y);
    p->targetX = x;
    p->targetY = y;
    p->flyVX = p->flyVY = 0;
}

void PUZZLE_PIECES_SYSTEM::ClearBand() {
    if (bandSprite) {
        bandSprite->x = bandSprite->y = 0;
        bandSprite->SetSize(0, 0);
    }
    bandStartX = bandStartY = bandEndX = bandEndY = 0;
    bandOn = 0;
}

void PUZZLE_PIECES_SYSTEM::StartRubberBand() {
    ClearBand();
    ClearPicked();
    dragged = 0;
    bandOn = 1;
    bandStartX = bandEndX = input->x;
    bandStartY = bandEndY = input->y;
    if (bandSprite) {
        bandSprite->x = static_cast<float>(input->x);
        bandSprite->y = static_cast<float>(input->y);
    }
}

void PUZZLE_PIECES_SYSTEM::SelectInRect() {
    const bool pocketOpen = PocketOpen();
    size_t i = 0;
    while (i < pieces.size()) {
        PUZZLE_PIECE* p = curPiece2 = pieces[i];
        if (!p->InRect(bandStartX, bandStartY, bandEndX, bandEndY)) {
            p->picked = 0;
            ++i;
            continue;
        }
        if (IsFramePiece(p) || (p->BK && !pocketOpen) || p->fixed) {
            ++i;
            continue;
        }
        if (!overPocket) {
            if (!p->BK) p->picked = 1;
        } else if (p->BK) {
            p->picked = 1;
        }
        if (p->nstr != 0 && (!overPocket || p->BK)) {
            const int next = PickGroupAt(static_cast<int>(i));
            i = std::max(static_cast<size_t>(next), i + 1);
            continue;
        }
        ++i;
    }
}

void PUZZLE_PIECES_SYSTEM::EndRubberBand() {
    int c = 0, r = -1;
    for (const PUZZLE_PIECE* p : grid) {
        if (!p->picked) continue;
        const int g = p->nstr;
        if (g != r) c += 1;
        if (r == -1 && g != 0) r = g;
        if (c > 1) return;
    }
    ClearPicked();
}

int PUZZLE_PIECES_SYSTEM::PickGroupAt(int i) {
    const int g = pieces.at(i)->nstr;
    bool inRun = false;
    for (size_t k = 0; k < pieces.size(); ++k) {
        PUZZLE_PIECE* p = pieces[k];
        if (p->nstr == g) {
            p->picked = 1;
            inRun = true;
        } else if (inRun) {
            return static_cast<int>(k);
        }
    }
    return static_cast<int>(pieces.size());
}

void PUZZLE_PIECES_SYSTEM::RotateGroup(int group, int x, int y) {
    for (PUZZLE_PIECE* p : pieces)
        if (p->nstr == group && p->spin <= 0)
            p->RotateAround(static_cast<float>(x), static_cast<float>(y));
}

}  // namespace GAME
