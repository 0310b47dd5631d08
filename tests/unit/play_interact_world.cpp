#include "play_interact_world.h"

#include <cstdio>
#include <filesystem>

#include "ST/sprite.h"
#include "platform/image.h"
#include "platform/system.h"
#include "unit/engine_fixture.h"

namespace playtest {

namespace {

// A picture whose every texel is opaque and not black, with a colour per region so the
// pieces differ.
plat::Image MakePicture(int w, int h) {
    plat::Image img;
    img.w = w;
    img.h = h;
    img.argb.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t r = 40 + (x * 200) / w, g = 40 + (y * 200) / h,
                           b = 40 + ((x + y) % 64) * 3;
            img.argb[static_cast<size_t>(y) * w + x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    return img;
}

}  // namespace

World::World() {
    app = testenv::Engine();
    testenv::LoadTablesOnce("pelmora_play_");
    testenv::ResetEngine();
}

World::~World() {
    delete sys;
    if (!picturePath.empty()) std::remove(picturePath.c_str());
    plat::SetNowMsSourceForTests(nullptr);
}

bool World::StartPuzzle(int w, int h, int min, bool rotation, float distortion) {
    picturePath = (std::filesystem::current_path() /
                   ("picture_" + std::to_string(w) + "x" + std::to_string(h) + ".png"))
                      .string();
    if (!plat::WritePNG(picturePath, MakePicture(w, h))) return false;
    sys = new GAME::PUZZLE_PIECES_SYSTEM();
    if (!sys->Init(picturePath.c_str(), min, 0, nullptr, rotation, distortion, 0)) return false;
    sys->subState = 3;
    Frame();
    if (sys->subState != 4 || sys->pieces.empty()) return false;
    // Fly-in takes at most two seconds.
    Frames(260);
    for (const PUZZLE_PIECE* p : sys->pieces)
        if (p->flyVX != 0 || p->flyVY != 0) return false;
    return true;
}

int World::Frame(int stepMs) {
    testenv::nowMs += static_cast<uint32_t>(stepMs);
    app->timer.Tick();
    lastResult = sys->Update(0, 0.0f);
    sys->Draw(0);
    app->input.NextFrame();
    if (auto* dev = dynamic_cast<plat::gpu::NullDevice*>(app->grafix.Device())) dev->draws.clear();
    return lastResult;
}

void World::Frames(int n) {
    for (int k = 0; k < n; ++k) Frame();
}

void World::Move(Point p) {
    app->input.MouseMove(p.x, p.y);
}
void World::LeftDown() {
    app->input.ButtonDown(0);
}
void World::LeftUp() {
    app->input.ButtonUp(0);
}
void World::RightDown() {
    app->input.ButtonDown(1);
}
void World::RightUp() {
    app->input.ButtonUp(1);
}

void World::JumpDrag(Point a, Point b) {
    Move(a);
    Frame();
    LeftDown();
    Frame();
    Move(b);
    Frame();
    Frame();
    LeftUp();
    Frame();
}

void World::Drag(Point a, Point b) {
    Move(a);
    Frame();
    LeftDown();
    Frame();
    constexpr int kSteps = 4;
    for (int k = 1; k <= kSteps; ++k) {
        Move({a.x + (b.x - a.x) * k / kSteps, a.y + (b.y - a.y) * k / kSteps});
        Frame();
    }
    Frame();
    LeftUp();
    Frame();
    Frames(60);
}

void World::RightClick(Point p) {
    Move(p);
    Frame();
    RightDown();
    Frame();
    RightUp();
    Frame();
    Frames(20);
}

Point World::PosOf(const PUZZLE_PIECE* p) {
    return {static_cast<int>(p->sprite->x), static_cast<int>(p->sprite->y)};
}

Point World::Home(int col, int row) const {
    const PUZZLE_PIECE* g0 = sys->grid.at(0);
    const JQUAD& q = sys->picture->quad;
    const double W = q.v[3].x - q.v[0].x, H = q.v[1].y - q.v[0].y;
    return {static_cast<int>(app->centreX - 0.5 * W + g0->cellW / 2) + g0->cellW * col,
            static_cast<int>(app->centreY - 0.5 * H + g0->cellH / 2) + g0->cellH * row};
}

namespace {

bool SameUnit(const PUZZLE_PIECE* a, const PUZZLE_PIECE* b) {
    return a == b || (a->nstr != 0 && a->nstr == b->nstr);
}

}  // namespace

bool JoinOne(World& w) {
    GAME::PUZZLE_PIECES_SYSTEM& s = *w.sys;
    const PUZZLE_PIECE* anchor = s.grid[0];
    for (PUZZLE_PIECE* p : s.grid) {
        if (SameUnit(p, anchor)) continue;
        const Point c = World::PosOf(p);
        const int hit = s.PieceAtPoint(c.x, c.y);
        if (hit == 0 || !SameUnit(s.pieces[hit - 1], p)) continue;
        const int neighbours[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
        for (const auto& d : neighbours) {
            const int col = p->col + d[0], row = p->row + d[1];
            if (col < 0 || row < 0 || col >= s.cols || row >= s.rows) continue;
            const PUZZLE_PIECE* q = s.grid[row * s.cols + col];
            if (!SameUnit(q, anchor)) continue;
            for (int k = (4 - p->trt) % 4; k > 0; --k) w.RightClick(World::PosOf(p));
            const Point at = World::PosOf(q);
            const int joins = s.regCg;
            w.Drag(World::PosOf(p), {at.x - d[0] * p->cellW, at.y - d[1] * p->cellH});
            return s.regCg > joins;
        }
    }
    return false;
}

bool JoinUntil(World& w, int parts) {
    GAME::PUZZLE_PIECES_SYSTEM& s = *w.sys;
    for (int k = (4 - s.grid[0]->trt) % 4; k > 0; --k) w.RightClick(World::PosOf(s.grid[0]));
    w.Drag(World::PosOf(s.grid[0]), w.Home(0, 0));
    for (int step = 0; step < 64 && s.regF > parts; ++step)
        if (!JoinOne(w)) return false;
    return s.regF == parts;
}

}  // namespace playtest
