#include <algorithm>
#include <cmath>

#include "ST/grafix.h"
#include "ST/partic.h"

namespace {
constexpr uint16_t kQuadIndex[6] = {0, 2, 1, 0, 3, 2};
constexpr int kPointBatch = 500;
}  // namespace

float PercentToUnit(int p) {
    if (p < 0) p = 0;
    if (p > 100) p = 100;
    return float(p) / 100.0f;
}

void JGRAFIX::DrawQuad(int mode) {
    SendTriangles(CurrentState(), staging, 4, kQuadIndex, mode == 1 ? 6 : 3);
}

void JGRAFIX::SpriteCorners(const JQUAD& r, float x, float y, float sx, float sy, float angle,
                            int px, int py, float out[4][2]) {
    if (sy == 0.0f) sy = sx;
    float w = r.v[3].x - r.v[0].x;
    float h = r.v[1].y - r.v[0].y;
    float left = -float(px) * sx, top = -float(py) * sy;
    float right = (w - float(px)) * sx, bottom = (h - float(py)) * sy;
    const float corner[4][2] = {{left, top}, {left, bottom}, {right, bottom}, {right, top}};
    if (angle == 0.0f) {
        for (int i = 0; i < 4; ++i) {
            out[i][0] = corner[i][0] + x;
            out[i][1] = corner[i][1] + y;
        }
        return;
    }
    float c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < 4; ++i) {
        float a = corner[i][0], b = corner[i][1];
        out[i][0] = a * c - b * s + x;
        out[i][1] = a * s + b * c + y;
    }
}

namespace {

// a + (b - a) t, exactly a at 0 and b at 1, so an edge that is not trimmed stays where it was.
float Lerp(float a, float b, float t) {
    if (t == 0.0f) return a;
    if (t == 1.0f) return b;
    return a + (b - a) * t;
}

// The span [lo, hi] of texel coordinates (0..size) a draw must keep: a linear or nearest sample
// at c reads texels floor(c - 0.5) and floor(c + 0.5) (mod size), so samples outside
// [first - 0.5, last + 1.5] read only zeros; one texel of margin on each side keeps float
// rounding well inside. Content at a texture edge wraps around (repeat addressing), so then
// the whole span stays.
void KeptSpan(int first, int last, int size, float& lo, float& hi) {
    lo = 0.0f;
    hi = float(size);
    if (first <= 0 || last >= size - 1) return;
    lo = float(first - 1);
    hi = float(last + 2);
}

}  // namespace

void JGRAFIX::DrawSprite(const JQUAD& r, float x, float y, float sx, float sy, float angle, int px,
                         int py) {
    float pos[4][2];
    SpriteCorners(r, x, y, sx, sy, angle, px, py, pos);
    float z = PercentToUnit(r.depth);
    for (int i = 0; i < 4; ++i)
        staging[i] = {pos[i][0], pos[i][1], z, r.colour, r.v[i].u, r.v[i].v};
    SetTexture(r.tex);
    SetBlendMode(r.blend);
    // Blended, a texel of zero leaves the target as it is (its alpha is the source factor).
    if (blendOn && !TrimQuadToContent(r.tex, staging)) return;
    DrawQuad(1);
}

