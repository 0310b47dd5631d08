#include "GAME/shell/options_bar.h"

#include <algorithm>

#include "GAME/data/piece_rule.h"
#include "GAME/data/save_format.h"
#include "GAME/data/tables.h"
#include "GAME/play/pieces_system.h"
#include "ST/app.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "ST/input.h"
#include "ST/sound.h"

namespace {

constexpr int kReturn = 13, kEscape = 27;
// The slider's low end for every picture that allows it.
constexpr int kLowestOfferedSide = 3;

// The bar is the top third of the window picture standing on the screen's bottom edge, where the
// screen's frame (32 px) covers it: the window's paper ran on under the frame with no edge. The
// picture's own lower rim (its last rows: 2 of paper, 14 of wood, then the shadow) is drawn
// across the bar so its wood starts 6 px above the frame, below the lowest widget (the pieces
// slider's buttons end 39 px above the screen's bottom).
constexpr int kFrame = 32, kRimShown = 6, kRimRows = 26, kPaperRows = 2;

}  // namespace

float SliderDistortion(float sliderValue) {
    return float(int(sliderValue) / 100.0);
}

int DistortionPercent(float distortion) {
    // Rounded as the save stores it: truncating showed 28 for the slider's 29.
    return DistortPercent(distortion);
}

PUZZLE_OPTIONS_BAR::PUZZLE_OPTIONS_BAR() {
    PACK_SCOPE gui(chGuiPack);
    okButton = new JBUTTONMAP4(chOkButton);
    cancelButton = new JBUTTONMAP4(chCancelButton);
    piecesSlider = new JIN::JSLIDER_E(chSlider, chSliderMinus, chSliderPlus);
    piecesSlider->minimum = float(kLowestOfferedSide);
    piecesSlider->maximum = float(kMaxCutShortSide);
    piecesSlider->SetValue(float(kLowestOfferedSide));
    distortionSlider = new JIN::JSLIDER_E(chSlider, chSliderMinus, chSliderPlus);
    rotationBox = new JBUTTONCHK(chChangePuzzleScreen);
    rotationBox->ticked = 0;
    rotationBox->radius = rotationBox->imageHeight / 2;
    rotationBox->SetScale(0.5f, 1.0f);
    rotationBox->layered = 0;
    background = new JSPRITE(chWindow);
    // The top third of the window picture makes the bar.
    background->SetSize(background->imageWidth, int(0.333 * background->imageHeight));
    background->SetUV(0.0f, 0.0f, 1.0f, 0.333f);
    background->SetAnchor(0);
    rotationLabel = new JSPRITE(chRotationText);
    rotationLabel->SetAnchor(4);
    Layout();
}

PUZZLE_OPTIONS_BAR::~PUZZLE_OPTIONS_BAR() {
    delete background;
    delete piecesSlider;
    delete distortionSlider;
    delete rotationBox;
    delete okButton;
    delete cancelButton;
    delete rotationLabel;
}

int PUZZLE_OPTIONS_BAR::Height() const {
    return int(background->quad.v[1].y - background->quad.v[0].y);
}

void PUZZLE_OPTIONS_BAR::Layout() {
    const int W = JINNAME->GetScreenWidth(), H = JINNAME->GetScreenHeight();
    const int bw = int(background->quad.v[3].x - background->quad.v[0].x);
    const int bh = Height();
    const double base = H - 0.5 * bh;
    background->x = float(W / 2);
    background->y = float(H - bh / 2);
    okButton->x = float(W / 2 + bw / 4);
    okButton->y = float(int(base + 30));
    const float row = okButton->y;
    // One button height to the right of OK, as the bar has always had it.
    cancelButton->x = float(int(okButton->x + okButton->quad.v[1].y));
    cancelButton->y = row;
    for (JIN::JSLIDER_E* s : {piecesSlider, distortionSlider}) {
        const double dy = (s == piecesSlider ? 0.7 : -0.7) * s->h;
        s->length = float(0.45 * bw);
        s->SetPosition(float(W / 2 - 0.4 * bw), float(base + 30 + dy));
    }
    rotationBox->x = float(W / 2 + bw / 8);
    rotationBox->y = row;
    rotationLabel->x = float(int(rotationBox->x));
    rotationLabel->y = float(int(rotationBox->y - 25.0f));
}

