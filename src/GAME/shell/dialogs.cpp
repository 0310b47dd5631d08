#include "GAME/shell/dialogs.h"

#include <cstring>
#include <string>

#include "GAME/data/tables.h"
#include "GAME/play/save_file.h"
#include "GAME/shell/loading.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "ST/sound.h"

namespace {

enum : int { VK_RETURN = 13, VK_ESCAPE = 27 };

bool KeyPressedNow(int vk) { return JINPUTNAME->Key(vk) == 1; }

int CentreX() { return JGAMENAME->centreX; }
int CentreY() { return JGAMENAME->centreY; }

// Texts of these dialogs are drawn in the menu colour whatever another screen left on the
// shared font.
void DrawLine(JFONT* font, int align, int x, int y, const char* text) {
    if (!font || !text) return;
    if (font->page) font->page->quad.colour = uint32_t(iFontMainColor);
    font->align = align;
    font->DrawPrintf(x, y, text);
}

// A text of several lines with each line centred on x on its own (the font centres every line
// as it centres the first), the lines a line height apart from the first's centre at y.
void DrawCentredLines(JFONT* font, int x, int y, const char* text) {
    if (!font || !text) return;
    int n = 0;
    for (const char* line = text;; ++n) {
        const char* end = std::strchr(line, '\n');
        const std::string one(line, end ? size_t(end - line) : std::strlen(line));
        DrawLine(font, FONT_CENTRE, x, y + n * font->lineHeight, one.c_str());
        if (!end) break;
        line = end + 1;
    }
}

// The OK button of the help and authors screens: centred, 0.45 of the window down.
JBUTTONMAP4* MakeOkButton(float windowH) {
    auto* ok = new JBUTTONMAP4(chOkButton);
    ok->x = float(int(float(CentreX())));
    ok->y = float(int(float(CentreY()) + fButtonSokandCancelIdenty * windowH));
    return ok;
}

// A picture centred a quarter of the window left of the centre.
JSPRITE* MakePicture(const char* name, float windowW, float y) {
    auto* p = new JSPRITE(name);
    p->x = float(int(float(CentreX()) - windowW / 4.0f));
    p->y = float(int(y));
    return p;
}

}  // namespace

// ---- help screen ----

FAQ_SCREEN::FAQ_SCREEN(int m) : JSPRITE(m == FAQ_MOUSE_ROTATION ? chWindow : chWindowMini), mode(m) {
    if (mode == FAQ_POCKET) {
        // The pocket help holds the game at once.
        shown = true;
        timer = 5.0f;
    }
    x = float(CentreX());
    y = float(CentreY());
    const float W = float(imageWidth), H = float(imageHeight);
    const float cy = float(CentreY());
    if (mode == FAQ_MOUSE_ROTATION) {
        picture = MakePicture(chFaqMouse, W, cy - H / 6.0f);
        picture2 = MakePicture(chFaqMouse_2, W, cy + H / 6.0f);
    } else {
        picture = MakePicture(mode == FAQ_POCKET ? chFaqPocket : chFaqMouse, W, cy);
    }
    okButton = MakeOkButton(H);
}

FAQ_SCREEN::~FAQ_SCREEN() {
    delete picture;
    delete picture2;
    delete okButton;
}

int FAQ_SCREEN::Update(int, float) {
    timer += JGAMENAME->timer.GetDelta();
    if (okButton->Update(0, 0.0f) == 1 || KeyPressedNow(VK_RETURN)) {
        JSOUND::Play(sndButtonPress);
        return 1;
    }
    return 0;
}

