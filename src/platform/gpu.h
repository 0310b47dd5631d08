// The GPU behind the renderer: textures as CPU images uploaded lazily, two offscreen targets of
// the back buffer's size (the scene and the back buffer, row 0 at the top), textured and plain
// triangles, lines and point sprites in back-buffer pixels, and present. A Device is used only on
// the main thread; Texture objects may be made, filled and destroyed on any thread (under the
// frame lock), since they never touch GL themselves. The null device records draws instead of
// rasterising them, for tests without a display.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class Window;

namespace gpu {

struct TextureArray;

// A number no texture has had before: a texture takes one when made and another whenever its
// texels may have changed, so (address, generation) never names two different contents even
// when a freed texture's address is reused. Any thread.
uint64_t NewTextureGeneration();

// A texture: the CPU copy of its texels (0xAARRGGBB, top row first, w words a row, zero when
// made) is the truth; the device uploads it when a draw uses it and it is dirty. A render-target
// texture (the scene) has no CPU copy. A layer of a TextureArray keeps its texels in the array's
// store (its own `texels` stays empty); draws of any layers of one array share one GL texture,
// so they go out as one draw.
// A texture that can make its texels again (a loaded image: `remake` decodes it anew) needs no
// CPU copy while nobody writes it: the device lets the copy go once it holds the texels, and
// RestoreCopy brings it back for a reader.
struct Texture {
    int w = 0, h = 0;
    std::vector<uint32_t> texels;
    // Fills the w * h texels as they were made; false when they cannot be had. Empty for a
    // texture whose CPU copy is the only one.
    std::function<bool(std::vector<uint32_t>&)> remake;
    // The CPU copy (or, once let go, the device's) holds what remake gives: nobody was handed
    // the texels to write since.
    bool asMade = false;
    // remake failed once: its source is damaged or gone, and trying again every frame would
    // read, decrypt and inflate it every frame to fail the same way. The texture stays without
    // texels (drawn as plain white, like the default texture).
    bool remakeFailed = false;
    // The device's frame (Device::LetGoIdleTextures) in which a draw last used the texture; 0
    // until then. For textures with remake only.
    uint64_t lastUse = 0;
    bool dirty = true;
    bool renderTarget = false;
    uint32_t glName = 0;  // owned by the device that uploaded it; 0 until first use
    uint64_t glOwner = 0;  // that device (its id)
    std::shared_ptr<TextureArray> array;  // set for a layer
    int layer = 0;
    // Every texel outside columns x0..x1 and rows y0..y1 (inclusive) is zero, so a blended draw
    // may leave out what samples only those; the whole texture until someone measures it.
    struct Rect {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    };
    Rect content;
    bool contentKnown = false;
    // Every texel's alpha is 255: found by the device when it uploads them.
    bool opaque = false;
    // Changes whenever the texels may have changed (see NewTextureGeneration).
    uint64_t generation = NewTextureGeneration();

