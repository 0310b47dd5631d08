// Plates, panels, dialog windows, the table, the cursor and the small pictures of
// the menu, loading screen, play screen and dialogs.
#include <algorithm>
#include <cmath>

#include "icons.h"
#include "noise.h"
#include "output.h"
#include "paint.h"

namespace datagen {

namespace {

// An object standing on the table: drawn by `draw`, with the common soft shadow.
Image Obj(int w, int h, const std::function<void(cairo_t*)>& draw, double dx = 4, double dy = 5, int blur = 3) {
  Layer l(w, h);
  Shadowed(l.cr(), w, h, draw, dx, dy, blur, 0.35);
  return l.ToImage();
}

void WoodFill(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t seed, Col light = Hex(0x7A5432),
              Col dark = Hex(0x4A2F1B)) {
  RoundRect(cr, x, y, w, h, r);
  cairo_surface_t* wood = WoodTexture(256, 128, light, dark, seed, true, 0.7);
  FillWithTexture(cr, wood, x, y);
  cairo_surface_destroy(wood);
  Bevel(cr, x, y, w, h, 0.3);
  cairo_new_path(cr);
}

void PaperFill(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t seed, Col base = pal::kCream) {
  RoundRect(cr, x, y, w, h, r);
  cairo_surface_t* paper = PaperTexture(128, 128, base, seed, 1.0, true);
  FillWithTexture(cr, paper, x, y);
  cairo_surface_destroy(paper);
  cairo_new_path(cr);
}

Image Linoleum() {
  // Honey-oak floorboards, 8 rows of 128 px with staggered joints; every term wraps at 1024.
  const int n = 1024, plank = 128;
  Image img(n, n);
  for (int y = 0; y < n; ++y) {
    const int row = y / plank, ly = y % plank;
    const int joint1 = int(Hash32(uint32_t(row) * 7 + 1) % 512), joint2 = joint1 + 512 - 40 + int(Hash32(row * 13u) % 80);
    for (int x = 0; x < n; ++x) {
      const int seg = (x >= joint1 && x < joint2) ? 1 : 0;
      const uint32_t segSeed = Hash32(uint32_t(row) * 31 + uint32_t(seg) * 977 + 5);
      const double u = double(x) / n, v = double(y) / n;
      const double warp = Fbm(u * 8, v * 16, segSeed, 3, 8);
      const double rings = 0.5 + 0.5 * std::sin((ly + (segSeed % 97)) * 0.23 + warp * 10.0 + std::sin(u * 2 * M_PI * 2) * 2.0);
      const double fibre = Fbm(u * 128, v * 32, segSeed + 3, 2, 128);
      const double tone = (segSeed % 1000) / 1000.0 - 0.5;
      double t = 0.5 * std::pow(rings, 4.0) + 0.35 * fibre + 0.15 * tone + 0.1;
      Col c = Mix(pal::kOakLight, pal::kOakDark, std::clamp(t, 0.0, 1.0) * 0.8);
      // Bevelled board edges and joints.
      const int dxj = std::min({std::abs(x - joint1), std::abs(x - joint2), n - std::abs(x - joint1), n - std::abs(x - joint2)});
      double edge = 1.0;
      if (ly < 2 || dxj < 1) edge = 0.62;
      else if (ly < 4 || dxj < 2) edge = 0.85;
      else if (ly > plank - 3) edge = 1.08;
      c = Shade(c, edge);
      uint8_t* p = img.at(x, y);
      p[0] = uint8_t(std::clamp(c.r * 255, 0.0, 255.0));
      p[1] = uint8_t(std::clamp(c.g * 255, 0.0, 255.0));
      p[2] = uint8_t(std::clamp(c.b * 255, 0.0, 255.0));
      p[3] = 255;
    }
  }
  return img;
}

Image Cursor() {
  Layer l(32, 32);
  Shadowed(l.cr(), 32, 32, [](cairo_t* cr) {
    cairo_move_to(cr, 0.8, 0.8);
    cairo_line_to(cr, 0.8, 21);
    cairo_line_to(cr, 6, 16.5);
    cairo_line_to(cr, 10, 25);
    cairo_line_to(cr, 13.5, 23.5);
    cairo_line_to(cr, 9.8, 15.2);
    cairo_line_to(cr, 16.5, 15.2);
    cairo_close_path(cr);
    SetCol(cr, pal::kCream);
    cairo_fill_preserve(cr);
    Stroke(cr, 1.6, pal::kWalnut);
  }, 2, 2.5, 1);
  Image img = l.ToImage();
  img.at(0, 0)[3] = std::max<uint8_t>(img.at(0, 0)[3], 200);  // the hot spot is the very tip
  return img;
}

Image ShadowBlob() {
  // Stretched to the size of what casts it and drawn 10 px off: the blob reaches close to the
  // texture's edges, or the caster's card would hide all of it.
  Layer l(128, 128);
  RoundRect(l.cr(), 10, 10, 108, 108, 16);
  cairo_set_source_rgba(l.cr(), 0, 0, 0, 0.45);
  cairo_fill(l.cr());
  Blur(l.surface(), 8);
  return l.ToImage();
}

Image WhitePlain() {
  Image img(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const int d = int(Hash32(uint32_t(x * 64 + y) ^ 0x51u) % 5);
      uint8_t* p = img.at(x, y);
      p[0] = p[1] = uint8_t(251 + d);
      p[2] = uint8_t(250 + d);
      p[3] = 255;
    }
  return img;
}

Image BorderRail() {
  // Only the left half is shown: a rail symmetric across its width and uniform along y.
  Layer l(64, 32);
  for (int x = 0; x < 32; ++x) {
    const double t = std::abs((x + 0.5) - 16.0) / 16.0;
    Col c = Mix(Hex(0x8A6340), pal::kWalnutDark, std::pow(t, 1.6));
    if (t < 0.2) c = Mix(c, Hex(0xB88A5A), (0.2 - t) / 0.2 * 0.6);
    cairo_rectangle(l.cr(), x, 0, 1, 32);
    SetCol(l.cr(), c);
    cairo_fill(l.cr());
  }
  return l.ToImage();
}

void PencilCup(cairo_t* cr) {
  const Col pencils[6] = {Hex(0xC94C3C), Hex(0x3F7FBF), Hex(0xE0B040), Hex(0x5E9A4A), Hex(0x8A5AA8), Hex(0xE07B39)};
  for (int i = 0; i < 6; ++i) {
    cairo_save(cr);
    cairo_translate(cr, 110 + i * 14, 250);
    cairo_rotate(cr, (i - 2.5) * 0.12);
    cairo_rectangle(cr, -6, -190 + (i % 3) * 18, 12, 190);
    Fill(cr, pencils[i]);
    cairo_rectangle(cr, -6, -190 + (i % 3) * 18, 4, 190);
    Fill(cr, {1, 1, 1, 0.2});
    cairo_move_to(cr, -6, -190 + (i % 3) * 18);
    cairo_line_to(cr, 0, -214 + (i % 3) * 18);
    cairo_line_to(cr, 6, -190 + (i % 3) * 18);
    cairo_close_path(cr);
    Fill(cr, Hex(0xEBCB9A));
    cairo_move_to(cr, -2.2, -205 + (i % 3) * 18);
    cairo_line_to(cr, 0, -214 + (i % 3) * 18);
    cairo_line_to(cr, 2.2, -205 + (i % 3) * 18);
    cairo_close_path(cr);
    Fill(cr, pencils[i]);
    cairo_restore(cr);
  }
  // Tin cup.
  cairo_move_to(cr, 80, 200);
  cairo_line_to(cr, 200, 200);
  cairo_line_to(cr, 192, 368);
  cairo_line_to(cr, 88, 368);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(80, 0, 200, 0);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.45, 0.5, 0.55);
  cairo_pattern_add_color_stop_rgb(g, 0.3, 0.85, 0.88, 0.9);
  cairo_pattern_add_color_stop_rgb(g, 0.55, 0.6, 0.65, 0.7);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.38, 0.42, 0.47);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_rectangle(cr, 84, 250, 112, 60);
  Fill(cr, Mix(pal::kTerracotta, pal::kCream, 0.1));
  Text(cr, "ART", 26, true, 140, 280, pal::kCream);
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, 140, 200);
  cairo_scale(cr, 1, 0.18);
  cairo_arc(cr, 0, 0, 60, 0, 2 * M_PI);
  cairo_restore(cr);
  Stroke(cr, 3, Hex(0xC8CDD2));
}

