#include "paint.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "noise.h"

namespace datagen {

Col Hex(uint32_t rgb, double alpha) {
  return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, alpha};
}

Col Mix(Col a, Col b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Col Shade(Col c, double f) {
  if (f >= 1) return Mix(c, Col{1, 1, 1, c.a}, std::min(1.0, f - 1));
  return {c.r * f, c.g * f, c.b * f, c.a};
}

namespace pal {
const Col kOakLight = Hex(0xC8925A), kOakDark = Hex(0x8A5A33), kWalnut = Hex(0x5A3A22);
const Col kWalnutDark = Hex(0x3E2716), kCream = Hex(0xF7EEDB), kCreamDeep = Hex(0xEFE2C4);
const Col kSlate = Hex(0x2E4577), kTerracotta = Hex(0xBD683D), kGold = Hex(0xE0B040);
const Col kGoldDeep = Hex(0xB8862A), kFelt = Hex(0x3F6B4A), kFeltDark = Hex(0x2C4E36);
const Col kWhite = Hex(0xFFFFFF), kGreen = Hex(0x5E9A4A), kInk = Hex(0x24365E);
}  // namespace pal

void SetCol(cairo_t* cr, Col c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void Fill(cairo_t* cr, Col c) {
  SetCol(cr, c);
  cairo_fill(cr);
}

void Stroke(cairo_t* cr, double width, Col c) {
  SetCol(cr, c);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

Layer::Layer(int w, int h)
    : w_(w), h_(h), s_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr_(cairo_create(s_)) {
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

Layer::~Layer() {
  cairo_destroy(cr_);
  cairo_surface_destroy(s_);
}

static void BoxPass(std::vector<float>& buf, int w, int h, int r, bool horizontal) {
  std::vector<float> line(size_t(std::max(w, h)) * 4);
  const int n = horizontal ? w : h, lines = horizontal ? h : w;
  for (int l = 0; l < lines; ++l) {
    auto idx = [&](int i) { return horizontal ? (size_t(l) * w + i) * 4 : (size_t(i) * w + l) * 4; };
    for (int c = 0; c < 4; ++c) {
      double acc = 0;
      for (int i = -r; i <= r; ++i)
        if (i >= 0 && i < n) acc += buf[idx(i) + c];
      for (int i = 0; i < n; ++i) {
        line[size_t(i) * 4 + c] = float(acc / (2 * r + 1));
        const int out = i - r, in = i + r + 1;
        if (out >= 0 && out < n) acc -= buf[idx(out) + c];
        if (in >= 0 && in < n) acc += buf[idx(in) + c];
      }
    }
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < 4; ++c) buf[idx(i) + c] = line[size_t(i) * 4 + c];
  }
}

void Blur(cairo_surface_t* s, int radius) {
  if (radius <= 0) return;
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  std::vector<float> buf(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) buf[(size_t(y) * w + x) * 4 + c] = float((row[x] >> (8 * c)) & 255);
  }
  for (int pass = 0; pass < 3; ++pass) {
    BoxPass(buf, w, h, radius, true);
    BoxPass(buf, w, h, radius, false);
  }
  for (int y = 0; y < h; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      uint32_t p = 0;
      for (int c = 0; c < 4; ++c)
        p |= uint32_t(std::clamp(int(buf[(size_t(y) * w + x) * 4 + c] + 0.5f), 0, 255)) << (8 * c);
      row[x] = p;
    }
  }
  cairo_surface_mark_dirty(s);
}

void PaintWithShadow(cairo_t* cr, cairo_surface_t* src, double x, double y, double dx, double dy, int blur,
                     double alpha) {
  const int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
  const int pad = blur * 3;
  Layer shadow(w + 2 * pad, h + 2 * pad);
  cairo_set_source_rgba(shadow.cr(), 0, 0, 0, 1);
  cairo_mask_surface(shadow.cr(), src, pad, pad);
  Blur(shadow.surface(), blur);
  cairo_save(cr);
  cairo_set_source_surface(cr, shadow.surface(), x + dx - pad, y + dy - pad);
  cairo_paint_with_alpha(cr, alpha);
  cairo_set_source_surface(cr, src, x, y);
  cairo_paint(cr);
  cairo_restore(cr);
}

void Shadowed(cairo_t* cr, int w, int h, const std::function<void(cairo_t*)>& draw, double dx, double dy,
              int blur, double alpha) {
  Layer layer(w, h);
  draw(layer.cr());
  PaintWithShadow(cr, layer.surface(), 0, 0, dx, dy, blur, alpha);
}

void Adjust(cairo_surface_t* s, double brightness, double saturation, double alpha) {
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < h; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      double a = (p >> 24) / 255.0;
      if (a <= 0) continue;
      double c[3] = {((p >> 16) & 255) / 255.0 / a, ((p >> 8) & 255) / 255.0 / a, (p & 255) / 255.0 / a};
      const double grey = 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2];
      for (double& v : c) {
        v = grey + (v - grey) * saturation;
        v = brightness >= 1 ? v + (1 - v) * (brightness - 1) * 0.6 + v * (brightness - 1) * 0.4 : v * brightness;
        v = std::clamp(v, 0.0, 1.0);
      }
      a *= alpha;
      auto q = [a](double v) { return uint32_t(std::clamp(int(v * a * 255 + 0.5), 0, 255)); };
      row[x] = (uint32_t(std::clamp(int(a * 255 + 0.5), 0, 255)) << 24) | (q(c[0]) << 16) | (q(c[1]) << 8) | q(c[2]);
    }
  }
  cairo_surface_mark_dirty(s);
}

