#include "GAME/play/score.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "GAME/data/tables.h"
#include "GAME/play/pieces_system.h"
#include "ST/app.h"
#include "ST/font.h"
#include "ST/partic.h"
#include "ST/sound.h"
#include "ST/sprite.h"

namespace {

int SaturateToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

float FrameStep() {
    return JGAMENAME ? JGAMENAME->timer.GetDelta() : 0.0f;
}

}  // namespace

JOIN_SCORE ScoreJoin(float regT, int joinedSize, int regF, int cols, int rows, int32_t& regPf,
                     int32_t& regSc) {
    // A join two seconds after the previous one is worth f = 1; one chained in the same
    // drop (regT 0) f = 2.
    const double f = regT == 0 ? 2.0 : 2.0 / static_cast<double>(regT);
    regPf = SaturateToInt(static_cast<double>(regPf) + f);
    JOIN_SCORE r;
    r.points = SaturateToInt(f * joinedSize + 12);
    regSc = SaturateToInt(static_cast<double>(regSc) + r.points);
    r.last = regF <= 1;
    if (r.last)
        regSc = SaturateToInt(static_cast<double>(regSc) + static_cast<double>(cols) * rows);
    return r;
}

int ScoreJoinStep(GAME::PUZZLE_PIECES_SYSTEM& s) {
    const JOIN_SCORE r = ScoreJoin(s.regT, s.joinedSize, s.regF, s.cols, s.rows, s.regPf, s.regSc);
    if (r.last && s.winState == -1) {
        s.winState = 0;
        JSOUND::Play(sndLevelWin);
    }
    if (s.hooks.scoreTarget) s.hooks.scoreTarget(s.regSc);
    s.regT = 0;
    return r.points;
}

bool StartSinglePieceWin(GAME::PUZZLE_PIECES_SYSTEM& s) {
    if (s.winState != -1 || s.cols * s.rows != 1 || s.regF > 1 || s.pieces.size() != 1)
        return false;
    const PUZZLE_PIECE* p = s.pieces.front();
    if (!p || p->flyVX != 0 || p->flyVY != 0) return false;
    s.regSc = SaturateToInt(static_cast<double>(s.regSc) + 1);
    if (s.regFinishP == 0) s.regFinishP = 1;
    s.winState = 0;
    JSOUND::Play(sndLevelWin);
    if (s.hooks.scoreTarget) s.hooks.scoreTarget(s.regSc);
    return true;
}

// ---- SCORE_COUNTER ----

void SCORE_COUNTER::SetTarget(int n) {
    if (n <= 0) return;
    speed = (static_cast<float>(n) - value) * 0.5f;
    target = n;
}

int SCORE_COUNTER::Shown() const {
    if (value == static_cast<float>(target)) return target;
    return SaturateToInt(static_cast<double>(value));
}

void SCORE_COUNTER::Update(float step) {
    if (value > static_cast<float>(target)) value = static_cast<float>(target);
    if (value != static_cast<float>(target)) value += speed * step;
}

void DrawScoreCounter(SCORE_COUNTER* counter, int x, int y) {
    if (!counter || !counter->font) return;
    JFONT* font = counter->font;
    font->align = FONT_CENTRE;
    const uint32_t saved = font->page ? font->page->quad.colour : 0;
    if (font->page) font->page->quad.colour = 0xFF000000u;
    font->DrawPrintf(x, y, chTEXT_SCORE_UP ? chTEXT_SCORE_UP : "%i", counter->Shown());
    if (font->page) font->page->quad.colour = saved;
}

