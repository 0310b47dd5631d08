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
    if (!dev) return;
    dev->DrawTriangles(CurrentState(), staging, 4, kQuadIndex, mode == 1 ? 6 : 3);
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

void JGRAFIX::DrawSprite(const JQUAD& r, float x, float y, float sx, float sy, float angle, int px,
                         int py) {
    float pos[4][2];
    SpriteCorners(r, x, y, sx, sy, angle, px, py, pos);
    float z = PercentToUnit(r.depth);
    for (int i = 0; i < 4; ++i)
        staging[i] = {pos[i][0], pos[i][1], z, r.colour, r.v[i].u, r.v[i].v};
    SetTexture(r.tex);
    SetBlendMode(r.blend);
    DrawQuad(1);
}

void JGRAFIX::DrawLine(float x1, float y1, float x2, float y2, uint32_t colour) {
    if (!dev) return;
    plat::gpu::Vertex v[2] = {{x1, y1, 1.0f, colour, 0, 0}, {x2, y2, 1.0f, colour, 0, 0}};
    plat::gpu::State st = CurrentState();
    st.tex = nullptr;
    dev->DrawLines(st, v, 2);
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
        dev->DrawPoints(st, pts + at, std::min(kPointBatch, n - at), pointSize);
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
            dev->DrawPoints(st, batch, n, size);
            n = 0;
        }
    }
    if (n > 0) dev->DrawPoints(st, batch, n, size);
}
