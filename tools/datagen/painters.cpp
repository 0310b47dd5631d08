// The picture painters. Each lays down large shapes with Cairo and per-texel
// noise, then every picture gets a fine grain so no area is flat: pieces of the
// same picture must be told apart.
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "icons.h"
#include "noise.h"
#include "paint.h"
#include "pictures.h"

namespace datagen {

namespace {

// A colour with alpha 0 leaves the texel underneath unchanged.
using PixelFn = std::function<Col(double x, double y)>;

void PaintPixels(cairo_t* cr, int w, int h, const PixelFn& fn) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Col c = fn(x, y);
      uint8_t* p = img.at(x, y);
      if (c.a <= 0) continue;  // left as it is underneath
      p[0] = uint8_t(std::clamp(c.r * 255 + 0.5, 0.0, 255.0));
      p[1] = uint8_t(std::clamp(c.g * 255 + 0.5, 0.0, 255.0));
      p[2] = uint8_t(std::clamp(c.b * 255 + 0.5, 0.0, 255.0));
      p[3] = 255;
    }
  cairo_surface_t* s = ToSurface(img);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_paint(cr);
  cairo_surface_destroy(s);
}

struct Site {
  double x, y;
  Col c;
};
// The site whose cell holds (x, y), and how far (x, y) lies inside that cell (the gap between
// the distances to the nearest and the second-nearest site).
std::pair<const Site*, double> NearestSite(const std::vector<Site>& sites, double x, double y) {
  double d1 = 1e18, d2 = 1e18;
  const Site* best = nullptr;
  for (const Site& s : sites) {
    const double d = (s.x - x) * (s.x - x) + (s.y - y) * (s.y - y);
    if (d < d1) {
      d2 = d1;
      d1 = d;
      best = &s;
    } else if (d < d2) d2 = d;
  }
  return {best, std::sqrt(d2) - std::sqrt(d1)};
}

Col Ramp(const std::vector<Col>& stops, double t) {
  t = std::clamp(t, 0.0, 1.0) * (stops.size() - 1);
  const size_t i = std::min(stops.size() - 2, size_t(t));
  return Mix(stops[i], stops[i + 1], t - i);
}

void VGradient(cairo_t* cr, double y0, double y1, const std::vector<Col>& stops, double x0 = 0, double x1 = 4000) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  for (size_t i = 0; i < stops.size(); ++i)
    cairo_pattern_add_color_stop_rgba(g, double(i) / (stops.size() - 1), stops[i].r, stops[i].g, stops[i].b, stops[i].a);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// A filled ridge line from noise: baseY +- amp, filled to the bottom with a vertical shade.
void Ridge(cairo_t* cr, int w, int h, double baseY, double amp, double freq, Col top, Col bottom, uint32_t seed,
           int octaves = 4) {
  cairo_move_to(cr, 0, h);
  for (int x = 0; x <= w; x += 2) {
    const double n = Fbm(x * freq, 0.5, seed, octaves) - 0.5;
    cairo_line_to(cr, x, baseY + n * 2 * amp);
  }
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, baseY - amp, 0, h);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void Glow(cairo_t* cr, double x, double y, double r, Col c, double alpha) {
  cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void Clouds(cairo_t* cr, int w, double y0, double y1, uint32_t seed, Col c, double cover) {
  Rng rng(seed);
  const int n = int(6 + cover * 10);
  for (int i = 0; i < n; ++i) {
    const double cx = rng.Range(0, w), cy = rng.Range(y0, y1), s = rng.Range(30, 80) * (w / 800.0);
    for (int k = 0; k < 6; ++k) {
      const double bx = cx + rng.Range(-1.4, 1.4) * s, by = cy + rng.Range(-0.3, 0.2) * s;
      cairo_save(cr);
      cairo_translate(cr, bx, by);
      cairo_scale(cr, 1.0, 0.6);
      cairo_arc(cr, 0, 0, s * rng.Range(0.5, 0.9), 0, 2 * M_PI);
      cairo_restore(cr);
      SetCol(cr, {c.r, c.g, c.b, 0.55});
      cairo_fill(cr);
    }
  }
}

void Pine(cairo_t* cr, double x, double base, double hgt, Col c) {
  for (int k = 0; k < 3; ++k) {
    const double top = base - hgt * (1 - k * 0.22), wdt = hgt * (0.22 + k * 0.06);
    cairo_move_to(cr, x, top - hgt * 0.1);
    cairo_line_to(cr, x + wdt, base - hgt * k * 0.2);
    cairo_line_to(cr, x - wdt, base - hgt * k * 0.2);
    cairo_close_path(cr);
    Fill(cr, Shade(c, 1 - k * 0.08));
  }
  cairo_rectangle(cr, x - hgt * 0.04, base - hgt * 0.05, hgt * 0.08, hgt * 0.12);
  Fill(cr, Hex(0x4A3020));
}

void RoundTree(cairo_t* cr, Rng& rng, double x, double base, double s, const std::vector<Col>& cols) {
  cairo_rectangle(cr, x - s * 0.08, base - s * 0.9, s * 0.16, s * 0.9);
  Fill(cr, Hex(0x4E3422));
  for (int k = 0; k < 9; ++k) {
    const double bx = x + rng.Range(-0.6, 0.6) * s, by = base - s * 1.2 + rng.Range(-0.5, 0.4) * s;
    cairo_arc(cr, bx, by, s * rng.Range(0.3, 0.55), 0, 2 * M_PI);
    Fill(cr, cols[size_t(rng.Int(0, int(cols.size()) - 1))]);
  }
}

// Rows converging to a vanishing point (lavender, tulips, crops).
void Rows(cairo_t* cr, int w, int h, double horizon, int count, const std::vector<Col>& cols, Col gap, Rng& rng) {
  cairo_rectangle(cr, 0, horizon, w, h - horizon);
  Fill(cr, gap);
  const double vx = w * rng.Range(0.4, 0.6);
  for (int i = 0; i < count; ++i) {
    const double x0 = -w * 1.5 + (4.0 * w) * i / count, x1 = -w * 1.5 + (4.0 * w) * (i + 0.55) / count;
    cairo_move_to(cr, vx + (x0 - vx) * 0.02, horizon);
    cairo_line_to(cr, vx + (x1 - vx) * 0.02, horizon);
    cairo_line_to(cr, x1, h);
    cairo_line_to(cr, x0, h);
    cairo_close_path(cr);
    Fill(cr, cols[size_t(i) % cols.size()]);
  }
  // Flower heads get larger towards the viewer.
  for (int k = 0; k < 2600; ++k) {
    const double t = std::pow(rng.Uniform(), 0.6);
    const double y = horizon + (h - horizon) * t;
    const double x = rng.Range(0, w);
    const double r = 0.6 + t * 4.5;
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    const Col base = cols[size_t(rng.Int(0, int(cols.size()) - 1))];
    Fill(cr, Shade(base, rng.Range(0.85, 1.25)));
  }
}

Col Rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0, 1}; }

