// The frame presenter against an in-memory window: its back buffers as the driver hands them out
// (one kept through swaps, two or three in turn, or of an age the driver does not tell), copies
// of parts into the window, buffers lost or made anew, a resize and an expose. Frames of play
// (a piece dragged, sparkles in two places far apart, frames like the last) are drawn where the
// plan says and presented as it says; after each, the window must show exactly the frame drawn
// whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ST/presenter.h"

namespace {

using plat::gpu::PixelRect;
using plat::gpu::PresentPath;

// A frame: rects of colour over a clear colour, in drawing order.
struct Draw {
    PixelRect r;
    uint32_t colour = 0;
    bool operator==(const Draw&) const = default;
};
struct Frame {
    int w = 0, h = 0;
    std::vector<Draw> draws;
};

using Image = std::vector<uint32_t>;

// Draws f into img (f's size) within clip only.
void Paint(const Frame& f, const PixelRect& clip, Image& img) {
    const PixelRect c = clip.Meet({0, 0, f.w, f.h});
    for (int y = c.y0; y < c.y1; ++y)
        for (int x = c.x0; x < c.x1; ++x) img[size_t(y * f.w + x)] = 0xFF101010u;
    for (const Draw& d : f.draws) {
        const PixelRect r = d.r.Meet(c);
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) img[size_t(y * f.w + x)] = d.colour;
    }
}

Image Whole(const Frame& f) {
    Image img(size_t(f.w * f.h));
    Paint(f, {0, 0, f.w, f.h}, img);
    return img;
}

// Garbage that no frame draws: what a new or reallocated buffer, or an exposed window, holds.
Image Garbage(int w, int h, uint32_t seed) {
    Image img(size_t(w * h));
    for (size_t i = 0; i < img.size(); ++i) img[i] = 0x00ABCDEFu ^ uint32_t(i * 2654435761u) ^ seed;
    return img;
}

// The window and its back buffers. chain buffers are drawn into in turn: 1 keeps its one back
// buffer through a swap (age 1), 2 and 3 rotate (ages 2 and 3). A driver that does not tell
// ages reports 0 and hands out buffers of any contents.
struct WindowModel {
    int w = 0, h = 0;
    int chain = 1;
    bool tellsAge = true;
    std::vector<Image> back;
    std::vector<long> shownAt;  // the swap at which each buffer was last shown; -1: never
    size_t current = 0;
    long swaps = 0;
    Image front;
    uint32_t seed = 1;

    void Make(int width, int height) {
        w = width;
        h = height;
        back.clear();
        shownAt.assign(size_t(chain), -1);
        for (int i = 0; i < chain; ++i) back.push_back(Garbage(w, h, seed++));
        front = Garbage(w, h, seed++);
        current = 0;
    }
    int Age() const { return !tellsAge || shownAt[current] < 0 ? 0 : int(swaps - shownAt[current] + 1); }
    void Swap() {
        front = back[current];
        shownAt[current] = ++swaps;
        current = (current + 1) % back.size();
        if (!tellsAge) back[current] = Garbage(w, h, seed++);
    }
    void Copy(const PixelRect& r) {
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) front[size_t(y * w + x)] = back[current][size_t(y * w + x)];
    }
    // The buffer drawn next is made anew by the driver.
    void LoseBuffer() {
        back[current] = Garbage(w, h, seed++);
        shownAt[current] = -1;
    }
};

struct Counts {
    int kept = 0, whole = 0, parts = 0;
};