    // The w * h texels, wherever they live; null for a render target and while the CPU copy is
    // let go.
    uint32_t* Texels();
    // The CPU copy, made anew when it was let go. False (no copy) when remake fails or gives
    // another size, and from then on without calling remake again; true at once for a texture
    // that has its copy.
    bool RestoreCopy();
    // Lets the CPU copy go when remake can give the texels again (nobody was handed them to
    // write); the device makes them again when it needs them. True when the copy went.
    bool DropCopy();
};

// The store and GL texture of same-sized layers; alive while any of its layers is.
struct TextureArray {
    int w = 0, h = 0, layers = 0;
    std::unique_ptr<uint32_t[], void (*)(void*)> texels{nullptr, nullptr};  // layers * w * h
    std::vector<Texture*> live;  // the layer textures, null once destroyed
    uint32_t glName = 0;         // owned by the device that uploaded it
    uint64_t glOwner = 0;        // that device (its id)
    // False: the device frees the store once it holds every layer, and the layers' Texels() are
    // null from then on (for sets whose texels never change after they are first drawn).
    bool keepTexels = true;
    ~TextureArray();
};

// A new zero-filled w x h texture (caller owns; free with DestroyTexture). Null when w or h is
// below 1 or above 16384.
Texture* CreateTexture(int w, int h);
// A w x h texture holding texels (w * h of them, moved in, not copied); null as CreateTexture,
// or when the count does not match.
Texture* CreateTexture(int w, int h, std::vector<uint32_t>&& texels);
// count w x h textures sharing one array texture (each owned by the caller, freed with
// DestroyTexture). Zero-filled, or with texels of any value when the caller writes every one of
// them before anything reads them (zeroed false). Empty when a size is refused as CreateTexture
// does, count is below 1 or above kMaxArrayLayers, or the store cannot be had.
inline constexpr int kMaxArrayLayers = 2048;
std::vector<Texture*> CreateTextureArray(int w, int h, int count, bool zeroed = true);
// A w x h texture whose texels remake makes when a draw or a reader first wants them (and again
// after they are let go), so an image that is never drawn costs no texels. Null as
// CreateTexture.
Texture* CreateTextureLater(int w, int h, std::function<bool(std::vector<uint32_t>&)> remake);
// Makes t a texture that can make its texels again (see Texture::remake) as they are now; the
// device may then let its copies go while it is unused (Device::LetGoIdleTextures).
void SetRemake(Texture* t, std::function<bool(std::vector<uint32_t>&)> remake);

// Frees the texture (a layer: its place in the array, and the array with its last layer); GL
// names are queued and deleted by the device on the main thread at its next frame phase. Null
// is fine. Any thread.
void DestroyTexture(Texture* tex);

struct Vertex {  // 24 bytes
    float x, y, z;
    uint32_t argb;
    float u, v;
};
struct PointVertex {  // 16 bytes
    float x, y, z;
    uint32_t argb;
};

// Logical-to-back-buffer transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

enum class ColorOp { Modulate, Add };  // texture x diffuse, or clamp(texture + diffuse)

// Everything a draw depends on, applied by the draw itself.
struct State {
    Affine world;
    bool blend = true;        // false: alpha blending off
    bool additive = false;    // destination factor ONE instead of 1 - source alpha
    ColorOp op = ColorOp::Modulate;
    const Texture* tex = nullptr;  // null: untextured (a white texel)
    bool linear = false;      // sampling filter; false = nearest
    // A sprite's shadow (black, of one alpha) that the same sprite drawn next at an offset
    // covers: the device may draw the two in one pass, which gives their pixels but for
    // rounding (the shadowed colour is not rounded to the target's 8 bits in between).
    bool shadowOfNext = false;
};

// Target pixels x0 <= x < x1, y0 <= y < y1 (row 0 at the top).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    bool Holds(const PixelRect& r) const { return r.x0 >= x0 && r.y0 >= y0 && r.x1 <= x1 && r.y1 <= y1; }
    long long Area() const { return Empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
    bool operator==(const PixelRect&) const = default;
    // The bounds of both (an empty one adds nothing), and what both cover.
    PixelRect Join(const PixelRect& r) const {
        if (r.Empty()) return *this;
        if (Empty()) return r;
        return {x0 < r.x0 ? x0 : r.x0, y0 < r.y0 ? y0 : r.y0, x1 > r.x1 ? x1 : r.x1, y1 > r.y1 ? y1 : r.y1};
    }
    PixelRect Meet(const PixelRect& r) const {
        return {x0 > r.x0 ? x0 : r.x0, y0 > r.y0 ? y0 : r.y0, x1 < r.x1 ? x1 : r.x1, y1 < r.y1 ? y1 : r.y1};
    }
};

enum class TargetId { Scene, BackBuffer };
// How the window takes frames (Device::Path): swaps of the whole back buffer, paced by the swap
// interval, or copies of parts of it into the window.
enum class PresentPath { Swap, Copy };
enum class Primitive { Triangles, Lines, Points };

// One draw as the null device keeps it (vertices already in drawing order, indices expanded).
struct DrawRecord {
    Primitive prim = Primitive::Triangles;
    TargetId target = TargetId::Scene;
    State state;
    std::vector<Vertex> verts;
    std::vector<PointVertex> points;
    float pointSize = 0;
    bool layerCache = false;  // drawn into the layer cache (target is then Scene)
};

class Device {
public:
    virtual ~Device() = default;
    virtual bool IsNull() const = 0;
    // "vendor / renderer / version" of the context, for the log.
    virtual std::string Describe() const = 0;

