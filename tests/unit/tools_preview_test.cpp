// The floating preview and the magnifier on a real cut table with the real button images:
// where the frame is kept and its buttons placed, what its Update answers frame by frame
// (zoom, drag, close), how the card and the lens are drawn, and the lens's texture
// coordinates at the screen's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "GAME/play/pocket.h"
#include "GAME/play/preview.h"
#include "ST/button.h"
#include "ST/sprite.h"
#include "tools_support.h"

namespace {

using GAME::FLUING_FRAME;
using playtest::Point;
using playtest::World;

class PreviewTest : public toolstest::ToolsTest {
  protected:
    // A 400 x 300 picture (4 x 3 cells of 100), pieces parked bottom right, the preview shown
    // at (200, 150).
    void StartShown() {
        Start(400, 300, 3);
        for (PUZZLE_PIECE* p : s->grid) Place(p, 700 + p->col * 60, 520 + p->row * 60);
        f = s->flyFrame;
        ASSERT_NE(f, nullptr);
        f->MoveTo(200, 150);
        ASSERT_TRUE(s->ToggleFlyFrame());
        w.Frame();
    }
    void Press(Point at, bool right = false) {
        w.Move(at);
        w.Frame();
        right ? w.RightDown() : w.LeftDown();
        w.Frame();
    }
    void Release(bool right = false) {
        right ? w.RightUp() : w.LeftUp();
        w.Frame();
    }
    std::vector<plat::gpu::DrawRecord> DrawnWith(JINTEX tex, bool overlay = false) {
        auto* dev = dynamic_cast<plat::gpu::NullDevice*>(w.app->grafix.Device());
        dev->draws.clear();
        overlay ? s->DrawOverlay() : static_cast<void>(s->Draw(0));
        std::vector<plat::gpu::DrawRecord> out;
        for (const auto& d : dev->draws)
            if (!tex || d.state.tex == tex) out.push_back(d);
        dev->draws.clear();
        return out;
    }

