// The input state the game polls once a frame: mouse position in logical pixels, button and key
// counters that age at the end of each frame, the last key and the typed character. Fed by the
// window procedure and closed by the application's update, both on the main thread.
#pragma once

#include <cstdint>
#include <cstddef>
#include <deque>

// Counter rules. Buttons: 0 up; +1 per press; a release sets -1 if the counter was above 0;
// NextFrame makes >127 into 3 and grows any other non-zero counter by 1 (so a press reads 1,
// then 2, 3 ... 128, 3, 4 ...; a release reads -1 once, then 0). Keys (indexed by Windows
// virtual-key code): 0 up; +1 per press or repeat (8-bit); a release sets 0xFF (-1) if the
// counter was non-zero; NextFrame grows non-zero counters in 8 bits and turns results >= 128
// into 2 (0xFF becomes 0). Slot 20 is never aged: it carries the Shift lock.
struct JINPUT {
    int x = 0, y = 0;          // logical pixels
    int prevX = 0, prevY = 0;
    int dx = 0, dy = 0;        // last move; cleared by NextFrame
    int left = 0, right = 0, middle = 0;
    bool doubleClick = false;  // never set: the window asks for no double clicks
    int8_t keys[256] = {};
    int lastKey = 0;           // virtual-key code pressed in this frame, else 0
    uint8_t lastKeyByte = 0;
    bool charPending = false;  // the key pressed in this frame typed a character
    char16_t chars[30] = {};   // UTF-16, zero-terminated: the character typed by the last key

    JINPUT() = default;
    void MouseMove(int x, int y);
    // Logs the code; Shift has its own rule (see above); other keys count, become the last
    // key, and raise charPending when a character is in the buffer and the key is not one of
    // Backspace, Return, Ctrl, End, Home, arrows, Insert, Delete or the keypad plus.
    void KeyDown(int vk);
    // The key-up rule (no Shift handling: the window procedure does that). Any thread-free code.
    void KeyUp(int vk);
    void ButtonDown(int button);  // 0 left, 1 right, 2 middle
    void ButtonUp(int button);
    // The character typed by the key just pressed (the window's char event): stored as UTF-16
    // and charPending raised when the last key of this frame allows characters.
    void TypeChar(char32_t codePoint);

    // Window events, as the window procedure hands them over. A frame holds at most one key
    // press (a down or an auto-repeat) and one typed character, and a key pressed in a frame
    // is released in a later one; an event that would break this, and every event after it,
    // waits in order for the following frames (NextFrame applies them). So a fast typist or a
    // slow frame loses no letter, and no press reads as released (0xFF) or as nothing (0xFF + 1).
    // A key-down clears the character buffer; its character, if any, comes as the next event.
    // A Shift release also frees the Shift lock (slot 20) and logs "shift unlock".
    void KeyEvent(int vk, bool down);
    // A typed character: it belongs to the key-down that came right before it; one that came
    // on its own (no key of ours before it: a composed character, a key without a code) is
    // text too.
    void CharEvent(char32_t codePoint);
    // Mouse events, as the window procedure hands them over (logical pixels). A button
    // pressed in a frame is released in a later one, and a release not yet read is never
    // overwritten by a press, so a quick click (a touchpad tap, a press and release between two
    // frames) is read as a click; a move that comes after a waiting event waits with it, so a
    // click is read where it happened.
    void MouseMoveEvent(int x, int y);
    void ButtonEvent(int button, bool down);
    // Events waiting for a later frame.
    std::size_t QueuedEvents() const { return queued.size(); }
    // Ages the counters (left, middle, right, then keys except slot 20) and clears the frame's
    // flags. Returns 1.
    int NextFrame();

    // Counter of a key as the game reads it; 0 for codes outside 0..255.
    int Key(int vk) const { return vk >= 0 && vk < 256 ? keys[vk] : 0; }

    // Beyond this many waiting events (a game that stopped reading input) the queue is applied
    // at once, as events came before there was a queue, so held keys never stay stuck.
    static constexpr std::size_t kMaxQueuedEvents = 256;

private:
    struct Event {
        enum Kind : uint8_t { DOWN, UP, CHAR, BUTTON_DOWN, BUTTON_UP, MOVE } kind = DOWN;
        int vk = 0;        // DOWN, UP; for CHAR the key that typed it, kNoKey when none;
                           // the button for BUTTON_DOWN, BUTTON_UP; x for MOVE
        char32_t cp = 0;   // CHAR; y for MOVE
    };
    static constexpr int kNoKey = -1;
    bool MustWait(const Event& e) const;
    void Apply(const Event& e);
    void Arrive(const Event& e);
    void StoreChar(char32_t cp, bool isText);

    std::deque<Event> queued;
    int framePressed = kNoKey;    // the key pressed in this frame
    int lastArrivedDown = kNoKey; // the key whose down was the last event to arrive
    int buttonPressed = 0;        // bit per button pressed in this frame
    int buttonReleased = 0;       // bit per button released in this frame
};

// Whether vk is one of the codes that never mark a typed character.
bool IsNonCharacterKey(int vk);

// Physical button state now, independent of the counters. Not used by the game.
bool IsLeftButtonDown();
bool IsRightButtonDown();
