#include "icons.h"

#include <cmath>

namespace datagen::icon {

namespace {

// One side of a piece from (x0,y0) to (x1,y1); the knob bulges to the left of travel when out > 0.
void Side(cairo_t* cr, double x0, double y0, double x1, double y1, double out) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double nx = dy, ny = -dx;  // left normal (screen coordinates)
  auto P = [&](double t, double n, double* px, double* py) {
    *px = x0 + dx * t + nx * n;
    *py = y0 + dy * t + ny * n;
  };
  // Neck, round head, neck: the classic knob, scaled by `out` (negative = blank).
  const double pts[][2] = {{0.42, 0.05}, {0.32, 0.15}, {0.39, 0.23}, {0.45, 0.30}, {0.55, 0.30}, {0.61, 0.23},
                           {0.68, 0.15}, {0.58, 0.05}, {0.62, 0.0}};
  double ax, ay;
  P(0.38, 0, &ax, &ay);
  cairo_line_to(cr, ax, ay);
  for (int i = 0; i < 9; i += 3) {
    double p[3][2];
    for (int k = 0; k < 3; ++k) P(pts[i + k][0], pts[i + k][1] * out, &p[k][0], &p[k][1]);
    cairo_curve_to(cr, p[0][0], p[0][1], p[1][0], p[1][1], p[2][0], p[2][1]);
  }
  cairo_line_to(cr, x1, y1);
}

}  // namespace

void PiecePath(cairo_t* cr, double x, double y, double size) {
  // The body is 78 % of `size`; the top knob needs the 20 % above it.
  const double a = size * 0.78;
  y += size * 0.2;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x, y);
  Side(cr, x, y, x + a, y, 1);
  Side(cr, x + a, y, x + a, y + a, 1);
  Side(cr, x + a, y + a, x, y + a, -1);
  Side(cr, x, y + a, x, y, -1);
  cairo_close_path(cr);
}

void Play(cairo_t* cr, double cx, double cy, double s, Col ink) {
  PiecePath(cr, cx - s * 0.42, cy - s * 0.5, s * 0.92);
  Fill(cr, ink);
  // The triangle sits on the body of the piece, not on its knobs.
  const double x0 = cx - s * 0.05, y0 = cy + s * 0.06;
  cairo_move_to(cr, x0 - s * 0.12, y0 - s * 0.19);
  cairo_line_to(cr, x0 + s * 0.2, y0);
  cairo_line_to(cr, x0 - s * 0.12, y0 + s * 0.19);
  cairo_close_path(cr);
  SetCol(cr, pal::kCream);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, s * 0.04);
  cairo_stroke(cr);
}

void Cup(cairo_t* cr, double cx, double cy, double s, Col ink) {
  const double w = s * 0.56;
  cairo_move_to(cr, cx - w / 2, cy - s * 0.36);
  cairo_line_to(cr, cx + w / 2, cy - s * 0.36);
  cairo_curve_to(cr, cx + w / 2, cy + s * 0.02, cx + s * 0.1, cy + s * 0.1, cx + s * 0.06, cy + s * 0.14);
  cairo_line_to(cr, cx + s * 0.06, cy + s * 0.26);
  cairo_line_to(cr, cx + s * 0.2, cy + s * 0.3);
  cairo_line_to(cr, cx + s * 0.2, cy + s * 0.4);
  cairo_line_to(cr, cx - s * 0.2, cy + s * 0.4);
  cairo_line_to(cr, cx - s * 0.2, cy + s * 0.3);
  cairo_line_to(cr, cx - s * 0.06, cy + s * 0.26);
  cairo_line_to(cr, cx - s * 0.06, cy + s * 0.14);
  cairo_curve_to(cr, cx - s * 0.1, cy + s * 0.1, cx - w / 2, cy + s * 0.02, cx - w / 2, cy - s * 0.36);
  cairo_close_path(cr);
  Fill(cr, ink);
  for (int side = -1; side <= 1; side += 2) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + side * w / 2, cy - s * 0.2, s * 0.12, 0, 2 * M_PI);
    Stroke(cr, s * 0.06, ink);
  }
  Star(cr, cx, cy - s * 0.14, s * 0.12, s * 0.05, 5, pal::kGold);
}

