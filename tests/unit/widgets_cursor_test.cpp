#include <algorithm>
#include <vector>

#include "ST/app.h"
#include "ST/cursor.h"
#include "unit/widgets_harness.h"

using namespace widgets_test;

namespace {

struct Quad {
    const plat::gpu::Texture* tex;
    float x1, y1, x2, y2;  // back-buffer pixels
};

std::vector<Quad> Drawn() {
    auto* dev = static_cast<plat::gpu::NullDevice*>(JINNAME->Device());
    std::vector<Quad> out;
    for (const auto& d : dev->draws) {
        Quad q{d.state.tex, 1e9f, 1e9f, -1e9f, -1e9f};
        const plat::gpu::Affine& m = d.state.world;
        for (const auto& v : d.verts) {
            const float x = m.a * v.x + m.c * v.y + m.tx, y = m.b * v.x + m.d * v.y + m.ty;
            q.x1 = std::min(q.x1, x), q.y1 = std::min(q.y1, y);
            q.x2 = std::max(q.x2, x), q.y2 = std::max(q.y2, y);
        }
        out.push_back(q);
    }
    return out;
}

class CursorTest : public WidgetTest {
protected:
    void TearDown() override {
        JINNAME->ChangeVideoMode(1024, 768, false);
        JINNAME->SetViewSize(1024, 768);
        WidgetTest::TearDown();
    }
};

TEST_F(CursorTest, FollowsTheMouseAndBlacksOutTheBarsOfAScaledView) {
    JMOUSEB cursor(Fixture("cursor.png").c_str());
    cursor.SetAnchor(1);
    struct Case {
        int bbW, bbH;
        std::vector<Quad> bars;  // expected, back-buffer pixels
        float cx, cy;            // where the cursor's top-left lands
    };
    const std::vector<Case> cases = {
        // 1.25: 1280 x 960 with 63 spare rows, 31 above and 32 below.
        {1280, 1023, {{nullptr, 0, 0, 1280, 31}, {nullptr, 0, 991, 1280, 1023}}, 125.0f, 93.5f},
        // 1.40625: 1440 x 1080 in the middle of 1920, 240 columns either side.
        {1920, 1080, {{nullptr, 0, 0, 240, 1080}, {nullptr, 1680, 0, 1920, 1080}}, 380.625f, 70.3125f},
        // The view fills the window: no bars at all.
        {1024, 768, {}, 100.0f, 50.0f},
    };
    auto* dev = static_cast<plat::gpu::NullDevice*>(JINNAME->Device());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bbW);
        JINNAME->ChangeVideoMode(c.bbW, c.bbH, true);
        JINNAME->SetViewSize(1024, 768);
        mouse.MoveTo(100, 50);
        EXPECT_EQ(cursor.Update(0, 0.0f), 0);
        EXPECT_EQ(cursor.x, 100.0f);
        EXPECT_EQ(cursor.y, 50.0f);
        dev->draws.clear();
        EXPECT_EQ(cursor.Draw(0), 1);
        std::vector<Quad> q = Drawn();
        ASSERT_EQ(q.size(), c.bars.size() + 1);
        for (size_t i = 0; i < c.bars.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(q[i].tex, cursor.margin->quad.tex);
            EXPECT_FLOAT_EQ(q[i].x1, c.bars[i].x1);
            EXPECT_FLOAT_EQ(q[i].y1, c.bars[i].y1);
            EXPECT_FLOAT_EQ(q[i].x2, c.bars[i].x2);
            EXPECT_FLOAT_EQ(q[i].y2, c.bars[i].y2);
        }
        EXPECT_EQ(q.back().tex, cursor.quad.tex);
        EXPECT_FLOAT_EQ(q.back().x1, c.cx);
        EXPECT_FLOAT_EQ(q.back().y1, c.cy);
        EndFrame();
    }
}

}  // namespace
