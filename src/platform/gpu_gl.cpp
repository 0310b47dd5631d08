#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/gpu.h"
#include "platform/gpu_internal.h"
#include "platform/system.h"
#include "platform/window.h"

namespace plat::gpu {

namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUV;
layout(location = 3) in float aLayer;
layout(location = 4) in float aBlend;  // see BlendBits
layout(location = 5) in vec3 aShadow;  // see GLVertex::shadowAlpha
uniform vec3 uRow0;      // world: x' = a x + c y + tx
uniform vec3 uRow1;      //        y' = b x + d y + ty
uniform vec2 uTarget;    // target size in pixels
uniform float uPointSize;
out vec4 vColour;
out vec2 vUV;
flat out float vLayer;
flat out float vBlend;
flat out vec3 vShadow;
void main() {
    vec2 p = vec2(dot(uRow0, vec3(aPos, 1.0)), dot(uRow1, vec3(aPos, 1.0)));
    // Pixel row 0 goes to the target's first row, which is the top of every texture here.
    gl_Position = vec4(p / uTarget * 2.0 - 1.0, 0.0, 1.0);
    gl_PointSize = uPointSize;
    vColour = aColour;
    vUV = aUV;
    vLayer = aLayer;
    vBlend = aBlend;
    vShadow = aShadow;
}
)";

// One source, four programs: SAMPLE is a plain texture's or a layer of an array texture's
// texel; with KEEP the second output says how much of the target stays (dual-source blending:
// target x (1 - oKeep) + oColour x its alpha), so every blend mode is one state and a run of
// draws in different modes (a group's pieces, each with its highlight) goes out as one draw.
// There the colour operation is the vertices' too; in the others it is the draw's.
const char* kFragmentShader = R"(
in vec4 vColour;
in vec2 vUV;
flat in float vLayer;
flat in float vBlend;
flat in vec3 vShadow;
uniform int uAdd;
uniform int uPremul;  // blended (one, 1 - oKeep): oColour comes with its alpha applied
uniform int uPoints;
layout(location = 0, index = 0) out vec4 oColour;
#if KEEP
layout(location = 0, index = 1) out vec4 oKeep;
#endif
void main() {
    vec4 t = SAMPLE(vUV);
#if KEEP
    int blend = int(vBlend);
    bool add = (blend & 1) != 0;
#else
    bool add = uAdd != 0;
#endif
    if (add)
        oColour = vec4(clamp(t.rgb + vColour.rgb, 0.0, 1.0), t.a * vColour.a);
    else
        oColour = t * vColour;
#if KEEP
    // Additive modes keep all of the target; the others what the source alpha leaves.
    oKeep = (blend & 2) != 0 ? vec4(0.0) : vec4(oColour.a);
    if (vShadow.z > 0.0) {
        // A piece over its own shadow (black, the texture's alpha at an offset) in one pass:
        // what the shadow's draw and then the piece's leave in colour and alpha. Off either
        // quad its texture samples clear (see MergeShadow).
        float s = SAMPLE(vUV - vShadow.xy).a * vShadow.z;
        float a = oColour.a;
        oColour = vec4(oColour.rgb * a, a * a + s * s * (1.0 - a));
        oKeep = vec4(1.0 - (1.0 - s) * (1.0 - a));
    } else if (uPremul != 0) {
        oColour = vec4(oColour.rgb * oColour.a, oColour.a * oColour.a);
    }
#endif
}
)";
const char* kPlainSampler = R"(#version 330 core
#define KEEP 0
uniform sampler2D uTex;
#define SAMPLE(uv) texture(uTex, uPoints != 0 ? gl_PointCoord : (uv))
)";
const char* kArraySampler = R"(#version 330 core
#define KEEP 0
uniform sampler2DArray uTex;
#define SAMPLE(uv) texture(uTex, vec3((uv), vLayer))
)";
const char* kPlainSamplerKeep = R"(#version 330 core
#define KEEP 1
uniform sampler2D uTex;
#define SAMPLE(uv) texture(uTex, uPoints != 0 ? gl_PointCoord : (uv))
)";
const char* kArraySamplerKeep = R"(#version 330 core
#define KEEP 1
uniform sampler2DArray uTex;
#define SAMPLE(uv) texture(uTex, vec3((uv), vLayer))
)";

// The blend of a draw in the vertices: bit 0 colour op Add, bit 1 additive (the target kept).
float BlendBits(const State& st) {
    return float((st.op == ColorOp::Add ? 1 : 0) | (st.additive ? 2 : 0));
}

// The scene shown on the back buffer over its clear colour in one pass: what clearing and
// then blending the scene with (source alpha, 1 - source alpha) on every channel gives.
// Sampled texel to pixel (nearest, clamped) rather than fetched at the fragment's position:
// Mesa's software rasteriser samples a quarter faster than it fetches.
const char* kCompositeVertexShader = R"(#version 330 core
uniform int uFlip;  // the target's row 0 is its bottom (a window drawn without clip control)
out vec2 vUV;
void main() {
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
    vUV = vec2(corner.x, uFlip != 0 ? 1.0 - corner.y : corner.y);
}
)";
const char* kCompositeFragmentShader = R"(#version 330 core
uniform sampler2D uTex;
uniform vec4 uClear;
in vec2 vUV;
out vec4 oColour;
void main() {
    vec4 s = texture(uTex, vUV);
    oColour = s * s.a + uClear * (1.0 - s.a);
}
)";

// A texture copied onto the whole target texel to pixel (nearest, clamped): the plainest shader.
const char* kCopyVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 2) in vec2 aUV;
out vec2 vUV;
void main() {
    gl_Position = vec4(aPos, 0.0, 1.0);
    vUV = aUV;
}
)";
const char* kCopyFragmentShader = R"(#version 330 core
uniform sampler2D uTex;
in vec2 vUV;
out vec4 oColour;
void main() {
    oColour = texture(uTex, vUV);
}
)";

// What the GL device draws from: the caller's vertex without its depth, with the layer of an
// array texture (0 for a plain one) and the draw's blend (BlendBits).
struct GLVertex {  // 40 bytes
    float x, y;
    uint32_t argb;
    float u, v;
    float layer;
    float blend;  // BlendBits
    // A piece drawn over its own shadow (see MergeShadow): the offset of the shadow's texture
    // coordinates and the shadow's alpha; alpha 0 for every other draw.
    float shadowU = 0, shadowV = 0, shadowAlpha = 0;
};

// A frame of the largest table is about 500 KB of vertices; a draw larger than the ring gets a
// store of its own size.
constexpr GLsizeiptr kRingBytes = 1 << 20;
constexpr GLsizeiptr kAlign = 80;  // a multiple of both vertex sizes
constexpr std::size_t kMaxDrawn = 32;  // draw areas kept for the next frame's copy
constexpr std::size_t kTrimAfterBytes = 1 << 20;
// A blended draw that covers what it touches goes unblended from this many pixels of bounds on
// (a table's floor); a smaller one would only split its batch.
constexpr long long kCoverMinArea = 256 * 256;

bool AllOpaque(const uint32_t* texels, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (texels[i] >> 24 != 0xFF) return false;
    return true;
}