void Podium(cairo_t* cr, double cx, double cy, double s, Col ink) {
  const double b = cy + s * 0.42, u = s * 0.26;
  cairo_rectangle(cr, cx - u / 2, b - s * 0.42, u, s * 0.42);
  cairo_rectangle(cr, cx - u * 1.5 - 1, b - s * 0.28, u, s * 0.28);
  cairo_rectangle(cr, cx + u / 2 + 1, b - s * 0.18, u, s * 0.18);
  Fill(cr, ink);
  Crown(cr, cx, b - s * 0.62, s * 0.36, pal::kGold);
}

void Scroll(cairo_t* cr, double cx, double cy, double s, Col ink) {
  RoundRect(cr, cx - s * 0.32, cy - s * 0.36, s * 0.64, s * 0.72, s * 0.06);
  Fill(cr, Mix(pal::kCream, ink, 0.08));
  RoundRect(cr, cx - s * 0.32, cy - s * 0.36, s * 0.64, s * 0.72, s * 0.06);
  Stroke(cr, s * 0.06, ink);
  for (int i = 0; i < 2; ++i) {
    cairo_move_to(cr, cx - s * 0.2, cy + s * (0.12 + 0.12 * i));
    cairo_line_to(cr, cx + s * 0.2, cy + s * (0.12 + 0.12 * i));
    Stroke(cr, s * 0.045, ink);
  }
  for (int i = -1; i <= 1; ++i) Star(cr, cx + i * s * 0.17, cy - s * 0.12 - (i == 0 ? s * 0.04 : 0), s * 0.1, s * 0.04, 5, pal::kGold);
}

void Scissors(cairo_t* cr, double cx, double cy, double s, Col ink) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  for (int side = -1; side <= 1; side += 2) {
    cairo_save(cr);
    cairo_rotate(cr, side * 0.38);
    cairo_move_to(cr, -s * 0.03 * side, s * 0.1);
    cairo_curve_to(cr, -s * 0.1 * side, -s * 0.15, -s * 0.06 * side, -s * 0.35, 0, -s * 0.46);
    cairo_curve_to(cr, s * 0.06 * side, -s * 0.3, s * 0.09 * side, -s * 0.12, s * 0.07 * side, s * 0.02);
    cairo_close_path(cr);
    SetCol(cr, Mix(ink, pal::kWhite, 0.25));
    cairo_fill_preserve(cr);
    Stroke(cr, s * 0.03, ink);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, s * 0.27, s * 0.13, 0, 2 * M_PI);
    Stroke(cr, s * 0.09, pal::kTerracotta);
    cairo_restore(cr);
  }
  cairo_arc(cr, 0, 0, s * 0.04, 0, 2 * M_PI);
  Fill(cr, ink);
  cairo_restore(cr);
}