int FAQ_SCREEN::Draw(int) {
    if (timer <= 3.0f) return 0;
    shown = true;
    JSPRITE::Draw(0);
    picture->Draw(0);
    if (picture2) picture2->Draw(0);
    okButton->Draw(0);
    const float W = float(imageWidth), H = float(imageHeight);
    const int cx = CentreX(), cy = CentreY();
    const float headerY = float(cy) - (mode == FAQ_MOUSE_ROTATION ? 0.4f : 0.25f) * H;
    DrawLine(fontBig, FONT_CENTRE, cx, int(headerY), chTEXT_FAQ_HEADER);
    const int textX = int(float(cx) - W / 8.0f);
    if (mode == FAQ_MOUSE_ROTATION) {
        DrawLine(fontMain, FONT_LEFT_MIDDLE, textX, int(picture->y), Text(0));
        DrawLine(fontMain, FONT_LEFT_MIDDLE, textX, int(picture2->y), Text(1));
    } else {
        DrawLine(fontMain, FONT_LEFT_MIDDLE, textX, mode == FAQ_POCKET ? cy - 20 : cy, Text(0));
    }
    return 0;
}

const char* FAQ_SCREEN::Text(int line) const {
    switch (mode) {
        case FAQ_MOUSE_ROTATION:
            return line == 0 ? chTEXT_FAQ_ABOUT_MOUSE_ROTATION : line == 1 ? chTEXT_FAQ_ABOUT_MOUSE_NO_ROT : nullptr;
        case FAQ_MOUSE:
            // Pieces do not turn here: the help tells how to move them, not how to turn them.
            return line == 0 ? chTEXT_FAQ_ABOUT_MOUSE_NO_ROT : nullptr;
        default:
            return line == 0 ? chTEXT_FAQ_ABOUT_POCKET : nullptr;
    }
}

// ---- authors screen ----

namespace GAME {

PUZZLE_AUTHORS::PUZZLE_AUTHORS() : JSPRITE(chWindow) {
    x = float(CentreX());
    y = float(CentreY());
    picture = MakePicture(chBluePic, float(imageWidth), float(CentreY()));
    okButton = MakeOkButton(float(imageHeight));
}

PUZZLE_AUTHORS::~PUZZLE_AUTHORS() {
    delete okButton;
    delete picture;
}

int PUZZLE_AUTHORS::Update(int, float) {
    if (okButton->Update(0, 0.0f) == 1 || KeyPressedNow(VK_RETURN)) {
        JSOUND::Play(sndButtonPress);
        return 1;
    }
    return 0;
}

int PUZZLE_AUTHORS::Draw(int) {
    JSPRITE::Draw(0);
    picture->Draw(0);
    const int cx = CentreX(), cy = CentreY();
    const int tx = int(float(cx) + float(imageWidth) / 5.0f);
    DrawLine(fontBig, FONT_CENTRE, cx, cy - 255, chTEXT_AUTHORS_HEADER);
    // Every line of the column centred on it, a name text of several lines included.
    DrawCentredLines(fontBig, tx, cy - 200, chTEXT_AUTHORS_COMPANY_1);
    DrawCentredLines(fontMain, tx, cy - 200 + 40, chTEXT_AUTHORS_ARTIST);
    DrawCentredLines(fontMain, tx, cy - 200 + 65, chTEXT_AUTHORS_ARTIST_NAME);
    DrawCentredLines(fontBig, tx, cy - 80, chTEXT_AUTHORS_COMPANY_2);
    DrawCentredLines(fontMain, tx, cy - 80 + 40, chTEXT_AUTHORS_PROGRAMMERS);
    DrawCentredLines(fontMain, tx, cy - 80 + 65, chTEXT_AUTHORS_PROGRAMMERS_NAME);
    DrawCentredLines(fontMain, tx, cy - 80 + 160, chTEXT_AUTHORS_MANAGER);
    DrawCentredLines(fontMain, tx, cy - 80 + 185, chTEXT_AUTHORS_MANAGER_NAME);
    if (chTEXT_COPYRIGHT1 && *chTEXT_COPYRIGHT1)
        DrawCentredLines(fontMain, tx, cy + 150, chTEXT_COPYRIGHT1);
    if (chTEXT_COPYRIGHT2 && *chTEXT_COPYRIGHT2)
        DrawCentredLines(fontMain, tx, cy + 150 + 25, chTEXT_COPYRIGHT2);
    okButton->Draw(0);
    return 0;
}

}  // namespace GAME

// ---- questions ----

