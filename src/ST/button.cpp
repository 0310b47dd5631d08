#include "ST/button.h"

#include <cmath>

#include "ST/app.h"
#include "ST/font.h"
#include "ST/grafix.h"
#include "ST/input.h"
#include "ST/sound.h"
#include "ST/timer.h"

int CircleHit(const JINPUT* input, float x, float y, float r) {
    const double dx = double(input->x) - x;
    const double dy = double(input->y) - y;
    return std::sqrt(dx * dx + dy * dy) < r ? 1 : 0;
}

bool MouseInRect(const JINPUT* input, int left, int top, int w, int h) {
    const JPOINT p{input->x, input->y};
    return PointInRect(&p, left, top, w, h);
}

// ---- JBUTTON ----

JBUTTON::JBUTTON(JINTEX texture) : JSPRITE(texture), input(JINPUTNAME) {
    frameWidth = render->TextureWidth(quad.tex);
    frameHeight = render->TextureHeight(quad.tex);
}

JBUTTON::JBUTTON(const char* name) : JSPRITE(name), input(JINPUTNAME) {
    frameWidth = int(quad.v[2].x);
    frameHeight = int(quad.v[2].y);
}

void JBUTTON::SetFrameSize(int w, int h) {
    frameWidth = w;
    frameHeight = h;
    SetSize(w, h);
}

bool JBUTTON::HitTest() const {
    const int left = int(x - sx * float(frameWidth / 2));
    const int top = int(y - sy * float(frameHeight / 2));
    const int w = int(sx * float(frameWidth));
    const int h = int(sy * float(frameHeight));
    return MouseInRect(input, left, top, w, h);
}

int JBUTTON::Update(int, float) {
    if (!HitTest()) return 0;
    if (input->doubleClick) return 3;
    if (input->left == 1) return 1;
    if (input->right == 1) return 2;
    return 0;
}

double JBUTTON::DistanceInHeights(int px, int py) const {
    return DistanceTo(px, py) / double(frameHeight);
}

// ---- JBUTTONMAP4 ----

JBUTTONMAP4::JBUTTONMAP4(const char* name) : JSPRITE(name), input(JINPUTNAME) {
    frameWidth = imageWidth / 4;
    frameHeight = imageHeight;
    sx = 0.25f;
    sy = 1.0f;
    SetUV(0.0f, 0.0f, 0.25f, 1.0f);
}

void JBUTTONMAP4::SetScale(float scaleX, float scaleY) {
    sx = 0.25f * scaleX;
    sy = scaleY;
}

void JBUTTONMAP4::ShowFrame(int frame) {
    SetUV(0.25f * float(frame), 0.0f, 0.25f * float(frame) + 0.25f, 1.0f);
}

bool JBUTTONMAP4::MouseInside() const {
    return MouseInRect(input, int(x - float(frameWidth / 2)), int(y - float(frameHeight / 2)), frameWidth,
                       frameHeight);
}

int JBUTTONMAP4::Update(int, float) {
    state = NORMAL;
    if (MouseInside()) {
        // The click frame keeps the frame shown before: the owner usually reacts at once.
        if (pressed && input->left == -1) return 1;
        state = HOVER;
        if (input->left == 1) {
            state = PRESSED;
            pressed = 1;
        } else if (pressed && input->left != 0) {
            state = PRESSED;
        } else {
            pressed = 0;
        }
    } else {
        pressed = 0;
    }
    if (!enabled) state = DISABLED;
    ShowFrame(state);
    return 0;
}

// ---- NEAREST_BUTTON_SCOPE ----

