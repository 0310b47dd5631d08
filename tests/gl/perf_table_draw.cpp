// A fixed table drawn by the real GL device (Xvfb + Mesa): piece textures with soft edges, their
// shadows, a group drawn shadows first, turned pieces, a scaled part, the scene shown on the back
// buffer with an overlay. The back buffer must match the picture the renderer drew before its
// draws were batched, pixel for pixel within rounding. PELMORA_WRITE_REFERENCE=1 writes the
// reference instead (only when the drawing is meant to change).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ST/grafix.h"
#include "platform/gpu.h"
#include "platform/image.h"
#include "platform/window.h"

namespace {

using plat::gpu::State;
using plat::gpu::Texture;
using plat::gpu::Vertex;

constexpr int kW = 640, kH = 480;
const std::string kReference = std::string(PELMORA_FIXTURES) + "/perf/table.png";

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    return x ^ (x >> 16);
}

using TexturePtr = std::unique_ptr<Texture, void (*)(Texture*)>;

// A piece-like texture: a rounded blob with a one-texel soft ring, coloured stripes inside.
void PaintPiece(Texture* t, uint32_t seed) {
    const int w = t->w, h = t->h;
    uint32_t* texels = t->Texels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = (x - w / 2.0f) / (w / 2.0f - 2), dy = (y - h / 2.0f) / (h / 2.0f - 2);
            const float d = dx * dx * dx * dx + dy * dy * dy * dy;
            const uint32_t a = d < 0.8f ? 255u : d < 1.0f ? uint32_t((1.0f - d) * 5.0f * 255.0f) : 0u;
            const uint32_t rgb = Hash(seed * 977u + uint32_t((x + y) / 5)) & 0x00FFFFFFu;
            texels[size_t(y) * size_t(w) + size_t(x)] = (a << 24) | rgb;
        }
}

// The 40 pieces of the table: widths 36, 37, 38 in turn, each its own texture, or (layered)
// layers of three arrays, one per width.
std::vector<TexturePtr> PieceTextures(bool layered, bool measured) {
    std::vector<TexturePtr> pieces;
    std::vector<Texture*> sets[3];
    if (layered)
        for (int k = 0; k < 3; ++k) sets[k] = plat::gpu::CreateTextureArray(36 + k, 40, 14);
    for (uint32_t i = 0; i < 40; ++i) {
        const int k = int(i % 3);
        Texture* t = layered ? sets[k][i / 3] : plat::gpu::CreateTexture(36 + k, 40);
        PaintPiece(t, i + 1);
        if (measured) JGRAFIX::MeasureContent(t);
        pieces.emplace_back(t, plat::gpu::DestroyTexture);
    }
    // The layers nobody draws go now; the arrays stay with the pieces.
    if (layered)
        for (int k = 0; k < 3; ++k)
            for (size_t j = 40 / 3 + (k < 40 % 3 ? 1 : 0); j < sets[k].size(); ++j)
                plat::gpu::DestroyTexture(sets[k][j]);
    return pieces;
}

// How the pieces are drawn: each a texture of its own, layers of array textures, layers with
// their measured content, the empty margins of every blended quad left out, or layers of arrays
// whose texels in memory are let go once uploaded.
enum class Pieces { Own, Layered, Trimmed, Released };
Pieces g_pieces = Pieces::Own;

// A quad of the whole texture at (x, y), turned by angle about its centre.
void Quad(plat::gpu::Device& dev, const State& st, float x, float y, float w, float h, float angle,
          uint32_t argb) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float cx = x + w / 2, cy = y + h / 2;
    Vertex v[4];
    const float corners[4][4] = {{0, 0, 0, 0}, {w, 0, 1, 0}, {w, h, 1, 1}, {0, h, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        const float lx = corners[i][0] - w / 2, ly = corners[i][1] - h / 2;
        v[i] = {cx + lx * c - ly * s, cy + lx * s + ly * c, 0, argb, corners[i][2], corners[i][3]};
    }
    if (g_pieces == Pieces::Trimmed && st.blend) {
        // The renderer's corner order: top-left, bottom-left, bottom-right, top-right.
        Vertex q[4] = {v[0], v[3], v[2], v[1]};
        if (!TrimQuadToContent(st.tex, q)) return;
        v[0] = q[0], v[1] = q[3], v[2] = q[2], v[3] = q[1];
    }
    const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    dev.DrawTriangles(st, v, 4, idx, 6);
}

void ExpectTheReference(const std::vector<uint32_t>& drawn);

// The table into the scene: loose pieces (some turned), a group, a lifted piece scaled through
// the world transform with an additive glow.
void DrawTable(plat::gpu::Device& dev, const std::vector<TexturePtr>& pieces) {
    dev.BeginTarget(plat::gpu::TargetId::Scene, 0xFF000000u);
    State table;  // the table: untextured, opaque
    table.blend = false;
    Quad(dev, table, 20, 20, kW - 40, kH - 40, 0, 0xFFE8E0D0u);
    State st;
    st.linear = true;
    // Loose pieces in pile order, bottom first: shadow, then piece; every fifth one turned.
    for (int i = 0; i < 30; ++i) {
        st.tex = pieces[size_t(i)].get();
        const float x = float(30 + (i * 67) % 540), y = float(30 + (i * 41) % 380);
        const float angle = i % 5 == 0 ? 0.5f * float(i % 4 + 1) : 0.0f;
        Quad(dev, st, x + 4, y + 4, float(st.tex->w), float(st.tex->h), angle, 0x66000000u);
        Quad(dev, st, x, y, float(st.tex->w), float(st.tex->h), angle, 0xFFFFFFFFu);
    }
    // A group: all its shadows first, then its pieces, butted together.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 30; i < 36; ++i) {
            st.tex = pieces[size_t(i)].get();
            const float x = 400.0f + float((i - 30) % 3) * 30.0f, y = 300.0f + float((i - 30) / 3) * 34.0f;
            if (pass == 0) Quad(dev, st, x + 4, y + 4, 36, 40, 0, 0x66000000u);
            else Quad(dev, st, x, y, 36, 40, 0, 0xFFFFFFFFu);
        }
    // A lifted piece at twice the size through the world transform, with an additive glow.
    State big = st;
    big.tex = pieces[36].get();
    big.world.a = big.world.d = 2.0f;
    big.world.tx = 100;
    Quad(dev, big, 20, 120, 36, 40, 0.3f, 0xFFFFFFFFu);
    big.additive = true;
    Quad(dev, big, 20, 120, 36, 40, 0.3f, 0x40FFFFFFu);
}

// Between two pictures of one size: the largest difference in any channel (alpha too), and the
// pixels that differ by more than one step.
std::pair<int, int> ChannelDifferences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int worst = 0, beyondOne = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        int d = 0;
        for (int sh = 0; sh < 32; sh += 8) d = std::max(d, std::abs(int((a[i] >> sh) & 0xFF) - int((b[i] >> sh) & 0xFF)));
        worst = std::max(worst, d);
        beyondOne += d > 1;
    }
    return {worst, beyondOne};
}

// Pixels that differ between two pictures of the targets' size; all of them when the sizes differ.
int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return int(std::max(a.size(), b.size()));
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// A kW x kH window with its GL device.
class PerfTable : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
        ASSERT_TRUE(plat::InitWindowing());
        ASSERT_TRUE(window.Create(kW, kH, "perf table", "REVEZEV", nullptr));
        window.SetWindowed(kW, kH);
        window.Show();
        dev = plat::gpu::CreateGLDevice(window, kW, kH);
        ASSERT_TRUE(dev);
    }
    void TearDown() override { g_pieces = Pieces::Own; }
    // Draws the table twice (the second frame with every texture already uploaded) and
    // compares the back buffer with the reference.
    void DrawAndCompare(Pieces how);

    plat::Window window;
    std::unique_ptr<plat::gpu::Device> dev;
};

