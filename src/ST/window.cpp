#include "ST/window.h"

#include <cmath>
#include <ctime>
#include <string>

#include "ST/app.h"
#include "platform/image.h"
#include "platform/system.h"

namespace {

// Two icons drawn in code: a jigsaw piece in warm colours on a transparent ground.
plat::Image MakeIcon(uint32_t fill) {
    plat::Image img;
    img.w = img.h = 32;
    img.argb.assign(32 * 32, 0u);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool body = x >= 6 && x < 26 && y >= 8 && y < 28;
            bool knobTop = std::hypot(x - 15.5, y - 6.0) < 4.5;
            bool knobRight = std::hypot(x - 27.5, y - 17.5) < 4.5;
            bool hole = std::hypot(x - 6.0, y - 17.5) < 4.0;
            if ((body || knobTop || knobRight) && !hole) img.argb[std::size_t(y) * 32 + x] = fill;
        }
    return img;
}

class WindowProcedure final : public plat::WindowSink {
public:
    void MouseMove(int cx, int cy) override {
        JIN::ST_GAME* app = JGAMENAME;
        const JGRAFIX& g = app->grafix;
        int x = 0, y = 0;
        MapClientToLogical(cx, cy, int(g.ViewOffsetX()), int(g.ViewOffsetY()), g.ScaledWidth(),
                           g.ScaledHeight(), g.GetScreenWidth(), g.GetScreenHeight(), &x, &y);
        app->input.MouseMoveEvent(x, y);
    }
    // Input goes through the input's queue, which spreads a burst over frames.
    void MouseButton(int button, bool down) override { JGAMENAME->input.ButtonEvent(button, down); }
    void Key(int vk, bool down) override { JGAMENAME->input.KeyEvent(vk, down); }
    void Char(char32_t cp) override { JGAMENAME->input.CharEvent(cp); }
    void Focus(bool gained) override {
        JIN::ST_GAME* app = JGAMENAME;
        if (gained) {
            app->Pause(0);
        } else {
            app->Pause(1);
            if (plat::Window* w = app->window.Native()) w->Iconify();
        }
    }
    void CloseRequested() override { JGAMENAME->running = 0; }
};

}  // namespace

plat::WindowSink* WndProc() {
    static WindowProcedure proc;
    return &proc;
}

void MapClientToLogical(int clientX, int clientY, int offX, int offY, int scaledW, int scaledH,
                        int viewW, int viewH, int* outX, int* outY) {
    int xv = clientX - offX, yv = clientY - offY;
    double x = xv, y = yv;
    if (scaledW > 0) x = double(xv) - double(xv) / double(scaledW) * double(scaledW - viewW);
    if (scaledH > 0) y = double(yv) - double(yv) / double(scaledH) * double(scaledH - viewH);
    *outX = int(x);
    *outY = int(y);
}

JWINDOW::JWINDOW() : win(std::make_unique<plat::Window>()) {
    plat::Size s = plat::DesktopSize();
    screenWidth = s.w;
    screenHeight = s.h;
}

JWINDOW::~JWINDOW() = default;

void JWINDOW::WindowInit(const char* titleUtf8, plat::WindowSink* proc) {
    plat::LogLine("===========================\nWindowInit");
    plat::Size s = plat::DesktopSize();
    screenWidth = s.w;
    screenHeight = s.h;
    if (!win->Create(width, height, titleUtf8 ? titleUtf8 : "", "REVEZEV", proc, fullScreen)) {
        plat::LogLine(" Window create error ");
        return;
    }
    plat::LogLine("Window created\n===========================");
    plat::Image icons[2] = {MakeIcon(0xFFD9892Bu), MakeIcon(0xFFB5651Du)};
    win->SetIcons(icons, 2);
    ApplyStyle();
    SetMode(width, height, fullScreen, flag);
    win->Show();
}

void JWINDOW::SetMode(int w, int h, bool full, int f) {
    width = w;
    height = h;
    fullScreen = full;
    flag = f;
    if (full) {
        win->SetBorderlessFullscreen();
        if (w == screenWidth && h == screenHeight) {
            fitScale = 1.0f;
            fitOffsetX = fitOffsetY = 0.0f;
        } else if (w > 0 && h > 0) {
            fitScale = std::min(float(screenWidth) / float(w), float(screenHeight) / float(h));
            fitOffsetX = (float(screenWidth) - float(w) * fitScale) * 0.5f;
            fitOffsetY = (float(screenHeight) - float(h) * fitScale) * 0.5f;
        }
    } else {
        ApplyStyle();
        win->SetWindowed(w, h);
    }
}

void JWINDOW::ApplyStyle() {
    // The window is never resizable and has no maximise button on this platform; the caption
    // and the frame come with the decorated windowed mode.
}

void JWINDOW::ClientToWindowSize(int w, int h, int* ww, int* wh) const {
    if (ww) *ww = w;
    if (wh) *wh = h;
}

void JWINDOW::SetTitle(const char* titleUtf8) { win->SetTitle(titleUtf8 ? titleUtf8 : ""); }

void JWINDOW::SetMinimizeBox(bool on) {
    if (fullScreen) return;
    minimizeBox = on;
    ApplyStyle();
    SetMode(width, height, fullScreen, flag);
}

void JWINDOW::SetMaximizeBox(bool on) {
    if (fullScreen) return;
    maximizeBox = on;
    ApplyStyle();
    SetMode(width, height, fullScreen, flag);
}

void JWINDOW::SetResizable(bool on) {
    if (fullScreen) return;
    resizable = on;
    ApplyStyle();
    SetMode(width, height, fullScreen, flag);
}

void JWINDOW::SetCaption(bool on) {
    if (fullScreen) return;
    caption = on;
    ApplyStyle();
    SetMode(width, height, fullScreen, flag);
}

void JWINDOW::ScreenToClientScaled(int* x, int* y) const {
    if (!fullScreen || fitScale == 0.0f) return;
    *x = int((float(*x) - fitOffsetX) / fitScale);
    *y = int((float(*y) - fitOffsetY) / fitScale);
}

void ScreenSize(int* w, int* h) {
    plat::Size s = plat::DesktopSize();
    if (w) *w = s.w;
    if (h) *h = s.h;
}

void GetLocalDate(int* day, int* month, int* year) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    if (day) *day = tm.tm_mday;
    if (month) *month = tm.tm_mon + 1;
    if (year) *year = tm.tm_year + 1900;
}

char* GetLocalTimeText() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    std::string s = std::to_string(tm.tm_hour) + ":" + std::to_string(tm.tm_min) + ":" +
                    std::to_string(tm.tm_sec);
    char* out = new char[s.size() + 1];
    std::copy(s.begin(), s.end(), out);
    out[s.size()] = 0;
    return out;
}
