// The renderer's cached layer on the null device: which changes between two frames make the
// layer draw again and which leave it copied, what reaches the device in each case, and that a
// layer the renderer cannot keep is drawn straight in the order it was drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ST/grafix.h"
#include "platform/gpu.h"

namespace {

using plat::gpu::DrawRecord;
using plat::gpu::NullDevice;
using Result = JGRAFIX::LayerResult;

JQUAD Quad(JINTEX tex, float w, float h, uint32_t colour = 0xFFFFFFFFu, int blend = 1) {
    JQUAD q;
    q.v[0] = {0, 0, 0, 0};
    q.v[1] = {0, h, 0, 1};
    q.v[2] = {w, h, 1, 1};
    q.v[3] = {w, 0, 1, 0};
    q.tex = tex;
    q.colour = colour;
    q.blend = blend;
    return q;
}

// A table of three pieces (shadow, then piece), the floor under them, and a dragged piece on top
// drawn after the layer.
struct Table {
    JINTEX floor = nullptr;
    JINTEX pieces[3] = {};
    float x[3] = {100, 200, 300};
    uint32_t colour[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    int glowOn = -1;  // a piece with an additive glow
    bool smooth = true;
    bool swapped = false;  // pieces 0 and 1 drawn the other way round
    int drawn = 3;
    float dragX = 500;
};

class Layer : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_EQ(g.InitDevice(nullptr), 0);
        g.SetViewSize(1024, 768);
        Null().layerCacheOn = true;
        t.floor = g.TextureCreate(16, 16);
        for (JINTEX& p : t.pieces) p = g.TextureCreate(32, 32);
    }
    void TearDown() override {
        g.TextureRelease(t.floor);
        for (JINTEX p : t.pieces) g.TextureRelease(p);
    }
    NullDevice& Null() { return *static_cast<NullDevice*>(g.Device()); }

    // One whole frame; the layer's result. With repeat, the pieces are left to the layer kept
    // (RepeatKeptLayer) when it takes them; repeated tells whether it did.
    Result Frame(bool repeat = false, bool* repeated = nullptr) {
        Null().draws.clear();
        Null().layerCopies = 0;
        EXPECT_EQ(g.BeginScene(), 0);
        EXPECT_TRUE(g.BeginCachedLayer());
        g.SetFilter(false);
        g.DrawSprite(Quad(t.floor, 1024, 768, 0xFFFFFFFFu, 0), 0, 0, 1, 1, 0, 0, 0);
        g.SetFilter(t.smooth);
        const bool kept = repeat && g.RepeatKeptLayer();
        if (repeated) *repeated = kept;
        for (int k = 0; k < t.drawn && !kept; ++k) {
            const int i = t.swapped && k < 2 ? 1 - k : k;
            g.DrawSprite(Quad(t.pieces[i], 32, 32, 0x66000000u), t.x[i] + 3, 50 + 3, 1, 1, 0, 0, 0);
            g.DrawSprite(Quad(t.pieces[i], 32, 32, t.colour[i]), t.x[i], 50, 1, 1, 0, 0, 0);
            if (i == t.glowOn) g.DrawSprite(Quad(t.pieces[i], 32, 32, 0x33FFFFFFu, 3), t.x[i], 50, 1, 1, 0, 0, 0);
        }
        g.SetFilter(false);
        const Result r = g.EndCachedLayer();
        g.DrawSprite(Quad(t.pieces[0], 32, 32), t.dragX, 80, 1.1f, 1.1f, 0.2f, 16, 16);
        g.EndScene();
        g.BeginBackBufferPass();
        g.EndScenePresent();
        return r;
    }

    JGRAFIX g;
    Table t;
};