GLuint Compile(GLenum type, const char* head, const char* src) {
    GLuint s = glCreateShader(type);
    const char* parts[2] = {head, src};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        LogLine(std::string("shader compile failed: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vsHead, const char* vsSrc, const char* fsHead, const char* fsSrc) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vsHead, vsSrc);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fsHead, fsSrc);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &linked);
    if (!linked) {
        LogLine("shader link failed");
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// A drawing program and where its uniforms are.
struct Program {
    GLuint name = 0;
    GLint row0 = -1, row1 = -1, target = -1, pointSize = -1, add = -1, points = -1, premul = -1;
    bool Make(const char* samplerHead) {
        name = Link("", kVertexShader, samplerHead, kFragmentShader);
        if (!name) return false;
        glUseProgram(name);
        row0 = glGetUniformLocation(name, "uRow0");
        row1 = glGetUniformLocation(name, "uRow1");
        target = glGetUniformLocation(name, "uTarget");
        pointSize = glGetUniformLocation(name, "uPointSize");
        add = glGetUniformLocation(name, "uAdd");
        points = glGetUniformLocation(name, "uPoints");
        premul = glGetUniformLocation(name, "uPremul");
        glUniform1i(glGetUniformLocation(name, "uTex"), 0);
        return true;
    }
};

struct GLTarget {
    GLuint fbo = 0, tex = 0;
};

// outer less inner (which lies within it) as up to four bands: above and below inner, and
// beside it; all of outer when inner is empty. Unused bands are empty.
void BandsAround(const PixelRect& outer, const PixelRect& inner, PixelRect parts[4]) {
    parts[0] = outer;
    parts[1] = parts[2] = parts[3] = {};
    if (inner.Empty()) return;
    parts[0] = {outer.x0, outer.y0, outer.x1, inner.y0};
    parts[1] = {outer.x0, inner.y1, outer.x1, outer.y1};
    parts[2] = {outer.x0, inner.y0, inner.x0, inner.y1};
    parts[3] = {inner.x1, inner.y0, outer.x1, inner.y1};
}

class GLDevice final : public Device {
public:
    explicit GLDevice(Window& w) : window_(w) {}
    ~GLDevice() override {
        FlushDeadTextures();
        FreeTarget(scene_);
        FreeTarget(back_);
        FreeTarget(layer_);
    }

    bool Init(int w, int h);
    bool IsNull() const override { return false; }
    std::string Describe() const override { return describe_; }
    bool ResizeTargets(int w, int h) override;
    Texture* SceneTexture() override { return &sceneTex_; }
    void BeginTarget(TargetId target, uint32_t clearArgb) override;
    void DrawTriangles(const State& st, const Vertex* verts, int nv, const uint16_t* idx,
                       int ni) override;
    void DrawLines(const State& st, const Vertex* verts, int nv) override;
    void DrawPoints(const State& st, const PointVertex* pts, int n, float pointSize) override;
    void ShowScene(const State& st, uint32_t clearArgb) override;
    void Present() override;
    std::vector<uint32_t> ReadTarget(TargetId target) override;
    bool BeginLayerCache(uint32_t clearArgb) override;
    void CopyLayerCacheToScene() override;
    uint64_t LayerCacheId() const override { return layerId_; }
    void DropLayerCache() override;
    bool BlendModesTogether(bool allowed) override {
        FlushBatch();
        keep_ = canKeep_ && allowed;
        return keep_;
    }
    bool CoversUnblended(bool allowed) override {
        FlushBatch();
        coverUnblended_ = allowed;
        return allowed;
    }
    uint64_t ShadowsPaired() const override { return shadowsPaired_; }
    PresentPath Path() override { return window_.ShowsByCopies() ? PresentPath::Copy : PresentPath::Swap; }
    int BufferAge() override;
    std::size_t LetGoIdleTextures(int frames) override;
    std::size_t LetGoOf(Texture* t) override;
    void Upload(const Texture* t) override {
        if (!t) return;
        // A pending batch draws with what is bound when it goes out.
        FlushBatch();
        TextureName(t);
    }
    bool BeginPartialFrame(const PixelRect& part) override;
    void NextPart(const PixelRect& part) override;
    bool HoldsScene(const PixelRect& part) const override {
        return !held_.Empty() && held_.Holds(part.Meet(Whole())) && heldGen_ == layerGen_ && heldClear_ == sceneClearArgb_;
    }
    bool KeepScene() override;
    void KeepLastScene() override {
        if (!sceneIsLayer_) sceneClearPending_ = false;
    }

private:
    // The scissor of this frame's part (none for a whole frame), for the window when window
    // (its rows count from the bottom) or for one of our targets.
    void ApplyClip(bool window);
    // Binds fbo (0: the window) for drawing over the targets' size, with our row 0 at the top.
    void BindDraw(GLuint fbo);
    PixelRect Whole() const { return {0, 0, w_, h_}; }  // every pixel of the targets
    // Gives the scene its texels if they still wait for a use: the clear, or the layer cache's
    // copy (see sceneClearPending_, sceneIsLayer_).
    void SettleScene();
    // Before a draw of st that covers at most `area` of the bound target: the scene's texels it
    // blends with or samples.
    void BeforeDraw(const State& st, const PixelRect& area);
    // Copies what `area` adds to the part of the scene taken from the layer cache (fresh_).
    void FillFromLayer(PixelRect area);
    // The same without sending the batch first: for a copy that no draw of the batch has
    // touched yet (the batch's own wanted_ on its way out).
    void CopyFromLayer(PixelRect area);
    // The layer cache's texels within the rects (empty ones skipped) into the scene as they are.
    void CopyRects(const PixelRect* rects, int n);
    // Sets up the copy of tex's texels onto the bound target, texel to pixel, and returns the
    // first vertex of the quad (a strip of 4) that covers all of it. The sampler stays the copy's.
    GLint BeginCopy(GLuint tex);
    // The first copy of a steady frame: fresh_ becomes the last frame's, and only what was drawn
    // over it then is copied again (see restFromLayer_).
    void RestoreFromLayer();
    // The target pixels vertices may cover through the world transform, `pad` pixels around.
    PixelRect Covered(const Affine& m, const float* xy, int n, int stride, float pad) const;
    // The composite of tex over clearArgb into the bound target (window: the window is bound).
    void Composite(GLuint tex, uint32_t clearArgb, bool window);
    // While sceneIsLayer_: the scene's texels outside fresh_ made the layer cache composited over
    // clearArgb (see shownGen_).
    void ShowLayerAroundFresh(uint32_t clearArgb);
    // Where the back buffer's pass goes this frame: the window itself when it has the targets'
    // size and can be drawn with row 0 at the top, else our own target copied at Present.
    GLuint BackBufferFbo();
    // The window's GL buffers take a new size of the window at a swap, so the window is drawn
    // straight only when a frame was presented at this size before.
    bool PassToWindow() const;
    // The window is the targets' size now and the last frame was presented at that size: what
    // it shows, and what a swapped buffer holds, lie one to one over our targets.
    bool WindowAtTargetSize() const;
    bool MakeTarget(GLTarget& t, int w, int h);
    void FreeTarget(GLTarget& t);
    // keep: with the programs that take the blend from the vertices (see batchKeep_).
    // premul (with keep): the batch holds merged shadows (see MergeShadow).
    void Apply(const State& st, bool points, float pointSize, bool keep = false, bool premul = false);
    // The GL texture a draw of t samples (uploaded first when it is new or changed).
    GLuint TextureName(const Texture* t);
    // A layer drawn from its array texture (false: the array is too large for this context and
    // each layer is a texture of its own).
    bool FromArray(const Texture* t) const;
    GLuint ArrayName(Texture* t);
    void Clear(uint32_t clearArgb);  // the bound target
    GLintptr Upload(const void* data, GLsizeiptr bytes);
    void AddVertices(std::vector<GLVertex>& to, const Vertex* verts, int nv, const uint16_t* idx,
                     int ni, const State& st);
    void FlushDeadTextures();
    // A blended draw of st whose vertex colours are all opaque (opaqueColours) that covers
    // every pixel it touches, so that without blending it gives the same pixels (source over:
    // the target is weighted by 1 - alpha, which is 0), and is large enough to be worth a draw
    // of its own. The texture must be known opaque as uploaded (not changed since).
    bool Covers(const State& st, bool opaqueColours, const Vertex* verts, int nv) const;
    // Triangles of consecutive draws in one state go out as one draw.
    bool Batches(const State& st, uint8_t wrap) const;
    // A quad of a texture's rectangle (its four vertices at the rectangle's corners, drawn as
    // two triangles on a diagonal) in a normal blend; corner: the vertices at (u0, v0),
    // (u1, v0), (u0, v1), (u1, v1).
    static bool SpriteQuad(const State& st, const Vertex* verts, int nv, const uint16_t* idx, int ni,
                           const Vertex* corner[4]);
    // The quad of a piece drawn right over its own shadow, the batch's last quad (shadowAt_):
    // both become one quad over the two, which draws the pair in one pass (a pile's shadows
    // are half its triangles, and the software rasteriser pays for each). False, nothing
    // changed, when the draws are not such a pair.
    bool MergeShadow(const State& st, const Vertex* verts, int nv, const uint16_t* idx, int ni);
    // The sampler's wrap: bit 0 clamps s, bit 1 clamps t (see DrawTriangles).
    void SetWrap(uint8_t wrap);
    void FlushBatch();

    Window& window_;
    const uint64_t id_ = NewDeviceId();  // names the textures this device made
    std::string describe_;
    Program plain_, layered_;
    // The same with the second output, for batches of mixed blend modes; whether the driver can
    // and draws may use them (BlendModesTogether).
    Program plainKeep_, layeredKeep_;
    bool canKeep_ = false, keep_ = false;
    bool coverUnblended_ = true;  // see CoversUnblended
    GLuint composite_ = 0;
    GLint compositeClear_ = -1;
    GLuint vaoQuad_ = 0, vaoPoint_ = 0, vaoEmpty_ = 0, vbo_ = 0, sampler_ = 0, white_ = 0;
    GLintptr ringPos_ = 0;
    GLTarget scene_, back_;
    GLTarget layer_;  // the layer cache, made on first use
    GLuint bound_ = 0;  // the framebuffer draws go to
    // The scene's clear waits for its first draw: a layer copy covering the whole scene makes it
    // needless. Only while the scene is selected or the layer cache is being drawn.
    bool sceneClearPending_ = false;
    uint32_t sceneClearArgb_ = 0;
    // The scene is the layer cache's copy, not made yet: shown straight from the cache when
    // nothing is drawn over it (a table at rest), copied at the first draw or read.
    bool sceneIsLayer_ = false;
    // While sceneIsLayer_: the part of the scene already copied from the cache, for draws over it
    // (a dragged piece); the rest of the scene is not the cache's yet.
    PixelRect fresh_;
    // What draws waiting in the batch need of the layer cache's copy beyond fresh_; copied when
    // the batch is sent.
    PixelRect wanted_;
    // The layer cache composited over the clear colour, kept while the cache and the colour stay,
    // in the scene's own texels outside fresh_ (while sceneIsLayer_ they are not the scene's yet):
    // a frame with a small part drawn over the cache shows this and composites only that part.
    // Not valid when shownGen_ is not layerGen_; where the composite is not, within shownRaw_.
    uint64_t layerGen_ = 0, shownGen_ = 0;  // layerGen_ changes whenever the cache is drawn
    uint64_t lastShowGen_ = 0;              // layerGen_ at the last ShowScene
    // Where draws went over the scene while it was the layer cache's copy, this frame (drawn_)
    // and up to the last ShowScene (lastDrawn_, with fresh_ then). While restFromLayer_, the
    // scene's texels within lastFresh_ are the cache's except within lastDrawn_: a steady frame
    // restores only those, and the same tools drawn over a table at rest cost a few small copies.
    std::vector<PixelRect> drawn_, lastDrawn_;
    PixelRect lastFresh_;
    bool restFromLayer_ = false;
    uint32_t shownClear_ = 0;
    PixelRect shownRaw_;
    // This frame's part (BeginPartialFrame, NextPart); empty while the frame is drawn whole.
    PixelRect clip_;
    // This frame's parts, shown at Present; and whether the scene started from its clear or from
    // the layer cache's copy, for each part to start from again.
    std::vector<PixelRect> parts_;
    bool partsFromClear_ = false, partsFromLayer_ = false;
    // Where the scene target holds the scene as last shown (drawn there, not taken from the
    // layer cache or the clear at its composite), with layerGen_ and the clear colour then;
    // anything that writes the target forgets it. sceneKept_: this frame's scene is that one (in
    // each of its parts).
    PixelRect held_;
    uint64_t heldGen_ = 0;
    uint32_t heldClear_ = 0;
    bool sceneKept_ = false;
    // This frame's scene was shown (ShowScene), so nothing more is drawn into it.
    bool sceneShown_ = false;
    // Our own back buffer holds the pass the last Present showed.
    bool backHoldsLast_ = false;
    // The window's row 0 is its bottom; with clip control the window is drawn row 0 at the top
    // as our targets are, so the back buffer's pass can go straight into it.
    void(APIENTRYP clipControl_)(GLenum, GLenum) = nullptr;
    bool toWindow_ = false;       // this frame's back-buffer pass is in the window
    bool shownDirect_ = false;    // the last Present showed a pass drawn in the window
    bool upperLeft_ = false;      // clip control's origin as last set
    Size passFb_, presentedFb_;   // the window's size at this pass, at the last Present
    GLint compositeFlip_ = -1;
    GLuint copy_ = 0, copySampler_ = 0;  // the copy program and its sampler
    uint64_t layerId_ = 0;
    Texture sceneTex_;
    std::vector<GLVertex> batch_;  // triangles waiting for their draw, in batchState_
    // Where the batch's last draw starts when it may be a shadow a piece's draw is merged with
    // (see MergeShadow); past the batch's end otherwise.
    static constexpr std::size_t kNoShadow = ~std::size_t(0);
    std::size_t shadowAt_ = kNoShadow;
    uint64_t shadowsPaired_ = 0;
    std::vector<GLVertex> lines_;  // scratch of DrawLines
    State batchState_;
    GLuint batchTex_ = 0;        // the texture name batchState_ was applied with
    // The batch holds draws of more than one blend mode: it goes out with the programs that take
    // the blend from the vertices. A batch of one mode keeps the plain blend, which the driver
    // may draw faster.
    bool batchKeep_ = false;
    bool batchMerged_ = false;  // it holds a piece merged with its shadow (see MergeShadow)
    uint8_t batchWrap_ = 0;      // the wrap the batch was applied with
    uint8_t wrap_ = 0;           // the sampler's wrap as last set (0: repeat both ways)
    GLint maxTexSize_ = 4096, maxLayers_ = 256, max3DSize_ = 256;
    uint64_t frame_ = 1;  // Texture::lastUse of this frame's draws
    // Copies let go since the allocator last gave free pages back: small ones stay in its heap.
    std::size_t droppedSinceTrim_ = 0;
};

bool GLDevice::Init(int w, int h) {
    if (!window_.Handle()) return false;
    glfwMakeContextCurrent(window_.Handle());
    const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!vendor || !renderer || !version) return false;
    describe_ = std::string(vendor) + " / " + renderer + " / " + version;
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3) return false;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexSize_);

    glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &maxLayers_);
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &max3DSize_);
    GLint minor = 0;
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    bool clipControl = major > 4 || (major == 4 && minor >= 5);
    bool releaseCompiler = major > 4 || (major == 4 && minor >= 1);
    GLint extensions = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    for (GLint i = 0; i < extensions && !(clipControl && releaseCompiler); ++i) {
        const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (!e) continue;
        clipControl = clipControl || std::strcmp(e, "GL_ARB_clip_control") == 0;
        releaseCompiler = releaseCompiler || std::strcmp(e, "GL_ARB_ES2_compatibility") == 0;
    }
    if (clipControl)
        clipControl_ = reinterpret_cast<void(APIENTRYP)(GLenum, GLenum)>(glfwGetProcAddress("glClipControl"));
    // The context may have been another device's, left with the origin at the top.
    if (clipControl_) clipControl_(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);

    if (!layered_.Make(kArraySampler) || !plain_.Make(kPlainSampler)) return false;
    // Dual-source blending where the driver offers a target for it; else a draw per blend state.
    GLint dualTargets = 0;
    glGetIntegerv(GL_MAX_DUAL_SOURCE_DRAW_BUFFERS, &dualTargets);
    canKeep_ = dualTargets >= 1 && layeredKeep_.Make(kArraySamplerKeep) && plainKeep_.Make(kPlainSamplerKeep);
    keep_ = canKeep_;
    composite_ = Link("", kCompositeVertexShader, "", kCompositeFragmentShader);
    if (!composite_) return false;
    glUseProgram(composite_);
    glUniform1i(glGetUniformLocation(composite_, "uTex"), 0);
    compositeClear_ = glGetUniformLocation(composite_, "uClear");
    compositeFlip_ = glGetUniformLocation(composite_, "uFlip");
    copy_ = Link("", kCopyVertexShader, "", kCopyFragmentShader);
    if (!copy_) return false;
    glUseProgram(copy_);
    glUniform1i(glGetUniformLocation(copy_, "uTex"), 0);

    // Every program is linked: the compiler's own tables (over 6 MB in Mesa's software driver)
    // can go. GL sets them up again should anything be compiled later.
    if (releaseCompiler) {
        if (auto release = reinterpret_cast<void(APIENTRYP)()>(glfwGetProcAddress("glReleaseShaderCompiler")))
            release();
    }

    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, kRingBytes, nullptr, GL_STREAM_DRAW);

    glGenVertexArrays(1, &vaoQuad_);
    glBindVertexArray(vaoQuad_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GLVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    // ARGB words are B, G, R, A in memory.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GLVertex), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GLVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(GLVertex), reinterpret_cast<void*>(20));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, sizeof(GLVertex), reinterpret_cast<void*>(24));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 3, GL_FLOAT, GL_FALSE, sizeof(GLVertex), reinterpret_cast<void*>(28));

    glGenVertexArrays(1, &vaoPoint_);
    glBindVertexArray(vaoPoint_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(PointVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PointVertex), reinterpret_cast<void*>(12));
    glVertexAttrib2f(2, 0.0f, 0.0f);
    glVertexAttrib1f(3, 0.0f);
    glVertexAttrib3f(5, 0.0f, 0.0f, 0.0f);
    glGenVertexArrays(1, &vaoEmpty_);

    glGenSamplers(1, &sampler_);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindSampler(0, sampler_);
    glGenSamplers(1, &copySampler_);
    glSamplerParameteri(copySampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(copySampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(copySampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(copySampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const uint32_t whiteTexel = 0xFFFFFFFFu;
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &whiteTexel);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_PROGRAM_POINT_SIZE);
    // Our targets store the top row first, so the lower-left origin keeps point textures upright.
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);

    sceneTex_.renderTarget = true;
    return ResizeTargets(w, h);
}

bool GLDevice::MakeTarget(GLTarget& t, int w, int h) {
    glGenTextures(1, &t.tex);
    glBindTexture(GL_TEXTURE_2D, t.tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, bound_);
    return ok;
}

void GLDevice::FreeTarget(GLTarget& t) {
    if (t.fbo && t.fbo == bound_) bound_ = 0;  // GL falls back to the window
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.tex) glDeleteTextures(1, &t.tex);
    t = GLTarget{};
}

