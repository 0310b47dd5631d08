// Every four-frame button strip, the two-frame check boxes and the slider parts.
// Frames: 0 normal, 1 hover (brighter, soft gold rim), 2 pressed (darker, face
// moved down-right, shorter shadow), 3 disabled (grey, half alpha) or latched
// (pressed face in a gold ring). All four share one centre.
#include <algorithm>
#include <cmath>
#include <functional>

#include "icons.h"
#include "output.h"
#include "paint.h"

namespace datagen {

namespace {

using Face = std::function<void(cairo_t*, double w, double h)>;
enum class Last { Disabled, Latched };

// Paints the face's silhouette, grown by `grow` px and softened, in colour c.
void Halo(cairo_t* cr, cairo_surface_t* face, double x, double y, int grow, Col c, double alpha, bool hard) {
  const int w = cairo_image_surface_get_width(face), h = cairo_image_surface_get_height(face);
  Layer mask(w, h);
  cairo_set_source_surface(mask.cr(), face, 0, 0);
  cairo_paint(mask.cr());
  Blur(mask.surface(), grow);
  if (hard) {
    // Threshold the blurred silhouette into a crisp outline a few pixels wide.
    cairo_surface_flush(mask.surface());
    const int stride = cairo_image_surface_get_stride(mask.surface());
    unsigned char* d = cairo_image_surface_get_data(mask.surface());
    for (int yy = 0; yy < h; ++yy) {
      uint32_t* row = reinterpret_cast<uint32_t*>(d + size_t(yy) * stride);
      for (int xx = 0; xx < w; ++xx) {
        const double a = (row[xx] >> 24) / 255.0;
        const double t = std::clamp((a - 0.06) / 0.12, 0.0, 1.0);
        const uint32_t q = uint32_t(t * 255 + 0.5);
        row[xx] = (q << 24) | (q << 16) | (q << 8) | q;
      }
    }
    cairo_surface_mark_dirty(mask.surface());
  }
  cairo_save(cr);
  SetCol(cr, {c.r, c.g, c.b, alpha});
  cairo_mask_surface(cr, mask.surface(), x, y);
  cairo_restore(cr);
}

Image Strip4(int fw, int fh, const Face& face, Last last, const Face& face3 = nullptr) {
  Layer strip(4 * fw, fh);
  const double k = std::max(0.35, fh / 100.0);
  const double sdx = 4 * k, sdy = 5 * k;
  const int blur = std::max(1, int(3 * k + 0.5));
  for (int i = 0; i < 4; ++i) {
    Layer f(fw, fh);
    (i == 3 && face3 ? face3 : face)(f.cr(), fw, fh);
    Layer frame(fw, fh);
    cairo_t* cr = frame.cr();
    const bool pressed = i == 2 || (i == 3 && last == Last::Latched);
    const double off = pressed ? std::max(1.0, 2 * k) : 0;
    if (i == 1) Adjust(f.surface(), 1.12, 1.05, 1);
    if (pressed) Adjust(f.surface(), 0.85, 1, 1);
    if (i == 3 && last == Last::Disabled) Adjust(f.surface(), 1.05, 0.12, 0.5);
    if (i == 3 && last == Last::Latched) Halo(cr, f.surface(), off, off, std::max(1, int(2.5 * k)), pal::kGold, 1, true);
    if (i == 1) Halo(cr, f.surface(), 0, 0, std::max(1, int(4 * k)), pal::kGold, 0.9, false);
    const double shadowScale = pressed ? 0.4 : (i == 3 ? 0.5 : 1);
    PaintWithShadow(cr, f.surface(), off, off, sdx * shadowScale, sdy * shadowScale, blur, i == 3 && !pressed ? 0.18 : 0.35);
    // Neighbouring frames must not bleed into each other under linear filtering.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, 0, 0, 1, fh);
    cairo_rectangle(cr, fw - 1, 0, 1, fh);
    cairo_fill(cr);
    cairo_set_source_surface(strip.cr(), frame.surface(), i * fw, 0);
    cairo_paint(strip.cr());
  }
  return strip.ToImage();
}

// A wooden disc with a rim, a cream plate and an icon; sized to the frame.
Face WoodDisc(double rFrac, double plateFrac, std::function<void(cairo_t*, double, double, double)> iconFn,
              Col rim = pal::kWalnut, Col plate = pal::kCream, uint32_t seed = 1) {
  return [=](cairo_t* cr, double w, double h) {
    const double cx = w / 2 - 1, cy = h / 2 - 1.5, r = std::min(w, h) * rFrac;
    cairo_surface_t* wood = WoodTexture(128, 128, Shade(rim, 1.25), Shade(rim, 0.75), seed, true, 0.5);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    FillWithTexture(cr, wood);
    Bevel(cr, cx - r, cy - r, 2 * r, 2 * r, 0.35);
    cairo_new_path(cr);
    cairo_surface_destroy(wood);
    cairo_arc(cr, cx, cy, r - 0.5, 0, 2 * M_PI);
    SetCol(cr, Shade(rim, 0.55));
    cairo_set_line_width(cr, std::max(1.0, r * 0.05));
    cairo_stroke(cr);
    const double pr = r * plateFrac;
    cairo_arc(cr, cx + r * 0.02, cy + r * 0.03, pr, 0, 2 * M_PI);
    SetCol(cr, {0, 0, 0, 0.25});
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, pr, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - pr * 0.4, cy - pr * 0.4, pr * 0.1, cx, cy, pr);
    cairo_pattern_add_color_stop_rgb(g, 0, Shade(plate, 1.06).r, Shade(plate, 1.06).g, Shade(plate, 1.06).b);
    cairo_pattern_add_color_stop_rgb(g, 1, Shade(plate, 0.92).r, Shade(plate, 0.92).g, Shade(plate, 0.92).b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    iconFn(cr, cx, cy, pr * 1.45);
  };
}

// A glossy coloured disc with a cream symbol (OK, Cancel, close).
Face ColourDisc(double rFrac, Col colour, std::function<void(cairo_t*, double, double, double)> iconFn) {
  return [=](cairo_t* cr, double w, double h) {
    const double cx = w / 2 - 0.5, cy = h / 2 - 1, r = std::min(w, h) * rFrac;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetCol(cr, Shade(colour, 0.6));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 0.9, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r);
    const Col a = Shade(colour, 1.25), b = Shade(colour, 0.88);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_save(cr);
    cairo_translate(cr, cx, cy - r * 0.42);
    cairo_scale(cr, 1, 0.5);
    cairo_arc(cr, 0, 0, r * 0.6, 0, 2 * M_PI);
    cairo_restore(cr);
    SetCol(cr, {1, 1, 1, 0.25});
    cairo_fill(cr);
    iconFn(cr, cx, cy, r * 1.3);
  };
}

// A cream plate with rounded corners and a walnut rim.
Face CreamPlate(double wFrac, double hFrac, std::function<void(cairo_t*, double, double, double)> iconFn) {
  return [=](cairo_t* cr, double w, double h) {
    const double bw = w * wFrac, bh = h * hFrac, x = (w - bw) / 2 - 1, y = (h - bh) / 2 - 1;
    const double rr = std::min(bw, bh) * 0.28;
    RoundRect(cr, x, y, bw, bh, rr);
    SetCol(cr, pal::kWalnut);
    cairo_fill(cr);
    RoundRect(cr, x + 2, y + 2, bw - 4, bh - 4, rr - 2);
    cairo_surface_t* paper = PaperTexture(64, 64, pal::kCream, 5, 1.0, true);
    FillWithTexture(cr, paper);
    cairo_surface_destroy(paper);
    Bevel(cr, x, y, bw, bh, 0.18);
    cairo_new_path(cr);
    if (iconFn) iconFn(cr, x + bw / 2, y + bh / 2, std::min(bw, bh) * 0.9);
  };
}

using IconFn = std::function<void(cairo_t*, double, double, double)>;
IconFn Ink(void (*fn)(cairo_t*, double, double, double, Col)) {
  return [fn](cairo_t* cr, double x, double y, double s) { fn(cr, x, y, s, pal::kSlate); };
}

Image CheckBox() {
  Layer strip(80, 40);
  for (int f = 0; f < 2; ++f) {
    Shadowed(strip.cr(), 80, 40, [&](cairo_t* cr) {
      const double x = f * 40 + 5, y = 4;
      RoundRect(cr, x, y, 29, 29, 6);
      SetCol(cr, pal::kWalnut);
      cairo_fill(cr);
      RoundRect(cr, x + 2.5, y + 2.5, 24, 24, 4);
      cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + 29);
      cairo_pattern_add_color_stop_rgb(g, 0, 0.93, 0.89, 0.8);
      cairo_pattern_add_color_stop_rgb(g, 1, 1, 0.98, 0.94);
      cairo_set_source(cr, g);
      cairo_fill(cr);
      cairo_pattern_destroy(g);
      if (f == 1) {
        cairo_move_to(cr, x + 7, y + 14);
        cairo_line_to(cr, x + 13, y + 21);
        cairo_line_to(cr, x + 25, y + 3);
        Stroke(cr, 4.5, pal::kGreen);
      }
    }, 2, 2, 1, 0.3);
  }
  return strip.ToImage();
}