void PerfTable::DrawAndCompare(Pieces how) {
    g_pieces = how;

    std::vector<TexturePtr> pieces = PieceTextures(how != Pieces::Own, how == Pieces::Trimmed);
    if (how == Pieces::Released)
        for (int k = 0; k < 3; ++k) pieces[size_t(k)]->array->keepTexels = false;

    for (int frame = 0; frame < 2; ++frame) {
        DrawTable(*dev, pieces);
        // The scene on the back buffer as the renderer shows it, then an overlay.
        State show;
        show.tex = dev->SceneTexture();
        dev->ShowScene(show, 0xFF000000u);
        State overlay;
        overlay.tex = pieces[37].get();
        Quad(*dev, overlay, 560, 10, 36, 40, 0, 0xFFFFFFFFu);
        dev->Present();
        if (how == Pieces::Released)
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(pieces[size_t(k)]->array->texels, nullptr) << "set " << k << " kept its texels";
                EXPECT_EQ(pieces[size_t(k)]->Texels(), nullptr);
            }
    }
    const std::vector<uint32_t> drawn = dev->ReadTarget(plat::gpu::TargetId::BackBuffer);
    if (std::getenv("PELMORA_WRITE_REFERENCE") && how == Pieces::Own) {
        plat::Image shot;
        shot.w = kW;
        shot.h = kH;
        shot.argb = drawn;
        ASSERT_TRUE(plat::WritePNG(kReference, shot));
        GTEST_SKIP() << "reference written to " << kReference;
    }
    ExpectTheReference(drawn);
}

void ExpectTheReference(const std::vector<uint32_t>& drawn) {
    plat::Image shot;
    shot.w = kW;
    shot.h = kH;
    shot.argb = drawn;
    ASSERT_EQ(shot.argb.size(), size_t(kW) * size_t(kH));
    plat::Image ref;
    ASSERT_TRUE(plat::DecodeImageFile(kReference, ref)) << kReference;
    ASSERT_EQ(ref.w, kW);
    ASSERT_EQ(ref.h, kH);
    // The colours, which are what the window shows: it keeps no alpha, and the back buffer read
    // from the window has none (the reference's was the device's own target's).
    int worst = 0, differing = 0;
    for (size_t i = 0; i < shot.argb.size(); ++i) {
        int d = 0;
        for (int sh = 0; sh < 24; sh += 8)
            d = std::max(d, std::abs(int((shot.argb[i] >> sh) & 0xFF) - int((ref.argb[i] >> sh) & 0xFF)));
        worst = std::max(worst, d);
        differing += d > 1;
    }
    if (differing > 0) plat::WritePNG("/tmp/perf_table_drawn.png", shot);
    EXPECT_EQ(differing, 0) << "worst channel difference " << worst << "; drawn: /tmp/perf_table_drawn.png";
}

TEST_F(PerfTable, TheDrawnTableMatchesTheReference) { DrawAndCompare(Pieces::Own); }

// The pieces as layers of array textures draw the same picture in far fewer draws.
TEST_F(PerfTable, PiecesFromArrayTexturesDrawTheSameTable) { DrawAndCompare(Pieces::Layered); }

// Leaving out the empty margins of the quads (turned, scaled and additive ones too) changes no
// pixel beyond rounding.
TEST_F(PerfTable, PiecesWithoutTheirEmptyMarginsDrawTheSameTable) { DrawAndCompare(Pieces::Trimmed); }

// Sets whose texels in memory go once the device holds them draw the same table, the second
// frame from the device's copy alone.
TEST_F(PerfTable, PieceSetsReleasedAfterUploadDrawTheSameTable) { DrawAndCompare(Pieces::Released); }

// A device lets the shader compiler's memory go once its programs are linked; a second device
// on the same context compiles and links every program again and draws the same table. Textures
// the first one drew and that are destroyed after it leave their names to nobody: the same
// numbers may be the second one's own (its targets' textures among them).
TEST_F(PerfTable, ADeviceMadeAfterTheCompilerWasReleasedDrawsTheSameTable) {
    {
        std::vector<TexturePtr> drawn = PieceTextures(true, false);
        std::vector<TexturePtr> own = PieceTextures(false, false);
        DrawTable(*dev, drawn);
        for (int k = 0; k < 8; ++k) DrawTable(*dev, own);
        dev->Present();
        dev.reset();
    }
    dev = plat::gpu::CreateGLDevice(window, kW, kH);
    ASSERT_TRUE(dev);
    DrawAndCompare(Pieces::Layered);
}

// Textures another window's device drew, destroyed while it lived or once it was gone: their
// names were numbers of its own context, and a device on this window must leave its own alone.
TEST_F(PerfTable, TexturesAnotherWindowsDeviceDrewLeaveThisOnesAlone) {
    dev.reset();
    std::vector<TexturePtr> outliving = PieceTextures(false, false);
    {
        plat::Window other;
        ASSERT_TRUE(other.Create(kW, kH, "perf table, the other", "REVEZEV", nullptr));
        other.SetWindowed(kW, kH);
        other.Show();
        std::unique_ptr<plat::gpu::Device> itsDevice = plat::gpu::CreateGLDevice(other, kW, kH);
        ASSERT_TRUE(itsDevice);
        std::vector<TexturePtr> drawn = PieceTextures(false, false);
        DrawTable(*itsDevice, drawn);
        DrawTable(*itsDevice, outliving);
        itsDevice->Present();
        drawn.clear();
    }
    outliving.clear();
    dev = plat::gpu::CreateGLDevice(window, kW, kH);
    ASSERT_TRUE(dev);
    DrawAndCompare(Pieces::Own);
}

// The back buffer's pass drawn straight into the window (whose row 0 is its bottom) shows what
// the pass drawn in the device's own target and copied to the window showed. The first frame at
// a window size goes the copied way (the window's buffers take its size at a swap), the next
// ones straight. Turned quads off the pixel grid, lines and point sprites of a lopsided texture,
// in the scene and over it, catch any row flipped or rasterised the other way.
TEST_F(PerfTable, ThePassDrawnStraightIntoTheWindowShowsTheSamePixels) {
    g_pieces = Pieces::Trimmed;
    std::vector<TexturePtr> pieces = PieceTextures(true, true);
    // Red top half, green bottom left, blue bottom right.
    TexturePtr mark(plat::gpu::CreateTexture(8, 8), plat::gpu::DestroyTexture);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            mark->Texels()[y * 8 + x] = y < 4 ? 0xFFFF0000u : x < 4 ? 0xFF00FF00u : 0xFF0000FFu;
    auto sprinkle = [&](float x0, float y0, float size) {
        State st;
        st.tex = mark.get();
        plat::gpu::PointVertex pts[12];
        for (int i = 0; i < 12; ++i)
            pts[i] = {x0 + float(i % 4) * 23.25f, y0 + float(i / 4) * 19.5f, 0, 0xFFFFFFFFu};
        dev->DrawPoints(st, pts, 12, size);
    };
    auto overlay = [&] {
        State st;
        st.linear = true;
        for (int i = 0; i < 6; ++i) {
            st.tex = pieces[size_t(37 + i % 3)].get();
            Quad(*dev, st, 480.5f + float(i % 3) * 41.25f, 20.5f + float(i / 3) * 45.5f, 36, 40,
                 0.2f * float(i), i % 2 ? 0xC0FFFFFFu : 0xFFFFFFFFu);
        }
        State glow = st;
        glow.additive = true;
        Quad(*dev, glow, 500, 200.5f, 36, 40, 0.7f, 0x60FFFFFFu);
        State line;
        Vertex lines[6] = {{10.5f, 460.5f, 0, 0xFFFF00FFu, 0, 0}, {630.5f, 470.5f, 0, 0xFFFF00FFu, 0, 0},
                           {5.5f, 5.5f, 0, 0xFF00FFFFu, 0, 0},     {5.5f, 475.5f, 0, 0xFF00FFFFu, 0, 0},
                           {12, 300, 0, 0x80FFFFFFu, 0, 0},         {620, 12, 0, 0x80FFFFFFu, 0, 0}};
        dev->DrawLines(line, lines, 6);
        sprinkle(40.5f, 400.25f, 9);
        sprinkle(300, 420, 16);
    };
    std::vector<uint32_t> during[3], shown[3];
    for (int frame = 0; frame < 3; ++frame) {
        DrawTable(*dev, pieces);
        sprinkle(200.25f, 200.75f, 7);
        State show;
        show.tex = dev->SceneTexture();
        dev->ShowScene(show, 0xFF000000u);
        overlay();
        during[frame] = dev->ReadTarget(plat::gpu::TargetId::BackBuffer);
        dev->Present();
        shown[frame] = dev->ReadTarget(plat::gpu::TargetId::BackBuffer);
    }
    // Only a pass drawn in the window reads without alpha: the table's soft edges leave some in
    // the device's own target.
    auto opaque = [](const std::vector<uint32_t>& px) {
        return std::all_of(px.begin(), px.end(), [](uint32_t p) { return p >> 24 == 0xFF; });
    };
    EXPECT_FALSE(opaque(during[0])) << "the first frame was drawn in the window";
    EXPECT_TRUE(opaque(during[2])) << "the third frame was not drawn in the window";
    // The copied frame's pixels, where the marks must be upright.
    auto at = [&](int x, int y) { return during[0][size_t(y) * kW + size_t(x)] & 0x00FFFFFFu; };
    EXPECT_EQ(at(300 + 23, 420 + 19 - 4), 0xFF0000u);
    EXPECT_EQ(at(300 + 23 - 4, 420 + 19 + 4), 0x00FF00u);
    EXPECT_EQ(at(300 + 23 + 4, 420 + 19 + 4), 0x0000FFu);
    for (int frame = 1; frame < 3; ++frame) {
        for (const std::vector<uint32_t>* px : {&during[frame], &shown[frame], &shown[0]}) {
            ASSERT_EQ(px->size(), during[0].size());
            int differing = 0;
            for (size_t i = 0; i < px->size(); ++i)
                differing += ((*px)[i] & 0x00FFFFFFu) != (during[0][i] & 0x00FFFFFFu);
            EXPECT_EQ(differing, 0) << "frame " << frame;
            if (differing) {
                plat::Image img;
                img.w = kW;
                img.h = kH;
                img.argb = *px;
                plat::WritePNG("/tmp/perf_window_pass.png", img);
            }
        }
    }
}

}  // namespace

