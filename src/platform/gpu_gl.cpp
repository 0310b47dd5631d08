#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gpu.h"
#include "platform/gpu_internal.h"
#include "platform/system.h"
#include "platform/window.h"

namespace plat::gpu {

namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUV;
uniform vec3 uRow0;      // world: x' = a x + c y + tx
uniform vec3 uRow1;      //        y' = b x + d y + ty
uniform vec2 uTarget;    // target size in pixels
uniform float uPointSize;
out vec4 vColour;
out vec2 vUV;
void main() {
    vec2 p = vec2(dot(uRow0, vec3(aPos.xy, 1.0)), dot(uRow1, vec3(aPos.xy, 1.0)));
    // Pixel row 0 goes to the target's first row, which is the top of every texture here.
    gl_Position = vec4(p / uTarget * 2.0 - 1.0, 0.0, 1.0);
    gl_PointSize = uPointSize;
    vColour = aColour;
    vUV = aUV;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec4 vColour;
in vec2 vUV;
uniform sampler2D uTex;
uniform int uAdd;
uniform int uPoints;
out vec4 oColour;
void main() {
    vec4 t = texture(uTex, uPoints != 0 ? gl_PointCoord : vUV);
    if (uAdd != 0)
        oColour = vec4(clamp(t.rgb + vColour.rgb, 0.0, 1.0), t.a * vColour.a);
    else
        oColour = t * vColour;
}
)";

constexpr GLsizeiptr kRingBytes = 4 << 20;
constexpr GLsizeiptr kAlign = 48;  // a multiple of both vertex sizes

GLuint Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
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

struct GLTarget {
    GLuint fbo = 0, tex = 0;
};

class GLDevice final : public Device {
public:
    explicit GLDevice(Window& w) : window_(w) {}
    ~GLDevice() override {
        FreeTarget(scene_);
        FreeTarget(back_);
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
    void Present() override;
    std::vector<uint32_t> ReadTarget(TargetId target) override;

private:
    bool MakeTarget(GLTarget& t, int w, int h);
    void FreeTarget(GLTarget& t);
    void Apply(const State& st, bool points, float pointSize);
    GLuint TextureName(const Texture* t);
    GLintptr Upload(const void* data, GLsizeiptr bytes);
    void FlushDeadTextures();
    // Triangles of consecutive draws in one state go out as one draw.
    bool Batches(const State& st) const;
    void FlushBatch();

    Window& window_;
    std::string describe_;
    GLuint program_ = 0, vaoQuad_ = 0, vaoPoint_ = 0, vbo_ = 0, sampler_ = 0, white_ = 0;
    GLint uRow0_ = -1, uRow1_ = -1, uTarget_ = -1, uPointSize_ = -1, uAdd_ = -1, uPoints_ = -1;
    GLintptr ringPos_ = 0;
    GLTarget scene_, back_;
    Texture sceneTex_;
    std::vector<Vertex> batch_;  // triangles waiting for their draw, in batchState_
    State batchState_;
    GLuint batchTex_ = 0;        // the texture name batchState_ was applied with
    GLint maxTexSize_ = 4096;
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

    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        LogLine("shader link failed");
        return false;
    }
    glUseProgram(program_);
    uRow0_ = glGetUniformLocation(program_, "uRow0");
    uRow1_ = glGetUniformLocation(program_, "uRow1");
    uTarget_ = glGetUniformLocation(program_, "uTarget");
    uPointSize_ = glGetUniformLocation(program_, "uPointSize");
    uAdd_ = glGetUniformLocation(program_, "uAdd");
    uPoints_ = glGetUniformLocation(program_, "uPoints");
    glUniform1i(glGetUniformLocation(program_, "uTex"), 0);

    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, kRingBytes, nullptr, GL_STREAM_DRAW);

    glGenVertexArrays(1, &vaoQuad_);
    glBindVertexArray(vaoQuad_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    // ARGB words are B, G, R, A in memory.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(16));

    glGenVertexArrays(1, &vaoPoint_);
    glBindVertexArray(vaoPoint_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PointVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PointVertex), reinterpret_cast<void*>(12));
    glVertexAttrib2f(2, 0.0f, 0.0f);

    glGenSamplers(1, &sampler_);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindSampler(0, sampler_);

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
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

void GLDevice::FreeTarget(GLTarget& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.tex) glDeleteTextures(1, &t.tex);
    t = GLTarget{};
}

bool GLDevice::ResizeTargets(int w, int h) {
    if (w < 1 || h < 1 || w > maxTexSize_ || h > maxTexSize_) return false;
    FlushBatch();
    GLTarget scene, back;
    if (!MakeTarget(scene, w, h) || !MakeTarget(back, w, h)) {
        // The old targets stay, so the game keeps drawing somewhere.
        LogLine("render target " + std::to_string(w) + "x" + std::to_string(h) + " incomplete");
        FreeTarget(scene);
        FreeTarget(back);
        return false;
    }
    FreeTarget(scene_);
    FreeTarget(back_);
    scene_ = scene;
    back_ = back;
    w_ = w;
    h_ = h;
    sceneTex_.w = w;
    sceneTex_.h = h;
    sceneTex_.glName = scene_.tex;
    sceneTex_.dirty = false;
    glBindFramebuffer(GL_FRAMEBUFFER, back_.fbo);
    glViewport(0, 0, w, h);
    return true;
}

void GLDevice::FlushDeadTextures() {
    std::vector<uint32_t> dead = TakeDeadTextureNames();
    if (!dead.empty()) glDeleteTextures(GLsizei(dead.size()), dead.data());
}

