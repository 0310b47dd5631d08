#include "GAME/play/resolution_message.h"

#include "GAME/data/tables.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/font.h"
#include "ST/sound.h"

PUZZLE_MESSAGE_RESOLUTION::PUZZLE_MESSAGE_RESOLUTION() : JSPRITE(chWindowMini) {
    okButton = new BUTTONACT(chOkButton, static_cast<BUTTONACT::Callback>(nullptr));
    cancelButton = new BUTTONACT(chCancelButton, static_cast<BUTTONACT::Callback>(nullptr));
    Layout();
}

PUZZLE_MESSAGE_RESOLUTION::~PUZZLE_MESSAGE_RESOLUTION() {
    delete okButton;
    delete cancelButton;
}

void PUZZLE_MESSAGE_RESOLUTION::Layout() {
    const float cx = float(JGAMENAME->centreX), cy = float(JGAMENAME->centreY);
    x = cx;
    y = cy;
    SetAnchor(0);
    const float buttonY = float(int(cy + fButtonSokandCancelIdenty * float(imageHeight)));
    // Each button stands an eighth of its own strip off the centre: the pair meets there.
    okButton->x = float(int(cx - float(okButton->imageWidth) / 8));
    okButton->y = buttonY;
    cancelButton->x = float(int(cx + float(cancelButton->imageWidth) / 8));
    cancelButton->y = buttonY;
}

int PUZZLE_MESSAGE_RESOLUTION::Poll() {
    if (cancelButton->Update(0, 0)) {
        JSOUND::Play(sndButtonPress);
        return -1;
    }
    if (okButton->Update(0, 0)) {
        JSOUND::Play(sndButtonPress);
        return 1;
    }
    return 0;
}

void PUZZLE_MESSAGE_RESOLUTION::DrawMessage() {
    Draw();
    okButton->Draw(0);
    cancelButton->Draw(0);
    if (fontMain && chTEXT_OTHER_RESOLUTION) {
        fontMain->align = FONT_CENTRE;
        fontMain->DrawPrintf(int(x), int(y), chTEXT_OTHER_RESOLUTION);
    }
}