static void PutPixel(unsigned char* data, int stride, int x, int y, Col c) {
  uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
  auto q = [](double v) { return uint32_t(std::clamp(int(v * 255 + 0.5), 0, 255)); };
  row[x] = 0xFF000000u | (q(c.r) << 16) | (q(c.g) << 8) | q(c.b);
}

cairo_surface_t* WoodTexture(int w, int h, Col light, Col dark, uint32_t seed, bool tile, double ringScale) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  const int stride = cairo_image_surface_get_stride(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  // Grain runs along x; lattice periods are chosen so every term wraps at w x h.
  const int px = 4, py = std::max(2, int(h / (28 * ringScale)));
  const double ringFreq = 2 * M_PI * std::max(1, int(h / (18 * ringScale))) / h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double u = double(x) / w, v = double(y) / h;
      const double warp = Fbm(u * px, v * py, seed, 3, tile ? px : 0);
      const double rings = 0.5 + 0.5 * std::sin(y * ringFreq + warp * 9.0);
      const double fibre = Fbm(u * 64, v * py * 6, seed + 7, 2, tile ? 64 : 0);
      const double broad = Fbm(u * 2, v * 2, seed + 3, 2, tile ? 2 : 0);
      double t = 0.55 * std::pow(rings, 3.0) + 0.3 * fibre + 0.25 * broad;
      t = std::clamp(t, 0.0, 1.0);
      PutPixel(data, stride, x, y, Mix(light, dark, t * 0.85));
    }
  cairo_surface_mark_dirty(s);
  return s;
}

cairo_surface_t* PaperTexture(int w, int h, Col base, uint32_t seed, double grain, bool tile) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  const int stride = cairo_image_surface_get_stride(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int p1 = std::max(1, w / 32), p2 = std::max(1, w / 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double u = double(x) / w * p1, v = double(y) / h * p1;
      const double cloud = Fbm(u, v, seed, 3, tile ? p1 : 0) - 0.5;
      const double fibre = ValueNoise(double(x) / w * p2 * 4, double(y) / h * p2, seed + 11, tile ? p2 * 4 : 0) - 0.5;
      const double speck = (Hash32(uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u ^ seed) & 1023) / 1023.0 - 0.5;
      const double d = grain * (0.05 * cloud + 0.03 * fibre + 0.02 * speck);
      PutPixel(data, stride, x, y, {base.r + d, base.g + d, base.b + d * 1.2, 1});
    }
  cairo_surface_mark_dirty(s);
  return s;
}

cairo_surface_t* FeltTexture(int w, int h, Col base, uint32_t seed, bool tile) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  const int stride = cairo_image_surface_get_stride(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int p = std::max(1, w / 16);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double cloud = Fbm(double(x) / w * p, double(y) / h * p, seed, 3, tile ? p : 0) - 0.5;
      const double fuzz = (Hash32(uint32_t(x) * 2246822519u ^ uint32_t(y) * 3266489917u ^ seed) & 1023) / 1023.0 - 0.5;
      const double d = 0.08 * cloud + 0.05 * fuzz;
      PutPixel(data, stride, x, y, {base.r + d, base.g + d * 1.1, base.b + d, 1});
    }
  cairo_surface_mark_dirty(s);
  return s;
}

