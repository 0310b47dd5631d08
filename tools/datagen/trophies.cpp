// The 27 trophy medals: one size, the ring's material tells the level, the
// pips count it, the emblem names the family.
#include <cmath>
#include <string>

#include "icons.h"
#include "output.h"
#include "paint.h"

namespace datagen {

namespace {

struct Ring {
  Col light, dark;
};

const Ring kRings[7] = {
    {Hex(0xC8925A), Hex(0x6E4A2C)},  // unused index 0
    {Hex(0xA87848), Hex(0x5A3A22)},  // wood (grained below)
    {Hex(0xF4B27A), Hex(0x9A4A1C)},  // bronze
    {Hex(0xF2F4F6), Hex(0x8C959E)},  // silver
    {Hex(0xFFE08A), Hex(0xB8862A)},  // gold
    {Hex(0xF07080), Hex(0x8E1C2C)},  // ruby
    {Hex(0xE8FAFF), Hex(0x6FA8C8)},  // diamond
};

using Emblem = void (*)(cairo_t*, double, double, double, Col);

void Star5(cairo_t* cr, double cx, double cy, double s, Col ink) {
  icon::Laurel(cr, cx, cy, s * 0.95, pal::kGreen);
  icon::Star(cr, cx, cy, s * 0.3, s * 0.13, 5, ink);
}

void Crown(cairo_t* cr, double cx, double cy, double s, Col) { icon::Crown(cr, cx, cy + s * 0.04, s * 0.9, pal::kGold); }

Image Medal(Emblem emblem, int level, int pips) {
  const int size = 60;
  Layer l(size, size);
  Shadowed(l.cr(), size, size, [&](cairo_t* cr) {
    const double c = 28.5, r = 26;
    const Ring& ring = kRings[level];
    cairo_arc(cr, c, c, r, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_linear(c - r, c - r, c + r, c + r);
    cairo_pattern_add_color_stop_rgb(g, 0, ring.light.r, ring.light.g, ring.light.b);
    cairo_pattern_add_color_stop_rgb(g, 0.5, Mix(ring.light, ring.dark, 0.4).r, Mix(ring.light, ring.dark, 0.4).g,
                                     Mix(ring.light, ring.dark, 0.4).b);
    cairo_pattern_add_color_stop_rgb(g, 1, ring.dark.r, ring.dark.g, ring.dark.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    if (level == 1) {
      // The first level is a plain wooden ring, not metal.
      cairo_surface_t* wood = WoodTexture(64, 64, ring.light, ring.dark, 7, true, 0.4);
      FillWithTexture(cr, wood);
      cairo_surface_destroy(wood);
    } else {
      // Metal rings catch the light in a bright arc at the top-left.
      cairo_new_path(cr);
      cairo_arc(cr, c, c, r * 0.87, M_PI * 1.05, M_PI * 1.6);
      SetCol(cr, {1, 1, 1, 0.55});
      cairo_set_line_width(cr, r * 0.12);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, c, c, r - 0.6, 0, 2 * M_PI);
    SetCol(cr, Shade(ring.dark, 0.7));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_arc(cr, c, c, r * 0.74, 0, 2 * M_PI);
    cairo_pattern_t* p = cairo_pattern_create_radial(c - 6, c - 6, 2, c, c, r * 0.74);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.99, 0.95);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.91, 0.86, 0.74);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    emblem(cr, c, c - 1.5, r * 1.05, pal::kSlate);
    // Pips sit on the ring's lower arc.
    for (int i = 0; i < pips; ++i) {
      const double a = M_PI / 2 + (i - (pips - 1) / 2.0) * 0.3;
      const double px = c + std::cos(a) * r * 0.87, py = c + std::sin(a) * r * 0.87;
      cairo_arc(cr, px, py, 2.2, 0, 2 * M_PI);
      SetCol(cr, pal::kCream);
      cairo_fill_preserve(cr);
      SetCol(cr, Shade(ring.dark, 0.6));
      cairo_set_line_width(cr, 0.8);
      cairo_stroke(cr);
    }
  }, 1.5, 2, 1, 0.35);
  return l.ToImage();
}

}  // namespace

void MakeTrophies(Output& out) {
  struct Family {
    const char* base;
    int levels;
    Emblem emblem;
  };
  const Family families[] = {
      {"trofi_sobiratel", 5, icon::PieceStack}, {"trofi_master", 3, Star5},
      {"trofi_terpenie", 4, icon::Mountain},    {"trofi_meditaciya", 4, icon::Hourglass},
      {"trofi_nepostoyanstvo", 4, icon::Cards}, {"trofi_mudrec", 6, icon::Owl},
  };
  for (const Family& f : families)
    for (int level = 1; level <= f.levels; ++level)
      out.AddPng(kTrofei, std::string(f.base) + std::to_string(level) + ".png", Medal(f.emblem, level, level));
  out.AddPng(kTrofei, "trofi_povelitel.png", Medal(Crown, 4, 0));
}

}  // namespace datagen