void Gear(cairo_t* cr, double cx, double cy, double s, Col ink, Col hub) {
  const int teeth = 8;
  const double ro = s * 0.46, ri = s * 0.35;
  for (int i = 0; i < teeth * 4; ++i) {
    const double a = i * 2 * M_PI / (teeth * 4);
    const double r = (i % 4 == 1 || i % 4 == 2) ? ro : ri;
    if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
  Fill(cr, ink);
  cairo_arc(cr, cx, cy, s * 0.17, 0, 2 * M_PI);
  Fill(cr, hub);
  cairo_arc(cr, cx, cy, s * 0.07, 0, 2 * M_PI);
  Fill(cr, ink);
}

void Door(cairo_t* cr, double cx, double cy, double s, Col ink) {
  RoundRect(cr, cx - s * 0.34, cy - s * 0.42, s * 0.44, s * 0.84, s * 0.04);
  Stroke(cr, s * 0.07, ink);
  cairo_move_to(cr, cx - s * 0.34, cy - s * 0.42);
  cairo_line_to(cr, cx - s * 0.04, cy - s * 0.32);
  cairo_line_to(cr, cx - s * 0.04, cy + s * 0.5);
  cairo_line_to(cr, cx - s * 0.34, cy + s * 0.42);
  cairo_close_path(cr);
  Fill(cr, ink);
  cairo_arc(cr, cx - s * 0.1, cy + s * 0.06, s * 0.035, 0, 2 * M_PI);
  Fill(cr, pal::kGold);
  cairo_move_to(cr, cx + s * 0.04, cy);
  cairo_line_to(cr, cx + s * 0.42, cy);
  Stroke(cr, s * 0.08, pal::kTerracotta);
  cairo_move_to(cr, cx + s * 0.28, cy - s * 0.14);
  cairo_line_to(cr, cx + s * 0.44, cy);
  cairo_line_to(cr, cx + s * 0.28, cy + s * 0.14);
  Stroke(cr, s * 0.08, pal::kTerracotta);
}

void Bin(cairo_t* cr, double cx, double cy, double s, Col ink) {
  cairo_move_to(cr, cx - s * 0.3, cy - s * 0.22);
  cairo_line_to(cr, cx + s * 0.3, cy - s * 0.22);
  cairo_line_to(cr, cx + s * 0.22, cy + s * 0.42);
  cairo_line_to(cr, cx - s * 0.22, cy + s * 0.42);
  cairo_close_path(cr);
  Fill(cr, ink);
  for (int i = -1; i <= 1; ++i) {
    cairo_move_to(cr, cx + i * s * 0.12, cy - s * 0.1);
    cairo_line_to(cr, cx + i * s * 0.1, cy + s * 0.32);
    Stroke(cr, s * 0.05, Mix(ink, pal::kCream, 0.55));
  }
  RoundRect(cr, cx - s * 0.38, cy - s * 0.36, s * 0.76, s * 0.1, s * 0.04);
  Fill(cr, ink);
  RoundRect(cr, cx - s * 0.1, cy - s * 0.44, s * 0.2, s * 0.1, s * 0.03);
  Stroke(cr, s * 0.05, ink);
}

void Arrow(cairo_t* cr, double cx, double cy, double s, Col ink, bool right) {
  const double d = right ? 1 : -1;
  cairo_move_to(cr, cx - d * s * 0.34, cy - s * 0.1);
  cairo_line_to(cr, cx + d * s * 0.02, cy - s * 0.1);
  cairo_line_to(cr, cx + d * s * 0.02, cy - s * 0.3);
  cairo_line_to(cr, cx + d * s * 0.38, cy);
  cairo_line_to(cr, cx + d * s * 0.02, cy + s * 0.3);
  cairo_line_to(cr, cx + d * s * 0.02, cy + s * 0.1);
  cairo_line_to(cr, cx - d * s * 0.34, cy + s * 0.1);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetCol(cr, ink);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, s * 0.06);
  cairo_stroke(cr);
}

static void Landscape(cairo_t* cr, double x, double y, double w, double h) {
  cairo_rectangle(cr, x, y, w, h);
  Fill(cr, Hex(0x8EC3E6));
  cairo_arc(cr, x + w * 0.72, y + h * 0.3, h * 0.16, 0, 2 * M_PI);
  Fill(cr, pal::kGold);
  cairo_move_to(cr, x, y + h);
  cairo_line_to(cr, x, y + h * 0.7);
  cairo_line_to(cr, x + w * 0.35, y + h * 0.35);
  cairo_line_to(cr, x + w * 0.6, y + h * 0.62);
  cairo_line_to(cr, x + w * 0.78, y + h * 0.5);
  cairo_line_to(cr, x + w, y + h * 0.72);
  cairo_line_to(cr, x + w, y + h);
  cairo_close_path(cr);
  Fill(cr, Hex(0x5E9A4A));
}

void Picture(cairo_t* cr, double cx, double cy, double s, Col ink) {
  RoundRect(cr, cx - s * 0.44, cy - s * 0.34, s * 0.88, s * 0.68, s * 0.05);
  Fill(cr, ink);
  Landscape(cr, cx - s * 0.36, cy - s * 0.26, s * 0.72, s * 0.52);
}

void Ghost(cairo_t* cr, double cx, double cy, double s, Col ink) {
  cairo_push_group(cr);
  Picture(cr, cx, cy - s * 0.06, s * 0.9, ink);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, 0.45);
  cairo_save(cr);
  cairo_translate(cr, cx, cy + s * 0.2);
  cairo_scale(cr, 1, 0.55);
  cairo_arc(cr, 0, 0, s * 0.3, 0, 2 * M_PI);
  cairo_restore(cr);
  Fill(cr, pal::kCream);
  cairo_save(cr);
  cairo_translate(cr, cx, cy + s * 0.2);
  cairo_scale(cr, 1, 0.55);
  cairo_arc(cr, 0, 0, s * 0.3, 0, 2 * M_PI);
  cairo_restore(cr);
  Stroke(cr, s * 0.06, ink);
  cairo_arc(cr, cx, cy + s * 0.2, s * 0.1, 0, 2 * M_PI);
  Fill(cr, ink);
}