// The device streams vertices through a ring of 1 MB: one batch several times its size, then
// frames that each take a good part of it, so their vertices cross its end again and again.
// Every 2 x 2 cell keeps the colour its quad was drawn with.
TEST_F(PerfTable, VerticesBeyondTheRingAndAcrossItsEndDrawEveryQuad) {
    constexpr int kCell = 2, kCols = kW / kCell, kRows = kH / kCell;
    // One draw call's indices are 16-bit, so the quads go in runs that the device batches.
    auto frame = [&](int quads, uint32_t seed) {
        dev->BeginTarget(plat::gpu::TargetId::Scene, 0xFF000000u);
        State st;
        st.blend = false;
        std::vector<Vertex> v;
        std::vector<uint16_t> idx;
        auto flush = [&] {
            if (!v.empty()) dev->DrawTriangles(st, v.data(), int(v.size()), idx.data(), int(idx.size()));
            v.clear();
            idx.clear();
        };
        for (int q = 0; q < quads; ++q) {
            const float x = float(q % kCols * kCell), y = float(q / kCols * kCell);
            const uint32_t argb = 0xFF000000u | (Hash(uint32_t(q) * 31u + seed) & 0x00FFFFFFu);
            const uint16_t b = uint16_t(v.size());
            const Vertex c[4] = {{x, y, 0, argb, 0, 0}, {x + kCell, y, 0, argb, 1, 0},
                                 {x + kCell, y + kCell, 0, argb, 1, 1}, {x, y + kCell, 0, argb, 0, 1}};
            v.insert(v.end(), c, c + 4);
            for (uint16_t k : {0, 1, 2, 0, 2, 3}) idx.push_back(uint16_t(b + k));
            if (v.size() >= 60000) flush();
        }
        flush();
        const std::vector<uint32_t> px = dev->ReadTarget(plat::gpu::TargetId::Scene);
        State show;
        show.tex = dev->SceneTexture();
        dev->ShowScene(show, 0xFF000000u);
        dev->Present();
        int wrong = 0;
        for (int q = 0; q < quads; ++q) {
            const int x = q % kCols * kCell, y = q / kCols * kCell;
            const uint32_t want = 0xFF000000u | (Hash(uint32_t(q) * 31u + seed) & 0x00FFFFFFu);
            wrong += px[size_t(y) * kW + size_t(x)] != want || px[size_t(y + 1) * kW + size_t(x + 1)] != want;
        }
        return wrong;
    };
    // Every cell: 76,800 quads, 11 MB of vertices in one batch.
    EXPECT_EQ(frame(kCols * kRows, 1), 0) << "one batch larger than the ring";
    // 3,000 quads, 432 KB a frame: the ring's end is crossed every few frames.
    for (uint32_t f = 0; f < 9; ++f) EXPECT_EQ(frame(3000, 100 + f), 0) << "frame " << f;
    EXPECT_EQ(frame(kCols * kRows, 2), 0) << "one batch larger than the ring, after the small frames";
}

// A dragged group: each piece with its highlight (colour op Add, additive) straight after it,
// over the table's shadows and loose pieces; between them translucent, additive-modulated and
// unblended quads, lines and additive sparks. Sent with every blend mode in one state, the
// scene must hold exactly the pixels of one draw per mode.
TEST_F(PerfTable, BlendModesSentTogetherDrawTheSamePixels) {
    if (!dev->BlendModesTogether(true)) GTEST_SKIP() << "the driver offers no dual-source blending";
    std::vector<TexturePtr> pieces = PieceTextures(true, true);
    std::vector<uint32_t> drawn[2];
    for (int together = 0; together < 2; ++together) {
        EXPECT_EQ(dev->BlendModesTogether(together != 0), together != 0);
        DrawTable(*dev, pieces);
        State st;
        st.linear = true;
        for (int i = 0; i < 12; ++i) {
            st.tex = pieces[size_t(i)].get();
            // Butted closer than their width, so soft edges overlap highlights of their neighbours.
            const float x = 200.5f + float(i % 4) * 29.0f, y = 150.25f + float(i / 4) * 33.0f;
            st.additive = false;
            st.op = plat::gpu::ColorOp::Modulate;
            Quad(*dev, st, x, y, 36, 40, 0, i % 3 == 0 ? 0x8CFFFFFFu : 0xFFFFFFFFu);
            st.additive = true;
            st.op = i % 4 == 3 ? plat::gpu::ColorOp::Modulate : plat::gpu::ColorOp::Add;
            Quad(*dev, st, x, y, 36, 40, 0, (uint32_t(15 + 20 * i) << 24) | 0x00FFE0C0u);
        }
        State flat;
        flat.blend = false;
        Quad(*dev, flat, 260, 180, 20, 20, 0, 0xFF204060u);
        State line;
        line.additive = true;
        const Vertex l[2] = {{190, 140, 0, 0x80FF8040u, 0, 0}, {340, 260, 0, 0x80FF8040u, 0, 0}};
        dev->DrawLines(line, l, 2);
        State sparks;
        sparks.tex = pieces[39].get();
        sparks.additive = true;
        const plat::gpu::PointVertex p[3] = {{230, 170, 0, 0xC0FFFFFFu}, {250, 175, 0, 0x60FFFF00u},
                                             {300, 200, 0, 0xFF80FFFFu}};
        dev->DrawPoints(sparks, p, 3, 12);
        st.tex = pieces[38].get();
        st.additive = false;
        st.op = plat::gpu::ColorOp::Modulate;
        Quad(*dev, st, 240, 170, 36, 40, 0.4f, 0xB0FFFFFFu);
        drawn[together] = dev->ReadTarget(plat::gpu::TargetId::Scene);
        dev->Present();
    }
    EXPECT_EQ(Differing(drawn[0], drawn[1]), 0);
}