bool GLDevice::ResizeTargets(int w, int h) {
    if (w < 1 || h < 1 || w > maxTexSize_ || h > maxTexSize_) return false;
    FlushBatch();
    GLTarget scene;
    if (!MakeTarget(scene, w, h)) {
        // The old targets stay, so the game keeps drawing somewhere.
        LogLine("render target " + std::to_string(w) + "x" + std::to_string(h) + " incomplete");
        FreeTarget(scene);
        return false;
    }
    sceneClearPending_ = sceneIsLayer_ = restFromLayer_ = false;
    fresh_ = {};
    drawn_.clear();
    shownGen_ = 0;
    held_ = {};
    FreeTarget(scene_);
    // Made at the size when a pass needs it (not while the window is drawn straight).
    FreeTarget(back_);
    DropLayerCache();
    scene_ = scene;
    w_ = w;
    h_ = h;
    sceneTex_.w = w;
    sceneTex_.h = h;
    sceneTex_.glName = scene_.tex;
    sceneTex_.dirty = false;
    toWindow_ = shownDirect_ = backHoldsLast_ = false;
    clip_ = {};
    BindDraw(scene_.fbo);
    return true;
}

void GLDevice::ApplyClip(bool window) {
    if (clip_.Empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(clip_.x0, window ? h_ - clip_.y1 : clip_.y0, clip_.x1 - clip_.x0, clip_.y1 - clip_.y0);
}

bool GLDevice::BeginPartialFrame(const PixelRect& part) {
    if (window_.IsGone()) return false;
    // Shown one to one where the last frame was: a part copied or swapped goes out at that size.
    if (!WindowAtTargetSize()) return false;
    const PixelRect c = part.Meet(Whole());
    if (c.Empty()) return false;
    FlushBatch();
    clip_ = c;
    parts_.assign(1, c);
    partsFromClear_ = sceneClearPending_;
    partsFromLayer_ = sceneIsLayer_;
    // The scene's waiting clear or layer copy stays waiting, and is made within the part alone
    // if anything needs it; a scene that is the layer's copy is shown from the layer. The scene's
    // texels outside the part are neither the layer's nor its composite from here on.
    fresh_ = {};
    drawn_.clear();
    restFromLayer_ = false;
    shownGen_ = 0;
    BindDraw(bound_);
    return true;
}

bool GLDevice::KeepScene() {
    if (clip_.Empty() || !HoldsScene(clip_)) return false;
    FlushBatch();
    // Kept for the frame's next parts too (NextPart starts each from what the first began with).
    sceneClearPending_ = sceneIsLayer_ = partsFromClear_ = partsFromLayer_ = false;
    fresh_ = {};
    sceneKept_ = true;
    return true;
}

void GLDevice::NextPart(const PixelRect& part) {
    const PixelRect c = part.Meet(Whole());
    if (clip_.Empty() || c.Empty()) return;
    FlushBatch();
    clip_ = c;
    parts_.push_back(c);
    // The scene starts again as it did for the first part; what was made of it there stays.
    sceneClearPending_ = partsFromClear_;
    sceneIsLayer_ = partsFromLayer_;
    fresh_ = {};
    drawn_.clear();
    BindDraw(scene_.fbo);
}

void GLDevice::BindDraw(GLuint fbo) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, w_, h_);
    bound_ = fbo;
    ApplyClip(fbo == 0);
    const bool upperLeft = fbo == 0 && clipControl_;
    if (upperLeft != upperLeft_) {
        upperLeft_ = upperLeft;
        clipControl_(upperLeft ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        // Point sprites keep their texture upright in either.
        glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, upperLeft ? GL_UPPER_LEFT : GL_LOWER_LEFT);
    }
}