Image SliderParts() {
  // Columns: start cap, middle (uniform along x), end cap, knob. Top and bottom
  // mirror each other because scroll bars draw the strip turned by 90 degrees.
  Layer s(128, 32);
  cairo_t* cr = s.cr();
  const double cy = 16, gh = 8;
  auto groove = [&](double x0, double x1) {
    cairo_rectangle(cr, x0, cy - gh / 2, x1 - x0, gh);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - gh / 2, 0, cy + gh / 2);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.24, 0.15, 0.09);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.42, 0.28, 0.17);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.24, 0.15, 0.09);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  };
  groove(20, 32);
  cairo_arc(cr, 20, cy, gh / 2, M_PI / 2, 3 * M_PI / 2);
  SetCol(cr, Hex(0x3E2716));
  cairo_fill(cr);
  groove(32, 64);
  groove(64, 76);
  cairo_arc(cr, 76, cy, gh / 2, -M_PI / 2, M_PI / 2);
  SetCol(cr, Hex(0x3E2716));
  cairo_fill(cr);
  // The knob is a low capsule along the track: a label is written just above a slider (the
  // options bar puts its top 24 px above the track), and a round knob as tall as the track's
  // caps covered the label's lower half wherever the knob stood under it.
  const double kx = 112, kw = 22, kh = 11;
  RoundRect(cr, kx - kw / 2, cy - kh / 2 + 1, kw, kh, kh / 2);
  SetCol(cr, {0, 0, 0, 0.25});
  cairo_fill(cr);
  RoundRect(cr, kx - kw / 2, cy - kh / 2, kw, kh, kh / 2);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - kh / 2, 0, cy + kh / 2);
  cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.9, 0.6);
  cairo_pattern_add_color_stop_rgb(g, 0.5, 0.88, 0.69, 0.25);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.62, 0.45, 0.16);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  RoundRect(cr, kx - kw / 2 + 0.5, cy - kh / 2 + 0.5, kw - 1, kh - 1, kh / 2 - 0.5);
  SetCol(cr, {0.55, 0.38, 0.12, 0.8});
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Grip: three short grooves across the capsule.
  for (int i = -1; i <= 1; ++i) {
    cairo_move_to(cr, kx + i * 3.5, cy - 2.5);
    cairo_line_to(cr, kx + i * 3.5, cy + 2.5);
  }
  SetCol(cr, {0.55, 0.38, 0.12, 0.7});
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  return s.ToImage();
}

