// The catalogue book's nine-slice tiles and the pocket's felt tray. Edge tiles
// are uniform along the axis they repeat on, centre tiles repeat both ways.
#include <algorithm>
#include <cmath>

#include "noise.h"
#include "output.h"
#include "paint.h"

namespace datagen {

namespace {

struct Sides {
  bool left = false, right = false, top = false, bottom = false;
};

// Paper every tile shares: tileable at 64 px, so repeats never show a seam.
Col PaperAt(int x, int y) {
  const double cloud = Fbm((x & 63) / 64.0 * 2, (y & 63) / 64.0 * 2, 301, 3, 2) - 0.5;
  const double fuzz = (Hash32(uint32_t(x & 63) * 977u ^ uint32_t(y & 63) * 6151u) % 100) / 100.0 - 0.5;
  const double d = 0.03 * cloud + 0.012 * fuzz;
  return {0.973 + d, 0.937 + d, 0.86 + d * 1.2, 1};
}

Image BookTile(int w, int h, Sides s, bool spine) {
  // The cover stops short of the tile's outer edge; the margin holds the book's
  // soft shadow, deeper on the right and bottom (light comes from the top-left).
  const double margin = 7, R = 16, cover = 9, stack = 17;
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double dx = s.left ? px - margin : s.right ? w - px - margin : 1e9;
      const double dy = s.top ? py - margin : s.bottom ? h - py - margin : 1e9;
      double d = std::min(dx, dy);
      if (dx < R && dy < R) d = R - std::hypot(R - std::min(dx, R), R - std::min(dy, R));
      uint8_t* p = img.at(x, y);
      if (d < 0) {
        // Shadow: offset down-right, so it is strongest where the outside is right or below.
        const bool far = (s.right && dx < dy) || (s.bottom && dy <= dx);
        const double t = std::clamp(1 + d / margin, 0.0, 1.0);
        p[0] = p[1] = p[2] = 0;
        p[3] = uint8_t(255 * (far ? 0.38 : 0.14) * t * t);
        continue;
      }
      Col c;
      if (d < cover) {
        // Dark leather cover with a lighter worn rim.
        const double t = d / cover;
        c = Mix(Hex(0x6B3A22), Hex(0x4A2416), t);
        if (d < 1.5) c = Hex(0x3A1C10);
      } else if (d < stack) {
        // The stacked page edges.
        const int line = int(d - cover);
        c = (line % 2) ? Hex(0xE2D3B2) : Hex(0xF4EAD2);
        if (line == 0) c = Hex(0xC8B48E);
      } else {
        c = PaperAt(x, y);
        const double shade = std::exp(-(d - stack) / 6.0) * 0.08;
        c = Shade(c, 1 - shade);
      }
      if (spine) {
        const double sx = std::abs(px - w / 2.0);
        const double fold = std::exp(-sx / 7.0) * 0.28 + std::exp(-sx / 2.0) * 0.12;
        c = Shade(c, 1 - fold);
      }
      p[0] = uint8_t(std::clamp(c.r * 255 + 0.5, 0.0, 255.0));
      p[1] = uint8_t(std::clamp(c.g * 255 + 0.5, 0.0, 255.0));
      p[2] = uint8_t(std::clamp(c.b * 255 + 0.5, 0.0, 255.0));
      p[3] = 255;
    }
  return img;
}

Col FeltAt(int x, int y) {
  const double cloud = Fbm((x & 127) / 128.0 * 4, (y & 127) / 128.0 * 4, 401, 3, 4) - 0.5;
  const double fuzz = (Hash32(uint32_t(x & 127) * 2246822519u ^ uint32_t(y & 127) * 3266489917u) % 100) / 100.0 - 0.5;
  const double d = 0.06 * cloud + 0.04 * fuzz;
  return {pal::kFelt.r + d, pal::kFelt.g + d * 1.1, pal::kFelt.b + d, 1};
}

// Felt tray tile whose walnut rim runs along the right and/or bottom side.
Image PocketTile(int w, int h, bool right, bool bottom) {
  const double R = 20, rim = 12, lip = 4;
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double dx = right ? w - px : 1e9, dy = bottom ? h - py : 1e9;
      double d = std::min(dx, dy);
      bool outside = false;
      if (dx < R && dy < R) {
        const double r = std::hypot(R - dx, R - dy);
        d = R - r;
        outside = r > R;
      }
      uint8_t* p = img.at(x, y);
      if (outside) {
        p[3] = 0;
        continue;
      }
      Col c;
      if (d < rim) {
        const double t = d / rim;
        const double grain = Fbm((right && !bottom ? y : x) / 64.0 * 4, t * 3, 411, 2, 4);
        c = Mix(Hex(0x3E2716), Hex(0x8A6340), std::sin(t * M_PI) * 0.8 + 0.1 * grain);
      } else {
        c = FeltAt(x, y);
        if (d < rim + lip) c = Shade(c, 0.7 + 0.3 * (d - rim) / lip);
      }
      p[0] = uint8_t(std::clamp(c.r * 255 + 0.5, 0.0, 255.0));
      p[1] = uint8_t(std::clamp(c.g * 255 + 0.5, 0.0, 255.0));
      p[2] = uint8_t(std::clamp(c.b * 255 + 0.5, 0.0, 255.0));
      p[3] = 255;
    }
  DilateTransparent(img);
  return img;
}

}  // namespace

void MakeBookAndPocket(Output& out) {
  const int colW[6] = {0, 48, 64, 64, 64, 48}, rowH[4] = {0, 48, 64, 48};
  for (int g = 1; g <= 5; ++g)
    for (int k = 1; k <= 3; ++k) {
      Sides s;
      s.left = g == 1;
      s.right = g == 5;
      s.top = k == 1;
      s.bottom = k == 3;
      const std::string name = std::to_string(g) + "-" + std::to_string(k) + ".png";
      out.AddPng(kBook, name, BookTile(colW[g], rowH[k], s, g == 3));
    }
  out.AddPng(kPocket, "pocket1-1.png", PocketTile(128, 128, false, false));
  // The rim strips repeat along the rim a whole felt period (128 px) at a time: cut at 64 px,
  // the felt's clouds stepped at every repeat and the strips showed seams.
  out.AddPng(kPocket, "pocket1-2.png", PocketTile(128, 64, false, true));
  out.AddPng(kPocket, "pocket2-1.png", PocketTile(64, 128, true, false));
  out.AddPng(kPocket, "pocket2-2.png", PocketTile(64, 64, true, true));
}

}  // namespace datagen
