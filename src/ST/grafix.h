// JGRAFIX, the renderer: the GPU device, the frame phases (scene into a render target, that
// target onto the back buffer, overlay, present), the logical view scaled uniformly and centred
// in the back buffer, numbered blend modes with a cache, the sampling filter, textures and the
// drawing primitives. All drawing is in logical pixels. State setters only record; draws apply
// the recorded state, so the loading thread may make textures and set states under frameLock
// while the GPU is only touched by the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ST/presenter.h"
#include "platform/gpu.h"

namespace plat {
class Window;
}
namespace JIN {
class PARTIC;
}

// A texture handle. The creator owns it and releases it with JGRAFIX::TextureRelease.
using JINTEX = plat::gpu::Texture*;

// One corner of a quad record: position in the sprite's own pixels and texture coordinates.
struct JQUAD_VERTEX {
    float x = 0, y = 0, u = 0, v = 0;
};

// What a sprite carries and DrawSprite draws. Corners in the order top-left, bottom-left,
// bottom-right, top-right.
struct JQUAD {
    JQUAD_VERTEX v[4];
    JINTEX tex = nullptr;
    int blend = 1;                 // blend mode 0..5
    int depth = 50;                // 0..100
    uint32_t colour = 0xFFFFFFFF;  // ARGB multiplied into the texture
};

// A point sprite vertex (logical pixels) as DrawPoints takes it.
using GPU_POINT = plat::gpu::PointVertex;

class JGRAFIX {
public:
    JGRAFIX();
    ~JGRAFIX();
    JGRAFIX(const JGRAFIX&) = delete;
    JGRAFIX& operator=(const JGRAFIX&) = delete;

    // ---- device (main thread) ----

    // Makes the GPU device for window at the window's client size (a null device when window
    // is null or headless), the scene target and the 8x8 white default texture. 0 on success,
    // -2 when no device can be made.
    int InitDevice(plat::Window* window);
    // Back buffer becomes w x h (targets re-made), blend cache reset; nothing when (w, h, full)
    // is the current mode. The caller then sets the window and the view size.
    void ChangeVideoMode(int w, int h, bool full);
    // The reset path after a lost device. A GL device is never lost; kept for the frame logic.
    void ResetDevice();
    // Test hook: the next BeginScene takes the reset path and returns 2.
    void SimulateDeviceResetForTests() { pendingReset = true; }
    // 0 = none, 1 = four samples; other values change nothing. Accepted and ignored by the GL
    // device (no multisampling).
    void SetMultiSample(int choice);
    // The device, with what the frame kept so far sent to it first (see restRecording), so that
    // what is read or asked of it mid-frame sees the frame as drawn up to here.
    plat::gpu::Device* Device() {
        DrawRestStraight();
        return dev.get();
    }

    // ---- frame phases (main thread): each acts only in its own starting state, else -1 ----

    // 0 scene open (cleared to the clear colour); -1 not idle or lost; 2 device reset just now
    // (no scene open).
    int BeginScene();
    int EndScene();              // 1 -> 2
    int BeginBackBufferPass();   // 2 -> 3: clears the back buffer and draws the scene on it
    int EndScenePresent();       // 3 -> 0: presents
    int FrameState() const { return frameState; }

    // ---- cached layer (main thread, in the scene) ----

    // A run of draws at the very start of the scene (nothing drawn since its clear) that is
    // often the same from frame to frame, such as a table under a dragged piece. Its draws are
    // kept, not sent; at its end, when they are exactly those of the last layer (vertices,
    // states, the same textures with the same texels, the same target size and clear colour),
    // the pixels kept from then are copied into the scene; otherwise the draws go into the
    // layer cache (cleared as the scene was), which is then copied. Either way the scene holds
    // the pixels that drawing the run straight into it gives. Anywhere else, without a layer
    // cache on the device, or when the layer changes again right after a change, the run is
    // drawn straight (Straight); the cache takes it once it stays the same for a frame.
    enum class LayerResult { Closed, Straight, Drawn, Copied };
    // True when a layer opens; false when one is already open or the scene is not at its start.
    bool BeginCachedLayer();
    // Closes the open layer (Closed, nothing done, when none is open) and tells how its pixels
    // got into the scene.
    LayerResult EndCachedLayer();
    bool LayerOpen() const { return layer != Layer::Off; }
    // For a caller that knows the rest of the open layer would be drawn exactly as last frame:
    // when the draws so far are those the last layer began with, the rest of that layer's draws
    // are taken as this layer's, not recorded again, and true is returned. False, with nothing
    // added, otherwise (no layer recording, no layer kept, a different start): draw as usual.
    bool RepeatKeptLayer();