void FillWithTexture(cairo_t* cr, cairo_surface_t* tex, double ox, double oy) {
  cairo_save(cr);
  cairo_pattern_t* pat = cairo_pattern_create_for_surface(tex);
  cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, -ox, -oy);
  cairo_pattern_set_matrix(pat, &m);
  cairo_set_source(cr, pat);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(pat);
  cairo_restore(cr);
}

void Bevel(cairo_t* cr, double x, double y, double w, double h, double strength) {
  cairo_save(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x + w * 0.35, y + h);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, strength);
  cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(g, 0.6, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, strength * 0.8);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

}  // namespace datagen

namespace datagen {

namespace {

// DejaVu Sans faces loaded straight from their files (no font lookup), shared by
// every thread; text drawing is rare, so one lock around it is enough.
struct Faces {
  FT_Library lib = nullptr;
  FT_Face ft[2] = {nullptr, nullptr};
  cairo_font_face_t* face[2] = {nullptr, nullptr};
  std::mutex mu;
};

Faces& TheFaces() {
  static Faces* faces = [] {
    auto* f = new Faces;
    const char* files[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
    if (FT_Init_FreeType(&f->lib)) {
      std::fprintf(stderr, "datagen: FreeType does not start\n");
      std::exit(1);
    }
    for (int i = 0; i < 2; ++i) {
      if (FT_New_Face(f->lib, files[i], 0, &f->ft[i])) {
        std::fprintf(stderr, "datagen: cannot open %s\n", files[i]);
        std::exit(1);
      }
      f->face[i] = cairo_ft_font_face_create_for_ft_face(f->ft[i], 0);
    }
    return f;
  }();
  return *faces;
}

}  // namespace

void Text(cairo_t* cr, const char* utf8, double size, bool bold, double cx, double cy, Col c) {
  Faces& f = TheFaces();
  std::lock_guard lock(f.mu);
  cairo_save(cr);
  cairo_set_font_face(cr, f.face[bold ? 1 : 0]);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, utf8, &e);
  cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
  SetCol(cr, c);
  cairo_show_text(cr, utf8);
  cairo_restore(cr);
}

void TextLeft(cairo_t* cr, const char* utf8, double size, double x, double baseline, Col c) {
  Faces& f = TheFaces();
  std::lock_guard lock(f.mu);
  cairo_save(cr);
  cairo_set_font_face(cr, f.face[0]);
  cairo_set_font_size(cr, size);
  cairo_move_to(cr, x, baseline);
  SetCol(cr, c);
  cairo_show_text(cr, utf8);
  cairo_restore(cr);
}

void ReleaseFonts() {
  Faces& f = TheFaces();
  for (int i = 0; i < 2; ++i) {
    cairo_font_face_destroy(f.face[i]);
    f.face[i] = nullptr;
  }
  // Cairo keeps scaled fonts cached; drop them before the faces they point to.
  cairo_debug_reset_static_data();
  for (int i = 0; i < 2; ++i) FT_Done_Face(f.ft[i]);
  FT_Done_FreeType(f.lib);
}

void PaperCard(cairo_t* cr, double x, double y, double w, double h, double radius, double frame, uint32_t seed) {
  RoundRect(cr, x, y, w, h, radius);
  cairo_surface_t* wood = WoodTexture(256, 256, Hex(0x74502F), Hex(0x4A2F1B), seed, true, 0.6);
  FillWithTexture(cr, wood);
  cairo_surface_destroy(wood);
  Bevel(cr, x, y, w, h, 0.3);
  cairo_new_path(cr);
  RoundRect(cr, x + frame, y + frame, w - 2 * frame, h - 2 * frame, std::max(2.0, radius - frame));
  cairo_surface_t* paper = PaperTexture(128, 128, pal::kCream, seed + 1, 1.0, true);
  FillWithTexture(cr, paper);
  cairo_surface_destroy(paper);
  // A soft inner shade along the frame makes the paper sit below the wood.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y + frame, 0, y + frame + 10);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.35, 0.22, 0.1, 0.25);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.35, 0.22, 0.1, 0);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_new_path(cr);
  RoundRect(cr, x + frame + 0.5, y + frame + 0.5, w - 2 * frame - 1, h - 2 * frame - 1, std::max(2.0, radius - frame));
  SetCol(cr, {0.3, 0.2, 0.1, 0.35});
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

}  // namespace datagen