    FLUING_FRAME* f = nullptr;
};

// The card's reach past the picture at the frame's zoom (half of white_splain_extra, 70).
int Card(const FLUING_FRAME& f) { return static_cast<int>(std::ceil(35.0f * f.zoom)); }

// The closed pocket's corner piece and button, as the card keeps clear of them.
std::array<int, 2> PocketCorner(const PUZZLE_POCKET& p) {
    return {std::max(static_cast<int>(p.x) + p.CornerWidth(), p.button->frameWidth),
            std::max(static_cast<int>(p.y) + p.CornerHeight(), p.button->frameHeight)};
}

// Where (50, 50) would put its first zoom button under the closed pocket's corner, the frame
// starts just below it.
TEST_F(PreviewTest, ItStartsHiddenNearTheTopLeftInModeTwoClearOfThePocket) {
    Start(400, 300, 3);
    f = s->flyFrame;
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(s->flyFrameOn);
    const auto corner = PocketCorner(*s->pocket);
    ASSERT_GT(corner[1], 50 - f->TopReach()) << "the pocket's corner reaches the old place";
    EXPECT_EQ(f->x, 50.0f);
    EXPECT_EQ(f->y, static_cast<float>(corner[1] + 8 + f->TopReach()));
    EXPECT_FLOAT_EQ(f->zoom, 0.6f);
    EXPECT_EQ(f->frameWidth, 240);
    EXPECT_EQ(f->frameHeight, 180);
    // Mode 2's button is latched on its fourth frame, the others show their first.
    EXPECT_EQ(f->x2->enabled, 0);
    EXPECT_EQ(f->x2->quad.v[0].u, 0.75f);
    EXPECT_EQ(f->x1->enabled, 1);
    EXPECT_EQ(f->x1->quad.v[0].u, 0.0f);
    EXPECT_EQ(f->GetFlag(), 1);
}

// The whole card (the white plate past the picture) and the close button on its corner stay on
// the screen, whatever the zoom and wherever the frame is pushed; a frame pushed into the
// top-left corner comes out from under the closed pocket.
TEST_F(PreviewTest, ClampingKeepsTheWholeCardOnScreenAtEveryZoom) {
    Start(400, 300, 3);
    f = s->flyFrame;
    const auto corner = PocketCorner(*s->pocket);
    struct Case {
        const char* name;
        int mode;
        Point moveTo;
        int thenMode;  // 0: none
    };
    // Screen 1024 x 768. Mode 1: 120 x 90; mode 2: 240 x 180; mode 3: 360 x 270.
    const Case cases[] = {
        {"inside", 2, {300, 200}, 0},
        {"top left", 2, {-40, -7}, 0},
        {"top right", 2, {5000, -5}, 0},
        {"bottom left", 2, {-5, 5000}, 0},
        {"bottom right", 2, {5000, 5000}, 0},
        {"zoom up at the right edge", 1, {5000, 100}, 3},
        {"zoom up in the bottom-right corner", 1, {5000, 5000}, 3},
        {"zoom down at the right edge", 3, {5000, 5000}, 1},
        {"zoom up in the top-left corner", 1, {-5, -5}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f->SelectMode(c.mode);
        f->MoveTo(c.moveTo.x, c.moveTo.y);
        if (c.thenMode) f->SelectMode(c.thenMode);
        const float card = static_cast<float>(Card(*f));
        const float closeW = static_cast<float>(f->close->frameWidth / 2), closeH = static_cast<float>(f->close->frameHeight / 2);
        EXPECT_GE(f->x - card, 0.0f);
        EXPECT_GE(f->y - std::max(card, closeH), 0.0f);
        EXPECT_LE(f->x + static_cast<float>(f->frameWidth) + std::max(card, closeW), 1024.0f);
        EXPECT_LE(f->y + static_cast<float>(f->frameHeight) + card, 768.0f);
        // Pushed against an edge it lies against it, one card's reach in (a zoom down keeps
        // the place).
        const bool zoomedDown = c.thenMode != 0 && c.thenMode < c.mode;
        if (!zoomedDown && c.moveTo.x > 1024) {
            EXPECT_EQ(f->x + f->frameWidth + std::max(card, closeW), 1024.0f);
        }
        if (!zoomedDown && c.moveTo.y > 768) {
            EXPECT_EQ(f->y + f->frameHeight + card, 768.0f);
        }
        const bool underPocket = f->x - card < corner[0] && f->y - std::max(card, closeH) < corner[1];
        EXPECT_FALSE(underPocket) << "at " << f->x << "," << f->y;
        if (std::string(c.name) == "inside") {
            EXPECT_EQ(f->x, 300.0f);
            EXPECT_EQ(f->y, 200.0f);
        }
        // A move that changes nothing leaves it where it is.
        const float x = f->x, y = f->y;
        f->MoveBy(0, 0);
        EXPECT_EQ(f->x, x);
        EXPECT_EQ(f->y, y);
    }
    // Above the line the table gives it (the play panel's top).
    f->SelectMode(2);
    f->bottomLimit = 700;
    f->MoveTo(300, 5000);
    EXPECT_EQ(f->y + f->frameHeight + Card(*f), 700.0f);
    f->bottomLimit = 0;
    f->SelectMode(1);
    EXPECT_EQ(f->frameWidth, 120);
    EXPECT_EQ(f->frameHeight, 90);
    // Only the three modes exist: anything else changes nothing (there is no fourth button).
    for (int n : {0, 4, -1}) {
        f->SelectMode(n);
        EXPECT_FLOAT_EQ(f->zoom, 0.3f) << n;
        EXPECT_EQ(f->x1->enabled, 0) << n;
    }
}

TEST_F(PreviewTest, TheButtonsFollowTheTopEdge) {
    Start(400, 300, 3);
    f = s->flyFrame;
    for (const Point at : {Point{250, 150}, Point{333, 121}}) {
        f->MoveTo(at.x, at.y);
        const int w1 = f->x1->imageWidth, w2 = f->x2->imageWidth, w3 = f->x3->imageWidth;
        ASSERT_EQ(w1, 4 * f->x1->frameWidth);
        // Each at the centre of its shown frame, side by side from the left edge.
        EXPECT_EQ(f->x1->x, at.x + w1 / 8);
        EXPECT_EQ(f->x1->y, at.y + f->x1->imageHeight / 2);
        EXPECT_EQ(f->x2->x, at.x + w1 / 4 + w2 / 8);
        EXPECT_EQ(f->x3->x, at.x + w1 / 4 + w2 / 4 + w3 / 8);
        EXPECT_EQ(f->x3->y, at.y + f->x3->imageHeight / 2);
        // The close button centred on the top-right corner.
        EXPECT_EQ(f->close->x, at.x + f->frameWidth);
        EXPECT_EQ(f->close->y, at.y);
    }
}

TEST_F(PreviewTest, ZoomButtonsAndTheCloseButtonThroughTheMouse) {
    StartShown();
    struct Case {
        JBUTTONMAP4* FLUING_FRAME::*button;
        float zoom;
    };
    for (const Case c : {Case{&FLUING_FRAME::x3, 0.9f}, Case{&FLUING_FRAME::x1, 0.3f},
                         Case{&FLUING_FRAME::x2, 0.6f}}) {
        JBUTTONMAP4* b = f->*(c.button);
        Press({static_cast<int>(b->x), static_cast<int>(b->y)});
        Release();
        EXPECT_FLOAT_EQ(f->zoom, c.zoom);
        EXPECT_EQ(b->enabled, 0);
    }
    EXPECT_FALSE(s->bandOn) << "a click on the frame is not the table's";

    // On the close button the table waits; a click closes the preview.
    toolstest::SoundProbe off(sndToolsOff);
    w.Move({static_cast<int>(f->close->x), static_cast<int>(f->close->y)});
    w.Frame();
    EXPECT_EQ(f->Update(0, 0), GAME::PREVIEW_UNDER_MOUSE);
    w.LeftDown();
    w.Frame();
    w.LeftUp();
    EXPECT_EQ(w.Frame(), GAME::TABLE_PREVIEW_CLOSED);
    EXPECT_FALSE(s->flyFrameOn);
    EXPECT_TRUE(off.Played());
}

TEST_F(PreviewTest, DraggingTheFrame) {
    StartShown();
    // A left press on the picture drags from its first frame; every move of a frame counts,
    // however many motion events bring it.
    Press({300, 220});
    EXPECT_TRUE(f->dragging);
    w.Move({305, 221});
    w.Move({320, 230});
    w.Frame();
    EXPECT_EQ(f->x, 220.0f);
    EXPECT_EQ(f->y, 160.0f);
    w.Move({350, 250});
    w.Frame();
    EXPECT_EQ(f->x, 250.0f);
    EXPECT_EQ(f->y, 180.0f);
    Release();
    EXPECT_FALSE(f->dragging);
    EXPECT_FALSE(s->bandOn);

    // A right press drags too.
    Press({350, 250}, true);
    w.Move({360, 250});
    w.Frame();
    EXPECT_EQ(f->x, 260.0f);
    Release(true);

    // Leaving the frame's rectangle in one move ends the drag: the frame stays.
    Press({350, 250});
    w.Move({900, 700});
    w.Frame();
    EXPECT_FALSE(f->dragging);
    EXPECT_EQ(f->x, 260.0f);
    Release();
}

TEST_F(PreviewTest, TheCardOverhangsThePictureByHalfTheExtraAtTheZoom) {
    StartShown();
    {
        PACK_SCOPE menu(chMenuPack);
        s->hooks.whitePlate = new JSPRITE(chWhitePlain);
    }
    const auto card = DrawnWith(s->hooks.whitePlate->quad.tex);
    const auto picture = DrawnWith(s->picture->quad.tex);
    delete s->hooks.whitePlate;
    s->hooks.whitePlate = nullptr;
    ASSERT_EQ(card.size(), 1u);
    ASSERT_FALSE(picture.empty());
    auto box = [](const plat::gpu::DrawRecord& d) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& v : d.verts) {
            x0 = std::min(x0, v.x), y0 = std::min(y0, v.y);
            x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
        }
        return std::array<float, 4>{x0, y0, x1, y1};
    };
    const auto c = box(card[0]);
    const auto p = box(picture.back());
    // e = 70 at zoom 0.6: 21 pixels of card on every side.
    EXPECT_NEAR(p[0] - c[0], 21.0f, 0.01f);
    EXPECT_NEAR(p[1] - c[1], 21.0f, 0.01f);
    EXPECT_NEAR(c[2] - p[2], 21.0f, 0.01f);
    EXPECT_NEAR(c[3] - p[3], 21.0f, 0.01f);
    EXPECT_EQ(p[0], 200.0f);
    EXPECT_EQ(p[2], 200.0f + 240.0f);
}

