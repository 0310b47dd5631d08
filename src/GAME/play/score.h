// Scoring and the join effects: the points of each join (the sooner after the previous
// join, the more it is worth; the last join adds one point per piece), the eased score
// counter at the top of the table, and the two transient effects a join sets off (the
// swelling "+N" text and the bright bullet that flies to the score trailing particles).
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "ST/st.h"

class JFONT;
class JSPRITE;
namespace JIN {
class PARTIC;
}
namespace GAME {
class PUZZLE_PIECES_SYSTEM;
}

// The points of one join. regT: seconds since the previous join (0 for a join chained in
// the same drop); joinedSize: pieces in the new group; regF: units left after the join
// (<= 1: this was the last join). Moves regPf (the speed factor, truncated at every join)
// and regSc (which also takes the cols x rows bonus on the last join). Every sum and
// conversion saturates at the int32 range, so a join microseconds after the previous one
// cannot overflow. Pure.
struct JOIN_SCORE {
    int points = 0;      // what the "+N" popup shows; never includes the bonus
    bool last = false;   // regF <= 1: the picture is whole
};
JOIN_SCORE ScoreJoin(float regT, int joinedSize, int regF, int cols, int rows, int32_t& regPf,
                     int32_t& regSc);

// The scoring step at the end of a join on the table: ScoreJoin on the system's counters,
// the closing effect started (winState -1 -> 0, sndLevelWin once) on the last join, the
// new score to the counter (hooks.scoreTarget), regT back to 0. Returns the join's points.
int ScoreJoinStep(GAME::PUZZLE_PIECES_SYSTEM& s);

// A puzzle of a single piece has no join to end it, so without this it could never be won:
// once that piece has landed it counts as the last join (one bonus point per piece, the
// piece counted for the collector, the closing effect and its sound). Returns true in the
// frame it starts the win; does nothing for any other puzzle or once the win has begun.
bool StartSinglePieceWin(GAME::PUZZLE_PIECES_SYSTEM& s);

// The score shown at the top of the table: `value` eases toward `target` at a constant
// speed that reaches a new target in two seconds. Owned by the pieces system.
class SCORE_COUNTER {
public:
    explicit SCORE_COUNTER(JFONT* font) : font(font) {}

    // Only for n > 0: speed = (n - value) / 2 per second, target = n.
    void SetTarget(int n);
    // One frame of easing: an overshoot is cut back to the target first, so it shows for
    // at most one frame. step in seconds.
    void Update(float step);
    // What the counter shows now: the value truncated. Once the value stands at the target,
    // the target itself (a float skips whole numbers past 2^24, and the int32 top rounds up
    // to 2^31, which no int holds); never a value outside the int range.
    int Shown() const;

    float value = 0.0f;
    int32_t target = 0;
    JFONT* font = nullptr;          // borrowed (fontBig)
    float scale = 1.0f;             // kept for the record; drawing reads neither
    uint32_t colour = 0xFFD53E07u;  // this nor scale
    float speed = 0.0f;             // points per second
};

// The counter's value with the "score_up" text, centred at (x, y), in opaque black; the
// font's colour is restored afterwards. A text whose conversions do not fit one integer
// falls back to the default text.
void DrawScoreCounter(SCORE_COUNTER* counter, int x, int y);

namespace GAME {

// The "+N" text of a join: stays at its point and swells from 1 to 3 times its size over
// its one second of life.
class PUZZLE_EXPENSE : public JST::STE {
public:
    PUZZLE_EXPENSE(JFONT* font, float life, const char* text, int x, int y);
    // 0 while life > 0 (life -= step, phase += pi/2 per second), then FINISHED.
    std::int64_t Update() override;
    void Draw() override;
    // The step-taking form of Update, for callers that own the clock.
    std::int64_t Step(float step);
    // Drawing scale now: 1 + 2 sin(phase).
    float Scale() const;

    float x = 0, y = 0;
    JFONT* font = nullptr;  // borrowed
    float life = 0;         // seconds left
    float phase = 0;
    std::string text;
};

// A new "+N" text on fontExpense with one second of life; owned by the caller.
PUZZLE_EXPENSE* NewPuzzleExpense(const char* text, int x, int y);

// The bright sprite flying from a join to the score at a constant speed (the whole way in
// half a second), trailing particles; finished in the first frame it begins inside its box.
class PARTICLE_BULLET : public JST::STE {
public:
    PARTICLE_BULLET(JIN::PARTIC* trail, JSPRITE* sprite, int x, int y, int targetX, int targetY);
    std::int64_t Update() override;
    void Draw() override;
    std::int64_t Step(float step);

    float x = 0, y = 0;
    int32_t boxLeft = 0, boxRight = 0, boxTop = 0, boxBottom = 0;
    JIN::PARTIC* trail = nullptr;  // borrowed (bulletTrail); may be null
    JSPRITE* sprite = nullptr;     // borrowed (the system's bulletSprite); may be null
    int32_t startX = 0, startY = 0, targetX = 0, targetY = 0;
    float emitTimer = 0;  // seconds since the last trail emission
};

// A bullet from (x, y) to the top centre of the screen on the system's sprite and trail.
PARTICLE_BULLET* SpawnBullet(PUZZLE_PIECES_SYSTEM& s, int x, int y);
// The text and the bullet of a join at a point, added to the system's effects (the burst of
// particles is the table's own).
void SpawnJoinPopup(PUZZLE_PIECES_SYSTEM& s, int x, int y, const char* text);
// Makes the system's score counter (on fontBig) and fills its score hooks: the counter's
// easing, its target, its drawing and the join popups. The table calls it once when it is
// made; the table deletes the counter.
void InstallScore(PUZZLE_PIECES_SYSTEM& s);

}  // namespace GAME
