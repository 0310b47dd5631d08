// The pre-game options bar: a strip at the bottom of the screen with the pieces slider (pieces
// along the short side, 3 to the most the piece-count rule allows for the picture), the
// distortion slider (percent), the rotation box, OK and back, over a live preview of the picture
// with its cut drawn as an outline. Owned by the controller; made, updated and drawn on the main
// thread.
#pragma once

#include "ST/button.h"
#include "ST/slider.h"
#include "ST/sprite.h"

namespace GAME {
class PUZZLE_PIECES_SYSTEM;
}

// Distortion of the cut from the distortion slider's value: trunc(value) / 100 as a float.
float SliderDistortion(float sliderValue);
// The percent the bar shows for a distortion: the nearest whole percent (0.29f -> 29).
int DistortionPercent(float distortion);

class PUZZLE_OPTIONS_BAR {
  public:
    enum : int { START = 1, BACK = -1, CHANGED = -2 };

    // Widgets from the gui pack, laid out for the renderer's screen; leaves no pack selected.
    PUZZLE_OPTIONS_BAR();
    ~PUZZLE_OPTIONS_BAR();
    PUZZLE_OPTIONS_BAR(const PUZZLE_OPTIONS_BAR&) = delete;
    PUZZLE_OPTIONS_BAR& operator=(const PUZZLE_OPTIONS_BAR&) = delete;

    // The first that applies: START (OK clicked or Return pressed this frame; silent), BACK
    // (back clicked or Escape; with the press sound), CHANGED (a slider moved or the box
    // toggled), else 0. Widgets after the one that answered are not updated this frame.
    int Update();
    // The bar with the two numbers (the preview's distortion in percent and its pieces).
    void Draw(int distortionPercent, int pieceCount);
    // Places the widgets for the renderer's screen size.
    void Layout();

    // Narrows the pieces slider to what the piece-count rule allows for a W x H picture: up to
    // its largest side, and down to fewer than 3 only for a picture whose largest is below
    // that (a long strip). False when the rule allows no side at all.
    bool FitPicture(int W, int H);
    // Pieces along the short side as the slider holds them, taken down to the next side the
    // rule allows for the fitted picture (the cell rounding leaves some sides out); distortion
    // and rotation as the widgets hold them.
    int Pieces() const;
    float Distortion() const;
    bool Rotation() const;
    // Hands the options to the preview and marks its cut for redrawing; cheap, so every update
    // in which a slider moves may call it.
    void ApplyOptions(GAME::PUZZLE_PIECES_SYSTEM* preview);
    // Redraws the preview's cut when options changed since the last redraw: at most once per
    // drawn frame however many updates ran. True when it redrew.
    bool RedrawPreview(GAME::PUZZLE_PIECES_SYSTEM* preview);
    // Height of the bar (the background quad), pixels.
    int Height() const;
    // The bar's lower edge just above the screen's frame (the window picture's bottom rim).
    void DrawLowerEdge();

    JSPRITE* background = nullptr;
    JIN::JSLIDER_E* piecesSlider = nullptr;
    JIN::JSLIDER_E* distortionSlider = nullptr;
    JBUTTONCHK* rotationBox = nullptr;
    JBUTTONMAP4* okButton = nullptr;
    JBUTTONMAP4* cancelButton = nullptr;
    JSPRITE* rotationLabel = nullptr;
    bool previewPending = false;  // the preview's cut is older than the options
    int pictureW = 0, pictureH = 0;  // the picture FitPicture fitted the slider to
};
