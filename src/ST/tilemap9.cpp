#include "ST/tilemap9.h"

#include <algorithm>

#include "ST/app.h"
#include "ST/grafix.h"
#include "ST/timer.h"

namespace GAME {

namespace {

int Trunc(float v) {
    return int(v);
}

}  // namespace

JTILE_MAP_9::JTILE_MAP_9(const char* topLeft, const char* top, const char* topRight,
                         const char* left, const char* centre, const char* right,
                         const char* bottomLeft, const char* bottom, const char* bottomRight) {
    const char* names[kParts] = {topLeft, top,        topRight, left,       centre,
                                 right,   bottomLeft, bottom,   bottomRight};
    for (int i = 0; i < kParts; ++i) part[i] = new JSPRITE(names[i] ? names[i] : "");
}

JTILE_MAP_9::~JTILE_MAP_9() {
    for (JSPRITE*& p : part) {
        delete p;
        p = nullptr;
    }
}

float JTILE_MAP_9::PartWidth(Part p) const {
    return part[p]->quad.v[3].x;
}
float JTILE_MAP_9::PartHeight(Part p) const {
    return part[p]->quad.v[1].y;
}

void JTILE_MAP_9::SetPosition(int px, int py) {
    x = float(px);
    y = float(py);
    const float fx = float(px), fy = float(py);
    part[C]->x = fx;
    part[C]->y = fy;
    const int hw = Trunc(PartWidth(C) / 2);
    const int hh = Trunc(PartHeight(C) / 2);

    JSPRITE* tl = part[TL];
    tl->x = float(px - Trunc(PartWidth(TL) / 2 + float(hw)));
    tl->y = float(py - Trunc(PartHeight(TL) / 2 + float(hh)));
    part[T]->x = fx;
    part[T]->y = float(Trunc(tl->y));
    part[TR]->x = float(Trunc(PartWidth(TR) / 2 + float(hw)) + px);
    part[TR]->y = float(Trunc(tl->y));
    part[L]->x = float(Trunc(tl->x));
    part[L]->y = fy;
    part[R]->x = float(Trunc(part[TR]->x));
    part[R]->y = fy;
    part[BL]->x = float(Trunc(tl->x));
    part[BL]->y = float(Trunc(PartHeight(BL) / 2 + float(hh)) + py);
    part[B]->x = fx;
    part[B]->y = part[BL]->y;
    part[BR]->x = float(Trunc(part[R]->x));
    part[BR]->y = part[BL]->y;

    // Corners of different sizes leave the outer box off-centre; move all parts back.
    const int right = Trunc(part[BR]->x + PartWidth(BR) / 2);
    const int left = Trunc(tl->x - PartWidth(TL) / 2);
    const int bottom = Trunc(part[BR]->y + PartHeight(BR) / 2);
    const int top = Trunc(tl->y - PartHeight(TL) / 2);
    const int dx = px - (right + left) / 2;
    const int dy = py - (bottom + top) / 2;
    for (JSPRITE* p : part) {
        p->x += float(dx);
        p->y += float(dy);
    }
}

void JTILE_MAP_9::LayoutParts(int left, int top, int right, int bottom) {
    JSPRITE* tl = part[TL];
    part[BR]->x = float(Trunc(float(right) - PartWidth(BR) / 2));
    part[BR]->y = float(Trunc(float(bottom) - PartHeight(BR) / 2));
    part[TR]->x = part[BR]->x;
    part[TR]->y = tl->y;
    part[BL]->x = tl->x;
    part[BL]->y = part[BR]->y;

    // Corners wider than the rectangle leave no room: the middle collapses to
    // nothing rather than turning inside out.
    const int cw =
        std::max(0, Trunc((float(right) - PartWidth(TR)) - (float(left) + PartWidth(TL))));
    const int ch =
        std::max(0, Trunc((float(bottom) - PartHeight(BL)) - (float(top) + PartHeight(TL))));
    JSPRITE* c = part[C];
    c->SetSize(cw, ch);
    c->SetAnchor(0);
    c->FitUV();
    c->x = float(Trunc((float(left) + PartWidth(TL) + float(right) - PartWidth(TR)) / 2));
    c->y = float(Trunc((float(top) + PartHeight(TL) + float(bottom) - PartHeight(BL)) / 2));

    for (Part e : {T, B}) {
        part[e]->SetSize(cw, Trunc(PartHeight(e)));
        part[e]->SetAnchor(0);
        part[e]->FitUV();
    }
    part[T]->x = float(Trunc(x));
    part[T]->y = float(Trunc(tl->y));
    part[B]->x = float(Trunc(x));
    part[B]->y = float(Trunc(part[BL]->y));
    for (Part e : {L, R}) {
        part[e]->SetSize(Trunc(PartWidth(e)), ch);
        part[e]->SetAnchor(0);
        part[e]->FitUV();
    }
    part[L]->x = float(Trunc(tl->x));
    part[L]->y = float(Trunc(y));
    part[R]->x = float(Trunc(part[BR]->x));
    part[R]->y = float(Trunc(y));

    for (int i = 0; i < kParts; ++i)
        if (i != C) part[i]->ClampUV();
}

void JTILE_MAP_9::Resize(int w, int h) {
    w = std::max(w, Trunc(PartWidth(TL) + PartWidth(BR)));
    h = std::max(h, Trunc(PartHeight(TL) + PartHeight(BR)));
    const int left = Trunc(part[TL]->x - PartWidth(TL) / 2);
    const int top = Trunc(part[TL]->y - PartHeight(TL) / 2);
    LayoutParts(left, top, left + w, top + h);
    SetPosition(Trunc(x), Trunc(y));
}

void JTILE_MAP_9::ReleaseTileTexture(int tileId) {
    const int row = tileId / 10, col = tileId % 10;
    if (row < 1 || row > 3 || col < 1 || col > 3) return;
    JSPRITE* p = part[(row - 1) * 3 + (col - 1)];
    if (!p->quad.tex) return;
    p->render->TextureRelease(p->quad.tex);
    p->quad.tex = nullptr;
}

void JTILE_MAP_9::SetColour(uint32_t c) {
    colour = c;
    for (JSPRITE* p : part) p->quad.colour = c;
}

int JTILE_MAP_9::Draw(int) {
    for (Part p : {BL, B, BR, TL, T, TR, L, C, R})
        if (part[p]->quad.tex) part[p]->Draw(0);
    return 0;
}

}  // namespace GAME

