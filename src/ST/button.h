// The clickable widgets: plain rectangles (JBUTTON), four-frame buttons that report a
// completed click (JBUTTONMAP4, and BUTTONACT with hover sound, callback and hint) and
// round check boxes (JBUTTONCHK). They are polled: each Update reads the one input state
// and returns what happened (0 is always "nothing"); owners act on it. Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "ST/input.h"
#include "ST/sprite.h"

struct JINPUT;
class JFONT;
class JSOUND;

// 1 when the mouse lies strictly within r of (x, y), else 0.
int CircleHit(const JINPUT* input, float x, float y, float r);
// The mouse strictly inside the rectangle (PointInRect).
bool MouseInRect(const JINPUT* input, int left, int top, int w, int h);

// A rectangle the size of its frame, centred on (x, y) and scaled with the sprite.
class JBUTTON : public JSPRITE {
public:
    // Frame size = the texture's size.
    explicit JBUTTON(JINTEX texture);
    // Frame size = the loaded image's size.
    explicit JBUTTON(const char* name);

    // Mouse inside: 3 on a double click, 1 on a left press, 2 on a right press; else 0.
    int Update(int code, float step) override;

    void SetFrameSize(int w, int h);
    // The rectangle test of Update alone.
    bool HitTest() const;
    // Distance from (px, py) to the position, in frame heights.
    double DistanceInHeights(int px, int py) const;

    JINPUT* input = nullptr;
    int frameWidth = 0, frameHeight = 0;  // pixels
};

// The texture is a strip of four equal frames: 0 normal, 1 hover, 2 pressed, 3 disabled.
// The hit box is one unscaled frame centred on (x, y).
class JBUTTONMAP4 : public JSPRITE {
public:
    enum : int { NORMAL = 0, HOVER = 1, PRESSED = 2, DISABLED = 3 };

    explicit JBUTTONMAP4(const char* name);

    // 1 on a completed click (pressed inside, released inside), else 0. The enabled flag
    // only chooses the frame: a disabled button still reports clicks.
    int Update(int code, float step) override;
    // Stores a quarter of scaleX, so a scale of 1 shows one frame at its own size.
    void SetScale(float scaleX, float scaleY) override;
    // Shows strip frame 0..3 (owners latch a button with frame 3 and enabled 0).
    void ShowFrame(int frame);
    // The hit box of Update alone.
    bool MouseInside() const;

    int frameWidth = 0;   // strip width / 4
    int frameHeight = 0;
    unsigned char enabled = 1;
    unsigned char pressed = 0;  // a press began inside and has not ended
    int state = HOVER;
    JINPUT* input = nullptr;
};

// A four-frame button with a hover sound, a callback run on each completed click and a
// tooltip shown while the mouse rests on it. Owners set the sound, font, hint and colours.
class BUTTONACT : public JBUTTONMAP4 {
public:
    using Callback = void (*)();
    using CallbackArg = void (*)(int32_t);

    BUTTONACT(const char* name, Callback callback);
    BUTTONACT(const char* name, CallbackArg callback, int32_t argument);

    // CLICKED after a completed click, once the callbacks have run; else 0.
    enum : int { CLICKED = 1 };
    int Update(int code, float step) override;
    int Draw(int code) override;
    void PlayHoverSound();
    void ResetHoverSound() { hoverPlayed = 0; }
    // Back at rest as if the mouse were far away: not hovered or pressed, the hint hidden. For
    // owners whose buttons miss a frame's update while a dialog holds the input.
    void Rest();
    // Draws the hint box above the button; owners call it after drawing all their buttons.
    void DrawHint();

    JSOUND* hoverSound = nullptr;  // not owned
    JFONT* hintFont = nullptr;     // not owned; null: no hint
    unsigned char hoverPlayed = 0;
    Callback callback = nullptr;
    CallbackArg callbackArg = nullptr;
    int32_t argument = 0;
    float hoverTime = 0.0f;  // seconds
    std::string hint;        // interface text: "%%" shows as "%"
    unsigned char hintVisible = 0;
    uint32_t hintFill = 0xFFFFFFFF;
    uint32_t hintBorder = 0xFF000000;
    uint32_t hintColour = 0xFF000000;
};

// A round check box drawn from two frames side by side: empty box, ticked box.
// It toggles on a left press strictly inside the circle of `radius` around (x, y).
class JBUTTONCHK : public JSPRITE {
public:
    // Unticked, radius = image height / 2, showing half of the strip; layered off.
    explicit JBUTTONCHK(const char* name);

    // 1 when the press toggled it, else 0.
    int Update(int code, float step) override;
    int Draw(int code) override;

    int ticked = 0;
    int radius = 0;
    JINPUT* input = nullptr;
    unsigned char layered = 0;  // draw the empty box under the tick
};

// Buttons whose hit boxes overlap share the mouse: for the life of this object only the one
// nearest the mouse (ties: the first listed) of those whose box holds it sees the mouse; the
// others read it far away, so one click never acts on two of them.
class NEAREST_BUTTON_SCOPE {
public:
    explicit NEAREST_BUTTON_SCOPE(std::initializer_list<JBUTTONMAP4*> buttons);
    ~NEAREST_BUTTON_SCOPE();
    NEAREST_BUTTON_SCOPE(const NEAREST_BUTTON_SCOPE&) = delete;
    NEAREST_BUTTON_SCOPE& operator=(const NEAREST_BUTTON_SCOPE&) = delete;

    JBUTTONMAP4* owner = nullptr;  // the button that keeps the mouse, or null

private:
    JINPUT away;
    std::vector<std::pair<JBUTTONMAP4*, JINPUT*>> moved;
};