    // ---- view and states (record only; any thread under frameLock) ----

    // Logical size w x h mapped onto the back buffer by one uniform scale and centring offsets.
    void SetViewSize(int w, int h);
    // World transform = identity (one unit = one back-buffer pixel, y down).
    void SetupCamera();
    // Unless keep, SetupCamera first; then world = world x scale(sx, sy).
    void SetViewScaling(float sx, float sy, bool keep);
    // world = world x translation(x, y); z has no effect in 2D.
    void SetViewTranslation(float x, float y, float z);
    // 1 when mode is the cached one (nothing done); 0 otherwise: modes 0..5 apply and are
    // cached, others do nothing and leave the cache.
    int SetBlendMode(int mode);
    int GetBlendMode() const { return blendCache; }
    // Smooth when asked or when both view dimensions differ from the back buffer's; else
    // nearest-texel sampling.
    void SetFilter(bool smooth);
    // While on, draws say that a sprite's shadow may be drawn with the sprite after it in one
    // pass (see plat::gpu::State::shadowOfNext): for a pile whose every piece moves each frame,
    // where the software rasteriser's cost is the count of triangles.
    bool shadowsPaired = false;
    // Logical screen size; the back-buffer size while no view size is set.
    int GetScreenWidth() const;
    int GetScreenHeight() const;
    int GetBackBufferWidth() const { return bbW; }
    int GetBackBufferHeight() const { return bbH; }
    // The logical view as SetViewSize left it (the window procedure maps the mouse back with it).
    int ViewWidth() const { return viewW; }
    int ViewHeight() const { return viewH; }
    unsigned ViewOffsetX() const { return offX; }  // back-buffer pixels
    unsigned ViewOffsetY() const { return offY; }
    float ViewScale() const { return scaleX; }
    int ScaledWidth() const { return scaledW; }  // back-buffer pixels
    int ScaledHeight() const { return scaledH; }
    // The scene render target as a texture to draw from. Never released.
    JINTEX GetSceneTexture();
    // (width, height) of every display mode with width >= height, 60 Hz and 8/8/8 bits, in the
    // system's order, duplicates kept.
    void EnumDisplayModes(std::vector<std::pair<int, int>>& modes);
    JINTEX GetDefaultTexture() const { return defaultTexture; }

    // ---- textures (any thread under frameLock) ----

