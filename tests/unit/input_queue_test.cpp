// The input's event queue: key presses, releases and typed characters that arrive between two
// frames are spread over the following frames so that the game reads every character, in
// order, and every press as a press. Each case is a stream of window events with frame ends;
// the game's view is recorded at each frame end: the typed text and one key's counter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ST/input.h"

namespace {

struct Ev {
    enum Kind { DOWN, UP, CHAR, FRAME } kind;
    int vk = 0;
    char32_t cp = 0;
};
Ev D(int vk) { return {Ev::DOWN, vk, 0}; }
Ev U(int vk) { return {Ev::UP, vk, 0}; }
Ev C(char32_t cp) { return {Ev::CHAR, 0, cp}; }
const Ev F{Ev::FRAME, 0, 0};

constexpr int kShift = 16, kBack = 8, kReturn = 13, kPadPlus = 107;

struct Seen {
    std::u32string typed;    // the characters read, frame after frame
    std::vector<int> trace;  // the watched key's counter at each frame end
};

// Feeds the events; at each frame end (and after the stream, until nothing waits, and four
// more) the game's reading is recorded and the frame closed.
Seen Feed(const std::vector<Ev>& events, int watch) {
    JINPUT in;
    Seen seen;
    auto frameEnd = [&] {
        if (in.charPending) {
            char32_t c = in.chars[0];
            if (c >= 0xD800 && c <= 0xDBFF) c = 0x10000 + ((c - 0xD800) << 10) + (in.chars[1] - 0xDC00);
            seen.typed += c;
        }
        seen.trace.push_back(in.Key(watch));
        in.NextFrame();
    };
    for (const Ev& e : events) {
        if (e.kind == Ev::FRAME) frameEnd();
        else if (e.kind == Ev::CHAR) in.CharEvent(e.cp);
        else in.KeyEvent(e.vk, e.kind == Ev::DOWN);
    }
    for (int i = 0; i < 40 && in.QueuedEvents() > 0; ++i) frameEnd();
    for (int i = 0; i < 4; ++i) frameEnd();
    EXPECT_EQ(in.QueuedEvents(), 0u);
    return seen;
}

TEST(InputQueue, EveryTypedCharacterAndEveryPressReachesTheGame) {
    const struct {
        const char* what;
        std::vector<Ev> events;
        int watch;
        std::u32string typed;
        std::vector<int> trace;  // the first frames' counters of the watched key
    } cases[] = {
        {"press, character and release in one frame: the press is read, the release after",
         {D('A'), C(U'a'), U('A'), F}, 'A', U"a", {1, -1, 0}},
        {"two letters in one frame go to two frames, in order",
         {D('A'), C(U'a'), U('A'), D('B'), C(U'b'), U('B'), F}, 'B', U"ab", {0, 1, -1, 0}},
        {"a release and the next press of one key in a frame: the press is kept (not 0xFF + 1)",
         {D('N'), C(U'n'), F, U('N'), D('N'), C(U'n'), U('N'), F}, 'N', U"nn", {1, -1, 1, -1, 0}},
        {"a key held across frames is released at once",
         {D('A'), C(U'a'), F, F, U('A'), F}, 'A', U"a", {1, 2, -1, 0}},
        {"Shift and a capital in one frame: the letter follows with Shift still held",
         {D(kShift), D('A'), C(U'A'), U('A'), U(kShift), F}, kShift, U"A", {1, 2, -1, 0}},
        {"Backspace, then a letter: Backspace is read first, the letter after it",
         {D(kBack), U(kBack), D('A'), C(U'a'), U('A'), F}, kBack, U"a", {1, -1, 0}},
        {"a letter, then Return: the whole name is typed before Return is pressed",
         {D('A'), C(U'a'), U('A'), D(kReturn), U(kReturn), F}, kReturn, U"a", {0, 1, -1, 0}},
        {"characters with no key of ours (a borrowed key code, a composed letter) are text",
         {C(U'Ж'), C(U'а'), F}, 'A', U"Жа", {0, 0}},
        {"such a character after another key's press waits for the next frame",
         {D('Z'), C(U'z'), F, D(kBack), U('Z'), C(U'x'), F}, kBack, U"zx", {0, 1, 2}},
        {"two characters from one key: the second follows in the next frame",
         {D('A'), C(U'x'), C(U'y'), U('A'), F}, 'A', U"xy", {1, -1, 0}},
        {"the keypad plus types nothing, as before",
         {D(kPadPlus), C(U'+'), U(kPadPlus), F}, kPadPlus, U"", {1, -1, 0}},
        {"auto-repeat within one frame: one character per frame, the key held throughout",
         {D('A'), C(U'a'), D('A'), C(U'a'), D('A'), C(U'a'), F}, 'A', U"aaa", {1, 3, 5}},
        {"a character beyond the BMP",
         {D('A'), C(U'\U0001F600'), U('A'), F}, 'A', U"\U0001F600", {1, -1}},
        {"a Russian layout typed by xdotool with no delay (the events as the window gave them)",
         {D(kShift), D(186), C(U'Ж'), U(kShift), U(186), D('F'), C(U'а'), U('F'), D('Y'), C(U'н'),
          U('Y'), C(U'н'), D('F'), C(U'а'), U('F'), F},
         'Y', U"Жанна", {0, 0, 0, 1, -1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Seen seen = Feed(c.events, c.watch);
        EXPECT_EQ(seen.typed, c.typed);
        ASSERT_GE(seen.trace.size(), c.trace.size());
        EXPECT_EQ(std::vector<int>(seen.trace.begin(), seen.trace.begin() + c.trace.size()), c.trace);
    }
}

TEST(InputQueue, FramesStayAsBeforeWhenEventsDoNotCollide) {
    JINPUT in;
    in.KeyEvent('A', true);
    in.CharEvent(U'a');
    EXPECT_EQ(in.Key('A'), 1) << "applied as it comes";
    EXPECT_TRUE(in.charPending);
    EXPECT_EQ(in.lastKey, int('A'));
    in.NextFrame();
    in.KeyEvent(kShift, true);
    EXPECT_EQ(in.keys[20], 1) << "the Shift lock";
    in.NextFrame();
    in.KeyEvent(kShift, false);
    EXPECT_EQ(in.keys[20], 0) << "a Shift release frees the lock";
    EXPECT_EQ(in.Key(kShift), -1);
    in.KeyEvent('A', false);
    EXPECT_EQ(in.Key('A'), -1) << "A was pressed frames ago";
    EXPECT_EQ(in.QueuedEvents(), 0u);
    in.NextFrame();
    in.KeyEvent(112, true);  // F1 types nothing: the previous character does not come back
    EXPECT_FALSE(in.charPending);
    EXPECT_EQ(in.chars[0], 0);
}

TEST(InputQueue, AGameThatStopsReadingNeverLeavesKeysStuck) {
    // Nothing closes frames (the loading thread's screen after its splash, say): past the cap
    // the waiting events are applied at once, so the last release still counts.
    JINPUT in;
    in.KeyEvent('A', true);
    for (size_t i = 0; i < JINPUT::kMaxQueuedEvents + 10; ++i) in.CharEvent(U'z');
    in.KeyEvent('A', false);
    EXPECT_LE(in.QueuedEvents(), JINPUT::kMaxQueuedEvents);
    for (int i = 0; i < 400 && in.QueuedEvents() > 0; ++i) in.NextFrame();
    in.NextFrame();
    EXPECT_EQ(in.Key('A'), 0) << "released, not held";
}

}  // namespace