// A large opaque image blended over the table (a floor, a plate) goes unblended: the scene must
// hold exactly the pixels of the blended draw, alpha included, however it is sampled and tinted;
// and an image or colours not quite opaque must stay blended.
TEST_F(PerfTable, CoveringDrawsSentUnblendedDrawTheSamePixels) {
    std::vector<TexturePtr> pieces = PieceTextures(true, true);
    auto image = [](int w, int h, uint32_t seed, uint32_t translucentAt) {
        Texture* t = plat::gpu::CreateTexture(w, h);
        for (int i = 0; i < w * h; ++i)
            t->Texels()[i] = 0xFF000000u | (Hash(uint32_t(i) * 131u + seed) & 0x00FFFFFFu);
        if (translucentAt < uint32_t(w * h)) t->Texels()[translucentAt] = 0x80FFFFFFu;
        return TexturePtr(t, plat::gpu::DestroyTexture);
    };
    TexturePtr solid = image(64, 48, 1, ~0u), oneTranslucent = image(64, 48, 2, 64 * 20 + 30);
    struct Case {
        const char* name;
        Texture* tex;
        bool linear;
        plat::gpu::ColorOp op;
        uint32_t argb;
        float uvScale;  // past 1: the image repeats
        float angle, scale;
    };
    const Case cases[] = {
        {"an image texel to pixel", solid.get(), false, plat::gpu::ColorOp::Modulate, 0xFFFFFFFFu, 1, 0, 1},
        {"smooth, tinted and repeated", solid.get(), true, plat::gpu::ColorOp::Modulate, 0xFFD0A080u, 3.5f, 0, 1},
        {"turned and scaled", solid.get(), true, plat::gpu::ColorOp::Modulate, 0xFFFFFFFFu, 1, 0.3f, 1.7f},
        {"colour added", solid.get(), false, plat::gpu::ColorOp::Add, 0xFF302010u, 2, 0, 1},
        {"no texture", nullptr, false, plat::gpu::ColorOp::Modulate, 0xFF5080C0u, 1, 0, 1},
        {"one texel translucent", oneTranslucent.get(), true, plat::gpu::ColorOp::Modulate, 0xFFFFFFFFu, 1, 0, 1},
        {"colours not quite opaque", solid.get(), true, plat::gpu::ColorOp::Modulate, 0xFEFFFFFFu, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> drawn[2];
        for (int unblended = 0; unblended < 2; ++unblended) {
            EXPECT_EQ(dev->CoversUnblended(unblended != 0), unblended != 0);
            // Twice: the first frame uploads the image, so only the second may know it opaque.
            for (int frame = 0; frame < 2; ++frame) {
                DrawTable(*dev, pieces);
                State st;
                st.tex = c.tex;
                st.linear = c.linear;
                st.op = c.op;
                st.world.a = st.world.d = c.scale;
                const float w = 300, h = 260, cx = 150 + w / 2, cy = 110 + h / 2;
                const float co = std::cos(c.angle), si = std::sin(c.angle);
                Vertex v[4];
                const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int i = 0; i < 4; ++i) {
                    const float lx = (corners[i][0] - 0.5f) * w, ly = (corners[i][1] - 0.5f) * h;
                    v[i] = {(cx + lx * co - ly * si) / c.scale, (cy + lx * si + ly * co) / c.scale, 0, c.argb,
                            corners[i][0] * c.uvScale, corners[i][1] * c.uvScale};
                }
                const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
                dev->DrawTriangles(st, v, 4, idx, 6);
                drawn[unblended] = dev->ReadTarget(plat::gpu::TargetId::Scene);
                dev->Present();
            }
        }
        EXPECT_EQ(Differing(drawn[0], drawn[1]), 0);
    }
    dev->CoversUnblended(true);
}

// Pieces with wide empty margins (one touching its texture's edge, so repeat addressing wraps
// it), turned, scaled and faded, drawn whole and then without their margins: the same pixels
// within rounding.
TEST_F(PerfTable, LeavingOutWideMarginsChangesPixelsOnlyByRounding) {    constexpr int kPw = 48, kPh = 44, kCount = 12;
    std::vector<Texture*> set = plat::gpu::CreateTextureArray(kPw, kPh, kCount);
    ASSERT_EQ(set.size(), size_t(kCount));
    std::vector<TexturePtr> pieces;
    for (int i = 0; i < kCount; ++i) {
        Texture* t = set[size_t(i)];
        // Content at a different place in each: the last one reaches the right edge.
        const int x0 = 6 + i % 5, y0 = 4 + i % 7, x1 = i == kCount - 1 ? kPw - 1 : 30 + i % 4, y1 = 26 + i % 6;
        uint32_t* texels = t->Texels();
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const bool edge = x == x0 || y == y0 || x == x1 || y == y1;
                texels[size_t(y) * kPw + size_t(x)] =
                    (edge ? 0x60000000u : 0xFF000000u) | (Hash(uint32_t(i * 131 + x * 7 + y)) & 0x00FFFFFFu);
            }
        JGRAFIX::MeasureContent(t);
        pieces.emplace_back(t, plat::gpu::DestroyTexture);
    }
    std::vector<uint32_t> drawn[2];
    for (int pass = 0; pass < 2; ++pass) {
        g_pieces = pass == 0 ? Pieces::Layered : Pieces::Trimmed;
        dev->BeginTarget(plat::gpu::TargetId::Scene, 0xFF203040u);
        State st;
        st.linear = true;
        for (int i = 0; i < kCount; ++i) {
            st.tex = pieces[size_t(i)].get();
            st.world = {};
            if (i % 4 == 3) st.world.a = st.world.d = 1.7f;  // scaled up
            if (i % 4 == 2) st.world.a = st.world.d = 0.6f;  // scaled down
            const float x = float(20 + (i * 97) % 520), y = float(20 + (i * 53) % 380);
            const float angle = i % 3 == 0 ? 0.37f * float(i + 1) : 0.0f;
            st.additive = false;
            Quad(*dev, st, x + 3, y + 3, kPw, kPh, angle, 0x66000000u);
            Quad(*dev, st, x, y, kPw, kPh, angle, 0xFFFFFFFFu);
            st.additive = true;
            Quad(*dev, st, x, y, kPw, kPh, angle, 0x50FFFFFFu);
        }
        drawn[pass] = dev->ReadTarget(plat::gpu::TargetId::Scene);
    }
    ASSERT_EQ(drawn[0].size(), drawn[1].size());
    // A moved corner changes the interpolation's float rounding, so a texel weight may round the
    // other way: one step per blended draw at most, and three draws stack here.
    const auto [worst, beyondOne] = ChannelDifferences(drawn[0], drawn[1]);
    EXPECT_LE(worst, 3);
    EXPECT_LE(beyondOne, kW * kH / 10000) << "worst " << worst;
}

// A pile whose every piece moves draws each shadow in one pass with its piece: the same pixels as
// the two draws but for rounding (the shadowed colour is not rounded to 8 bits in between), in
// every way a piece is drawn: own textures, layers, trimmed quads; turned; through the scaled
// window's transform; lifted further off its shadow, at fractions of a pixel; picked (darker).
// A texture whose content reaches its edge is drawn as two draws.
TEST_F(PerfTable, ShadowsDrawnWithTheirPiecesChangePixelsOnlyByRounding) {
    constexpr int kPairs = 30;
    TexturePtr full(plat::gpu::CreateTexture(30, 26), plat::gpu::DestroyTexture);
    for (int y = 0; y < 26; ++y)
        for (int x = 0; x < 30; ++x)
            full->Texels()[size_t(y) * 30 + size_t(x)] = 0xFF000000u | (Hash(uint32_t(x * 31 + y)) & 0x00FFFFFFu);
    JGRAFIX::MeasureContent(full.get());
    for (Pieces how : {Pieces::Own, Pieces::Layered, Pieces::Trimmed}) {
        SCOPED_TRACE(int(how));
        g_pieces = how;
        // Clear around the blob and measured, as the cut leaves the game's pieces; drawn whole
        // but for Trimmed.
        std::vector<TexturePtr> pieces = PieceTextures(how != Pieces::Own, false);
        for (TexturePtr& t : pieces) {
            uint32_t* texels = t->Texels();
            for (size_t k = 0; k < size_t(t->w) * size_t(t->h); ++k)
                if (texels[k] >> 24 == 0) texels[k] = 0;
            JGRAFIX::MeasureContent(t.get());
        }
        std::vector<uint32_t> drawn[2];
        uint64_t paired[2] = {};
        for (int pass = 0; pass < 2; ++pass) {
            const uint64_t before = dev->ShadowsPaired();
            dev->BeginTarget(plat::gpu::TargetId::Scene, 0xFF000000u);
            State table;
            table.blend = false;
            Quad(*dev, table, 20, 20, kW - 40, kH - 40, 0, 0xFFE8E0D0u);
            State st;
            st.linear = true;
            for (int i = 0; i < kPairs; ++i) {
                st.tex = i == kPairs - 2 ? full.get() : pieces[size_t(i)].get();
                st.world = {};
                if (i % 4 == 1) st.world = {1.40625f, 0, 0, 1.40625f, -20, -10};  // the scaled window
                const float x = float(30 + (i * 67) % 400) + (i % 3 == 2 ? 0.37f : 0.0f);
                const float y = float(30 + (i * 41) % 300) + (i % 5 == 3 ? 0.5f : 0.0f);
                const float angle = i % 5 == 0 ? 0.5f * float(i % 4 + 1) : i % 7 == 3 ? 1.5707964f : 0.0f;
                const float off = i % 6 == 4 ? 12.0f : i % 6 == 5 ? 3.25f : 2.0f;
                const uint32_t shadow = i % 2 ? 0x66000000u : 0xCC000000u;
                const uint32_t colour = i % 8 == 6 ? 0xFF8C8CFFu : 0xFFFFFFFFu;
                const float w = float(st.tex->w), h = float(st.tex->h);
                st.shadowOfNext = pass == 1;
                Quad(*dev, st, x + off, y + off, w, h, angle, shadow);
                st.shadowOfNext = false;
                Quad(*dev, st, x, y, w, h, angle, colour);
            }
            drawn[pass] = dev->ReadTarget(plat::gpu::TargetId::Scene);
            paired[pass] = dev->ShadowsPaired() - before;
        }
        EXPECT_EQ(paired[0], 0u);
        if (!dev->BlendModesTogether(true)) GTEST_SKIP() << "the driver offers no dual-source blending";
        EXPECT_EQ(paired[1], uint64_t(kPairs - 1));
        ASSERT_EQ(drawn[0].size(), drawn[1].size());
        // One rounding less, per channel, colour and alpha.
        const auto [worst, beyondOne] = ChannelDifferences(drawn[0], drawn[1]);
        EXPECT_LE(worst, 2);
        EXPECT_LE(beyondOne, kW * kH / 1000) << "worst " << worst;
    }
}

