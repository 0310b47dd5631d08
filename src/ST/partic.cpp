#include "ST/partic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ST/app.h"
#include "ST/filesys.h"
#include "ST/timer.h"
#include "platform/system.h"

namespace {

constexpr float kPi = 3.14159265358979f;

float AppRandomFloat(float a, float b) {
    return RandomFloat(&JGAMENAME->seed, a, b, 0);
}
int AppRandomInt(int lo, int hi) {
    return RandomInt(&JGAMENAME->seed, lo, hi, 0);
}

void Turn(float& x, float& y, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float nx = x * c - y * s;
    y = x * s + y * c;
    x = nx;
}

unsigned char ChannelByte(float v) {
    if (v >= 1.0f) return 255;
    if (v <= 0.0f) return 0;
    return static_cast<unsigned char>(int(v * 255.0f + 0.5f));
}

float Channel(uint32_t argb, int shift) {
    return float((argb >> shift) & 0xFF) / 255.0f;
}

}  // namespace

namespace JIN {

PARTIC::PARTIC(const char* texName, int, int maxAlive_) {
    render = JINNAME;
    if (!texName) texName = "";
    texture = fileSys.chPackName
                  ? render->TextureLoadZip(fileSys.chPackName, texName, fileSys.chPackPass)
                  : render->TextureLoad(texName);
    texHeight = render->lastTexH;
    sizeFactor = 0.15f;
    maxAlive = maxAlive_;
    SetType(3);
}

PARTIC::~PARTIC() {
    plat::LogLine("~PARTIC");
    if (texture) render->TextureRelease(texture);
    texture = nullptr;
    pool.clear();
    aliveCount = 0;
    plat::LogLine("~PARTIC OK!");
}

void PARTIC::SetType(int type) {
    // Type 3 is the base every preset starts from, as the emitter is made with it.
    sizeFactor = 0.3f;
    spread = 0.0f;
    const float oldRate = rate, oldPeriod = period;
    rate = 1.0f;
    templ = PARTICLE{};
    templ.life = 5.0f;
    templ.vx = 0;
    templ.vy = 5;
    templ.vz = 0;
    templ.decel = 0;
    templ.maxSpeed = 100;
    templ.ax = 0;
    templ.ay = 15;
    templ.az = 0;
    templ.freq = 10;
    startColour = 0xFF003399;
    midColour = 0x006077A6;
    endColour = 0xFFFFFFFF;

    auto wobble = [this](float a) { templ.sinX = templ.sinY = templ.cosX = templ.cosY = a; };
    if (type == 3) {
        // the base as it stands
    } else if (type == 1) {
        sizeFactor = 0.5f;
        spread = kPi / 2;
        rate = 100.0f;
        templ.life = 4.0f;
        templ.ax = 0;
        templ.ay = -8;
        templ.az = 0;
        wobble(1.0f);
        startColour = midColour = endColour = 0xFFFF2400;
    } else if (type == 2) {
        sizeFactor = 0.12f;
        spread = 2 * kPi;
        rate = oldRate;
        templ.life = 1.8f;
        templ.vx = 15;
        templ.vy = 0;
        templ.vz = 0;
        templ.ax = templ.ay = templ.az = 0;
        wobble(2.0f);
        templ.freq = 20;
        startColour = 0x00FF2400;
        midColour = 0xFFCFB53B;
        endColour = 0x00CCFF00;
    } else {
        sizeFactor = 0.15f;
        spread = 2.5132742f;
        rate = 15.0f;
        templ.life = 3.5f;
        templ.vx = 3;
        templ.vy = 8;
        templ.vz = 0;
        templ.ax = 6;
        templ.ay = 10;
        templ.az = 0;
        wobble(1.0f);
        startColour = 0x00FF2400;
        midColour = 0xFFFF2400;
        endColour = 0x0003C03C;
    }
    if (type == 2)
        period = oldPeriod;
    else
        period = rate != 0.0f ? 1.0f / rate : std::numeric_limits<float>::infinity();

    templ.alive = 1;
    templ.age = 0;
    templ.colour = startColour;
    sourceX = templ.x = float(JGAMENAME->centreX);
    sourceY = templ.y = float(JGAMENAME->centreY);
    templ.z = 0;
    // Particles of a previous preset are dropped, not leaked, so the count starts over.
    pool.clear();
    aliveCount = 0;
    started = 0;
    burstCount = 0;
    blend = 5;
}

void PARTIC::SetSpeed(float r) {
    rate = r;
    period = r != 0.0f ? 1.0f / r : std::numeric_limits<float>::infinity();
    elapsed = 0;
}

void PARTIC::SetSource(float x, float y) {
    sourceX = x;
    sourceY = y;
}

void PARTIC::SetSpread(int, int, int) {}

void PARTIC::SpawnAll() {
    for (int i = 0; i < burstCount; ++i) NewParticle(templ.x, templ.y);
    started = 1;
}

void PARTIC::StopEmission() {
    started = 0;
}

void PARTIC::Emit(int count) {
    EmitAt(count, int(templ.x), int(templ.y));
}

void PARTIC::EmitAt(int count, int x, int y) {
    for (int i = 0; i < count; ++i) NewParticle(float(x), float(y));
}

void PARTIC::Spawn() {
    if (started && elapsed >= period && aliveCount < maxAlive) {
        NewParticle(sourceX, sourceY);
        elapsed = 0;
    }
}

void PARTIC::NewParticle(float x, float y) {
    PARTICLE p = templ;
    p.x = x;
    p.y = y;
    // The draws below come from the game's one generator, in this order, so play
    // randomness after an effect is the same on every run.
    Turn(p.vx, p.vy, spread / 2);
    Turn(p.vx, p.vy, -AppRandomFloat(0.0f, spread));
    p.sinX = AppRandomFloat(0.0f, templ.sinX);
    p.sinY = AppRandomFloat(0.0f, templ.sinY);
    p.cosX = AppRandomFloat(0.0f, templ.cosX);
    p.cosY = AppRandomFloat(0.0f, templ.cosY);
    p.life = AppRandomFloat(0.5f * templ.life, templ.life);
    pool.push_back(p);
    ++aliveCount;
}

void PARTIC::RemoveDead() {
    const auto dead =
        std::remove_if(pool.begin(), pool.end(), [](const PARTICLE& p) { return !p.alive; });
    aliveCount -= int(pool.end() - dead);
    pool.erase(dead, pool.end());
}

int PARTIC::Update(int, float) {
    Advance(JGAMENAME->timer.GetDelta());
    return 0;
}

void PARTIC::Advance(float dt) {
    elapsed += dt;
    Spawn();
    RemoveDead();

    float s[4], m[4], e[4];
    for (int c = 0; c < 4; ++c) {
        const int shift = 24 - 8 * c;
        s[c] = Channel(startColour, shift);
        m[c] = Channel(midColour, shift);
        e[c] = Channel(endColour, shift);
    }
    for (auto it = pool.rbegin(); it != pool.rend(); ++it) {
        PARTICLE& p = *it;
        if (!p.alive) continue;
        if (p.age > p.life) p.alive = 0;  // still moves this update, removed by the next
        p.age += dt;

        const float h = p.life / 2;
        uint32_t colour = 0;
        for (int c = 0; c < 4; ++c) {
            float v;
            if (h <= 0.0f)
                v = e[c];  // a zero lifetime has no middle: show the end at once
            else if (p.age < h)
                v = s[c] + (m[c] - s[c]) * (p.age / h);
            else
                v = m[c] + (e[c] - m[c]) * (p.age / h - 1.0f);
            colour |= uint32_t(ChannelByte(v)) << (24 - 8 * c);
        }
        p.colour = colour;

        const float w = p.age * p.freq;
        const float sw = std::sin(w), cw = std::cos(w);
        p.vx += sw * dt * p.sinX;
        p.vy += sw * dt * p.sinY;
        p.vx += cw * dt * p.cosX;
        p.vy += cw * dt * p.cosY;
        p.vx += dt * p.ax - dt * p.decel;
        p.vy += dt * p.ay - dt * p.decel;
        p.vz += dt * p.az - dt * p.decel;
        p.vx = std::min(p.vx, p.maxSpeed);
        p.vy = std::min(p.vy, p.maxSpeed);
        p.vz = std::min(p.vz, p.maxSpeed);
        p.x += dt * p.vx;
        p.y += dt * p.vy;
        p.z += dt * p.vz;
    }
}

int PARTIC::Draw(int) {
    if (pool.empty()) return 0;
    points.clear();
    for (auto it = pool.rbegin(); it != pool.rend(); ++it)
        if (it->alive) points.push_back(GPU_POINT{it->x, it->y, it->z, it->colour});
    const float size = std::min(float(texHeight) * sizeFactor, kMaxPointSize);
    render->DrawPoints(texture, size, blend, points.data(), int(points.size()));
    return 0;
}

}  // namespace JIN

PARTIC_CIRCLE::PARTIC_CIRCLE(const char* texName, int unused, int maxAlive)
    : JIN::PARTIC(texName, unused, maxAlive) {}

void PARTIC_CIRCLE::Emit(int) {}

void PARTIC_CIRCLE::SetSpread(int x, int y, int r) {
    centreX = x;
    centreY = y;
    radius = r;
}

void PARTIC_CIRCLE::NewOnDisc(float cx, float cy) {
    const int r = AppRandomInt(0, std::max(radius, 0));
    const float a = AppRandomFloat(0.0f, 2 * kPi);
    NewParticle(cx + float(r) * std::cos(a), cy + float(r) * std::sin(a));
}

void PARTIC_CIRCLE::EmitAt(int count, int x, int y) {
    for (int i = 0; i < count; ++i) NewOnDisc(float(x), float(y));
}

void PARTIC_CIRCLE::Spawn() {
    if (started && elapsed >= period && aliveCount < maxAlive) {
        NewOnDisc(float(centreX), float(centreY));
        elapsed = 0;
    }
}
