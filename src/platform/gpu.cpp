#include "platform/gpu.h"

#include <atomic>
#include <cstdlib>
#include <unordered_set>

#include "platform/gpu_internal.h"

namespace plat::gpu {

namespace {
std::mutex g_remakeMutex;
std::unordered_set<Texture*> g_remakeable;
std::mutex g_deadMutex;
struct DeadName {
    uint32_t name;
    uint64_t owner;
};
std::vector<DeadName> g_deadNames;
std::atomic<uint64_t> g_devices{0};
std::atomic<uint64_t> g_generations{0};
std::atomic<uint64_t> g_layerCaches{0};
}  // namespace

uint64_t NewTextureGeneration() { return g_generations.fetch_add(1, std::memory_order_relaxed) + 1; }

void SetRemake(Texture* t, std::function<bool(std::vector<uint32_t>&)> remake) {
    if (!t || t->array || t->renderTarget) return;
    t->remake = std::move(remake);
    t->asMade = true;
    std::lock_guard<std::mutex> lock(g_remakeMutex);
    g_remakeable.insert(t);
}

void ForEachRemakeable(const std::function<void(Texture*)>& f) {
    std::lock_guard<std::mutex> lock(g_remakeMutex);
    for (Texture* t : g_remakeable) f(t);
}

uint64_t NewDeviceId() { return g_devices.fetch_add(1, std::memory_order_relaxed) + 1; }

uint64_t NewLayerCacheId() { return g_layerCaches.fetch_add(1, std::memory_order_relaxed) + 1; }

Texture* CreateTexture(int w, int h) {
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return nullptr;
    auto* t = new Texture;
    t->w = w;
    t->h = h;
    t->texels.assign(std::size_t(w) * std::size_t(h), 0u);
    return t;
}

Texture* CreateTexture(int w, int h, std::vector<uint32_t>&& texels) {
    if (w < 1 || h < 1 || w > 16384 || h > 16384 ||
        texels.size() != std::size_t(w) * std::size_t(h))
        return nullptr;
    auto* t = new Texture;
    t->w = w;
    t->h = h;
    t->texels = std::move(texels);
    return t;
}

Texture* CreateTextureLater(int w, int h, std::function<bool(std::vector<uint32_t>&)> remake) {
    if (w < 1 || h < 1 || w > 16384 || h > 16384 || !remake) return nullptr;
    auto* t = new Texture;
    t->w = w;
    t->h = h;
    // As if made and let go at once: the texels come from remake when first wanted.
    SetRemake(t, std::move(remake));
    return t;
}

namespace {
void QueueDeadName(uint32_t name, uint64_t owner) {
    if (!name) return;
    std::lock_guard<std::mutex> lock(g_deadMutex);
    g_deadNames.push_back({name, owner});
}
}  // namespace

std::vector<Texture*> CreateTextureArray(int w, int h, int count, bool zeroed) {
    if (w < 1 || h < 1 || w > 16384 || h > 16384 || count < 1 || count > kMaxArrayLayers) return {};
    const std::size_t layer = std::size_t(w) * std::size_t(h);
    auto array = std::make_shared<TextureArray>();
    const std::size_t n = layer * std::size_t(count);
    array->texels = {static_cast<uint32_t*>(zeroed ? std::calloc(n, sizeof(uint32_t))
                                                   : std::malloc(n * sizeof(uint32_t))),
                     std::free};
    if (!array->texels) return {};
    array->w = w;
    array->h = h;
    array->layers = count;
    std::vector<Texture*> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto* t = new Texture;
        t->w = w;
        t->h = h;
        t->array = array;
        t->layer = i;
        out[std::size_t(i)] = t;
    }
    array->live = out;
    return out;
}

uint32_t* Texture::Texels() {
    if (array) {
        uint32_t* store = array->texels.get();
        return store ? store + std::size_t(layer) * std::size_t(w) * std::size_t(h) : nullptr;
    }
    return texels.empty() ? nullptr : texels.data();
}

bool Texture::RestoreCopy() {
    if (array || renderTarget) return Texels() != nullptr;
    const std::size_t n = std::size_t(w) * std::size_t(h);
    if (texels.size() == n) return true;
    if (!remake || remakeFailed) return false;
    std::vector<uint32_t> made;
    if (!remake(made) || made.size() != n) {
        remakeFailed = true;
        return false;
    }
    texels = std::move(made);
    return true;
}