TEST_F(Layer, ChangesInsideTheLayerDrawItAgainAndOthersLeaveItCopied) {
    struct Case {
        const char* name;
        std::function<void(Layer&)> change;
        Result expected;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Layer&) {}, Result::Copied},
        {"the dragged piece moved", [](Layer& f) { f.t.dragX += 7; }, Result::Copied},
        {"a texture made and not drawn", [](Layer& f) { f.g.TextureRelease(f.g.TextureCreate(32, 32)); }, Result::Copied},
        {"a texture outside the layer relocked",
         [](Layer& f) {
             JINTEX other = f.g.TextureCreate(8, 8);
             f.g.LockTexture(other);
             f.g.UnlockTexture(other);
             f.g.TextureRelease(other);
         },
         Result::Copied},
        {"a piece moved a pixel", [](Layer& f) { f.t.x[1] += 1; }, Result::Drawn},
        {"a piece moved by the least float step",
         [](Layer& f) { f.t.x[2] = std::nextafter(f.t.x[2], 1e9f); }, Result::Drawn},
        {"a piece's colour", [](Layer& f) { f.t.colour[0] = 0xFF8C8CFFu; }, Result::Drawn},
        {"a hover glow appears", [](Layer& f) { f.t.glowOn = 2; }, Result::Drawn},
        {"the filter", [](Layer& f) { f.t.smooth = false; }, Result::Drawn},
        {"the pile order", [](Layer& f) { f.t.swapped = true; }, Result::Drawn},
        {"one piece fewer", [](Layer& f) { f.t.drawn = 2; }, Result::Drawn},
        {"the view size (the world transform)", [](Layer& f) { f.g.SetViewSize(800, 600); }, Result::Drawn},
        {"the clear colour", [](Layer& f) { f.g.clearColour = 0xFF102030u; }, Result::Drawn},
        {"a piece's texels locked and unlocked",
         [](Layer& f) {
             f.g.LockTexture(f.t.pieces[1])[5] = 0xFF00FF00u;
             f.g.UnlockTexture(f.t.pieces[1]);
         },
         Result::Drawn},
        {"a piece's texture marked changed", [](Layer& f) { f.g.UnlockTexture(f.t.pieces[0]); }, Result::Drawn},
        {"a piece's texture freed and another made (same size)",
         [](Layer& f) {
             f.g.TextureRelease(f.t.pieces[1]);
             f.t.pieces[1] = f.g.TextureCreate(32, 32);
         },
         Result::Drawn},
        {"the video mode",
         [](Layer& f) {
             f.g.ChangeVideoMode(1280, 720, false);
             f.g.SetViewSize(1024, 768);
         },
         Result::Drawn},
        {"a device reset",
         [](Layer& f) {
             f.g.SimulateDeviceResetForTests();
             EXPECT_EQ(f.g.BeginScene(), 2);
         },
         Result::Drawn},
        {"a frame without the layer",
         [](Layer& f) {
             f.g.BeginScene();
             f.g.EndScene();
             f.g.BeginBackBufferPass();
             f.g.EndScenePresent();
         },
         Result::Drawn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        g.clearColour = 0;
        g.SetViewSize(1024, 768);
        t = Table{};
        SetUp();
        ASSERT_EQ(Frame(), Result::Drawn);
        ASSERT_EQ(Frame(), Result::Copied);
        c.change(*this);
        EXPECT_EQ(Frame(), c.expected);
        // Whatever happened, the frame after an unchanged one copies.
        EXPECT_EQ(Frame(), Result::Copied);
    }
}

