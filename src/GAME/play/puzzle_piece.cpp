#include "GAME/play/puzzle_piece.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ST/app.h"
#include "ST/sprite.h"
#include "ST/timer.h"
#include "platform/system.h"

namespace {

// Three spellings of a quarter turn meet here; each keeps its own rounding.
constexpr double kQuarterSetup = 1.570796325;
constexpr double kQuarterStep = 1.5708;
constexpr float kQuarterDone = 1.5707960f;  // a little below pi / 2
constexpr float kFullTurn = 6.2831898f;

// Every point (x, y) of the outline becomes (-y, x): a quarter turn clockwise on screen.
void TurnOutline(OUTLINE_POINT* head) {
    for (OUTLINE_POINT* n = head ? head->next : nullptr; n; n = n->next) {
        const float x = n->x;
        n->x = -n->y;
        n->y = x;
    }
}

}  // namespace

void MakePointList(const CUT_POINT* points, OUTLINE_POINT* head, int n) {
    for (int i = 0; i < n; ++i) {
        OUTLINE_POINT* node = new OUTLINE_POINT;
        node->index = i;
        node->x = float(points[i].x);
        node->y = float(points[i].y);
        node->next = head->next;
        head->next = node;
    }
}

bool PointInPolygon(const OUTLINE_POINT* head, int cx, int cy, int px, int py) {
    if (!head || !head->next) return false;
    const int tx = px - cx;
    const int ty = py - cy;
    const OUTLINE_POINT* last = head->next;
    while (last->next) last = last->next;
    bool inside = false;
    const OUTLINE_POINT* j = last;
    for (const OUTLINE_POINT* i = head->next; i; j = i, i = i->next) {
        const int xi = int(i->x), yi = int(i->y);
        const int xj = int(j->x), yj = int(j->y);
        if ((ty > yi) != (ty > yj)) {
            const int x = (ty - yi) * (xj - xi) / (yj - yi) + xi;
            if (tx > x) inside = !inside;
        }
    }
    return inside;
}

void FreePiece(PUZZLE_PIECE* piece) {
    if (!piece) return;
    delete piece->sprite;
    piece->sprite = nullptr;
    OUTLINE_POINT* n = piece->outline;
    while (n) {
        OUTLINE_POINT* next = n->next;
        delete n;
        n = next;
    }
    piece->outline = nullptr;
}

void PUZZLE_PIECE::SetOutline(OUTLINE_POINT* head) {
    outline = head;
    reach = 0;
    for (const OUTLINE_POINT* n = head ? head->next : nullptr; n; n = n->next)
        reach = std::max({reach, std::abs(int(n->x)), std::abs(int(n->y))});
}

void PUZZLE_PIECE::Setup(PIECE_SETUP s) {
    sprite = new JSPRITE(s.texture);
    sprite->x = float(s.startX);
    sprite->y = float(s.startY);
    targetX = s.targetX;
    targetY = s.targetY;
    const float k = RandomFloat(&JGAMENAME->seed, 0.5f, 0.8f, 0);
    flyVX = int((float(targetX) - sprite->x) * k);
    flyVY = int((float(targetY) - sprite->y) * k);
    row = s.row;
    col = s.col;
    cellW = s.cellW;
    cellH = s.cellH;
    border = s.border ? 1 : 0;
    lift = 0;
    nstr = 0;
    spin = 0;
    hint = 0;
    alpha = 1.0f;
    liftDir = 0;
    picked = 0;
    hover = 0;
    fixed = 0;
    BK = 0;
    pivotX = pivotY = 0;
    trt = s.turns;

    const float theta = float(kQuarterSetup * s.turns);
    sprite->angle = theta;
    const float c = std::cos(theta), sn = std::sin(theta);
    for (OUTLINE_POINT* n = outline ? outline->next : nullptr; n; n = n->next) {
        const float x = n->x, y = n->y;
        n->x = x * c - y * sn;
        n->y = x * sn + y * c;
    }
}

void PUZZLE_PIECE::MoveBy(float dx, float dy) {
    sprite->x += dx;
    sprite->y += dy;
    targetX = int(float(targetX) + dx);
    targetY = int(float(targetY) + dy);
    pivotX += dx;
    pivotY += dy;
    turnStartX += dx;
    turnStartY += dy;
}

void PUZZLE_PIECE::RotateAround(float x, float y) {
    if (fixed) return;
    pivotX = x;
    pivotY = y;
    spin = 0.001f;
    turnStartX = sprite->x;
    turnStartY = sprite->y;
    TurnOutline(outline);
}

void PUZZLE_PIECE::RotateQuarterStep() {
    if (!(spin > 0)) return;
    const float a = float(spin * kQuarterStep);
    const float dx = turnStartX - pivotX;
    const float dy = turnStartY - pivotY;
    if (a < kQuarterDone) {
        sprite->angle = float(kQuarterStep * trt + a);
        const float c = float(std::cos(double(a)));
        const float s = float(std::sin(double(a)));
        sprite->x = pivotX + (dx * c - dy * s);
        sprite->y = pivotY + (dx * s + dy * c);
        targetX = int(sprite->x);
        targetY = int(sprite->y);
        return;
    }
    trt = trt + 1 == 4 ? 0 : trt + 1;
    sprite->angle = float(kQuarterStep) * float(trt);
    if (sprite->angle >= kFullTurn) sprite->angle = 0;
    sprite->x = pivotX - dy;
    sprite->y = pivotY + dx;
    targetX = int(sprite->x);
    targetY = int(sprite->y);
    spin = 0;
}

void PUZZLE_PIECE::ApplyTurns() {
    plat::LogLineOf("rottata", "= ", trt);
    for (int i = 0; i < trt; ++i) {
        plat::LogLineOf("i", "= ", i);
        TurnOutline(outline);
    }
}

bool PUZZLE_PIECE::InRect(int x1, int y1, int x2, int y2) const {
    if (alpha != 1.0f || !sprite) return false;
    const float x = sprite->x, y = sprite->y;
    const float minX = float(x1 < x2 ? x1 : x2), maxX = float(x1 < x2 ? x2 : x1);
    const float minY = float(y1 < y2 ? y1 : y2), maxY = float(y1 < y2 ? y2 : y1);
    return minX < x && x < maxX && minY < y && y < maxY;
}