namespace {

// The same table through the renderer (JGRAFIX) on its own GL device, the table and its loose
// pieces and group in the cached layer, the lifted piece drawn over it as a drag does.
class PerfLayer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
        ASSERT_TRUE(plat::InitWindowing());
        ASSERT_TRUE(window.Create(kW, kH, "perf layer", "REVEZEV", nullptr));
        window.SetWindowed(kW, kH);
        window.Show();
        ASSERT_EQ(g.InitDevice(&window), 0);
        ASSERT_FALSE(g.Device()->IsNull());
        g.SetViewSize(kW, kH);
        g.clearColour = 0xFF000000u;
    }
    void TearDown() override { g_pieces = Pieces::Own; }

    // A quad as Quad draws it, through the renderer in its current blend mode and filter.
    void Draw(JINTEX tex, float x, float y, float w, float h, float angle, uint32_t argb) {
        const float c = std::cos(angle), s = std::sin(angle);
        const float cx = x + w / 2, cy = y + h / 2;
        // The renderer's corner order: top-left, bottom-left, bottom-right, top-right.
        const float corners[4][4] = {{0, 0, 0, 0}, {0, h, 0, 1}, {w, h, 1, 1}, {w, 0, 1, 0}};
        Vertex q[4];
        for (int i = 0; i < 4; ++i) {
            const float lx = corners[i][0] - w / 2, ly = corners[i][1] - h / 2;
            q[i] = {cx + lx * c - ly * s, cy + lx * s + ly * c, 0, argb, corners[i][2], corners[i][3]};
        }
        if (g_pieces == Pieces::Trimmed && g.GetBlendMode() != 0 && !TrimQuadToContent(tex, q)) return;
        for (int i = 0; i < 4; ++i) g.staging[i] = q[i];
        g.SetTexture(tex);
        g.DrawQuad(1);
    }

    // One frame of the table (nudge moves the first loose piece), the lifted piece over it (lift
    // pixels to the right, with its shadow) unless the table is at rest, and in the back buffer's pass a small view
    // of the whole scene if asked (as the magnifier samples it); the layer's result, Closed when
    // drawn without the layer.
    JGRAFIX::LayerResult Frame(const std::vector<TexturePtr>& pieces, bool layer, float nudge = 0,
                               bool atRest = false, bool sceneView = false, float lift = 0) {
        EXPECT_EQ(g.BeginScene(), 0);
        if (layer) {
            EXPECT_TRUE(g.BeginCachedLayer());
        }
        g.SetBlendMode(0);
        g.SetFilter(false);
        Draw(nullptr, 20, 20, kW - 40, kH - 40, 0, 0xFFE8E0D0u);
        g.SetBlendMode(1);
        g.SetFilter(true);
        for (int i = 0; i < 30; ++i) {
            Texture* t = pieces[size_t(i)].get();
            const float x = float(30 + (i * 67) % 540) + (i == 0 ? nudge : 0.0f), y = float(30 + (i * 41) % 380);
            const float angle = i % 5 == 0 ? 0.5f * float(i % 4 + 1) : 0.0f;
            Draw(t, x + 4, y + 4, float(t->w), float(t->h), angle, 0x66000000u);
            Draw(t, x, y, float(t->w), float(t->h), angle, 0xFFFFFFFFu);
        }
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 30; i < 36; ++i) {
                const float x = 400.0f + float((i - 30) % 3) * 30.0f, y = 300.0f + float((i - 30) / 3) * 34.0f;
                if (pass == 0) {
                    Draw(pieces[size_t(i)].get(), x + 4, y + 4, 36, 40, 0, 0x66000000u);
                } else {
                    Draw(pieces[size_t(i)].get(), x, y, 36, 40, 0, 0xFFFFFFFFu);
                }
            }
        const JGRAFIX::LayerResult result = g.EndCachedLayer();
        // Small things over the table, as the play tools are.
        for (size_t k = 0; k < tools.size(); ++k)
            Draw(pieces[31 + k % 5].get(), tools[k].first, tools[k].second, 24, 20, 0, 0xC0FFFFFFu);
        if (afterTools) afterTools();
        if (!atRest) {
            g.SetViewScaling(2.0f, 2.0f, false);
            g.SetViewTranslation(100, 0, 0);
            // Dragged (lift), it casts its shadow further off, drawn first.
            if (lift != 0) Draw(pieces[36].get(), 26 + lift, 126, 36, 40, 0.3f, 0x66000000u);
            Draw(pieces[36].get(), 20 + lift, 120, 36, 40, 0.3f, 0xFFFFFFFFu);
            g.SetBlendMode(2);
            Draw(pieces[36].get(), 20 + lift, 120, 36, 40, 0.3f, 0x40FFFFFFu);
            g.SetupCamera();
        }
        g.EndScene();
        g.BeginBackBufferPass();
        g.SetBlendMode(1);
        g.SetFilter(false);
        Draw(pieces[37].get(), 560, 10, 36, 40, 0, 0xFFFFFFFFu);
        if (sceneView) Draw(g.GetSceneTexture(), 440, 320, 160, 120, 0, 0xFFFFFFFFu);
        // Sparkles as the cursor's trail draws them.
        if (!snow.empty()) g.DrawPoints(pieces[38].get(), 9, 5, snow.data(), int(snow.size()));
        g.EndScenePresent();
        return result;
    }
    // The colours of the back buffer: what the window shows (the first frame's back buffer is the
    // device's own target, the later ones the window's, which keeps no alpha).
    std::vector<uint32_t> Shown() {
        std::vector<uint32_t> px = g.Device()->ReadTarget(plat::gpu::TargetId::BackBuffer);
        for (uint32_t& p : px) p |= 0xFF000000u;
        return px;
    }

    plat::Window window;
    JGRAFIX g;
    std::vector<std::pair<float, float>> tools;  // drawn over the layer each frame, where they are
    std::function<void()> afterTools;             // run in the frame right after them
    std::vector<GPU_POINT> snow;                  // point sprites over everything
};

// Drawn into the layer cache and copied, then copied alone: the reference picture both times.
TEST_F(PerfLayer, TheTableThroughTheCachedLayerMatchesTheReference) {
    for (Pieces how : {Pieces::Own, Pieces::Layered, Pieces::Trimmed, Pieces::Released}) {
        SCOPED_TRACE(int(how));
        g_pieces = how;
        std::vector<TexturePtr> pieces = PieceTextures(how != Pieces::Own, how == Pieces::Trimmed);
        if (how == Pieces::Released)
            for (int k = 0; k < 3; ++k) pieces[size_t(k)]->array->keepTexels = false;
        EXPECT_EQ(Frame(pieces, true), JGRAFIX::LayerResult::Drawn);
        const std::vector<uint32_t> first = Shown();
        ExpectTheReference(first);
        EXPECT_EQ(Frame(pieces, true), JGRAFIX::LayerResult::Copied);
        const std::vector<uint32_t> second = Shown();
        EXPECT_TRUE(second == first) << "the copy is not the drawn layer";
        ExpectTheReference(second);
    }
}

