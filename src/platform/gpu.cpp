#include "platform/gpu.h"

#include "platform/gpu_internal.h"

namespace plat::gpu {

namespace {
std::mutex g_deadMutex;
std::vector<uint32_t> g_deadNames;
}  // namespace

Texture* CreateTexture(int w, int h) {
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return nullptr;
    auto* t = new Texture;
    t->w = w;
    t->h = h;
    t->texels.assign(std::size_t(w) * std::size_t(h), 0u);
    return t;
}

void DestroyTexture(Texture* tex) {
    if (!tex) return;
    if (tex->glName && !tex->renderTarget) {
        std::lock_guard<std::mutex> lock(g_deadMutex);
        g_deadNames.push_back(tex->glName);
    }
    delete tex;
}

std::vector<uint32_t> TakeDeadTextureNames() {
    std::lock_guard<std::mutex> lock(g_deadMutex);
    std::vector<uint32_t> out;
    out.swap(g_deadNames);
    return out;
}

NullDevice::NullDevice() { scene_.renderTarget = true; }

bool NullDevice::ResizeTargets(int w, int h) {
    if (w < 1 || h < 1) return false;
    w_ = w;
    h_ = h;
    scene_.w = w;
    scene_.h = h;
    return true;
}

void NullDevice::BeginTarget(TargetId target, uint32_t clearArgb) {
    current_ = target;
    (target == TargetId::Scene ? clearScene_ : clearBack_) = clearArgb;
    ++clears;
}

void NullDevice::DrawTriangles(const State& st, const Vertex* verts, int nv, const uint16_t* idx,
                               int ni) {
    DrawRecord r;
    r.prim = Primitive::Triangles;
    r.target = current_;
    r.state = st;
    for (int i = 0; i < ni; ++i)
        if (idx[i] < nv) r.verts.push_back(verts[idx[i]]);
    draws.push_back(std::move(r));
}

void NullDevice::DrawLines(const State& st, const Vertex* verts, int nv) {
    DrawRecord r;
    r.prim = Primitive::Lines;
    r.target = current_;
    r.state = st;
    r.verts.assign(verts, verts + nv);
    draws.push_back(std::move(r));
}

void NullDevice::DrawPoints(const State& st, const PointVertex* pts, int n, float pointSize) {
    DrawRecord r;
    r.prim = Primitive::Points;
    r.target = current_;
    r.state = st;
    r.points.assign(pts, pts + n);
    r.pointSize = pointSize;
    draws.push_back(std::move(r));
}

std::vector<uint32_t> NullDevice::ReadTarget(TargetId target) {
    return std::vector<uint32_t>(std::size_t(w_) * std::size_t(h_),
                                 target == TargetId::Scene ? clearScene_ : clearBack_);
}

std::unique_ptr<Device> CreateNullDevice(int w, int h) {
    auto d = std::make_unique<NullDevice>();
    if (!d->ResizeTargets(w, h)) return nullptr;
    return d;
}

}  // namespace plat::gpu
