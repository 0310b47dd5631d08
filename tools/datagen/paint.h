// Cairo drawing helpers shared by every piece of art: the palette, layers with
// baked soft shadows, rounded shapes, and the wood, paper and felt textures.
// One warm look: honey-oak table, walnut frames, cream paper, slate ink, light from the top-left.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>

#include "image.h"

namespace datagen {

struct Col {
  double r = 0, g = 0, b = 0, a = 1;
};
Col Hex(uint32_t rgb, double alpha = 1.0);
Col Mix(Col a, Col b, double t);
Col Shade(Col c, double factor);  // factor > 1 lightens towards white, < 1 darkens

namespace pal {
extern const Col kOakLight, kOakDark, kWalnut, kWalnutDark, kCream, kCreamDeep, kSlate;
extern const Col kTerracotta, kGold, kGoldDeep, kFelt, kFeltDark, kWhite, kGreen, kInk;
}  // namespace pal

void SetCol(cairo_t* cr, Col c);
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Fills the current path with c and clears the path.
void Fill(cairo_t* cr, Col c);
// Strokes the current path with c, round caps and joins, and clears the path.
void Stroke(cairo_t* cr, double width, Col c);

// An ARGB32 surface with its drawing context; both freed on destruction.
class Layer {
 public:
  Layer(int w, int h);
  ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;
  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return s_; }
  int w() const { return w_; }
  int h() const { return h_; }
  Image ToImage() const { return FromSurface(s_); }

 private:
  int w_, h_;
  cairo_surface_t* s_;
  cairo_t* cr_;
};

// Three box-blur passes (close to a Gaussian of sigma ~ radius) over all four channels.
void Blur(cairo_surface_t* s, int radius);

// Paints `src` at (x, y) into `cr` with a soft shadow of its alpha under it.
void PaintWithShadow(cairo_t* cr, cairo_surface_t* src, double x, double y, double dx = 6, double dy = 8,
                     int blur = 4, double alpha = 0.35);
// Draws by callback into a w x h layer and paints it with a shadow at (0, 0).
void Shadowed(cairo_t* cr, int w, int h, const std::function<void(cairo_t*)>& draw, double dx = 6,
              double dy = 8, int blur = 4, double alpha = 0.35);

// Per-texel adjustment of a premultiplied surface: brightness multiplier,
// saturation (1 = unchanged, 0 = grey) and an alpha multiplier.
void Adjust(cairo_surface_t* s, double brightness, double saturation, double alpha);

// Procedural textures (new surfaces; the caller destroys them). With `tile`
// they repeat seamlessly at w x h.
cairo_surface_t* WoodTexture(int w, int h, Col light, Col dark, uint32_t seed, bool tile, double ringScale = 1.0);
cairo_surface_t* PaperTexture(int w, int h, Col base, uint32_t seed, double grain, bool tile);
cairo_surface_t* FeltTexture(int w, int h, Col base, uint32_t seed, bool tile);

// Fills the current path with a surface pattern (repeating), keeping the path.
void FillWithTexture(cairo_t* cr, cairo_surface_t* tex, double ox = 0, double oy = 0);

// A gentle top-left highlight and bottom-right shade over the current path.
void Bevel(cairo_t* cr, double x, double y, double w, double h, double strength = 0.25);

}  // namespace datagen

namespace datagen {
// Text in DejaVu Sans (bold or regular), size in px, its ink box centred on (cx, cy).
void Text(cairo_t* cr, const char* utf8, double size, bool bold, double cx, double cy, Col c);
// Regular text starting at x on the given baseline.
void TextLeft(cairo_t* cr, const char* utf8, double size, double x, double baseline, Col c);
// Frees the text faces and Cairo's caches; call once at exit, after all drawing.
void ReleaseFonts();
// Cream paper card with a walnut frame: the dialog windows and plates.
void PaperCard(cairo_t* cr, double x, double y, double w, double h, double radius, double frame, uint32_t seed);
}  // namespace datagen
