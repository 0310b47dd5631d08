// Developer tool: every engine widget in one real window, to look at their states under the
// mouse. Run it in a game folder made by the build (it then uses the generated gui pack and
// fonts), or anywhere else with the test fixture images:
//   widgetdemo [fixture folder [--scaled-view]]
// --scaled-view shows a 1024 x 768 view scaled into a full-screen window (letterboxed).
// A click on the OK button opens the name-entry dialog; a confirmed name joins the list.
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "GAME/data/loader.h"
#include "GAME/data/tables.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/cursor.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "ST/listbox.h"
#include "ST/slider.h"
#include "ST/textbox.h"

namespace {

struct Demo {
    BUTTONACT* open = nullptr;       // opens the name dialog
    JBUTTONMAP4* latched = nullptr;  // disabled: always frame 3
    BUTTONACT* hinted = nullptr;
    JBUTTONCHK* layered = nullptr;
    JBUTTONCHK* single = nullptr;
    JIN::JSLIDER_E* volume = nullptr;
    JVSLIDER_E* scroll = nullptr;
    JLISTBOX* list = nullptr;
    JIN::JDIALOGEDIT* dialog = nullptr;
    JFONT* font = nullptr;
    bool dialogOpen = false;
    int clicks = 0;
    int lastResult = 0;
} demo;

bool useGamePacks = false;
std::string fixtures;

// Image names: entries of the gui pack in a game folder, else fixture files.
const char* Img(const char* packName, const char* fixture) {
    if (useGamePacks) return packName;
    static std::string keep[32];
    static int n = 0;
    keep[n % 32] = fixtures + "/" + fixture;
    return keep[n++ % 32].c_str();
}

void OnOpen() {
    ++demo.clicks;
    demo.dialogOpen = true;
    demo.dialog->textBox->focused = 1;
}

JFONT* MakeFont() {
    auto* font = new JFONT();
    if (useGamePacks) {
        PACK_SCOPE fonts(chFontsPack);
        font->LoadFont(chBigFont);
        font->spacing = iBigFontSpace;
    } else {
        // The fixture font's page is a bare file name beside its descriptor.
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) && chdir((fixtures + "/../fonts").c_str()) == 0) {
            font->LoadFont("tiny.fnt");
            if (chdir(cwd) != 0) std::perror("widgetdemo: chdir");
        }
    }
    return font;
}

void Build(void*) {
    std::lock_guard<plat::FrameLock> lock(frameLock);
    demo.font = MakeFont();
    fontBig = fontMain = demo.font;
    // With the game's packs the cursor comes from the menu pack, the widgets from the gui pack.
    std::optional<PACK_SCOPE> pack;
    if (useGamePacks) pack.emplace(chMenuPack);
    mouseCursor = new JMOUSEB(Img(chCursor, "cursor.png"));
    mouseCursor->SetAnchor(1);
    if (useGamePacks) pack.emplace(chGuiPack);

    demo.open = new BUTTONACT(Img(chOkButton, "strip4.png"), &OnOpen);
    demo.open->x = 150;
    demo.open->y = 150;
    demo.hinted = new BUTTONACT(Img(chFlat, "strip4.png"), nullptr);
    demo.hinted->x = 350;
    demo.hinted->y = 150;
    demo.hinted->hintFont = demo.font;
    demo.hinted->hint = "Hello 100%%";
    demo.latched = new JBUTTONMAP4(Img(chCancelButton, "strip4.png"));
    demo.latched->x = 250;
    demo.latched->y = 150;
    demo.latched->enabled = 0;

    demo.layered = new JBUTTONCHK(Img(chCheckBox, "check.png"));
    demo.layered->x = 150;
    demo.layered->y = 260;
    demo.layered->layered = 1;
    demo.single = new JBUTTONCHK(Img(chCheckBox, "check.png"));
    demo.single->x = 250;
    demo.single->y = 260;

    demo.volume = new JIN::JSLIDER_E(Img(chSlider, "slider.png"), Img(chSliderMinus, "minus.png"),
                                     Img(chSliderPlus, "plus.png"));
    demo.volume->length = 300;
    demo.volume->SetPosition(120, 360);
    demo.scroll = new JVSLIDER_E(Img(chSlider, "slider.png"), Img(chSliderMinus, "minus.png"),
                                 Img(chSliderPlus, "plus.png"));
    demo.scroll->maximum = 5;
    demo.scroll->length = 250;
    demo.scroll->SetPosition(470, 450);

    if (!useGamePacks) {
        chChangePlayerListBack = Img("", "names_back.png");
        chChangePlayerItem = Img("", "stroke.png");
        chSlider = Img("", "slider.png");
        chSliderMinus = Img("", "minus.png");
        chSliderPlus = Img("", "plus.png");
        chWindowMini = Img("", "window.png");
        chOkButton = Img("", "strip4.png");
        chCancelButton = Img("", "strip4.png");
    }
    demo.list = new JLISTBOX();
    demo.list->x = 560;
    demo.list->y = 100;
    demo.list->background->x = 560;
    demo.list->background->y = 100;
    demo.list->SetSize(400, 400);
    const char* names[] = {"Анна", "Bob", "%s%n%x", "Пётр", "Eve_(2)", "Zoë", "Иван"};
    for (const char* n : names) demo.list->AddElement(demo.font, n);
    demo.list->Update(0, 0.0f);

    demo.dialog = new JIN::JDIALOGEDIT(Img(chChangePlayerEditBox, "editbox.png"), demo.font);
    pack.reset();
    JGAMENAME->state = 0;
}