// Shows f as the renderer does: compares it with the last frame presented, asks for a plan,
// draws and presents as planned, tells the presenter.
void Show(FramePresenter& p, WindowModel& m, const Frame& f, Frame& last, Counts& n) {
    FrameChange c;
    c.w = f.w;
    c.h = f.h;
    const bool shows = p.ShowsLastFrame();
    c.same = shows && f.w == last.w && f.h == last.h && f.draws == last.draws;
    if (shows && !c.same && f.w == last.w && f.h == last.h && f.draws.size() == last.draws.size()) {
        c.alike = true;
        // As the renderer measures a draw: only the pixels of the window it can reach.
        const PixelRect window{0, 0, f.w, f.h};
        for (size_t i = 0; i < f.draws.size(); ++i) {
            if (f.draws[i] == last.draws[i]) continue;
            for (const PixelRect& r : {f.draws[i].r.Meet(window), last.draws[i].r.Meet(window)}) {
                c.bounds = c.bounds.Join(r);
                FramePresenter::AddDamage(c.parts, r);
            }
        }
        FramePresenter::Settle(c.parts);
    }
    SceneAnswers scene;
    scene.drawsInto = [](const PixelRect&) { return false; };
    scene.holds = [](const PixelRect&) { return false; };
    const PresentPlan plan = p.Plan(c, scene, p.Path() == PresentPath::Swap ? m.Age() : 0, true);
    if (plan.kind == PresentPlan::Kind::Keep) {
        ++n.kept;
        return;
    }
    const PixelRect all{0, 0, f.w, f.h};
    if (plan.kind == PresentPlan::Kind::Parts) {
        ++n.parts;
        for (const PixelRect& r : plan.parts) Paint(f, r, m.back[m.current]);
    } else {
        ++n.whole;
        Paint(f, all, m.back[m.current]);
    }
    if (p.Path() == PresentPath::Swap) {
        m.Swap();
    } else if (plan.kind == PresentPlan::Kind::Parts) {
        for (const PixelRect& r : plan.parts) m.Copy(r);
    } else {
        m.Copy(all);
    }
    p.Presented(c);
    last = f;
}

// Frame t of a moment of play on a w x h window: a table, a panel, a piece dragged across, and
// sparkles twinkling in two places far apart; every fifth frame is the one before it again.
Frame Play(int t, int w, int h) {
    const int k = t - t / 5;  // frames 4, 9, ... repeat the one before
    Frame f{w, h, {}};
    f.draws.push_back({{2, 2, w - 2, h - 2}, 0xFF336633u});
    f.draws.push_back({{0, h - 6, w, h}, 0xFF202080u});
    const int x = (k * 5) % (w - 30);
    f.draws.push_back({{x, 100, x + 30, 130}, 0xFFE0C080u});
    f.draws.push_back({{4 + k % 3, 4, 6 + k % 3, 6}, 0xFFFFFF00u + uint32_t(k % 7)});
    f.draws.push_back({{w - 8, h - 12 + k % 2, w - 6, h - 10 + k % 2}, 0xFFFFFFFFu - uint32_t(k % 5)});
    return f;
}

struct Case {
    const char* name;
    PresentPath path;
    int chain;
    bool tellsAge;
    // What happens before frame t: 'L' the next buffer is lost, 'R' the window is resized to
    // its size again (a change of mode there and back: every buffer made anew), 'Z' to another
    // size, 'E' the window is exposed (what it showed is gone).
    std::string events;  // one character a frame, '.' for nothing
    bool someInParts;
};