void TeaAndPieces(cairo_t* cr) {
  // Saucer, cup and a few loose pieces.
  cairo_save(cr);
  cairo_translate(cr, 150, 330);
  cairo_scale(cr, 1, 0.3);
  cairo_arc(cr, 0, 0, 110, 0, 2 * M_PI);
  cairo_restore(cr);
  Fill(cr, Hex(0xF4F1EA));
  cairo_save(cr);
  cairo_translate(cr, 150, 330);
  cairo_scale(cr, 1, 0.3);
  cairo_arc(cr, 0, 0, 80, 0, 2 * M_PI);
  cairo_restore(cr);
  Stroke(cr, 2, Hex(0xD8D0C0));
  cairo_move_to(cr, 85, 220);
  cairo_curve_to(cr, 85, 300, 105, 330, 150, 330);
  cairo_curve_to(cr, 195, 330, 215, 300, 215, 220);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(85, 0, 215, 0);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.86, 0.84, 0.8);
  cairo_pattern_add_color_stop_rgb(g, 0.35, 1, 1, 0.98);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.8, 0.77, 0.72);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_rectangle(cr, 85, 250, 130, 14);
  Fill(cr, {pal::kTerracotta.r, pal::kTerracotta.g, pal::kTerracotta.b, 0.85});
  cairo_new_sub_path(cr);
  cairo_arc(cr, 222, 262, 24, -M_PI / 2, M_PI / 2);
  Stroke(cr, 9, Hex(0xE9E5DC));
  cairo_save(cr);
  cairo_translate(cr, 150, 220);
  cairo_scale(cr, 1, 0.25);
  cairo_arc(cr, 0, 0, 65, 0, 2 * M_PI);
  cairo_restore(cr);
  Fill(cr, Hex(0xEDEAE2));
  cairo_save(cr);
  cairo_translate(cr, 150, 222);
  cairo_scale(cr, 1, 0.22);
  cairo_arc(cr, 0, 0, 56, 0, 2 * M_PI);
  cairo_restore(cr);
  Fill(cr, Hex(0x9A5A2A));
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, 135 + i * 15, 200);
    cairo_curve_to(cr, 125 + i * 15, 180, 145 + i * 15, 170, 135 + i * 15, 150);
    Stroke(cr, 3, {1, 1, 1, 0.5});
  }
  const Col pc[3] = {Hex(0x7FB2D9), Hex(0x8CC079), Hex(0xE39A62)};
  const double px[3] = {40, 200, 70}, py[3] = {130, 120, 60}, rot[3] = {0.4, -0.3, 1.2};
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    cairo_translate(cr, px[i], py[i]);
    cairo_rotate(cr, rot[i]);
    icon::PiecePath(cr, -28, -34, 60);
    SetCol(cr, pc[i]);
    cairo_fill_preserve(cr);
    Stroke(cr, 1.5, Shade(pc[i], 0.75));
    cairo_restore(cr);
  }
}