    // New zero-filled w x h texture; last texture size = (w, h). Null on failure.
    JINTEX TextureCreate(int w, int h);
    // A zero-filled w x h texture made without touching the renderer's state, so many can be
    // made at once on worker threads; null for a size TextureCreate refuses too.
    static JINTEX TextureCreateAnyThread(int w, int h);
    // count w x h textures drawn from one GPU texture, so draws of any of them in one state go
    // out together; each is released on its own. Zero-filled, or (zeroed false) of any contents
    // for a caller that writes every texel first. Any thread, no renderer state touched. Empty
    // when they cannot be made.
    static std::vector<JINTEX> TextureCreateSet(int w, int h, int count, bool zeroed = true);
    // Texture from an image file at its own size; last size = the image's. On failure the
    // default texture (last size 8x8) and the log line "\n\nTextue not load <name>".
    JINTEX TextureLoad(const char* fileName);
    // Texture from an entry of a pack; failures log and hand out the default texture (last size
    // 8x8). Leaves no pack open. later: only the image's header is read now, for its size; the
    // texels are decoded when a draw or a reader first wants them (an entry that then fails to
    // decode draws as a plain white texture of that size, logged once, never decoded again).
    // fitW, fitH (both 1 or more): the texels are decoded at most at that size, at
    // plat::FitImageSize of the image's, which is the texture's size and the last size.
    JINTEX TextureLoadZip(const char* pack, const char* entry, const char* password,
                          bool later = false, int fitW = 0, int fitH = 0);
    int TextureWidth(JINTEX t) const;   // -1 for null
    int TextureHeight(JINTEX t) const;  // -1 for null
    std::pair<int, int> TextureSize(JINTEX t) const;  // (-1, -1) for null
    // The texels (0xAARRGGBB, row = width words) to write; last size = the texture's size. Null
    // for null or a render target. Valid until UnlockTexture.
    uint32_t* LockTexture(JINTEX t);
    // Marks the texels changed (uploaded before the next draw that uses them). 0, or -1 for
    // null, a render target or a texture without texels (a lock that failed).
    int UnlockTexture(JINTEX t);
    // The texels to read only, as LockTexture gives them (null where it gives null), without
    // marking anything changed; the last size is left alone. Valid until EndReadTexture, which
    // lets a loaded image's copy go again once the device holds it. Any thread under frameLock.
    static const uint32_t* ReadTexture(JINTEX t);
    static void EndReadTexture(JINTEX t);
    // Measures where t's texels are not zero, so blended sprite draws of t leave out its empty
    // margins. Any thread, no renderer state touched; a later LockTexture forgets it. Nothing
    // is measured while a loaded image's copy is let go.
    static void MeasureContent(JINTEX t);
    // The same from bounds the caller already has (inclusive texels; x1 < x0 for no texel):
    // for a producer that measured them while writing the texels.
    static void SetContent(JINTEX t, int x0, int y0, int x1, int y1);
    // Frees the texture: 0; -1 and nothing done for null, the default and the scene texture.
    int TextureRelease(JINTEX t);
    // Before a burst of large allocations: the loaded images not drawn in the last `frames`
    // frames (0: all of them) let go of their texels, in memory and in the device, until they
    // are drawn or read again, and the freed pages go back to the system. The bytes let go.
    // Main thread.
    std::size_t LetGoIdleTextures(int frames);
    // The device holds t's texels from now on, as after its first draw: for a set made in one
    // go whose copy in memory goes once the device holds it, so that copy goes before the
    // next screen's memory is taken. Main thread.
    void UploadTexture(JINTEX t);
    // The same for t alone, drawn lately or not (nothing for a texture that cannot make its
    // texels again): for a texture that will not be drawn soon.
    std::size_t LetGoTexture(JINTEX t);
    int lastTexW = 8, lastTexH = 8;  // size of the last texture created, loaded or locked

    // ---- drawing (main thread; logical pixels) ----

    // The four staging vertices (filled by the caller) with the recorded texture, blend mode
    // and filter: mode 1 both triangles, any other mode the triangle 0, 2, 1.
    void DrawQuad(int mode);
    plat::gpu::Vertex staging[4] = {};
    void SetTexture(JINTEX t) { curTex = t; }

    // Quad r at (x, y) scaled by (sx, sy; sy 0 means sx) and turned by angle (radians,
    // clockwise on screen) about the pivot (px, py) in quad pixels. Sets r's texture and
    // blend mode; leaves the filter. With blending on and the texture's content measured, only the
    // part of the quad that can sample a texel that is not zero is drawn (the rest would leave
    // the target as it is).
    void DrawSprite(const JQUAD& r, float x, float y, float sx, float sy, float angle, int px,
                    int py);
    // One line in the current blend mode, untextured.
    void DrawLine(float x1, float y1, float x2, float y2, uint32_t colour);
    // A filled rectangle then its four edges, in the current blend mode, untextured.
    void DrawFrameRect(float x1, float y1, float x2, float y2, uint32_t lineColour,
                       uint32_t fillColour);
    // The emitter's live particles as point sprites of its texture (size = texHeight x
    // sizeFactor, at most 64 pixels), 500 to a draw.
    void DrawPoints(JIN::PARTIC* e);
    // n point sprites of tex, pointSize back-buffer pixels (at most 64), blend mode 4 or 5, in
    // draws of at most 500.
    void DrawPoints(JINTEX tex, float pointSize, int blend, const GPU_POINT* pts, int n);
    // An untextured square of side size at (x, y), blend mode 1. Not used by the game.
    void FillRect(float x, float y, uint32_t colour, float size);

    uint32_t clearColour = 0;

