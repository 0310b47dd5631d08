// The 25 interface and play sound effects: short, soft, made of wooden clicks,
// cardboard snaps, paper swishes and small bells, so they layer pleasantly.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "output.h"
#include "synth.h"

namespace datagen {

using namespace synth;

namespace {

Mono Silence(double seconds) { return Mono(size_t(seconds * kRate), 0.f); }

Mono Snap(double seconds, uint32_t seed, double pitch = 1.0) {
  Mono m = Click(420 * pitch, seconds, 0.018, 1.6, seed);
  AddAt(m, Click(1650 * pitch, 0.03, 0.006, 0.8, seed + 1), 0, 0.5);
  return m;
}

Mono Finish(Mono m, double peakDb = -1) {
  Fade(m, 0.001, std::min(0.02, m.size() / double(kRate) * 0.2));
  Normalize(m, peakDb);
  return m;
}

Mono Sparkle(double seconds, double baseMidi, int notes, uint32_t seed) {
  Mono m = Silence(seconds);
  Noise n(seed);
  const int scale[5] = {0, 2, 4, 7, 9};
  for (int i = 0; i < notes; ++i) {
    const double at = (seconds * 0.6) * i / notes + 0.01 * (n.Next() + 1);
    const double midi = baseMidi + 12 * (i % 2) + scale[int((n.Next() + 1) * 2.49) % 5];
    AddAt(m, Bell(NoteHz(midi), seconds - at, 0.12, 0.8), at, 0.35);
  }
  return m;
}

Mono Blip(double m0, double m1, double seconds) {
  Mono m = Silence(seconds);
  AddAt(m, Marimba(NoteHz(m0), seconds), 0, 0.8);
  AddAt(m, Marimba(NoteHz(m1), seconds - 0.06), 0.06, 0.8);
  return m;
}

}  // namespace

void MakeSounds(Output& out) {
  const std::pair<const char*, std::function<Mono()>> effects[] = {
      {"button_disabled", [] {
         Mono m = Click(170, 0.12, 0.03, 0.8, 1);
         AddAt(m, Swish(0.1, 2500, 1500, 1.5, 2), 0.0, 0.25);
         LowPass(m, 2500);
         return Finish(m, -4);
       }},
      {"button_over", [] {
         Mono m = Click(3200, 0.04, 0.004, 0.6, 3);
         HighPass(m, 1200);
         return Finish(m, -12);
       }},
      {"button_play_press", [] {
         Mono m = Swish(0.4, 600, 3000, 1.2, 4);
         for (float& v : m) v *= 0.25f;
         AddAt(m, Bell(NoteHz(76), 0.4, 0.18, 1.0), 0.0, 0.6);
         AddAt(m, Bell(NoteHz(83), 0.3, 0.2, 1.0), 0.1, 0.6);
         return Finish(m);
       }},
      {"button_press", [] { return Finish(Click(820, 0.07, 0.012, 0.9, 5), -3); }},
      {"close_pocket", [] {
         Mono m = Swish(0.35, 2200, 500, 1.5, 6);
         AddAt(m, Click(140, 0.1, 0.03, 0.5, 7), 0.25, 0.8);
         LowPass(m, 4000);
         return Finish(m, -3);
       }},
      {"element_arrive", [] {
         Mono m = Click(160, 0.15, 0.03, 1.2, 8);
         LowPass(m, 1800);
         return Finish(m, -3);
       }},
      {"element_connection_high", [] {
         Mono m = Silence(0.35);
         AddAt(m, Snap(0.12, 9, 0.9), 0, 1.0);
         AddAt(m, Click(110, 0.15, 0.05, 0.3, 10), 0, 0.6);
         AddAt(m, Sparkle(0.3, 84, 4, 11), 0.05, 0.5);
         return Finish(m);
       }},
      {"element_connection_med", [] {
         Mono m = Silence(0.22);
         AddAt(m, Snap(0.1, 12, 1.0), 0, 1.0);
         AddAt(m, Snap(0.1, 13, 1.1), 0.08, 0.8);
         return Finish(m);
       }},
      {"element_connection_low", [] { return Finish(Snap(0.13, 14, 1.0)); }},
      {"element_pickup", [] {
         Mono m = Click(1300, 0.08, 0.01, 0.5, 15);
         AddAt(m, Swish(0.06, 1500, 3500, 1.0, 16), 0.01, 0.15);
         return Finish(m, -5);
       }},
      {"element_put", [] {
         Mono m = Click(260, 0.09, 0.018, 1.0, 17);
         LowPass(m, 1800);
         return Finish(m, -4);
       }},
      {"element_rotation", [] { return Finish(Swish(0.12, 900, 2600, 2.0, 18), -4); }},
      {"element_rotation_wrong", [] {
         Mono m = Click(95, 0.15, 0.04, 0.4, 19);
         AddAt(m, Click(80, 0.1, 0.03, 0.2, 20), 0.05, 0.6);
         LowPass(m, 900);
         return Finish(m, -3);
       }},
      {"groups_arrive", [] { return Finish(Swish(0.3, 400, 1600, 1.5, 21), -4); }},
      {"gui_click", [] { return Finish(Click(2100, 0.05, 0.006, 0.6, 22), -6); }},
      {"level_win", [] {
         Mono m = Silence(2.0);
         const int arp[8] = {60, 64, 67, 72, 76, 79, 84, 88};
         for (int i = 0; i < 8; ++i) AddAt(m, Marimba(NoteHz(arp[i]), 2.0 - i * 0.09), i * 0.09, 0.55);
         for (int n : {72, 76, 79, 84}) AddAt(m, Bell(NoteHz(n), 1.2, 0.45, 0.9), 0.8, 0.3);
         AddAt(m, Sparkle(1.0, 91, 8, 23), 0.9, 0.3);
         return Finish(m);
       }},
      {"puzzle_over", [] {
         Mono m = Silence(0.8);
         for (int n : {60, 64, 67, 72}) AddAt(m, Piano(NoteHz(n), 0.8), 0, 0.35);
         return Finish(m);
       }},
      {"puzzle_selection", [] {
         Mono m = Bell(NoteHz(86), 0.18, 0.06, 1.4);
         AddAt(m, Bell(NoteHz(93), 0.15, 0.05, 0.8), 0.02, 0.4);
         return Finish(m, -2);
       }},
      {"tools_hint", [] {
         Mono m = Sparkle(0.45, 88, 7, 24);
         AddAt(m, Swish(0.45, 3000, 6000, 3.0, 25), 0, 0.15);
         return Finish(m);
       }},
      {"tools_sort", [] {
         Mono m = Silence(0.65);
         Noise n(26);
         for (int i = 0; i < 9; ++i) {
           const double at = 0.02 + i * 0.065 + 0.015 * n.Next();
           AddAt(m, Click(600 + 250 * n.Next(), 0.06, 0.01, 1.2, 27 + i), std::max(0.0, at), 0.5 + 0.2 * n.Next());
         }
         AddAt(m, Swish(0.6, 700, 1800, 1.2, 40), 0, 0.2);
         return Finish(m, -3);
       }},
      {"use_pocket", [] {
         Mono m = Swish(0.35, 500, 2200, 1.5, 41);
         AddAt(m, Click(180, 0.1, 0.025, 0.5, 42), 0, 0.6);
         return Finish(m, -3);
       }},
      {"window_close", [] { return Finish(Swish(0.25, 3500, 900, 1.2, 43), -5); }},
      {"window_open", [] { return Finish(Swish(0.25, 900, 3500, 1.2, 44), -5); }},
      {"tools_on", [] { return Finish(Blip(79, 84, 0.15), -5); }},
      {"tools_off", [] { return Finish(Blip(84, 79, 0.15), -5); }},
  };
  for (const auto& [name, make] : effects) out.AddBlob(kMusic, std::string(name) + ".ogg", EncodeOgg(make(), 0.4));
}

}  // namespace datagen