Image LoadingPlate() {
  Layer l(480, 320);
  Shadowed(l.cr(), 480, 320, [](cairo_t* cr) {
    WoodFill(cr, 8, 8, 460, 300, 26, 41, Hex(0x6E4A2C), Hex(0x3E2716));
    RoundRect(cr, 22, 22, 432, 272, 18);
    Stroke(cr, 2, {0.95, 0.85, 0.6, 0.5});
    cairo_save(cr);
    cairo_translate(cr, 240, 92);
    cairo_rotate(cr, -0.12);
    icon::PiecePath(cr, -40, -52, 88);
    SetCol(cr, pal::kTerracotta);
    cairo_fill_preserve(cr);
    Stroke(cr, 3, pal::kCream);
    cairo_restore(cr);
    Text(cr, "Pelmora 2", 52, true, 242, 200, {0, 0, 0, 0.4});
    Text(cr, "Pelmora 2", 52, true, 240, 197, pal::kCream);
    // Dark inset band where the loading percentage is written in white.
    RoundRect(cr, 150, 270, 180, 38, 12);
    Fill(cr, Hex(0x24160C));
    RoundRect(cr, 150.5, 270.5, 179, 37, 12);
    Stroke(cr, 1, {1, 0.9, 0.7, 0.35});
  });
  return l.ToImage();
}

Image BrassGear(int size) {
  Layer l(size, size);
  icon::Gear(l.cr(), size / 2.0, size / 2.0, size * 0.95, pal::kGoldDeep, pal::kCream);
  return l.ToImage();
}

Image UpPanel() {
  // The greeting is centred on the banner 25 px down with the player's name in it: the paper
  // is wide enough for the longest name in the widest letters, and the pegs above and the
  // pieces below keep out of the line it is written on.
  return Obj(800, 80, [](cairo_t* cr) {
    // No plank above the banner: over the screen's wooden frame it read as a grey bar.
    PaperFill(cr, 24, 8, 752, 64, 12, 52);
    RoundRect(cr, 24, 8, 752, 64, 12);
    Stroke(cr, 1.5, {0.55, 0.4, 0.25, 0.6});
    const Col ends[2] = {pal::kTerracotta, pal::kGreen};
    for (int k = 0; k < 2; ++k) {
      cairo_save(cr);
      cairo_translate(cr, k ? 738 : 62, 57);
      cairo_rotate(cr, k ? 0.35 : -0.3);
      icon::PiecePath(cr, -10, -13, 22);
      SetCol(cr, ends[k]);
      cairo_fill_preserve(cr);
      Stroke(cr, 1.2, Shade(ends[k], 0.7));
      cairo_restore(cr);
    }
    for (int k = 0; k < 2; ++k) {
      const double x = k ? 744 : 56;
      cairo_arc(cr, x, 8, 5, 0, 2 * M_PI);
      Fill(cr, pal::kGoldDeep);
      cairo_arc(cr, x - 1.2, 6.8, 1.6, 0, 2 * M_PI);
      Fill(cr, {1, 1, 1, 0.6});
    }
  });
}

Image ChangePlayerTag() {
  // The label is written 9 px below the tag's centre: the paper reaches far enough below it
  // that the letters keep clear of the rim.
  return Obj(240, 60, [](cairo_t* cr) {
    PaperFill(cr, 4, 8, 228, 46, 10, 61);
    RoundRect(cr, 4, 8, 228, 46, 10);
    Stroke(cr, 1.5, {0.55, 0.4, 0.25, 0.7});
    icon::Person(cr, 26, 30, 22, pal::kSlate);
    icon::Person(cr, 42, 32, 20, pal::kTerracotta);
  }, 3, 4, 2);
}

Image MenuShelf() {
  return Obj(720, 112, [](cairo_t* cr) {
    WoodFill(cr, 6, 14, 702, 88, 30, 71);
    RoundRect(cr, 20, 26, 674, 64, 22);
    Stroke(cr, 2, {0, 0, 0, 0.2});
    RoundRect(cr, 21, 27, 674, 64, 22);
    Stroke(cr, 1, {1, 0.9, 0.7, 0.2});
  });
}

Image PlayPanel() {
  return Obj(820, 128, [](cairo_t* cr) {
    WoodFill(cr, 6, 8, 804, 112, 36, 81);
    PaperFill(cr, 30, 22, 756, 82, 24, 82, pal::kCreamDeep);
    RoundRect(cr, 30, 22, 756, 82, 24);
    Stroke(cr, 2, {0.3, 0.2, 0.1, 0.35});
  });
}

Image ScorePanel() {
  return Obj(320, 72, [](cairo_t* cr) {
    PaperFill(cr, 10, 6, 296, 58, 12, 91);
    RoundRect(cr, 10, 6, 296, 58, 12);
    Stroke(cr, 1.5, {0.55, 0.4, 0.25, 0.7});
    for (int k = 0; k < 2; ++k) {
      const double x = k ? 270 : 46;
      RoundRect(cr, x - 7, 0, 14, 14, 4);
      Fill(cr, pal::kWalnut);
    }
  }, 3, 4, 2);
}

