#include "GAME/play/pieces_system.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <thread>

#include "GAME/data/tables.h"
#include "GAME/play/cutter.h"
#include "GAME/play/pocket.h"
#include "GAME/play/preview.h"
#include "GAME/play/resolution_message.h"
#include "GAME/play/score.h"
#include "GAME/play/table_log.h"
#include "ST/app.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "ST/sound.h"
#include "ST/sprite.h"
#include "platform/system.h"

PARTIC_CIRCLE* hintSparkles = nullptr;
PARTIC_CIRCLE* joinBurst = nullptr;
JIN::PARTIC* bulletTrail = nullptr;

namespace {

JGRAFIX& Gfx() {
    return *JINNAME;
}

// The cut is spread over the machine's cores; the result does not depend on how many.
int CutThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : int(std::min(n, 8u));
}

}  // namespace

namespace GAME {

PUZZLE_PIECES_SYSTEM::PUZZLE_PIECES_SYSTEM() {
    plat::LogLine("puzzle piece constructor");
    input = JINPUTNAME;
    tableLeft = 50;
    tableTop = 50;
    tableRight = Gfx().GetScreenWidth() - 50;
    tableBottom = Gfx().GetScreenHeight() - 50;

    {
        PACK_SCOPE pack(chGuiPack);
        tableSprite = new JSPRITE(chChoiceColorBack);
    }
    {
        PACK_SCOPE pack(chLevelPack);
        scorePanel = new JSPRITE(chUpScorePunel);
    }
    scorePanel->x = float(JGAMENAME->centreX);
    scorePanel->y = 0;
    scorePanel->SetAnchor(5);
    scorePanel->ClampUV();
    InstallScore(*this);

    InstallPocket(*this);

    lensSprite = new JSPRITE(Gfx().GetSceneTexture());
    lensSprite->SetSize(200, 150);
    lensSprite->quad.blend = 0;
    {
        PACK_SCOPE pack(chEffectsPack);
        bulletSprite = new JSPRITE(chSnow);
    }
    bulletSprite->quad.colour = 0x88FFFFFF;
    bulletSprite->SetScale(0.4f, 0.4f);
    bulletSprite->quad.blend = 2;

    // The table's emitters make particles only when play asks (EmitAt): rate 0.
    {
        PACK_SCOPE pack(chEffectsPack);
        // The globals point at the newest system's emitters; each system frees its own, so
        // two systems alive at once (a preview and a new puzzle) neither leak nor share
        // freed ones.
        hintSparkles = ownHintSparkles = new PARTIC_CIRCLE(chIce, 0, 0);
        joinBurst = ownJoinBurst = new PARTIC_CIRCLE(chSnow, 0, 0);
        bulletTrail = ownBulletTrail = new JIN::PARTIC(chSnow, 0, 0);
    }

    hintSparkles->SetType(2);
    hintSparkles->sizeFactor = 0.3f;
    hintSparkles->templ.life = 2.0f;
    hintSparkles->templ.vx = 8.0f;
    hintSparkles->startColour = hintSparkles->midColour = 0xFFFFFFFF;
    hintSparkles->templ.colour = 0xFFFFFFFF;
    hintSparkles->endColour = 0xAAFDE910;
    hintSparkles->blend = 4;
    hintSparkles->SetSpeed(0);

    joinBurst->SetType(2);
    joinBurst->sizeFactor = 0.2f;
    joinBurst->startColour = 0x00FF0000;
    joinBurst->midColour = 0xFFFF4D00;
    joinBurst->endColour = 0x00FFCC00;
    joinBurst->templ.colour = joinBurst->startColour;
    joinBurst->templ.life = 1.0f;
    joinBurst->templ.vy = 0.0f;
    joinBurst->templ.ay = 30.0f;
    joinBurst->blend = 5;
    joinBurst->SetSpeed(0);

    bulletTrail->SetType(0);
    bulletTrail->sizeFactor = 0.1f;
    bulletTrail->spread = 6.2831855f;
    bulletTrail->templ.life = 2.0f;
    bulletTrail->templ.vy = 30.0f;
    bulletTrail->templ.ay = 30.0f;
    bulletTrail->startColour = 0x00FFFFFF;
    bulletTrail->midColour = 0x77FFFFFF;
    bulletTrail->endColour = 0x00FFFFFF;
    bulletTrail->templ.colour = bulletTrail->startColour;
    bulletTrail->blend = 5;
    bulletTrail->SetSpeed(0);

    plat::LogLine("texture create");
    JINTEX band = Gfx().TextureCreate(10, 10);
    plat::LogLine("pillALL");
    FillTexture(0x661E90FF, band);
    plat::LogLine("create allocation");
    bandSprite = new JSPRITE(band);
    bandSprite->x = 100;
    bandSprite->y = 100;
    bandSprite->SetPivot(0, 0);

    regPf = 0;
    InitBorderCounters();

    plat::LogLine("sound stop");
    JSOUND::Halt(sndGame01);
    plat::LogLine("sound render");
    const int played = JSOUND::Play(sndGame02);
    plat::LogLine(std::to_string(played));
    plat::LogLine("Piece con 2007");
}

PUZZLE_PIECES_SYSTEM::~PUZZLE_PIECES_SYSTEM() {
    plat::LogLine("~PUZZLE_PIECES_SYSTEM()");
    delete picture;
    picture = nullptr;
    delete maskSprite;
    maskSprite = nullptr;
    delete flyFrame;
    flyFrame = nullptr;
    delete pocket;
    pocket = nullptr;
    delete bandSprite;
    bandSprite = nullptr;
    if (hintSparkles == ownHintSparkles) hintSparkles = nullptr;
    if (joinBurst == ownJoinBurst) joinBurst = nullptr;
    if (bulletTrail == ownBulletTrail) bulletTrail = nullptr;
    delete ownHintSparkles;
    delete ownJoinBurst;
    delete ownBulletTrail;
    plat::LogLine("Win panel ok");

    JSOUND::Play(sndGame01);
    JSOUND::Halt(sndGame02);

    delete[] cells;
    cells = nullptr;
    plat::LogLine("Points ok");

    while (!pieces.empty() && pieces.front()) {
        PUZZLE_PIECE* p = pieces.front();
        FreePiece(p);
        delete p;
        pieces.pop_front();
    }
    plat::LogLine("Pisec ok");
    pieces.clear();
    grid.clear();
    borderRing.clear();
    plat::LogLine("~PUZZLE_PIECES_SYSTEM() OK!");

    delete tableSprite;
    delete scorePanel;
    delete scoreCounter;
    scoreCounter = nullptr;
    delete bulletSprite;
    // The lens shows the renderer's scene texture, which the renderer keeps.
    delete lensSprite;
    delete resolutionMessage;
    for (JST::STE* e : effects) delete e;
    effects.clear();
}

bool PUZZLE_PIECES_SYSTEM::Init(const char* path, int min, int fitHeight,
                                PUZZLE_PLAYER_PROFILE* profile, bool rotation, float distortion,
                                int borderType) {
    plat::LogLine("PIECE SYSTEM    Init");
    ImgPkAdr = fileSys.chPackName ? fileSys.chPackName : "";
    scoreSaved = 0;
    Min = min;
    distort = distortion;
    typeborder = borderType;
    rt = rotation ? 1 : 0;
    settings = profile;
    ImgAdr = path ? path : "";
    plat::LogLine("===================== " + ImgAdr);

    // The menu is not drawn while a puzzle is up: its images wait in their packs.
    Gfx().LetGoIdleTextures(0);
    delete picture;
    picture = new JSPRITE(ImgAdr.c_str());
    // Only the picture comes from the caller's pack; what Init loads after it is not in there.
    PACK_SCOPE plain(nullptr);
    JINTEX pictureTex = picture->quad.tex;
    // A picture that did not load is the renderer's default texture: cutting that would
    // give a puzzle of an 8 x 8 white square.
    if (!pictureTex || pictureTex == Gfx().GetDefaultTexture()) {
        plat::LogLine("PIECE SYSTEM    picture not loaded: " + ImgAdr);
        return false;
    }

    // Sized from the picture's own texture: the cut takes its grid from that size.
    delete maskSprite;
    maskSprite = new JSPRITE(
        Gfx().TextureCreate(Gfx().TextureWidth(pictureTex), Gfx().TextureHeight(pictureTex)));

    FitPicture(fitHeight);
    InstallPreview(*this);
    InitBorderCounters();
    plat::LogLine("PIECE SYSTEM    Init compleate");
    return true;
}

void PUZZLE_PIECES_SYSTEM::FitPicture(int fitHeight) {
    const int screenH = Gfx().GetScreenHeight();
    if (fitHeight == 0) fitHeight = screenH;
    const int margin = int(0.05 * screenH);
    const int pictureH = picture->imageHeight;
    if (fitHeight - 2 * margin < pictureH && pictureH > 0) {
        const float scale = float(fitHeight - 2 * margin) / float(pictureH);
        picture->SetScale(scale, scale);
        if (maskSprite) maskSprite->SetScale(scale, scale);
    }
    picture->x = float(Gfx().GetScreenWidth() / 2);
    picture->y = float(fitHeight / 2);
    if (maskSprite) {
        maskSprite->x = float(int(picture->x));
        maskSprite->y = float(int(picture->y));
    }
}

void PUZZLE_PIECES_SYSTEM::SetOptions(int min, float distortion, bool rotation, int borderType) {
    Min = min;
    distort = distortion;
    rt = rotation ? 1 : 0;
    typeborder = borderType;
}

void PUZZLE_PIECES_SYSTEM::Reset(int fitHeight) {
    Stir();
    plat::LogLine("Piece system reset ...");
    if (subState < 3) {
        plat::LogLine(" state<3 ");
        if (fitHeight == 0) fitHeight = Gfx().GetScreenHeight();
        if (subState == 0) return;
        if (picture) FitPicture(fitHeight);
    } else if (subState == 4) {
        plat::LogLine(" state=4 ");
        if (picture) {
            picture->x = float(JGAMENAME->centreX);
            picture->y = float(JGAMENAME->centreY);
        }
        if (lensSprite) lensSprite->quad.tex = Gfx().GetSceneTexture();
        if (tableSprite) {
            tableSprite->SetSize(tableRight - tableLeft, tableBottom - tableTop);
            tableSprite->x = float(Gfx().GetScreenWidth() / 2);
            tableSprite->y = float(Gfx().GetScreenHeight() / 2);
            tableSprite->SetAnchor(0);
            tableSprite->FitUV();
        }
    }
    plat::LogLine("Reset ok");
}

int PUZZLE_PIECES_SYSTEM::Update(int, float) {
    switch (subState) {
        case 2:
            subState = 3;
            return TABLE_NOTHING;
        case 3:
            Narezator();
            // The cut's copies and scratch are freed; their pages go back now, not at exit.
            plat::ReleaseFreeMemory();
            subState = 4;
            Reset(0);
            return TABLE_NOTHING;
        case 4:
            break;
        default:
            return TABLE_NOTHING;
    }

    // A save from another resolution waits for the player's answer; time stands still.
    if (resolutionMessage) {
        const int answer = resolutionMessage->Poll();
        if (answer == 0) return TABLE_NOTHING;
        if (answer == 1 || answer == -1) {
            delete resolutionMessage;
            resolutionMessage = nullptr;
            return answer == 1 ? TABLE_NOTHING : TABLE_LEAVE;
        }
    }

    const float step = JGAMENAME->timer.GetDelta();
    regTa += step;
    regT += step;
    if (hooks.scoreUpdate) hooks.scoreUpdate();
    UpdatePieces();
    StartSinglePieceWin(*this);
    LogTableAtRest(*this);
    UpdateEffects();
    if (bandOn) SelectInRect();

    if (winState == -2) {
        // An open pocket slides shut behind the win dialog.
        if (hooks.pocketSlide) hooks.pocketSlide();
        // Solved: the win is reported once, then the dialog decides when to leave.
        if (!winReported) {
            winReported = 1;
            LevelWin();
            return TABLE_SOLVED;
        }
        if (hooks.winDialogUpdate && hooks.winDialogUpdate() == -1) return TABLE_LEAVE;
        return regF == 1 ? TABLE_WHOLE : TABLE_NOTHING;
    }

    const int pocketResult = hooks.pocketUpdate ? hooks.pocketUpdate() : 0;
    if (pocketResult == 1) {
        // A toggle of the pocket ends the hint and the band's selection.
        regGVN = 1;
        ClearHint();
        ClearPicked();
        bandOn = 0;
        return TABLE_NOTHING;
    }
    if (pocketResult == -2) return TABLE_NOTHING;  // the pocket's button is held

    const int mouse = HandleMouse();
    if (mouse == TABLE_MAGNIFIER_CLOSED || mouse == TABLE_PREVIEW_CLOSED ||
        mouse == TABLE_HINT_ENDED || mouse == TABLE_POCKET_HELP)
        return mouse;
    return regF == 1 ? TABLE_WHOLE : TABLE_NOTHING;
}

void PUZZLE_PIECES_SYSTEM::LevelWin() {
    if (hooks.levelWin) hooks.levelWin(*this);
}

bool PUZZLE_PIECES_SYSTEM::Solved() const {
    // The closing effect starts on the join that leaves one part (or on a table loaded whole).
    return subState == 4 && winState != -1;
}

bool PUZZLE_PIECES_SYSTEM::WinPending() const {
    return Solved() && !scoreSaved;
}

bool PUZZLE_PIECES_SYSTEM::ReportWinNow() {
    if (!Solved() || winReported) return false;
    winState = -2;
    winReported = 1;
    plat::LogLine("win reported before its sparkles ended");
    LevelWin();
    return true;
}

bool PUZZLE_PIECES_SYSTEM::HelpSettingOn() const {
    return hooks.helpOn && hooks.helpOn(settings);
}

bool PUZZLE_PIECES_SYSTEM::FastCollectorOn() const {
    return hooks.fastCollectorOn && hooks.fastCollectorOn(settings);
}

// ---- cut pattern ----

void PUZZLE_PIECES_SYSTEM::DrawCutPattern(uint32_t colour, int outline, JINTEX texture) {
    if (!texture) {
        if (!maskSprite) return;
        texture = maskSprite->quad.tex;
        FillTexture(0x00FFFFFF, texture);
    }
    const auto [W, H] = Gfx().TextureSize(texture);
    if (!CutGridAllowed(W, H, Min)) return;
    const CUT_GRID g = CutGrid(W, H, Min);
    cols = g.cols;
    rows = g.rows;
    delete[] cells;
    cells = new CUT_CELL[size_t(cols) * size_t(rows)];
    uint32_t* texels = Gfx().LockTexture(texture);
    BuildCutPattern(W, H, Min, distort, cells, texels, colour, CutThreads());
    Gfx().UnlockTexture(texture);
    if (outline == 1) OutlineColour(colour);
}

void PUZZLE_PIECES_SYSTEM::DefaultKnob(KNOB_PROFILE& profile) {
    DefaultKnobProfile(profile);
}

void PUZZLE_PIECES_SYSTEM::MapKnobToEdge(int x0, int y0, int x1, int y1, KNOB_PROFILE& profile,
                                         bool flip) {
    MapKnob(x0, y0, x1, y1, profile, flip);
}

void PUZZLE_PIECES_SYSTEM::OutlineColour(uint32_t colour) {
    if (!maskSprite) return;
    JINTEX mask = maskSprite->quad.tex;
    const auto [W, H] = Gfx().TextureSize(mask);
    uint32_t* texels = Gfx().LockTexture(mask);
    if (texels) OutlineColourTexels(texels, W, H, colour);
    Gfx().UnlockTexture(mask);
}

// ---- the cutter ----

int PUZZLE_PIECES_SYSTEM::Narezator() {
    Stir();
    plat::LogLine("narezator ");
    uint32_t* seed = &JGAMENAME->seed;
    SetSeed(seed, 0);
    if (!picture || !maskSprite) return 0;
    // A second cut would append a second set of pieces behind the grid's back.
    if (!pieces.empty()) {
        plat::LogLine("narezator: already cut");
        return 0;
    }

    JINTEX pictureTex = picture->quad.tex;
    JINTEX mask = maskSprite->quad.tex;
    const auto [W, H] = Gfx().TextureSize(pictureTex);
    if (W < 1 || H < 1 || Gfx().TextureSize(mask) != std::make_pair(W, H)) {
        plat::LogLine("narezator: the mask does not match the picture");
        return 0;
    }
    if (!CutGridAllowed(W, H, Min)) {
        plat::LogLine("narezator: a " + std::to_string(W) + "x" + std::to_string(H) +
                      " picture with " + std::to_string(Min) +
                      " pieces on its short side exceeds the largest puzzle, not cut");
        return 0;
    }
    // Room for the pieces: the loaded images the last frame did not draw (the options
    // screen's) wait in their packs until they are drawn again.
    Gfx().LetGoIdleTextures(1);
    // The picture is only read; its texels in memory go again once the cut has them.
    const uint32_t* pictureTexels = JGRAFIX::ReadTexture(pictureTex);
    if (!pictureTexels) {
        plat::LogLine("narezator: the picture's texels cannot be read, not cut");
        return 0;
    }
    const int threads = CutThreads();
    const size_t n = size_t(W) * size_t(H);
    FillTexels(Gfx().LockTexture(mask), n, 0xFFFFFFFF, threads);
    Gfx().UnlockTexture(mask);
    // Drawn in 0 straight away: the cut reads only the lines' alpha, and the mask keeps the
    // lines as 0 afterwards.
    DrawCutPattern(0, 0, mask);

    const CUT_LAYOUT layout = CutLayout(W, H, Min, distort);
    cols = layout.grid.cols;
    rows = layout.grid.rows;
    const int cellW = layout.grid.cellW, cellH = layout.grid.cellH;
    typeborder = 0;

    const int count = cols * rows;
    // One set, so the pile goes out in a few draws. Not zeroed here: the cut clears each piece on
    // the thread that fills it, just before it does.
    std::vector<JINTEX> textures = JGRAFIX::TextureCreateSet(layout.pw, layout.ph, count, false);
    if (textures.size() != size_t(count)) {
        plat::LogLine("narezator: no textures for " + std::to_string(count) + " pieces");
        JGRAFIX::EndReadTexture(pictureTex);
        return 0;
    }
    std::vector<uint32_t*> texels(size_t(count), nullptr);
    for (int i = 0; i < count; ++i) texels[size_t(i)] = Gfx().LockTexture(textures[size_t(i)]);
    const uint32_t* maskTexels = JGRAFIX::ReadTexture(mask);
    std::vector<CUT_RECT> content(static_cast<size_t>(count));
    const int missing = CutPicturePieces(cells, layout, pictureTexels, maskTexels, W, H,
                                         texels.data(), threads, content.data());
    JGRAFIX::EndReadTexture(pictureTex);
    JGRAFIX::EndReadTexture(mask);
    if (missing > 0)
        plat::LogLine("narezator: " + std::to_string(missing) + " cells found no region");

    // Random draws per cell in cell order: [turn], target x, target y, start angle, then
    // the fly-in speed in Setup. The order is part of the behaviour.
    const int centreX = JGAMENAME->centreX, centreY = JGAMENAME->centreY;
    const int R = std::max(centreX, centreY) + 200;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const int idx = row * cols + col;
            const bool border = row == 0 || row == rows - 1 || col == 0 || col == cols - 1;
            const int turns = rt ? RandomInt(seed, 0, 3, 0) : 0;
            const int halfW = cellW / 2, halfH = cellH / 2;
            // A cell wider or taller than the table lands at the table's edge.
            const int loX = tableLeft + halfW, loY = tableTop + halfH;
            const int tx = RandomInt(seed, loX, std::max(loX, tableRight - halfW), 0);
            const int ty = RandomInt(seed, loY, std::max(loY, LandBottom() - halfH), 0);
            const float a = RandomFloat(seed, 0.0f, 6.2831855f, 0);
            const int sx = int(R * std::cos(double(a))) + centreX;
            const int sy = int(R * std::sin(double(a))) + centreY;

            OUTLINE_POINT* head = new OUTLINE_POINT;
            MakePointList(cells[idx].p, head, 24);
            PUZZLE_PIECE* piece = new PUZZLE_PIECE;
            piece->SetOutline(head);
            // The sprite takes its size from the texture it is made on.
            Gfx().UnlockTexture(textures[size_t(idx)]);
            Gfx().LockTexture(textures[size_t(idx)]);
            Gfx().UnlockTexture(textures[size_t(idx)]);
            piece->Setup(
                {textures[size_t(idx)], col, row, tx, ty, cellW, cellH, sx, sy, turns, border});
            pieces.push_back(piece);
            grid.push_back(piece);
        }
    }

    // Where each piece's texels are, so its draws leave out the empty margins kept for tabs.
    for (int i = 0; i < count; ++i) {
        const CUT_RECT& r = content[size_t(i)];
        JGRAFIX::SetContent(textures[size_t(i)], r.x0, r.y0, r.x1, r.y1);
    }
    // The table never draws the mask: its texels (the cut lines as 0 on white) are made again
    // only for a reader. Let go before the set goes to the device, which then holds the set
    // twice for a moment.
    plat::gpu::SetRemake(mask, [W = W, H = H, min = Min, distortion = distort](std::vector<uint32_t>& out) {
        const CUT_GRID g = CutGrid(W, H, min);
        std::vector<CUT_CELL> scratch(size_t(g.cols) * size_t(g.rows));
        out.assign(size_t(W) * size_t(H), 0xFFFFFFFFu);
        BuildCutPattern(W, H, min, distortion, scratch.data(), out.data(), 0, CutThreads());
        return true;
    });
    Gfx().LetGoTexture(mask);
    // Nothing writes or reads a piece's texels after this: once the device holds them, the
    // set's copy in memory can go.
    if (!textures.empty() && textures[0]->array) {
        textures[0]->array->keepTexels = false;
        // Now, while the table's own memory is not taken yet.
        Gfx().UploadTexture(textures[0]);
    }

    InitBorderCounters();
    CollectBorderPieces();
    const int ring = cols + rows - 2;
    // A single cell has no ring to run along.
    borderRunInterval = ring > 0 ? float(0.4 / ring) * 2.0f : 0.8f;
    winSparkles = 12;
    return 0;
}

