// FramePresenter decides how each finished frame reaches the window: whole, in parts (drawn only
// where it differs from what the buffer drawn into holds), or not at all (the last frame again),
// and keeps what that rests on: whether the window shows the last frame presented, and what the
// frames presented since a back buffer was last shown changed. It draws nothing: the renderer
// draws where the plan says and the device presents as told. Pure logic, main thread.
//
// The invariant: while ShowsLastFrame(), the window shows the last frame presented, and a back
// buffer of age a (presented a swaps ago; 0: unknown) holds the frame presented a swaps ago, so it
// differs from the frame now drawn only within this frame's damage and that of the last a - 1
// frames presented. A frame drawn within that region and swapped, or drawn within its own damage
// and copied part by part into the window, shows exactly what drawing it whole shows.
//
// | the window                            | the frame                           | plan                       |
// |---------------------------------------|-------------------------------------|----------------------------|
// | lost (new, exposed, resized)          | any                                 | whole                      |
// | shows the last frame                  | the same draws                      | kept: nothing presented    |
// | shows the last frame                  | differs only past the window's edge | kept: nothing presented    |
// | shows the last frame                  | not comparable (size, clear, layer) | whole                      |
// | copy path                             | differs within parts                | those parts, each copied   |
// | swap path, age a in 1 .. kHistory + 1 | differs within parts                | the parts and the last     |
// |                                       |                                     | a - 1 frames' damage, swap |
// | swap path, age 0 or past the history  | differs                             | whole                      |
// | either                                | parts over half the window          | whole                      |
// | either                                | samples the scene (a lens) that the | whole                      |
// |                                       | scene target does not hold whole    |                            |
// A frame whose scene draws are the last one's keeps the scene target's texels where that target
// still holds the last scene (SceneAnswers::holds); elsewhere the scene is drawn again within the
// parts.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/gpu.h"

// What comparing the finished frame with the last one presented found (back-buffer pixels).
struct FrameChange {
    bool same = false;   // exactly the draws of the last frame presented
    bool alike = false;  // frames of one kind: everything that differs lies within bounds
    plat::gpu::PixelRect bounds;
    std::vector<plat::gpu::PixelRect> parts;  // the same damage as a few rects within bounds
    bool onlyPoints = false;  // every draw that differs is one of point sprites
    bool sceneAlike = false;  // the draws into the scene are the last frame's
    bool readsScene = false;  // a draw over the shown scene samples it (the magnifier's lens)
    int w = 0, h = 0;         // the frame's size
};

// What the presenter asks of the renderer about the scene target while it decides.
struct SceneAnswers {
    // Some draw into the scene reaches the rect.
    std::function<bool(const plat::gpu::PixelRect&)> drawsInto;
    // The scene target still holds, within the rect, the scene the last frame showed.
    std::function<bool(const plat::gpu::PixelRect&)> holds;
};

struct PresentPlan {
    enum class Kind { Keep, Whole, Parts };
    Kind kind = Kind::Whole;
    // Parts: drawn in this order, each from the scene's start; the device copies each into the
    // window (copy path) or swaps (swap path).
    std::vector<plat::gpu::PixelRect> parts;
    bool keepScene = false;  // Parts: the scene target's texels serve for the scene in every part
    long long area = 0;      // Parts: the pixels drawn
};

class FramePresenter {
public:
    // Frames presented whose damage is remembered: a swap-path buffer older than this plus one
    // gets a whole frame.
    static constexpr int kHistory = 4;
    // Parts drawn at most in one frame.
    static constexpr std::size_t kMostParts = 4;

    // How frames reach the window from now on; what any buffer held no longer counts.
    void SetPath(plat::gpu::PresentPath p);
    plat::gpu::PresentPath Path() const { return path_; }
    // The window may have lost what it showed (made, exposed, resized): the next frame goes
    // whole, and no back buffer's pixels count.
    void Lost();
    // The window shows the last frame presented (a frame not presented through a plan, or a loss,
    // says no until the next planned frame).
    bool ShowsLastFrame() const { return shows_; }

    // The plan for the frame just finished. age: on the swap path, the age of the back buffer it
    // will be drawn into (0 unknown); partsAllowed false draws every changed frame whole.
    PresentPlan Plan(const FrameChange& c, const SceneAnswers& scene, int age, bool partsAllowed) const;
    // The frame c describes went to the window, as planned or whole: what differs from the frame
    // presented before it is c's damage (all of it when c was not alike).
    void Presented(const FrameChange& c);
    // The same frame as the last one presented went out again (as the frame check does).
    void PresentedAgain() { Remember({}); }
    // A frame went out that no plan covered: its pixels are not known to the presenter.
    void PresentedUnknown();

    // Damage helpers: r joins the nearest part it sits close to, else becomes a part of its own;
    // Settle joins parts that grew into each other, then the closest pairs until at most
    // kMostParts remain.
    static void AddDamage(std::vector<plat::gpu::PixelRect>& parts, const plat::gpu::PixelRect& r);
    static void Settle(std::vector<plat::gpu::PixelRect>& parts);

private:
    void Remember(std::vector<plat::gpu::PixelRect> damage);

    plat::gpu::PresentPath path_ = plat::gpu::PresentPath::Swap;
    bool shows_ = false;
    // The damage of the last frames presented, newest first (at most kHistory).
    std::deque<std::vector<plat::gpu::PixelRect>> history_;
};
