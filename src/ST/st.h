// Roots of everything that is updated and drawn once a frame: JST::ST (screen objects),
// JST::STO (adds a position, an angle and a scale) and JST::STE (short-lived effects that report
// when they are over). Update result 0 always means that nothing happened.
#pragma once

#include <cstdint>

namespace JST {

class ST {
public:
    // code: 0 on ordinary frames, 15 after a change of video mode; step is read only by
    // frame animations. Returns 0 when nothing happened; other codes are the class's own.
    virtual int Update(int code, float step) = 0;
    // Called with 0; the result is not used.
    virtual int Draw(int code) = 0;
    // Virtual so that owners holding objects through a root pointer delete them whole.
    virtual ~ST() = default;
};

class STO : public ST {
public:
    int Update(int, float) override { return 0; }
    int Draw(int) override { return 0; }
    // A per-class constant; nothing calls it.
    virtual int GetFlag() { return 0; }
    virtual void SetScale(float scaleX, float scaleY);

    // Goes through the object's own SetScale, so overrides apply.
    void SetScaleBoth(float s) { SetScale(s, s); }
    void Move(int dx, int dy);
    void MoveBy(float dx, float dy);
    // Euclidean distance from (px, py) to the position, in pixels.
    double DistanceTo(int px, int py) const;

    float x = 0.0f, y = 0.0f;  // screen pixels
    float angle = 0.0f;        // radians, clockwise on screen
    float sx = 1.0f, sy = 1.0f;
};

class STE {
public:
    // Finished effect marker returned by Update.
    static constexpr std::int64_t FINISHED = -1;
    // 0 while the effect lives, FINISHED (-1) when it is over; any other value keeps it alive.
    virtual std::int64_t Update() { return 0; }
    virtual void Draw() {}
    // Effects are freed through the root pointer by their owner's list.
    virtual ~STE() = default;
};

}  // namespace JST