// A layer that changes frame after frame (pieces flying in) goes straight into the scene after
// its first change: nothing into the cache, no copy, the same draws in the same order. Once it
// stays the same for a frame the cache takes it, and the frame after copies it.
TEST_F(Layer, ALayerThatKeepsChangingIsDrawnStraight) {
    ASSERT_EQ(Frame(), Result::Drawn);
    ASSERT_EQ(Frame(), Result::Copied);
    t.x[1] += 5;
    EXPECT_EQ(Frame(), Result::Drawn) << "one change after a still frame";
    const std::vector<DrawRecord> cached = Null().draws;
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        t.x[1] += 5;
        EXPECT_EQ(Frame(), Result::Straight);
        EXPECT_EQ(Null().layerCopies, 0);
        ASSERT_EQ(Null().draws.size(), cached.size());
        for (size_t i = 0; i < cached.size(); ++i) {
            EXPECT_FALSE(Null().draws[i].layerCache) << i;
            EXPECT_EQ(Null().draws[i].state.tex, cached[i].state.tex) << i;
        }
        EXPECT_EQ(Null().draws[4].verts[0].x, cached[4].verts[0].x + 5.0f * float(step + 1)) << "piece 1";
    }
    EXPECT_EQ(Frame(), Result::Drawn) << "still for a frame: into the cache";
    EXPECT_EQ(Frame(), Result::Copied);
    // A change straight after one drawn into the cache goes straight; one after a copy does not.
    t.x[0] += 3;
    EXPECT_EQ(Frame(), Result::Drawn);
    t.x[0] += 3;
    EXPECT_EQ(Frame(), Result::Straight);
    // A frame without the layer forgets it all: the next layer is drawn into the cache.
    g.BeginScene();
    g.EndScene();
    g.BeginBackBufferPass();
    g.EndScenePresent();
    t.x[0] += 3;
    EXPECT_EQ(Frame(), Result::Drawn);
    EXPECT_EQ(Frame(), Result::Copied);
}

// Released and made again in the same place: the address alone would call it unchanged.
TEST_F(Layer, ATextureMadeWhereAFreedOneWasIsAnotherTexture) {
    ASSERT_EQ(Frame(), Result::Drawn);
    JINTEX old = t.pieces[2];
    g.TextureRelease(old);
    t.pieces[2] = g.TextureCreate(32, 32);
    if (t.pieces[2] != old) GTEST_SKIP() << "the allocator gave another address";
    EXPECT_EQ(Frame(), Result::Drawn);
}

TEST_F(Layer, WhatReachesTheDevice) {
    // First frame: the layer's draws into the cache, then one copy, then the rest into the scene.
    ASSERT_EQ(Frame(), Result::Drawn);
    const std::vector<DrawRecord> first = Null().draws;
    ASSERT_EQ(first.size(), 1u + 3u * 2u + 2u);  // floor, shadows and pieces, dragged, back buffer
    for (size_t i = 0; i < 7; ++i) EXPECT_TRUE(first[i].layerCache) << i;
    EXPECT_FALSE(first[7].layerCache);
    EXPECT_EQ(first[7].target, plat::gpu::TargetId::Scene);
    EXPECT_EQ(Null().layerCopies, 1);
    // Unchanged: none of the layer's draws, the copy, the rest as before.
    ASSERT_EQ(Frame(), Result::Copied);
    ASSERT_EQ(Null().draws.size(), 2u);
    EXPECT_FALSE(Null().draws[0].layerCache);
    EXPECT_EQ(Null().draws[0].verts[0].x, first[7].verts[0].x);
    EXPECT_EQ(Null().layerCopies, 1);
}

