#include "ST/grafix.h"

#include <algorithm>
#include <string>

#include "platform/system.h"
#include "platform/window.h"

using plat::gpu::ColorOp;
using plat::gpu::TargetId;

JGRAFIX::JGRAFIX() { plat::LogLine("Grafix init... "); }

JGRAFIX::~JGRAFIX() {
    if (defaultTexture) plat::gpu::DestroyTexture(defaultTexture);
}

int JGRAFIX::InitDevice(plat::Window* win) {
    window = win;
    plat::Size size{1024, 768};
    if (win && win->ClientSize().w > 0 && win->ClientSize().h > 0) size = win->ClientSize();
    if (!win || plat::IsHeadless()) {
        dev = plat::gpu::CreateNullDevice(size.w, size.h);
    } else if (win->IsCreated()) {
        dev = plat::gpu::CreateGLDevice(*win, size.w, size.h);
    }
    if (!dev) return -2;
    std::string about = dev->Describe();
    plat::LogLine("========================================");
    plat::LogLine("About hardware:");
    plat::LogLine("D3D Driver:    " + about.substr(0, about.find(" / ")));
    plat::LogLine("Description:   " + about);
    plat::LogLine("========================================");
    bbW = dev->Width();
    bbH = dev->Height();
    curW = bbW;
    curH = bbH;
    curFull = false;
    SetupCamera();
    MakeDefaultTexture();
    frameState = 0;
    layer = Layer::Off;
    ForgetLayer();
    plat::LogLine("Grafix ok");
    return 0;
}

void JGRAFIX::MakeDefaultTexture() {
    if (defaultTexture) return;
    defaultTexture = TextureCreate(8, 8);
    if (uint32_t* p = LockTexture(defaultTexture)) {
        std::fill(p, p + 64, 0xFFFFFFFFu);
        UnlockTexture(defaultTexture);
    }
}

void JGRAFIX::ChangeVideoMode(int w, int h, bool full) {
    if (w == curW && h == curH && full == curFull) return;
    plat::LogLine("ChangeVideoMode...");
    DrawKeptStraight();
    ForgetLayer();
    if (dev && !dev->ResizeTargets(w, h)) {
        // The old targets stay; the frame keeps its former size rather than drawing nowhere.
        plat::LogLine("ChangeVideoMode: targets of " + std::to_string(w) + "x" + std::to_string(h) +
                      " cannot be made");
    }
    if (dev) {
        bbW = dev->Width();
        bbH = dev->Height();
    } else {
        bbW = w;
        bbH = h;
    }
    curW = w;
    curH = h;
    curFull = full;
    ResetStates();
    SetupCamera();
    plat::LogLine("change video mode ok");
}

void JGRAFIX::ResetDevice() {
    DrawKeptStraight();
    ForgetLayer();
    ResetStates();
    SetupCamera();
}

void JGRAFIX::ResetStates() {
    // A reset device starts from its default states: a colour operation left at "add" by
    // mode 3 must not carry over into mode 4, which keeps whatever operation it finds.
    frameState = 0;
    blendCache = 8;
    colorOp = ColorOp::Modulate;
}

void JGRAFIX::SetMultiSample(int choice) {
    if (choice == 0 || choice == 1) multiSample = choice;
}

int JGRAFIX::BeginScene() {
    if (frameState != 0 || !dev) return -1;
    if (pendingReset) {
        pendingReset = false;
        ResetDevice();
        return 2;
    }
    dev->BeginTarget(TargetId::Scene, clearColour);
    sceneClear = clearColour;
    sceneTouched = false;
    layer = Layer::Off;
    layerThisFrame = false;
    frameState = 1;
    BeginRestRecording(0);
    return 0;
}

int JGRAFIX::EndScene() {
    if (frameState != 1) return -1;
    EndCachedLayer();
    // A screen without a layer gives the cache's memory back (made again when a layer next
    // needs it).
    if (!layerThisFrame && dev->LayerCacheId() != 0) {
        dev->DropLayerCache();
        ForgetLayer();
    }
    frameState = 2;
    return 0;
}

int JGRAFIX::BeginBackBufferPass() {
    if (frameState != 2 || !dev) return -1;
    frameState = 3;
    const float W = float(bbW), H = float(bbH);
    staging[0] = {0, 0, 0, 0xFFFFFFFFu, 0, 0};
    staging[1] = {0, H, 0, 0xFFFFFFFFu, 0, 1};
    staging[2] = {W, H, 0, 0xFFFFFFFFu, 1, 1};
    staging[3] = {W, 0, 0, 0xFFFFFFFFu, 1, 0};
    SetTexture(GetSceneTexture());
    SetBlendMode(1);
    SetupCamera();
    // The scene over the clear colour, the whole back buffer.
    if (restRecording) {
        restNow.showAt = int(restNow.draws.size());
        restNow.showState = CurrentState();
        restNow.showClear = clearColour;
    } else {
        dev->ShowScene(CurrentState(), clearColour);
    }
    SetViewSize(viewW, viewH);
    return 0;
}