void Landscape(Subject s, cairo_t* cr, int w, int h, uint32_t seed) {
  Rng rng(seed);
  const double k = w / 800.0;
  switch (s) {
    case Subject::Dawn: {
      VGradient(cr, 0, h * 0.6, {Rgb(120, 110, 180), Rgb(240, 150, 140), Rgb(255, 205, 140)});
      Glow(cr, w * 0.65, h * 0.5, 160 * k, Rgb(255, 240, 190), 0.9);
      Clouds(cr, w, h * 0.1, h * 0.35, seed, Rgb(255, 190, 170), 0.6);
      Ridge(cr, w, h, h * 0.5, 30, 0.004, Rgb(170, 140, 170), Rgb(150, 130, 160), seed + 1);
      Ridge(cr, w, h, h * 0.6, 40, 0.005, Rgb(120, 160, 100), Rgb(80, 130, 70), seed + 2);
      Ridge(cr, w, h, h * 0.72, 50, 0.004, Rgb(100, 150, 60), Rgb(60, 110, 50), seed + 3);
      Ridge(cr, w, h, h * 0.86, 40, 0.006, Rgb(140, 170, 70), Rgb(90, 130, 50), seed + 4);
      for (int i = 0; i < 14; ++i) RoundTree(cr, rng, rng.Range(0, w), h * rng.Range(0.62, 0.8), 18 * k, {Rgb(60, 100, 50), Rgb(80, 120, 55), Rgb(50, 90, 45)});
      break;
    }
    case Subject::Sunflowers: {
      VGradient(cr, 0, h * 0.55, {Rgb(60, 130, 210), Rgb(140, 195, 240)});
      Clouds(cr, w, h * 0.08, h * 0.35, seed, Rgb(255, 255, 255), 0.9);
      Ridge(cr, w, h, h * 0.52, 12, 0.006, Rgb(90, 140, 80), Rgb(70, 120, 60), seed + 1);
      cairo_rectangle(cr, 0, h * 0.55, w, h);
      Fill(cr, Rgb(70, 110, 40));
      for (int i = 0; i < 900; ++i) {
        const double t = std::pow(rng.Uniform(), 0.8);
        const double y = h * 0.55 + (h * 0.5) * t, x = rng.Range(-10, w + 10), r = 2 + t * 26 * k;
        cairo_arc(cr, x, y + r * 0.8, r * 0.9, 0, 2 * M_PI);
        Fill(cr, Rgb(60 + rng.Int(0, 30), 120, 40));
        for (int p = 0; p < 12; ++p) {
          const double a = p * M_PI / 6;
          cairo_save(cr);
          cairo_translate(cr, x + std::cos(a) * r * 0.7, y + std::sin(a) * r * 0.7);
          cairo_rotate(cr, a);
          cairo_scale(cr, 1, 0.45);
          cairo_arc(cr, 0, 0, r * 0.45, 0, 2 * M_PI);
          cairo_restore(cr);
          Fill(cr, Rgb(245, 190 + rng.Int(0, 30), 30));
        }
        cairo_arc(cr, x, y, r * 0.45, 0, 2 * M_PI);
        Fill(cr, Rgb(110, 70, 30));
      }
      break;
    }
    case Subject::MountainLake: {
      const double water = h * 0.6;
      VGradient(cr, 0, water, {Rgb(90, 150, 220), Rgb(200, 225, 240)});
      Clouds(cr, w, h * 0.05, h * 0.25, seed, Rgb(255, 255, 255), 0.5);
      Ridge(cr, w, h, h * 0.35, 90, 0.006, Rgb(150, 160, 190), Rgb(110, 120, 150), seed + 1, 5);
      Ridge(cr, w, h, h * 0.47, 60, 0.007, Rgb(70, 110, 90), Rgb(50, 90, 70), seed + 2, 5);
      for (int i = 0; i < 60; ++i) Pine(cr, rng.Range(0, w), water + 2, rng.Range(20, 50) * k, Rgb(40, 85, 60));
      // Mirror the upper half into the lake, darker and rippled.
      cairo_surface_t* target = cairo_get_target(cr);
      cairo_surface_flush(target);
      Image top = FromSurface(target);
      Image refl(w, h);
      for (int y = int(water); y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const double ripple = 3 * std::sin(y * 0.35 + Fbm(x * 0.02, y * 0.05, seed + 9, 2) * 6);
          const int sy = std::clamp(int(2 * water - y + ripple), 0, h - 1);
          const int sx = std::clamp(int(x + ripple), 0, w - 1);
          const uint8_t* p = top.at(sx, sy);
          uint8_t* o = refl.at(x, y);
          o[0] = uint8_t(p[0] * 0.7 + 10);
          o[1] = uint8_t(p[1] * 0.75 + 20);
          o[2] = uint8_t(p[2] * 0.8 + 35);
          o[3] = 255;
        }
      cairo_surface_t* rs = ToSurface(refl);
      cairo_rectangle(cr, 0, water, w, h - water);
      cairo_set_source_surface(cr, rs, 0, 0);
      cairo_fill(cr);
      cairo_surface_destroy(rs);
      break;
    }
    case Subject::AutumnPath: {
      VGradient(cr, 0, h, {Rgb(240, 200, 140), Rgb(200, 120, 60)});
      const std::vector<Col> leaves = {Rgb(200, 80, 40), Rgb(230, 140, 40), Rgb(240, 190, 60), Rgb(160, 60, 40), Rgb(190, 110, 50)};
      for (int i = 0; i < 26; ++i) RoundTree(cr, rng, rng.Range(0, w), h * rng.Range(0.45, 0.7), rng.Range(40, 80) * k, leaves);
      cairo_move_to(cr, w * 0.46, h * 0.55);
      cairo_curve_to(cr, w * 0.4, h * 0.7, w * 0.7, h * 0.8, w * 0.62, h);
      cairo_line_to(cr, w * 0.18, h);
      cairo_curve_to(cr, w * 0.4, h * 0.8, w * 0.3, h * 0.7, w * 0.44, h * 0.55);
      cairo_close_path(cr);
      Fill(cr, Rgb(180, 140, 100));
      for (int i = 0; i < 1500; ++i) {
        const double x = rng.Range(0, w), y = rng.Range(h * 0.6, h);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, rng.Range(0, M_PI));
        cairo_scale(cr, 1, 0.5);
        cairo_arc(cr, 0, 0, rng.Range(2, 6) * k, 0, 2 * M_PI);
        cairo_restore(cr);
        Fill(cr, leaves[size_t(rng.Int(0, 4))]);
      }
      break;
    }
    case Subject::Dunes: {
      const double horizon = h * 0.46;
      VGradient(cr, 0, horizon + 2, {Rgb(80, 60, 140), Rgb(220, 100, 100), Rgb(255, 180, 110)});
      cairo_rectangle(cr, 0, horizon, w, h - horizon);
      Fill(cr, Rgb(240, 160, 100));
      Glow(cr, w * 0.3, horizon - 10, 150 * k, Rgb(255, 230, 150), 1.0);
      cairo_arc(cr, w * 0.3, horizon - 14 * k, 30 * k, 0, 2 * M_PI);
      Fill(cr, Rgb(255, 238, 190));
      // Dune rows from the horizon forwards: each a sunlit body under a crest
      // line, with the shaded lee side hanging below the crest.
      for (int i = 0; i < 7; ++i) {
        const double t = i / 6.0, base = horizon + (h - horizon) * (0.08 + 0.9 * std::pow(t, 1.3));
        const double amp = (10 + 45 * t) * k, freq = 0.006 - 0.0035 * t;
        const uint32_t sd = seed + 40 + uint32_t(i);
        auto crest = [&](double x) { return base - amp * (0.5 + 0.5 * std::sin(x * freq * 6.28 + Fbm(x * freq, 0.3, sd, 3) * 5)); };
        const Col lit = Mix(Rgb(250, 185, 110), Rgb(230, 140, 80), t);
        const Col shade = Mix(lit, Mix(Rgb(170, 95, 100), Rgb(140, 70, 70), t), 0.75);
        cairo_move_to(cr, 0, h);
        for (int x = 0; x <= w; x += 3) cairo_line_to(cr, x, crest(x));
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        Fill(cr, lit);
        cairo_move_to(cr, 0, crest(0));
        for (int x = 0; x <= w; x += 3) cairo_line_to(cr, x, crest(x));
        // The lee side: where the crest falls away to the right, away from the low sun.
        for (int x = w; x >= 0; x -= 3) {
          const double slope = (crest(x + 4) - crest(x - 4)) / 8;
          const double depth = std::clamp(slope * 90 * k, 0.0, amp * 1.6);
          cairo_line_to(cr, x, crest(x) + depth);
        }
        cairo_close_path(cr);
        Fill(cr, shade);
        for (int r = 0; r < 40; ++r) {
          const double x0 = rng.Range(0, w), y0 = crest(x0) + rng.Range(8, 60) * (0.3 + t);
          cairo_move_to(cr, x0, y0);
          cairo_curve_to(cr, x0 + 20 * k, y0 - 3, x0 + 40 * k, y0 + 3, x0 + 60 * k, y0);
          SetCol(cr, {1, 0.95, 0.85, 0.25});
          cairo_set_line_width(cr, 1.2);
          cairo_stroke(cr);
        }
      }
      break;
    }
    case Subject::Lighthouse: {
      const double sea = h * 0.5;
      VGradient(cr, 0, sea, {Rgb(100, 160, 220), Rgb(205, 228, 242)});
      Clouds(cr, w, h * 0.05, h * 0.3, seed, Rgb(255, 255, 255), 0.7);
      VGradient(cr, sea, h, {Rgb(70, 150, 185), Rgb(30, 90, 130)});
      for (int i = 0; i < 700; ++i) {
        const double y = rng.Range(sea, h), x = rng.Range(0, w), l = rng.Range(4, 24) * ((y - sea) / (h - sea) + 0.2);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + l, y);
        SetCol(cr, {1, 1, 1, rng.Range(0.2, 0.5)});
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
      }
      // Cliff on the right: layered rock, grass on top.
      auto cliffEdge = [&](double y) { return w * (0.5 + 0.06 * std::sin(y * 0.02) + 0.08 * (Fbm(y * 0.01, 3, seed + 5, 3) - 0.5)); };
      const double top = h * 0.38;
      cairo_move_to(cr, w, top);
      cairo_line_to(cr, cliffEdge(top), top);
      for (double y = top; y <= h; y += 4) cairo_line_to(cr, cliffEdge(y) - (y - top) * 0.25, y);
      cairo_line_to(cr, w, h);
      cairo_close_path(cr);
      cairo_save(cr);
      cairo_clip_preserve(cr);
      PaintPixels(cr, w, h, [&](double x, double y) {
        const double strata = 0.5 + 0.5 * std::sin(y * 0.09 + Fbm(x * 0.01, y * 0.02, seed + 6, 3) * 5);
        const double n = Fbm(x * 0.03, y * 0.03, seed + 7, 3);
        return Mix(Rgb(170, 130, 95), Rgb(110, 80, 65), 0.5 * strata + 0.5 * n);
      });
      cairo_restore(cr);
      cairo_new_path(cr);
      cairo_move_to(cr, w, top - 6);
      for (double x = w; x >= cliffEdge(top) - 10; x -= 4) cairo_line_to(cr, x, top - 6 + 8 * Fbm(x * 0.05, 1, seed + 8, 2));
      cairo_line_to(cr, cliffEdge(top) - 6, top + 12);
      cairo_line_to(cr, w, top + 14);
      cairo_close_path(cr);
      Fill(cr, Rgb(110, 165, 75));
      for (int i = 0; i < 40; ++i) {
        const double y = rng.Range(top + 10, h), x = cliffEdge(y) - (y - top) * 0.25 + rng.Range(-8, 4);
        cairo_arc(cr, x, y, rng.Range(3, 8) * k, 0, 2 * M_PI);
        SetCol(cr, {1, 1, 1, 0.6});
        cairo_fill(cr);
      }
      const double lx = w * 0.8, lb = top;
      cairo_move_to(cr, lx - 22 * k, lb);
      cairo_line_to(cr, lx - 14 * k, lb - 170 * k);
      cairo_line_to(cr, lx + 14 * k, lb - 170 * k);
      cairo_line_to(cr, lx + 22 * k, lb);
      cairo_close_path(cr);
      Fill(cr, Rgb(245, 240, 230));
      for (int b = 0; b < 3; ++b) {
        cairo_rectangle(cr, lx - 20 * k, lb - (40 + b * 50) * k, 40 * k, 20 * k);
        Fill(cr, Rgb(200, 60, 50));
      }
      cairo_rectangle(cr, lx - 12 * k, lb - 195 * k, 24 * k, 25 * k);
      Fill(cr, Rgb(255, 220, 120));
      cairo_move_to(cr, lx - 16 * k, lb - 195 * k);
      cairo_line_to(cr, lx, lb - 215 * k);
      cairo_line_to(cr, lx + 16 * k, lb - 195 * k);
      cairo_close_path(cr);
      Fill(cr, Rgb(60, 60, 70));
      Glow(cr, lx, lb - 183 * k, 60 * k, Rgb(255, 240, 180), 0.6);
      for (int i = 0; i < 3; ++i) {
        const double bx = w * (0.12 + i * 0.12), by = sea + 40 + i * 30;
        cairo_move_to(cr, bx - 20, by);
        cairo_line_to(cr, bx + 20, by);
        cairo_line_to(cr, bx + 14, by + 8);
        cairo_line_to(cr, bx - 14, by + 8);
        cairo_close_path(cr);
        Fill(cr, Rgb(240, 235, 225));
        cairo_move_to(cr, bx, by);
        cairo_line_to(cr, bx, by - 30);
        cairo_line_to(cr, bx + 16, by - 6);
        cairo_close_path(cr);
        Fill(cr, Rgb(250, 250, 245));
      }
      break;
    }
    case Subject::Waterfall: {
      VGradient(cr, 0, h, {Rgb(170, 210, 230), Rgb(110, 150, 120)});
      // Gorge walls left and right.
      for (int side = 0; side < 2; ++side) {
        cairo_move_to(cr, side ? w : 0, 0);
        for (int y = 0; y <= h; y += 4) {
          const double n = Fbm(y * 0.01, side * 7.0, seed + 2, 4);
          cairo_line_to(cr, side ? w - (0.28 + n * 0.25) * w : (0.28 + n * 0.25) * w, y);
        }
        cairo_line_to(cr, side ? w : 0, h);
        cairo_close_path(cr);
        cairo_save(cr);
        cairo_clip(cr);
        PaintPixels(cr, w, h, [&](double x, double y) {
          const double strata = 0.5 + 0.5 * std::sin(y * 0.07 + x * 0.02 + Fbm(x * 0.01, y * 0.01, seed + 6, 3) * 6);
          const double moss = Fbm(x * 0.015, y * 0.015, seed + 7, 4);
          Col c = Mix(side ? Rgb(130, 105, 85) : Rgb(155, 125, 95), Rgb(85, 70, 60), strata * 0.6);
          return Mix(c, Rgb(80, 130, 60), std::clamp((moss - 0.55) * 3, 0.0, 0.8));
        });
        cairo_restore(cr);
      }
      for (int i = 0; i < 30; ++i) RoundTree(cr, rng, rng.Range(0, w), rng.Range(0.05, 0.9) * h, rng.Range(15, 30) * k, {Rgb(60, 120, 60), Rgb(80, 140, 70), Rgb(50, 100, 50)});
      for (int i = 0; i < 160; ++i) {
        const double x = w * 0.5 + rng.Range(-0.12, 0.12) * w;
        cairo_move_to(cr, x, 0);
        cairo_curve_to(cr, x + rng.Range(-5, 5), h * 0.3, x + rng.Range(-10, 10), h * 0.6, x + rng.Range(-20, 20), h * 0.8);
        SetCol(cr, {0.85 + rng.Range(0, 0.15), 0.93, 1, 0.35});
        cairo_set_line_width(cr, rng.Range(1, 4));
        cairo_stroke(cr);
      }
      VGradient(cr, h * 0.8, h, {Rgb(90, 160, 180), Rgb(50, 110, 140)});
      for (int i = 0; i < 60; ++i) {
        cairo_arc(cr, w * 0.5 + rng.Range(-0.2, 0.2) * w, h * 0.8 + rng.Range(-10, 20), rng.Range(8, 24), 0, 2 * M_PI);
        SetCol(cr, {1, 1, 1, 0.3});
        cairo_fill(cr);
      }
      break;
    }
    case Subject::Tulips: {
      VGradient(cr, 0, h * 0.5, {Rgb(90, 160, 230), Rgb(190, 220, 245)});
      Clouds(cr, w, h * 0.05, h * 0.3, seed, Rgb(255, 255, 255), 0.6);
      Rows(cr, w, h, h * 0.5, 22, {Rgb(220, 50, 60), Rgb(250, 200, 40), Rgb(240, 120, 170), Rgb(250, 130, 40), Rgb(150, 70, 170)}, Rgb(80, 130, 50), rng);
      const double mx = w * 0.78, mb = h * 0.5;
      cairo_move_to(cr, mx - 25 * k, mb);
      cairo_line_to(cr, mx - 14 * k, mb - 110 * k);
      cairo_line_to(cr, mx + 14 * k, mb - 110 * k);
      cairo_line_to(cr, mx + 25 * k, mb);
      cairo_close_path(cr);
      Fill(cr, Rgb(150, 90, 60));
      for (int b = 0; b < 4; ++b) {
        cairo_save(cr);
        cairo_translate(cr, mx, mb - 110 * k);
        cairo_rotate(cr, 0.4 + b * M_PI / 2);
        cairo_rectangle(cr, 0, -7 * k, 85 * k, 14 * k);
        cairo_restore(cr);
        Fill(cr, Rgb(245, 235, 215));
      }
      break;
    }
    case Subject::Aurora: {
      PaintPixels(cr, w, h, [&](double x, double y) {
        const double v = y / h;
        Col c = Ramp({Rgb(20, 30, 70), Rgb(30, 60, 110), Rgb(60, 90, 140)}, v);
        const double band = std::exp(-std::pow((v - 0.25 - 0.12 * std::sin(x * 0.008 + Fbm(x * 0.004, 0, seed, 3) * 4)) / 0.09, 2));
        const double curtain = 0.5 + 0.5 * std::sin(x * 0.06 + Fbm(x * 0.01, v * 3, seed + 1, 3) * 8);
        c = Mix(c, Rgb(80, 240, 160), band * (0.4 + 0.5 * curtain));
        c = Mix(c, Rgb(170, 90, 220), band * 0.25 * (1 - curtain));
        return c;
      });
      for (int i = 0; i < 260; ++i) {
        cairo_arc(cr, rng.Range(0, w), rng.Range(0, h * 0.55), rng.Range(0.5, 1.6), 0, 2 * M_PI);
        SetCol(cr, {1, 1, 0.95, rng.Range(0.5, 1)});
        cairo_fill(cr);
      }
      Ridge(cr, w, h, h * 0.68, 25, 0.005, Rgb(220, 230, 245), Rgb(190, 205, 230), seed + 3);
      for (int i = 0; i < 45; ++i) {
        const double x = rng.Range(0, w), b = h * rng.Range(0.72, 1.0);
        Pine(cr, x, b, rng.Range(60, 130) * k * (b / h), Rgb(30, 70, 60));
        cairo_move_to(cr, x - 10 * k, b - 30 * k);
        cairo_line_to(cr, x + 10 * k, b - 30 * k);
        SetCol(cr, {1, 1, 1, 0.7});
        cairo_set_line_width(cr, 3 * k);
        cairo_stroke(cr);
      }
      break;
    }
    case Subject::Terraces: {
      VGradient(cr, 0, h * 0.35, {Rgb(150, 195, 230), Rgb(235, 235, 215)});
      Ridge(cr, w, h, h * 0.18, 40, 0.004, Rgb(150, 170, 170), Rgb(140, 160, 160), seed + 90, 4);
      const std::vector<Col> fields = {Rgb(170, 205, 80), Rgb(90, 160, 70), Rgb(140, 190, 210), Rgb(200, 215, 100), Rgb(60, 135, 70)};
      for (int i = 0; i < 18; ++i) {
        const double y = h * (0.2 + i * 0.048);
        const Col c = Shade(fields[Hash32(seed + uint32_t(i)) % fields.size()], 0.95 + i * 0.01);
        Ridge(cr, w, h, y, 28, 0.004, Shade(c, 1.12), Shade(c, 0.85), seed + uint32_t(i) * 3, 3);
        cairo_move_to(cr, 0, y);
        for (int x = 0; x <= w; x += 4) cairo_line_to(cr, x, y + (Fbm(x * 0.004, 0.5, seed + uint32_t(i) * 3, 3) - 0.5) * 56);
        SetCol(cr, {0.45, 0.35, 0.2, 0.7});
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_move_to(cr, 0, y - 2);
        for (int x = 0; x <= w; x += 4) cairo_line_to(cr, x, y - 2 + (Fbm(x * 0.004, 0.5, seed + uint32_t(i) * 3, 3) - 0.5) * 56);
        SetCol(cr, {0.95, 0.95, 0.85, 0.5});
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
      }
      for (int i = 0; i < 12; ++i) RoundTree(cr, rng, rng.Range(0, w), h * rng.Range(0.3, 1.0), rng.Range(14, 26) * k, {Rgb(40, 100, 50), Rgb(60, 120, 60)});
      VGradient(cr, h * 0.15, h * 0.4, {Col{1, 1, 1, 0}, Col{1, 1, 1, 0.35}, Col{1, 1, 1, 0}});
      break;
    }
    case Subject::Lavender: {
      VGradient(cr, 0, h * 0.45, {Rgb(120, 160, 220), Rgb(250, 210, 170)});
      Glow(cr, w * 0.5, h * 0.45, 200 * k, Rgb(255, 220, 160), 0.8);
      Ridge(cr, w, h, h * 0.43, 15, 0.005, Rgb(150, 140, 170), Rgb(140, 130, 160), seed + 1);
      Rows(cr, w, h, h * 0.46, 26, {Rgb(140, 100, 200), Rgb(120, 80, 180), Rgb(160, 120, 210)}, Rgb(110, 130, 60), rng);
      RoundTree(cr, rng, w * 0.2, h * 0.46, 30 * k, {Rgb(70, 110, 60), Rgb(90, 130, 70)});
      break;
    }
    default: {  // River valley
      VGradient(cr, 0, h * 0.45, {Rgb(80, 150, 225), Rgb(190, 220, 240)});
      Clouds(cr, w, h * 0.05, h * 0.3, seed, Rgb(255, 255, 255), 0.8);
      Ridge(cr, w, h, h * 0.4, 60, 0.005, Rgb(120, 150, 170), Rgb(100, 130, 150), seed + 1, 5);
      Ridge(cr, w, h, h * 0.5, 40, 0.006, Rgb(110, 160, 80), Rgb(80, 140, 60), seed + 2);
      Ridge(cr, w, h, h * 0.62, 30, 0.007, Rgb(150, 190, 90), Rgb(110, 160, 60), seed + 3);
      cairo_move_to(cr, w * 0.48, h * 0.55);
      cairo_curve_to(cr, w * 0.6, h * 0.7, w * 0.2, h * 0.8, w * 0.3, h);
      cairo_line_to(cr, w * 0.7, h);
      cairo_curve_to(cr, w * 0.45, h * 0.8, w * 0.75, h * 0.7, w * 0.52, h * 0.55);
      cairo_close_path(cr);
      Fill(cr, Rgb(90, 160, 210));
      for (int i = 0; i < 30; ++i) RoundTree(cr, rng, rng.Range(0, w), h * rng.Range(0.55, 0.95), rng.Range(14, 34) * k, {Rgb(50, 110, 50), Rgb(70, 130, 60), Rgb(90, 150, 70)});
      break;
    }
  }
}