    // Corners of DrawSprite in drawing order (top-left, bottom-left, bottom-right, top-right),
    // logical pixels; exposed for layout tests.
    static void SpriteCorners(const JQUAD& r, float x, float y, float sx, float sy, float angle,
                              int px, int py, float out[4][2]);
    // Frames not drawn because they were the last one again (or differed from it only past the
    // window's edges), and frames drawn and shown only where they differ from the last one (tests
    // read them).
    int framesKept = 0;
    int framesPartial = 0;
    int framesInParts = 0;  // of framesPartial, those drawn and shown in more than one part
    int framesSceneKept = 0;  // of framesPartial, those shown over the last frame's scene as kept
    int framesWhole = 0;  // presented whole
    long long partArea = 0;  // the pixels the last frame shown in part was drawn in
    // A frame that differs from the last one only in some draws is drawn only where those draws
    // were and are (and, swapped, where the buffer it goes into missed the frames since), as the
    // presenter plans it. Off: every such frame is drawn whole (tests compare the two).
    bool partialFrames = true;
    // Test switch: after each frame shown in part, the window's pixels are read, the same frame
    // is drawn and shown whole, and the two are compared (framesChecked, framesDiffering; a line
    // is logged for each that differs). Slow: a frame costs two reads of the whole window.
    bool checkFrames = false;
    int framesChecked = 0;
    int framesDiffering = 0;
    // The last frame shown was the one before it again, or differed from it only in point sprites
    // (particles): nothing but sparkles moves. Whatever else changes makes the next frame say no.
    bool AtRest() const { return atRest; }

private:
    // One draw kept by the open layer: its vertices, indices or points are runs of the
    // recording's arrays.
    struct LayerDraw {
        plat::gpu::Primitive prim = plat::gpu::Primitive::Triangles;
        plat::gpu::State state;
        uint64_t texGeneration = 0;
        uint32_t first = 0, count = 0, firstIndex = 0, indexCount = 0;
        float pointSize = 0;
    };
    struct LayerRecording {
        std::vector<LayerDraw> draws;
        std::vector<plat::gpu::Vertex> verts;
        std::vector<uint16_t> indices;
        std::vector<plat::gpu::PointVertex> points;
        int w = 0, h = 0;
        uint32_t clear = 0;
        uint64_t layer = 0;  // the layer cache whose pixels the scene starts from; 0 for none
        // Where the scene was shown on the back buffer (before draws[showAt]), -1 for nowhere.
        int showAt = -1;
        plat::gpu::State showState;
        uint32_t showClear = 0;
        // A draw after the scene was shown samples the scene target (the magnifier's lens): its
        // pixels follow the scene's wherever it looks.
        bool readsScene = false;
        void Clear();
        bool SameAs(const LayerRecording& o) const;
    };

    // Every draw goes to the device through these: kept while a layer is open, else sent.
    void SendTriangles(const plat::gpu::State& st, const plat::gpu::Vertex* verts, int nv,
                       const uint16_t* idx, int ni);
    void SendLines(const plat::gpu::State& st, const plat::gpu::Vertex* verts, int nv);
    void SendPoints(const plat::gpu::State& st, const plat::gpu::PointVertex* pts, int n,
                    float pointSize);
    // Sends r's draws (those that may change a pixel within `within` only, when given), from its
    // draw `from` on.
    void ReplayLayer(const LayerRecording& r, const plat::gpu::PixelRect* within = nullptr, size_t from = 0);
    // Where draw d of r may change pixels of its target (pixels of the targets); of a draw of
    // points, where its point `only` may, when given.
    static plat::gpu::PixelRect DrawArea(const LayerRecording& r, const LayerDraw& d, uint32_t only = UINT32_MAX);
    static bool SameDraw(const LayerRecording& a, const LayerDraw& x, const LayerRecording& b,
                         const LayerDraw& y);
    // The pixels draw d of r makes the same whatever lay under them (an opaque axis-aligned
    // rectangle, as the black bars around a scaled picture are); empty for any other draw.
    static plat::gpu::PixelRect CoverArea(const LayerDraw& d, const LayerRecording& r);
    // The bounds of every pixel a draw of now or was may change where the two frames differ
    // (a draw changed, added or gone) and that no later opaque rectangle drawn the same in both
    // (CoverArea) hides; false when they are not frames of one kind (size, clear, layer, the
    // scene shown other than one to one).
    // onlyPoints, when given, tells whether every draw that differs is one of point sprites.
    // parts, when given, gets the same pixels as a few rectangles within those bounds (sparkles
    // strewn far apart are not one large part). sceneAlike, when given, tells whether the draws
    // into the scene are all the same.
    static bool FrameDamage(const LayerRecording& now, const LayerRecording& was, plat::gpu::PixelRect& part,
                            bool* onlyPoints = nullptr, std::vector<plat::gpu::PixelRect>* parts = nullptr,
                            bool* sceneAlike = nullptr);
    // Starts keeping the rest of the frame (see restRecording) over a scene that starts from
    // layer (0: the clear colour).
    void BeginRestRecording(uint64_t layer);
    // What the frame kept so far goes to the device, and the rest of the frame follows it there.
    void DrawRestStraight();
    // Whatever is kept so far (the layer's draws or the rest of the frame) goes to the device.
    void DrawKeptStraight();
    // The recording a draw in st goes to; null when it goes to the device.
    LayerRecording* Recorder(const plat::gpu::State& st);
    // The open layer's draws so far go straight into the scene and the rest of it follows them
    // there: for what the layer cannot keep (a texture changed or freed in its middle, a draw
    // of a render target, the device changing).
    void DrawLayerStraight();
    // The check of checkFrames for the frame just shown in these parts.
    void CheckPartialFrame(const std::vector<plat::gpu::PixelRect>& parts);
    // Forgets the layer cache's pixels (they no longer match any recording).
    void ForgetLayer();