void GLDevice::SettleScene() {
    if (sceneIsLayer_) {
        FillFromLayer(Whole());
    } else if (sceneClearPending_) {
        FlushBatch();
        const GLuint was = bound_;
        if (was != scene_.fbo) BindDraw(scene_.fbo);
        held_ = {};
        Clear(sceneClearArgb_);
        if (was != scene_.fbo) BindDraw(was);
        shownGen_ = 0;
        restFromLayer_ = false;
    }
    sceneClearPending_ = sceneIsLayer_ = false;
    fresh_ = {};
}

void GLDevice::FillFromLayer(PixelRect a) {
    FlushBatch();
    CopyFromLayer(a);
}

void GLDevice::CopyFromLayer(PixelRect a) {
    if (fresh_.Empty() && restFromLayer_ && layerGen_ == lastShowGen_) RestoreFromLayer();
    a = {std::max(a.x0, 0), std::max(a.y0, 0), std::min(a.x1, w_), std::min(a.y1, h_)};
    // A partial frame changes nothing outside its part, so all of the part goes at once: one
    // copy, whatever is drawn over it next.
    if (!clip_.Empty()) a = a.Meet(clip_).Empty() ? PixelRect{} : clip_;
    if (a.Empty() || fresh_.Holds(a)) return;
    const PixelRect f = fresh_;
    const PixelRect n = f.Join(a);
    // n less f, copies of texels as they are (same size and format, nearest); f keeps what was
    // drawn over it.
    PixelRect parts[4];
    BandsAround(n, f, parts);
    if (n == Whole()) shownGen_ = 0;
    shownRaw_ = shownRaw_.Join(n);
    CopyRects(parts, 4);
    fresh_ = n;
}

GLint GLDevice::BeginCopy(GLuint tex) {
    const GLVertex quad[4] = {{-1, -1, 0xFFFFFFFFu, 0, 0, 0, 0}, {1, -1, 0xFFFFFFFFu, 1, 0, 0, 0},
                              {-1, 1, 0xFFFFFFFFu, 0, 1, 0, 0}, {1, 1, 0xFFFFFFFFu, 1, 1, 0, 0}};
    const GLintptr at = Upload(quad, sizeof quad);
    glUseProgram(copy_);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glBindSampler(0, copySampler_);
    glBindVertexArray(vaoQuad_);
    return GLint(at / GLintptr(sizeof(GLVertex)));
}

void GLDevice::CopyRects(const PixelRect* rects, int n) {
    bool any = false;
    for (int i = 0; i < n; ++i) any = any || !rects[i].Empty();
    if (!any) return;
    held_ = {};
    // Quads, not framebuffer blits: Mesa's software rasteriser makes a blit wait for every draw
    // before it and copies on this thread, where a quad joins the other draws.
    const GLuint was = bound_;
    if (was != scene_.fbo) BindDraw(scene_.fbo);
    const GLint first = BeginCopy(layer_.tex);
    glEnable(GL_SCISSOR_TEST);
    for (int i = 0; i < n; ++i) {
        // Within this frame's part, if it has one.
        const PixelRect r = clip_.Empty() ? rects[i] : rects[i].Meet(clip_);
        if (r.Empty()) continue;
        glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
        glDrawArrays(GL_TRIANGLE_STRIP, first, 4);
    }
    glBindSampler(0, sampler_);
    if (was != scene_.fbo) BindDraw(was);
    else ApplyClip(false);
    // The batch on its way out was applied before this: again (a mixed one is, when sent).
    if (!batch_.empty() && !batchKeep_) Apply(batchState_, false, 1.0f);
}

void GLDevice::RestoreFromLayer() {
    restFromLayer_ = false;
    // Around what was drawn, so a dragged piece's trail does not grow the part composited
    // again frame after frame; but the whole scene when the last frame took it all for draws
    // too large to be composited apart (they keep it so, with nothing more to copy).
    PixelRect b;
    for (const PixelRect& d : lastDrawn_) b = b.Join(d);
    b = b.Meet(lastFresh_);
    const PixelRect claim = lastFresh_ == Whole() && 2 * b.Area() >= Whole().Area() ? lastFresh_ : b;
    if (claim.Empty()) return;
    std::vector<PixelRect> parts;
    for (const PixelRect& d : lastDrawn_) parts.push_back(d.Meet(claim));
    CopyRects(parts.data(), int(parts.size()));
    fresh_ = claim;
    shownRaw_ = shownRaw_.Join(fresh_);
}

