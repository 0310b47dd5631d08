// The one game window and its events (GLFW on X11). A window is either decorated, not resizable,
// with a client area of an exact size centred on the primary display, or borderless and topmost
// over the whole desktop (the display mode is never changed). Events reach a WindowSink while
// PollEvents runs. Main thread only. In headless mode (tests) no window system is touched: the
// window only records what was asked of it and the display is the one injected.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GLFWwindow;

namespace plat {

struct Image;

struct Size {
    int w = 0, h = 0;
};

struct VideoMode {
    int w = 0, h = 0, refresh = 0, rbits = 8, gbits = 8, bbits = 8;
};

// Initialises the window system once (later calls return the first result). False when no
// display can be opened; the failure is logged.
bool InitWindowing();

// Headless mode: no window system, no GL; windows and GPU devices are stand-ins. Set it before
// InitWindowing and the first window.
void SetHeadless(bool headless);
bool IsHeadless();
// Replaces the primary display's size and mode list (tests). Applies in any mode.
void SetDisplayForTests(Size desktop, std::vector<VideoMode> modes);

// The primary display's current size in pixels; 1024x768 when nothing is known.
Size DesktopSize();
// Every mode of the primary display, in the order the system lists them.
std::vector<VideoMode> VideoModes();

// Receives the window's events; implemented by the engine's window procedure.
class WindowSink {
public:
    // Cursor position in client pixels (truncated); only positions inside the client area.
    virtual void MouseMove(int clientX, int clientY) = 0;
    // button 0 left, 1 right, 2 middle. Releases arrive wherever the pointer is.
    virtual void MouseButton(int button, bool down) = 0;
    // vk is a Windows virtual-key code (GlfwKeyToVk); press and auto-repeat both come as down.
    virtual void Key(int vk, bool down) = 0;
    // A typed character, delivered right after the Key call of the same key press.
    virtual void Char(char32_t codePoint) = 0;
    virtual void Focus(bool gained) = 0;
    virtual void CloseRequested() = 0;

protected:
    ~WindowSink() = default;
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window (hidden until Show) with an OpenGL 3.3 core context made current on
    // this thread. x11Class is the X11 WM_CLASS. False, logged, when no window or no context
    // could be made. sink may be null; it must outlive the window. fullScreen: the window is
    // made borderless over the primary monitor in its current mode and shown at once, so no
    // decorated window is ever seen before the full screen.
    bool Create(int clientW, int clientH, const std::string& titleUtf8, const char* x11Class,
                WindowSink* sink, bool fullScreen = false);
    bool IsCreated() const;

    // Decorated, not resizable, not topmost, client area w x h centred on the primary display:
    // position = desktop/2 - (client + frame)/2, each half truncated.
    void SetWindowed(int clientW, int clientH);
    // Borderless, topmost, at (0, 0) with the desktop's size; the display mode stays.
    void SetBorderlessFullscreen();
    void Show();
    void Iconify();
    void SetTitle(const std::string& titleUtf8);
    // Icons of any square size (32x32 by convention).
    void SetIcons(const Image* images, int count);
    void SetCursorVisible(bool visible);

    // Client area as last asked for (SetWindowed / SetBorderlessFullscreen), in pixels.
    Size ClientSize() const { return client_; }
    // The drawable size the system reports now; ClientSize() in headless mode.
    Size FramebufferSize() const;
    // Window position of the last mode applied, in screen pixels (tests read it).
    int PosX() const { return posX_; }
    int PosY() const { return posY_; }
    bool IsFullscreen() const { return fullscreen_; }
    // Shows the drawn frame; nothing once the window is gone. The back buffer's contents are
    // undefined afterwards.
    void SwapBuffers();
    // How frames reach the window, asked of the current context once and logged: by copies of
    // parts of the back buffer (true) where the driver offers them (GLX_MESA_copy_sub_buffer) and
    // reports a renderer that is not accelerated (GLX_MESA_query_renderer), so a software
    // rasteriser draws only what changed; by swaps (false) everywhere else, paced by the swap
    // interval. PELMORA_PRESENT_SWAP=N in the environment (tests) makes it swaps whatever the
    // renderer, N = 0 included.
    bool ShowsByCopies();
    // Swaps since the back buffer now drawn into was last shown (GLX_EXT_buffer_age): 1 when it
    // holds the last frame swapped; 0 when unknown (the driver does not tell, or the buffer is
    // new). Under PELMORA_PRESENT_SWAP=N a buffer's age counts as N where the driver does not
    // tell ages at all (N = 0: unknown); a driver's own 0 stays 0.
    int BackBufferAge();
    // Shows the back buffer's x..x+w, y..y+h (drawable pixels, row 0 at the top) in the window
    // and keeps the back buffer as it is: true. False when it could not and swapped instead (the
    // driver cannot, or no frame was swapped at the window's present size yet): the whole back
    // buffer was shown and its contents are undefined now.
    bool ShowPart(int x, int y, int w, int h);
    // What the window shows once every frame sent to it is there (drawn, and swapped where a swap
    // was asked for), as the X server has it: 0xFFRRGGBB, top row first, FramebufferSize()
    // pixels; empty headless or when it cannot be read. Slow (tests).
    std::vector<uint32_t> ReadShown();
    // True once the window was destroyed by someone else (it is then treated as closed).
    bool IsGone() const;
    // True when what the window shows may have been lost or resized since the last call (made,
    // exposed, resized): the next frame must be shown even if it is the same as the last.
    bool TakeDamage();
    GLFWwindow* Handle() const { return handle_; }

private:
    GLFWwindow* handle_ = nullptr;
    bool created_ = false;
    bool fullscreen_ = false;
    Size client_;
    int posX_ = 0, posY_ = 0;
    WindowSink* sink_ = nullptr;
    bool damaged_ = true;
    bool pathAsked_ = false;
    bool byCopies_ = false;
    void* copySubBuffer_ = nullptr;  // glXCopySubBufferMESA, when offered
    void* queryDrawable_ = nullptr;  // glXQueryDrawable, when buffer ages are offered
    void* waitForSbc_ = nullptr;     // glXWaitForSbcOML, when swaps can be waited for
    int assumedAge_ = 0;             // PELMORA_PRESENT_SWAP's age, 0 when not set
    int shownW_ = 0, shownH_ = 0;    // the drawable's size at the last swap
    mutable Size size_;              // the drawable's size as last asked
    mutable bool sizeKnown_ = false;
    friend struct WindowCallbacks;
    friend void PollEvents(double);
};

// Drains pending window events (the message pump); sinks run inside. With waitSeconds > 0 it
// first waits until an event arrives or that time has passed (headless: it sleeps that long).
void PollEvents(double waitSeconds = 0);
// The wait of PollEvents alone: returns when an event is pending or waitSeconds have passed,
// and delivers nothing (the next PollEvents does).
void WaitForEvents(double waitSeconds);

// How many events the window has had (input, focus, exposure, resizing, closing) since the
// program started: a caller sees whether anything arrived since it last looked.
uint64_t WindowEventCount();

// Windows virtual-key code for a GLFW key; 0 for keys the game never sees.
int GlfwKeyToVk(int glfwKey);

// Physical state of a mouse button now (0 left, 1 right, 2 middle); false headless.
bool IsMouseButtonDown(int button);

}  // namespace plat
