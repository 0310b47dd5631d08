// The options bar (what answers first, the numbers it shows, its layout), the preview's cut
// redrawn at most once per drawn frame, and the parameters a start hands the pieces system.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <pugixml.hpp>

#include "GAME/data/tables.h"
#include "GAME/play/pieces_system.h"
#include "GAME/shell/catalogue.h"
#include "GAME/data/piece_rule.h"
#include "GAME/shell/options_bar.h"
#include "GAME/shell/start_puzzle.h"
#include "ST/app.h"
#include "ST/filesys.h"
#include "unit/catalogue_env.h"
#include "unit/test_support.h"

using namespace catalogue_test;

namespace {

constexpr int kReturn = 13, kEscape = 27;

std::unique_ptr<PUZZLE_OPTIONS_BAR> Bar() {
    testing::internal::CaptureStdout();
    auto bar = std::make_unique<PUZZLE_OPTIONS_BAR>();
    testing::internal::GetCapturedStdout();
    return bar;
}

class OptionsBar : public CatalogueTest {};

TEST(OptionsNumbers, DistortionShownForSliderValues) {
    // The slider's value becomes trunc(v) / 100 as a float; the bar shows that percent again,
    // so every one of the 101 positions reads as itself and a step of a button moves it by one.
    for (int v = 0; v <= 100; ++v) {
        EXPECT_EQ(DistortionPercent(SliderDistortion(float(v))), v) << v;
        if (v < 100) {
            EXPECT_EQ(DistortionPercent(SliderDistortion(float(v) + 0.7f)), v)
                << "a knob between two values";
        }
    }
}

// The pieces slider reaches what the piece-count rule allows for the picture shown, down to
// fewer than 3 only for a strip that allows no more; a side the cell rounding leaves out (at 22
// across 600x300 the last column lies past the picture) is taken down to the next the rule
// allows; a picture the rule allows no side at all is refused.
TEST_F(OptionsBar, ThePiecesSliderFollowsThePieceCountRule) {
    struct Case {
        int W, H;
        bool offered;
        float minimum, maximum;
        int pieces;  // with the slider at 22
    } const cases[] = {
        {896, 504, true, 3, 24, 22}, {800, 600, true, 3, 24, 22}, {600, 300, true, 3, 23, 21},
        {1000, 250, true, 3, 12, 12}, {1600, 100, true, 3, 3, 3},  {1700, 100, true, 2, 2, 2},
        {3000, 100, true, 1, 1, 1},   {30, 30, true, 2, 2, 2},     {4900, 100, false, 3, 24, 0},
        {12, 12, false, 3, 24, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H));
        auto bar = Bar();
        bar->piecesSlider->SetValue(22.0f);
        EXPECT_EQ(bar->FitPicture(c.W, c.H), c.offered);
        EXPECT_EQ(bar->piecesSlider->minimum, c.minimum);
        EXPECT_EQ(bar->piecesSlider->maximum, c.maximum);
        if (c.offered) {
            EXPECT_EQ(bar->Pieces(), c.pieces);
            EXPECT_TRUE(CutGridAllowed(c.W, c.H, c.pieces));
            EXPECT_TRUE(CutGridAllowed(c.W, c.H, int(c.maximum)));
            EXPECT_FALSE(CutGridAllowed(c.W, c.H, int(c.maximum) + 1));
            // Every side the slider can stand on gives a cut the rule allows.
            for (int side = int(c.minimum); side <= int(c.maximum); ++side) {
                bar->piecesSlider->SetValue(float(side));
                EXPECT_TRUE(CutGridAllowed(c.W, c.H, bar->Pieces())) << side;
                EXPECT_LE(bar->Pieces(), side);
            }
        }
    }
}

TEST_F(OptionsBar, StartsAtThreePiecesNoDistortionNoRotation) {
    auto bar = Bar();
    EXPECT_EQ(bar->Pieces(), 3);
    EXPECT_EQ(bar->Distortion(), 0.0f);
    EXPECT_FALSE(bar->Rotation());
    EXPECT_EQ(bar->piecesSlider->minimum, 3.0f);
    EXPECT_EQ(bar->piecesSlider->maximum, float(kMaxCutShortSide));
    EXPECT_EQ(bar->distortionSlider->maximum, 100.0f);
}

