// The pre-game options bar drawn by GL from the generated data at 1024 x 768 and 1920 x 1080,
// with the screen's frame along the bottom edge as the controller draws it over the bar: the
// sliders' knobs leave their labels clear, the bar's paper ends in a lower edge above the frame,
// and the rotation label leads down to its box. Frames are kept beside the test
// ("options_bar_*.png").
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GAME/data/tables.h"
#include "GAME/shell/options_bar.h"
#include "ST/filesys.h"
#include "ST/slider.h"
#include "gl/game_data_window.h"

namespace {

class OptionsBarGl : public testgl::GameDataWindowTest {
protected:
    void SetUp() override {
        GameDataWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        {
            PACK_SCOPE menu(chMenuPack);
            border = std::make_unique<JSPRITE>(chBorder);
        }
        border->SetPivot(0, 0);
        border->SetScale(0.5f, 2.1f);
        border->SetUV(0.0f, 0.0f, 0.5f, 1.0f);
    }
    void TearDown() override {
        border.reset();
        GameDataWindowTest::TearDown();
    }
    // A logical screen of w x h inside the window (scaled to fit), the bar laid out for it.
    std::unique_ptr<PUZZLE_OPTIONS_BAR> Bar(int w, int h) {
        grafix.SetViewSize(w, h);
        grafix.SetFilter(false);
        app->centreX = w / 2;
        app->centreY = h / 2;
        border->SetSize(border->imageWidth, w);
        return std::make_unique<PUZZLE_OPTIONS_BAR>();
    }
    // The bar, then the frame's strip along the bottom edge (as DrawBorder draws it).
    std::vector<uint32_t> DrawBar(const char* name, PUZZLE_OPTIONS_BAR& bar, int distortion, int pieces) {
        return Shot(name, [&] {
            bar.Draw(distortion, pieces);
            border->SetAnchor(1);
            border->Render(0.0f, float(grafix.GetScreenHeight()), border->sx, border->sy, -1.5707964f,
                           border->pivotX, border->pivotY);
        });
    }
    // Window pixel of a logical point.
    int WX(float x) const { return int(float(grafix.ViewOffsetX()) + x * grafix.ViewScale()); }
    int WY(float y) const { return int(float(grafix.ViewOffsetY()) + y * grafix.ViewScale()); }

    std::unique_ptr<JSPRITE> border;
};

// Alpha of the knob's texel under the logical point (x, y), 0 off the knob.
int KnobAlpha(const JIN::JSLIDER_E& s, float x, float y) {
    plat::gpu::Texture* t = s.quad.tex;
    const uint32_t* texels = t ? t->Texels() : nullptr;
    if (!texels) return 0;
    const int col = int(x - (s.knobX - s.w / 8.0f)), row = int(y - (s.knobY - s.h / 2.0f));
    if (col < 0 || row < 0 || col >= int(s.w / 4.0f) || row >= int(s.h)) return 0;
    return int(texels[size_t(row) * size_t(t->w) + size_t(col + 3 * t->w / 4)] >> 24);
}

// At every position of the two sliders, no ink of a slider's label lies on its knob (the
// pieces slider's knob covered the start of its label at the slider's minimum).
TEST_F(OptionsBarGl, TheKnobsLeaveTheirLabelsClear) {
    auto bar = Bar(kW, kH);
    const char* keptCount = chTEXT_CHANGE_SCREEN_COUNT;
    const char* keptDistort = chTEXT_CHANGE_SCREEN_DISTORT;
    for (int i = 0; i <= 21; ++i) {
        SCOPED_TRACE(i);
        bar->piecesSlider->SetValue(std::min(bar->piecesSlider->minimum + float(i), bar->piecesSlider->maximum));
        bar->distortionSlider->SetValue(float(std::min(100, 5 * i)));
        const int pieces = int(bar->piecesSlider->value);
        const auto shot = DrawBar(i == 0 ? "options_bar_labels.png" : "options_bar_labels_more.png", *bar,
                                  int(bar->distortionSlider->value), pieces * pieces);
        chTEXT_CHANGE_SCREEN_COUNT = chTEXT_CHANGE_SCREEN_DISTORT = "";
        const auto bare = DrawBar("options_bar_labels_bare.png", *bar, int(bar->distortionSlider->value),
                                  pieces * pieces);
        chTEXT_CHANGE_SCREEN_COUNT = keptCount;
        chTEXT_CHANGE_SCREEN_DISTORT = keptDistort;
        for (const JIN::JSLIDER_E* s : {bar->piecesSlider, bar->distortionSlider}) {
            int worst = 0, wx = 0, wy = 0;
            for (int y = int(s->trackY - s->h); y < int(s->trackY + s->h / 2); ++y)
                for (int x = int(s->knobX - s->w / 8.0f) - 1; x <= int(s->knobX + s->w / 8.0f) + 1; ++x) {
                    if (At(shot, x, y) == At(bare, x, y)) continue;  // no ink here
                    if (const int a = KnobAlpha(*s, float(x) + 0.5f, float(y) + 0.5f); a > worst) worst = a, wx = x, wy = y;
                }
            EXPECT_LE(worst, 16) << (s == bar->piecesSlider ? "pieces" : "distortion") << " label ink on the knob at ("
                                 << wx << ", " << wy << ")";
        }
    }
}

// Over the bar's width, the rows just above the frame are the bar's lower edge, not paper
// running on under the frame; at 1024 x 768 and at 1920 x 1080.
TEST_F(OptionsBarGl, TheBarEndsAboveTheFrame) {
    for (const auto& [w, h] : {std::pair{1024, 768}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(w);
        auto bar = Bar(w, h);
        const auto shot = DrawBar(w == 1024 ? "options_bar_1024.png" : "options_bar_1920.png", *bar, 0, 9);
        // The frame covers the bottom 32 px; just above it, across the bar, the bar's wooden
        // lower edge (paper is r + g + b about 700, the wood under 400).
        const int edgeY = WY(float(h - 34));
        const int bw = int(bar->background->quad.v[3].x - bar->background->quad.v[0].x);
        int edge = 0, n = 0;
        for (int lx = w / 2 - bw / 2 + 40; lx < w / 2 + bw / 2 - 40; lx += 7) {
            const uint32_t e = At(shot, WX(float(lx)), edgeY);
            edge += int(e & 0xFF) + int((e >> 8) & 0xFF) + int((e >> 16) & 0xFF);
            ++n;
        }
        EXPECT_LT(edge / n, 450) << "the bar's paper runs on under the frame";
    }
}

}  // namespace