namespace JIN {

JANIMATION::JANIMATION(const char* texName, int rows_, int columns_, int frameCount_, float rate_)
    : JSPRITE(texName ? texName : "") {
    sheetWidth = imageWidth;
    sheetHeight = imageHeight;
    // A sheet described with no rows or columns shows itself whole.
    columns = columns_ > 0 ? columns_ : 1;
    rows = rows_ > 0 ? rows_ : 1;
    frameCount = frameCount_;
    rate = rate_;
    SetSize(sheetWidth / columns, sheetHeight / rows);
    SetAnchor(0);
    playing = 1;
    SetFrame(1);
}

void JANIMATION::SetFrame(int n) {
    if (n <= 0 || frameCount <= 0) return;
    frameTime = 0;
    n %= frameCount;
    if (n == 0) n = frameCount;
    const int r = int(double(n) / columns + 0.999);
    const int c = n - 1 - columns * (r - 1);
    SetUV(float(c) / float(columns), float(r - 1) / float(rows), float(c + 1) / float(columns),
          float(r) / float(rows));
    frame = n;
}

int JANIMATION::Update(int, float step) {
    if (!playing) return 0;
    const float dt = step != 0.0f ? step : JGAMENAME->timer.GetDelta();
    frameTime += dt * rate;
    if (frameTime >= 1.0f) SetFrame(frame + 1);
    return 0;
}

}  // namespace JIN