void Patterns(Subject s, cairo_t* cr, int w, int h, uint32_t seed) {
  Rng rng(seed);
  const std::vector<Col> warm = {Rgb(200, 80, 60), Rgb(230, 170, 60), Rgb(80, 140, 170), Rgb(110, 160, 90), Rgb(240, 220, 190),
                                 Rgb(150, 80, 130), Rgb(60, 90, 150), Rgb(230, 120, 100)};
  auto pick = [&]() { return warm[size_t(rng.Int(0, int(warm.size()) - 1))]; };
  switch (s) {
    case Subject::Quilt: {
      const int cell = 80;
      for (int y = 0; y < h; y += cell)
        for (int x = 0; x < w; x += cell) {
          const Col a = pick(), b = pick();
          cairo_rectangle(cr, x, y, cell, cell);
          Fill(cr, a);
          const int kind = rng.Int(0, 3);
          if (kind == 0) {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + cell, y);
            cairo_line_to(cr, x, y + cell);
            cairo_close_path(cr);
            Fill(cr, b);
          } else if (kind == 1) {
            for (int i = 0; i < 4; ++i) {
              cairo_rectangle(cr, x, y + i * cell / 4.0, cell, cell / 8.0);
              Fill(cr, b);
            }
          } else if (kind == 2) {
            for (int i = 0; i < 3; ++i)
              for (int j = 0; j < 3; ++j) {
                cairo_arc(cr, x + (i + 0.5) * cell / 3.0, y + (j + 0.5) * cell / 3.0, cell / 12.0, 0, 2 * M_PI);
                Fill(cr, b);
              }
          } else {
            cairo_move_to(cr, x + cell / 2.0, y + 6);
            cairo_line_to(cr, x + cell - 6, y + cell / 2.0);
            cairo_line_to(cr, x + cell / 2.0, y + cell - 6);
            cairo_line_to(cr, x + 6, y + cell / 2.0);
            cairo_close_path(cr);
            Fill(cr, b);
          }
          const double dash[] = {5, 4};
          cairo_set_dash(cr, dash, 2, 0);
          cairo_rectangle(cr, x + 4, y + 4, cell - 8, cell - 8);
          SetCol(cr, {1, 1, 1, 0.5});
          cairo_set_line_width(cr, 1.5);
          cairo_stroke(cr);
          cairo_set_dash(cr, nullptr, 0, 0);
        }
      break;
    }
    case Subject::Tiles: {
      const int cell = 75;
      const Col ground = Rgb(240, 232, 214), blue = Rgb(40, 90, 160);
      for (int y = 0; y < h; y += cell)
        for (int x = 0; x < w; x += cell) {
          const double cx = x + cell / 2.0, cy = y + cell / 2.0;
          cairo_rectangle(cr, x + 1, y + 1, cell - 2, cell - 2);
          Fill(cr, ground);
          const Col acc = ((x / cell + y / cell) % 2) ? Rgb(210, 120, 50) : Rgb(60, 140, 120);
          for (int p = 0; p < 8; ++p) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, p * M_PI / 4);
            cairo_scale(cr, 1, 0.4);
            cairo_arc(cr, cell * 0.22, 0, cell * 0.16, 0, 2 * M_PI);
            cairo_restore(cr);
            Fill(cr, p % 2 ? blue : acc);
          }
          cairo_arc(cr, cx, cy, cell * 0.1, 0, 2 * M_PI);
          Fill(cr, Rgb(230, 180, 50));
          for (int c = 0; c < 4; ++c) {
            cairo_arc(cr, x + (c & 1) * cell, y + (c >> 1) * cell, cell * 0.18, 0, 2 * M_PI);
            Fill(cr, blue);
          }
        }
      for (int y = 0; y <= h; y += cell) {
        cairo_rectangle(cr, 0, y - 1.5, w, 3);
        Fill(cr, Rgb(200, 195, 185));
      }
      for (int x = 0; x <= w; x += cell) {
        cairo_rectangle(cr, x - 1.5, 0, 3, h);
        Fill(cr, Rgb(200, 195, 185));
      }
      break;
    }
    case Subject::Paisley: {
      cairo_rectangle(cr, 0, 0, w, h);
      Fill(cr, Rgb(120, 30, 50));
      for (int i = 0; i < 70; ++i) {
        const double x = rng.Range(0, w), y = rng.Range(0, h), sc = rng.Range(25, 55), a = rng.Range(0, 2 * M_PI);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, a);
        for (int ring = 0; ring < 4; ++ring) {
          const double f = 1 - ring * 0.22;
          cairo_move_to(cr, 0, sc * f);
          cairo_curve_to(cr, sc * f, sc * f, sc * f, -sc * 0.3 * f, 0, -sc * 0.5 * f);
          cairo_curve_to(cr, -sc * 0.8 * f, -sc * f, -sc * 1.2 * f, -sc * 1.5 * f, -sc * 0.2 * f, -sc * 1.8 * f);
          cairo_curve_to(cr, -sc * 1.3 * f, -sc * 1.2 * f, -sc * f, sc * 0.4 * f, 0, sc * f);
          cairo_close_path(cr);
          Fill(cr, ring % 2 ? Rgb(240, 200, 120) : warm[size_t((i + ring) % 8)]);
        }
        cairo_restore(cr);
      }
      for (int i = 0; i < 600; ++i) {
        cairo_arc(cr, rng.Range(0, w), rng.Range(0, h), rng.Range(1.5, 3.5), 0, 2 * M_PI);
        Fill(cr, Rgb(240, 200, 120));
      }
      break;
    }
    case Subject::Tartan: {
      const std::vector<Col> stripe = {Rgb(170, 40, 45), Rgb(30, 70, 60), Rgb(30, 50, 100), Rgb(220, 190, 80), Rgb(170, 40, 45), Rgb(240, 235, 220)};
      const int widths[6] = {60, 30, 40, 6, 50, 8};
      auto band = [&](double p) {
        int total = 0;
        for (int v : widths) total += v;
        int q = int(p) % total, i = 0;
        while (q >= widths[i]) q -= widths[i++];
        return stripe[size_t(i)];
      };
      PaintPixels(cr, w, h, [&](double x, double y) {
        const bool warp = ((int(x) + int(y)) / 2) % 2;
        const Col a = band(x), b = band(y);
        return Shade(Mix(a, b, warp ? 0.35 : 0.65), 0.9 + 0.1 * ((int(x + y) % 4) < 2));
      });
      break;
    }
    case Subject::Hexagons: {
      const double r = 30, hx = r * std::sqrt(3.0);
      for (int row = -1; row * r * 1.5 < h + r; ++row)
        for (int col = -1; col * hx < w + hx; ++col) {
          const double cx = col * hx + (row % 2 ? hx / 2 : 0), cy = row * r * 1.5;
          for (int i = 0; i < 6; ++i) {
            const double a = M_PI / 6 + i * M_PI / 3;
            if (i == 0) cairo_move_to(cr, cx + std::cos(a) * (r - 2), cy + std::sin(a) * (r - 2));
            else cairo_line_to(cr, cx + std::cos(a) * (r - 2), cy + std::sin(a) * (r - 2));
          }
          cairo_close_path(cr);
          const double t = Fbm(cx * 0.004, cy * 0.004, seed, 3);
          Fill(cr, Shade(Ramp({Rgb(40, 110, 150), Rgb(70, 170, 160), Rgb(240, 200, 90), Rgb(220, 110, 70), Rgb(150, 60, 90)}, t * 1.3 - 0.15), rng.Range(0.85, 1.15)));
        }
      cairo_rectangle(cr, 0, 0, w, h);
      cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
      Fill(cr, Rgb(235, 225, 205));
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      break;
    }
    case Subject::Kaleidoscope: {
      const double cx = w / 2.0, cy = h / 2.0;
      PaintPixels(cr, w, h, [&](double x, double y) {
        double a = std::atan2(y - cy, x - cx), r = std::hypot(x - cx, y - cy);
        const double seg = M_PI / 6;
        a = std::fmod(std::abs(a), 2 * seg);
        if (a > seg) a = 2 * seg - a;
        const double u = r * std::cos(a) * 0.012, v = r * std::sin(a) * 0.012;
        const double n = Fbm(u, v, seed, 4);
        const double rings = 0.5 + 0.5 * std::sin(r * 0.05 + n * 6);
        return Ramp({Rgb(60, 40, 120), Rgb(200, 60, 90), Rgb(250, 170, 60), Rgb(90, 190, 170), Rgb(40, 80, 160), Rgb(240, 230, 200)},
                    std::fmod(n * 2.2 + rings * 0.3, 1.0));
      });
      break;
    }
    case Subject::FolkFlowers: {
      cairo_rectangle(cr, 0, 0, w, h);
      Fill(cr, Rgb(30, 45, 80));
      for (int i = 0; i < 90; ++i) {
        const double x = rng.Range(0, w), y = rng.Range(0, h), r = rng.Range(14, 38);
        const Col petal = pick(), centre = pick();
        for (int l = 0; l < 2; ++l) {
          cairo_save(cr);
          cairo_translate(cr, x, y);
          cairo_rotate(cr, rng.Range(0, 2 * M_PI));
          cairo_scale(cr, 1, 0.4);
          cairo_arc(cr, r * 1.3, 0, r * 0.6, 0, 2 * M_PI);
          cairo_restore(cr);
          Fill(cr, Rgb(80, 150, 80));
        }
        const int n = rng.Int(5, 8);
        for (int p = 0; p < n; ++p) {
          cairo_save(cr);
          cairo_translate(cr, x, y);
          cairo_rotate(cr, p * 2 * M_PI / n);
          cairo_scale(cr, 1, 0.55);
          cairo_arc(cr, r * 0.6, 0, r * 0.45, 0, 2 * M_PI);
          cairo_restore(cr);
          Fill(cr, petal);
        }
        cairo_arc(cr, x, y, r * 0.35, 0, 2 * M_PI);
        Fill(cr, centre);
        cairo_arc(cr, x, y, r * 0.15, 0, 2 * M_PI);
        Fill(cr, Rgb(250, 240, 210));
      }
      break;
    }
    default: {  // Stained glass
      std::vector<Site> sites;
      for (int i = 0; i < 140; ++i) sites.push_back({rng.Range(0, w), rng.Range(0, h), pick()});
      PaintPixels(cr, w, h, [&](double x, double y) {
        const auto [best, edge] = NearestSite(sites, x, y);
        if (edge < 3) return Rgb(50, 45, 50);
        const double glow = 0.75 + 0.35 * Fbm(x * 0.02, y * 0.02, seed, 3);
        return Shade(best->c, glow);
      });
      break;
    }
  }
}