TEST(FramePresenter, EveryFrameTheWindowShowsIsTheFrameDrawnWhole) {
    const std::string quiet(40, '.');
    std::string lost = quiet, resized = quiet, exposed = quiet;
    lost[13] = lost[27] = 'L';
    resized[15] = 'R';
    resized[26] = 'Z';
    exposed[12] = exposed[23] = 'E';
    const Case cases[] = {
        {"copies", PresentPath::Copy, 1, false, quiet, true},
        {"swaps, one buffer kept (age 1)", PresentPath::Swap, 1, true, quiet, true},
        {"swaps, two buffers (age 2)", PresentPath::Swap, 2, true, quiet, true},
        {"swaps, three buffers (age 3)", PresentPath::Swap, 3, true, quiet, true},
        {"swaps, age not told", PresentPath::Swap, 2, false, quiet, false},
        {"swaps, six buffers (older than the damage remembered)", PresentPath::Swap, 6, true, quiet, false},
        {"swaps, a buffer lost", PresentPath::Swap, 3, true, lost, true},
        // Each part is drawn whole and copied alone: nothing is taken from the back buffer.
        {"copies, the back buffer lost", PresentPath::Copy, 1, false, lost, true},
        {"swaps, two buffers, resized", PresentPath::Swap, 2, true, resized, true},
        {"copies, resized", PresentPath::Copy, 1, false, resized, true},
        {"swaps, exposed", PresentPath::Swap, 2, true, exposed, true},
        {"copies, exposed", PresentPath::Copy, 1, false, exposed, true},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        FramePresenter p;
        p.SetPath(cs.path);
        WindowModel m;
        m.chain = cs.chain;
        m.tellsAge = cs.tellsAge;
        int w = 400, h = 300;
        m.Make(w, h);
        p.Lost();  // a new window
        Frame last;
        Counts n;
        for (int t = 0; t < int(cs.events.size()); ++t) {
            SCOPED_TRACE("frame " + std::to_string(t));
            switch (cs.events[size_t(t)]) {
            case 'L': m.LoseBuffer(); break;
            case 'Z': w = 480, h = 270; [[fallthrough]];
            case 'R':
                m.Make(w, h);
                p.Lost();
                break;
            case 'E':
                m.front = Garbage(w, h, m.seed++);
                p.Lost();
                break;
            default: break;
            }
            const int whole0 = n.whole;
            Show(p, m, Play(t, w, h), last, n);
            ASSERT_TRUE(m.front == Whole(Play(t, w, h))) << "the window differs from the frame drawn whole";
            const char event = cs.events[size_t(t)];
            if (event != '.' && (event != 'L' || cs.path == PresentPath::Swap)) {
                EXPECT_EQ(n.whole, whole0 + 1) << "a lost window or swapped buffer gets a whole frame";
            }
        }
        EXPECT_GT(n.kept, 0);
        if (cs.someInParts) {
            EXPECT_GT(n.parts, 10) << "most changed frames are drawn in part";
        } else {
            EXPECT_EQ(n.parts, 0) << "a buffer of unknown age gets whole frames";
        }
    }
}

// Sparkles falling past the window's edges under a pointer that rests against them: a frame that
// differs from the last one only there changes no pixel and is kept, on either path, whatever
// the buffer's age; one that reaches a pixel again is drawn there.
TEST(FramePresenter, AFrameThatDiffersOnlyPastTheEdgesIsKept) {
    const int w = 400, h = 300;
    struct Row {
        const char* name;
        PixelRect spark;  // where the sparkle falls, frame after frame, by (dx, dy) a frame
        int dx, dy;
    };
    const Row rows[] = {
        {"past the right edge", {w + 3, 150, w + 7, 154}, 0, 2},
        {"past the bottom edge", {200, h + 1, 204, h + 5}, 1, 2},
        {"past the bottom-right corner", {w + 2, h + 2, w + 6, h + 6}, 2, 2},
        {"past the top-left corner", {-9, -9, -5, -5}, -1, -1},
        {"touching the window's last column", {w - 1, 20, w + 3, 24}, 0, 2},
    };
    const struct {
        const char* name;
        PresentPath path;
        int chain;
    } paths[] = {{"copies", PresentPath::Copy, 1},
                 {"swaps, age 1", PresentPath::Swap, 1},
                 {"swaps, age 2", PresentPath::Swap, 2}};
    for (const auto& pa : paths)
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(pa.name) + ", " + r.name);
            FramePresenter p;
            p.SetPath(pa.path);
            WindowModel m;
            m.chain = pa.chain;
            m.Make(w, h);
            p.Lost();
            Frame last;
            Counts n;
            const bool inside = !r.spark.Meet({0, 0, w, h}).Empty();
            for (int t = 0; t < 12; ++t) {
                SCOPED_TRACE("frame " + std::to_string(t));
                Frame f{
                    w, h, {{{10, 10, 390, 290}, 0xFF336633u}, {{100, 120, 132, 152}, 0xFFE0C080u}}};
                f.draws.push_back({{r.spark.x0 + t * r.dx, r.spark.y0 + t * r.dy,
                                    r.spark.x1 + t * r.dx, r.spark.y1 + t * r.dy},
                                   0xFFFFFFFFu});
                Show(p, m, f, last, n);
                ASSERT_TRUE(m.front == Whole(f)) << "the window differs from the frame drawn whole";
            }
            if (inside) {
                // Whole until every buffer has been shown once.
                EXPECT_EQ(n.whole, pa.chain);
                EXPECT_EQ(n.parts, 12 - pa.chain);
            } else {
                EXPECT_EQ(n.whole, 1) << "only the first frame, in a new window, is drawn whole";
                EXPECT_EQ(n.kept, 11) << "nothing the window shows changed";
            }
        }
}