NEAREST_BUTTON_SCOPE::NEAREST_BUTTON_SCOPE(std::initializer_list<JBUTTONMAP4*> buttons) {
    double best = 0.0;
    for (JBUTTONMAP4* b : buttons) {
        if (!b || !b->input || !b->MouseInside()) continue;
        const double dx = double(b->input->x) - double(b->x), dy = double(b->input->y) - double(b->y);
        const double d = dx * dx + dy * dy;
        if (!owner || d < best) {
            owner = b;
            best = d;
        }
    }
    for (JBUTTONMAP4* b : buttons) {
        if (!b || b == owner || !b->input || !b->MouseInside()) continue;
        if (moved.empty()) {
            away = *b->input;
            away.x = away.y = -1000000;
        }
        moved.emplace_back(b, b->input);
        b->input = &away;
    }
}

NEAREST_BUTTON_SCOPE::~NEAREST_BUTTON_SCOPE() {
    for (auto& [button, input] : moved) button->input = input;
}

// ---- BUTTONACT ----

BUTTONACT::BUTTONACT(const char* name, Callback cb) : JBUTTONMAP4(name), callback(cb) {
    state = NORMAL;
}

BUTTONACT::BUTTONACT(const char* name, CallbackArg cb, int32_t arg)
    : JBUTTONMAP4(name), callbackArg(cb), argument(arg) {
    state = NORMAL;
}

void BUTTONACT::PlayHoverSound() {
    JSOUND::Play(hoverSound);
    hoverPlayed = 1;
}

int BUTTONACT::Update(int code, float step) {
    if (hintFont && !hint.empty()) {
        // The state is the one left by the previous update.
        if (state == HOVER) {
            hoverTime += JGAMENAME->timer.GetDelta();
            if (hoverTime > 0.0f) {
                hintVisible = 1;
                hoverTime = 0.0f;
            }
        } else {
            hintVisible = 0;
        }
    }
    const int r = JBUTTONMAP4::Update(code, step);
    if (state != HOVER)
        ResetHoverSound();
    else if (!hoverPlayed)
        PlayHoverSound();
    if (r == 0) return 0;
    if (callback) callback();
    if (callbackArg) callbackArg(argument);
    return 1;
}

int BUTTONACT::Draw(int code) {
    JSPRITE::Draw(code);
    return 0;
}

void BUTTONACT::Rest() {
    pressed = 0;
    hintVisible = 0;
    ResetHoverSound();
    if (enabled) {
        state = NORMAL;
        ShowFrame(NORMAL);
    }
}

void BUTTONACT::DrawHint() {
    if (!hintVisible || !hintFont) return;
    const int lineHeight = hintFont->lineHeight;
    const int t = hintFont->TextWidth(hint.c_str());
    const float e = y - 0.5f * float(frameHeight) * sy;
    render->DrawFrameRect(int(x - float(t / 2)), int(e - 0.7f * float(lineHeight)),
                          int(x + float(t / 2) + 8.0f), int(e + 0.9f * float(lineHeight)),
                          hintBorder, hintFill);
    const uint32_t saved = hintFont->page->quad.colour;
    hintFont->align = FONT_CENTRE;
    hintFont->page->quad.colour = hintColour;
    // Interface texts double a literal percent sign; the font shows "%%" as "%".
    hintFont->DrawPrintf(int(x), int(e), hint.c_str());
    hintFont->page->quad.colour = saved;
}

// ---- JBUTTONCHK ----

JBUTTONCHK::JBUTTONCHK(const char* name) : JSPRITE(name), input(JINPUTNAME) {
    radius = imageHeight / 2;
    sx = 0.5f;
    sy = 1.0f;
}

int JBUTTONCHK::Update(int, float) {
    if (CircleHit(input, x, y, float(radius)) && input->left == 1) {
        ticked = 1 - ticked;
        return 1;
    }
    return 0;
}

int JBUTTONCHK::Draw(int) {
    if (layered || !ticked) {
        SetUV(0.0f, 0.0f, 0.5f, 1.0f);
        JSPRITE::Draw(0);
    }
    if (ticked) {
        SetUV(0.5f, 0.0f, 1.0f, 1.0f);
        JSPRITE::Draw(0);
    }
    return 0;
}