void Magnifier(cairo_t* cr, double cx, double cy, double s, Col ink) {
  cairo_move_to(cr, cx + s * 0.1, cy + s * 0.1);
  cairo_line_to(cr, cx + s * 0.4, cy + s * 0.4);
  Stroke(cr, s * 0.15, pal::kWalnut);
  cairo_arc(cr, cx - s * 0.1, cy - s * 0.1, s * 0.26, 0, 2 * M_PI);
  Fill(cr, Hex(0xBFE0F0));
  cairo_arc(cr, cx - s * 0.1, cy - s * 0.1, s * 0.26, 0, 2 * M_PI);
  Stroke(cr, s * 0.08, ink);
  cairo_arc(cr, cx - s * 0.16, cy - s * 0.16, s * 0.12, M_PI, 1.5 * M_PI);
  Stroke(cr, s * 0.04, pal::kWhite);
}

void DashedFrame(cairo_t* cr, double cx, double cy, double s, Col ink) {
  const double dash[] = {s * 0.1, s * 0.07};
  RoundRect(cr, cx - s * 0.38, cy - s * 0.38, s * 0.76, s * 0.76, s * 0.05);
  cairo_set_dash(cr, dash, 2, 0);
  Stroke(cr, s * 0.08, ink);
  cairo_set_dash(cr, nullptr, 0, 0);
  PiecePath(cr, cx - s * 0.38, cy - s * 0.52, s * 0.42);
  Fill(cr, pal::kTerracotta);
  PiecePath(cr, cx + s * 0.02, cy - s * 0.1, s * 0.42);
  Fill(cr, pal::kTerracotta);
}

void Bulb(cairo_t* cr, double cx, double cy, double s, Col ink) {
  for (int i = 0; i < 7; ++i) {
    const double a = M_PI + i * M_PI / 6;
    cairo_move_to(cr, cx + std::cos(a) * s * 0.36, cy - s * 0.1 + std::sin(a) * s * 0.36);
    cairo_line_to(cr, cx + std::cos(a) * s * 0.46, cy - s * 0.1 + std::sin(a) * s * 0.46);
    Stroke(cr, s * 0.05, pal::kGold);
  }
  cairo_arc(cr, cx, cy - s * 0.1, s * 0.24, 0.75 * M_PI, 2.25 * M_PI);
  cairo_line_to(cr, cx + s * 0.1, cy + s * 0.22);
  cairo_line_to(cr, cx - s * 0.1, cy + s * 0.22);
  cairo_close_path(cr);
  Fill(cr, pal::kGold);
  cairo_arc(cr, cx, cy - s * 0.1, s * 0.24, 0.75 * M_PI, 2.25 * M_PI);
  cairo_line_to(cr, cx + s * 0.1, cy + s * 0.22);
  cairo_line_to(cr, cx - s * 0.1, cy + s * 0.22);
  cairo_close_path(cr);
  Stroke(cr, s * 0.05, ink);
  RoundRect(cr, cx - s * 0.11, cy + s * 0.25, s * 0.22, s * 0.16, s * 0.04);
  Fill(cr, ink);
}

void Sort(cairo_t* cr, double cx, double cy, double s, Col ink) {
  for (int q = 0; q < 4; ++q) {
    const double sx = (q & 1) ? 1 : -1, sy = (q & 2) ? 1 : -1;
    RoundRect(cr, cx + sx * s * 0.26 - s * 0.12, cy + sy * s * 0.26 - s * 0.12, s * 0.24, s * 0.24, s * 0.05);
    Fill(cr, q == 0 ? pal::kTerracotta : q == 3 ? pal::kGreen : ink);
  }
  for (int q = 0; q < 4; ++q) {
    const double a = M_PI / 4 + q * M_PI / 2;
    const double ex = cx + std::cos(a) * s * 0.14, ey = cy + std::sin(a) * s * 0.14;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, ex, ey);
    Stroke(cr, s * 0.05, ink);
  }
  cairo_arc(cr, cx, cy, s * 0.06, 0, 2 * M_PI);
  Fill(cr, ink);
}

void Cross(cairo_t* cr, double cx, double cy, double s, Col ink) {
  cairo_move_to(cr, cx - s * 0.28, cy - s * 0.28);
  cairo_line_to(cr, cx + s * 0.28, cy + s * 0.28);
  cairo_move_to(cr, cx + s * 0.28, cy - s * 0.28);
  cairo_line_to(cr, cx - s * 0.28, cy + s * 0.28);
  Stroke(cr, s * 0.16, ink);
}