int JGRAFIX::EndScenePresent() {
    if (frameState != 3) return -1;
    frameState = 0;
    // Asked every frame, so damage is never carried over to a later one.
    const bool damaged = window && window->TakeDamage();
    atRest = false;
    if (!restRecording) {
        restKeptShown = false;
        ++framesWhole;
        dev->Present();
        return 0;
    }
    restRecording = false;
    if (restKeptShown && !damaged && restNow.SameAs(restKept)) {
        atRest = true;
        ++framesKept;
        dev->KeepLastScene();
        restNow.Clear();
        return 0;
    }
    plat::gpu::PixelRect part;
    bool onlyPoints = false, sceneAlike = false;
    const bool alike =
        restKeptShown && !damaged && FrameDamage(restNow, restKept, part, &onlyPoints, &damageParts, &sceneAlike);
    atRest = alike && onlyPoints;
    // A frame that samples the scene (the magnifier's lens) shows scene texels from outside any
    // part: drawn in part only over the last frame's scene, held whole in the scene target and
    // kept there for every part.
    const bool readsScene = restNow.readsScene;
    const bool partable =
        alike && (!readsScene || (sceneAlike && dev->HoldsScene({0, 0, restNow.w, restNow.h})));
    // Parts far apart are drawn apart while they cover well under their bounds; each is drawn as
    // a partial frame is, and the window shows their bounds.
    auto drawsIntoScene = [this](const plat::gpu::PixelRect& p) {
        for (int i = 0; i < restNow.showAt; ++i)
            if (!DrawArea(restNow, restNow.draws[size_t(i)]).Meet(p).Empty()) return true;
        return false;
    };
    if (damageParts.size() > 1 && !readsScene) {
        // The parts with draws into the scene go first and as one: the scene target is drawn
        // and then left once a frame, not once a part (each is a pass of the software rasteriser).
        const auto into = std::stable_partition(damageParts.begin(), damageParts.end(), drawsIntoScene);
        if (into - damageParts.begin() > 1) {
            plat::gpu::PixelRect b;
            for (auto it = damageParts.begin(); it != into; ++it) b = b.Join(*it);
            damageParts.erase(damageParts.begin() + 1, into);
            damageParts[0] = b;
        }
    }
    long long area = 0;
    for (const plat::gpu::PixelRect& p : damageParts) area += p.Area();
    if (damageParts.size() < 2 || 2 * area > part.Area()) {
        damageParts.assign(1, part);
        area = part.Area();
    }
    // Only the back buffer's pass changed (sparkles over a dialog or the play panel): the scene
    // target may still hold the scene there, shown again without drawing into it. When it does
    // not, a margin drawn with the part keeps it for the frames after (sparkles drift).
    const bool keepable = partable && sceneAlike &&
                          (readsScene || (damageParts.size() == 1 && drawsIntoScene(damageParts[0])));
    if (keepable && !dev->HoldsScene(damageParts[0])) {
        constexpr int kMargin = 16;
        const plat::gpu::PixelRect p = damageParts[0];
        damageParts[0] = plat::gpu::PixelRect{p.x0 - kMargin, p.y0 - kMargin, p.x1 + kMargin, p.y1 + kMargin}.Meet(
            {0, 0, restNow.w, restNow.h});
        area = damageParts[0].Area();
    }
    // Past half the screen a part costs about what the whole does.
    if (partable && partialFrames && dev->ShowsParts() && 2 * area <= (long long)restNow.w * restNow.h &&
        dev->BeginPartialFrame(damageParts[0])) {
        const bool kept = keepable && dev->KeepScene();
        for (size_t k = 0; k < damageParts.size(); ++k) {
            if (k > 0) dev->NextPart(damageParts[k]);
            ReplayLayer(restNow, &damageParts[k], kept ? size_t(restNow.showAt) : 0);
        }
        ++framesPartial;
        partArea = area;
        if (damageParts.size() > 1) ++framesInParts;
        if (kept) ++framesSceneKept;
        dev->Present();
        if (checkFrames) CheckPartialFrame(damageParts[0].Join(part));
    } else {
        ReplayLayer(restNow);
        ++framesWhole;
        dev->Present();
    }
    std::swap(restKept, restNow);
    restNow.Clear();
    restKeptShown = true;
    return 0;
}