TEST(LensView, TextureCoordinatesAndFrameAtTheEdges) {
    struct Case {
        const char* name;
        float mx, my;          // the mouse, logical
        float ox, oy, scale;   // the view in the back buffer
        int sceneW, sceneH;    // the scene texture (back buffer)
        int x, y;              // the lens centre
        float left, top, right, bottom;  // its frame
    };
    // A 1024 x 768 logical screen, in a window and on a 1920 x 1080 desktop (scale 1.40625,
    // 240 pixels of margin left and right).
    const Case cases[] = {
        {"centre", 512, 384, 0, 0, 1, 1024, 768, 512, 384, 412, 309, 612, 459},
        {"top-left corner", 0, 0, 0, 0, 1, 1024, 768, 0, 0, 1, 1, 100, 75},
        {"beyond the corner", -30, -12, 0, 0, 1, 1024, 768, 0, 0, 1, 1, 100, 75},
        {"bottom-right corner", 1024, 768, 0, 0, 1, 1024, 768, 1024, 768, 924, 693, 1023, 767},
        {"near the right edge", 1000, 20, 0, 0, 1, 1024, 768, 1000, 20, 900, 1, 1023, 95},
        {"full screen, centre", 512, 384, 240, 0, 1.40625f, 1920, 1080, 512, 384, 412, 309, 612, 459},
        {"full screen, corner", 0, 0, 240, 0, 1.40625f, 1920, 1080, 0, 0, 1, 1, 100, 75},
    };
    for (const Case& c : cases) {
        const GAME::LENS_VIEW v =
            GAME::LensView(c.mx, c.my, 1024, 768, c.ox, c.oy, c.scale, c.sceneW, c.sceneH);
        EXPECT_EQ(v.x, c.x) << c.name;
        EXPECT_EQ(v.y, c.y) << c.name;
        EXPECT_EQ(v.left, c.left) << c.name;
        EXPECT_EQ(v.top, c.top) << c.name;
        EXPECT_EQ(v.right, c.right) << c.name;
        EXPECT_EQ(v.bottom, c.bottom) << c.name;
        // The lens samples the 140 x 105 logical pixels around it where they lie in the back
        // buffer: offset + logical x scale, over the scene's size (row 0 at the top).
        const float mx = static_cast<float>(c.x), my = static_cast<float>(c.y);
        EXPECT_NEAR(v.leftU, (c.ox + (mx - 70) * c.scale) / c.sceneW, 1e-6) << c.name;
        EXPECT_NEAR(v.rightU, (c.ox + (mx + 70) * c.scale) / c.sceneW, 1e-6) << c.name;
        EXPECT_NEAR(v.topV, (c.oy + (my - 52.5f) * c.scale) / c.sceneH, 1e-6) << c.name;
        EXPECT_NEAR(v.bottomV, (c.oy + (my + 52.5f) * c.scale) / c.sceneH, 1e-6) << c.name;
    }
    const GAME::LENS_VIEW centre = GAME::LensView(512, 384, 1024, 768, 0, 0, 1, 1024, 768);
    EXPECT_FLOAT_EQ(centre.leftU, 0.431640625f);
    EXPECT_FLOAT_EQ(centre.bottomV, 0.568359375f);
}