// Without a layer cache on the device the layer's draws reach the scene as if there were no
// layer: the same draws in the same order.
TEST_F(Layer, WithoutACacheTheLayerIsDrawnStraight) {
    Null().layerCacheOn = false;
    ASSERT_EQ(Frame(), Result::Straight);
    const std::vector<DrawRecord> layered = Null().draws;
    Null().draws.clear();
    g.BeginScene();
    g.SetFilter(false);
    g.DrawSprite(Quad(t.floor, 1024, 768, 0xFFFFFFFFu, 0), 0, 0, 1, 1, 0, 0, 0);
    g.SetFilter(true);
    for (int i = 0; i < 3; ++i) {
        g.DrawSprite(Quad(t.pieces[i], 32, 32, 0x66000000u), t.x[i] + 3, 53, 1, 1, 0, 0, 0);
        g.DrawSprite(Quad(t.pieces[i], 32, 32), t.x[i], 50, 1, 1, 0, 0, 0);
    }
    g.SetFilter(false);
    g.DrawSprite(Quad(t.pieces[0], 32, 32), t.dragX, 80, 1.1f, 1.1f, 0.2f, 16, 16);
    g.EndScene();
    g.BeginBackBufferPass();
    g.EndScenePresent();
    const std::vector<DrawRecord>& plain = Null().draws;
    ASSERT_EQ(layered.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(layered[i].state.tex, plain[i].state.tex) << i;
        EXPECT_EQ(layered[i].state.linear, plain[i].state.linear) << i;
        ASSERT_EQ(layered[i].verts.size(), plain[i].verts.size()) << i;
        for (size_t v = 0; v < plain[i].verts.size(); ++v) {
            EXPECT_EQ(layered[i].verts[v].x, plain[i].verts[v].x) << i;
            EXPECT_EQ(layered[i].verts[v].argb, plain[i].verts[v].argb) << i;
        }
        EXPECT_FALSE(layered[i].layerCache);
    }
}

TEST_F(Layer, OpensOnlyAtTheStartOfTheScene) {
    EXPECT_FALSE(g.BeginCachedLayer()) << "no scene open";
    ASSERT_EQ(g.BeginScene(), 0);
    g.DrawSprite(Quad(t.floor, 10, 10), 0, 0, 1, 1, 0, 0, 0);
    EXPECT_FALSE(g.BeginCachedLayer()) << "something drawn already";
    EXPECT_EQ(g.EndCachedLayer(), Result::Closed);
    EXPECT_EQ(Null().draws.size(), 1u);
    g.EndScene();
    g.BeginBackBufferPass();
    g.EndScenePresent();

    ASSERT_EQ(g.BeginScene(), 0);
    EXPECT_TRUE(g.BeginCachedLayer());
    EXPECT_FALSE(g.BeginCachedLayer()) << "already open";
    // Left open, the scene's end closes it and its draws are in the scene.
    g.DrawSprite(Quad(t.floor, 10, 10), 0, 0, 1, 1, 0, 0, 0);
    const size_t before = Null().draws.size();
    g.EndScene();
    EXPECT_FALSE(g.LayerOpen());
    EXPECT_EQ(Null().draws.size(), before + 1);
    EXPECT_EQ(Null().layerCopies, 1);
    g.BeginBackBufferPass();
    g.EndScenePresent();
}

