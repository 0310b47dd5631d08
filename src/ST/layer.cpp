// The renderer's cached layer: a run of draws at the start of the scene kept from frame to frame,
// so a table that did not change is copied, not drawn again.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "ST/grafix.h"

using plat::gpu::PixelRect;
using plat::gpu::Primitive;
using plat::gpu::State;

namespace {

bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// Bit for bit, so a draw counts as unchanged only when the device would get exactly the same.
bool SameState(const State& a, const State& b) {
    const plat::gpu::Affine &m = a.world, &n = b.world;
    return a.blend == b.blend && a.additive == b.additive && a.op == b.op && a.tex == b.tex &&
           a.linear == b.linear && a.shadowOfNext == b.shadowOfNext && SameBits(m.a, n.a) && SameBits(m.b, n.b) &&
           SameBits(m.c, n.c) && SameBits(m.d, n.d) && SameBits(m.tx, n.tx) &&
           SameBits(m.ty, n.ty);
}

template <class T>
bool SameArray(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

PixelRect JGRAFIX::DrawArea(const LayerRecording& r, const LayerDraw& d, uint32_t only) {
    const plat::gpu::Affine& m = d.state.world;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    auto take = [&](float x, float y) {
        const float tx = m.a * x + m.c * y + m.tx, ty = m.b * x + m.d * y + m.ty;
        x0 = std::min(x0, tx), x1 = std::max(x1, tx);
        y0 = std::min(y0, ty), y1 = std::max(y1, ty);
    };
    float pad = 2;  // the rasteriser's rounding and a smooth filter's reach
    if (d.prim == Primitive::Points) {
        const uint32_t from = only == UINT32_MAX ? 0 : only, to = only == UINT32_MAX ? d.count : std::min(only + 1, d.count);
        for (uint32_t i = from; i < to; ++i) take(r.points[d.first + i].x, r.points[d.first + i].y);
        pad += std::clamp(d.pointSize, 1.0f, 64.0f) / 2;
    } else {
        for (uint32_t i = 0; i < d.count; ++i) take(r.verts[d.first + i].x, r.verts[d.first + i].y);
    }
    if (x0 > x1) return {};
    const PixelRect whole{0, 0, r.w, r.h};
    // Anything not finite or far outside: the whole target.
    if (!(x0 >= -1e6f && y0 >= -1e6f && x1 <= 1e6f && y1 <= 1e6f)) return whole;
    return PixelRect{int(std::floor(x0 - pad)), int(std::floor(y0 - pad)), int(std::ceil(x1 + pad)) + 1,
                     int(std::ceil(y1 + pad)) + 1}
        .Meet(whole);
}

bool JGRAFIX::SameDraw(const LayerRecording& a, const LayerDraw& x, const LayerRecording& b,
                       const LayerDraw& y) {
    if (x.prim != y.prim || x.texGeneration != y.texGeneration || x.count != y.count ||
        x.indexCount != y.indexCount || !SameBits(x.pointSize, y.pointSize) || !SameState(x.state, y.state))
        return false;
    if (x.prim == Primitive::Points)
        return x.count == 0 || std::memcmp(&a.points[x.first], &b.points[y.first], x.count * sizeof(GPU_POINT)) == 0;
    return (x.count == 0 || std::memcmp(&a.verts[x.first], &b.verts[y.first], x.count * sizeof(a.verts[0])) == 0) &&
           (x.indexCount == 0 ||
            std::memcmp(&a.indices[x.firstIndex], &b.indices[y.firstIndex], x.indexCount * sizeof(uint16_t)) == 0);
}

PixelRect JGRAFIX::CoverArea(const LayerDraw& d, const LayerRecording& r) {
    // Opaque over whatever lies under it: unblended, or blended over with alpha 1 everywhere.
    const State& st = d.state;
    if (d.prim != Primitive::Triangles || d.count != 4 || d.indexCount != 6 || st.shadowOfNext) return {};
    if (st.blend && (st.additive || st.op != plat::gpu::ColorOp::Modulate)) return {};
    const plat::gpu::Texture* t = st.tex;
    if (st.blend && t &&
        (t->renderTarget || t->array || t->dirty || !t->opaque || t->generation != d.texGeneration))
        return {};
    const plat::gpu::Vertex* v = &r.verts[d.first];
    const plat::gpu::Affine& m = st.world;
    float xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        if (st.blend && v[i].argb >> 24 != 0xFF) return {};
        xs[i] = m.a * v[i].x + m.c * v[i].y + m.tx;
        ys[i] = m.b * v[i].x + m.d * v[i].y + m.ty;
    }
    const float x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    const float y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
    if (!(x0 >= -1e6f && y0 >= -1e6f && x1 <= 1e6f && y1 <= 1e6f)) return {};
    // One vertex at each corner of an axis-aligned rectangle...
    int corner[4] = {-1, -1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        if ((xs[i] != x0 && xs[i] != x1) || (ys[i] != y0 && ys[i] != y1)) return {};
        const int c = (xs[i] == x1 ? 1 : 0) + (ys[i] == y1 ? 2 : 0);
        if (corner[c] >= 0) return {};
        corner[c] = i;
    }
    // ...and two triangles that share a diagonal: together they fill it.
    const uint16_t* idx = &r.indices[d.firstIndex];
    int shared = 0, sharedCorners = 0;
    for (int a = 0; a < 3; ++a) {
        if (idx[a] >= 4 || idx[3 + a] >= 4 || idx[a] == idx[(a + 1) % 3] || idx[3 + a] == idx[3 + (a + 1) % 3])
            return {};
        for (int b = 0; b < 3; ++b)
            if (idx[a] == idx[3 + b]) {
                ++shared;
                for (int c = 0; c < 4; ++c)
                    if (corner[c] == idx[a]) sharedCorners |= 1 << c;
            }
    }
    if (shared != 2 || (sharedCorners != 0b1001 && sharedCorners != 0b0110)) return {};
    // The pixels whose every point it covers (their centres inside, so the rasteriser draws them).
    return PixelRect{int(std::ceil(x0)), int(std::ceil(y0)), int(std::floor(x1)), int(std::floor(y1))}.Meet(
        PixelRect{0, 0, r.w, r.h});
}

bool JGRAFIX::FrameDamage(const LayerRecording& now, const LayerRecording& was, PixelRect& part, bool* onlyPoints,
                          std::vector<PixelRect>* parts, bool* sceneAlike) {
    part = {};
    if (parts) parts->clear();
    if (sceneAlike) *sceneAlike = false;
    // Opaque rectangles the back buffer's pass draws the same in both frames (the black bars
    // around a scaled picture): what a changed draw before one does under it is never seen.
    // By their place in that pass, which is the same in both frames.
    std::vector<std::pair<size_t, PixelRect>> covers;
    // A draw of points is as many small areas: the sparkles of a trail lie far apart, and one
    // fallen past the window's edge adds nothing (the draw's bounds would reach out to it).
    // k, i: the draw's pass (0 the scene, 1 the back buffer's) and place in it.
    const bool sceneRead = now.readsScene || was.readsScene;
    auto add = [&](const LayerRecording& r, const LayerDraw& d, int k, size_t i) {
        const uint32_t n = d.prim == Primitive::Points ? d.count : 1;
        for (uint32_t p = 0; p < n; ++p) {
            const PixelRect area = DrawArea(r, d, d.prim == Primitive::Points ? p : UINT32_MAX);
            // A scene sampled after the pass began (a lens) shows the scene's texels anywhere.
            bool hidden = false;
            if (k == 1 || !sceneRead)
                for (const auto& [at, rect] : covers) hidden = hidden || ((k == 0 || at > i) && rect.Holds(area));
            if (hidden) continue;
            part = part.Join(area);
            if (parts) FramePresenter::AddDamage(*parts, area);
        }
    };
    if (onlyPoints) *onlyPoints = true;
    if (now.w != was.w || now.h != was.h || now.clear != was.clear || now.layer != was.layer ||
        now.showAt < 0 || was.showAt < 0 || now.showClear != was.showClear ||
        !SameState(now.showState, was.showState))
        return false;
    // The scene shown one to one, so a pixel of the scene is the same pixel of the back buffer.
    const plat::gpu::Affine& m = now.showState.world;
    if (m.a != 1 || m.b != 0 || m.c != 0 || m.d != 1 || m.tx != 0 || m.ty != 0) return false;
    // The draws over the scene, then the back buffer's, each paired in order: a pixel that no
    // changed, new or gone draw reaches is made by the same draws from the same start.
    const size_t from[2] = {0, size_t(now.showAt)}, to[2] = {size_t(now.showAt), now.draws.size()};
    const size_t wasFrom[2] = {0, size_t(was.showAt)}, wasTo[2] = {size_t(was.showAt), was.draws.size()};
    for (size_t i = 0; i < std::min(to[1] - from[1], wasTo[1] - wasFrom[1]); ++i) {
        const LayerDraw &a = now.draws[from[1] + i], &b = was.draws[wasFrom[1] + i];
        const PixelRect rect = CoverArea(a, now);
        if (!rect.Empty() && SameDraw(now, a, was, b)) covers.emplace_back(i, rect);
    }
    bool sceneChanged = false;
    for (int k = 0; k < 2; ++k) {
        const size_t n = to[k] - from[k], o = wasTo[k] - wasFrom[k];
        for (size_t i = 0; i < std::max(n, o); ++i) {
            const LayerDraw* a = i < n ? &now.draws[from[k] + i] : nullptr;
            const LayerDraw* b = i < o ? &was.draws[wasFrom[k] + i] : nullptr;
            if (a && b && SameDraw(now, *a, was, *b)) continue;
            if (k == 0) sceneChanged = true;
            if (onlyPoints && ((a && a->prim != Primitive::Points) || (b && b->prim != Primitive::Points)))
                *onlyPoints = false;
            if (a) add(now, *a, k, i);
            if (b) add(was, *b, k, i);
        }
    }
    if (parts) FramePresenter::Settle(*parts);
    if (sceneAlike) *sceneAlike = !sceneChanged;
    return true;
}

void JGRAFIX::LayerRecording::Clear() {
    showAt = -1;
    readsScene = false;
    draws.clear();
    verts.clear();
    indices.clear();
    points.clear();
}

bool JGRAFIX::LayerRecording::SameAs(const LayerRecording& o) const {
    if (w != o.w || h != o.h || clear != o.clear || layer != o.layer || draws.size() != o.draws.size() ||
        showAt != o.showAt)
        return false;
    if (showAt >= 0 && (showClear != o.showClear || !SameState(showState, o.showState))) return false;
    for (size_t i = 0; i < draws.size(); ++i) {
        const LayerDraw &a = draws[i], &b = o.draws[i];
        // The generation, not the address alone: a texture freed and another made where it was,
        // or its texels written since, is another texture.
        if (a.prim != b.prim || a.texGeneration != b.texGeneration || a.first != b.first ||
            a.count != b.count || a.firstIndex != b.firstIndex || a.indexCount != b.indexCount ||
            !SameBits(a.pointSize, b.pointSize) || !SameState(a.state, b.state))
            return false;
    }
    return SameArray(verts, o.verts) && SameArray(indices, o.indices) && SameArray(points, o.points);
}

bool JGRAFIX::BeginCachedLayer() {
    if (layer != Layer::Off || frameState != 1 || sceneTouched || !dev) return false;
    if (restRecording) {
        // Kept draws count as drawn into the scene; none yet: the layer keeps its own.
        if (!restNow.draws.empty()) return false;
        restRecording = false;
    }
    layer = Layer::Recording;
    layerThisFrame = true;
    layerNow.Clear();
    return true;
}

bool JGRAFIX::RepeatKeptLayer() {
    if (layer != Layer::Recording || layerKeptIn == 0 || layerNow.draws.size() > layerKept.draws.size())
        return false;
    for (size_t i = 0; i < layerNow.draws.size(); ++i)
        if (!SameDraw(layerNow, layerNow.draws[i], layerKept, layerKept.draws[i])) return false;
    // The same draws from the same start: the kept recording is what drawing the rest would make.
    layerNow.draws = layerKept.draws;
    layerNow.verts = layerKept.verts;
    layerNow.indices = layerKept.indices;
    layerNow.points = layerKept.points;
    return true;
}

JGRAFIX::LayerResult JGRAFIX::EndCachedLayer() {
    const Layer was = layer;
    layer = Layer::Off;
    if (was == Layer::Off) return LayerResult::Closed;
    if (was == Layer::Straight) return LayerResult::Straight;
    layerNow.w = dev->Width();
    layerNow.h = dev->Height();
    layerNow.clear = sceneClear;
    const bool same = layerNow.SameAs(layerKept);
    if (same && layerKeptIn != 0 && layerKeptIn == dev->LayerCacheId()) {
        layerChanging = false;
        dev->CopyLayerCacheToScene();
        layerNow.Clear();
        BeginRestRecording(layerKeptIn);
        return LayerResult::Copied;
    }
    if (!same && layerChanging) {
        // Changed frame after frame (pieces flying in, a sort): drawn into the cache it would be
        // copied whole into the scene every frame for nothing. Kept to compare with, so the cache
        // takes it once it stays the same for a frame.
        ReplayLayer(layerNow);
        std::swap(layerKept, layerNow);
        layerKeptIn = 0;
        layerNow.Clear();
        sceneTouched = true;
        return LayerResult::Straight;
    }
    // The first layer after none kept is not a change.
    layerChanging = !same && !layerKept.draws.empty();
    if (!dev->BeginLayerCache(sceneClear)) {
        ForgetLayer();
        ReplayLayer(layerNow);
        layerNow.Clear();
        return LayerResult::Straight;
    }
    ReplayLayer(layerNow);
    dev->CopyLayerCacheToScene();
    std::swap(layerKept, layerNow);
    layerKeptIn = dev->LayerCacheId();
    layerNow.Clear();
    return LayerResult::Drawn;
}

void JGRAFIX::BeginRestRecording(uint64_t layerId) {
    // The null device of the tests sees every frame.
    if (!dev || dev->IsNull() || !window) return;
    restRecording = true;
    restNow.Clear();
    restNow.w = dev->Width();
    restNow.h = dev->Height();
    restNow.clear = sceneClear;
    restNow.layer = layerId;
}

void JGRAFIX::ReplayLayer(const LayerRecording& r, const plat::gpu::PixelRect* within, size_t from) {
    for (size_t i = from; i <= r.draws.size(); ++i) {
        if (int(i) == r.showAt) dev->ShowScene(r.showState, r.showClear);
        if (i == r.draws.size()) break;
        const LayerDraw& d = r.draws[i];
        if (within && DrawArea(r, d).Meet(*within).Empty()) continue;
        switch (d.prim) {
        case Primitive::Triangles:
            dev->DrawTriangles(d.state, r.verts.data() + d.first, int(d.count),
                               r.indices.data() + d.firstIndex, int(d.indexCount));
            break;
        case Primitive::Lines: dev->DrawLines(d.state, r.verts.data() + d.first, int(d.count)); break;
        case Primitive::Points:
            dev->DrawPoints(d.state, r.points.data() + d.first, int(d.count), d.pointSize);
            break;
        }
    }
}

void JGRAFIX::DrawLayerStraight() {
    if (layer != Layer::Recording) return;
    layer = Layer::Straight;
    ReplayLayer(layerNow);
    layerNow.Clear();
    sceneTouched = true;
}

void JGRAFIX::DrawRestStraight() {
    if (!restRecording) return;
    restRecording = false;
    ReplayLayer(restNow);
    restNow.Clear();
}

void JGRAFIX::DrawKeptStraight() {
    DrawLayerStraight();
    DrawRestStraight();
}

JGRAFIX::LayerRecording* JGRAFIX::Recorder(const State& st) {
    if (st.tex && st.tex->renderTarget) {
        // The finished scene sampled in the back buffer's pass is the scene the kept draws make,
        // so the draw is kept with them; anywhere else a render target's texels are not the
        // texture's to vouch for.
        if (layer == Layer::Off && restRecording && restNow.showAt >= 0 && st.tex == dev->SceneTexture())
            restNow.readsScene = true;
        else
            DrawKeptStraight();
    }
    if (layer == Layer::Recording) return &layerNow;
    return restRecording ? &restNow : nullptr;
}

void JGRAFIX::ForgetLayer() {
    layerKept.Clear();
    layerKeptIn = 0;
    layerChanging = false;
}

void JGRAFIX::SendTriangles(const State& st, const plat::gpu::Vertex* verts, int nv,
                            const uint16_t* idx, int ni) {
    if (!dev) return;
    LayerRecording* kept = Recorder(st);
    if (!kept) {
        sceneTouched = true;
        dev->DrawTriangles(st, verts, nv, idx, ni);
        return;
    }
    nv = std::max(nv, 0);
    ni = std::max(ni, 0);
    LayerRecording& r = *kept;
    r.draws.push_back({Primitive::Triangles, st, st.tex ? st.tex->generation : 0,
                       uint32_t(r.verts.size()), uint32_t(nv), uint32_t(r.indices.size()),
                       uint32_t(ni), 0.0f});
    r.verts.insert(r.verts.end(), verts, verts + nv);
    r.indices.insert(r.indices.end(), idx, idx + ni);
}

void JGRAFIX::SendLines(const State& st, const plat::gpu::Vertex* verts, int nv) {
    if (!dev) return;
    LayerRecording* kept = Recorder(st);
    if (!kept) {
        sceneTouched = true;
        dev->DrawLines(st, verts, nv);
        return;
    }
    nv = std::max(nv, 0);
    LayerRecording& r = *kept;
    r.draws.push_back({Primitive::Lines, st, st.tex ? st.tex->generation : 0,
                       uint32_t(r.verts.size()), uint32_t(nv), 0, 0, 0.0f});
    r.verts.insert(r.verts.end(), verts, verts + nv);
}

void JGRAFIX::SendPoints(const State& st, const plat::gpu::PointVertex* pts, int n,
                         float pointSize) {
    if (!dev) return;
    LayerRecording* kept = Recorder(st);
    if (!kept) {
        sceneTouched = true;
        dev->DrawPoints(st, pts, n, pointSize);
        return;
    }
    n = std::max(n, 0);
    LayerRecording& r = *kept;
    r.draws.push_back({Primitive::Points, st, st.tex ? st.tex->generation : 0,
                       uint32_t(r.points.size()), uint32_t(n), 0, 0, pointSize});
    r.points.insert(r.points.end(), pts, pts + n);
}