// A table at rest (nothing drawn over the layer) is shown from the layer cache without its copy
// to the scene; a draw that samples the scene, or a read of it, still finds the table there.
TEST_F(PerfLayer, ATableAtRestShowsTheSameFromTheLayer) {
    // A frame drawn in part leaves the scene's texels outside the part behind (see ReadTarget).
    g.partialFrames = false;
    g_pieces = Pieces::Trimmed;
    std::vector<TexturePtr> pieces = PieceTextures(true, true);
    for (bool sceneView : {false, true}) {
        SCOPED_TRACE(sceneView ? "the scene sampled" : "the scene shown");
        Frame(pieces, false, 0, true, sceneView);
        Frame(pieces, false, 0, true, sceneView);  // the window drawn straight from here on
        const std::vector<uint32_t> straight = Shown();
        const std::vector<uint32_t> scene = g.Device()->ReadTarget(plat::gpu::TargetId::Scene);
        EXPECT_EQ(Frame(pieces, true, 0, true, sceneView), JGRAFIX::LayerResult::Drawn);
        EXPECT_TRUE(Shown() == straight);
        // The lifted piece in the scene, so a scene left as it was would show it.
        EXPECT_EQ(Frame(pieces, true, 0, false, sceneView), JGRAFIX::LayerResult::Copied);
        EXPECT_FALSE(Shown() == straight);
        EXPECT_EQ(Frame(pieces, true, 0, true, sceneView), JGRAFIX::LayerResult::Copied);
        EXPECT_TRUE(Shown() == straight);
        EXPECT_TRUE(g.Device()->ReadTarget(plat::gpu::TargetId::Scene) == scene);
    }
}

// A piece dragged over the table in the layer, frame after frame (the window shows the layer's
// kept composite and only the piece's part composited again): what drawing it all straight shows.
TEST_F(PerfLayer, APieceDraggedOverTheLayerShowsTheSame) {
    g_pieces = Pieces::Trimmed;
    std::vector<TexturePtr> pieces = PieceTextures(true, true);
    const float lifts[] = {0, 7.5f, 60.25f, 150, 151, 290.5f, 0};
    for (bool sceneView : {false, true}) {
        SCOPED_TRACE(sceneView ? "the scene sampled" : "the scene shown");
        std::vector<std::vector<uint32_t>> straight;
        Frame(pieces, false, 0, false, sceneView);  // the window drawn straight from here on
        for (float lift : lifts) {
            Frame(pieces, false, 0, false, sceneView, lift);
            straight.push_back(Shown());
        }
        for (size_t i = 0; i < std::size(lifts); ++i) {
            SCOPED_TRACE(lifts[i]);
            EXPECT_EQ(Frame(pieces, true, 0, false, sceneView, lifts[i]),
                      i == 0 ? JGRAFIX::LayerResult::Drawn : JGRAFIX::LayerResult::Copied);
            EXPECT_TRUE(Shown() == straight[i]);
        }
        // At rest again, and then dragged.
        EXPECT_EQ(Frame(pieces, true, 0, true, sceneView), JGRAFIX::LayerResult::Copied);
        EXPECT_EQ(Frame(pieces, true, 0, false, sceneView, lifts[2]), JGRAFIX::LayerResult::Copied);
        EXPECT_TRUE(Shown() == straight[2]);
    }
}

// Frame after frame of a table at rest with small things drawn over it (a few, none, more than
// the renderer keeps track of one by one, moved, fewer): each shows what drawing it all straight
// does, whatever the last frame drew over the table.
TEST_F(PerfLayer, ThingsDrawnOverATableAtRestShowTheSame) {
    g_pieces = Pieces::Trimmed;
    std::vector<TexturePtr> pieces = PieceTextures(true, true);
    std::vector<std::pair<float, float>> many;
    for (int k = 0; k < 40; ++k) many.emplace_back(float(10 + (k * 53) % 560), float(15 + (k * 29) % 420));
    const std::vector<std::vector<std::pair<float, float>>> frames = {
        {{10, 10}, {300, 5}, {200, 440}},
        {{10, 10}, {300, 5}, {200, 440}},
        {},
        {{10, 10}, {300, 5}, {200, 440}},
        many,
        many,
        {{12, 11}, {301, 5}, {200, 440}},
        {{400, 300}},
        {{400, 300}},
        {},
    };
    for (bool sceneView : {false, true}) {
        SCOPED_TRACE(sceneView ? "the scene sampled" : "the scene shown");
        std::vector<std::vector<uint32_t>> straight;
        Frame(pieces, false, 0, true, sceneView);  // the window drawn straight from here on
        for (const auto& f : frames) {
            tools = f;
            Frame(pieces, false, 0, true, sceneView);
            straight.push_back(Shown());
        }
        const int kept = g.framesKept;
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            tools = frames[i];
            EXPECT_EQ(Frame(pieces, true, 0, true, sceneView),
                      i == 0 ? JGRAFIX::LayerResult::Drawn : JGRAFIX::LayerResult::Copied);
            EXPECT_TRUE(Shown() == straight[i]);
        }
        // Frames 5 and 8 are the one before them again (1 follows the layer's drawing), the
        // scene they sample too.
        EXPECT_EQ(g.framesKept - kept, 2);
        tools.clear();
    }
}

// A frame that would send the device what the last one sent is neither drawn nor presented: the
// window keeps it. Not when the window may have lost it, nor after a texture drawn over the
// table changed, nor in a frame where one changes after it was drawn.
TEST_F(PerfLayer, AFrameLikeTheLastIsKeptUnlessSomethingChanged) {
    g_pieces = Pieces::Trimmed;
    std::vector<TexturePtr> pieces = PieceTextures(true, true);
    tools = {{10, 10}, {300, 5}};
    Frame(pieces, true, 0, true);
    Frame(pieces, true, 0, true);  // the layer copied: drawn, and kept from here on
    const std::vector<uint32_t> shown = Shown();
    const int kept = g.framesKept;
    Frame(pieces, true, 0, true);
    EXPECT_EQ(g.framesKept, kept + 1);
    EXPECT_TRUE(Shown() == shown);

    // The window to be drawn again, as when exposed or resized.
    window.SetWindowed(kW, kH);
    Frame(pieces, true, 0, true);
    EXPECT_EQ(g.framesKept, kept + 1);
    EXPECT_TRUE(Shown() == shown);
    Frame(pieces, true, 0, true);
    EXPECT_EQ(g.framesKept, kept + 2);

    // New texels for the first tool between frames.
    auto repaint = [&](uint32_t seed) {
        Texture* t = pieces[31].get();
        ASSERT_TRUE(g.LockTexture(t));
        PaintPiece(t, seed);
        g.UnlockTexture(t);
        JGRAFIX::MeasureContent(t);
    };
    repaint(55);
    Frame(pieces, true, 0, true);
    EXPECT_EQ(g.framesKept, kept + 2);
    const std::vector<uint32_t> repainted = Shown();
    EXPECT_FALSE(repainted == shown);
    Frame(pieces, false, 0, true);
    EXPECT_TRUE(Shown() == repainted) << "the kept frame differs from the table drawn straight";

    // New texels after the tool was drawn in the frame: this frame shows the old ones, as
    // drawing straight does, and the next the new ones.
    for (bool layer : {true, false}) {
        SCOPED_TRACE(layer ? "kept" : "straight");
        Frame(pieces, layer, 0, true);
        Frame(pieces, layer, 0, true);
        const int before = g.framesKept;
        afterTools = [&] { repaint(66); };
        Frame(pieces, layer, 0, true);
        afterTools = nullptr;
        EXPECT_EQ(g.framesKept, before);
        EXPECT_TRUE(Shown() == repainted);
        Frame(pieces, layer, 0, true);
        EXPECT_FALSE(Shown() == repainted);
        repaint(55);
    }
    tools.clear();
}