PixelRect GLDevice::Covered(const Affine& m, const float* xy, int n, int stride, float pad) const {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < n; ++i, xy += stride) {
        const float x = m.a * xy[0] + m.c * xy[1] + m.tx, y = m.b * xy[0] + m.d * xy[1] + m.ty;
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    // Anything not finite or far outside: the whole target.
    if (!(x0 >= -1e6f && y0 >= -1e6f && x1 <= 1e6f && y1 <= 1e6f)) return Whole();
    return {int(std::floor(x0 - pad)), int(std::floor(y0 - pad)), int(std::ceil(x1 + pad)) + 1,
            int(std::ceil(y1 + pad)) + 1};
}

void GLDevice::BeforeDraw(const State& st, const PixelRect& area) {
    if (st.tex == &sceneTex_ && (sceneClearPending_ || sceneIsLayer_)) {
        SettleScene();
        // Sampled after it was shown (the magnifier's lens), the scene is now whole in its target:
        // a later frame over the same scene may keep it there and sample it again.
        if (sceneShown_ && clip_.Empty()) {
            held_ = Whole();
            heldGen_ = layerGen_;
            heldClear_ = sceneClearArgb_;
        }
    } else if (bound_ == scene_.fbo) {
        if (sceneClearPending_) SettleScene();
        else if (sceneIsLayer_) {
            // Copied when the batch goes out, before any of its draws: a run of draws over the
            // copy (a dragged group) stays one draw.
            wanted_ = wanted_.Join(area);
            // Many draws: their common bounds instead (any part of fresh_ may be copied again).
            if (drawn_.size() >= kMaxDrawn) {
                PixelRect b;
                for (const PixelRect& r : drawn_) b = b.Join(r);
                drawn_.assign(1, b);
            }
            drawn_.push_back(area);
        }
    }
}

bool GLDevice::WindowAtTargetSize() const {
    const Size fb = window_.FramebufferSize();
    return fb.w == w_ && fb.h == h_ && presentedFb_.w == w_ && presentedFb_.h == h_;
}

bool GLDevice::PassToWindow() const { return clipControl_ && !window_.IsGone() && WindowAtTargetSize(); }

int GLDevice::BufferAge() {
    if (window_.IsGone() || !WindowAtTargetSize()) return 0;
    // Our own back buffer is copied whole into the window at each swap: it has only to hold the
    // last frame presented.
    if (!PassToWindow()) return backHoldsLast_ && back_.fbo ? 1 : 0;
    return window_.BackBufferAge();
}

GLuint GLDevice::BackBufferFbo() {
    shownDirect_ = false;
    toWindow_ = PassToWindow();
    passFb_ = window_.FramebufferSize();
    if (toWindow_) {
        // Its memory goes back before the window's buffers grow to this size at the first pass
        // drawn there (the last frame was presented from it).
        FreeTarget(back_);
        backHoldsLast_ = false;
        return 0;
    }
    if (!back_.fbo) backHoldsLast_ = false;
    if (!back_.fbo && !MakeTarget(back_, w_, h_)) {
        // Without memory for it the window is drawn anyway, wrong in size rather than blank.
        LogLine("back buffer target " + std::to_string(w_) + "x" + std::to_string(h_) + " incomplete");
        FreeTarget(back_);
        toWindow_ = true;
        return 0;
    }
    return back_.fbo;
}

void GLDevice::FlushDeadTextures() {
    std::vector<uint32_t> dead = TakeDeadTextureNames(id_);
    if (!dead.empty()) glDeleteTextures(GLsizei(dead.size()), dead.data());
}

void GLDevice::BeginTarget(TargetId target, uint32_t clearArgb) {
    FlushBatch();
    FlushDeadTextures();
    if (target == TargetId::Scene) {
        ++frame_;
        // A screen's first frames upload its images and let their copies go: a few
        // milliseconds once, instead of the pages staying taken.
        if (droppedSinceTrim_ >= kTrimAfterBytes) {
            ReleaseFreeMemory();
            droppedSinceTrim_ = 0;
        }
        BindDraw(scene_.fbo);
        sceneClearPending_ = true;
        sceneIsLayer_ = sceneKept_ = sceneShown_ = false;
        fresh_ = {};
        sceneClearArgb_ = clearArgb;
        return;
    }
    SettleScene();  // the scene is shown as it is, drawn or not
    BindDraw(BackBufferFbo());
    Clear(clearArgb);
}

void GLDevice::Clear(uint32_t clearArgb) {
    glClearColor(float((clearArgb >> 16) & 0xFF) / 255.0f, float((clearArgb >> 8) & 0xFF) / 255.0f,
                 float(clearArgb & 0xFF) / 255.0f, float(clearArgb >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

bool GLDevice::BeginLayerCache(uint32_t clearArgb) {
    FlushBatch();
    FlushDeadTextures();
    if (sceneIsLayer_) SettleScene();  // the cache is about to change
    if (!layer_.fbo) {
        // A screen's first frame: the free pages its images' copies left go back first.
        ReleaseFreeMemory();
        droppedSinceTrim_ = 0;
        const GLuint was = bound_;
        if (!MakeTarget(layer_, w_, h_)) {
            FreeTarget(layer_);
            // Draws go on where they went: the caller draws the run straight instead.
            BindDraw(was);
            return false;
        }
        layerId_ = NewLayerCacheId();
    }
    // The scene's own clear still waits: the copy of the cache will cover it.
    layerGen_ = NewLayerCacheId();
    BindDraw(layer_.fbo);
    Clear(clearArgb);
    return true;
}

void GLDevice::CopyLayerCacheToScene() {
    FlushBatch();
    if (layer_.fbo) {
        // Every texel will come from the cache: no clear, and no copy until one is needed.
        sceneClearPending_ = false;
        sceneIsLayer_ = true;
        fresh_ = {};
    }
    BindDraw(scene_.fbo);
}

void GLDevice::DropLayerCache() {
    if (sceneIsLayer_) SettleScene();
    FlushBatch();
    FreeTarget(layer_);
    shownGen_ = 0;
    restFromLayer_ = false;
    layerId_ = 0;
}

std::size_t GLDevice::LetGoIdleTextures(int frames) {
    std::size_t freed = 0;
    ForEachRemakeable([&](Texture* t) {
        if (t->lastUse + uint64_t(std::max(frames, 0)) <= frame_) freed += LetGoOf(t);
    });
    return freed;
}

std::size_t GLDevice::LetGoOf(Texture* t) {
    if (!t || !t->remake || !t->asMade) return 0;
    std::size_t freed = Device::LetGoOf(t);
    // Only a name this device made: another context's number may name something else here.
    if (t->glName && t->glOwner == id_) {
        FlushBatch();
        glDeleteTextures(1, &t->glName);
        t->glName = 0;
        t->glOwner = 0;
        t->dirty = true;
        freed += std::size_t(t->w) * std::size_t(t->h) * 4;
    }
    return freed;
}

bool GLDevice::FromArray(const Texture* t) const {
    if (!t || !t->array) return false;
    const TextureArray& a = *t->array;
    return a.layers <= maxLayers_ && a.w <= max3DSize_ && a.h <= max3DSize_;
}

GLuint GLDevice::ArrayName(Texture* t) {
    TextureArray& a = *t->array;
    if (!a.glName) {
        // Every layer at once; those alive are then up to date.
        glGenTextures(1, &a.glName);
        a.glOwner = id_;
        glBindTexture(GL_TEXTURE_2D_ARRAY, a.glName);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, a.w, a.h, a.layers, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, a.texels.get());
        for (Texture* layer : a.live)
            if (layer) layer->dirty = false;
        if (!a.keepTexels) a.texels.reset();
        return a.glName;
    }
    if (t->dirty && t->Texels()) {
        glBindTexture(GL_TEXTURE_2D_ARRAY, a.glName);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, t->layer, a.w, a.h, 1, GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, t->Texels());
        t->dirty = false;
    }
    return a.glName;
}

GLuint GLDevice::TextureName(const Texture* ct) {
    if (!ct) return white_;
    auto* t = const_cast<Texture*>(ct);
    if (t->renderTarget) return t->glName ? t->glName : white_;
    if (FromArray(t)) return ArrayName(t);
    if (t->remake) t->lastUse = frame_;
    // Uploaded and unchanged: the CPU copy may have been let go.
    if (t->glName && !t->dirty) return t->glName;
    // Let go of while idle: made again for the upload.
    if (!t->Texels()) t->RestoreCopy();
    const uint32_t* texels = t->Texels();
    if (t->w < 1 || t->h < 1 || !texels ||
        (!t->array && t->texels.size() < std::size_t(t->w) * std::size_t(t->h)))
        return white_;
    if (!t->glName) {
        glGenTextures(1, &t->glName);
        t->glOwner = id_;
        glBindTexture(GL_TEXTURE_2D, t->glName);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->w, t->h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     texels);
    } else {
        glBindTexture(GL_TEXTURE_2D, t->glName);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->w, t->h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                        texels);
    }
    t->dirty = false;
    t->opaque = AllOpaque(texels, std::size_t(t->w) * std::size_t(t->h));
    // GL holds the texels now; a loaded image makes its copy again when someone reads it.
    if (t->DropCopy()) droppedSinceTrim_ += std::size_t(t->w) * std::size_t(t->h) * 4;
    return t->glName;
}

