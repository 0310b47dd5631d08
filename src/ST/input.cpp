#include "ST/input.h"

#include <string>

#include "platform/system.h"
#include "platform/window.h"

namespace {
constexpr int kShift = 16;
constexpr int kShiftLock = 20;

int* ButtonCounter(JINPUT& in, int button) {
    return button == 0 ? &in.left : button == 1 ? &in.right : &in.middle;
}

int AgeButton(int c) {
    if (c > 127) return 3;
    return c != 0 ? c + 1 : 0;
}
}  // namespace

bool IsNonCharacterKey(int vk) {
    return vk == 8 || vk == 13 || vk == 17 || (vk >= 35 && vk <= 40) || vk == 45 || vk == 46 ||
           vk == 107;
}

void JINPUT::MouseMove(int nx, int ny) {
    prevX = x;
    prevY = y;
    x = nx;
    y = ny;
    dx = x - prevX;
    dy = y - prevY;
}

void JINPUT::KeyDown(int vk) {
    plat::LogLine(std::to_string(vk));
    if (vk < 0 || vk > 255) return;
    uint8_t* k = reinterpret_cast<uint8_t*>(keys);
    if (vk == kShift) {
        if (k[kShiftLock] == 1) {
            k[kShift] = uint8_t(k[kShift] + 1);
        } else {
            k[kShiftLock] = 1;
            k[kShift] = 1;
        }
        return;
    }
    k[vk] = uint8_t(k[vk] + 1);
    lastKey = vk;
    lastKeyByte = uint8_t(vk);
    if (!IsNonCharacterKey(vk) && chars[0] != 0) charPending = true;
}

void JINPUT::KeyUp(int vk) {
    if (vk < 0 || vk > 255) return;
    if (keys[vk] != 0) keys[vk] = int8_t(-1);
}

void JINPUT::ButtonDown(int button) { ++*ButtonCounter(*this, button); }

void JINPUT::ButtonUp(int button) {
    int* c = ButtonCounter(*this, button);
    if (*c > 0) *c = -1;
}

void JINPUT::TypeChar(char32_t cp) { StoreChar(cp, lastKey != 0 && !IsNonCharacterKey(lastKey)); }

void JINPUT::StoreChar(char32_t cp, bool isText) {
    // Control characters (Tab, Escape ...) never belong in typed text.
    if (cp < 0x20 || cp == 0x7F || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return;
    if (cp < 0x10000) {
        chars[0] = char16_t(cp);
        chars[1] = 0;
    } else {
        char32_t v = cp - 0x10000;
        chars[0] = char16_t(0xD800 + (v >> 10));
        chars[1] = char16_t(0xDC00 + (v & 0x3FF));
        chars[2] = 0;
    }
    if (isText) charPending = true;
}

bool JINPUT::MustWait(const Event& e) const {
    switch (e.kind) {
    case Event::DOWN:
        // Its key-down would clear the character not yet read, or take a second press into
        // this frame, or turn a release not yet read (0xFF) into 0.
        return charPending || framePressed != kNoKey ||
               (e.vk >= 0 && e.vk < 256 && uint8_t(keys[e.vk]) == 0xFF);
    case Event::UP:
        return e.vk == framePressed;
    case Event::CHAR:
        // A character on its own after some other key's press would be read with that key
        // (Backspace first, say), or overwrite the character pending.
        return charPending || (e.vk == kNoKey && framePressed != kNoKey);
    case Event::BUTTON_DOWN:
        // A press would turn a release not yet read (-1) into 0.
        return (buttonReleased & (1 << e.vk)) != 0;
    case Event::BUTTON_UP:
        // A release would hide a press not yet read.
        return (buttonPressed & (1 << e.vk)) != 0;
    case Event::MOVE:
        // A press or release is read where it happened.
        return (buttonPressed | buttonReleased) != 0;
    }
    return false;
}

void JINPUT::Apply(const Event& e) {
    switch (e.kind) {
    case Event::DOWN:
        chars[0] = 0;
        KeyDown(e.vk);
        framePressed = e.vk;
        break;
    case Event::UP:
        if (e.vk == kShift) {
            keys[kShiftLock] = 0;
            plat::LogLine("shift unlock");
        }
        KeyUp(e.vk);
        break;
    case Event::CHAR:
        // A character from no key of ours is text; one from a key is text unless that key
        // never types (as the key-down rule has it).
        StoreChar(e.cp, e.vk <= 0 || !IsNonCharacterKey(e.vk));
        break;
    case Event::BUTTON_DOWN:
        ButtonDown(e.vk);
        buttonPressed |= 1 << e.vk;
        break;
    case Event::BUTTON_UP:
        ButtonUp(e.vk);
        buttonReleased |= 1 << e.vk;
        break;
    case Event::MOVE:
        MouseMove(e.vk, int(e.cp));
        break;
    }
}

void JINPUT::Arrive(const Event& e) {
    if (queued.empty() && !MustWait(e)) {
        Apply(e);
        return;
    }
    if (queued.size() >= kMaxQueuedEvents) {
        plat::LogLine("input: too many events waiting; applied at once");
        for (const Event& q : queued) Apply(q);
        queued.clear();
        Apply(e);
        return;
    }
    queued.push_back(e);
}

void JINPUT::KeyEvent(int vk, bool down) {
    Event e;
    e.kind = down ? Event::DOWN : Event::UP;
    e.vk = vk;
    lastArrivedDown = down ? vk : kNoKey;
    Arrive(e);
}

void JINPUT::MouseMoveEvent(int nx, int ny) {
    if (queued.empty()) {
        MouseMove(nx, ny);
        return;
    }
    // Only the last place matters while events wait.
    if (queued.back().kind == Event::MOVE) {
        queued.back().vk = nx;
        queued.back().cp = char32_t(ny);
        return;
    }
    Event e;
    e.kind = Event::MOVE;
    e.vk = nx;
    e.cp = char32_t(ny);
    Arrive(e);
}

void JINPUT::ButtonEvent(int button, bool down) {
    if (button < 0 || button > 2) return;
    Event e;
    e.kind = down ? Event::BUTTON_DOWN : Event::BUTTON_UP;
    e.vk = button;
    Arrive(e);
}

void JINPUT::CharEvent(char32_t cp) {
    Event e;
    e.kind = Event::CHAR;
    e.vk = lastArrivedDown;
    e.cp = cp;
    lastArrivedDown = kNoKey;
    Arrive(e);
}

int JINPUT::NextFrame() {
    left = AgeButton(left);
    middle = AgeButton(middle);
    right = AgeButton(right);
    uint8_t* k = reinterpret_cast<uint8_t*>(keys);
    for (int i = 0; i < 256; ++i) {
        if (i == kShiftLock || k[i] == 0) continue;
        k[i] = uint8_t(k[i] + 1);
        if (k[i] & 0x80) k[i] = 2;
    }
    lastKey = 0;
    lastKeyByte = 0;
    charPending = false;
    doubleClick = false;
    dy = 0;
    dx = 0;
    // The events that waited open the new frame, as far as they fit into it.
    framePressed = kNoKey;
    buttonPressed = 0;
    buttonReleased = 0;
    while (!queued.empty() && !MustWait(queued.front())) {
        Apply(queued.front());
        queued.pop_front();
    }
    return 1;
}

bool IsLeftButtonDown() { return plat::IsMouseButtonDown(0); }
bool IsRightButtonDown() { return plat::IsMouseButtonDown(1); }