void Stars(cairo_t* cr, int w, int h, Rng& rng, int count) {
  for (int i = 0; i < count; ++i) {
    const double x = rng.Range(0, w), y = rng.Range(0, h), r = std::pow(rng.Uniform(), 3) * 2.2 + 0.4;
    const Col c = Mix(Rgb(255, 240, 220), rng.Uniform() < 0.5 ? Rgb(180, 200, 255) : Rgb(255, 210, 160), rng.Uniform());
    if (r > 1.8) Glow(cr, x, y, r * 5, c, 0.35);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    SetCol(cr, {c.r, c.g, c.b, rng.Range(0.6, 1)});
    cairo_fill(cr);
  }
}

void NebulaSky(cairo_t* cr, int w, int h, uint32_t seed, const std::vector<Col>& ramp, double density) {
  PaintPixels(cr, w, h, [&](double x, double y) {
    const double n = Fbm(x * 0.004, y * 0.004, seed, 5);
    const double m = Fbm(x * 0.01 + 3, y * 0.01, seed + 1, 4);
    const double t = std::clamp((n - 0.35) * 2.2 * density + (m - 0.5) * 0.3, 0.0, 1.0);
    return Ramp(ramp, t);
  });
}

void Planet(cairo_t* cr, double cx, double cy, double r, const std::vector<Col>& bands, uint32_t seed, double lightX = -0.5) {
  cairo_save(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_clip(cr);
  for (int i = 0; i < 24; ++i) {
    const double y0 = cy - r + i * 2 * r / 24;
    cairo_rectangle(cr, cx - r, y0, 2 * r, 2 * r / 24 + 1);
    Fill(cr, Shade(bands[size_t(Hash32(seed + uint32_t(i)) % bands.size())], 0.9 + 0.2 * ((Hash32(seed * 3 + uint32_t(i)) % 100) / 100.0)));
  }
  cairo_pattern_t* g = cairo_pattern_create_radial(cx + lightX * r, cy - r * 0.4, r * 0.1, cx, cy, r * 1.05);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.25);
  cairo_pattern_add_color_stop_rgba(g, 0.6, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.05, 0.02, 0.1, 0.6);
  cairo_rectangle(cr, cx - r, cy - r, 2 * r, 2 * r);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

void Space(Subject s, cairo_t* cr, int w, int h, uint32_t seed) {
  Rng rng(seed);
  const std::vector<Col> deep = {Rgb(16, 20, 48), Rgb(40, 30, 90), Rgb(110, 50, 130), Rgb(220, 110, 150), Rgb(255, 210, 190)};
  const std::vector<Col> blue = {Rgb(16, 24, 56), Rgb(24, 60, 120), Rgb(60, 140, 190), Rgb(170, 220, 230)};
  switch (s) {
    case Subject::RingedPlanet: {
      NebulaSky(cr, w, h, seed, blue, 0.8);
      Stars(cr, w, h, rng, 500);
      const double cx = w * 0.55, cy = h * 0.42, r = h * 0.26;
      auto ring = [&](bool back) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, -0.25);
        cairo_scale(cr, 1, 0.28);
        cairo_arc(cr, 0, 0, r * 1.9, back ? M_PI : 0, back ? 2 * M_PI : M_PI);
        cairo_restore(cr);
        SetCol(cr, {0.9, 0.8, 0.6, 0.85});
        cairo_set_line_width(cr, r * 0.16);
        cairo_stroke(cr);
      };
      ring(true);
      Planet(cr, cx, cy, r, {Rgb(230, 190, 130), Rgb(200, 150, 100), Rgb(240, 220, 180), Rgb(180, 120, 80)}, seed);
      ring(false);
      for (int i = 0; i < 5; ++i)
        Ridge(cr, w, h, h * (0.78 + i * 0.05), 20, 0.006, Mix(Rgb(240, 230, 250), Rgb(160, 150, 200), i / 5.0), Mix(Rgb(200, 190, 230), Rgb(120, 110, 170), i / 5.0), seed + 20 + uint32_t(i), 3);
      break;
    }
    case Subject::Moon: {
      NebulaSky(cr, w, h, seed, {Rgb(16, 18, 36), Rgb(30, 34, 70), Rgb(60, 60, 110)}, 0.6);
      Stars(cr, w, h, rng, 400);
      // Earth rising: blue oceans, green land, a thin glowing rim.
      Glow(cr, w * 0.75, h * 0.25, h * 0.17, Rgb(120, 180, 255), 0.5);
      {
        const double ex = w * 0.75, ey = h * 0.25, er = h * 0.12;
        PaintPixels(cr, w, h, [&](double x, double y) -> Col {
          const double dx = (x - ex) / er, dy = (y - ey) / er, d2 = dx * dx + dy * dy;
          if (d2 > 1) return {0, 0, 0, 0};
          const double land = Fbm(dx * 2.5 + 3, dy * 2.5, seed + 4, 4), cloud = Fbm(dx * 4, dy * 8, seed + 5, 3);
          Col c = land > 0.55 ? Mix(Rgb(80, 150, 70), Rgb(170, 150, 90), (land - 0.55) * 3) : Mix(Rgb(30, 80, 170), Rgb(50, 130, 210), land);
          if (cloud > 0.6) c = Mix(c, Rgb(245, 248, 250), std::min(1.0, (cloud - 0.6) * 4));
          const double light = std::clamp(0.35 + 0.9 * (-dx * 0.6 - dy * 0.4 + std::sqrt(1 - d2) * 0.7), 0.15, 1.1);
          return Shade(c, light);
        });
      }
      // Grey moonscape with craters.
      Ridge(cr, w, h, h * 0.6, 30, 0.004, Rgb(170, 165, 160), Rgb(110, 105, 110), seed + 2);
      for (int i = 0; i < 60; ++i) {
        const double t = rng.Uniform(), y = h * (0.62 + t * 0.36), x = rng.Range(0, w), r = (4 + t * 40) * rng.Range(0.5, 1.2);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1, 0.35);
        cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
        cairo_restore(cr);
        Fill(cr, Rgb(95, 90, 95));
        cairo_save(cr);
        cairo_translate(cr, x + r * 0.1, y + r * 0.04);
        cairo_scale(cr, 1, 0.3);
        cairo_arc(cr, 0, 0, r * 0.85, 0, 2 * M_PI);
        cairo_restore(cr);
        Fill(cr, Rgb(150, 145, 145));
      }
      break;
    }
    case Subject::Nebula:
      NebulaSky(cr, w, h, seed, deep, 1.2);
      Stars(cr, w, h, rng, 900);
      break;
    case Subject::Comet: {
      NebulaSky(cr, w, h, seed, {Rgb(18, 22, 60), Rgb(40, 50, 110), Rgb(90, 80, 150), Rgb(240, 160, 140)}, 0.7);
      Stars(cr, w, h, rng, 600);
      const double hx = w * 0.7, hy = h * 0.25;
      for (int i = 0; i < 40; ++i) {
        cairo_move_to(cr, hx, hy);
        cairo_line_to(cr, hx - w * 0.5 + rng.Range(-30, 30), hy - h * 0.2 + rng.Range(-30, 30));
        SetCol(cr, {0.8, 0.9, 1, 0.04});
        cairo_set_line_width(cr, rng.Range(6, 26));
        cairo_stroke(cr);
      }
      Glow(cr, hx, hy, 30, Rgb(220, 240, 255), 1);
      Ridge(cr, w, h, h * 0.72, 80, 0.005, Rgb(40, 40, 70), Rgb(24, 24, 44), seed + 2, 5);
      Ridge(cr, w, h, h * 0.86, 30, 0.008, Rgb(30, 34, 50), Rgb(20, 22, 34), seed + 3, 4);
      break;
    }
    case Subject::Galaxy: {
      const double cx = w / 2.0, cy = h / 2.0;
      PaintPixels(cr, w, h, [&](double x, double y) {
        const double dx = (x - cx) / (w * 0.4), dy = (y - cy) / (h * 0.28);
        const double r = std::hypot(dx, dy), a = std::atan2(dy, dx);
        const double arms = 0.5 + 0.5 * std::cos(2 * (a - std::log(r + 0.05) * 2.2));
        const double n = Fbm(x * 0.01, y * 0.01, seed, 4);
        const double body = std::exp(-r * 1.6) * (0.3 + 1.1 * std::pow(arms, 2.0) * n) + std::exp(-r * 10) * 0.8;
        Col c = Mix(Rgb(16, 18, 44), Rgb(50, 40, 110), n * 0.8);
        c = Mix(c, Mix(Rgb(120, 140, 240), Rgb(230, 150, 210), n), std::clamp(body * 1.5, 0.0, 1.0));
        c = Mix(c, Rgb(255, 230, 190), std::clamp(std::exp(-r * 6) * 1.2, 0.0, 1.0));
        return c;
      });
      Stars(cr, w, h, rng, 700);
      break;
    }
    case Subject::Rocket: {
      VGradient(cr, 0, h, {Rgb(30, 30, 80), Rgb(110, 60, 130), Rgb(240, 120, 90), Rgb(255, 200, 120)});
      Stars(cr, w, int(h * 0.4), rng, 150);
      const double rx = w * 0.5, ry = h * 0.3;
      for (int i = 0; i < 30; ++i) {
        cairo_arc(cr, rx + rng.Range(-30, 30), ry + 120 + i * 12 + rng.Range(-5, 5), 15 + i * 2.5, 0, 2 * M_PI);
        SetCol(cr, {1, 0.95, 0.9, 0.2});
        cairo_fill(cr);
      }
      cairo_move_to(cr, rx, ry - 90);
      cairo_curve_to(cr, rx + 40, ry - 40, rx + 30, ry + 50, rx + 24, ry + 80);
      cairo_line_to(cr, rx - 24, ry + 80);
      cairo_curve_to(cr, rx - 30, ry + 50, rx - 40, ry - 40, rx, ry - 90);
      Fill(cr, Rgb(235, 230, 225));
      cairo_arc(cr, rx, ry - 20, 12, 0, 2 * M_PI);
      Fill(cr, Rgb(90, 170, 220));
      for (int k = -1; k <= 1; k += 2) {
        cairo_move_to(cr, rx + k * 22, ry + 30);
        cairo_line_to(cr, rx + k * 44, ry + 90);
        cairo_line_to(cr, rx + k * 20, ry + 80);
        cairo_close_path(cr);
        Fill(cr, Rgb(200, 70, 60));
      }
      Glow(cr, rx, ry + 100, 40, Rgb(255, 200, 90), 1);
      Ridge(cr, w, h, h * 0.85, 20, 0.006, Rgb(60, 40, 70), Rgb(40, 30, 50), seed + 5);
      break;
    }
    case Subject::Cluster:
      NebulaSky(cr, w, h, seed, {Rgb(16, 20, 50), Rgb(30, 60, 110), Rgb(60, 120, 150), Rgb(200, 130, 170), Rgb(250, 220, 200)}, 1.0);
      Stars(cr, w, h, rng, 700);
      for (int i = 0; i < 160; ++i) {
        const double a = rng.Range(0, 2 * M_PI), r = std::pow(rng.Uniform(), 2) * h * 0.25;
        const double x = w * 0.6 + std::cos(a) * r, y = h * 0.45 + std::sin(a) * r;
        Glow(cr, x, y, rng.Range(4, 12), Rgb(210, 225, 255), 0.6);
        cairo_arc(cr, x, y, rng.Range(0.8, 2.2), 0, 2 * M_PI);
        Fill(cr, Rgb(250, 250, 255));
      }
      break;
    case Subject::GasGiant:
      NebulaSky(cr, w, h, seed, {Rgb(16, 18, 40), Rgb(36, 30, 80), Rgb(80, 50, 110)}, 0.7);
      Stars(cr, w, h, rng, 500);
      Planet(cr, w * 0.3, h * 0.65, h * 0.5, {Rgb(220, 160, 110), Rgb(190, 110, 80), Rgb(240, 210, 170), Rgb(170, 90, 70), Rgb(230, 190, 140)}, seed + 1, 0.6);
      Planet(cr, w * 0.72, h * 0.25, h * 0.08, {Rgb(190, 190, 200), Rgb(160, 160, 175)}, seed + 2);
      Planet(cr, w * 0.86, h * 0.5, h * 0.05, {Rgb(220, 170, 90), Rgb(200, 140, 80)}, seed + 3);
      Planet(cr, w * 0.6, h * 0.12, h * 0.035, {Rgb(150, 200, 220), Rgb(120, 170, 200)}, seed + 4);
      break;
    default: {  // Milky Way over a desert
      PaintPixels(cr, w, h, [&](double x, double y) {
        const double d = (y - (h * 0.9 - x * 0.6)) / h;
        const double band = std::exp(-d * d * 30);
        const double n = Fbm(x * 0.006, y * 0.006, seed, 5);
        const double dust = Fbm(x * 0.02, y * 0.02, seed + 1, 3);
        Col c = Mix(Rgb(16, 22, 54), Rgb(36, 40, 90), y / h);
        c = Mix(c, Rgb(200, 180, 210), std::clamp(band * (0.3 + n * 0.8), 0.0, 1.0));
        c = Mix(c, Rgb(60, 40, 60), std::clamp(band * (dust - 0.55) * 2.5, 0.0, 0.8));
        return c;
      });
      Stars(cr, w, h, rng, 1200);
      Ridge(cr, w, h, h * 0.82, 30, 0.004, Rgb(90, 60, 70), Rgb(50, 36, 50), seed + 2, 3);
      for (int i = 0; i < 3; ++i) {
        const double x = w * (0.2 + i * 0.3), b = h * 0.9;
        cairo_rectangle(cr, x - 6, b - 70, 12, 70);
        cairo_rectangle(cr, x - 26, b - 50, 8, 25);
        cairo_rectangle(cr, x - 26, b - 30, 26, 8);
        cairo_rectangle(cr, x + 18, b - 60, 8, 30);
        cairo_rectangle(cr, x, b - 36, 26, 8);
        Fill(cr, Rgb(36, 44, 40));
      }
      break;
    }
  }
}

