#include <algorithm>
#include <string>
#include <vector>

#include "ST/app.h"
#include "ST/button.h"
#include "ST/input.h"
#include "ST/slider.h"
#include "unit/widgets_harness.h"

using namespace widgets_test;

namespace {

// slider.png is 128 x 32 (w/8 = 16, w/4 = 32), the step buttons 16-px frames. With the start
// point (100, 300) and length 232 the knob runs from 116 to 316, two pixels per percent;
// minus sits at x 98 (hit 90..106), plus at x 336 (hit 328..344).
constexpr float X0 = 100, Y0 = 300, LEN = 232;
constexpr int MINUS_X = 92, PLUS_X = 340;

class SliderTest : public WidgetTest {
protected:
    JIN::JSLIDER_E* Make(float minimum, float maximum) {
        auto* s = new JIN::JSLIDER_E(Fixture("slider.png").c_str(), Fixture("minus.png").c_str(),
                                     Fixture("plus.png").c_str());
        s->minimum = minimum;
        s->maximum = maximum;
        s->length = LEN;
        s->SetValue(minimum);
        s->SetPosition(X0, Y0);
        return s;
    }

    // A click of two frames (press, release) at (x, y); the sum of the two results.
    int ClickAt(JST::ST& s, int x, int y) {
        mouse.MoveTo(x, y);
        mouse.Down();
        int r = s.Update(0, 0.0f);
        EndFrame();
        mouse.Up();
        r += s.Update(0, 0.0f);
        EndFrame();
        return r;
    }