void GLDevice::Apply(const State& st, bool points, float pointSize, bool keepBlend, bool premul) {
    const bool layered = FromArray(st.tex);
    const bool keep = keepBlend && st.blend;
    const Program& p = layered ? (keep ? layeredKeep_ : layered_) : (keep ? plainKeep_ : plain_);
    glUseProgram(p.name);
    glUniform3f(p.row0, st.world.a, st.world.c, st.world.tx);
    glUniform3f(p.row1, st.world.b, st.world.d, st.world.ty);
    glUniform2f(p.target, float(w_), float(h_));
    glUniform1f(p.pointSize, std::clamp(pointSize, 1.0f, 64.0f));
    glUniform1i(p.add, st.op == ColorOp::Add ? 1 : 0);
    glUniform1i(p.points, points ? 1 : 0);
    premul = premul && keep;
    if (p.premul >= 0) glUniform1i(p.premul, premul ? 1 : 0);
    if (st.blend) {
        glEnable(GL_BLEND);
        // Alpha is blended with the same factors as colour, as the fixed-function pipe did.
        glBlendFunc(premul ? GL_ONE : GL_SRC_ALPHA,
                    keep ? GL_ONE_MINUS_SRC1_COLOR : st.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    GLint filter = st.linear ? GL_LINEAR : GL_NEAREST;
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, filter);
    glActiveTexture(GL_TEXTURE0);
    const GLuint name = TextureName(st.tex);
    glBindTexture(layered ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D, name);
}

GLintptr GLDevice::Upload(const void* data, GLsizeiptr bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    GLintptr at = (ringPos_ + kAlign - 1) / kAlign * kAlign;
    if (at + bytes > kRingBytes) {
        // Orphan the store: pending draws keep the old one, so nothing they read is rewritten.
        glBufferData(GL_ARRAY_BUFFER, std::max(kRingBytes, bytes), nullptr, GL_STREAM_DRAW);
        at = 0;
    }
    void* p = glMapBufferRange(GL_ARRAY_BUFFER, at, bytes,
                               GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (p) {
        std::memcpy(p, data, std::size_t(bytes));
        glUnmapBuffer(GL_ARRAY_BUFFER);
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, at, bytes, data);
    }
    ringPos_ = at + bytes;
    return at;
}

bool GLDevice::Batches(const State& st, uint8_t wrap) const {
    if (batch_.empty() || wrap != batchWrap_) return false;
    const State& b = batchState_;
    const Affine& m = st.world;
    const Affine& n = b.world;
    // With the blend in the vertices, blended draws of any mode go together.
    const bool modes = keep_ && st.blend && b.blend;
    if (st.blend != b.blend || (!modes && (st.additive != b.additive || st.op != b.op)) ||
        st.linear != b.linear || m.a != n.a || m.b != n.b || m.c != n.c || m.d != n.d ||
        m.tx != n.tx || m.ty != n.ty)
        return false;
    // Layers of one array share its GL texture; any other texture batches only with itself.
    const bool layered = FromArray(st.tex);
    if (layered ? !FromArray(b.tex) || st.tex->array != b.tex->array : st.tex != b.tex) return false;
    // The same texture, bound as it was: not freed and remade at the same address, and not
    // changed since the batch uploaded it.
    if (const Texture* t = st.tex; t && !t->renderTarget &&
                                   (t->dirty || (layered ? t->array->glName : t->glName) != batchTex_))
        return false;
    return true;
}

void GLDevice::FlushBatch() {
    if (!wanted_.Empty()) {
        const PixelRect a = wanted_;
        wanted_ = {};
        CopyFromLayer(a);
    }
    if (batch_.empty()) return;
    if (batchKeep_) Apply(batchState_, false, 1.0f, true, batchMerged_);
    GLintptr at = Upload(batch_.data(), GLsizeiptr(batch_.size() * sizeof(GLVertex)));
    glBindVertexArray(vaoQuad_);
    glDrawArrays(GL_TRIANGLES, GLint(at / GLintptr(sizeof(GLVertex))), GLsizei(batch_.size()));
    batch_.clear();
    batchKeep_ = false;
    batchMerged_ = false;
    shadowAt_ = kNoShadow;
}

void GLDevice::AddVertices(std::vector<GLVertex>& to, const Vertex* verts, int nv,
                           const uint16_t* idx, int ni, const State& st) {
    const float layer = FromArray(st.tex) ? float(st.tex->layer) : 0.0f;
    const float blend = BlendBits(st);
    for (int i = 0; i < ni; ++i) {
        const int k = idx ? idx[i] : i;
        if (k >= nv) continue;
        const Vertex& v = verts[k];
        to.push_back({v.x, v.y, v.argb, v.u, v.v, layer, blend});
    }
}

void GLDevice::SetWrap(uint8_t wrap) {
    if (wrap == wrap_) return;
    wrap_ = wrap;
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, (wrap & 1) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, (wrap & 2) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
}

bool GLDevice::Covers(const State& st, bool opaqueColours, const Vertex* verts, int nv) const {
    if (!coverUnblended_ || !st.blend || st.additive || !opaqueColours) return false;
    const Texture* t = st.tex;
    if (t && (t->renderTarget || FromArray(t) || t->dirty || !t->glName || !t->opaque)) return false;
    return Covered(st.world, &verts[0].x, nv, int(sizeof(Vertex) / sizeof(float)), 0).Meet(Whole()).Area() >=
           kCoverMinArea;
}

void GLDevice::DrawTriangles(const State& given, const Vertex* verts, int nv, const uint16_t* idx, int ni) {
    if (ni <= 0) return;
    // An axis whose coordinates all stay on the texture is clamped: filtered sampling at the
    // picture's edge then never takes texels of its opposite edge (a cursor's last column took
    // the tip's outline, a rim tile's felt edge took the rim). An axis past the texture repeats.
    constexpr float kSlack = 1.0f / 1024.0f;
    uint8_t wrap = 3;
    bool any = false, opaqueColours = true;
    for (int i = 0; i < ni; ++i) {
        if (idx[i] >= nv) continue;
        any = true;
        const Vertex& v = verts[idx[i]];
        if (v.u < -kSlack || v.u > 1.0f + kSlack) wrap &= uint8_t(~1u);
        if (v.v < -kSlack || v.v > 1.0f + kSlack) wrap &= uint8_t(~2u);
        opaqueColours = opaqueColours && v.argb >> 24 == 0xFF;
    }
    if (!any) return;
    // Unblended, the driver need not read the target, and may leave out what the draw hides.
    State st = given;
    if (Covers(given, opaqueColours, verts, nv)) st.blend = false;
    if ((sceneClearPending_ || sceneIsLayer_) && (bound_ == scene_.fbo || st.tex == &sceneTex_))
        BeforeDraw(st, Covered(st.world, &verts[0].x, nv, int(sizeof(Vertex) / sizeof(float)), 2));
    if (bound_ == scene_.fbo) held_ = {};
    if (!Batches(st, wrap)) {
        FlushBatch();
        // Applied now, so the texture is uploaded as it is at this draw.
        Apply(st, false, 1.0f);
        SetWrap(wrap);
        batchState_ = st;
        batchWrap_ = wrap;
        batchTex_ = st.tex ? TextureName(st.tex) : 0;
    } else if (st.additive != batchState_.additive || st.op != batchState_.op) {
        batchKeep_ = true;
    }
    if (MergeShadow(st, verts, nv, idx, ni)) return;
    const std::size_t at = batch_.size();
    AddVertices(batch_, verts, nv, idx, ni, st);
    const Vertex* q[4];
    // A shadow: black, partly see-through, all of one colour.
    const bool shadow = st.shadowOfNext && SpriteQuad(st, verts, nv, idx, ni, q) &&
                        (verts[0].argb & 0xFFFFFFu) == 0 && verts[0].argb >> 24 != 0 &&
                        verts[1].argb == verts[0].argb && verts[2].argb == verts[0].argb &&
                        verts[3].argb == verts[0].argb;
    shadowAt_ = shadow ? at : kNoShadow;
}

bool GLDevice::SpriteQuad(const State& st, const Vertex* verts, int nv, const uint16_t* idx, int ni,
                          const Vertex* corner[4]) {
    if (!st.blend || st.additive || st.op != ColorOp::Modulate || nv != 4 || ni != 6 || !idx) return false;
    const Vertex* v = verts;
    const float u0 = std::min({v[0].u, v[1].u, v[2].u, v[3].u}), u1 = std::max({v[0].u, v[1].u, v[2].u, v[3].u});
    const float v0 = std::min({v[0].v, v[1].v, v[2].v, v[3].v}), v1 = std::max({v[0].v, v[1].v, v[2].v, v[3].v});
    if (!(u1 > u0) || !(v1 > v0)) return false;
    // Each vertex at its own corner of the texture's rectangle: 0 (u0, v0), 1 (u1, v0),
    // 2 (u0, v1), 3 (u1, v1).
    for (int k = 0; k < 4; ++k) corner[k] = nullptr;
    for (int i = 0; i < 4; ++i) {
        if ((v[i].u != u0 && v[i].u != u1) || (v[i].v != v0 && v[i].v != v1)) return false;
        const int k = (v[i].u == u1 ? 1 : 0) + (v[i].v == v1 ? 2 : 0);
        if (corner[k]) return false;
        corner[k] = &v[i];
    }
    // Two triangles that share a diagonal cover the quad once.
    int uses[4] = {0, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        if (idx[i] >= 4) return false;
        ++uses[idx[i]];
    }
    const int a = idx[0], b = idx[1], c = idx[2];
    if (a == b || b == c || a == c) return false;
    int twice = 0;
    for (int i = 0; i < 4; ++i) twice += uses[i] == 2;
    if (twice != 2) return false;
    int ends[2], n = 0;
    for (int i = 0; i < 4; ++i)
        if (uses[i] == 2) ends[n++] = i;
    const Vertex* e0 = &v[ends[0]];
    const Vertex* e1 = &v[ends[1]];
    if (e0->u == e1->u || e0->v == e1->v) return false;  // a side, not the diagonal
    return true;
}

bool GLDevice::MergeShadow(const State& st, const Vertex* verts, int nv, const uint16_t* idx, int ni) {
    if (!keep_ || shadowAt_ == kNoShadow || shadowAt_ + 6 != batch_.size()) return false;
    const Vertex* q[4];
    if (!SpriteQuad(st, verts, nv, idx, ni, q)) return false;
    const uint32_t argb = verts[0].argb;
    for (int i = 1; i < 4; ++i)
        if (verts[i].argb != argb) return false;
    // The quad over both samples each texture off its own quad, where it must be clear: the
    // texels past a trimmed quad are (see Texture::content), and so are those past the
    // texture's edge, however addressed, when no content reaches an edge.
    const Texture* t = st.tex;
    if (!t || t->renderTarget || !t->contentKnown || t->content.x0 < 1 || t->content.y0 < 1 ||
        t->content.x1 > t->w - 2 || t->content.y1 > t->h - 2)
        return false;
    const float layer = FromArray(st.tex) ? float(st.tex->layer) : 0.0f;
    // The shadow went into the batch as this draw would: vertex for vertex, shifted.
    const GLVertex* sh = &batch_[shadowAt_];
    const float dx = sh[0].x - verts[idx[0]].x, dy = sh[0].y - verts[idx[0]].y;
    constexpr float kSame = 1.0f / 256.0f;  // a shift of the whole quad, within rounding
    for (int i = 0; i < 6; ++i) {
        const Vertex& p = verts[idx[i]];
        if (sh[i].u != p.u || sh[i].v != p.v || sh[i].layer != layer || sh[i].blend != 0.0f ||
            std::fabs(sh[i].x - p.x - dx) > kSame || std::fabs(sh[i].y - p.y - dy) > kSame)
            return false;
    }
    // The quad's sides per unit of u and of v; a parallelogram (so one affine map of texture
    // coordinates to positions).
    const float du = q[1]->u - q[0]->u, dv = q[2]->v - q[0]->v;
    const float eux = (q[1]->x - q[0]->x) / du, euy = (q[1]->y - q[0]->y) / du;
    const float evx = (q[2]->x - q[0]->x) / dv, evy = (q[2]->y - q[0]->y) / dv;
    const float det = eux * evy - euy * evx;
    if (!(std::fabs(det) > 1e-6f) || std::fabs(q[3]->x - (q[1]->x + q[2]->x - q[0]->x)) > kSame ||
        std::fabs(q[3]->y - (q[1]->y + q[2]->y - q[0]->y)) > kSame)
        return false;
    // The shift in texture coordinates: the shadow's texel at a point is the piece's texel at
    // the point less the shift.
    const float su = (dx * evy - dy * evx) / det, sv = (eux * dy - euy * dx) / det;
    const float u0 = std::min(q[0]->u, q[0]->u + su), u1 = std::max(q[1]->u, q[1]->u + su);
    const float v0 = std::min(q[0]->v, q[0]->v + sv), v1 = std::max(q[2]->v, q[2]->v + sv);
    const float shadowAlpha = float(sh[0].argb >> 24) / 255.0f;
    auto corner = [&](float u, float v) {
        const float a = u - q[0]->u, b = v - q[0]->v;
        return GLVertex{q[0]->x + a * eux + b * evx, q[0]->y + a * euy + b * evy, argb, u, v, layer, 0.0f,
                        su, sv, shadowAlpha};
    };
    // The quad over both, as two triangles on its diagonal.
    const GLVertex c[4] = {corner(u0, v0), corner(u1, v0), corner(u0, v1), corner(u1, v1)};
    const int order[6] = {0, 2, 3, 0, 3, 1};
    GLVertex* out = &batch_[shadowAt_];
    for (int i = 0; i < 6; ++i) out[i] = c[order[i]];
    batchKeep_ = true;
    batchMerged_ = true;
    shadowAt_ = kNoShadow;
    ++shadowsPaired_;
    return true;
}

void GLDevice::DrawLines(const State& st, const Vertex* verts, int nv) {
    if (nv < 2) return;
    if ((sceneClearPending_ || sceneIsLayer_) && (bound_ == scene_.fbo || st.tex == &sceneTex_))
        BeforeDraw(st, Covered(st.world, &verts[0].x, nv, int(sizeof(Vertex) / sizeof(float)), 2));
    if (bound_ == scene_.fbo) held_ = {};
    FlushBatch();
    Apply(st, false, 1.0f);
    SetWrap(0);
    lines_.clear();
    AddVertices(lines_, verts, nv, nullptr, nv, st);
    GLintptr at = Upload(lines_.data(), GLsizeiptr(lines_.size() * sizeof(GLVertex)));
    glBindVertexArray(vaoQuad_);
    glDrawArrays(GL_LINES, GLint(at / GLintptr(sizeof(GLVertex))), GLsizei(lines_.size()));
}

void GLDevice::DrawPoints(const State& st, const PointVertex* pts, int n, float pointSize) {
    if (n <= 0) return;
    if ((sceneClearPending_ || sceneIsLayer_) && (bound_ == scene_.fbo || st.tex == &sceneTex_))
        BeforeDraw(st, Covered(st.world, &pts[0].x, n, int(sizeof(PointVertex) / sizeof(float)),
                               std::clamp(pointSize, 1.0f, 64.0f) / 2 + 2));
    if (bound_ == scene_.fbo) held_ = {};
    FlushBatch();
    Apply(st, true, pointSize);
    SetWrap(0);
    glVertexAttrib1f(4, BlendBits(st));
    GLintptr at = Upload(pts, GLsizeiptr(n) * GLsizeiptr(sizeof(PointVertex)));
    glBindVertexArray(vaoPoint_);
    glDrawArrays(GL_POINTS, GLint(at / GLintptr(sizeof(PointVertex))), n);
}

void GLDevice::ShowScene(const State& st, uint32_t clearArgb) {
    const Affine& m = st.world;
    const bool plain = st.tex == &sceneTex_ && st.blend && !st.additive && st.op == ColorOp::Modulate &&
                       m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.tx == 0 && m.ty == 0;
    if (!plain) {
        Device::ShowScene(st, clearArgb);
        return;
    }
    // One pass instead of a clear and a blended copy of the whole target.
    FlushBatch();
    FlushDeadTextures();
    sceneShown_ = true;
    const uint32_t sceneAlpha = sceneClearArgb_ >> 24;
    if (sceneClearPending_ && (sceneAlpha == 0 || sceneAlpha == 0xFF)) {
        // Nothing drawn into the scene: its composite is one colour, exactly the scene's clear
        // colour when that is opaque and clearArgb when it is clear. The scene is left alone.
        BindDraw(BackBufferFbo());
        Clear(sceneAlpha == 0xFF ? sceneClearArgb_ : clearArgb);
        held_ = {};
        sceneKept_ = false;
        lastShowGen_ = layerGen_;
        restFromLayer_ = false;
        lastFresh_ = {};
        lastDrawn_.clear();
        drawn_.clear();
        return;
    }
    if (sceneClearPending_) SettleScene();
    const GLuint to = BackBufferFbo();
    // A scene that is the layer cache with a small part drawn over it (a dragged piece): the
    // cache's own composite, kept from frame to frame, then that part composited again. Not
    // while the cache changes from one frame to the next.
    const bool steady = layerGen_ == lastShowGen_;
    lastShowGen_ = layerGen_;
    // Every draw over the scene since the cache was copied went through BeforeDraw while it
    // was the cache's copy, so only drawn_ differs from the cache within fresh_.
    // A partial frame made the scene within its part alone.
    const bool partial = !clip_.Empty();
    restFromLayer_ = sceneIsLayer_ && !partial;
    lastFresh_ = fresh_;
    lastDrawn_.swap(drawn_);
    drawn_.clear();
    const bool part = sceneIsLayer_ && steady && to == 0 && !partial && 2 * fresh_.Area() < (long long)w_ * h_;
    if (part) ShowLayerAroundFresh(clearArgb);
    if (sceneIsLayer_ && !part && !fresh_.Empty()) {
        SettleScene();
        // Every texel outside what was drawn is the cache's now.
        lastFresh_ = Whole();
    }
    BindDraw(to);
    if (part) {
        held_ = {};
        sceneKept_ = false;
        // A textured quad, not a framebuffer blit: Mesa's software rasteriser runs the blit
        // through its general blitter, measurably slower. Clip y -1 is the target's row 0 here.
        glDrawArrays(GL_TRIANGLE_STRIP, BeginCopy(scene_.tex), 4);
        glBindSampler(0, sampler_);
        if (fresh_.Empty()) return;
        glEnable(GL_SCISSOR_TEST);
        glScissor(fresh_.x0, h_ - fresh_.y1, fresh_.x1 - fresh_.x0, fresh_.y1 - fresh_.y0);
        Composite(scene_.tex, clearArgb, true);
        ApplyClip(true);
        return;
    }
    // A scene that is the layer cache's copy is shown from the cache itself.
    Composite(sceneIsLayer_ ? layer_.tex : scene_.tex, clearArgb, to == 0);
    // What the scene target now holds of the scene shown (all of it, or the part drawn); a kept
    // scene keeps what it held.
    if (!sceneKept_) {
        held_ = sceneIsLayer_ ? PixelRect{} : partial ? clip_ : Whole();
        heldGen_ = layerGen_;
        heldClear_ = sceneClearArgb_;
    }
}

void GLDevice::Composite(GLuint tex, uint32_t clearArgb, bool window) {
    glUseProgram(composite_);
    // With clip control the window is drawn row 0 at the top, as our targets are.
    glUniform1i(compositeFlip_, window && !upperLeft_ ? 1 : 0);
    glUniform4f(compositeClear_, float((clearArgb >> 16) & 0xFF) / 255.0f,
                float((clearArgb >> 8) & 0xFF) / 255.0f, float(clearArgb & 0xFF) / 255.0f,
                float(clearArgb >> 24) / 255.0f);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glBindSampler(0, copySampler_);
    glBindVertexArray(vaoEmpty_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindSampler(0, sampler_);
}

void GLDevice::ShowLayerAroundFresh(uint32_t clearArgb) {
    const bool kept = shownGen_ == layerGen_ && shownClear_ == clearArgb;
    // Where the composite is missing: all of it, or where the scene took the cache's texels since.
    const PixelRect stale = kept ? shownRaw_ : Whole();
    const PixelRect f = fresh_.Meet(stale);
    // stale less fresh_.
    PixelRect parts[4];
    BandsAround(stale, f, parts);
    bool any = false;
    for (const PixelRect& r : parts) any = any || !r.Empty();
    if (any) {
        held_ = {};
        BindDraw(scene_.fbo);
        glEnable(GL_SCISSOR_TEST);
        for (const PixelRect& r : parts) {
            if (r.Empty()) continue;
            glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
            Composite(layer_.tex, clearArgb, false);
        }
        ApplyClip(false);
    }
    shownGen_ = layerGen_;
    shownClear_ = clearArgb;
    shownRaw_ = fresh_;
}

void GLDevice::Present() {
    FlushBatch();
    std::vector<PixelRect> parts;
    if (!clip_.Empty()) parts.swap(parts_);
    clip_ = {};
    const bool copies = window_.ShowsByCopies();
    if (window_.IsGone()) {
        ApplyClip(false);
        return;
    }
    // A frame in parts on the copy path shows each part alone: the window keeps the last frame
    // everywhere else, and nothing between the parts is taken from the back buffer. Whole, or on
    // the swap path, the whole back buffer goes out.
    auto show = [&](const Size& fb) {
        if (!copies) window_.SwapBuffers();
        else if (parts.empty()) window_.ShowPart(0, 0, fb.w, fb.h);
        else
            for (const PixelRect& p : parts) window_.ShowPart(p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0);
    };
    if (toWindow_) {
        // The pass was drawn in the window: nothing to copy, and our own back buffer's memory
        // goes back until a pass needs it again.
        show(passFb_);
        toWindow_ = false;
        shownDirect_ = true;
        presentedFb_ = passFb_;
        backHoldsLast_ = false;
        FreeTarget(back_);
        BindDraw(scene_.fbo);
        return;
    }
    Size fb = window_.FramebufferSize();
    presentedFb_ = fb;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, back_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, fb.w, fb.h);
    // The blit covers the whole window (or each part copied), so it needs no clear first. Our row
    // 0 is the top of the picture; the window's row 0 is its bottom.
    const GLenum filter = (fb.w == w_ && fb.h == h_) ? GL_NEAREST : GL_LINEAR;
    if (copies && !parts.empty()) {
        glEnable(GL_SCISSOR_TEST);
        for (const PixelRect& p : parts) {
            glScissor(p.x0, h_ - p.y1, p.x1 - p.x0, p.y1 - p.y0);
            glBlitFramebuffer(0, 0, w_, h_, 0, fb.h, fb.w, 0, GL_COLOR_BUFFER_BIT, filter);
        }
    } else {
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, w_, h_, 0, fb.h, fb.w, 0, GL_COLOR_BUFFER_BIT, filter);
    }
    show(fb);
    // Our own back buffer keeps the pass whatever the window did.
    backHoldsLast_ = true;
    BindDraw(back_.fbo);
}

