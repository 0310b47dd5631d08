#include "platform/window.h"

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// GLFW's native access (declared here: its header pulls in extension headers we do not need).
extern "C" Display* glfwGetX11Display(void);
extern "C" ::Window glfwGetX11Window(GLFWwindow* window);
extern "C" XID glfwGetGLXWindow(GLFWwindow* window);

#include <poll.h>

#include <atomic>
#include <chrono>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/image.h"
#include "platform/system.h"

namespace plat {

namespace {

bool g_headless = false;
std::optional<bool> g_initResult;
std::optional<Size> g_testDesktop;
std::vector<VideoMode> g_testModes;

// The one created window, for events that GLFW does not deliver (its destruction by others).
Window* g_window = nullptr;
std::atomic<bool> g_windowGone{false};

// Xlib's default handler ends the process on any error. The only errors we expect come from
// the window being destroyed under us (a session closing it); that is a request to close.
int XErrorHandler(Display*, XErrorEvent* e) {
    if (e->error_code == BadWindow || e->error_code == BadDrawable) g_windowGone = true;
    return 0;
}

void GuardXErrors() {
    // GLFW restores Xlib's default handler after each of its own guarded calls.
    if (!g_headless && g_initResult.value_or(false)) XSetErrorHandler(XErrorHandler);
}

void ErrorCallback(int code, const char* text) {
    LogLine(std::string("GLFW error ") + std::to_string(code) + ": " + (text ? text : ""));
}

Window* FromHandle(GLFWwindow* w) { return static_cast<Window*>(glfwGetWindowUserPointer(w)); }

uint64_t g_windowEvents = 0;

}  // namespace

uint64_t WindowEventCount() { return g_windowEvents; }

struct WindowCallbacks {
    static WindowSink* Sink(GLFWwindow* w) {
        ++g_windowEvents;
        Window* self = FromHandle(w);
        return self ? self->sink_ : nullptr;
    }
    static void CursorPos(GLFWwindow* w, double x, double y) {
        WindowSink* s = Sink(w);
        if (!s) return;
        // On X11 the drawable is the client area, pixel for pixel.
        const Size c = FromHandle(w)->FramebufferSize();
        const int cw = c.w, ch = c.h;
        // X11 keeps reporting motion outside the window while a button is held; the game only
        // ever saw positions inside its client area.
        if (x < 0 || y < 0 || x >= cw || y >= ch) return;
        s->MouseMove(int(x), int(y));
    }
    static void MouseButton(GLFWwindow* w, int button, int action, int) {
        WindowSink* s = Sink(w);
        if (!s) return;
        int b = button == GLFW_MOUSE_BUTTON_LEFT ? 0 : button == GLFW_MOUSE_BUTTON_RIGHT ? 1
              : button == GLFW_MOUSE_BUTTON_MIDDLE ? 2 : -1;
        if (b >= 0) s->MouseButton(b, action == GLFW_PRESS);
    }
    static void Key(GLFWwindow* w, int key, int, int action, int mods) {
        WindowSink* s = Sink(w);
        if (!s) return;
        // Alt and Alt chords were system keys the window procedure never handled.
        if (key == GLFW_KEY_LEFT_ALT || key == GLFW_KEY_RIGHT_ALT || key == GLFW_KEY_F10) return;
        if ((mods & GLFW_MOD_ALT) && action != GLFW_RELEASE) return;
        int vk = GlfwKeyToVk(key);
        if (vk == 0) return;
        s->Key(vk, action != GLFW_RELEASE);
    }
    static void Char(GLFWwindow* w, unsigned int cp) {
        if (WindowSink* s = Sink(w)) s->Char(char32_t(cp));
    }
    static void Focus(GLFWwindow* w, int focused) {
        if (WindowSink* s = Sink(w)) s->Focus(focused == GLFW_TRUE);
    }
    static void Damage(GLFWwindow* w) {
        ++g_windowEvents;
        if (Window* self = FromHandle(w)) {
            self->damaged_ = true;
            self->sizeKnown_ = false;
        }
    }
    static void Resized(GLFWwindow* w, int, int) { Damage(w); }
    static void Close(GLFWwindow* w) {
        // The game decides when to end; the window stays until the process exits.
        glfwSetWindowShouldClose(w, GLFW_FALSE);
        if (WindowSink* s = Sink(w)) s->CloseRequested();
    }
};

void SetHeadless(bool headless) { g_headless = headless; }
bool IsHeadless() { return g_headless; }

void SetDisplayForTests(Size desktop, std::vector<VideoMode> modes) {
    g_testDesktop = desktop;
    g_testModes = std::move(modes);
}

bool InitWindowing() {
    if (g_initResult) return *g_initResult;
    if (g_headless) {
        g_initResult = true;
        return true;
    }
    glfwSetErrorCallback(ErrorCallback);
    bool ok = glfwInit() == GLFW_TRUE;
    if (!ok) LogLine("window system: no display");
    g_initResult = ok;
    return ok;
}

Size DesktopSize() {
    if (g_testDesktop) return *g_testDesktop;
    if (!g_headless && InitWindowing()) {
        if (GLFWmonitor* m = glfwGetPrimaryMonitor()) {
            if (const GLFWvidmode* mode = glfwGetVideoMode(m)) return {mode->width, mode->height};
        }
    }
    return {1024, 768};
}

std::vector<VideoMode> VideoModes() {
    if (g_testDesktop) return g_testModes;
    std::vector<VideoMode> out;
    if (g_headless || !InitWindowing()) return out;
    GLFWmonitor* m = glfwGetPrimaryMonitor();
    if (!m) return out;
    int n = 0;
    const GLFWvidmode* modes = glfwGetVideoModes(m, &n);
    for (int i = 0; modes && i < n; ++i)
        out.push_back({modes[i].width, modes[i].height, modes[i].refreshRate, modes[i].redBits,
                       modes[i].greenBits, modes[i].blueBits});
    return out;
}

Window::~Window() {
    if (g_window == this) g_window = nullptr;
    if (handle_ && !g_windowGone) glfwDestroyWindow(handle_);
}

bool Window::IsGone() const { return handle_ && g_windowGone; }

bool Window::Create(int clientW, int clientH, const std::string& titleUtf8, const char* x11Class,
                    WindowSink* sink, bool fullScreen) {
    sink_ = sink;
    client_ = {clientW, clientH};
    if (g_headless) {
        created_ = true;
        return true;
    }
    if (!InitWindowing()) return false;
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_ALPHA_BITS, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    glfwWindowHint(GLFW_AUTO_ICONIFY, GLFW_FALSE);
    if (x11Class) {
        glfwWindowHintString(GLFW_X11_CLASS_NAME, x11Class);
        glfwWindowHintString(GLFW_X11_INSTANCE_NAME, x11Class);
    }
    GLFWmonitor* mon = fullScreen ? glfwGetPrimaryMonitor() : nullptr;
    const GLFWvidmode* cur = mon ? glfwGetVideoMode(mon) : nullptr;
    if (cur) {
        // Made full screen from the start (the window manager is told before it maps the
        // window): a decorated window shown first flashed on the desktop.
        glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
        glfwWindowHint(GLFW_REFRESH_RATE, cur->refreshRate);
        handle_ = glfwCreateWindow(cur->width, cur->height, titleUtf8.c_str(), mon, nullptr);
        if (handle_) {
            fullscreen_ = true;
            client_ = {cur->width, cur->height};
        }
    } else {
        handle_ = glfwCreateWindow(clientW > 0 ? clientW : 1, clientH > 0 ? clientH : 1,
                                   titleUtf8.c_str(), nullptr, nullptr);
    }
    if (!handle_) return false;
    glfwSetWindowUserPointer(handle_, this);
    glfwMakeContextCurrent(handle_);
    glfwSwapInterval(1);
    glfwSetCursorPosCallback(handle_, WindowCallbacks::CursorPos);
    glfwSetMouseButtonCallback(handle_, WindowCallbacks::MouseButton);
    glfwSetKeyCallback(handle_, WindowCallbacks::Key);
    glfwSetCharCallback(handle_, WindowCallbacks::Char);
    glfwSetWindowFocusCallback(handle_, WindowCallbacks::Focus);
    glfwSetWindowCloseCallback(handle_, WindowCallbacks::Close);
    glfwSetWindowRefreshCallback(handle_, WindowCallbacks::Damage);
    glfwSetFramebufferSizeCallback(handle_, WindowCallbacks::Resized);
    created_ = true;
    g_window = this;
    GuardXErrors();
    return true;
}

bool Window::IsCreated() const { return created_; }

void Window::SetWindowed(int clientW, int clientH) {
    fullscreen_ = false;
    damaged_ = true;
    sizeKnown_ = false;
    client_ = {clientW, clientH};
    Size desk = DesktopSize();
    if (!handle_) {
        posX_ = desk.w / 2 - clientW / 2;
        posY_ = desk.h / 2 - clientH / 2;
        return;
    }
    if (glfwGetWindowMonitor(handle_))
        glfwSetWindowMonitor(handle_, nullptr, 0, 0, clientW, clientH, GLFW_DONT_CARE);
    glfwSetWindowAttrib(handle_, GLFW_FLOATING, GLFW_FALSE);
    glfwSetWindowAttrib(handle_, GLFW_DECORATED, GLFW_TRUE);
    glfwSetWindowSize(handle_, clientW, clientH);
    int l = 0, t = 0, r = 0, b = 0;
    glfwGetWindowFrameSize(handle_, &l, &t, &r, &b);
    int ww = clientW + l + r, wh = clientH + t + b;
    // The position is that of the outer frame; GLFW places the client area.
    posX_ = desk.w / 2 - ww / 2 + l;
    posY_ = desk.h / 2 - wh / 2 + t;
    glfwSetWindowPos(handle_, posX_, posY_);
}

void Window::SetBorderlessFullscreen() {
    fullscreen_ = true;
    damaged_ = true;
    sizeKnown_ = false;
    Size desk = DesktopSize();
    client_ = desk;
    posX_ = posY_ = 0;
    if (!handle_) return;
    GLFWmonitor* mon = glfwGetPrimaryMonitor();
    const GLFWvidmode* cur = mon ? glfwGetVideoMode(mon) : nullptr;
    if (mon && cur) {
        // The monitor's current mode: the display mode is never changed.
        glfwSetWindowMonitor(handle_, mon, 0, 0, cur->width, cur->height, cur->refreshRate);
    } else {
        glfwSetWindowAttrib(handle_, GLFW_DECORATED, GLFW_FALSE);
        glfwSetWindowAttrib(handle_, GLFW_FLOATING, GLFW_TRUE);
        glfwSetWindowPos(handle_, 0, 0);
        glfwSetWindowSize(handle_, desk.w, desk.h);
    }
}

void Window::Show() {
    damaged_ = true;
    sizeKnown_ = false;
    if (handle_) glfwShowWindow(handle_);
}

void Window::Iconify() {
    if (handle_) glfwIconifyWindow(handle_);
}

void Window::SetTitle(const std::string& titleUtf8) {
    if (handle_) glfwSetWindowTitle(handle_, titleUtf8.c_str());
}

void Window::SetIcons(const Image* images, int count) {
    if (!handle_ || !images || count <= 0) return;
    std::vector<std::vector<unsigned char>> pixels{std::size_t(count)};
    std::vector<GLFWimage> icons{std::size_t(count)};
    for (int i = 0; i < count; ++i) {
        const Image& im = images[i];
        auto& px = pixels[std::size_t(i)];
        px.resize(im.argb.size() * 4);
        for (std::size_t k = 0; k < im.argb.size(); ++k) {
            uint32_t p = im.argb[k];
            px[k * 4] = uint8_t(p >> 16);
            px[k * 4 + 1] = uint8_t(p >> 8);
            px[k * 4 + 2] = uint8_t(p);
            px[k * 4 + 3] = uint8_t(p >> 24);
        }
        icons[std::size_t(i)] = GLFWimage{im.w, im.h, px.data()};
    }
    glfwSetWindowIcon(handle_, count, icons.data());
}

void Window::SetCursorVisible(bool visible) {
    if (handle_) glfwSetInputMode(handle_, GLFW_CURSOR, visible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
}

Size Window::FramebufferSize() const {
    if (!handle_) return client_;
    // Asking X is a round trip; the size only changes with an event that says so (or a mode we
    // set), so it is asked again only then.
    if (!sizeKnown_) {
        glfwGetFramebufferSize(handle_, &size_.w, &size_.h);
        sizeKnown_ = true;
    }
    return size_;
}

bool Window::TakeDamage() {
    const bool was = damaged_;
    damaged_ = false;
    return was;
}

void Window::SwapBuffers() {
    if (!handle_ || g_windowGone) return;
    GuardXErrors();
    glfwSwapBuffers(handle_);
    const Size fb = FramebufferSize();
    shownW_ = fb.w;
    shownH_ = fb.h;
}

bool Window::ShowsByCopies() {
    if (!handle_) return false;
    if (!pathAsked_) {
        pathAsked_ = true;
        // What the driver reports decides, never its name; a GLX context only (not EGL).
        const bool glx = glfwGetWindowAttrib(handle_, GLFW_CONTEXT_CREATION_API) == GLFW_NATIVE_CONTEXT_API &&
                         glfwGetCurrentContext() == handle_;
        const char* forced = std::getenv("PELMORA_PRESENT_SWAP");
        if (forced) assumedAge_ = std::clamp(std::atoi(forced), 0, 8);
        if (glx && glfwExtensionSupported("GLX_MESA_copy_sub_buffer"))
            copySubBuffer_ = reinterpret_cast<void*>(glfwGetProcAddress("glXCopySubBufferMESA"));
        if (glx && glfwExtensionSupported("GLX_EXT_buffer_age"))
            queryDrawable_ = reinterpret_cast<void*>(glfwGetProcAddress("glXQueryDrawable"));
        if (glx && glfwExtensionSupported("GLX_OML_sync_control"))
            waitForSbc_ = reinterpret_cast<void*>(glfwGetProcAddress("glXWaitForSbcOML"));
        // Accelerated, or not known to be software: swaps keep every frame on the display's
        // refresh; a GPU needs none of what copies save.
        bool software = false;
        if (glx && glfwExtensionSupported("GLX_MESA_query_renderer")) {
            using QueryRenderer = int (*)(int, unsigned int*);
            constexpr int kRendererAccelerated = 0x8186;  // GLX_RENDERER_ACCELERATED_MESA
            unsigned int accelerated = 1;
            if (auto q = reinterpret_cast<QueryRenderer>(glfwGetProcAddress("glXQueryCurrentRendererIntegerMESA")))
                software = q(kRendererAccelerated, &accelerated) && accelerated == 0;
        }
        byCopies_ = copySubBuffer_ && software && !forced;
        LogLine(std::string("window: frames shown by ") +
                (byCopies_ ? "copies of their parts (GLX_MESA_copy_sub_buffer)"
                           : queryDrawable_ ? "swaps, drawn where the buffer missed (GLX_EXT_buffer_age)"
                                            : "swaps") +
                (forced ? ", forced" : ""));
    }
    return byCopies_;
}

int Window::BackBufferAge() {
    if (!handle_ || g_windowGone) return 0;
    ShowsByCopies();
    unsigned int age = 0;
    if (queryDrawable_) {
        GuardXErrors();
        using QueryDrawable = void (*)(Display*, XID, int, unsigned int*);
        constexpr int kBackBufferAge = 0x20F4;  // GLX_BACK_BUFFER_AGE_EXT
        reinterpret_cast<QueryDrawable>(queryDrawable_)(glfwGetX11Display(), glfwGetGLXWindow(handle_),
                                                       kBackBufferAge, &age);
    }
    // A driver that tells says 0 for a buffer whose pixels are undefined: that stands. The
    // assumed age stands in only where it does not tell, once a frame was swapped at the
    // window's present size (the driver learns a size there).
    const Size fb = FramebufferSize();
    if (!queryDrawable_ && fb.w == shownW_ && fb.h == shownH_) age = unsigned(assumedAge_);
    return int(std::min(age, 1000u));
}

bool Window::ShowPart(int x, int y, int w, int h) {
    if (!handle_ || g_windowGone) return false;
    const Size fb = FramebufferSize();
    const int fbW = fb.w, fbH = fb.h;
    // The driver learns a new size of the window at a swap: until one has shown a frame at this
    // size, a copy could go out at the old one.
    if (!ShowsByCopies() || fbW != shownW_ || fbH != shownH_) {
        SwapBuffers();
        return false;
    }
    if (w <= 0 || h <= 0) return true;
    GuardXErrors();
    using CopySubBuffer = void (*)(Display*, XID, int, int, int, int);
    // GLX counts rows from the bottom.
    reinterpret_cast<CopySubBuffer>(copySubBuffer_)(glfwGetX11Display(), glfwGetGLXWindow(handle_), x,
                                                   fbH - (y + h), w, h);
    return true;
}

std::vector<uint32_t> Window::ReadShown() {
    if (!handle_ || g_windowGone) return {};
    const Size fb = FramebufferSize();
    if (fb.w <= 0 || fb.h <= 0) return {};
    GuardXErrors();
    // A swap only queues the frame (a GPU finishes it later, at the next refresh): the frame
    // read must be the one on the screen, so every swap asked for is waited out first.
    ShowsByCopies();
    glFinish();
    if (waitForSbc_) {
        using WaitForSbc = int (*)(Display*, XID, int64_t, int64_t*, int64_t*, int64_t*);
        int64_t ust = 0, msc = 0, sbc = 0;
        // Target 0: until every swap sent so far has completed.
        reinterpret_cast<WaitForSbc>(waitForSbc_)(glfwGetX11Display(), glfwGetGLXWindow(handle_), 0, &ust, &msc,
                                                 &sbc);
    }
    XSync(glfwGetX11Display(), False);
    XImage* im = XGetImage(glfwGetX11Display(), glfwGetX11Window(handle_), 0, 0, unsigned(fb.w), unsigned(fb.h),
                           AllPlanes, ZPixmap);
    if (!im) return {};
    std::vector<uint32_t> px(size_t(fb.w) * size_t(fb.h));
    for (int y = 0; y < fb.h; ++y)
        for (int x = 0; x < fb.w; ++x) px[size_t(y) * size_t(fb.w) + size_t(x)] = 0xFF000000u | (uint32_t(XGetPixel(im, x, y)) & 0xFFFFFFu);
    XDestroyImage(im);
    return px;
}

void WaitForEvents(double waitSeconds) {
    if (waitSeconds <= 0) return;
    if (g_headless || !g_initResult.value_or(false)) {
        std::this_thread::sleep_for(std::chrono::duration<double>(waitSeconds));
        return;
    }
    GuardXErrors();
    // Wait on the X connection ourselves rather than in GLFW: GLFW would read and drop a
    // DestroyNotify before the look in PollEvents could see it.
    Display* dpy = glfwGetX11Display();
    if (XPending(dpy) == 0) {
        pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
        poll(&fd, 1, int(std::ceil(waitSeconds * 1000.0)));
    }
}

void PollEvents(double waitSeconds) {
    WaitForEvents(waitSeconds);
    if (g_headless || !g_initResult.value_or(false)) return;
    GuardXErrors();
    if (g_window && g_window->handle_ && !g_windowGone) {
        // Destroyed by another client (a session closing it): GLFW drops that event, and a
        // paused game makes no request that would fail, so look for it here.
        XEvent ev;
        Display* dpy = glfwGetX11Display();
        const ::Window xw = glfwGetX11Window(g_window->handle_);
        if (XCheckTypedWindowEvent(dpy, xw, DestroyNotify, &ev)) g_windowGone = true;
        // The event can still slip into GLFW's own read between this look and the next one;
        // a cheap round trip now and then settles it (the error handler marks the window gone).
        static auto lastAsk = std::chrono::steady_clock::now();
        const auto now = std::chrono::steady_clock::now();
        if (!g_windowGone && now - lastAsk > std::chrono::milliseconds(250)) {
            lastAsk = now;
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(dpy, xw, &attributes)) g_windowGone = true;
        }
    }
    glfwPollEvents();
    static bool reported = false;
    if (g_windowGone && !reported && g_window) {
        reported = true;
        LogLine("window destroyed");
        if (WindowSink* s = g_window->sink_) s->CloseRequested();
    }
}

bool IsMouseButtonDown(int button) {
    GLFWwindow* w = glfwGetCurrentContext();
    if (g_headless || !w) return false;
    int b = button == 0 ? GLFW_MOUSE_BUTTON_LEFT : button == 1 ? GLFW_MOUSE_BUTTON_RIGHT
                                                               : GLFW_MOUSE_BUTTON_MIDDLE;
    return glfwGetMouseButton(w, b) == GLFW_PRESS;
}

int GlfwKeyToVk(int key) {
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) return 'A' + (key - GLFW_KEY_A);
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) return '0' + (key - GLFW_KEY_0);
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F24) return 112 + (key - GLFW_KEY_F1);
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return 96 + (key - GLFW_KEY_KP_0);
    switch (key) {
    case GLFW_KEY_ENTER: case GLFW_KEY_KP_ENTER: return 13;
    case GLFW_KEY_ESCAPE: return 27;
    case GLFW_KEY_BACKSPACE: return 8;
    case GLFW_KEY_TAB: return 9;
    case GLFW_KEY_SPACE: return 32;
    case GLFW_KEY_DELETE: return 46;
    case GLFW_KEY_INSERT: return 45;
    case GLFW_KEY_HOME: return 36;
    case GLFW_KEY_END: return 35;
    case GLFW_KEY_PAGE_UP: return 33;
    case GLFW_KEY_PAGE_DOWN: return 34;
    case GLFW_KEY_LEFT: return 37;
    case GLFW_KEY_UP: return 38;
    case GLFW_KEY_RIGHT: return 39;
    case GLFW_KEY_DOWN: return 40;
    case GLFW_KEY_LEFT_SHIFT: case GLFW_KEY_RIGHT_SHIFT: return 16;
    case GLFW_KEY_LEFT_CONTROL: case GLFW_KEY_RIGHT_CONTROL: return 17;
    case GLFW_KEY_CAPS_LOCK: return 20;
    case GLFW_KEY_PAUSE: return 19;
    case GLFW_KEY_KP_ADD: return 107;
    case GLFW_KEY_KP_SUBTRACT: return 109;
    case GLFW_KEY_KP_MULTIPLY: return 106;
    case GLFW_KEY_KP_DIVIDE: return 111;
    case GLFW_KEY_KP_DECIMAL: return 110;
    case GLFW_KEY_SEMICOLON: return 186;
    case GLFW_KEY_EQUAL: return 187;
    case GLFW_KEY_COMMA: return 188;
    case GLFW_KEY_MINUS: return 189;
    case GLFW_KEY_PERIOD: return 190;
    case GLFW_KEY_SLASH: return 191;
    case GLFW_KEY_GRAVE_ACCENT: return 192;
    case GLFW_KEY_LEFT_BRACKET: return 219;
    case GLFW_KEY_BACKSLASH: return 220;
    case GLFW_KEY_RIGHT_BRACKET: return 221;
    case GLFW_KEY_APOSTROPHE: return 222;
    case GLFW_KEY_WORLD_1: return 226;
    default: return 0;
    }
}

}  // namespace plat