void GLDevice::BeginTarget(TargetId target, uint32_t clearArgb) {
    FlushBatch();
    FlushDeadTextures();
    glBindFramebuffer(GL_FRAMEBUFFER, target == TargetId::Scene ? scene_.fbo : back_.fbo);
    glViewport(0, 0, w_, h_);
    glClearColor(float((clearArgb >> 16) & 0xFF) / 255.0f, float((clearArgb >> 8) & 0xFF) / 255.0f,
                 float(clearArgb & 0xFF) / 255.0f, float(clearArgb >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

GLuint GLDevice::TextureName(const Texture* ct) {
    if (!ct) return white_;
    auto* t = const_cast<Texture*>(ct);
    if (t->renderTarget) return t->glName ? t->glName : white_;
    if (t->w < 1 || t->h < 1 || t->texels.size() < std::size_t(t->w) * std::size_t(t->h)) return white_;
    if (!t->glName) {
        glGenTextures(1, &t->glName);
        glBindTexture(GL_TEXTURE_2D, t->glName);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->w, t->h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     t->texels.data());
        t->dirty = false;
        return t->glName;
    }
    if (t->dirty) {
        glBindTexture(GL_TEXTURE_2D, t->glName);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->w, t->h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                        t->texels.data());
        t->dirty = false;
    }
    return t->glName;
}

void GLDevice::Apply(const State& st, bool points, float pointSize) {
    glUseProgram(program_);
    glUniform3f(uRow0_, st.world.a, st.world.c, st.world.tx);
    glUniform3f(uRow1_, st.world.b, st.world.d, st.world.ty);
    glUniform2f(uTarget_, float(w_), float(h_));
    glUniform1f(uPointSize_, std::clamp(pointSize, 1.0f, 64.0f));
    glUniform1i(uAdd_, st.op == ColorOp::Add ? 1 : 0);
    glUniform1i(uPoints_, points ? 1 : 0);
    if (st.blend) {
        glEnable(GL_BLEND);
        // Alpha is blended with the same factors as colour, as the fixed-function pipe did.
        glBlendFunc(GL_SRC_ALPHA, st.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    GLint filter = st.linear ? GL_LINEAR : GL_NEAREST;
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, filter);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureName(st.tex));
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

bool GLDevice::Batches(const State& st) const {
    if (batch_.empty()) return false;
    const State& b = batchState_;
    const Affine& m = st.world;
    const Affine& n = b.world;
    if (st.tex != b.tex || st.blend != b.blend || st.additive != b.additive || st.op != b.op ||
        st.linear != b.linear || m.a != n.a || m.b != n.b || m.c != n.c || m.d != n.d ||
        m.tx != n.tx || m.ty != n.ty)
        return false;
    // The same texture object, bound as it was: not freed and remade at the same address, and
    // not changed since the batch uploaded it.
    if (const Texture* t = st.tex; t && !t->renderTarget && (t->dirty || t->glName != batchTex_))
        return false;
    return true;
}

void GLDevice::FlushBatch() {
    if (batch_.empty()) return;
    GLintptr at = Upload(batch_.data(), GLsizeiptr(batch_.size() * sizeof(Vertex)));
    glBindVertexArray(vaoQuad_);
    glDrawArrays(GL_TRIANGLES, GLint(at / GLintptr(sizeof(Vertex))), GLsizei(batch_.size()));
    batch_.clear();
}

void GLDevice::DrawTriangles(const State& st, const Vertex* verts, int nv, const uint16_t* idx, int ni) {
    if (ni <= 0) return;
    bool any = false;
    for (int i = 0; i < ni && !any; ++i) any = idx[i] < nv;
    if (!any) return;
    if (!Batches(st)) {
        FlushBatch();
        // Applied now, so the texture is uploaded as it is at this draw.
        Apply(st, false, 1.0f);
        batchState_ = st;
        batchTex_ = st.tex ? TextureName(st.tex) : 0;
    }
    for (int i = 0; i < ni; ++i)
        if (idx[i] < nv) batch_.push_back(verts[idx[i]]);
}

void GLDevice::DrawLines(const State& st, const Vertex* verts, int nv) {
    if (nv < 2) return;
    FlushBatch();
    Apply(st, false, 1.0f);
    GLintptr at = Upload(verts, GLsizeiptr(nv) * GLsizeiptr(sizeof(Vertex)));
    glBindVertexArray(vaoQuad_);
    glDrawArrays(GL_LINES, GLint(at / GLintptr(sizeof(Vertex))), nv);
}

void GLDevice::DrawPoints(const State& st, const PointVertex* pts, int n, float pointSize) {
    if (n <= 0) return;
    FlushBatch();
    Apply(st, true, pointSize);
    GLintptr at = Upload(pts, GLsizeiptr(n) * GLsizeiptr(sizeof(PointVertex)));
    glBindVertexArray(vaoPoint_);
    glDrawArrays(GL_POINTS, GLint(at / GLintptr(sizeof(PointVertex))), n);
}

void GLDevice::Present() {
    FlushBatch();
    if (window_.IsGone()) return;
    Size fb = window_.FramebufferSize();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, back_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, fb.w, fb.h);
    // The blit covers the whole window, so it needs no clear first. Our row 0 is the top of the picture; the window's row 0 is its bottom.
    glBlitFramebuffer(0, 0, w_, h_, 0, fb.h, fb.w, 0, GL_COLOR_BUFFER_BIT,
                      (fb.w == w_ && fb.h == h_) ? GL_NEAREST : GL_LINEAR);
    window_.SwapBuffers();
    glBindFramebuffer(GL_FRAMEBUFFER, back_.fbo);
    glViewport(0, 0, w_, h_);
}

std::vector<uint32_t> GLDevice::ReadTarget(TargetId target) {
    FlushBatch();
    std::vector<uint32_t> px(std::size_t(w_) * std::size_t(h_));
    if (px.empty()) return px;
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
