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
    presenter.SetPath(dev->Path());
    // Asked every frame, so damage is never carried over to a later one.
    if (window && window->TakeDamage()) presenter.Lost();
    atRest = false;
    if (!restRecording) {
        ++framesWhole;
        dev->Present();
        presenter.PresentedUnknown();
        return 0;
    }
    restRecording = false;
    FrameChange change;
    change.w = restNow.w;
    change.h = restNow.h;
    change.readsScene = restNow.readsScene;
    const bool shows = presenter.ShowsLastFrame();
    change.same = shows && restNow.SameAs(restKept);
    if (shows && !change.same)
        change.alike = FrameDamage(restNow, restKept, change.bounds, &change.onlyPoints, &change.parts,
                                   &change.sceneAlike);
    SceneAnswers scene;
    scene.drawsInto = [this](const plat::gpu::PixelRect& p) {
        for (int i = 0; i < restNow.showAt; ++i)
            if (!DrawArea(restNow, restNow.draws[size_t(i)]).Meet(p).Empty()) return true;
        return false;
    };
    scene.holds = [this](const plat::gpu::PixelRect& p) { return dev->HoldsScene(p); };
    const int age = presenter.Path() == plat::gpu::PresentPath::Swap ? dev->BufferAge() : 0;
    const PresentPlan plan = presenter.Plan(change, scene, age, partialFrames);
    if (plan.kind == PresentPlan::Kind::Keep) {
        // A frame kept because what changed lies past the window's edge rests only when that was
        // sparkles: pieces flying in from outside keep their pace.
        atRest = change.same || change.onlyPoints;
        ++framesKept;
        dev->KeepLastScene();
        restNow.Clear();
        return 0;
    }
    atRest = change.alike && change.onlyPoints;
    if (plan.kind == PresentPlan::Kind::Parts && dev->BeginPartialFrame(plan.parts[0])) {
        const bool kept = plan.keepScene && dev->KeepScene();
        for (size_t k = 0; k < plan.parts.size(); ++k) {
            if (k > 0) dev->NextPart(plan.parts[k]);
            ReplayLayer(restNow, &plan.parts[k], kept ? size_t(restNow.showAt) : 0);
        }
        ++framesPartial;
        partArea = plan.area;
        if (plan.parts.size() > 1) ++framesInParts;
        if (kept) ++framesSceneKept;
        dev->Present();
        presenter.Presented(change);
        if (checkFrames) CheckPartialFrame(plan.parts);
    } else {
        ReplayLayer(restNow);
        ++framesWhole;
        dev->Present();
        presenter.Presented(change);
    }
    std::swap(restKept, restNow);
    restNow.Clear();
    return 0;
}

void JGRAFIX::CheckPartialFrame(const std::vector<plat::gpu::PixelRect>& parts) {
    const std::vector<uint32_t> shown = window->ReadShown();
    // The same frame again, drawn and shown whole as a frame after a lost window is.
    dev->BeginTarget(TargetId::Scene, restNow.clear);
    if (restNow.layer != 0) dev->CopyLayerCacheToScene();
    ReplayLayer(restNow);
    dev->Present();
    presenter.PresentedAgain();
    const std::vector<uint32_t> whole = window->ReadShown();
    ++framesChecked;
    const int w = window->FramebufferSize().w;
    size_t at = 0;
    while (at < shown.size() && at < whole.size() && shown[at] == whole[at]) ++at;
    if (at == shown.size() && shown.size() == whole.size()) return;
    ++framesDiffering;
    const int x = w > 0 ? int(at % size_t(w)) : 0, y = w > 0 ? int(at / size_t(w)) : 0;
    std::string where;
    for (const plat::gpu::PixelRect& p : parts)
        where += (where.empty() ? "" : ", ") + std::to_string(p.x0) + " " + std::to_string(p.y0) + " " +
                 std::to_string(p.x1) + " " + std::to_string(p.y1);
    plat::LogLine("frame check: a partial frame (" + where + ") differs from the whole at " + std::to_string(x) +
                  " " + std::to_string(y));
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
    st.shadowOfNext = shadowsPaired;
    return st;
}