bool Texture::DropCopy() {
    if (!remake || !asMade || array || renderTarget || texels.empty()) return false;
    std::vector<uint32_t>().swap(texels);
    return true;
}

TextureArray::~TextureArray() { QueueDeadName(glName, glOwner); }

void DestroyTexture(Texture* tex) {
    if (!tex) return;
    if (tex->remake) {
        std::lock_guard<std::mutex> lock(g_remakeMutex);
        g_remakeable.erase(tex);
    }
    if (tex->array) tex->array->live[std::size_t(tex->layer)] = nullptr;
    if (!tex->renderTarget) QueueDeadName(tex->glName, tex->glOwner);
    delete tex;
}

std::vector<uint32_t> TakeDeadTextureNames(uint64_t owner) {
    std::lock_guard<std::mutex> lock(g_deadMutex);
    std::vector<uint32_t> out;
    std::erase_if(g_deadNames, [&](const DeadName& d) {
        if (d.owner != owner) return false;
        out.push_back(d.name);
        return true;
    });
    return out;
}

void Device::ShowScene(const State& st, uint32_t clearArgb) {
    BeginTarget(TargetId::BackBuffer, clearArgb);
    const float W = float(w_), H = float(h_);
    const Vertex quad[4] = {{0, 0, 0, 0xFFFFFFFFu, 0, 0},
                            {0, H, 0, 0xFFFFFFFFu, 0, 1},
                            {W, H, 0, 0xFFFFFFFFu, 1, 1},
                            {W, 0, 0, 0xFFFFFFFFu, 1, 0}};
    const uint16_t idx[6] = {0, 2, 1, 0, 3, 2};
    DrawTriangles(st, quad, 4, idx, 6);
}

NullDevice::NullDevice() { scene_.renderTarget = true; }

bool NullDevice::ResizeTargets(int w, int h) {
    if (w < 1 || h < 1) return false;
    w_ = w;
    h_ = h;
    scene_.w = w;
    scene_.h = h;
    layerCacheId_ = 0;
    return true;
}

void NullDevice::BeginTarget(TargetId target, uint32_t clearArgb) {
    current_ = target;
    toLayer_ = false;
    (target == TargetId::Scene ? clearScene_ : clearBack_) = clearArgb;
    ++clears;
}

void NullDevice::DrawTriangles(const State& st, const Vertex* verts, int nv, const uint16_t* idx,
                               int ni) {
    DrawRecord r;
    r.prim = Primitive::Triangles;
    r.target = current_;
    r.layerCache = toLayer_;
    r.state = st;
    for (int i = 0; i < ni; ++i)
        if (idx[i] < nv) r.verts.push_back(verts[idx[i]]);
    draws.push_back(std::move(r));
}

void NullDevice::DrawLines(const State& st, const Vertex* verts, int nv) {
    DrawRecord r;
    r.prim = Primitive::Lines;
    r.target = current_;
    r.layerCache = toLayer_;
    r.state = st;
    r.verts.assign(verts, verts + nv);
    draws.push_back(std::move(r));
}

void NullDevice::DrawPoints(const State& st, const PointVertex* pts, int n, float pointSize) {
    DrawRecord r;
    r.prim = Primitive::Points;
    r.target = current_;
    r.layerCache = toLayer_;
    r.state = st;
    r.points.assign(pts, pts + n);
    r.pointSize = pointSize;
    draws.push_back(std::move(r));
}

std::vector<uint32_t> NullDevice::ReadTarget(TargetId target) {
    return std::vector<uint32_t>(std::size_t(w_) * std::size_t(h_),
                                 target == TargetId::Scene ? clearScene_ : clearBack_);
}

bool NullDevice::BeginLayerCache(uint32_t) {
    if (!layerCacheOn) return false;
    if (!layerCacheId_) layerCacheId_ = NewLayerCacheId();
    current_ = TargetId::Scene;
    toLayer_ = true;
    ++clears;
    return true;
}

void NullDevice::CopyLayerCacheToScene() {
    toLayer_ = false;
    ++layerCopies;
}

std::unique_ptr<Device> CreateNullDevice(int w, int h) {
    auto d = std::make_unique<NullDevice>();
    if (!d->ResizeTargets(w, h)) return nullptr;
    return d;
}

}  // namespace plat::gpu