Image RotationBadge(bool rotates) {
  Layer l(32, 32);
  cairo_t* cr = l.cr();
  // A wide clear margin on the left: the level-win dialog sets the badge's left edge right
  // where its "48x" ends, and the big font's last letter reaches 2 px past that. The badge
  // sits to the right, a pixel clear of the other edges.
  cairo_translate(cr, 21, 16);
  cairo_scale(cr, 0.6, 0.6);
  cairo_translate(cr, -16, -16);
  cairo_arc(cr, 16, 16, 15, 0, 2 * M_PI);
  Fill(cr, pal::kCream);
  cairo_arc(cr, 16, 16, 14.3, 0, 2 * M_PI);
  Stroke(cr, 1.4, pal::kWalnut);
  icon::PiecePath(cr, 9.5, 6.5, 13.5);
  Fill(cr, pal::kTerracotta);
  if (rotates) icon::Rotate(cr, 16, 16, 26, pal::kSlate);
  return l.ToImage();
}

Image Window(int w, int h, uint32_t seed) {
  return Obj(w, h, [&](cairo_t* cr) { PaperCard(cr, 2, 2, w - 10, h - 12, 14, 14, seed); }, 4, 6, 3);
}

Image RotationText() {
  // The options bar writes "Вращение: …" into the top-left of this picture (its middle 14 px
  // down, from 18 px in) and sets the picture's bottom-right corner 25 px above its check box's
  // centre. A paper plate filling the picture stood apart above the box. Now a small tag holds
  // the text (over the bar's top rim, which the text would otherwise touch) and a line runs from
  // the tag past the rotation sign down into an arrow onto the box.
  Layer l(180, 100);
  cairo_t* cr = l.cr();
  Shadowed(cr, 180, 100, [](cairo_t* c) {
    PaperFill(c, 6, 1, 150, 26, 7, 101);
    RoundRect(c, 6.5, 1.5, 149, 25, 7);
    Stroke(c, 1.2, {0.55, 0.4, 0.25, 0.7});
  }, 1.5, 2, 1, 0.3);
  const Col ink = Mix(pal::kWalnut, pal::kCream, 0.15);
  cairo_move_to(cr, 156, 14);
  cairo_arc(cr, 160, 26, 12, -M_PI / 2, 0);
  cairo_line_to(cr, 172, 88);
  Stroke(cr, 1.6, ink);
  cairo_move_to(cr, 165.5, 87);
  cairo_line_to(cr, 178.5, 87);
  cairo_line_to(cr, 172, 99.5);
  cairo_close_path(cr);
  Fill(cr, ink);
  icon::Rotate(cr, 146, 60, 34, pal::kSlate);
  icon::PiecePath(cr, 138.5, 51, 16);
  Fill(cr, pal::kTerracotta);
  return l.ToImage();
}

Image TableCloth() {
  Image img(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const double cloud = Fbm(x / 256.0 * 8, y / 256.0 * 8, 77, 3, 8) - 0.5;
      const double weave = 0.5 * std::sin(x * M_PI / 2) * std::sin(y * M_PI / 2);
      const double fuzz = (Hash32(uint32_t(x) * 911u ^ uint32_t(y) * 3571u) % 100) / 100.0 - 0.5;
      const double d = 0.035 * cloud + 0.012 * weave + 0.015 * fuzz;
      uint8_t* p = img.at(x, y);
      p[0] = uint8_t(std::clamp((0.965 + d) * 255, 0.0, 255.0));
      p[1] = uint8_t(std::clamp((0.945 + d) * 255, 0.0, 255.0));
      p[2] = uint8_t(std::clamp((0.905 + d) * 255, 0.0, 255.0));
      p[3] = 255;
    }
  return img;
}

// A ribbon banner with folded ends across rows [top, top + h).
void Ribbon(cairo_t* cr, double x, double top, double w, double h, Col c) {
  for (int side = -1; side <= 1; side += 2) {
    const double ex = side < 0 ? x : x + w;
    cairo_move_to(cr, ex - side * 40, top + 10);
    cairo_line_to(cr, ex + side * 4, top + 10);
    cairo_line_to(cr, ex - side * 10, top + 10 + (h - 10) / 2);
    cairo_line_to(cr, ex + side * 4, top + h);
    cairo_line_to(cr, ex - side * 40, top + h);
    cairo_close_path(cr);
    Fill(cr, Shade(c, 0.75));
  }
  RoundRect(cr, x + 24, top, w - 48, h - 10, 6);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, top + h - 10);
  cairo_pattern_add_color_stop_rgb(g, 0, Shade(c, 1.15).r, Shade(c, 1.15).g, Shade(c, 1.15).b);
  cairo_pattern_add_color_stop_rgb(g, 1, Shade(c, 0.92).r, Shade(c, 0.92).g, Shade(c, 0.92).b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  RoundRect(cr, x + 30, top + 5, w - 60, h - 20, 4);
  const double dash[] = {4, 3};
  cairo_set_dash(cr, dash, 2, 0);
  Stroke(cr, 1, {1, 1, 1, 0.5});
  cairo_set_dash(cr, nullptr, 0, 0);
}

Image NamesBack() {
  Layer l(400, 400);
  cairo_t* cr = l.cr();
  cairo_rectangle(cr, 0, 0, 400, 400);
  cairo_surface_t* paper = PaperTexture(128, 128, Hex(0xFBF6EA), 111, 1.0, true);
  FillWithTexture(cr, paper);
  cairo_surface_destroy(paper);
  cairo_new_path(cr);
  // One rule between two rows (the list's rows are 70 px with the names 40 px down): a rule
  // every 35 px ran through every name.
  for (int y = 70; y < 400; y += 70) {
    cairo_move_to(cr, 0, y + 0.5);
    cairo_line_to(cr, 400, y + 0.5);
    Stroke(cr, 1, {0.55, 0.68, 0.85, 0.7});
  }
  cairo_move_to(cr, 40.5, 0);
  cairo_line_to(cr, 40.5, 400);
  Stroke(cr, 1.2, {0.85, 0.45, 0.4, 0.7});
  Image img = l.ToImage();
  MakeOpaque(img, 0);
  return img;
}