void JGRAFIX::CheckPartialFrame(const plat::gpu::PixelRect& part) {
    const std::vector<uint32_t> shown = window->ReadShown();
    // The same frame again, drawn and shown whole as a frame after a lost window is.
    dev->BeginTarget(TargetId::Scene, restNow.clear);
    if (restNow.layer != 0) dev->CopyLayerCacheToScene();
    ReplayLayer(restNow);
    dev->Present();
    const std::vector<uint32_t> whole = window->ReadShown();
    ++framesChecked;
    const int w = window->FramebufferSize().w;
    size_t at = 0;
    while (at < shown.size() && at < whole.size() && shown[at] == whole[at]) ++at;
    if (at == shown.size() && shown.size() == whole.size()) return;
    ++framesDiffering;
    const int x = w > 0 ? int(at % size_t(w)) : 0, y = w > 0 ? int(at / size_t(w)) : 0;
    plat::LogLine("frame check: a partial frame (" + std::to_string(part.x0) + " " + std::to_string(part.y0) + " " +
                  std::to_string(part.x1) + " " + std::to_string(part.y1) + ") differs from the whole at " +
                  std::to_string(x) + " " + std::to_string(y));
}

void JGRAFIX::SetViewSize(int w, int h) {
    viewW = w;
    viewH = h;
    float s = 1.0f;
    if (w > 0 && h > 0) {
        float sx = 1.0f + float(bbW - w) / float(w);
        float sy = 1.0f + float(bbH - h) / float(h);
        if (!(sx == 1.0f && sy == 1.0f)) s = std::min(sx, sy);
    }
    scaleX = scaleY = s;
    scaledW = int(float(w) * s);
    scaledH = int(float(h) * s);
    offX = (unsigned(bbW) - unsigned(scaledW)) / 2u;
    offY = (unsigned(bbH) - unsigned(scaledH)) / 2u;
    ApplyMapping();
}

void JGRAFIX::ApplyMapping() {
    SetupCamera();
    if (scaleX != 1.0f) SetViewScaling(scaleX, scaleY, true);
    if (offX != 0 || offY != 0) SetViewTranslation(float(int(offX)), float(int(offY)), 0.0f);
}

void JGRAFIX::SetupCamera() { world = plat::gpu::Affine{}; }

void JGRAFIX::SetViewScaling(float sx, float sy, bool keep) {
    if (!keep) SetupCamera();
    world.a *= sx;
    world.c *= sx;
    world.tx *= sx;
    world.b *= sy;
    world.d *= sy;
    world.ty *= sy;
}

void JGRAFIX::SetViewTranslation(float x, float y, float) {
    world.tx += x;
    world.ty += y;
}

int JGRAFIX::SetBlendMode(int mode) {
    if (mode == blendCache) return 1;
    switch (mode) {
    case 0: blendOn = false; additive = false; colorOp = ColorOp::Modulate; break;
    case 1: blendOn = true; additive = false; colorOp = ColorOp::Modulate; break;
    case 2: blendOn = true; additive = true; colorOp = ColorOp::Modulate; break;
    case 3: blendOn = true; additive = true; colorOp = ColorOp::Add; break;
    // Mode 4 leaves the colour operation as the previous mode set it.
    case 4: blendOn = true; additive = false; break;
    case 5: blendOn = true; additive = true; colorOp = ColorOp::Modulate; break;
    default: return 0;
    }
    blendCache = mode;
    return 0;
}

void JGRAFIX::SetFilter(bool smooth) {
    linear = smooth || (viewW != bbW && viewH != bbH);
}

int JGRAFIX::GetScreenWidth() const { return viewW != 0 ? viewW : bbW; }
int JGRAFIX::GetScreenHeight() const { return viewH != 0 ? viewH : bbH; }

JINTEX JGRAFIX::GetSceneTexture() { return dev ? dev->SceneTexture() : nullptr; }

void JGRAFIX::EnumDisplayModes(std::vector<std::pair<int, int>>& modes) {
    modes.clear();
    for (const plat::VideoMode& m : plat::VideoModes()) {
        if (m.w >= m.h && m.refresh == 60 && m.rbits == 8 && m.gbits == 8 && m.bbits == 8)
            modes.emplace_back(m.w, m.h);
    }
}

plat::gpu::State JGRAFIX::CurrentState() const {
    plat::gpu::State st;
    st.world = world;
    st.blend = blendOn;
    st.additive = additive;
    st.op = colorOp;
    st.tex = curTex;
    st.linear = linear;
    return st;
}