void Tick(cairo_t* cr, double cx, double cy, double s, Col ink) {
  cairo_move_to(cr, cx - s * 0.32, cy + s * 0.02);
  cairo_line_to(cr, cx - s * 0.08, cy + s * 0.26);
  cairo_line_to(cr, cx + s * 0.34, cy - s * 0.26);
  Stroke(cr, s * 0.16, ink);
}

void Plus(cairo_t* cr, double cx, double cy, double s, Col ink) {
  cairo_move_to(cr, cx - s * 0.3, cy);
  cairo_line_to(cr, cx + s * 0.3, cy);
  cairo_move_to(cr, cx, cy - s * 0.3);
  cairo_line_to(cr, cx, cy + s * 0.3);
  Stroke(cr, s * 0.14, ink);
}

void Minus(cairo_t* cr, double cx, double cy, double s, Col ink) {
  cairo_move_to(cr, cx - s * 0.3, cy);
  cairo_line_to(cr, cx + s * 0.3, cy);
  Stroke(cr, s * 0.14, ink);
}

void Person(cairo_t* cr, double cx, double cy, double s, Col ink) {
  cairo_arc(cr, cx, cy - s * 0.18, s * 0.17, 0, 2 * M_PI);
  Fill(cr, ink);
  cairo_arc(cr, cx, cy + s * 0.42, s * 0.32, M_PI, 2 * M_PI);
  Fill(cr, ink);
}

void Rotate(cairo_t* cr, double cx, double cy, double s, Col ink) {
  for (int k = 0; k < 2; ++k) {
    const double a0 = k * M_PI + 0.35, a1 = a0 + M_PI - 0.7;
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, s * 0.32, a0, a1);
    Stroke(cr, s * 0.1, ink);
    const double hx = cx + std::cos(a1) * s * 0.32, hy = cy + std::sin(a1) * s * 0.32;
    const double tx = -std::sin(a1), ty = std::cos(a1);
    const double nx = std::cos(a1), ny = std::sin(a1);
    cairo_move_to(cr, hx + tx * s * 0.16, hy + ty * s * 0.16);
    cairo_line_to(cr, hx + nx * s * 0.14, hy + ny * s * 0.14);
    cairo_line_to(cr, hx - nx * s * 0.14, hy - ny * s * 0.14);
    cairo_close_path(cr);
    Fill(cr, ink);
  }
}

