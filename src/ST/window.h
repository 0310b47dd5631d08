// JWINDOW, the game's one window: a centred window whose client area has the logical size, or
// a borderless topmost window over the whole desktop; plus the window procedure that turns the
// window's events into input, pause and quit. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/window.h"

namespace plat {
class WindowSink;
}

class JWINDOW {
public:
    JWINDOW();
    ~JWINDOW();

    // Creates the window with the title (UTF-8) and the window procedure as its event sink,
    // then applies the stored mode and shows it. Failures are logged only: the device creation
    // that follows fails then.
    void WindowInit(const char* titleUtf8, plat::WindowSink* proc);
    // Stores and applies a mode: full screen covers the desktop (no display-mode change);
    // windowed centres a client area of w x h. The flag is stored only.
    void SetMode(int w, int h, bool full, int flag);
    // Windowed style from the four flags (only the window's decoration changes here).
    void ApplyStyle();
    // Window size for a client size: client plus the frame the window manager adds.
    void ClientToWindowSize(int w, int h, int* ww, int* wh) const;
    void SetTitle(const char* titleUtf8);
    void SetMinimizeBox(bool on);
    void SetMaximizeBox(bool on);
    void SetResizable(bool on);
    void SetCaption(bool on);

    // Client point (pixels) to logical pixels through the full-screen fit; identity windowed.
    void ScreenToClientScaled(int* x, int* y) const;

    plat::Window* Native() { return win.get(); }

    int width = 1024, height = 768;  // client size of the mode last set
    bool fullScreen = false;
    int screenWidth = 0, screenHeight = 0;  // primary display, read at construction
    bool caption = true, resizable = false, minimizeBox = true, maximizeBox = false;
    int flag = 0;
    float fitScale = 1.0f, fitOffsetX = 0.0f, fitOffsetY = 0.0f;

private:
    std::unique_ptr<plat::Window> win;
};

// The window procedure: mouse (mapped to logical pixels), buttons, keys and typed characters
// into the application's input, focus into Pause (and iconify on loss), close into running = 0.
plat::WindowSink* WndProc();

// The primary display's size in pixels.
void ScreenSize(int* w, int* h);
// Local date and time; the text is new[]-allocated ("h:m:s", no leading zeros).
void GetLocalDate(int* day, int* month, int* year);
char* GetLocalTimeText();

// Maps a client position in back-buffer pixels to logical pixels with the renderer's view
// (offsets, scaled size, view size): x = trunc(xv - xv / Sw * (Sw - Vw)), xv = X - ox.
void MapClientToLogical(int clientX, int clientY, int offX, int offY, int scaledW, int scaledH,
                        int viewW, int viewH, int* outX, int* outY);
