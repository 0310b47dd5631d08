// Particle textures: square, white, soft alpha (the emitters tint and scale them).
#include <algorithm>
#include <cmath>

#include "icons.h"
#include "output.h"
#include "paint.h"

namespace datagen {

namespace {

// Radial glow plus `points` tapered rays; everything white so colour keys tint it.
Image Sparkle(int size, int points, double rayLen, double core, double halo) {
  Layer l(size, size);
  cairo_t* cr = l.cr();
  const double c = size / 2.0;
  cairo_arc(cr, c, c, c, 0, 2 * M_PI);
  cairo_pattern_t* g = cairo_pattern_create_radial(c, c, 0, c, c, c);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(g, core, 1, 1, 1, 0.55);
  cairo_pattern_add_color_stop_rgba(g, halo, 1, 1, 1, 0.12);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  for (int i = 0; i < points; ++i) {
    const double a = i * 2 * M_PI / points;
    cairo_save(cr);
    cairo_translate(cr, c, c);
    cairo_rotate(cr, a);
    cairo_move_to(cr, 0, -size * 0.04);
    cairo_line_to(cr, c * rayLen, 0);
    cairo_line_to(cr, 0, size * 0.04);
    cairo_close_path(cr);
    cairo_pattern_t* r = cairo_pattern_create_linear(0, 0, c * rayLen, 0);
    cairo_pattern_add_color_stop_rgba(r, 0, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(r, 1, 1, 1, 1, 0);
    cairo_set_source(cr, r);
    cairo_fill(cr);
    cairo_pattern_destroy(r);
    cairo_restore(cr);
  }
  Blur(l.surface(), std::max(1, size / 64));
  return l.ToImage();
}

}  // namespace

void MakeEffects(Output& out) {
  out.AddPng(kEffects, "1trackbar_but.png", Sparkle(64, 4, 0.95, 0.12, 0.35));
  out.AddPng(kEffects, "cursor_stars1.png", Sparkle(128, 5, 0.7, 0.08, 0.3));
  out.AddPng(kEffects, "ice_piece.png", Sparkle(64, 8, 0.6, 0.2, 0.5));
  Layer bonus(64, 64);
  icon::Star(bonus.cr(), 32, 34, 28, 12, 5, pal::kGold);
  out.AddPng(kEffects, "bonus.png", bonus.ToImage());
}

}  // namespace datagen
