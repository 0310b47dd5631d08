// The pocket on a real cut table with its real images: the button's hit area, the slide's
// thresholds and timing, where the panel is drawn, and pieces dropped into it, carried
// with it and taken out again, all through mouse input frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "GAME/play/pocket.h"
#include "ST/button.h"
#include "ST/sprite.h"
#include "tools_support.h"

namespace {

using playtest::Point;
using playtest::World;

class PocketTest : public toolstest::ToolsTest {
  protected:
    // A 3 x 3 cut of 100 x 100 cells, every piece parked in the bottom-right quarter.
    void Start3() {
        Start(300, 300, 3);
        p = s->pocket;
        for (PUZZLE_PIECE* q : s->grid) Place(q, 700 + q->col * 110, 500 + q->row * 90);
    }
    void Click(Point at) {
        w.Move(at);
        w.Frame();
        w.LeftDown();
        w.Frame();
        w.LeftUp();
        w.Frame();
    }
    // Frames until the slide ends; the count, or -1 after two seconds.
    int SlideFrames() {
        for (int n = 1; n <= 200; ++n) {
            w.Frame();
            if (p->slide == 0) return n;
        }
        return -1;
    }
    struct Box {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    };
    // Bounds of what the last Draw drew with the sprite's texture.
    Box Drawn(const JSPRITE* sprite) {
        w.sys->Draw(0);
        Box b;
        auto* dev = dynamic_cast<plat::gpu::NullDevice*>(w.app->grafix.Device());
        for (const auto& d : dev->draws) {
            if (d.state.tex != sprite->quad.tex) continue;
            for (const auto& v : d.verts) {
                b.x0 = std::min(b.x0, v.x), b.y0 = std::min(b.y0, v.y);
                b.x1 = std::max(b.x1, v.x), b.y1 = std::max(b.y1, v.y);
            }
        }
        dev->draws.clear();
        return b;
    }