    // (Re)creates both targets at w x h (the back-buffer size). False when they cannot be made.
    virtual bool ResizeTargets(int w, int h) = 0;
    int Width() const { return w_; }
    int Height() const { return h_; }
    // The scene target's colour texture; draws may sample it. Valid while the device lives.
    virtual Texture* SceneTexture() = 0;

    // Selects the target later draws go to and clears it to argb.
    virtual void BeginTarget(TargetId target, uint32_t clearArgb) = 0;
    // Triangles from an index list into verts.
    virtual void DrawTriangles(const State& st, const Vertex* verts, int nv, const uint16_t* idx,
                               int ni) = 0;
    // Pairs of vertices as lines.
    virtual void DrawLines(const State& st, const Vertex* verts, int nv) = 0;
    // Square point sprites of pointSize back-buffer pixels (at most 64), the whole texture on
    // each, centred on the point.
    virtual void DrawPoints(const State& st, const PointVertex* pts, int n, float pointSize) = 0;
    // Selects the back buffer, clears it to clearArgb and draws st's texture (the scene) over the
    // whole of it in st, as BeginTarget and a quad of white vertices do; a device may do it in
    // one pass when st is the plain case (scene texture, alpha blending, identity world).
    virtual void ShowScene(const State& st, uint32_t clearArgb);
    // Shows the back buffer in the window (scaled to the window's drawable size) and swaps. A
    // device may draw the back buffer's pass in the window itself when it has the targets' size,
    // leaving nothing to copy here.
    virtual void Present() = 0;
    // The target's pixels as 0xAARRGGBB, top row first; empty when there is nothing to read. The
    // back buffer reads as the last pass drawn there, before or after its Present; drawn in the
    // window, it has no alpha (0xFF). After a partial frame (BeginPartialFrame) the scene holds
    // that frame's pixels within its part only.
    virtual std::vector<uint32_t> ReadTarget(TargetId target) = 0;

    // Makes the device hold t's texels now, as the first draw of t would (a set that keeps no
    // texels in memory once held lets them go here).
    virtual void Upload(const Texture* t) { (void)t; }
    // Lets go of the copies, in memory and in the device, of every texture that can make its
    // texels again and was not drawn in the last `frames` frames (0: none is spared; a frame
    // counts from the scene's BeginTarget), nor handed out to write; the next draw or read
    // makes them again. For a moment that needs room and will not draw those textures soon.
    // Returns the bytes let go; a device that keeps no copies of its own lets nothing go.
    virtual std::size_t LetGoIdleTextures(int frames) {
        (void)frames;
        return 0;
    }
    // The same for one texture, drawn lately or not; the bytes let go (0 for a texture that
    // cannot make its texels again).
    virtual std::size_t LetGoOf(Texture* t) { return t && t->DropCopy() ? std::size_t(t->w) * std::size_t(t->h) * 4 : 0; }

    // The layer cache: one more target of the scene's size and format that keeps the pixels of
    // a run of draws from one frame to the next. Made on first use, so screens without a layer
    // pay nothing; resizing the targets drops it. A device without one draws layers straight.
    // Selects the layer cache for the following draws (made now when missing) and clears it to
    // clearArgb; false, nothing selected, when the device has none or cannot make it.
    virtual bool BeginLayerCache(uint32_t clearArgb) {
        (void)clearArgb;
        return false;
    }
    // Copies the layer cache into the scene target texel to pixel (the same pixels as drawing
    // the run there) and selects the scene for the following draws.
    virtual void CopyLayerCacheToScene() {}
    // 0 while there is no layer cache; a number never used before each time one is made, so a
    // caller knows whether the pixels it left there are still there.
    virtual uint64_t LayerCacheId() const { return 0; }
    // Frees the layer cache's memory.
    virtual void DropLayerCache() {}

    // Whether blended draws in different blend modes (and colour operations) may go out as one
    // draw, with the same pixels as one draw per mode, where the driver allows it (on by
    // default); off for a test that compares the two. True when it is on afterwards.
    virtual bool BlendModesTogether(bool allowed) {
        (void)allowed;
        return false;
    }
    // Whether a large blended draw that covers all it touches (opaque texels and vertex colours,
    // blended over the target) may be sent unblended, which gives the same pixels (on by
    // default); off for a test that compares the two. True when it is on afterwards.
    virtual bool CoversUnblended(bool allowed) {
        (void)allowed;
        return false;
    }