TEST_F(OptionsBar, Layout) {
    auto bar = Bar();
    // window_standart.png is 800 x 630: the bar is its top third, 800 x 209.
    const int bw = 800, bh = 209;
    ASSERT_EQ(bar->Height(), bh);
    const double base = 768 - 0.5 * bh;
    EXPECT_EQ(bar->background->x, 512.0f);
    EXPECT_EQ(bar->background->y, float(768 - bh / 2));
    EXPECT_EQ(bar->okButton->x, float(512 + bw / 4));
    EXPECT_EQ(bar->okButton->y, float(int(base + 30)));
    EXPECT_EQ(bar->cancelButton->x, float(int(bar->okButton->x + bar->okButton->quad.v[1].y)));
    EXPECT_EQ(bar->cancelButton->y, bar->okButton->y);
    EXPECT_FLOAT_EQ(bar->piecesSlider->trackX, float(512 - 0.4 * bw));
    EXPECT_FLOAT_EQ(bar->piecesSlider->trackY, float(base + 30 + 0.7 * bar->piecesSlider->h));
    EXPECT_FLOAT_EQ(bar->distortionSlider->trackY,
                    float(base + 30 - 0.7 * bar->distortionSlider->h));
    EXPECT_FLOAT_EQ(bar->piecesSlider->length, float(0.45 * bw));
    EXPECT_EQ(bar->rotationBox->x, float(512 + bw / 8));
    EXPECT_EQ(bar->rotationLabel->y, float(int(bar->rotationBox->y - 25)));
    // The whole bar sits on the screen, its widgets inside it.
    EXPECT_GE(bar->distortionSlider->trackY - bar->piecesSlider->h / 2, 768 - bh);
    EXPECT_LE(bar->piecesSlider->trackY + bar->piecesSlider->h / 2, 768);
}

TEST_F(OptionsBar, UpdatePrecedence) {
    auto bar = Bar();
    const float knobX = bar->piecesSlider->knobX, knobY = bar->piecesSlider->knobY;
    // Return and Escape in one frame: OK wins (silently).
    KeyPress(kReturn);
    KeyPress(kEscape);
    EXPECT_EQ(bar->Update(), PUZZLE_OPTIONS_BAR::START);
    EndFrame();
    KeyRelease(kReturn);
    KeyRelease(kEscape);
    EndFrame();
    // Escape alone: back.
    KeyPress(kEscape);
    EXPECT_EQ(bar->Update(), PUZZLE_OPTIONS_BAR::BACK);
    EndFrame();
    KeyRelease(kEscape);
    EndFrame();
    // A held key counts only in the frame it went down.
    KeyPress(kReturn);
    EndFrame();
    EXPECT_EQ(bar->Update(), 0);
    KeyRelease(kReturn);
    EndFrame();
    // Dragging the pieces knob: a change; Return in the same frame takes it first and the
    // slider is not moved.
    MoveTo(int(knobX), int(knobY));
    Press();
    EXPECT_EQ(bar->Update(), 0) << "the press grabs the knob where it is";
    EndFrame();
    MoveTo(int(knobX) + 60, int(knobY));
    KeyPress(kReturn);
    EXPECT_EQ(bar->Update(), PUZZLE_OPTIONS_BAR::START);
    EXPECT_EQ(bar->Pieces(), 3);
    EndFrame();
    KeyRelease(kReturn);
    EXPECT_EQ(bar->Update(), PUZZLE_OPTIONS_BAR::CHANGED);
    EXPECT_GT(bar->Pieces(), 3);
    EndFrame();
    Release();
    bar->Update();
    EndFrame();
    // The rotation box toggles on a press.
    MoveTo(int(bar->rotationBox->x), int(bar->rotationBox->y));
    Press();
    EXPECT_EQ(bar->Update(), PUZZLE_OPTIONS_BAR::CHANGED);
    EXPECT_TRUE(bar->Rotation());
    EndFrame();
    Release();
    EndFrame();
    // OK and back by click.
    for (auto [button, result] : {std::pair{bar->okButton, int(PUZZLE_OPTIONS_BAR::START)},
                                  std::pair{bar->cancelButton, int(PUZZLE_OPTIONS_BAR::BACK)}}) {
        MoveTo(int(button->x), int(button->y));
        Press();
        EXPECT_EQ(bar->Update(), 0);
        EndFrame();
        Release();
        EXPECT_EQ(bar->Update(), result);
        EndFrame();
    }
}

