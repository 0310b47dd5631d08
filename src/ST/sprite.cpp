#include "ST/sprite.h"

#include "ST/app.h"
#include "ST/filesys.h"

JSPRITE::JSPRITE(JINTEX texture) : render(JINNAME) { InitQuad(texture, 0.01f); }

JSPRITE::JSPRITE(const char* name) : render(JINNAME) {
    JINTEX texture = nullptr;
    if (render && name) {
        texture = fileSys.chPackName
                      ? render->TextureLoadZip(fileSys.chPackName, name, fileSys.chPackPass)
                      : render->TextureLoad(name);
    }
    InitQuad(texture, 0.0f);
}

void JSPRITE::InitQuad(JINTEX texture, float inset) {
    imageWidth = levelWidth = render ? render->lastTexW : 0;
    imageHeight = levelHeight = render ? render->lastTexH : 0;
    const float w = static_cast<float>(imageWidth), h = static_cast<float>(imageHeight);
    const float u = (levelWidth > 0 ? w / static_cast<float>(levelWidth) : 1.0f) - inset;
    const float v = (levelHeight > 0 ? h / static_cast<float>(levelHeight) : 1.0f) - inset;
    quad.v[0] = {0.0f, 0.0f, 0.0f, 0.0f};
    quad.v[1] = {0.0f, h, 0.0f, v};
    quad.v[2] = {w, h, u, v};
    quad.v[3] = {w, 0.0f, u, 0.0f};
    quad.tex = texture;
    quad.blend = 1;
    quad.depth = 50;
    quad.colour = 0xFFFFFFFF;
    pivotX = imageWidth / 2;
    pivotY = imageHeight / 2;
}

JSPRITE::~JSPRITE() {
    if (render && quad.tex) render->TextureRelease(quad.tex);
    quad.tex = nullptr;
}

int JSPRITE::Draw(int) { return Render(x, y, sx, sy, angle, pivotX, pivotY); }

int JSPRITE::DrawAt(float atX, float atY) { return Render(atX, atY, sx, sy, angle, pivotX, pivotY); }

int JSPRITE::Render(float atX, float atY, float scaleX, float scaleY, float turn, int px, int py) {
    if (render) render->DrawSprite(quad, atX, atY, scaleX, scaleY, turn, px, py);
    return 0;
}

void JSPRITE::SetSize(int w, int h) {
    const float right = quad.v[0].x + static_cast<float>(w);
    const float bottom = quad.v[0].y + static_cast<float>(h);
    quad.v[3].x = right;
    quad.v[2].x = right;
    quad.v[1].y = bottom;
    quad.v[2].y = bottom;
}

void JSPRITE::SetUV(float leftU, float topV, float rightU, float bottomV) {
    quad.v[0].u = leftU, quad.v[0].v = topV;
    quad.v[1].u = leftU, quad.v[1].v = bottomV;
    quad.v[2].u = rightU, quad.v[2].v = bottomV;
    quad.v[3].u = rightU, quad.v[3].v = topV;
}

void JSPRITE::FitUV() {
    const float quadW = static_cast<float>(static_cast<int>(quad.v[3].x - quad.v[0].x));
    const float quadH = static_cast<float>(static_cast<int>(quad.v[1].y - quad.v[0].y));
    SetUV(0.0f, 0.0f, imageWidth > 0 ? quadW / static_cast<float>(imageWidth) : 0.0f,
          imageHeight > 0 ? quadH / static_cast<float>(imageHeight) : 0.0f);
}

void JSPRITE::ClampUV() {
    auto clamp = [](float& c) {
        if (c == 0.0f)
            c = 0.005f;
        else if (c == 1.0f)
            c = 0.995f;
    };
    for (JQUAD_VERTEX& corner : quad.v) {
        clamp(corner.u);
        clamp(corner.v);
    }
}

void JSPRITE::SetAnchor(int code) {
    const JQUAD_VERTEX& tl = quad.v[0];
    const JQUAD_VERTEX& bl = quad.v[1];
    const JQUAD_VERTEX& br = quad.v[2];
    const JQUAD_VERTEX& tr = quad.v[3];
    const float w = tr.x - tl.x;
    const float h = br.y - tl.y;
    auto set = [this](float px, float py) {
        pivotX = static_cast<int>(px);
        pivotY = static_cast<int>(py);
    };
    switch (code) {
    case 0: set(w / 2, h / 2); break;
    case 1: set(0, 0); break;
    case 2: set(w, 0); break;
    case 3: set(0, bl.y); break;
    case 4: set(br.x, br.y); break;
    case 5: set((br.x - tl.x) / 2, 0); break;
    case 7: set(0, h / 2); break;
    case 8: set(br.x, h / 2); break;
    default: break;
    }
}

double JSPRITE::DistanceInHeights(int px, int py) const {
    return DistanceTo(px, py) / static_cast<double>(imageHeight);
}