JINTEX PUZZLE_PIECES_SYSTEM::CutPiece(int seedX, int seedY, JINTEX source, int texW, int texH,
                                      int cellW, int cellH, int col, int row) {
    JINTEX piece = Gfx().TextureCreate(texW + 1, texH + 1);
    if (!piece || !source || !maskSprite) return piece;
    const auto [W, H] = Gfx().TextureSize(source);
    uint32_t* srcTexels = Gfx().LockTexture(source);
    uint32_t* maskTexels = Gfx().LockTexture(maskSprite->quad.tex);
    uint32_t* pieceTexels = Gfx().LockTexture(piece);
    MaskOuterRing(maskTexels, W, H);
    CUT_SCRATCH scratch;
    CutOutTexels(seedX, seedY, srcTexels, maskTexels, W, H, pieceTexels, texW + 1, texH + 1,
                 col * cellW + cellW / 2, row * cellH + cellH / 2, scratch);
    Gfx().UnlockTexture(piece);
    Gfx().UnlockTexture(maskSprite->quad.tex);
    Gfx().UnlockTexture(source);
    BevelEdges(piece, texW + 1, texH + 1);
    FeatherEdges(piece);
    return piece;
}

void PUZZLE_PIECES_SYSTEM::BevelEdges(JINTEX piece, int width, int height) {
    uint32_t* t = Gfx().LockTexture(piece);
    if (t)
        BevelTexels(t, std::min(width, Gfx().TextureWidth(piece)),
                    std::min(height, Gfx().TextureHeight(piece)));
    Gfx().UnlockTexture(piece);
}

