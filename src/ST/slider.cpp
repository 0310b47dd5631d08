#include "ST/slider.h"

#include <algorithm>
#include <numbers>

#include "ST/app.h"
#include "ST/button.h"
#include "ST/grafix.h"
#include "ST/input.h"
#include "platform/system.h"

namespace JIN {

SLIDER_TRACK::SLIDER_TRACK(const char* name, bool isVertical)
    : JSPRITE(name), input(JINPUTNAME), vertical(isVertical) {
    w = float(render->TextureWidth(quad.tex));
    h = float(render->TextureHeight(quad.tex));
    length = w / 4.0f + 100.0f;
    knobRadius = h / 2.0f;
    knobX = trackX;
    knobY = trackY;
    KnobAlong() = TrackAlong() + w / 8.0f;
    plat::LogLineOf("sliderX = ", knobX);
}

float SLIDER_TRACK::KnobMin() const { return TrackAlong() + w / 8.0f; }

float SLIDER_TRACK::KnobMax() const { return TrackAlong() + length - w / 8.0f; }

void SLIDER_TRACK::KnobFromPercent() {
    const float along = TrackAlong() + w / 8.0f + percent * (length - w / 4.0f) / 100.0f;
    // A track shorter than the caps has no room: the knob sits at its start.
    KnobAlong() = std::max(KnobMin(), std::min(along, KnobMax()));
}

void SLIDER_TRACK::PercentFromKnob() {
    const float span = (length - w / 4.0f) / 100.0f;
    if (span <= 0.0f) {
        percent = 0.0f;
        return;
    }
    percent = std::clamp((KnobAlong() - TrackAlong() - w / 8.0f) / span, 0.0f, 100.0f);
}

void SLIDER_TRACK::ValueFromPercent() {
    value = minimum + (maximum - minimum) / 100.0f * percent;
    value = std::max(minimum, std::min(value, maximum));
}

void SLIDER_TRACK::PercentFromValue() {
    if (maximum == minimum) {
        percent = 0.0f;
        return;
    }
    percent = std::clamp((value - minimum) * 100.0f / (maximum - minimum), 0.0f, 100.0f);
}

void SLIDER_TRACK::SetValue(float v) {
    value = std::max(minimum, std::min(v, maximum));
    PercentFromValue();
    KnobFromPercent();
}

int SLIDER_TRACK::Drag() {
    // A new press decides afresh: a drag whose release frame was the last update seen must
    // not carry the knob to a press elsewhere.
    if (input->left == 1) dragging = CircleHit(input, knobX, knobY, knobRadius) ? 1 : 0;
    // The release frame (-1) still drags: the knob ends where the button was let go.
    if (!dragging || input->left == 0) {
        dragging = 0;
        return -1;
    }
    prevPercent = percent;
    KnobAlong() = std::max(KnobMin(), std::min(float(vertical ? input->y : input->x), KnobMax()));
    PercentFromKnob();
    ValueFromPercent();
    if (percent == prevPercent) return 0;
    prevPercent = percent;
    return 1;
}

int SLIDER_TRACK::Step(int dir) {
    if (dir < 0 ? !(value > minimum) : !(value < maximum)) return 0;
    // A drag leaves fractional values; the clamp keeps a step from leaving the range.
    SetValue(value + float(dir));
    return 1;
}

int SLIDER_TRACK::LoggedStep(int dir) {
    const char* sign = dir < 0 ? "--" : "++";
    const float before = percent;
    plat::LogLineOf(sign, "b v=", percent, " rv=", value);
    if (!Step(dir)) return 0;
    plat::LogLineOf(sign, "a v=", before, " rv=", value);
    return 1;
}

int SLIDER_TRACK::StepOnTrackEnds() {
    if (input->left != 1) return 0;
    const float endX = vertical ? trackX : trackX + length;
    const float endY = vertical ? trackY + length : trackY;
    if (CircleHit(input, trackX, trackY, h / 2.0f)) return LoggedStep(-1);
    if (CircleHit(input, endX, endY, h / 2.0f)) return LoggedStep(+1);
    return 0;
}

void SLIDER_TRACK::DrawTrack(bool turn) {
    struct Piece {
        int column;
        float width;
        float along, across;
    };
    const float across = vertical ? trackX : trackY;
    const float knobAcross = vertical ? knobX : knobY;
    const Piece pieces[4] = {
        {0, w / 4.0f, TrackAlong() + 3.0f * w / 8.0f, across},
        {1, length - w / 4.0f, TrackAlong() + 5.0f * w / 8.0f, across},
        {2, w / 4.0f, TrackAlong() + length + 3.0f * w / 8.0f, across},
        {3, w / 4.0f, KnobAlong() + 3.0f * w / 8.0f, knobAcross},
    };
    const float savedAngle = angle, savedSx = sx, savedSy = sy;
    if (turn) {
        angle = std::numbers::pi_v<float> / 2.0f;
        sx = sy = 1.0f;
    }
    for (const Piece& p : pieces) {
        SetUV(0.25f * float(p.column), 0.0f, 0.25f * float(p.column) + 0.25f, 1.0f);
        SetSize(int(p.width), int(h));
        if (turn) {
            x = p.across;
            y = p.along;
        } else {
            x = float(int(p.along));
            y = float(int(p.across));
        }
        JSPRITE::Draw(0);
    }
    angle = savedAngle;
    sx = savedSx;
    sy = savedSy;
}

// ---- horizontal ----

JSLIDER::JSLIDER(const char* name) : SLIDER_TRACK(name, false) {}

JSLIDER::~JSLIDER() { plat::LogLine("jslider delete"); }

int JSLIDER::Update(int, float) {
    const int d = Drag();
    if (d >= 0) return d;
    return StepOnTrackEnds();
}

int JSLIDER::Draw(int) {
    DrawTrack(false);
    return 0;
}

JSLIDER_E::JSLIDER_E(const char* slider, const char* minusName, const char* plusName)
    : JSLIDER(slider), minus(new JBUTTONMAP4(minusName)), plus(new JBUTTONMAP4(plusName)) {}

JSLIDER_E::~JSLIDER_E() {
    delete minus;
    delete plus;
    plat::LogLine("jslider delete");
}

int JSLIDER_E::Update(int, float) {
    const int d = Drag();
    if (d >= 0) return d;
    if (minus->Update(0, 0.0f) && Step(-1)) return 1;
    if (plus->Update(0, 0.0f) && Step(+1)) return 1;
    return 0;
}

int JSLIDER_E::Draw(int) {
    DrawTrack(false);
    minus->Draw(0);
    plus->Draw(0);
    return 1;
}

void JSLIDER_E::SetPosition(float px, float py) {
    trackX = px;
    trackY = py;
    knobY = py;
    KnobFromPercent();
    SetLength(length);
}

void JSLIDER_E::SetLength(float len) {
    length = len;
    minus->x = float(int(trackX - float(minus->frameWidth / 8)));
    minus->y = float(int(trackY));
    plus->x = float(int(trackX + length + float(plus->frameWidth / 4)));
    plus->y = float(int(trackY));
}

// ---- vertical ----

JVSLIDER::JVSLIDER(const char* name) : SLIDER_TRACK(name, true) {}

int JVSLIDER::Update(int, float) {
    const int d = Drag();
    if (d >= 0) return d;
    return StepOnTrackEnds();
}

int JVSLIDER::Draw(int) {
    DrawTrack(true);
    return 0;
}

}  // namespace JIN