// A preview of lnd08.jpg (896 x 504), as the options screen makes it.
std::unique_ptr<GAME::PUZZLE_PIECES_SYSTEM> Preview(int fitHeight) {
    testing::internal::CaptureStdout();
    auto ps = std::make_unique<GAME::PUZZLE_PIECES_SYSTEM>();
    {
        PACK_SCOPE low(chLowPack);
        EXPECT_TRUE(ps->Init("lnd08.jpg", 3, fitHeight, nullptr, false, 0.0f, 0));
    }
    ps->subState = 2;
    ps->DrawCutPattern(0xFFFFFFFFu, 1, nullptr);
    testing::internal::GetCapturedStdout();
    return ps;
}

TEST_F(OptionsBar, PreviewRedrawnOncePerDrawnFrame) {
    auto bar = Bar();
    auto ps = Preview(768 - bar->Height());
    EXPECT_EQ(ps->cols * ps->rows, 15);
    // Many updates with a moving slider between two drawn frames: the options follow each one,
    // the cut is redrawn once, for the last.
    for (int v : {5, 9, 14, 22}) {
        bar->piecesSlider->SetValue(float(v));
        bar->distortionSlider->SetValue(float(v * 2));
        bar->ApplyOptions(ps.get());
        EXPECT_EQ(ps->Min, v);
    }
    EXPECT_EQ(ps->cols * ps->rows, 15) << "nothing redrawn before the frame is drawn";
    EXPECT_TRUE(bar->RedrawPreview(ps.get()));
    EXPECT_FALSE(bar->RedrawPreview(ps.get())) << "once per change";
    EXPECT_EQ(ps->rows, 22);
    EXPECT_EQ(ps->cols, 39);
    EXPECT_EQ(DistortionPercent(ps->distort), 44) << "44 % as a float shows 44";
}

TEST_F(OptionsBar, StartParameters) {
    pugi::xml_document doc;
    doc.load_string("<g><p adrSm=\"lnd04.jpg\" amount=\"48\" rot=\"1\" adrFm=\"lnd04.jpg\"/></g>");
    auto f = testutil::MadeFrom<FRAME>(chPrePack, "lnd04.jpg", 48, true);
    f.adrFm = "lnd04.jpg";
    struct Row {
        int W;
        int fit;
    } rows[] = {{1024, 716}, {1440, 1007}, {1920, 1344}};
    for (const Row& r : rows) {
        const PUZZLE_START s = CatalogueStart(f, r.W);
        EXPECT_EQ(s.fitHeight, r.fit) << r.W;
        EXPECT_EQ(s.picture, "lnd04.jpg");
        EXPECT_EQ(s.thumbnail, "lnd04.jpg");
        EXPECT_EQ(s.Min, 6);
        EXPECT_TRUE(s.rotation);
        EXPECT_EQ(s.distortion, 1.0f);
        EXPECT_EQ(s.subState, 3);
        EXPECT_TRUE(s.help);
    }
    // The options screen starts at 3 pieces, no distortion and the box's rotation, whatever the
    // catalogue says, fitted above the bar.
    const PUZZLE_START p = PreviewStart(f, 384, 209, false);
    EXPECT_EQ(p.Min, 3);
    EXPECT_EQ(p.distortion, 0.0f);
    EXPECT_FALSE(p.rotation);
    EXPECT_EQ(p.fitHeight, 559);
    EXPECT_EQ(p.subState, 2);
    EXPECT_FALSE(p.help);
}

}  // namespace