void PUZZLE_PIECES_SYSTEM::FeatherEdges(JINTEX piece) {
    const auto [w, h] = Gfx().TextureSize(piece);
    uint32_t* t = Gfx().LockTexture(piece);
    std::vector<int> remembered;
    if (t) FeatherTexels(t, w, h, remembered);
    Gfx().UnlockTexture(piece);
}

int PUZZLE_PIECES_SYSTEM::CountSameNeighbours(const uint32_t* texels, int width, int height, int y,
                                              int x, uint8_t value) {
    return CountSameNeighboursTexels(texels, width, height, y, x, value);
}

uint32_t PUZZLE_PIECES_SYSTEM::OpaqueNeighbour(const uint32_t* texels, int width, int height, int y,
                                               int x) {
    return OpaqueNeighbourTexels(texels, width, height, y, x);
}

// ---- effects and hints ----

void PUZZLE_PIECES_SYSTEM::AddEffect(JST::STE* effect) {
    if (effect) effects.push_back(effect);
}

void PUZZLE_PIECES_SYSTEM::UpdateEffects() {
    for (size_t i = 0; i < effects.size();) {
        if (effects[i]->Update() == JST::STE::FINISHED) {
            delete effects[i];
            effects.erase(effects.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
}

void PUZZLE_PIECES_SYSTEM::DrawEffects() {
    for (JST::STE* e : effects) e->Draw();
}

}  // namespace GAME
