// Sliders: a track with a knob drawn from one texture of four equal columns (start cap,
// middle, end cap, knob), horizontal (JIN::JSLIDER_E, minus and plus buttons) or upright
// (JVSLIDER_E, up and down buttons, the scroll bar of boards and lists). The value stays
// within [minimum, maximum] whatever the order of drags and steps. Main thread only.
#pragma once

#include "ST/sprite.h"

struct JINPUT;
class JBUTTONMAP4;

namespace JIN {

// What the two orientations share: the value, the percent and the knob, tied by one rule
// along the track's axis. Positions are logical pixels.
class SLIDER_TRACK : public JSPRITE {
public:
    SLIDER_TRACK(const char* name, bool vertical);

    int GetFlag() override { return 1; }

    // The rule tying knob, percent and value; each keeps the knob on the track.
    void KnobFromPercent();
    void PercentFromKnob();
    void ValueFromPercent();
    void PercentFromValue();
    // Sets the value (clamped to the range), then the percent and the knob from it.
    void SetValue(float v);

    // Knob range along the axis: from the start point + w/8 to the end point - w/8.
    float KnobMin() const;
    float KnobMax() const;

    float trackX = 100.0f, trackY = 100.0f;  // start point, on the track's centre line
    float length = 0.0f;                     // pixels, start point to end point
    float minimum = 0.0f, maximum = 100.0f;
    float percent = 0.0f, value = 0.0f;
    float prevPercent = 0.0f;
    unsigned char dragging = 0;
    float w = 0.0f, h = 0.0f;  // texture size; w runs along the track
    float knobX = 0.0f, knobY = 0.0f;
    float knobRadius = 0.0f;
    JINPUT* input = nullptr;

protected:
    // Starts, continues or ends a drag. Returns -1 when no drag is going on, else 1 when
    // the percent moved in this update and 0 when it did not.
    int Drag();
    // value +/- 1 when that stays inside the range (dir -1 or +1); 1 when it moved.
    int Step(int dir);
    // Steps on a left press within h/2 of the track's ends (the base classes' own update).
    int StepOnTrackEnds();
    // The four pieces of the track; `turn` draws them turned a quarter clockwise.
    void DrawTrack(bool turn);
    // The step lines "--b v=..." / "++a v=..." of the vertical bar and the base classes.
    int LoggedStep(int dir);

    bool vertical;
    float& KnobAlong() { return vertical ? knobY : knobX; }
    float TrackAlong() const { return vertical ? trackY : trackX; }
};

class JSLIDER : public SLIDER_TRACK {
public:
    explicit JSLIDER(const char* name);
    ~JSLIDER() override;
    // Drags, and steps on presses at the track's ends; 1 when the value changed.
    int Update(int code, float step) override;
    int Draw(int code) override;
};

class JSLIDER_E : public JSLIDER {
public:
    JSLIDER_E(const char* slider, const char* minus, const char* plus);
    ~JSLIDER_E() override;

    // 1 when the value changed in this update, else 0.
    int Update(int code, float step) override;
    // Returns 1.
    int Draw(int code) override;
    // Start point (x, y); the knob goes where its percent says, the buttons beside the ends.
    void SetPosition(float px, float py);
    // Keeps the knob; places the buttons again.
    void SetLength(float len);

    JBUTTONMAP4* minus = nullptr;  // owned
    JBUTTONMAP4* plus = nullptr;   // owned
};

class JVSLIDER : public SLIDER_TRACK {
public:
    explicit JVSLIDER(const char* name);
    int Update(int code, float step) override;
    int Draw(int code) override;
};

}  // namespace JIN

// The upright slider with up and down buttons; not drawn while its maximum is 0 or less.
class JVSLIDER_E : public JIN::JVSLIDER {
public:
    JVSLIDER_E(const char* slider, const char* up, const char* down);
    ~JVSLIDER_E() override;

    // 1 when the value changed in this update, else 0. Runs even while hidden.
    int Update(int code, float step) override;
    int Draw(int code) override;
    void SetPosition(float px, float py);
    void SetLength(float len);

    JBUTTONMAP4* up = nullptr;    // owned
    JBUTTONMAP4* down = nullptr;  // owned
};