PUZZLE_QUESTION::PUZZLE_QUESTION(const char* pictureName, const char* const* textSlot)
    : JSPRITE(chWindowMini), text(textSlot) {
    picture = new JSPRITE(pictureName);
    yesButton = new JBUTTONMAP4(chOkButton);
    noButton = new JBUTTONMAP4(chCancelButton);
    Layout();
}

PUZZLE_QUESTION::~PUZZLE_QUESTION() {
    delete picture;
    delete yesButton;
    delete noButton;
}

void PUZZLE_QUESTION::Layout() {
    const float cx = float(CentreX()), cy = float(CentreY());
    const float W = float(imageWidth), H = float(imageHeight);
    x = cx;
    y = cy;
    picture->x = float(int(cx - W / 4.0f));
    picture->y = float(int(cy));
    // Side by side across the bottom edge, a quarter of each button hanging below it.
    auto place = [&](JBUTTONMAP4* b, float side) {
        const float w = float(b->imageWidth), h = float(b->imageHeight);
        b->x = float(int(cx + side * w / 8.0f));
        b->y = float(int(cy + H / 2.0f - h / 4.0f));
    };
    place(yesButton, -1.0f);
    place(noButton, 1.0f);
}

int PUZZLE_QUESTION::Update(int, float) {
    if (yesButton->Update(0, 0.0f) == 1 || KeyPressedNow(VK_RETURN)) {
        JSOUND::Play(sndButtonPress);
        return 1;
    }
    if (noButton->Update(0, 0.0f) == 1 || KeyPressedNow(VK_ESCAPE)) {
        JSOUND::Play(sndButtonPress);
        return -1;
    }
    return 0;
}

int PUZZLE_QUESTION::Draw(int) {
    if (blackSplain) blackSplain->Draw(0);
    JSPRITE::Draw(0);
    picture->Draw(0);
    const int tx = int(picture->x + float(picture->imageWidth) / 2.0f);
    DrawLine(fontBig, FONT_LEFT_MIDDLE, tx, CentreY(), *text);
    yesButton->Draw(0);
    if (!oneButton) noButton->Draw(0);
    return 1;
}

PUZZLE_QUIT_QUEST::PUZZLE_QUIT_QUEST() : PUZZLE_QUESTION(chExitQuestion, &chTEXT_EXIT_GAME) {}

PUZZLE_SAVE_QUEST::PUZZLE_SAVE_QUEST()
    : PUZZLE_QUESTION(chSaveQuestion, &chTEXT_SAVE_PUZZLE), failed(false), quit(false),
      messageText(nullptr) {}

namespace {

std::string FailedSaveText(int trouble, bool quit) {
    const char* cause = trouble == GAME::SAVE_TROUBLE_SPACE    ? chTEXT_SAVE_FAILED_SPACE
                        : trouble == GAME::SAVE_TROUBLE_ACCESS ? chTEXT_SAVE_FAILED_ACCESS
                                                         : chTEXT_SAVE_FAILED_OTHER;
    const char* question = quit ? chTEXT_SAVE_FAILED_QUIT : chTEXT_SAVE_FAILED;
    return std::string(cause ? cause : "") + "\n" + (question ? question : "");
}

}  // namespace

PUZZLE_SAVE_QUEST::PUZZLE_SAVE_QUEST(int trouble, bool quitGame)
    : PUZZLE_QUESTION(chSaveQuestion, &messageText), failed(true), quit(quitGame),
      message(FailedSaveText(trouble, quitGame)), messageText(message.c_str()) {}

PUZZLE_NOTICE::PUZZLE_NOTICE(const char* const* text) : PUZZLE_QUESTION(chSaveQuestion, text) {
    oneButton = true;
    yesButton->x = float(CentreX());
}

int PUZZLE_NOTICE::Update(int, float) {
    if (yesButton->Update(0, 0.0f) == 1 || KeyPressedNow(VK_RETURN) || KeyPressedNow(VK_ESCAPE)) {
        JSOUND::Play(sndButtonPress);
        return DIALOG_YES;
    }
    return DIALOG_OPEN;
}