Image EditBox() {
  Layer l(400, 54);
  cairo_t* cr = l.cr();
  RoundRect(cr, 1, 1, 398, 52, 10);
  Fill(cr, pal::kWalnut);
  RoundRect(cr, 3, 3, 394, 48, 8);
  Fill(cr, Hex(0xFFFDF8));
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 3, 0, 14);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.3, 0.2, 0.1, 0.25);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.3, 0.2, 0.1, 0);
  RoundRect(cr, 3, 3, 394, 48, 8);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  return l.ToImage();
}

Image Violin() {
  return Obj(56, 56, [](cairo_t* cr) {
    cairo_save(cr);
    // Small enough that the violin, its bow and the shadow keep off the image's edges.
    cairo_translate(cr, 24, 26);
    cairo_rotate(cr, -0.6);
    cairo_scale(cr, 1.1, 1.1);
    cairo_translate(cr, 0, 2);
    cairo_rectangle(cr, -2.5, -20, 5, 15);
    Fill(cr, pal::kWalnutDark);
    cairo_arc(cr, 0, -20, 3.2, 0, 2 * M_PI);
    Fill(cr, pal::kWalnutDark);
    auto body = [&] {
      cairo_move_to(cr, 0, -8);
      cairo_curve_to(cr, 12, -9, 11, 0, 7, 3);
      cairo_curve_to(cr, 13, 6, 14, 20, 0, 22);
      cairo_curve_to(cr, -14, 20, -13, 6, -7, 3);
      cairo_curve_to(cr, -11, 0, -12, -9, 0, -8);
      cairo_close_path(cr);
    };
    body();
    Fill(cr, Hex(0xB8602E));
    body();
    Stroke(cr, 1.2, pal::kWalnutDark);
    cairo_rectangle(cr, -1.5, -6, 3, 20);
    Fill(cr, pal::kWalnutDark);
    for (int k = -1; k <= 1; k += 2) {
      cairo_move_to(cr, k * 5, 2);
      cairo_curve_to(cr, k * 7, 5, k * 3, 8, k * 5, 11);
      Stroke(cr, 1, pal::kWalnutDark);
    }
    // The bow lies beside the body, along the neck, well clear of both: drawn across the
    // violin it read as a "muted" strike-through, and close by it seemed to touch the neck.
    cairo_move_to(cr, 18.5, -12);
    cairo_curve_to(cr, 20.5, -4, 20.5, 5, 18.5, 12);
    Stroke(cr, 1.8, pal::kSlate);
    cairo_move_to(cr, 17, -10);
    cairo_line_to(cr, 17, 10);
    Stroke(cr, 0.7, Hex(0xD8CFC0));
    cairo_restore(cr);
  }, 2, 3, 1);
}

Image Piano() {
  return Obj(56, 56, [](cairo_t* cr) {
    RoundRect(cr, 4, 10, 48, 34, 5);
    Fill(cr, pal::kWalnut);
    cairo_rectangle(cr, 8, 26, 40, 14);
    Fill(cr, pal::kWhite);
    for (int i = 1; i < 8; ++i) {
      cairo_move_to(cr, 8 + i * 5, 26);
      cairo_line_to(cr, 8 + i * 5, 40);
      Stroke(cr, 0.8, Hex(0x999999));
    }
    for (int i : {1, 2, 4, 5, 6}) {
      cairo_rectangle(cr, 8 + i * 5 - 1.6, 26, 3.2, 8);
      Fill(cr, pal::kSlate);
    }
    cairo_rectangle(cr, 8, 44, 3, 8);
    cairo_rectangle(cr, 45, 44, 3, 8);
    Fill(cr, pal::kWalnutDark);
    RoundRect(cr, 14, 14, 28, 8, 2);
    Fill(cr, pal::kCream);
  }, 2, 3, 1);
}

Image MonitorPicture() {
  return Obj(360, 240, [](cairo_t* cr) {
    RoundRect(cr, 20, 6, 320, 196, 14);
    Fill(cr, Hex(0x3A4250));
    RoundRect(cr, 34, 20, 292, 166, 4);
    cairo_clip(cr);
    cairo_rectangle(cr, 34, 20, 292, 166);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 20, 0, 186);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.55, 0.76, 0.92);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.97, 0.88, 0.7);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_arc(cr, 260, 62, 20, 0, 2 * M_PI);
    Fill(cr, pal::kGold);
    cairo_move_to(cr, 34, 186);
    cairo_line_to(cr, 34, 130);
    cairo_line_to(cr, 120, 72);
    cairo_line_to(cr, 190, 128);
    cairo_line_to(cr, 240, 100);
    cairo_line_to(cr, 326, 150);
    cairo_line_to(cr, 326, 186);
    cairo_close_path(cr);
    Fill(cr, Hex(0x6E8FA8));
    cairo_move_to(cr, 34, 186);
    cairo_curve_to(cr, 120, 140, 220, 170, 326, 146);
    cairo_line_to(cr, 326, 186);
    cairo_close_path(cr);
    Fill(cr, Hex(0x5E9A4A));
    cairo_reset_clip(cr);
    cairo_move_to(cr, 160, 202);
    cairo_line_to(cr, 200, 202);
    cairo_line_to(cr, 212, 228);
    cairo_line_to(cr, 148, 228);
    cairo_close_path(cr);
    Fill(cr, Hex(0x2E343F));
    RoundRect(cr, 120, 226, 120, 8, 4);
    Fill(cr, Hex(0x2E343F));
  });
}