int Update() {
    if (!demo.dialog) return 0;
    if (demo.dialogOpen) {
        demo.lastResult = demo.dialog->Update(0, 0.0f);
        if (demo.lastResult == 1) {
            demo.list->AddElement(demo.font, demo.dialog->resultText.c_str());
            plat::LogLine("widgetdemo name: " + demo.dialog->resultText);
        }
        if (demo.lastResult != 0) demo.dialogOpen = false;
    } else {
        demo.open->Update(0, 0.0f);
        demo.hinted->Update(0, 0.0f);
        demo.latched->Update(0, 0.0f);
        demo.layered->Update(0, 0.0f);
        demo.single->Update(0, 0.0f);
        demo.volume->Update(0, 0.0f);
        demo.scroll->Update(0, 0.0f);
        demo.list->Update(0, 0.0f);
    }
    if (mouseCursor) mouseCursor->Update(0, 0.0f);
    return 0;
}

void Overlay() {
    if (!demo.dialog) return;
    demo.open->Draw(0);
    demo.latched->Draw(0);
    demo.hinted->Draw(0);
    demo.layered->Draw(0);
    demo.single->Draw(0);
    demo.volume->Draw(0);
    demo.scroll->Draw(0);
    demo.list->Draw(0);
    demo.hinted->DrawHint();
    demo.font->page->quad.colour = 0xFF202020;
    demo.font->DrawPrintf(100, 420, "%i %i %i", int(demo.volume->value), int(demo.scroll->value),
                          demo.clicks);
    if (demo.dialogOpen) demo.dialog->Draw(0);
    if (mouseCursor) mouseCursor->Draw(0);
}

}  // namespace

int main(int argc, char** argv) {
    fixtures = argc > 1 ? argv[1] : std::string(PELMORA_SOURCE_DIR) + "/tests/fixtures/widgets";
    useGamePacks = argc <= 1 && access("DATA/gui", R_OK) == 0;
    JIN::ST_GAME* app = JIN::ST_GAME::Instance();
    if (useGamePacks) LoadResources();
    app->threadProc = &Build;
    app->updateProc = &Update;
    app->overlayProc = &Overlay;
    app->Init();
    if (argc > 2 && std::string(argv[2]) == "--scaled-view") app->SystemReset(1024, 768, true);
    // Not black, so the cursor's black bars around a scaled view show.
    app->grafix.clearColour = 0xFF40607A;
    app->ShowSystemCursor(false);
    return app->Run();
}