    // Shadows drawn in one pass with their sprite so far (see State::shadowOfNext).
    virtual uint64_t ShadowsPaired() const { return 0; }

    // Partial frames. How the window takes a frame: swaps of the whole back buffer, or copies of
    // parts of it (the window keeps the last frame elsewhere).
    virtual PresentPath Path() { return PresentPath::Swap; }
    // On the swap path, the age of the buffer this frame's back-buffer pass goes into: presents
    // since it was last shown (1: it holds the last frame presented); 0 when unknown.
    virtual int BufferAge() { return 0; }
    // Until the next Present, draws and clears change no pixel of either target outside part
    // (the targets' pixels; the scene is shown on the back buffer one to one), and the scene's
    // texels outside it are not read. That Present then copies each part of the frame into the
    // window (copy path: the rest of the window keeps the last frame), or swaps the whole back
    // buffer (swap path: the caller drew every part the buffer missed, see BufferAge). Call it
    // before anything of the frame is drawn (the scene's clear or layer copy may still wait).
    // False, nothing changed, when the device cannot (the window is gone, or not of the targets'
    // size at this frame and the last): the frame is then drawn whole.
    virtual bool BeginPartialFrame(const PixelRect& part) {
        (void)part;
        return false;
    }
    // Within a partial frame (after a BeginPartialFrame that said true), the draws that follow
    // make the same frame within another part, from the scene's start (its clear or layer copy)
    // as the first part's did. For damage in places far apart.
    virtual void NextPart(const PixelRect& part) { (void)part; }
    // Whether the scene target still holds, within part, the scene the last frame showed (no
    // draw, clear or copy into it since), while the layer cache and the clear colour stay.
    virtual bool HoldsScene(const PixelRect& part) const {
        (void)part;
        return false;
    }
    // Within a partial frame whose draws into the scene are the last frame's: when the scene
    // target holds that scene within the part (HoldsScene), the scene counts as drawn, its clear
    // or layer copy is dropped, and ShowScene shows those texels; true then, and the caller sends
    // nothing into the scene, in this part or the frame's next ones (NextPart), which the target
    // must hold too. False, nothing changed, otherwise.
    virtual bool KeepScene() { return false; }
    // The frame was the last one again and nothing of it was sent: the scene keeps the texels
    // the last frame's draws left there instead of taking its clear.
    virtual void KeepLastScene() {}

protected:
    int w_ = 0, h_ = 0;
};

// Records every draw; never rasterises. ReadTarget returns the clear colour of the target.
class NullDevice : public Device {
public:
    NullDevice();
    bool IsNull() const override { return true; }
    std::string Describe() const override { return "null device"; }
    bool ResizeTargets(int w, int h) override;
    Texture* SceneTexture() override { return &scene_; }
    void BeginTarget(TargetId target, uint32_t clearArgb) override;
    void DrawTriangles(const State& st, const Vertex* verts, int nv, const uint16_t* idx,
                       int ni) override;
    void DrawLines(const State& st, const Vertex* verts, int nv) override;
    void DrawPoints(const State& st, const PointVertex* pts, int n, float pointSize) override;
    void Present() override { ++presents; }
    std::vector<uint32_t> ReadTarget(TargetId target) override;
    bool BeginLayerCache(uint32_t clearArgb) override;
    void CopyLayerCacheToScene() override;
    uint64_t LayerCacheId() const override { return layerCacheId_; }
    void DropLayerCache() override { layerCacheId_ = 0; }

    std::vector<DrawRecord> draws;  // tests inspect and clear it
    int presents = 0;
    int clears = 0;
    // Off by default, so layout tests see every draw of every frame; a test of the layer cache
    // turns it on. Draws into the cache are recorded with layerCache set.
    bool layerCacheOn = false;
    int layerCopies = 0;

private:
    Texture scene_;
    TargetId current_ = TargetId::Scene;
    bool toLayer_ = false;
    uint64_t layerCacheId_ = 0;
    uint32_t clearScene_ = 0, clearBack_ = 0;
};

// An OpenGL 3.3 core device on the window's context (current on this thread). Null, logged,
// when the context is missing or too old, or the targets cannot be made at w x h.
std::unique_ptr<Device> CreateGLDevice(Window& window, int w, int h);
std::unique_ptr<Device> CreateNullDevice(int w, int h);

}  // namespace gpu
}  // namespace plat