void Star(cairo_t* cr, double cx, double cy, double ro, double ri, int points, Col c) {
  for (int i = 0; i < points * 2; ++i) {
    const double a = -M_PI / 2 + i * M_PI / points;
    const double r = (i % 2) ? ri : ro;
    if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
  Fill(cr, c);
}

void Crown(cairo_t* cr, double cx, double cy, double s, Col ink) {
  cairo_move_to(cr, cx - s * 0.42, cy + s * 0.3);
  cairo_line_to(cr, cx - s * 0.46, cy - s * 0.22);
  cairo_line_to(cr, cx - s * 0.2, cy + s * 0.02);
  cairo_line_to(cr, cx, cy - s * 0.36);
  cairo_line_to(cr, cx + s * 0.2, cy + s * 0.02);
  cairo_line_to(cr, cx + s * 0.46, cy - s * 0.22);
  cairo_line_to(cr, cx + s * 0.42, cy + s * 0.3);
  cairo_close_path(cr);
  SetCol(cr, ink);
  cairo_fill_preserve(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  Stroke(cr, s * 0.05, Shade(ink, 0.7));
  for (int i = -1; i <= 1; ++i) {
    cairo_arc(cr, cx + i * s * 0.46 * (i ? 1 : 0), cy - (i ? s * 0.24 : s * 0.38), s * 0.07, 0, 2 * M_PI);
    Fill(cr, pal::kTerracotta);
  }
}

void Hourglass(cairo_t* cr, double cx, double cy, double s, Col ink) {
  cairo_move_to(cr, cx - s * 0.26, cy - s * 0.36);
  cairo_line_to(cr, cx + s * 0.26, cy - s * 0.36);
  cairo_curve_to(cr, cx + s * 0.26, cy - s * 0.1, cx + s * 0.04, cy - s * 0.04, cx + s * 0.04, cy);
  cairo_curve_to(cr, cx + s * 0.04, cy + s * 0.04, cx + s * 0.26, cy + s * 0.1, cx + s * 0.26, cy + s * 0.36);
  cairo_line_to(cr, cx - s * 0.26, cy + s * 0.36);
  cairo_curve_to(cr, cx - s * 0.26, cy + s * 0.1, cx - s * 0.04, cy + s * 0.04, cx - s * 0.04, cy);
  cairo_curve_to(cr, cx - s * 0.04, cy - s * 0.04, cx - s * 0.26, cy - s * 0.1, cx - s * 0.26, cy - s * 0.36);
  cairo_close_path(cr);
  SetCol(cr, Hex(0xDDEEF4));
  cairo_fill_preserve(cr);
  Stroke(cr, s * 0.05, ink);
  cairo_move_to(cr, cx - s * 0.18, cy + s * 0.34);
  cairo_curve_to(cr, cx - s * 0.1, cy + s * 0.14, cx + s * 0.1, cy + s * 0.14, cx + s * 0.18, cy + s * 0.34);
  cairo_close_path(cr);
  Fill(cr, pal::kGold);
  cairo_move_to(cr, cx - s * 0.14, cy - s * 0.26);
  cairo_line_to(cr, cx + s * 0.14, cy - s * 0.26);
  cairo_line_to(cr, cx, cy - s * 0.06);
  cairo_close_path(cr);
  Fill(cr, pal::kGold);
  for (int k = -1; k <= 1; k += 2) {
    RoundRect(cr, cx - s * 0.34, cy + k * s * 0.4 - s * 0.05, s * 0.68, s * 0.1, s * 0.04);
    Fill(cr, pal::kWalnut);
  }
}

void Mountain(cairo_t* cr, double cx, double cy, double s, Col ink) {
  cairo_move_to(cr, cx - s * 0.46, cy + s * 0.34);
  cairo_line_to(cr, cx - s * 0.1, cy - s * 0.34);
  cairo_line_to(cr, cx + s * 0.12, cy + s * 0.04);
  cairo_line_to(cr, cx + s * 0.24, cy - s * 0.12);
  cairo_line_to(cr, cx + s * 0.46, cy + s * 0.34);
  cairo_close_path(cr);
  Fill(cr, ink);
  cairo_move_to(cr, cx - s * 0.1, cy - s * 0.34);
  cairo_line_to(cr, cx + s * 0.03, cy - s * 0.1);
  cairo_line_to(cr, cx - s * 0.06, cy - s * 0.14);
  cairo_line_to(cr, cx - s * 0.14, cy - s * 0.06);
  cairo_line_to(cr, cx - s * 0.22, cy - s * 0.12);
  cairo_close_path(cr);
  Fill(cr, pal::kWhite);
  cairo_move_to(cr, cx - s * 0.1, cy - s * 0.34);
  cairo_line_to(cr, cx - s * 0.1, cy - s * 0.52);
  Stroke(cr, s * 0.04, pal::kWalnut);
  cairo_move_to(cr, cx - s * 0.1, cy - s * 0.52);
  cairo_line_to(cr, cx + s * 0.08, cy - s * 0.46);
  cairo_line_to(cr, cx - s * 0.1, cy - s * 0.4);
  cairo_close_path(cr);
  Fill(cr, pal::kTerracotta);
}

void Owl(cairo_t* cr, double cx, double cy, double s, Col ink) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy + s * 0.04);
  cairo_scale(cr, 0.82, 1);
  cairo_arc(cr, 0, 0, s * 0.4, 0, 2 * M_PI);
  cairo_restore(cr);
  Fill(cr, ink);
  for (int k = -1; k <= 1; k += 2) {
    cairo_move_to(cr, cx + k * s * 0.18, cy - s * 0.28);
    cairo_line_to(cr, cx + k * s * 0.3, cy - s * 0.46);
    cairo_line_to(cr, cx + k * s * 0.32, cy - s * 0.2);
    cairo_close_path(cr);
    Fill(cr, ink);
    cairo_arc(cr, cx + k * s * 0.14, cy - s * 0.08, s * 0.12, 0, 2 * M_PI);
    Fill(cr, pal::kCream);
    cairo_arc(cr, cx + k * s * 0.14, cy - s * 0.08, s * 0.06, 0, 2 * M_PI);
    Fill(cr, pal::kWalnutDark);
  }
  cairo_move_to(cr, cx - s * 0.05, cy + s * 0.02);
  cairo_line_to(cr, cx + s * 0.05, cy + s * 0.02);
  cairo_line_to(cr, cx, cy + s * 0.12);
  cairo_close_path(cr);
  Fill(cr, pal::kGold);
  for (int i = 0; i < 3; ++i) {
    cairo_arc(cr, cx + (i - 1) * s * 0.1, cy + s * 0.24, s * 0.05, 0, M_PI);
    Stroke(cr, s * 0.03, pal::kCream);
  }
}