JVSLIDER_E::JVSLIDER_E(const char* slider, const char* upName, const char* downName)
    : JIN::JVSLIDER(slider), up(new JBUTTONMAP4(upName)), down(new JBUTTONMAP4(downName)) {}

JVSLIDER_E::~JVSLIDER_E() {
    delete up;
    delete down;
}

int JVSLIDER_E::Update(int, float) {
    const int d = Drag();
    if (d >= 0) {
        // The buttons are not updated during a drag; keep their frames in step with it.
        up->ShowFrame(up->state);
        down->ShowFrame(down->state);
        return d;
    }
    if (up->Update(0, 0.0f) && LoggedStep(-1)) return 1;
    if (down->Update(0, 0.0f) && LoggedStep(+1)) return 1;
    return 0;
}

int JVSLIDER_E::Draw(int) {
    if (maximum <= 0.0f) return 0;
    DrawTrack(true);
    up->Draw(0);
    down->Draw(0);
    return 0;
}

void JVSLIDER_E::SetPosition(float px, float py) {
    trackX = px;
    trackY = py;
    knobX = px;
    KnobFromPercent();
    SetLength(length);
}

void JVSLIDER_E::SetLength(float len) {
    length = len;
    up->x = float(int(trackX));
    up->y = float(int(trackY - float(up->frameWidth / 8)));
    down->x = float(int(trackX));
    down->y = float(int(trackY + length + float(down->frameWidth / 4)));
}