    // Press at `from`, move to each x in turn (one frame each), release at the last one.
    int DragAlong(JST::ST& s, int fromX, std::vector<int> xs, int y = int(Y0)) {
        mouse.MoveTo(fromX, y);
        mouse.Down();
        int changed = s.Update(0, 0.0f);
        EndFrame();
        for (size_t i = 0; i < xs.size(); ++i) {
            mouse.MoveTo(xs[i], y);
            if (i + 1 == xs.size()) mouse.Up();
            changed += s.Update(0, 0.0f);
            EndFrame();
        }
        changed += s.Update(0, 0.0f);  // the button is up: the drag ends
        EndFrame();
        return changed;
    }
};

TEST_F(SliderTest, RuleTiesPercentValueAndKnob) {
    std::unique_ptr<JIN::JSLIDER_E> s(Make(3, 22));
    EXPECT_FLOAT_EQ(s->knobX, 116.0f);
    EXPECT_FLOAT_EQ(s->knobRadius, 16.0f);
    s->percent = 50;
    s->ValueFromPercent();
    s->KnobFromPercent();
    EXPECT_FLOAT_EQ(s->value, 12.5f);
    EXPECT_FLOAT_EQ(s->knobX, 216.0f);

    EXPECT_EQ(ClickAt(*s, PLUS_X, int(Y0)), 1);
    EXPECT_FLOAT_EQ(s->value, 13.5f);
    EXPECT_FLOAT_EQ(s->percent, 10.5f * 100.0f / 19.0f);

    // Percent 100 puts the knob where a drag to the end does.
    s->percent = 100;
    s->SetPosition(X0, Y0);
    EXPECT_FLOAT_EQ(s->knobX, X0 + LEN - 16.0f);
    EXPECT_FLOAT_EQ(s->knobY, Y0);
}

TEST_F(SliderTest, DragsAndStepsKeepTheValueInRange) {
    struct Case {
        const char* name;
        std::vector<int> dragTo;  // empty: no drag
        int stepAt;               // MINUS_X, PLUS_X or 0
        int result;               // of the step
        float value;
        float percent;
    };
    const std::vector<Case> cases = {
        {"minus at the minimum does nothing", {}, MINUS_X, 0, 3.0f, 0.0f},
        {"drag beyond the end pins the knob", {250, 400, 900}, 0, 0, 22.0f, 100.0f},
        {"plus at the maximum does nothing", {900}, PLUS_X, 0, 22.0f, 100.0f},
        // 120 is 2 %: 3.38; one minus would leave 2.38, below the minimum.
        {"minus after a drag near the minimum", {120}, MINUS_X, 1, 3.0f, 0.0f},
        // 314 is 99 %: 21.81; one plus would give 22.81.
        {"plus after a drag near the maximum", {314}, PLUS_X, 1, 22.0f, 100.0f},
        {"drag before the start pins the knob", {300, -50}, 0, 0, 3.0f, 0.0f},
        {"plus from the middle", {216}, PLUS_X, 1, 13.5f, 10.5f * 100.0f / 19.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<JIN::JSLIDER_E> s(Make(3, 22));
        if (!c.dragTo.empty()) DragAlong(*s, int(s->knobX), c.dragTo);
        if (c.stepAt) {
            EXPECT_EQ(ClickAt(*s, c.stepAt, int(Y0)), c.result);
        }
        EXPECT_NEAR(s->value, c.value, 1e-4);
        EXPECT_NEAR(s->percent, c.percent, 1e-4);
        EXPECT_NEAR(s->knobX, 116.0f + 2.0f * s->percent, 1e-3);
        EXPECT_GE(s->value, s->minimum);
        EXPECT_LE(s->value, s->maximum);
    }
}

TEST_F(SliderTest, VolumeStaysWithinZeroToHundredOverMixedInput) {
    std::unique_ptr<JIN::JSLIDER_E> s(Make(0, 100));
    // Drags to fractional percents, then more steps than the range holds, both ways.
    const int drags[] = {117, 315, 181, 116, 253};
    for (int to : drags) {
        DragAlong(*s, int(s->knobX), {to});
        for (int i = 0; i < 3; ++i) ClickAt(*s, PLUS_X, int(Y0));
        ASSERT_GE(s->value, 0.0f);
        ASSERT_LE(s->value, 100.0f);
        for (int i = 0; i < 5; ++i) ClickAt(*s, MINUS_X, int(Y0));
        ASSERT_GE(s->value, 0.0f);
        ASSERT_LE(s->value, 100.0f);
        ASSERT_GE(s->percent, 0.0f);
        ASSERT_LE(s->percent, 100.0f);
    }
}

TEST_F(SliderTest, PressOnTheTrackAwayFromTheKnobDoesNothing) {
    std::unique_ptr<JIN::JSLIDER_E> s(Make(0, 100));
    EXPECT_EQ(DragAlong(*s, 250, {260, 270}), 0);
    EXPECT_EQ(s->percent, 0.0f);
    EXPECT_EQ(s->dragging, 0);
}

TEST_F(SliderTest, DragReportsChangesAndFollowsThroughTheReleaseFrame) {
    std::unique_ptr<JIN::JSLIDER_E> s(Make(0, 100));
    mouse.MoveTo(116, 300);
    mouse.Down();
    EXPECT_EQ(s->Update(0, 0.0f), 0);  // pressed on the knob where it is: no change
    EXPECT_EQ(s->dragging, 1);
    EndFrame();
    mouse.MoveTo(136, 380);  // off the track: only x counts
    EXPECT_EQ(s->Update(0, 0.0f), 1);
    EXPECT_FLOAT_EQ(s->percent, 10.0f);
    EndFrame();
    EXPECT_EQ(s->Update(0, 0.0f), 0);  // held still
    EndFrame();
    mouse.MoveTo(156, 300);
    mouse.Up();
    EXPECT_EQ(s->Update(0, 0.0f), 1);
    EXPECT_FLOAT_EQ(s->percent, 20.0f);
    EndFrame();
    mouse.MoveTo(200, 300);
    EXPECT_EQ(s->Update(0, 0.0f), 0);
    EXPECT_EQ(s->dragging, 0);
    EXPECT_FLOAT_EQ(s->percent, 20.0f);
    EndFrame();
}

TEST_F(SliderTest, PressRightAfterAReleaseAwayFromTheKnobDoesNotDrag) {
    std::unique_ptr<JIN::JSLIDER_E> s(Make(0, 100));
    mouse.MoveTo(116, 300);
    mouse.Down();
    s->Update(0, 0.0f);
    EndFrame();
    mouse.MoveTo(136, 300);
    mouse.Up();
    EXPECT_EQ(s->Update(0, 0.0f), 1);  // the release frame still drags
    EndFrame();
    // The next press comes before any update has seen the button up.
    mouse.MoveTo(260, 300);
    mouse.Down();
    EXPECT_EQ(s->Update(0, 0.0f), 0);
    EXPECT_EQ(s->dragging, 0);
    EXPECT_FLOAT_EQ(s->percent, 10.0f);
    EndFrame();
    mouse.Up();
    s->Update(0, 0.0f);
    EndFrame();
}

TEST_F(SliderTest, ScrollBarStepsVerticallyAndLogsEvenAtTheMinimum) {
    JVSLIDER_E bar(Fixture("slider.png").c_str(), Fixture("minus.png").c_str(),
                   Fixture("plus.png").c_str());
    bar.minimum = 0;
    bar.maximum = 3;
    bar.length = LEN;
    bar.SetPosition(500, 100);
    EXPECT_FLOAT_EQ(bar.knobX, 500.0f);
    EXPECT_FLOAT_EQ(bar.knobY, 116.0f);
    EXPECT_FLOAT_EQ(bar.up->y, 98.0f);
    EXPECT_FLOAT_EQ(bar.down->y, 336.0f);

    testing::internal::CaptureStdout();
    EXPECT_EQ(ClickAt(bar, 500, 92), 0);  // up at the minimum
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("--b v=0 rv=0\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("--a"), std::string::npos) << log;

    testing::internal::CaptureStdout();
    EXPECT_EQ(ClickAt(bar, 500, 340), 1);  // down
    log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("++b v=0 rv=0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("++a v=0 rv=1\n"), std::string::npos) << log;
    EXPECT_FLOAT_EQ(bar.value, 1.0f);
    EXPECT_NEAR(bar.knobY, 116.0f + 200.0f / 3.0f, 1e-3);

    // Dragged downward past the end: the maximum.
    mouse.MoveTo(500, int(bar.knobY));
    mouse.Down();
    bar.Update(0, 0.0f);
    EndFrame();
    mouse.MoveTo(500, 1000);
    EXPECT_EQ(bar.Update(0, 0.0f), 1);
    EXPECT_FLOAT_EQ(bar.value, 3.0f);
    mouse.Up();
    EndFrame();
    EndFrame();
}

struct Extent {
    float x1, y1, x2, y2;
};

// The extents of the textured quads drawn since the device's record was cleared.
std::vector<Extent> DrawnQuads() {
    auto* dev = static_cast<plat::gpu::NullDevice*>(JINNAME->Device());
    std::vector<Extent> out;
    for (const auto& d : dev->draws) {
        if (d.verts.empty()) continue;
        Extent e{1e9f, 1e9f, -1e9f, -1e9f};
        for (const auto& v : d.verts) {
            e.x1 = std::min(e.x1, v.x), e.y1 = std::min(e.y1, v.y);
            e.x2 = std::max(e.x2, v.x), e.y2 = std::max(e.y2, v.y);
        }
        out.push_back(e);
    }
    return out;
}

void ExpectExtent(const Extent& got, Extent want, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(got.x1, want.x1, 0.01f);
    EXPECT_NEAR(got.y1, want.y1, 0.01f);
    EXPECT_NEAR(got.x2, want.x2, 0.01f);
    EXPECT_NEAR(got.y2, want.y2, 0.01f);
}

TEST_F(SliderTest, TrackPiecesSitOnTheTrackEnds) {
    std::unique_ptr<JIN::JSLIDER_E> s(Make(0, 100));
    s->SetValue(50);  // knob at 216
    auto* dev = static_cast<plat::gpu::NullDevice*>(JINNAME->Device());
    dev->draws.clear();
    EXPECT_EQ(s->Draw(0), 1);
    std::vector<Extent> q = DrawnQuads();
    ASSERT_EQ(q.size(), 6u);  // start cap, middle, end cap, knob, minus, plus
    // Caps centred on the start and end points, the middle between them, the knob on its point.
    ExpectExtent(q[0], {84, 284, 116, 316}, "start cap");
    ExpectExtent(q[1], {116, 284, 316, 316}, "middle");
    ExpectExtent(q[2], {316, 284, 348, 316}, "end cap");
    ExpectExtent(q[3], {200, 284, 232, 316}, "knob");

    JVSLIDER_E bar(Fixture("slider.png").c_str(), Fixture("minus.png").c_str(), Fixture("plus.png").c_str());
    bar.maximum = 0;
    bar.length = LEN;
    bar.SetPosition(500, 100);
    dev->draws.clear();
    bar.Draw(0);
    EXPECT_TRUE(DrawnQuads().empty()) << "a bar with maximum 0 is hidden";
    // Hidden, it still takes a drag.
    mouse.MoveTo(500, 116);
    mouse.Down();
    bar.Update(0, 0.0f);
    EXPECT_EQ(bar.dragging, 1);
    EndFrame();
    mouse.Up();
    EndFrame();

    bar.maximum = 4;
    dev->draws.clear();
    bar.Draw(0);
    q = DrawnQuads();
    ASSERT_EQ(q.size(), 6u);
    // The same pieces turned upright along the track from (500, 100).
    ExpectExtent(q[0], {484, 84, 516, 116}, "top cap");
    ExpectExtent(q[1], {484, 116, 516, 316}, "middle");
    ExpectExtent(q[2], {484, 316, 516, 348}, "bottom cap");
    ExpectExtent(q[3], {484, 100, 516, 132}, "knob");
}

TEST_F(SliderTest, DegenerateRangeAndTrackStayDefined) {
    std::unique_ptr<JIN::JSLIDER_E> s(Make(0, 0));
    s->length = 10;  // shorter than the two caps
    s->SetPosition(X0, Y0);
    DragAlong(*s, int(s->knobX), {400});
    EXPECT_EQ(s->value, 0.0f);
    EXPECT_EQ(s->percent, 0.0f);
    EXPECT_EQ(ClickAt(*s, MINUS_X, int(Y0)), 0);
}

}  // namespace
