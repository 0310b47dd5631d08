// The two looping tracks. Every note is written into a circular buffer (a note
// that rings past the end continues at the start), and the reverb runs twice over
// the loop, so the loop point is seamless with no fade.
#include <algorithm>
#include <cmath>

#include "output.h"
#include "synth.h"

namespace datagen {

using namespace synth;

namespace {

void AddPan(Stereo& s, const Mono& note, double at, double gain, double pan) {
  const double l = std::cos((pan + 1) * M_PI / 4), r = std::sin((pan + 1) * M_PI / 4);
  AddLoop(s.l, note, at, gain * l);
  AddLoop(s.r, note, at, gain * r);
}

// A soft pad chord: detuned sines with slow swells, crossing into the next chord.
Mono PadChord(const int* midi, int n, double seconds, double fade) {
  Mono m(size_t(seconds * kRate), 0.f);
  for (size_t i = 0; i < m.size(); ++i) {
    const double t = double(i) / kRate;
    const double env = std::min({1.0, t / fade, (seconds - t) / fade});
    double v = 0;
    for (int k = 0; k < n; ++k) {
      const double hz = NoteHz(midi[k]);
      v += std::sin(2 * M_PI * hz * t) + 0.5 * std::sin(2 * M_PI * hz * 1.003 * t + 1.0) +
           0.18 * std::sin(2 * M_PI * hz * 2.0 * t + 0.5);
    }
    m[i] = float(env * v / n);
  }
  return m;
}

// Turns the loop so it starts where the music is steady (no note attack right at
// the loop point): the loop stays seamless, and restarting it is not heard.
void RotateToCalmPoint(Stereo& s) {
  const size_t win = kRate / 100, n = s.size();
  auto rms = [&](size_t from) {
    double acc = 0;
    for (size_t i = 0; i < win; ++i) {
      const size_t k = (from + i) % n;
      acc += double(s.l[k]) * s.l[k] + double(s.r[k]) * s.r[k];
    }
    return std::sqrt(acc / (2 * win)) + 1e-9;
  };
  size_t best = 0;
  double bestScore = 1e9;
  for (size_t at = win; at < std::min(n, size_t(8 * kRate)); at += win / 2) {
    const double after = rms(at), before = rms(at + n - win);
    if (after < 0.02) continue;
    const double score = std::abs(std::log(after / before));
    if (score < bestScore) bestScore = score, best = at;
  }
  std::rotate(s.l.begin(), s.l.begin() + long(best), s.l.end());
  std::rotate(s.r.begin(), s.r.begin() + long(best), s.r.end());
}

std::string MenuTrack() {
  // 90 bpm, F major: F - C/E - Dm - Bb, then F - Am - Bb - C; 24 bars = 64 s.
  const double beat = 60.0 / 90, bar = 4 * beat;
  const int bars = 24;
  Stereo s(size_t(bars * bar * kRate));
  const int chords[8][4] = {{53, 57, 60, 65}, {52, 55, 60, 64}, {50, 57, 62, 65}, {46, 53, 58, 62},
                            {53, 57, 60, 65}, {45, 52, 57, 60}, {46, 53, 58, 62}, {48, 55, 60, 64}};
  Noise rnd(90);
  for (int b = 0; b < bars; ++b) {
    const int* c = chords[b % 8];
    const double t0 = b * bar;
    const Mono pad = PadChord(c + 1, 3, bar + 1.2, 0.9);
    AddPan(s, pad, t0 - 0.6 < 0 ? t0 - 0.6 + bars * bar : t0 - 0.6, 0.09, 0);
    // Bass on beats 1 and 3.
    AddPan(s, Piano(NoteHz(c[0] - 12), 1.6), t0, 0.34, -0.1);
    AddPan(s, Piano(NoteHz(c[0] - 12 + (b % 2 ? 7 : 0)), 1.4), t0 + 2 * beat, 0.26, -0.1);
    // Marimba arpeggio in eighths, lighter in the first and last quarter of the loop.
    const bool busy = b >= 4 && b < 20;
    const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 3};
    for (int e = 0; e < 8; ++e) {
      if (!busy && (e % 2)) continue;
      const int note = c[pattern[e]] + 12 + (e >= 4 && b % 4 == 3 ? 12 : 0);
      AddPan(s, Marimba(NoteHz(note), 0.9), t0 + e * beat / 2, 0.2 + 0.03 * rnd.Next(), (e % 2) ? 0.35 : -0.25);
    }
    // A simple piano melody over the middle section.
    if (b >= 8 && b < 20 && b % 2 == 0) {
      const int mel[4] = {c[3] + 12, c[2] + 12, c[3] + 14, c[3] + 12};
      for (int k = 0; k < 3; ++k) AddPan(s, Piano(NoteHz(mel[k]), 2.0), t0 + k * beat * 1.5, 0.22, 0.15);
    }
  }
  LoopReverb(s, 0.28, 1.2);
  Normalize(s, -3);
  RotateToCalmPoint(s);
  return EncodeOgg(s, 0.4);
}

std::string PlayTrack() {
  // Slow and beatless: A minor / C major colours, one chord per 8 s; 72 s.
  const double span = 8.0;
  const int count = 9;
  Stereo s(size_t(span * count * kRate));
  const int chords[9][4] = {{45, 57, 60, 64}, {41, 57, 60, 65}, {48, 55, 60, 64}, {43, 55, 59, 62}, {45, 57, 60, 64},
                            {50, 57, 62, 65}, {41, 57, 60, 64}, {43, 55, 59, 62}, {40, 55, 59, 64}};
  const int penta[7] = {69, 72, 74, 76, 79, 81, 84};
  Noise rnd(72);
  for (int c = 0; c < count; ++c) {
    const double t0 = c * span;
    AddPan(s, PadChord(chords[c] + 1, 3, span + 3.0, 2.5), t0 - 1.5 < 0 ? t0 - 1.5 + count * span : t0 - 1.5, 0.11, 0);
    AddPan(s, PadChord(chords[c], 1, span + 3.0, 2.5), t0 - 1.5 < 0 ? t0 - 1.5 + count * span : t0 - 1.5, 0.07, 0);
    // Sparse kalimba phrases at seeded but fixed moments.
    for (int k = 0; k < 5; ++k) {
      const double at = t0 + 0.5 + k * 1.5 + 0.3 * rnd.Next();
      if (rnd.Next() < -0.3) continue;
      const int note = penta[int((rnd.Next() + 1) * 3.49) % 7];
      AddPan(s, Kalimba(NoteHz(note), 2.5), at, 0.2, 0.6 * rnd.Next());
    }
  }
  LoopReverb(s, 0.4, 1.4);
  Normalize(s, -3);
  RotateToCalmPoint(s);
  return EncodeOgg(s, 0.4);
}

}  // namespace

void MakeMusic(Output& out) {
  out.AddBlob(kMusic, "game_01.ogg", MenuTrack());
  out.AddBlob(kMusic, "game_02.ogg", PlayTrack());
}

}  // namespace datagen