// Catalogue bookmark tab: the ribbon end pokes out to the left of the page; the
// selected tab (frame 3) is pulled further out and brighter.
Image GalleryTabs() {
  const int fw = 128, fh = 64;
  Layer strip(4 * fw, fh);
  const Col ribbons[4] = {pal::kTerracotta, Shade(pal::kTerracotta, 1.15), Shade(pal::kTerracotta, 0.85), pal::kGold};
  for (int i = 0; i < 4; ++i) {
    Layer frame(fw, fh);
    const double pull = i == 3 ? 0 : 8, dy = i == 2 ? 2 : 0;
    Shadowed(frame.cr(), fw, fh, [&](cairo_t* cr) {
      const double x = 3 + pull, y = 9 + dy, w = fw - 6 - pull, h = 42;
      RoundRect(cr, x, y, w + 12, h, 10);
      // Kraft-coloured tabs stand out from the cream page; the selected one is pulled out and bright.
      cairo_surface_t* paper = PaperTexture(64, 64, i == 3 ? Shade(pal::kCream, 1.3) : Hex(0xE9D3A8), 9, 1.0, true);
      FillWithTexture(cr, paper);
      cairo_surface_destroy(paper);
      cairo_new_path(cr);
      RoundRect(cr, x, y, 10, h, 5);
      cairo_rectangle(cr, x + 5, y, 5, h);
      SetCol(cr, ribbons[i]);
      cairo_fill(cr);
      RoundRect(cr, x + 0.5, y + 0.5, w + 12, h - 1, 10);
      SetCol(cr, i == 3 ? pal::kGoldDeep : Shade(pal::kWalnut, 1.3));
      cairo_set_line_width(cr, i == 3 ? 2.0 : 1.0);
      cairo_stroke(cr);
      if (i == 1) {
        RoundRect(cr, x + 2, y + 2, w + 8, h - 4, 8);
        SetCol(cr, {1, 0.85, 0.4, 0.5});
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
      }
    }, 3, 3, 2, 0.3);
    cairo_set_operator(frame.cr(), CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(frame.cr(), 0, 0, 1, fh);
    cairo_rectangle(frame.cr(), fw - 1, 0, 1, fh);
    cairo_fill(frame.cr());
    cairo_set_source_surface(strip.cr(), frame.surface(), i * fw, 0);
    cairo_paint(strip.cr());
  }
  return strip.ToImage();
}

Face Pill() {
  return [](cairo_t* cr, double w, double h) {
    const double x = 6, y = 5, bw = w - 14, bh = h - 13;
    RoundRect(cr, x, y, bw, bh, bh / 2);
    SetCol(cr, pal::kWalnut);
    cairo_fill(cr);
    RoundRect(cr, x + 2, y + 2, bw - 4, bh - 4, bh / 2 - 2);
    cairo_surface_t* paper = PaperTexture(64, 64, pal::kCream, 21, 1.0, true);
    FillWithTexture(cr, paper);
    cairo_surface_destroy(paper);
    Bevel(cr, x, y, bw, bh, 0.15);
    cairo_new_path(cr);
  };
}

}  // namespace

