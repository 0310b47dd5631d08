// The input's event queue for the mouse: a press and its release that arrive between two frames
// are read in two frames (press, then release), a release is never overwritten by the next
// press, and the pointer is read where the click happened. Each case is a stream of window
// events with frame ends; at each frame end the left counter and the pointer are recorded.
#include <gtest/gtest.h>

#include <vector>

#include "ST/input.h"

namespace {

struct Ev {
    enum Kind { DOWN, UP, MOVE, KEY, FRAME } kind;
    int x = 0, y = 0;
};
Ev D() { return {Ev::DOWN}; }
Ev U() { return {Ev::UP}; }
Ev M(int x, int y) { return {Ev::MOVE, x, y}; }
Ev K(int vk) { return {Ev::KEY, vk}; }
const Ev F{Ev::FRAME};

struct Read {
    int left, x;
    bool operator==(const Read& o) const { return left == o.left && x == o.x; }
};
std::ostream& operator<<(std::ostream& o, const Read& r) {
    return o << "{" << r.left << ", " << r.x << "}";
}

std::vector<Read> Feed(const std::vector<Ev>& events, size_t frames) {
    JINPUT in;
    std::vector<Read> seen;
    auto frameEnd = [&] {
        seen.push_back({in.left, in.x});
        in.NextFrame();
    };
    for (const Ev& e : events) {
        switch (e.kind) {
        case Ev::DOWN: in.ButtonEvent(0, true); break;
        case Ev::UP: in.ButtonEvent(0, false); break;
        case Ev::MOVE: in.MouseMoveEvent(e.x, e.y); break;
        case Ev::KEY: in.KeyEvent(e.x, true), in.KeyEvent(e.x, false); break;
        case Ev::FRAME: frameEnd(); break;
        }
    }
    while (seen.size() < frames) frameEnd();
    EXPECT_EQ(in.QueuedEvents(), 0u);
    return seen;
}

TEST(InputMouseQueue, AQuickClickIsReadAsAClickWhereItHappened) {
    const struct {
        const char* what;
        std::vector<Ev> events;
        std::vector<Read> reads;
    } cases[] = {
        {"a slow click: as it comes", {M(10, 0), D(), F, U(), F}, {{1, 10}, {-1, 10}, {0, 10}}},
        {"press and release in one frame (a tap): press, then release",
         {M(10, 0), D(), U(), F}, {{1, 10}, {-1, 10}, {0, 10}}},
        {"a tap, then the pointer moves on: the release is read at the tap",
         {M(10, 0), D(), U(), M(50, 0), M(60, 0), F}, {{1, 10}, {-1, 10}, {0, 60}}},
        {"a double tap in one frame: two clicks",
         {M(10, 0), D(), U(), D(), U(), F},
         {{1, 10}, {-1, 10}, {1, 10}, {-1, 10}, {0, 10}}},
        {"a release, then the next press in one frame: the release is not lost",
         {M(10, 0), D(), F, U(), D(), F}, {{1, 10}, {-1, 10}, {1, 10}, {2, 10}}},
        {"a drag: moves go straight through while held",
         {M(10, 0), D(), F, M(20, 0), F, M(30, 0), U(), F}, {{1, 10}, {2, 20}, {-1, 30}, {0, 30}}},
        {"a click after a burst of two keys waits for them, in order",
         {K('A'), K('B'), M(10, 0), D(), U(), F},
         {{0, 0}, {0, 0}, {1, 10}, {-1, 10}, {0, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Read> seen = Feed(c.events, c.reads.size());
        EXPECT_EQ(std::vector<Read>(seen.begin(), seen.begin() + c.reads.size()), c.reads);
    }
}

TEST(InputMouseQueue, OtherButtonsAndBadNumbers) {
    JINPUT in;
    in.ButtonEvent(1, true);
    in.ButtonEvent(1, false);
    in.ButtonEvent(7, true);  // a button the game has no counter for
    EXPECT_EQ(in.right, 1);
    in.NextFrame();
    EXPECT_EQ(in.right, -1);
    in.NextFrame();
    EXPECT_EQ(in.right, 0);
    EXPECT_EQ(in.left, 0);
    EXPECT_EQ(in.middle, 0);
}

}  // namespace