Image Medal(int size) {
  return Obj(size, size, [size](cairo_t* cr) {
    const double c = size / 2.0 - 2, r = size * 0.4;
    icon::Laurel(cr, c, c, size * 0.95, pal::kGreen);
    cairo_arc(cr, c, c, r * 0.72, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_radial(c - r * 0.3, c - r * 0.3, 2, c, c, r);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.92, 0.6);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.75, 0.55, 0.15);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    icon::Star(cr, c, c + 1, r * 0.45, r * 0.2, 5, pal::kCream);
  }, 3, 4, 2);
}

Image LeaderRibbon() {
  return Obj(520, 96, [](cairo_t* cr) {
    Ribbon(cr, 6, 18, 430, 64, pal::kCreamDeep);
    icon::Cup(cr, 470, 44, 76, pal::kGold);
  }, 3, 4, 2);
}

Image LeaderRow() {
  return Obj(600, 64, [](cairo_t* cr) {
    PaperFill(cr, 2, 2, 592, 56, 12, 131);
    RoundRect(cr, 2, 2, 592, 56, 12);
    Stroke(cr, 1.5, {0.55, 0.4, 0.25, 0.6});
    // The place number is centred 260 px left of the plate's centre, on the row's centre line.
    cairo_arc(cr, 40, 32, 20, 0, 2 * M_PI);
    Fill(cr, Mix(pal::kGold, pal::kCream, 0.55));
    cairo_arc(cr, 40, 32, 20, 0, 2 * M_PI);
    Stroke(cr, 1.5, pal::kGoldDeep);
  }, 2, 3, 1);
}

Image UnderGlow() {
  Layer l(624, 80);
  RoundRect(l.cr(), 8, 8, 608, 64, 16);
  SetCol(l.cr(), {0.95, 0.75, 0.25, 0.9});
  cairo_set_line_width(l.cr(), 8);
  cairo_stroke(l.cr());
  Blur(l.surface(), 3);
  RoundRect(l.cr(), 8, 8, 608, 64, 16);
  SetCol(l.cr(), {1, 0.85, 0.4, 0.9});
  cairo_set_line_width(l.cr(), 2);
  cairo_stroke(l.cr());
  return l.ToImage();
}

Image WinCard() {
  // One rim only, outside the texts: the headings' band starts 10 px below the top and the
  // time's label ends 240 px below it.
  return Obj(460, 258, [](cairo_t* cr) {
    PaperFill(cr, 4, 4, 448, 246, 16, 141, Hex(0xFBF4E4));
    RoundRect(cr, 4, 4, 448, 246, 16);
    Stroke(cr, 2, pal::kGoldDeep);
    // The dividers keep clear of the texts: the headings at y 20, the numbers at 85, the time
    // at 175 (32 px high) and its label at 230.
    cairo_move_to(cr, 228, 30);
    cairo_line_to(cr, 228, 135);
    Stroke(cr, 1, {0.55, 0.4, 0.25, 0.35});
    cairo_move_to(cr, 40, 142);
    cairo_line_to(cr, 416, 142);
    Stroke(cr, 1, {0.55, 0.4, 0.25, 0.35});
    icon::Star(cr, 40, 40, 12, 5, 5, pal::kGold);
    icon::Star(cr, 416, 40, 12, 5, 5, pal::kGold);
  }, 3, 4, 2);
}

Image AuthorsDesk() {
  return Obj(300, 420, [](cairo_t* cr) {
    PaperCard(cr, 6, 6, 280, 400, 18, 10, 151);
    // A half-solved puzzle, a brush and a pencil on the desk.
    const Col cols[4] = {Hex(0x7FB2D9), Hex(0xE39A62), Hex(0x8CC079), Hex(0xD9C36A)};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        if (r * 3 + c >= 7) continue;
        icon::PiecePath(cr, 50 + c * 60, 50 + r * 60, 76);
        SetCol(cr, cols[(r + c) % 4]);
        cairo_fill_preserve(cr);
        Stroke(cr, 1.2, {0.2, 0.15, 0.1, 0.5});
      }
    cairo_save(cr);
    cairo_translate(cr, 210, 300);
    cairo_rotate(cr, 0.5);
    icon::PiecePath(cr, -30, -40, 76);
    SetCol(cr, cols[1]);
    cairo_fill_preserve(cr);
    Stroke(cr, 1.2, {0.2, 0.15, 0.1, 0.5});
    cairo_restore(cr);
    cairo_move_to(cr, 40, 380);
    cairo_line_to(cr, 170, 300);
    Stroke(cr, 8, pal::kWalnut);
    cairo_move_to(cr, 170, 300);
    cairo_line_to(cr, 190, 288);
    Stroke(cr, 10, Hex(0xC0C6CC));
    cairo_move_to(cr, 190, 288);
    cairo_curve_to(cr, 205, 278, 214, 272, 222, 262);
    Stroke(cr, 9, pal::kTerracotta);
    cairo_move_to(cr, 60, 250);
    cairo_line_to(cr, 120, 390);
    Stroke(cr, 7, Hex(0x3F7FBF));
  });
}