void MakeButtons(Output& out) {
  // Main menu row: 100 x 100 frames, art inside the central 75 px.
  const double menuR = 0.36, plate = 0.76;
  out.AddPng(kMenu, "play_button.png",
             Strip4(100, 100, WoodDisc(0.37, 0.74, [](cairo_t* cr, double x, double y, double s) {
               icon::Play(cr, x + s * 0.02, y, s * 0.95, pal::kTerracotta);
             }, Hex(0x4E8A3E), pal::kCream, 3), Last::Latched));
  out.AddPng(kMenu, "trophy_button.png", Strip4(100, 100, WoodDisc(menuR, plate, Ink(icon::Cup)), Last::Latched));
  out.AddPng(kMenu, "top_button.png", Strip4(100, 100, WoodDisc(menuR, plate, Ink(icon::Podium)), Last::Latched));
  out.AddPng(kMenu, "compleate_button.png", Strip4(100, 100, WoodDisc(menuR, plate, Ink(icon::Scroll)), Last::Disabled));
  out.AddPng(kMenu, "cut_button.png", Strip4(100, 100, WoodDisc(menuR, plate, Ink(icon::Scissors)), Last::Disabled));
  out.AddPng(kMenu, "settings_button.png",
             Strip4(100, 100, WoodDisc(menuR, plate, [](cairo_t* cr, double x, double y, double s) {
               icon::Gear(cr, x, y, s * 0.95, pal::kSlate, pal::kTerracotta);
             }), Last::Latched));
  out.AddPng(kMenu, "exit_button.png", Strip4(100, 100, WoodDisc(menuR, plate, Ink(icon::Door)), Last::Latched));
  out.AddPng(kMenu, "button_trash.png", Strip4(64, 64, CreamPlate(0.72, 0.72, Ink(icon::Bin)), Last::Disabled));
  out.AddPng(kMenu, "button_right.png", Strip4(64, 56, CreamPlate(0.8, 0.72, [](cairo_t* cr, double x, double y, double s) {
               icon::Arrow(cr, x, y, s, pal::kSlate, true);
             }), Last::Disabled));
  out.AddPng(kMenu, "button_left.png", Strip4(64, 56, CreamPlate(0.8, 0.72, [](cairo_t* cr, double x, double y, double s) {
               icon::Arrow(cr, x, y, s, pal::kSlate, false);
             }), Last::Disabled));
  out.AddPng(kMenu, "gallery_button.png", GalleryTabs());

  // Play panel: 80 x 80 frames, drawn at 0.7x at rest, so the icons are bold.
  const double pbR = 0.42, pbPlate = 0.78;
  out.AddPng(kLevel, "button_image.png", Strip4(80, 80, WoodDisc(pbR, pbPlate, Ink(icon::Picture)), Last::Latched));
  out.AddPng(kLevel, "button_ghost.png", Strip4(80, 80, WoodDisc(pbR, pbPlate, Ink(icon::Ghost)), Last::Latched));
  out.AddPng(kLevel, "button_magnifier.png", Strip4(80, 80, WoodDisc(pbR, pbPlate, Ink(icon::Magnifier)), Last::Latched));
  out.AddPng(kLevel, "button_border.png", Strip4(80, 80, WoodDisc(pbR, pbPlate, Ink(icon::DashedFrame)), Last::Latched));
  out.AddPng(kLevel, "button_hint.png", Strip4(80, 80, WoodDisc(pbR, pbPlate, Ink(icon::Bulb)), Last::Latched));
  out.AddPng(kLevel, "button_sort.png", Strip4(80, 80, WoodDisc(pbR, pbPlate, Ink(icon::Sort)), Last::Latched));
  out.AddPng(kLevel, "settings_button.png",
             Strip4(80, 80, WoodDisc(pbR, pbPlate, [](cairo_t* cr, double x, double y, double s) {
               icon::Gear(cr, x, y, s * 0.95, pal::kSlate, pal::kTerracotta);
             }), Last::Latched));
  out.AddPng(kLevel, "exit_button.png", Strip4(80, 80, WoodDisc(pbR, pbPlate, Ink(icon::Door)), Last::Latched));

  // Floating preview: small cream discs.
  // GCC 12 at -O3 reports -Wrestrict inside std::string's own code for the literal put in
  // front of the number (GCC bug 105651); the code is right.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
  for (int n = 1; n <= 3; ++n)
    out.AddPng(kLevel, "x" + std::to_string(n) + "_button.png",
               Strip4(32, 32, ColourDisc(0.42, pal::kCream, [n](cairo_t* cr, double x, double y, double s) {
                 // A framed picture that grows with the zoom it selects.
                 const double side = s * (0.2 + 0.15 * n);
                 RoundRect(cr, x - side / 2, y - side / 2, side, side, side * 0.15);
                 SetCol(cr, pal::kSlate);
                 cairo_fill(cr);
                 const double in = side - std::max(2.0, side * 0.3);
                 cairo_rectangle(cr, x - in / 2, y - in / 2, in, in);
                 SetCol(cr, Hex(0x8EC3E6));
                 cairo_fill(cr);
               }), Last::Latched));
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic pop
#endif
  out.AddPng(kLevel, "close_button.png", Strip4(32, 32, ColourDisc(0.42, pal::kTerracotta, [](cairo_t* cr, double x, double y, double s) {
               icon::Cross(cr, x, y, s * 0.8, pal::kCream);
             }), Last::Latched));

  // Pocket button: frame 3 (pocket open) shows the arrow reversed.
  out.AddPng(kPocket, "button_pocket.png",
             Strip4(56, 56, CreamPlate(0.8, 0.8, [](cairo_t* cr, double x, double y, double s) { icon::Pouch(cr, x, y, s, false); }),
                    Last::Latched,
                    CreamPlate(0.8, 0.8, [](cairo_t* cr, double x, double y, double s) { icon::Pouch(cr, x, y, s, true); })));

  // Dialog buttons: square frames (the options bar spaces them by strip height).
  out.AddPng(kGui, "button_ok.png", Strip4(64, 64, ColourDisc(0.42, pal::kGreen, [](cairo_t* cr, double x, double y, double s) {
               icon::Tick(cr, x, y, s * 0.9, pal::kCream);
             }), Last::Disabled));
  out.AddPng(kGui, "button_cancel.png", Strip4(64, 64, ColourDisc(0.42, pal::kTerracotta, [](cairo_t* cr, double x, double y, double s) {
               icon::Cross(cr, x, y, s * 0.85, pal::kCream);
             }), Last::Disabled));
  out.AddPng(kGui, "button_replay.png", Strip4(64, 64, ColourDisc(0.42, pal::kSlate, [](cairo_t* cr, double x, double y, double s) {
               icon::Rotate(cr, x, y, s * 0.85, pal::kCream);
             }), Last::Disabled));
  out.AddPng(kGui, "button_flat.png", Strip4(160, 48, Pill(), Last::Latched));
  out.AddPng(kGui, "slider_left.png", Strip4(32, 32, ColourDisc(0.4, pal::kCream, [](cairo_t* cr, double x, double y, double s) {
               icon::Minus(cr, x, y, s * 0.8, pal::kSlate);
             }), Last::Latched));
  out.AddPng(kGui, "slider_right.png", Strip4(32, 32, ColourDisc(0.4, pal::kCream, [](cairo_t* cr, double x, double y, double s) {
               icon::Plus(cr, x, y, s * 0.8, pal::kSlate);
             }), Last::Latched));
  out.AddPng(kGui, "slider_3.png", SliderParts());
  const Image box = CheckBox();
  out.AddPng(kGui, "checkbox_button.png", box);
  out.AddPng(kGui, "check_rotate.png", box);
}

}  // namespace datagen