    plat::gpu::State CurrentState() const;
    void ApplyMapping();
    void MakeDefaultTexture();
    void ResetStates();  // frame state, blend cache and colour operation as a new device has them

    std::unique_ptr<plat::gpu::Device> dev;
    plat::Window* window = nullptr;
    bool pendingReset = false;
    int multiSample = 0;
    int frameState = 0;
    int blendCache = 8;
    // Recorded states; draws apply them.
    bool blendOn = true, additive = false, linear = false;
    plat::gpu::ColorOp colorOp = plat::gpu::ColorOp::Modulate;
    JINTEX curTex = nullptr;
    plat::gpu::Affine world;

    // Cached layer: none open, its draws kept, or drawn straight from some point on.
    enum class Layer { Off, Recording, Straight };
    Layer layer = Layer::Off;
    bool sceneTouched = false;  // something drawn into the scene since its clear
    bool layerThisFrame = false;
    uint32_t sceneClear = 0;    // the colour the scene was cleared to
    LayerRecording layerNow, layerKept;
    // On a GL device the frame is kept, not sent: from the scene's start, or, with a layer, from
    // its unchanged copy on (what is drawn over the scene, the back buffer's pass). At its end
    // the presenter compares it with the last frame presented (restKept, what the window shows
    // while presenter.ShowsLastFrame()) and says where it is drawn (partialFrames).
    bool restRecording = false;
    bool atRest = false;         // see AtRest
    LayerRecording restNow, restKept;
    FramePresenter presenter;
    uint64_t layerKeptIn = 0;   // the layer cache holding layerKept's pixels; 0 for none
    bool layerChanging = false;  // the last layer compared differed from the one before it

    JINTEX defaultTexture = nullptr;
    int bbW = 1024, bbH = 768;  // back buffer
    int curW = 0, curH = 0;
    bool curFull = false;
    int viewW = 0, viewH = 0;
    unsigned offX = 0, offY = 0;
    float scaleX = 1.0f, scaleY = 1.0f;
    int scaledW = 0, scaledH = 0;
};

// Cuts a quad (corners top-left, bottom-left, bottom-right, top-right; u along the top edge, v
// down the left one, within 0..1) that is drawn blended with t down to the part that can sample a
// texel of t that is not zero (t's measured content, JGRAFIX::MeasureContent); the rest would
// leave the target as it is. Sides that stay keep their exact corners. False when nothing is
// left to draw. A quad of another layout, or a texture not measured, is left as it is.
bool TrimQuadToContent(const plat::gpu::Texture* t, plat::gpu::Vertex quad[4]);

// p clamped to 0..100, over 100.
float PercentToUnit(int p);
// Every texel of t becomes colour (through the application's renderer).
void FillTexture(uint32_t colour, JINTEX t);
// Writes only the alpha byte of texel (x, y): low 8 bits of trunc(255 * sqrt(1 - 2d/3)); 0 for
// d above 1.5.
void AlphaFalloff(int x, int y, uint32_t* texels, int rowLength, double d);
