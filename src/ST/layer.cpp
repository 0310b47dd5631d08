// The renderer's cached layer: a run of draws at the start of the scene kept from frame to frame,
// so a table that did not change is copied, not drawn again.
#include <algorithm>
#include <bit>
#include <cstring>

#include "ST/grafix.h"

using plat::gpu::Primitive;
using plat::gpu::State;

namespace {

bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// Bit for bit, so a draw counts as unchanged only when the device would get exactly the same.
bool SameState(const State& a, const State& b) {
    const plat::gpu::Affine &m = a.world, &n = b.world;
    return a.blend == b.blend && a.additive == b.additive && a.op == b.op && a.tex == b.tex &&
           a.linear == b.linear && SameBits(m.a, n.a) && SameBits(m.b, n.b) &&
           SameBits(m.c, n.c) && SameBits(m.d, n.d) && SameBits(m.tx, n.tx) &&
           SameBits(m.ty, n.ty);
}

template <class T>
bool SameArray(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

void JGRAFIX::LayerRecording::Clear() {
    showAt = -1;
    draws.clear();
    verts.clear();
    indices.clear();
    points.clear();
}

bool JGRAFIX::LayerRecording::SameAs(const LayerRecording& o) const {
    if (w != o.w || h != o.h || clear != o.clear || draws.size() != o.draws.size() || showAt != o.showAt)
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
    layer = Layer::Recording;
    layerThisFrame = true;
    layerNow.Clear();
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
    if (layerKeptIn != 0 && layerKeptIn == dev->LayerCacheId() && layerNow.SameAs(layerKept)) {
        dev->CopyLayerCacheToScene();
        layerNow.Clear();
        // The null device of the tests sees every frame.
        if (!dev->IsNull() && window) {
            restRecording = true;
            restNow.Clear();
            restNow.w = dev->Width();
            restNow.h = dev->Height();
            restNow.clear = sceneClear;
        }
        return LayerResult::Copied;
    }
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

void JGRAFIX::ReplayLayer(const LayerRecording& r) {
    for (size_t i = 0; i <= r.draws.size(); ++i) {
        if (int(i) == r.showAt) dev->ShowScene(r.showState, r.showClear);
        if (i == r.draws.size()) break;
        const LayerDraw& d = r.draws[i];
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
    // A render target's texels are not the texture's to vouch for.
    if (st.tex && st.tex->renderTarget) DrawKeptStraight();
    if (layer == Layer::Recording) return &layerNow;
    return restRecording ? &restNow : nullptr;
}

void JGRAFIX::ForgetLayer() {
    layerKept.Clear();
    layerKeptIn = 0;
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