bool TrimQuadToContent(const plat::gpu::Texture* t, plat::gpu::Vertex quad[4]) {
    if (!t || !t->contentKnown || t->renderTarget) return true;
    // Only the plain layout: u along 0 -> 3, v along 0 -> 1, within one copy of the texture.
    const float u0 = quad[0].u, u1 = quad[3].u, v0 = quad[0].v, v1 = quad[1].v;
    if (quad[1].u != u0 || quad[2].u != u1 || quad[3].v != v0 || quad[2].v != v1 || !(u0 >= 0.0f) ||
        !(u1 > u0) || u1 > 1.0f || !(v0 >= 0.0f) || !(v1 > v0) || v1 > 1.0f)
        return true;
    const plat::gpu::Texture::Rect& c = t->content;
    if (c.x1 < c.x0 || c.y1 < c.y0) return false;  // nothing but zeros: nothing to draw
    float loX, hiX, loY, hiY;
    KeptSpan(c.x0, c.x1, t->w, loX, hiX);
    KeptSpan(c.y0, c.y1, t->h, loY, hiY);
    const float W = float(t->w), H = float(t->h);
    const float ua = std::max(u0 * W, loX), ub = std::min(u1 * W, hiX);
    const float va = std::max(v0 * H, loY), vb = std::min(v1 * H, hiY);
    if (!(ua < ub) || !(va < vb)) return false;
    // Fractions along the quad: exactly 0 and 1 where a side is kept.
    const float spanU = (u1 - u0) * W, spanV = (v1 - v0) * H;
    const float ta = ua == u0 * W ? 0.0f : (ua - u0 * W) / spanU;
    const float tb = ub == u1 * W ? 1.0f : (ub - u0 * W) / spanU;
    const float sa = va == v0 * H ? 0.0f : (va - v0 * H) / spanV;
    const float sb = vb == v1 * H ? 1.0f : (vb - v0 * H) / spanV;
    if (ta == 0.0f && tb == 1.0f && sa == 0.0f && sb == 1.0f) return true;
    const plat::gpu::Vertex q[4] = {quad[0], quad[1], quad[2], quad[3]};
    // Corner (t, s) of the quad: t along the top and bottom edges, s from top to bottom.
    auto at = [&](int i, float t, float s, float u, float v) {
        const float topX = Lerp(q[0].x, q[3].x, t), topY = Lerp(q[0].y, q[3].y, t);
        const float botX = Lerp(q[1].x, q[2].x, t), botY = Lerp(q[1].y, q[2].y, t);
        quad[i].x = Lerp(topX, botX, s);
        quad[i].y = Lerp(topY, botY, s);
        quad[i].u = u;
        quad[i].v = v;
    };
    const float uA = ta == 0.0f ? u0 : ua / W, uB = tb == 1.0f ? u1 : ub / W;
    const float vA = sa == 0.0f ? v0 : va / H, vB = sb == 1.0f ? v1 : vb / H;
    at(0, ta, sa, uA, vA);
    at(1, ta, sb, uA, vB);
    at(2, tb, sb, uB, vB);
    at(3, tb, sa, uB, vA);
    return true;
}

void JGRAFIX::DrawLine(float x1, float y1, float x2, float y2, uint32_t colour) {
    if (!dev) return;
    plat::gpu::Vertex v[2] = {{x1, y1, 1.0f, colour, 0, 0}, {x2, y2, 1.0f, colour, 0, 0}};
    plat::gpu::State st = CurrentState();
    st.tex = nullptr;
    SendLines(st, v, 2);
}

void JGRAFIX::DrawFrameRect(float x1, float y1, float x2, float y2, uint32_t lineColour,
                            uint32_t fillColour) {
    staging[0] = {x1, y1, 1.0f, fillColour, 0, 0};
    staging[1] = {x1, y2, 1.0f, fillColour, 0, 0};
    staging[2] = {x2, y2, 1.0f, fillColour, 0, 0};
    staging[3] = {x2, y1, 1.0f, fillColour, 0, 0};
    JINTEX keep = curTex;
    curTex = nullptr;
    DrawQuad(1);
    curTex = keep;
    DrawLine(x1, y1, x1, y2, lineColour);
    DrawLine(x1, y1, x2, y1, lineColour);
    DrawLine(x1, y2, x2, y2, lineColour);
    DrawLine(x2, y2, x2, y1, lineColour);
}

void JGRAFIX::FillRect(float x, float y, uint32_t colour, float size) {
    staging[0] = {x, y, 1.0f, colour, 0, 0};
    staging[1] = {x, y + size, 1.0f, colour, 0, 0};
    staging[2] = {x + size, y + size, 1.0f, colour, 0, 0};
    staging[3] = {x + size, y, 1.0f, colour, 0, 0};
    SetTexture(nullptr);
    SetBlendMode(1);
    DrawQuad(1);
}

void JGRAFIX::DrawPoints(JINTEX tex, float pointSize, int blend, const GPU_POINT* pts, int n) {
    SetTexture(tex);
    SetBlendMode(blend);
    if (!dev || !pts) return;
    plat::gpu::State st = CurrentState();
    for (int at = 0; at < n; at += kPointBatch)
        SendPoints(st, pts + at, std::min(kPointBatch, n - at), pointSize);
}

void JGRAFIX::DrawPoints(JIN::PARTIC* e) {
    if (!e || e->ParticleCount() == 0) return;
    SetTexture(e->texture);
    SetBlendMode(e->blend);
    if (!dev) return;
    float size = e->sizeFactor * float(e->texHeight);
    plat::gpu::State st = CurrentState();
    GPU_POINT batch[kPointBatch];
    int n = 0;
    for (int i = 0; i < e->ParticleCount(); ++i) {
        const JIN::PARTICLE& p = e->ParticleAt(i);
        if (!p.alive) continue;
        batch[n++] = {p.x, p.y, p.z, p.colour};
        if (n == kPointBatch) {
            SendPoints(st, batch, n, size);
            n = 0;
        }
    }
    if (n > 0) SendPoints(st, batch, n, size);
}