// A frame that goes out drawn straight (a texture's texels written in its middle stop the
// recording) is not one the presenter knows: the next frame like the last one recorded is drawn
// again, not kept as though the window still showed that one.
TEST_F(PerfLayer, AFrameDrawnOutsideTheRecordingIsNotTakenForTheLastOneKept) {
    std::vector<TexturePtr> pieces = PieceTextures(false, true);
    tools = {{10, 10}};
    for (bool layer : {false, true}) {
        SCOPED_TRACE(layer ? "over the layer" : "no layer");
        Frame(pieces, layer, 0, true);
        Frame(pieces, layer, 0, true);
        const std::vector<uint32_t> shown = window.ReadShown();
        afterTools = [&] {
            // A texture no frame draws gets new texels; then a tool drawn where none was.
            Texture* spare = pieces[39].get();
            ASSERT_TRUE(g.LockTexture(spare));
            PaintPiece(spare, 77);
            g.UnlockTexture(spare);
            Draw(pieces[32].get(), 250, 200, 24, 20, 0, 0xFFFFFFFFu);
        };
        const int whole = g.framesWhole;
        Frame(pieces, layer, 0, true);
        afterTools = nullptr;
        EXPECT_EQ(g.framesWhole, whole + 1) << "drawn straight, shown whole";
        EXPECT_FALSE(window.ReadShown() == shown) << "the straight frame's tool is shown";
        const int kept = g.framesKept;
        Frame(pieces, layer, 0, true);
        EXPECT_EQ(g.framesKept, kept) << "the window does not show the last frame recorded";
        EXPECT_TRUE(window.ReadShown() == shown);
    }
    tools.clear();
}

// The picture scaled into a wider window with black bars painted over its sides after everything
// else, and the cursor over them, as the game's cursor paints them: sparkles falling under a bar
// change no pixel, so such frames are kept. Sparkles reaching into the picture or leaving it, the
// cursor moved on a bar, and sparkles under a bar that is not opaque are drawn; every frame shows
// what the same frame drawn whole shows.
TEST_F(PerfLayer, FramesThatDifferOnlyUnderTheBarsAreKept) {
    std::vector<TexturePtr> pieces = PieceTextures(false, true);
    TexturePtr plate(plat::gpu::CreateTexture(2, 2), plat::gpu::DestroyTexture);
    std::fill(plate->Texels(), plate->Texels() + 4, 0xFF000000u);
    constexpr int kBar = 80;  // 480 x 480 logical pixels, one to one, in the middle of 640 x 480
    const struct Step {
        const char* name;
        float sparkles, cursor;  // their x
        uint32_t bars;           // the bars' vertex colour
        bool kept;
    } steps[] = {
        {"first", 30, 20, 0xFFFFFFFFu, false},
        {"the same", 30, 20, 0xFFFFFFFFu, true},
        {"sparkles under the left bar", 40, 20, 0xFFFFFFFFu, true},
        {"sparkles under the right bar", kW - 50, 20, 0xFFFFFFFFu, true},
        {"sparkles reaching into the picture", kBar - 4, 20, 0xFFFFFFFFu, false},
        {"sparkles back under the bar", 40, 20, 0xFFFFFFFFu, false},
        {"the cursor moved on the bar", 40, 30, 0xFFFFFFFFu, false},
        {"sparkles under the bar again", 35, 30, 0xFFFFFFFFu, true},
        {"translucent bars", 35, 30, 0xC0FFFFFFu, false},
        {"sparkles under a translucent bar", 45, 30, 0xC0FFFFFFu, false},
    };
    auto frame = [&](const Step& step) {
        g.SetViewSize(kW - 2 * kBar, kH);
        EXPECT_EQ(g.BeginScene(), 0);
        g.SetBlendMode(0);
        Draw(nullptr, 0, 0, kW - 2 * kBar, kH, 0, 0xFFE8E0D0u);
        g.SetBlendMode(1);
        Draw(pieces[3].get(), 10, 10, 36, 40, 0, 0xFFFFFFFFu);
        g.EndScene();
        g.BeginBackBufferPass();
        g.SetupCamera();
        g.SetBlendMode(1);
        std::vector<GPU_POINT> sparkles;
        for (int i = 0; i < 6; ++i)
            sparkles.push_back({step.sparkles + float(i % 2) * 3, float(100 + 40 * i), 0, 0xFFFFE080u});
        g.DrawPoints(pieces[38].get(), 8, 5, sparkles.data(), int(sparkles.size()));
        g.SetBlendMode(1);
        Draw(plate.get(), 0, 0, kBar, kH, 0, step.bars);
        Draw(plate.get(), kW - kBar, 0, kBar, kH, 0, step.bars);
        Draw(pieces[37].get(), step.cursor, 200, 36, 40, 0, 0xFFFFFFFFu);
        g.EndScenePresent();
    };
    std::vector<std::vector<uint32_t>> whole;
    for (const Step& step : steps) {
        // The window to be drawn again: every frame whole.
        window.SetWindowed(kW, kH);
        frame(step);
        whole.push_back(window.ReadShown());
    }
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].name);
        const int kept = g.framesKept;
        frame(steps[i]);
        EXPECT_EQ(g.framesKept - kept, steps[i].kept ? 1 : 0);
        EXPECT_TRUE(window.ReadShown() == whole[i]) << "differs from the frame drawn whole";
    }
}

// A piece moved, a texture locked with new texels, a texture freed and another made in its place:
// the next frame shows it, exactly as drawing the table without the layer does.
TEST_F(PerfLayer, AChangeInsideTheLayerShowsOnTheNextFrame) {
    g_pieces = Pieces::Trimmed;
    std::vector<TexturePtr> pieces = PieceTextures(true, true);
    float nudge = 0;
    Frame(pieces, true);
    ASSERT_EQ(Frame(pieces, true), JGRAFIX::LayerResult::Copied);
    std::vector<uint32_t> before = Shown();
    bool sameAddress = false;
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"a piece moved", [&] { nudge = 9; }},
        {"a texture locked with new texels",
         [&] {
             Texture* t = pieces[3].get();
             ASSERT_TRUE(g.LockTexture(t));
             PaintPiece(t, 99);
             g.UnlockTexture(t);
             JGRAFIX::MeasureContent(t);
         }},
        {"a texture freed and another made in its place",
         [&] {
             Texture* old = pieces[4].get();
             const int w = old->w, h = old->h;
             // The allocator's cache of freed blocks of this size emptied first, so the new
             // texture is most likely made where the freed one was.
             std::vector<TexturePtr> spare;
             for (int i = 0; i < 64; ++i) spare.emplace_back(g.TextureCreate(1, 1), plat::gpu::DestroyTexture);
             pieces[4].reset();
             Texture* t = g.TextureCreate(w, h);
             sameAddress = t == old;
             PaintPiece(t, 77);
             JGRAFIX::MeasureContent(t);
             pieces[4].reset(t);
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        EXPECT_EQ(Frame(pieces, true, nudge), JGRAFIX::LayerResult::Drawn);
        const std::vector<uint32_t> changed = Shown();
        EXPECT_FALSE(changed == before) << "the change is not on the screen";
        EXPECT_EQ(Frame(pieces, true, nudge), JGRAFIX::LayerResult::Copied);
        EXPECT_TRUE(Shown() == changed);
        EXPECT_EQ(Frame(pieces, false, nudge), JGRAFIX::LayerResult::Closed);
        EXPECT_TRUE(Shown() == changed) << "the layer's picture differs from the table drawn straight";
        before = changed;
        // Back to a kept layer for the next change.
        Frame(pieces, true, nudge);
        ASSERT_EQ(Frame(pieces, true, nudge), JGRAFIX::LayerResult::Copied);
    }
    if (!sameAddress) std::cout << "note: the remade texture got another address\n";
}

// Mesa's software rasteriser (which reports itself not accelerated) has frames shown by copies of
// their parts, which spare it drawing what did not change; swaps only when the tests force them.
TEST_F(PerfLayer, ASoftwareRendererShowsFramesByCopiesUnlessSwapsAreForced) {
    const std::string about = g.Device()->Describe();
    if (about.find("llvmpipe") == std::string::npos && about.find("softpipe") == std::string::npos)
        GTEST_SKIP() << "not Mesa's software rasteriser: " << about;
    // Set at all, N = 0 (ages unknown) included.
    const bool swaps = std::getenv("PELMORA_PRESENT_SWAP") != nullptr;
    EXPECT_EQ(g.Device()->Path(), swaps ? plat::gpu::PresentPath::Swap : plat::gpu::PresentPath::Copy);
}