void PieceStack(cairo_t* cr, double cx, double cy, double s, Col ink) {
  const Col cols[3] = {pal::kGreen, pal::kTerracotta, ink};
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    cairo_translate(cr, cx + (i - 1) * s * 0.13, cy + (i - 1) * s * 0.12);
    cairo_rotate(cr, (i - 1) * 0.25);
    PiecePath(cr, -s * 0.2, -s * 0.3, s * 0.48);
    SetCol(cr, cols[i]);
    cairo_fill_preserve(cr);
    Stroke(cr, s * 0.03, pal::kCream);
    cairo_restore(cr);
  }
}

void Cards(cairo_t* cr, double cx, double cy, double s, Col ink) {
  const Col cols[3] = {Hex(0x7FB2D9), Hex(0xE39A62), Hex(0x8CC079)};
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy + s * 0.36);
    cairo_rotate(cr, (i - 1) * 0.42);
    RoundRect(cr, -s * 0.2, -s * 0.72, s * 0.4, s * 0.52, s * 0.04);
    SetCol(cr, pal::kCream);
    cairo_fill_preserve(cr);
    Stroke(cr, s * 0.04, ink);
    cairo_rectangle(cr, -s * 0.14, -s * 0.66, s * 0.28, s * 0.3);
    Fill(cr, cols[i]);
    cairo_restore(cr);
  }
}

void Laurel(cairo_t* cr, double cx, double cy, double s, Col ink) {
  for (int side = -1; side <= 1; side += 2) {
    for (int i = 0; i < 5; ++i) {
      const double a = M_PI / 2 + side * (0.5 + i * 0.42);
      const double px = cx + std::cos(a) * s * 0.38, py = cy + std::sin(a) * s * 0.38;
      cairo_save(cr);
      cairo_translate(cr, px, py);
      cairo_rotate(cr, a + side * M_PI / 2 * 0.6);
      cairo_scale(cr, 1, 0.45);
      cairo_arc(cr, 0, 0, s * 0.1, 0, 2 * M_PI);
      cairo_restore(cr);
      Fill(cr, ink);
    }
  }
}

void Pouch(cairo_t* cr, double cx, double cy, double s, bool open) {
  cairo_move_to(cr, cx - s * 0.36, cy - s * 0.2);
  cairo_curve_to(cr, cx - s * 0.42, cy + s * 0.3, cx - s * 0.2, cy + s * 0.42, cx, cy + s * 0.42);
  cairo_curve_to(cr, cx + s * 0.2, cy + s * 0.42, cx + s * 0.42, cy + s * 0.3, cx + s * 0.36, cy - s * 0.2);
  cairo_close_path(cr);
  SetCol(cr, pal::kFelt);
  cairo_fill_preserve(cr);
  Stroke(cr, s * 0.05, pal::kWalnut);
  cairo_move_to(cr, cx - s * 0.4, cy - s * 0.2);
  cairo_line_to(cr, cx + s * 0.4, cy - s * 0.2);
  Stroke(cr, s * 0.09, pal::kWalnut);
  // The arrow says where the pieces go: in (down-right) when closed, out when open.
  const double d = open ? -1 : 1;
  const double ax = cx + s * 0.04, ay = cy + s * 0.08;
  cairo_move_to(cr, ax - d * s * 0.16, ay - d * s * 0.16);
  cairo_line_to(cr, ax + d * s * 0.14, ay + d * s * 0.14);
  Stroke(cr, s * 0.09, pal::kCream);
  cairo_move_to(cr, ax + d * s * 0.16, ay - d * s * 0.02);
  cairo_line_to(cr, ax + d * s * 0.16, ay + d * s * 0.16);
  cairo_line_to(cr, ax - d * s * 0.02, ay + d * s * 0.16);
  Stroke(cr, s * 0.09, pal::kCream);
}

}  // namespace datagen::icon