TEST_F(PreviewTest, TheMagnifierFollowsTheMouseAndAPressSwitchesItOff) {
    StartShown();
    ASSERT_TRUE(s->ToggleFlyFrame() == false);
    toolstest::SoundProbe on(sndToolsOn);
    s->lensSprite->quad.tex = nullptr;
    EXPECT_TRUE(s->ToggleMagnifier());
    EXPECT_TRUE(on.Played());
    EXPECT_EQ(s->lensSprite->quad.tex, w.app->grafix.GetSceneTexture());

    for (const Point m : {Point{600, 300}, Point{3, 3}}) {
        w.Move(m);
        w.Frame();
        const auto lens = DrawnWith(s->lensSprite->quad.tex, true);
        ASSERT_EQ(lens.size(), 1u);
        float x0 = 1e9f, y0 = 1e9f;
        for (const auto& v : lens[0].verts) x0 = std::min(x0, v.x), y0 = std::min(y0, v.y);
        // A 200 x 150 lens centred on the mouse.
        EXPECT_EQ(x0, m.x - 100.0f);
        EXPECT_EQ(y0, m.y - 75.0f);
        const GAME::LENS_VIEW v =
            GAME::LensView(float(m.x), float(m.y), 1024, 768, 0, 0, 1, 1024, 768);
        EXPECT_FLOAT_EQ(s->lensSprite->quad.v[0].u, v.leftU);
        EXPECT_FLOAT_EQ(s->lensSprite->quad.v[2].v, v.bottomV);
        // Its frame: four lines.
        auto* dev = dynamic_cast<plat::gpu::NullDevice*>(w.app->grafix.Device());
        dev->draws.clear();
        s->DrawOverlay();
        int lines = 0;
        for (const auto& d : dev->draws) lines += d.prim == plat::gpu::Primitive::Lines;
        EXPECT_EQ(lines, 4);
        dev->draws.clear();
    }

    // While it is on nothing is flagged under the mouse; a press only switches it off.
    const Point at = World::PosOf(s->grid[0]);
    w.Move(at);
    w.Frame();
    EXPECT_EQ(s->grid[0]->hover, 0);
    w.LeftDown();
    EXPECT_EQ(w.Frame(), GAME::TABLE_MAGNIFIER_CLOSED);
    EXPECT_FALSE(s->magnifierOn);
    EXPECT_EQ(s->dragged, 0);
    EXPECT_FALSE(s->bandOn);
    w.LeftUp();
    w.Frame();
    EXPECT_TRUE(DrawnWith(s->lensSprite->quad.tex, true).empty());
}

}  // namespace