std::vector<uint32_t> GLDevice::ReadTarget(TargetId target) {
    FlushBatch();
    if (target == TargetId::Scene) SettleScene();
    std::vector<uint32_t> px(std::size_t(w_) * std::size_t(h_));
    if (px.empty()) return px;
    // The back buffer drawn in the window is read from there: its back buffer, which holds the
    // pass in progress and, after Present on Mesa's software windows, the frame just shown. The
    // window keeps no alpha.
    if (target == TargetId::BackBuffer && (toWindow_ || shownDirect_)) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        // Bytes, not BGRA words: Mesa's software windows read BGRA words as black.
        glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        std::vector<uint32_t> top(px.size());
        // The window's row 0 is its bottom; R, G, B, A bytes in each word.
        for (int y = 0; y < h_; ++y) {
            const uint32_t* from = px.data() + std::size_t(h_ - 1 - y) * std::size_t(w_);
            uint32_t* to = top.data() + std::size_t(y) * std::size_t(w_);
            for (int x = 0; x < w_; ++x) {
                uint8_t b[4];
                std::memcpy(b, from + x, 4);
                to[x] = 0xFF000000u | uint32_t(b[0]) << 16 | uint32_t(b[1]) << 8 | uint32_t(b[2]);
            }
        }
        return top;
    }
    if (target == TargetId::BackBuffer && !back_.fbo) return {};  // no pass drawn yet
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target == TargetId::Scene ? scene_.fbo : back_.fbo);
    glReadPixels(0, 0, w_, h_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return px;
}

}  // namespace

std::unique_ptr<Device> CreateGLDevice(Window& window, int w, int h) {
    auto d = std::make_unique<GLDevice>(window);
    if (!d->Init(w, h)) {
        LogLine("OpenGL 3.3 core device not available");
        return nullptr;
    }
    return d;
}

}  // namespace plat::gpu
