// Particle emitters: sparkles, bursts and trails drawn as point sprites with one
// texture per emitter. Particles are made continuously (a rate, up to a maximum
// alive) or in bursts on request, move with velocity, acceleration and a wobble,
// and fade through three key colours. Main thread only once made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ST/grafix.h"
#include "ST/st.h"

namespace JIN {

struct PARTICLE {
    unsigned char alive = 0;
    float x = 0, y = 0, z = 0;
    uint32_t colour = 0;           // ARGB, recomputed every update
    float age = 0, life = 0;       // seconds
    float vx = 0, vy = 0, vz = 0;  // pixels per second
    float decel = 0;               // subtracted (times the step) from each velocity component
    float maxSpeed = 0;            // upper bound of each component; no lower bound
    float ax = 0, ay = 0, az = 0;
    float sinX = 0, sinY = 0, cosX = 0, cosY = 0;  // wobble amplitudes
    float freq = 0;                                // wobble, radians per second of age
};

class PARTIC : public JST::ST {
  public:
    static constexpr float kMaxPointSize = 64.0f;  // pixels

    JGRAFIX* render = nullptr;  // the renderer the texture was made by
    float elapsed = 0;          // seconds since the last continuous emission
    int burstCount = 0;         // particles made by SpawnAll
    unsigned char started = 0;
    PARTICLE templ;  // copied into every new particle
    float sizeFactor = 0.15f;
    int texHeight = 0;  // point size = texHeight x sizeFactor, at most kMaxPointSize
    float rate = 0;     // particles per second
    int aliveCount = 0;
    int maxAlive = 0;
    float period = 0;          // 1 / rate, infinite for rate 0
    float spread = 0;          // radians, full angle of the cone of directions
    JINTEX texture = nullptr;  // owned
    int blend = 5;             // 5 additive, 4 alpha point sprites
    uint32_t startColour = 0, midColour = 0, endColour = 0;
    float sourceX = 0, sourceY = 0;

    // Loads `texName` from the selected pack (else a file); `unused` has no effect;
    // `maxAlive` caps continuous emission only (0: none). Starts with preset 3.
    PARTIC(const char* texName, int unused, int maxAlive);
    PARTIC(const PARTIC&) = delete;
    PARTIC& operator=(const PARTIC&) = delete;
    ~PARTIC() override;

    // Advances by the application's frame step (the arguments have no effect); returns 0.
    int Update(int code, float step) override;
    // Draws the live particles in one texture; returns 0.
    int Draw(int) override;

    virtual void Emit(int count);                  // EmitAt the template position
    virtual void EmitAt(int count, int x, int y);  // ignores the maximum and the started flag
    virtual void Spawn();                          // one continuous particle when due

    // Loads preset `type` (3, 1, 2, anything else) into the emitter and its template,
    // drops any particles and stops emission.
    void SetType(int type);
    void SetSpeed(float rate);
    void SetSource(float x, float y);
    virtual void SetSpread(int x, int y, int radius);
    void SpawnAll();
    void StopEmission();
    void RemoveDead();

    // One update of `dt` seconds: what Update does with the frame step.
    void Advance(float dt);

    // Records in list order, newest first (the order they are updated and drawn in).
    int ParticleCount() const { return int(pool.size()); }
    PARTICLE& ParticleAt(int i) { return pool[pool.size() - 1 - std::size_t(i)]; }
    const PARTICLE& ParticleAt(int i) const { return pool[pool.size() - 1 - std::size_t(i)]; }

  protected:
    // Copies the template at (x, y) with a random direction, wobble and lifetime.
    void NewParticle(float x, float y);

  private:
    std::vector<PARTICLE> pool;     // oldest first; capacity is kept between frames
    std::vector<GPU_POINT> points;  // reused vertex staging for Draw
};

}  // namespace JIN

// Emitter that scatters its particles over a disc instead of one point.
class PARTIC_CIRCLE : public JIN::PARTIC {
  public:
    int centreX = 0, centreY = 0;
    int radius = 0;  // pixels; a negative radius counts as 0

    PARTIC_CIRCLE(const char* texName, int unused, int maxAlive);

    void Emit(int count) override;  // does nothing
    void EmitAt(int count, int x, int y) override;
    void Spawn() override;
    void SetSpread(int x, int y, int radius) override;

  private:
    void NewOnDisc(float cx, float cy);
};