Image MouseHelp() {
  return Obj(120, 120, [](cairo_t* cr) {
    RoundRect(cr, 30, 14, 60, 96, 30);
    Fill(cr, pal::kCream);
    cairo_move_to(cr, 30, 46);
    cairo_curve_to(cr, 30, 24, 40, 14, 58, 14);
    cairo_line_to(cr, 58, 50);
    cairo_line_to(cr, 30, 50);
    cairo_close_path(cr);
    Fill(cr, pal::kTerracotta);
    cairo_move_to(cr, 90, 46);
    cairo_curve_to(cr, 90, 24, 80, 14, 62, 14);
    cairo_line_to(cr, 62, 50);
    cairo_line_to(cr, 90, 50);
    cairo_close_path(cr);
    Fill(cr, pal::kGreen);
    RoundRect(cr, 30, 14, 60, 96, 30);
    Stroke(cr, 3, pal::kSlate);
    cairo_move_to(cr, 60, 14);
    cairo_line_to(cr, 60, 50);
    cairo_move_to(cr, 30, 50);
    cairo_line_to(cr, 90, 50);
    Stroke(cr, 2.5, pal::kSlate);
    cairo_move_to(cr, 60, 14);
    cairo_curve_to(cr, 60, 4, 80, 4, 84, 0);
    Stroke(cr, 3, pal::kSlate);
  }, 3, 4, 2);
}

Image HandHelp() {
  return Obj(120, 120, [](cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 22, 60);
    cairo_rotate(cr, -0.15);
    icon::PiecePath(cr, 0, -20, 58);
    SetCol(cr, Hex(0x7FB2D9));
    cairo_fill_preserve(cr);
    Stroke(cr, 1.5, pal::kSlate);
    cairo_restore(cr);
    // A pointing hand holding the piece.
    cairo_move_to(cr, 60, 64);
    cairo_line_to(cr, 60, 30);
    cairo_curve_to(cr, 60, 22, 71, 22, 71, 30);
    cairo_line_to(cr, 71, 54);
    cairo_curve_to(cr, 74, 48, 82, 50, 82, 56);
    cairo_curve_to(cr, 85, 50, 93, 52, 93, 60);
    cairo_curve_to(cr, 96, 56, 104, 58, 103, 66);
    cairo_line_to(cr, 101, 90);
    cairo_curve_to(cr, 99, 104, 90, 110, 78, 110);
    cairo_curve_to(cr, 66, 110, 58, 102, 50, 88);
    cairo_line_to(cr, 42, 74);
    cairo_curve_to(cr, 38, 66, 48, 60, 54, 68);
    cairo_close_path(cr);
    SetCol(cr, Hex(0xF2D2B3));
    cairo_fill_preserve(cr);
    Stroke(cr, 2.5, pal::kWalnut);
    for (int i = 0; i < 3; ++i) {
      cairo_move_to(cr, 92 - i * 12 + 8, 108 - 20);
      cairo_line_to(cr, 112 - i * 12 + 6, 108 - 6);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, 8, 104);
    cairo_line_to(cr, 30, 96);
    cairo_move_to(cr, 10, 112);
    cairo_line_to(cr, 34, 106);
    Stroke(cr, 2, {pal::kSlate.r, pal::kSlate.g, pal::kSlate.b, 0.5});
  }, 3, 4, 2);
}

Image PocketHelp() {
  return Obj(120, 120, [](cairo_t* cr) {
    RoundRect(cr, 8, 30, 104, 80, 14);
    cairo_surface_t* felt = FeltTexture(64, 64, pal::kFelt, 161, true);
    FillWithTexture(cr, felt);
    cairo_surface_destroy(felt);
    Stroke(cr, 5, pal::kWalnut);
    const Col pc[3] = {Hex(0x7FB2D9), Hex(0xE39A62), Hex(0xD9C36A)};
    for (int i = 0; i < 3; ++i) {
      cairo_save(cr);
      cairo_translate(cr, 26 + i * 26, 52 + (i % 2) * 14);
      cairo_rotate(cr, (i - 1) * 0.5);
      icon::PiecePath(cr, 0, -8, 30);
      SetCol(cr, pc[i]);
      cairo_fill_preserve(cr);
      Stroke(cr, 1, {0, 0, 0, 0.3});
      cairo_restore(cr);
    }
    icon::Arrow(cr, 84, 16, 30, pal::kTerracotta, true);
  }, 3, 4, 2);
}

Image DoorAjar() {
  return Obj(112, 112, [](cairo_t* cr) {
    RoundRect(cr, 22, 8, 62, 96, 4);
    Fill(cr, Hex(0x2C1C10));
    cairo_rectangle(cr, 28, 14, 50, 90);
    Fill(cr, Hex(0xF6E3A8));
    cairo_move_to(cr, 28, 14);
    cairo_line_to(cr, 60, 22);
    cairo_line_to(cr, 60, 100);
    cairo_line_to(cr, 28, 104);
    cairo_close_path(cr);
    cairo_surface_t* wood = WoodTexture(64, 128, Hex(0xA0703F), Hex(0x6E4A2C), 171, true, 0.5);
    FillWithTexture(cr, wood);
    cairo_surface_destroy(wood);
    Stroke(cr, 2, pal::kWalnutDark);
    cairo_arc(cr, 53, 62, 3, 0, 2 * M_PI);
    Fill(cr, pal::kGold);
    cairo_move_to(cr, 70, 104);
    cairo_line_to(cr, 104, 110);
    cairo_line_to(cr, 78, 104);
    cairo_close_path(cr);
    Fill(cr, {0.97, 0.89, 0.66, 0.6});
  }, 3, 4, 2);
}