    PUZZLE_POCKET* p = nullptr;
};

TEST_F(PocketTest, ClosedItShowsOnlyItsCornerAndItsButton) {
    Start3();
    EXPECT_EQ(p->width, 614);  // 0.6 x 1024, truncated
    EXPECT_EQ(p->height, 460);
    EXPECT_EQ(p->bottomRight->imageWidth, 64);
    EXPECT_EQ(p->openX, 614 - 64);
    EXPECT_EQ(p->openY, 460 - 64);
    EXPECT_EQ(p->x, 20.0f);
    EXPECT_EQ(p->y, 20.0f);
    EXPECT_EQ(p->button->frameWidth, 56);
    EXPECT_EQ(p->button->x, 28.0f);  // its frame's corner on the screen's corner
    EXPECT_EQ(p->open, 0);

    const Box corner = Drawn(p->bottomRight);
    EXPECT_EQ(corner.x0, 20.0f);
    EXPECT_EQ(corner.y0, 20.0f);
    EXPECT_EQ(corner.x1, 84.0f);
    const Box body = Drawn(p->topLeft);
    EXPECT_EQ(body.x1, 20.0f);
    EXPECT_EQ(body.y1, 20.0f);
    EXPECT_EQ(body.x0, 20.0f - 550.0f);
}

TEST_F(PocketTest, WhereTheMouseIsOverThePocket) {
    struct Case {
        Point m;
        bool closed, open;  // over the closed pocket; over the fully open one
    };
    // Closed: the button's frame (0..56) plus one pixel; open: up to 550 + 64 = 614 across
    // and 396 + 64 = 460 down, strictly short of the far edge's last pixel.
    const Case cases[] = {
        {{0, 0}, true, true},       {{56, 56}, true, true},    {{57, 10}, false, true},
        {{10, 57}, false, true},    {{-1, 10}, false, false},  {{612, 458}, false, true},
        {{613, 100}, false, false}, {{100, 459}, false, false}, {{300, 300}, false, true},
    };
    Start3();
    for (const Case& c : cases) {
        w.Move(c.m);
        EXPECT_EQ(p->IsMouseOver(), c.closed) << c.m.x << "," << c.m.y;
    }
    Click({28, 28});
    ASSERT_GT(SlideFrames(), 0);
    for (const Case& c : cases) {
        w.Move(c.m);
        EXPECT_EQ(p->IsMouseOver(), c.open) << c.m.x << "," << c.m.y;
    }
}

TEST_F(PocketTest, TheButtonSlidesItOpenAndShutInUnderHalfASecond) {
    Start3();
    toolstest::SoundProbe use(sndUsePocket), shut(sndClosePocket);
    s->hintOn = 1;
    s->grid[0]->picked = 1;

    // Holding the button down: the table leaves the mouse alone (no rubber band).
    w.Move({28, 28});
    w.Frame();
    w.LeftDown();
    w.Frame();
    w.Frame();
    EXPECT_TRUE(p->button->pressed);
    EXPECT_FALSE(s->bandOn);
    w.LeftUp();
    w.Frame();
    EXPECT_EQ(p->open, 1);
    EXPECT_EQ(p->slide, 1);
    EXPECT_TRUE(use.Played());
    EXPECT_TRUE(s->regGVN);
    EXPECT_FALSE(s->hintOn);
    EXPECT_EQ(s->grid[0]->picked, 0);
    // Latched on its fourth frame while open.
    EXPECT_EQ(p->button->enabled, 0);
    EXPECT_EQ(p->button->quad.v[0].u, 0.75f);

    const int opening = SlideFrames();
    EXPECT_GT(opening, 30);
    EXPECT_LT(opening, 50);
    EXPECT_EQ(p->x, static_cast<float>(p->openX));
    EXPECT_EQ(p->y, static_cast<float>(p->openY));
    const Box body = Drawn(p->topLeft);
    EXPECT_EQ(body.x0, 0.0f);
    EXPECT_EQ(body.y0, 0.0f);
    const Box corner = Drawn(p->bottomRight);
    EXPECT_EQ(corner.x1, 614.0f);
    EXPECT_EQ(corner.y1, 460.0f);

    Click({28, 28});
    EXPECT_EQ(p->open, 0);
    EXPECT_EQ(p->slide, -1);
    EXPECT_TRUE(shut.Played());
    EXPECT_EQ(p->button->enabled, 1);
    EXPECT_EQ(p->button->quad.v[0].u, 0.0f);
    const int closing = SlideFrames();
    EXPECT_GT(closing, 20);
    EXPECT_LT(closing, 50);
    EXPECT_EQ(p->x, 20.0f);
    EXPECT_EQ(p->y, 20.0f);
}

TEST_F(PocketTest, AClickDuringTheSlideReversesIt) {
    Start3();
    Click({28, 28});
    w.Frames(10);
    const float x = p->x;
    Click({28, 28});
    EXPECT_EQ(p->slide, -1);
    EXPECT_LT(p->x, x + 40);
    EXPECT_GT(SlideFrames(), 0);
    EXPECT_EQ(p->x, 20.0f);
    EXPECT_EQ(p->open, 0);
}

TEST_F(PocketTest, APieceDroppedInTheOpenPocketTravelsWithItAndComesBack) {
    Start3();
    PUZZLE_PIECE* a = s->grid[4];
    Click({28, 28});
    ASSERT_GT(SlideFrames(), 0);
    w.Drag(World::PosOf(a), {300, 250});
    ASSERT_EQ(a->BK, 1);
    EXPECT_EQ(World::PosOf(a).x, 300);
    EXPECT_EQ(World::PosOf(a).y, 250);

    // Closed: it keeps its place in the panel, drawn off the screen with it, out of reach.
    Click({28, 28});
    ASSERT_GT(SlideFrames(), 0);
    EXPECT_EQ(World::PosOf(a).x, 300);
    const Box drawn = Drawn(a->sprite);
    EXPECT_LT(drawn.x1, 300 - 400);
    w.Move({300, 250});
    EXPECT_EQ(s->PieceAtPoint(300, 250), 0);

    // Open again: it can be taken out onto the table.
    Click({28, 28});
    ASSERT_GT(SlideFrames(), 0);
    w.Drag({300, 250}, {800, 300});
    EXPECT_EQ(a->BK, 0);
    EXPECT_EQ(World::PosOf(a).x, 800);
}

TEST_F(PocketTest, APieceDroppedOnTheClosedButtonGoesToARandomSpotInside) {
    Start3();
    const int cell = s->grid[0]->cellW;
    for (int k = 0; k < 3; ++k) {
        PUZZLE_PIECE* a = s->grid[static_cast<size_t>(k)];
        s->hintOn = 1;
        w.Drag(World::PosOf(a), {20, 20});
        EXPECT_EQ(a->BK, 1);
        EXPECT_FALSE(s->hintOn);
        const Point at = World::PosOf(a);
        EXPECT_GE(at.x, 0);
        EXPECT_LE(at.x, p->width - cell);
        EXPECT_GE(at.y, 0);
        EXPECT_LE(at.y, p->height - cell);
    }
}

TEST_F(PocketTest, OverTheOpenPocketOnlyItsPiecesAreHit) {
    // A table piece under the panel that lies above a pocket piece in the pile must not
    // catch the press: the player sees the pocket piece.
    Start3();
    PUZZLE_PIECE* inPocket = s->grid[0];
    PUZZLE_PIECE* underPanel = s->grid[1];
    Click({28, 28});
    ASSERT_GT(SlideFrames(), 0);
    w.Drag(World::PosOf(inPocket), {300, 250});
    ASSERT_EQ(inPocket->BK, 1);
    // The table piece lies under the panel at the same spot, on top of the pile.
    underPanel->BK = 0;
    Place(underPanel, 300, 250);
    s->pieces.erase(s->pieces.begin() + Index(underPanel));
    s->pieces.push_front(underPanel);
    w.Move({300, 250});
    w.Frame();
    const int hit = s->PieceAtPoint(300, 250);
    ASSERT_GT(hit, 0);
    EXPECT_EQ(s->pieces[static_cast<size_t>(hit - 1)], inPocket);
}

}  // namespace