namespace GAME {

// ---- PUZZLE_EXPENSE ----

PUZZLE_EXPENSE::PUZZLE_EXPENSE(JFONT* font, float life, const char* text, int x, int y)
    : x(static_cast<float>(x)),
      y(static_cast<float>(y)),
      font(font),
      life(life),
      text(text ? text : "") {}

std::int64_t PUZZLE_EXPENSE::Update() {
    return Step(FrameStep());
}

std::int64_t PUZZLE_EXPENSE::Step(float step) {
    if (life > 0) {
        life -= step;
        phase += 3.1415927f * step * 0.5f;
        return 0;
    }
    return FINISHED;
}

float PUZZLE_EXPENSE::Scale() const {
    return 1.0f + 2.0f * std::sin(phase);
}

void PUZZLE_EXPENSE::Draw() {
    if (!font || !font->page) return;
    const float s = Scale();
    font->page->SetScale(s, s);
    font->align = FONT_CENTRE;
    if (JINNAME) JINNAME->SetFilter(true);
    font->DrawPrintf(static_cast<int>(x), static_cast<int>(y), text.c_str());
    if (JINNAME) JINNAME->SetFilter(false);
    font->page->SetScale(1.0f, 1.0f);
}

PUZZLE_EXPENSE* NewPuzzleExpense(const char* text, int x, int y) {
    return new PUZZLE_EXPENSE(fontExpense, 1.0f, text, x, y);
}

// ---- PARTICLE_BULLET ----

PARTICLE_BULLET::PARTICLE_BULLET(JIN::PARTIC* trail, JSPRITE* sprite, int x, int y, int targetX,
                                 int targetY)
    : x(static_cast<float>(x)),
      y(static_cast<float>(y)),
      trail(trail),
      sprite(sprite),
      startX(x),
      startY(y),
      targetX(targetX),
      targetY(targetY) {
    const int screenW = JINNAME ? JINNAME->GetScreenWidth() : 0;
    boxLeft = -1000;
    boxRight = screenW + 1000;
    boxTop = -1000;
    boxBottom = targetY;
}

std::int64_t PARTICLE_BULLET::Update() {
    return Step(FrameStep());
}

std::int64_t PARTICLE_BULLET::Step(float step) {
    emitTimer += step;
    const float l = static_cast<float>(std::min(boxLeft, boxRight));
    const float r = static_cast<float>(std::max(boxLeft, boxRight));
    const float t = static_cast<float>(std::min(boxTop, boxBottom));
    const float b = static_cast<float>(std::max(boxTop, boxBottom));
    if (l < x && x < r && t < y && y < b) return FINISHED;
    // Constant velocity along the line from the start: the whole way in half a second.
    x += 2.0f * step * static_cast<float>(targetX - startX);
    y += 2.0f * step * static_cast<float>(targetY - startY);
    if (emitTimer > 0.01f) {
        if (trail) trail->EmitAt(5, static_cast<int>(x), static_cast<int>(y));
        emitTimer = 0;
    }
    return 0;
}

void PARTICLE_BULLET::Draw() {
    if (sprite) sprite->DrawAt(x, y);
}

PARTICLE_BULLET* SpawnBullet(PUZZLE_PIECES_SYSTEM& s, int x, int y) {
    const int cx = JGAMENAME ? JGAMENAME->centreX : 0;
    return new PARTICLE_BULLET(bulletTrail, s.bulletSprite, x, y, cx, 1);
}

void SpawnJoinPopup(PUZZLE_PIECES_SYSTEM& s, int x, int y, const char* text) {
    s.AddEffect(NewPuzzleExpense(text, x, y));
    s.AddEffect(SpawnBullet(s, x, y));
}

void InstallScore(PUZZLE_PIECES_SYSTEM& s) {
    delete s.scoreCounter;
    s.scoreCounter = new SCORE_COUNTER(fontBig);
    SCORE_COUNTER* c = s.scoreCounter;
    s.hooks.scoreUpdate = [c] { c->Update(FrameStep()); };
    s.hooks.scoreTarget = [c](int score) { c->SetTarget(score); };
    s.hooks.drawScore = [c](int x, int y) { DrawScoreCounter(c, x, y); };
    s.hooks.joinPopup = [&s](int x, int y, const char* text) { SpawnJoinPopup(s, x, y, text); };
}

}  // namespace GAME