Image SaveBox() {
  return Obj(112, 112, [](cairo_t* cr) {
    cairo_rectangle(cr, 14, 44, 84, 56);
    cairo_surface_t* wood = WoodTexture(128, 64, Hex(0xC8925A), Hex(0x8A5A33), 181, true, 0.5);
    FillWithTexture(cr, wood);
    cairo_surface_destroy(wood);
    Stroke(cr, 2, pal::kWalnut);
    const Col pc[4] = {Hex(0x7FB2D9), Hex(0xE39A62), Hex(0x8CC079), Hex(0xD9C36A)};
    for (int i = 0; i < 4; ++i) {
      cairo_save(cr);
      cairo_translate(cr, 22 + i * 18, 30 + (i % 2) * 6);
      cairo_rotate(cr, (i - 1.5) * 0.4);
      icon::PiecePath(cr, 0, 0, 26);
      SetCol(cr, pc[i]);
      cairo_fill_preserve(cr);
      Stroke(cr, 1, {0, 0, 0, 0.3});
      cairo_restore(cr);
    }
    cairo_rectangle(cr, 14, 44, 84, 10);
    Fill(cr, Hex(0x8A5A33));
    cairo_move_to(cr, 74, 40);
    cairo_line_to(cr, 88, 40);
    cairo_line_to(cr, 88, 80);
    cairo_line_to(cr, 81, 73);
    cairo_line_to(cr, 74, 80);
    cairo_close_path(cr);
    Fill(cr, pal::kTerracotta);
  }, 3, 4, 2);
}

}  // namespace

void MakePanels(Output& out) {
  out.AddPng(kLoading, "loadwin.png", LoadingPlate());
  out.AddPng(kLoading, "Loading.png", BrassGear(64));

  out.AddPng(kMenu, "up_panel.png", UpPanel());
  out.AddPng(kMenu, "change_player.png", ChangePlayerTag());
  out.AddPng(kMenu, "menu_panel.png", MenuShelf());
  out.AddPng(kMenu, "Border.png", BorderRail());
  out.AddPng(kMenu, "left_corner.png", Obj(280, 380, PencilCup, 8, 6, 5));
  out.AddPng(kMenu, "right_corner.png", Obj(280, 380, TeaAndPieces, 8, 6, 5));
  out.AddPng(kMenu, "white_plain.png", WhitePlain());
  out.AddPng(kMenu, "QSadow.png", ShadowBlob());
  out.AddJpeg(kMenu, "lenolium.jpg", Linoleum(), 88);
  out.AddPng(kMenu, "Cursor.png", Cursor());
  out.AddPng(kMenu, "complit_rotation.png", RotationBadge(true));
  out.AddPng(kMenu, "complit_no_rotation.png", RotationBadge(false));

  out.AddPng(kLevel, "PlayPanel.png", PlayPanel());
  out.AddPng(kLevel, "score_panel.png", ScorePanel());

  out.AddPng(kGui, "window_standart.png", Window(800, 630, 191));
  out.AddPng(kGui, "window_mini.png", Window(520, 330, 193));
  out.AddPng(kGui, "rotation_text.png", RotationText());
  out.AddPng(kGui, "window_standart_2_2.png", TableCloth());
  // The header is written 32 px above the ribbon picture's centre: the band is centred there,
  // tall enough that the letters keep inside its dashed seam.
  out.AddPng(kGui, "players_fon.png", Obj(480, 128, [](cairo_t* cr) { Ribbon(cr, 8, 4, 460, 72, pal::kCreamDeep); }, 3, 4, 2));
  {
    // Centred 210 px into the 400-px list paper: the plate keeps to the paper (it reached
    // 20 px past its right edge).
    Layer l(420, 70);
    RoundRect(l.cr(), 14, 4, 384, 62, 14);
    SetCol(l.cr(), {0.88, 0.69, 0.25, 0.4});
    cairo_fill(l.cr());
    RoundRect(l.cr(), 14.5, 4.5, 383, 61, 14);
    SetCol(l.cr(), {0.72, 0.53, 0.16, 0.5});
    cairo_set_line_width(l.cr(), 1.5);
    cairo_stroke(l.cr());
    out.AddPng(kGui, "players_stroke.png", l.ToImage());
  }
  out.AddJpeg(kGui, "Names_back.jpg", NamesBack(), 90);
  out.AddPng(kGui, "edit_name_box.png", EditBox());
  out.AddPng(kGui, "gear.png", Obj(56, 56, [](cairo_t* cr) { icon::Gear(cr, 26, 26, 50, pal::kSlate, pal::kTerracotta); }, 2, 3, 1));
  out.AddPng(kGui, "violin.png", Violin());
  out.AddPng(kGui, "fortepiano.png", Piano());
  out.AddPng(kGui, "select_fon.png", MonitorPicture());
  out.AddPng(kGui, "score_fon.png", Medal(96));
  out.AddPng(kGui, "liderboard_fon.png", LeaderRibbon());
  out.AddPng(kGui, "liderboard_tablica.png", LeaderRow());
  out.AddPng(kGui, "under_table.png", UnderGlow());
  out.AddPng(kGui, "trofi_fon.png", Obj(520, 128, [](cairo_t* cr) { Ribbon(cr, 8, 4, 500, 74, pal::kCreamDeep); }, 3, 4, 2));
  out.AddPng(kGui, "zoom.png", Obj(64, 64, [](cairo_t* cr) { icon::Magnifier(cr, 30, 30, 58, pal::kSlate); }, 2, 3, 1));
  out.AddPng(kGui, "complit_tablica.png", WinCard());
  out.AddPng(kGui, "avtor_fon.png", AuthorsDesk());
  out.AddPng(kGui, "windows_FAQ_fon2.png", MouseHelp());
  out.AddPng(kGui, "windows_FAQ_fon3.png", HandHelp());
  out.AddPng(kGui, "windows_FAQ_fon1.png", PocketHelp());
  out.AddPng(kGui, "ExitQ.png", DoorAjar());
  out.AddPng(kGui, "window_save_fon.png", SaveBox());
}

}  // namespace datagen