// What the layer cannot keep: a texture locked or freed in its middle, a draw of the scene
// texture. Its draws so far go into the scene with the texels they were drawn with and the rest
// follow straight.
TEST_F(Layer, WhatTheLayerCannotKeepIsDrawnStraight) {
    struct Case {
        const char* name;
        std::function<void(Layer&)> inTheMiddle;
        Result next;  // the kept pixels stay good unless a texture of theirs changed
    };
    const std::vector<Case> cases = {
        {"a texture locked",
         [](Layer& f) {
             f.g.LockTexture(f.t.pieces[0]);
             f.g.UnlockTexture(f.t.pieces[0]);
         },
         Result::Drawn},
        {"a texture freed", [](Layer& f) { f.g.TextureRelease(f.g.TextureCreate(4, 4)); }, Result::Copied},
        {"the scene texture drawn",
         [](Layer& f) { f.g.DrawSprite(Quad(f.g.GetSceneTexture(), 8, 8), 0, 0, 1, 1, 0, 0, 0); },
         Result::Copied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame();
        ASSERT_EQ(Frame(), Result::Copied);
        Null().draws.clear();
        Null().layerCopies = 0;
        ASSERT_EQ(g.BeginScene(), 0);
        ASSERT_TRUE(g.BeginCachedLayer());
        g.DrawSprite(Quad(t.floor, 1024, 768, 0xFFFFFFFFu, 0), 0, 0, 1, 1, 0, 0, 0);
        EXPECT_TRUE(Null().draws.empty()) << "kept, not sent";
        c.inTheMiddle(*this);
        EXPECT_FALSE(Null().draws.empty());
        EXPECT_EQ(Null().draws[0].state.tex, t.floor);
        g.DrawSprite(Quad(t.pieces[1], 32, 32), 10, 10, 1, 1, 0, 0, 0);
        EXPECT_EQ(Null().draws.back().state.tex, t.pieces[1]) << "drawn at once";
        EXPECT_EQ(g.EndCachedLayer(), Result::Straight);
        for (const DrawRecord& d : Null().draws) EXPECT_FALSE(d.layerCache);
        EXPECT_EQ(Null().layerCopies, 0);
        g.EndScene();
        g.BeginBackBufferPass();
        g.EndScenePresent();
        EXPECT_EQ(Frame(), c.next);
    }
}

// A screen without the layer gives the cache's memory back; the next layer makes it again.
TEST_F(Layer, AFrameWithoutTheLayerFreesTheCache) {
    ASSERT_EQ(Frame(), Result::Drawn);
    EXPECT_NE(Null().LayerCacheId(), 0u);
    g.BeginScene();
    g.EndScene();
    EXPECT_EQ(Null().LayerCacheId(), 0u);
    g.BeginBackBufferPass();
    g.EndScenePresent();
    EXPECT_EQ(Frame(), Result::Drawn);
    EXPECT_EQ(Frame(), Result::Copied);
}

// A caller that knows the rest of its layer is unchanged has it taken from the layer kept: the
// frame is then the one drawing it all would make. When the start differs, or there is no layer
// kept to take it from, nothing is taken and the caller draws.
TEST_F(Layer, TheRestOfALayerKeptIsTakenOnlyAfterTheSameStart) {
    struct Case {
        const char* name;
        std::function<void(Layer&)> change;  // before the frame that asks
        bool taken;
        Result result;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](Layer&) {}, true, Result::Copied},
        {"a piece moved (the caller vouches for the rest)", [](Layer& f) { f.t.x[1] += 5; }, true, Result::Copied},
        {"the floor under the pieces changed",
         [](Layer& f) {
             f.g.LockTexture(f.t.floor)[3] = 0xFF00FF00u;
             f.g.UnlockTexture(f.t.floor);
         },
         false, Result::Drawn},
        {"the clear colour (the rest is still the same)", [](Layer& f) { f.g.clearColour = 0xFF203040u; }, true,
         Result::Drawn},
        {"the view changed", [](Layer& f) { f.g.SetViewSize(800, 600); }, false, Result::Drawn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t = Table{t.floor, {t.pieces[0], t.pieces[1], t.pieces[2]}};
        g.SetViewSize(1024, 768);
        g.clearColour = 0;
        Frame();
        Frame();
        const std::vector<DrawRecord> whole = Null().draws;
        c.change(*this);
        bool taken = false;
        EXPECT_EQ(Frame(true, &taken), c.result);
        EXPECT_EQ(taken, c.taken);
        // Taken, the device got what the frame with every draw made gets.
        if (c.taken && c.result == Result::Copied) {
            EXPECT_EQ(Null().draws.size(), whole.size());
        }
    }
    // A frame with no layer recorded before has nothing to take.
    JGRAFIX fresh;
    ASSERT_EQ(fresh.InitDevice(nullptr), 0);
    static_cast<NullDevice*>(fresh.Device())->layerCacheOn = true;
    EXPECT_FALSE(fresh.RepeatKeptLayer()) << "no layer open";
    ASSERT_EQ(fresh.BeginScene(), 0);
    ASSERT_TRUE(fresh.BeginCachedLayer());
    EXPECT_FALSE(fresh.RepeatKeptLayer()) << "no layer kept";
    fresh.EndCachedLayer();
}

}  // namespace