// A 400 x 300 frame that differs from the last one presented within r alone.
FrameChange ChangeWithin(PixelRect r) {
    FrameChange c;
    c.w = 400;
    c.h = 300;
    c.alike = true;
    c.bounds = r;
    c.parts = {r};
    return c;
}

// A presenter on the swap path whose last frame, 400 x 300, went out whole.
FramePresenter SwappedWhole() {
    FramePresenter p;
    p.SetPath(PresentPath::Swap);
    FrameChange first;
    first.w = 400;
    first.h = 300;
    p.Presented(first);
    return p;
}

// What a swapped buffer missed is drawn with the frame's own damage: an older buffer draws more,
// one older than the damage remembered is drawn whole.
TEST(FramePresenter, AnOlderBufferIsDrawnWhereTheFramesSinceChanged) {
    FramePresenter p = SwappedWhole();
    SceneAnswers scene;
    scene.drawsInto = [](const PixelRect&) { return false; };
    scene.holds = [](const PixelRect&) { return false; };
    const auto change = ChangeWithin;
    const PixelRect a{10, 10, 20, 20}, b{300, 200, 310, 210}, d{150, 10, 160, 20};
    p.Presented(change(a));
    p.Presented(change(b));
    struct Row {
        int age;
        PresentPlan::Kind kind;
        long long area;
    };
    const Row rows[] = {
        {0, PresentPlan::Kind::Whole, 0},                      // unknown
        {1, PresentPlan::Kind::Parts, 100},                    // d alone
        {2, PresentPlan::Kind::Parts, 200},                    // d and b
        {3, PresentPlan::Kind::Parts, 1600},                   // d and a (joined, near), and b
        {4, PresentPlan::Kind::Whole, 0},                      // the first frame, drawn whole
        {FramePresenter::kHistory + 2, PresentPlan::Kind::Whole, 0},  // past what is remembered
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.age);
        const PresentPlan plan = p.Plan(change(d), scene, r.age, true);
        EXPECT_EQ(plan.kind, r.kind);
        EXPECT_EQ(plan.area, r.area);
    }
}

// Sparkles over a dialog change only the back buffer's pass: the scene target's texels stand in
// for the scene, but only when it still holds the scene in every part drawn. On the swap path a
// buffer two or three frames old adds parts of the damage it missed; the scene target may lack
// the scene in any one of them.
TEST(FramePresenter, TheSceneIsKeptOnlyWhereTheSceneTargetHoldsItInEveryPart) {
    const PixelRect sparkles{100, 100, 120, 120}, missedA{320, 220, 340, 240}, missedB{20, 250, 40, 270};
    const PixelRect none{};
    // Only sparkles moved; the draws into the scene are the last frame's.
    auto change = [](PixelRect r) {
        FrameChange c = ChangeWithin(r);
        c.sceneAlike = true;
        c.onlyPoints = true;
        return c;
    };
    const struct {
        const char* name;
        int age;
        PixelRect lacking;  // where the scene target does not hold the scene
        bool kept;
    } rows[] = {
        {"age 1, held", 1, none, true},
        {"age 1, lacking in the frame's part", 1, sparkles, false},
        {"age 2, held", 2, none, true},
        {"age 2, lacking in the frame's part", 2, sparkles, false},
        {"age 2, lacking in the part missed", 2, missedB, false},
        {"age 3, held", 3, none, true},
        {"age 3, lacking in the frame's part", 3, sparkles, false},
        {"age 3, lacking in the older part missed", 3, missedA, false},
        {"age 3, lacking in the newer part missed", 3, missedB, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FramePresenter p = SwappedWhole();
        p.Presented(change(missedA));
        p.Presented(change(missedB));
        SceneAnswers scene;
        scene.drawsInto = [](const PixelRect&) { return true; };
        scene.holds = [&](const PixelRect& r) { return r.Meet(row.lacking).Empty(); };
        const PresentPlan plan = p.Plan(change(sparkles), scene, row.age, true);
        ASSERT_EQ(plan.kind, PresentPlan::Kind::Parts);
        EXPECT_EQ(plan.parts.size(), size_t(row.age));
        EXPECT_EQ(plan.keepScene, row.kept);
    }
}

}  // namespace