void Abstract(Subject s, cairo_t* cr, int w, int h, uint32_t seed) {
  Rng rng(seed);
  const std::vector<Col> pal = {Rgb(230, 80, 60), Rgb(245, 180, 50), Rgb(40, 120, 180), Rgb(90, 170, 110), Rgb(240, 230, 210),
                                Rgb(150, 70, 140), Rgb(30, 60, 110), Rgb(240, 130, 150), Rgb(100, 200, 210)};
  auto pick = [&]() { return pal[size_t(rng.Int(0, int(pal.size()) - 1))]; };
  switch (s) {
    case Subject::Blocks: {
      std::function<void(double, double, double, double, int)> split = [&](double x, double y, double bw, double bh, int depth) {
        if (depth == 0 || bw < 60 || bh < 60) {
          cairo_rectangle(cr, x + 3, y + 3, bw - 6, bh - 6);
          Fill(cr, pick());
          return;
        }
        if (bw > bh) {
          const double c = bw * rng.Range(0.3, 0.7);
          split(x, y, c, bh, depth - 1);
          split(x + c, y, bw - c, bh, depth - 1);
        } else {
          const double c = bh * rng.Range(0.3, 0.7);
          split(x, y, bw, c, depth - 1);
          split(x, y + c, bw, bh - c, depth - 1);
        }
      };
      cairo_rectangle(cr, 0, 0, w, h);
      Fill(cr, Rgb(40, 40, 50));
      split(0, 0, w, h, 5);
      break;
    }
    case Subject::Circles:
      cairo_rectangle(cr, 0, 0, w, h);
      Fill(cr, Rgb(250, 240, 220));
      for (int i = 0; i < 60; ++i) {
        const Col c = pick();
        cairo_arc(cr, rng.Range(0, w), rng.Range(0, h), rng.Range(20, 160), 0, 2 * M_PI);
        SetCol(cr, {c.r, c.g, c.b, 0.55});
        cairo_fill(cr);
      }
      break;
    case Subject::Strokes:
      VGradient(cr, 0, h, {Rgb(245, 235, 215), Rgb(230, 215, 190)});
      for (int i = 0; i < 70; ++i) {
        const Col c = pick();
        const double x = rng.Range(-50, w), y = rng.Range(0, h);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + rng.Range(50, 200), y + rng.Range(-80, 80), x + rng.Range(100, 300), y + rng.Range(-80, 80),
                       x + rng.Range(200, 400), y + rng.Range(-60, 60));
        SetCol(cr, {c.r, c.g, c.b, 0.85});
        cairo_set_line_width(cr, rng.Range(14, 40));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
      }
      break;
    case Subject::Marble:
      PaintPixels(cr, w, h, [&](double x, double y) {
        const double qx = Fbm(x * 0.004, y * 0.004, seed, 4), qy = Fbm(x * 0.004 + 5, y * 0.004 + 2, seed + 1, 4);
        const double n = Fbm(x * 0.003 + qx * 4, y * 0.003 + qy * 4, seed + 2, 5);
        const double v = 0.5 + 0.5 * std::sin(n * 28);
        return Ramp({Rgb(30, 60, 110), Rgb(70, 140, 170), Rgb(240, 230, 210), Rgb(220, 140, 80), Rgb(160, 60, 60)}, v * 0.6 + n * 0.5);
      });
      break;
    case Subject::Waves: {
      const double c1x = w * 0.3, c1y = h * 0.4, c2x = w * 0.75, c2y = h * 0.7;
      PaintPixels(cr, w, h, [&](double x, double y) {
        const double a = std::sin(std::hypot(x - c1x, y - c1y) * 0.06), b = std::sin(std::hypot(x - c2x, y - c2y) * 0.05);
        const double t = 0.5 + 0.25 * (a + b);
        return Ramp({Rgb(30, 50, 120), Rgb(60, 150, 200), Rgb(240, 230, 200), Rgb(240, 140, 80), Rgb(180, 50, 80)}, t);
      });
      break;
    }
    case Subject::Ribbons:
      VGradient(cr, 0, h, {Rgb(30, 40, 80), Rgb(70, 50, 100)});
      for (int i = 0; i < 260; ++i) {
        double x = rng.Range(0, w), y = rng.Range(0, h);
        const Col c = pick();
        cairo_move_to(cr, x, y);
        for (int st = 0; st < 60; ++st) {
          const double a = Fbm(x * 0.003, y * 0.003, seed, 3) * 4 * M_PI;
          x += std::cos(a) * 6;
          y += std::sin(a) * 6;
          cairo_line_to(cr, x, y);
        }
        SetCol(cr, {c.r, c.g, c.b, 0.7});
        cairo_set_line_width(cr, rng.Range(2, 6));
        cairo_stroke(cr);
      }
      break;
    case Subject::Voronoi: {
      std::vector<Site> sites;
      for (int i = 0; i < 90; ++i) sites.push_back({rng.Range(0, w), rng.Range(0, h), pick()});
      PaintPixels(cr, w, h, [&](double x, double y) {
        const auto [best, edge] = NearestSite(sites, x, y);
        const Col c = Shade(best->c, 0.75 + 0.3 * std::min(1.0, edge / 40));
        return edge < 2.5 ? Rgb(245, 240, 225) : c;
      });
      break;
    }
    case Subject::Shards:
      cairo_rectangle(cr, 0, 0, w, h);
      Fill(cr, Rgb(235, 225, 205));
      for (int i = 0; i < 140; ++i) {
        const double x = rng.Range(-40, w), y = rng.Range(-40, h), s = rng.Range(40, 160);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + rng.Range(-1, 1) * s, y + rng.Range(0.2, 1) * s);
        cairo_line_to(cr, x + rng.Range(0.2, 1) * s, y + rng.Range(-1, 1) * s);
        cairo_close_path(cr);
        const Col c = pick();
        SetCol(cr, {c.r, c.g, c.b, 0.8});
        cairo_fill(cr);
      }
      break;
    case Subject::Splashes:
      PaintPixels(cr, w, h, [&](double x, double y) {
        const double n = Fbm(x * 0.005, y * 0.005, seed, 5);
        const double m = Fbm(x * 0.008 + 9, y * 0.008, seed + 1, 4);
        Col c = Rgb(248, 242, 228);
        if (n > 0.55) c = Mix(c, Rgb(40, 110, 180), std::min(1.0, (n - 0.55) * 6));
        if (m > 0.58) c = Mix(c, Rgb(230, 90, 70), std::min(0.85, (m - 0.58) * 5));
        const double k = Fbm(x * 0.012, y * 0.012 + 4, seed + 2, 4);
        if (k > 0.62) c = Mix(c, Rgb(240, 190, 60), std::min(0.9, (k - 0.62) * 6));
        return c;
      });
      for (int i = 0; i < 300; ++i) {
        cairo_arc(cr, rng.Range(0, w), rng.Range(0, h), rng.Range(1, 5), 0, 2 * M_PI);
        Fill(cr, pick());
      }
      break;
    default:  // Confetti gradient
      PaintPixels(cr, w, h, [&](double x, double y) {
        return Ramp({Rgb(250, 200, 120), Rgb(240, 120, 130), Rgb(130, 100, 200), Rgb(60, 160, 200)}, (x / w) * 0.6 + (y / h) * 0.4);
      });
      for (int i = 0; i < 900; ++i) {
        cairo_save(cr);
        cairo_translate(cr, rng.Range(0, w), rng.Range(0, h));
        cairo_rotate(cr, rng.Range(0, M_PI));
        const int kind = rng.Int(0, 2);
        if (kind == 0) cairo_rectangle(cr, -6, -3, 12, 6);
        else if (kind == 1) cairo_arc(cr, 0, 0, 4, 0, 2 * M_PI);
        else {
          cairo_move_to(cr, 0, -6);
          cairo_line_to(cr, 5, 4);
          cairo_line_to(cr, -5, 4);
          cairo_close_path(cr);
        }
        cairo_restore(cr);
        Fill(cr, pick());
      }
      break;
  }
}

}  // namespace

Image PaintPicture(Subject subject, int w, int h, uint32_t seed) {
  Layer layer(w, h);
  cairo_t* cr = layer.cr();
  cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
  cairo_paint(cr);
  const int s = int(subject);
  if (s <= int(Subject::River)) Landscape(subject, cr, w, h, seed);
  else if (s <= int(Subject::FolkFlowers)) Patterns(subject, cr, w, h, seed);
  else if (s <= int(Subject::MilkyWay)) Space(subject, cr, w, h, seed);
  else Abstract(subject, cr, w, h, seed);
  Image img = layer.ToImage();
  // Fine grain and a soft large-scale light variation: no flat area stays flat.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double light = (Fbm(x * 0.006, y * 0.006, seed + 99, 3) - 0.5) * 0.12;
      const double grain = ((Hash32(uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ seed) & 255) / 255.0 - 0.5) * 0.05;
      uint8_t* p = img.at(x, y);
      for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::clamp(p[c] * (1 + light + grain), 0.0, 255.0));
    }
  MakeOpaque(img, 16);
  return img;
}

}  // namespace datagen
