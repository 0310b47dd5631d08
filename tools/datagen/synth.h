// Small synthesiser for the game's sounds: deterministic noise, envelopes,
// filters, bell and pluck voices, a loop-safe reverb, and the Ogg Vorbis writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen::synth {

constexpr int kRate = 22050;

using Mono = std::vector<float>;

struct Stereo {
  Mono l, r;
  explicit Stereo(size_t n = 0) : l(n, 0.f), r(n, 0.f) {}
  size_t size() const { return l.size(); }
};

// Seeded white noise in [-1, 1].
class Noise {
 public:
  explicit Noise(uint32_t seed) : s_(seed * 2654435761u + 1) {}
  float Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return float(s_ & 0xFFFFFF) / 8388607.5f - 1.f;
  }

 private:
  uint32_t s_;
};

double NoteHz(double midi);

// Voices: each returns a fresh mono buffer of `seconds`.
Mono Bell(double hz, double seconds, double decay, double brightness);  // FM bell / chime
Mono Marimba(double hz, double seconds);
Mono Kalimba(double hz, double seconds);
Mono Piano(double hz, double seconds);  // soft felt piano
Mono Click(double hz, double seconds, double decay, double noise, uint32_t seed);  // wooden/cardboard knock
// Band-passed noise whose centre glides from hz0 to hz1 (swishes and slides).
Mono Swish(double seconds, double hz0, double hz1, double q, uint32_t seed);

// Mixing helpers.
void AddAt(Mono& dst, const Mono& src, double at, double gain);
void AddLoop(Mono& dst, const Mono& src, double at, double gain);  // wraps past the end
void LowPass(Mono& m, double hz);
void HighPass(Mono& m, double hz);
void Fade(Mono& m, double inSec, double outSec);
void Normalize(Mono& m, double peakDb);
// Reverb on a loop: run twice over the loop so its tail wraps into the start seamlessly.
void LoopReverb(Stereo& s, double mix, double size);
void Normalize(Stereo& s, double peakDb);

// Ogg Vorbis (quality q, 22050 Hz) of a mono or stereo buffer; fixed stream serial.
std::string EncodeOgg(const Mono& mono, double q);
std::string EncodeOgg(const Stereo& stereo, double q);

}  // namespace datagen::synth