int PUZZLE_OPTIONS_BAR::Update() {
    background->Update(0, 0.0f);
    const JINPUT* input = JINPUTNAME;
    if (okButton->Update(0, 0.0f) || input->Key(kReturn) == 1) return START;
    if (cancelButton->Update(0, 0.0f) || input->Key(kEscape) == 1) {
        JSOUND::Play(sndButtonPress);
        return BACK;
    }
    if (piecesSlider->Update(0, 0.0f)) return CHANGED;
    if (distortionSlider->Update(0, 0.0f)) return CHANGED;
    if (rotationBox->Update(0, 0.0f)) return CHANGED;
    return 0;
}

void PUZZLE_OPTIONS_BAR::DrawLowerEdge() {
    const int W = JINNAME->GetScreenWidth(), H = JINNAME->GetScreenHeight();
    const int texH = background->imageHeight;
    if (texH <= kRimRows) return;
    const int bw = int(background->quad.v[3].x - background->quad.v[0].x);
    const JQUAD kept = background->quad;
    background->SetSize(bw, kRimRows);
    background->SetUV(0.0f, float(texH - kRimRows) / float(texH), 1.0f, 1.0f);
    background->Render(float(W / 2 - bw / 2), float(H - kFrame - kRimShown - kPaperRows), 1.0f, 1.0f, 0.0f, 0, 0);
    background->quad = kept;
}

void PUZZLE_OPTIONS_BAR::Draw(int distortionPercent, int pieceCount) {
    background->Draw(0);
    DrawLowerEdge();
    rotationLabel->Draw(0);
    if (fontMain) {
        // The font's colour is whatever its last user left: the bar's texts are in the ink.
        fontMain->page->quad.colour = uint32_t(iFontMainColor);
        fontMain->align = FONT_LEFT_MIDDLE;
        fontMain->DrawPrintf(int(rotationLabel->x - 0.9f * float(rotationLabel->pivotX)),
                             int(rotationLabel->y - 0.86f * float(rotationLabel->pivotY)), "%s: %s",
                             chTEXT_DIALOG_WIN_ROT,
                             rotationBox->ticked ? chTEXT_DIALOG_WIN_YES : chTEXT_DIALOG_WIN_NO);
    }
    okButton->Draw(0);
    cancelButton->Draw(0);
    auto numberAbove = [](const JIN::JSLIDER_E* s, const char* format, int value) {
        if (fontMain)
            fontMain->DrawPrintf(int(s->trackX + 20.0f), int(s->trackY - 1.5f * (s->h / 2.0f)),
                                 format, value);
    };
    piecesSlider->Draw(0);
    numberAbove(piecesSlider, chTEXT_CHANGE_SCREEN_COUNT, pieceCount);
    distortionSlider->Draw(0);
    numberAbove(distortionSlider, chTEXT_CHANGE_SCREEN_DISTORT, distortionPercent);
    rotationBox->Draw(0);
}

bool PUZZLE_OPTIONS_BAR::FitPicture(int W, int H) {
    const int largest = CutLargestShortSide(W, H);
    if (largest < 1) return false;
    pictureW = W;
    pictureH = H;
    // A strip that allows only 1 or 2 pieces across is still offered what the catalogue plays.
    piecesSlider->minimum = float(std::min(kLowestOfferedSide, largest));
    piecesSlider->maximum = float(largest);
    piecesSlider->SetValue(
        std::clamp(piecesSlider->value, piecesSlider->minimum, piecesSlider->maximum));
    return true;
}

int PUZZLE_OPTIONS_BAR::Pieces() const {
    const int side = int(piecesSlider->value);
    if (pictureW < 1 || pictureH < 1) return side;
    if (const int fit = CutFitShortSide(pictureW, pictureH, side)) return fit;
    // None at or below: the next the rule allows above (the fitted picture allows some).
    for (int up = side + 1; up <= kMaxCutShortSide; ++up)
        if (CutGridAllowed(pictureW, pictureH, up)) return up;
    return side;
}

float PUZZLE_OPTIONS_BAR::Distortion() const {
    return SliderDistortion(distortionSlider->value);
}

bool PUZZLE_OPTIONS_BAR::Rotation() const {
    return rotationBox->ticked != 0;
}

void PUZZLE_OPTIONS_BAR::ApplyOptions(GAME::PUZZLE_PIECES_SYSTEM* preview) {
    if (!preview) return;
    preview->SetOptions(Pieces(), Distortion(), Rotation(), 0);
    previewPending = true;
}

bool PUZZLE_OPTIONS_BAR::RedrawPreview(GAME::PUZZLE_PIECES_SYSTEM* preview) {
    if (!previewPending || !preview) return false;
    preview->DrawCutPattern(0xFFFFFFFFu, 1, nullptr);
    previewPending = false;
    return true;
}