// Moments of play frame after frame, each drawn only where it differs from the frame before
// (partial frames) and drawn whole: the window's back buffer holds the same pixels every time.
// The moments: sparkles moving at rest over the table, over a screen with no layer, a piece
// dragged, tools coming and going, sparkles gone, a frame kept, a drag far across, sparkles
// strewn in two places far apart (drawn in two parts), over the table with a tool under the far
// ones or under both, and over a screen with no layer, and sparkles twinkling over a tool (the
// scene shown again as it was kept), over the table and over a screen with no layer, and
// sparkles with one fallen past the window's edge far off (drawn only around those in view), and
// a small view of the scene (the magnifier's lens) over sparkles at rest, a drag and rest again,
// and turned on over a table at rest after a piece was put down.
TEST_F(PerfLayer, PartialFramesShowWhatWholeFramesShow) {
    g_pieces = Pieces::Trimmed;
    std::vector<TexturePtr> pieces = PieceTextures(true, true);
    struct Moment {
        bool layer, atRest;
        float lift;
        int snowAt;  // -1: none
        std::vector<std::pair<float, float>> tools;
        bool strewn = false;  // every other sparkle far off, down and right
        uint32_t tint = 0;    // changes the sparkles' colours alone
        bool fallen = false;  // one more sparkle below the window, down and right
        bool sceneView = false;  // a small view of the scene in the back buffer's pass (a lens)
    };
    std::vector<Moment> moments;
    for (int k = 0; k < 4; ++k) moments.push_back({true, true, 0, k, {{10, 10}}});
    for (int k = 0; k < 3; ++k) moments.push_back({false, true, 0, 4 + k, {}});
    for (int k = 0; k < 4; ++k) moments.push_back({true, false, 7.5f * float(k), k, {{10, 10}}});
    moments.push_back({true, false, 30, 3, {{10, 10}, {300, 5}}});
    moments.push_back({true, false, 30, 3, {{300, 5}}});
    moments.push_back({true, true, 0, -1, {{300, 5}}});
    moments.push_back({true, true, 0, -1, {{300, 5}}});
    moments.push_back({true, false, 250, 8, {{300, 5}}});
    moments.push_back({true, false, 0, 9, {{300, 5}}});
    for (int k = 0; k < 3; ++k) moments.push_back({true, true, 0, k, {{560, 430}}, true});
    for (int k = 0; k < 3; ++k) moments.push_back({false, true, 0, 4 + k, {}, true});
    for (int k = 0; k < 2; ++k) moments.push_back({true, true, 0, k, {{205, 160}, {560, 430}}, true});
    for (bool layer : {true, false})
        for (uint32_t k = 0; k < 4; ++k) moments.push_back({layer, true, 0, 2, {{205, 160}}, false, k + 1});
    for (bool layer : {true, false})
        for (int k = 0; k < 4; ++k) moments.push_back({layer, true, 0, k, {}, false, 0, true});
    // A lens over sparkles at rest, over the table and over a screen with no layer, sparkles
    // over the lens itself, a piece dragged under it (the scene changes) and at rest again.
    const size_t lensFrom = moments.size();
    for (bool layer : {true, false})
        for (int k = 0; k < 4; ++k) moments.push_back({layer, true, 0, k, {{10, 10}}, k >= 2, 0, false, true});
    for (int k = 0; k < 3; ++k) moments.push_back({true, false, 12.0f * float(k), k, {{10, 10}}, false, 0, false, true});
    for (int k = 0; k < 4; ++k) moments.push_back({true, true, 0, k, {{10, 10}}, true, 0, false, true});
    // A piece put down, then the lens turned on over the table at rest.
    moments.push_back({true, false, 20, 0, {{10, 10}}});
    for (int k = 0; k < 5; ++k) moments.push_back({true, true, 0, k, {{10, 10}}, false, 0, false, k >= 2});
    std::vector<long long> areas;  // of each frame drawn in part, the pixels drawn; 0 when whole
    std::vector<bool> inParts;     // drawn in parts far apart
    std::vector<char> how;         // of each frame: 'w' drawn whole, 'p' in part, 'k' kept
    auto run = [&](bool partial) {
        g.partialFrames = partial;
        std::vector<std::vector<uint32_t>> shown;
        for (const Moment& m : moments) {
            tools = m.tools;
            snow.clear();
            for (int i = 0; m.snowAt >= 0 && i < 30; ++i) {
                const float far = m.strewn && i % 2 == 1 ? 1.0f : 0.0f;
                snow.push_back({float(200 + 11 * m.snowAt + (i * 7) % 40) + 340 * far,
                                float(150 + 5 * m.snowAt + (i * 13) % 50) + 260 * far, 0,
                                0xFF000000u | Hash(uint32_t(i * 31 + m.snowAt) + 977 * m.tint) >> 8});
            }
            if (m.fallen) snow.push_back({float(600 + 3 * m.snowAt), float(kH + 40), 0, 0xFFFFFFFFu});
            const int partial0 = g.framesPartial, inParts0 = g.framesInParts, whole0 = g.framesWhole;
            Frame(pieces, m.layer, 0, m.atRest, m.sceneView, m.lift);
            areas.push_back(g.framesPartial > partial0 ? g.partArea : 0);
            how.push_back(g.framesPartial > partial0 ? 'p' : g.framesWhole > whole0 ? 'w' : 'k');
            inParts.push_back(g.framesInParts > inParts0);
            shown.push_back(Shown());
            // And what reached the window.
            shown.push_back(window.ReadShown());
        }
        return shown;
    };
    // The window drawn straight, and a layer drawn, before either run.
    Frame(pieces, true, 0, true);
    Frame(pieces, true, 0, true);
    // Swapped into a buffer older than the last frame, a frame is drawn also where the frames
    // it missed changed: the first frames in part after a whole one come later.
    const int age = g.Device()->Path() == plat::gpu::PresentPath::Swap ? g.Device()->BufferAge() : 1;
    if (age == 0) GTEST_SKIP() << "the driver neither copies parts of frames nor tells a swapped buffer's age";
    const std::vector<std::vector<uint32_t>> whole = run(false);
    const int partialBefore = g.framesPartial, inPartsBefore = g.framesInParts, keptBefore = g.framesSceneKept;
    areas.clear();
    inParts.clear();
    how.clear();
    const std::vector<std::vector<uint32_t>> parts = run(true);
    // The sparkles in view, in this frame and the last, cover about 70 x 70 px (from the third
    // frame alike: the layer is drawn, then copied).
    for (size_t i = 2; i < moments.size() && age == 1; ++i)
        if (moments[i].fallen && moments[i - 2].fallen && moments[i].layer == moments[i - 2].layer) {
            SCOPED_TRACE(i);
            EXPECT_GT(areas[i], 0) << "drawn in part";
            EXPECT_LE(areas[i], 80 * 80) << "drawn where no sparkle in view changes";
        }
    // Past the first frames of a lens over a scene at rest (a layer is drawn, then copied), the
    // scene is kept whole for it.
    for (size_t i = lensFrom + 2; i < moments.size() && age == 1; ++i)
        if (moments[i].atRest && moments[i - 1].atRest && moments[i - 2].atRest &&
            moments[i].layer == moments[i - 2].layer && moments[i - 1].layer == moments[i].layer &&
            moments[i - 2].sceneView) {
            SCOPED_TRACE(i);
            EXPECT_GT(areas[i], 0) << "a lens over a scene at rest is drawn in part";
            if (moments[i].strewn) {
                EXPECT_TRUE(inParts[i]) << "strewn sparkles under a lens are drawn in parts";
            }
        }
    // A buffer swapped age frames ago missed what the frames since changed: the age - 1 frames
    // presented after one drawn whole (the run before this one ends whole) are drawn whole too.
    // Of the other frames, most are drawn in part.
    int boundWhole = 0;
    for (int sinceWhole = 0; char c : how) {
        if (c == 'k') continue;
        if (sinceWhole < age - 1) ++boundWhole;
        sinceWhole = c == 'w' ? 0 : sinceWhole + 1;
    }
    EXPECT_GE(g.framesPartial - partialBefore, (int(moments.size()) - boundWhole) / 2)
        << "most frames are drawn in part (" << boundWhole << " drawn whole for the buffer's age)";
    EXPECT_GE(g.framesInParts - inPartsBefore, 4) << "strewn sparkles are drawn in parts";
    EXPECT_GE(g.framesSceneKept - keptBefore, 4) << "sparkles twinkling over a tool show the scene kept";
    ASSERT_EQ(parts.size(), whole.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(i % 2 ? "in the window" : "in the back buffer");
        SCOPED_TRACE(i / 2);
        ASSERT_EQ(parts[i].size(), whole[i].size());
        size_t differ = 0;
        for (size_t p = 0; p < whole[i].size(); ++p) differ += parts[i][p] != whole[i][p];
        EXPECT_EQ(differ, 0u) << "pixels that differ from the frame drawn whole";
    }
    tools.clear();
    snow.clear();
    g.partialFrames = true;
}

}  // namespace
