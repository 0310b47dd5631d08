// The three bitmap fonts: ".fnt" descriptors beside the game and their page
// images in the fonts pack, rendered with FreeType from DejaVu Sans. Every glyph
// box is a full line high, so lines butt and scaled text stays aligned.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "output.h"

namespace datagen {

namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

struct FontSpec {
  const char* descriptor;  // in the game folder
  const char* page;        // entry in the fonts pack
  const char* file;        // DejaVu face file
  const char* faceName;
  int pixelSize, lineHeight, spacing, pageWidth;
  bool baked;  // gold fill and walnut outline instead of white coverage
};

std::vector<int> BaseSet() {
  std::vector<int> cps;
  for (int c = 0x20; c <= 0x7E; ++c) cps.push_back(c);
  for (int c = 0xA0; c <= 0xFF; ++c) cps.push_back(c);
  for (int c = 0x400; c <= 0x45F; ++c) cps.push_back(c);
  for (int c : {0x490, 0x491, 0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x201E, 0x2022, 0x2026, 0x2116})
    cps.push_back(c);
  return cps;
}

std::vector<int> NumberSet() {
  std::vector<int> cps = {' ', '+', '-'};
  for (int c = '0'; c <= '9'; ++c) cps.push_back(c);
  return cps;
}

struct Glyph {
  int id, x, y, w, adv;
};

// Coverage grown by `r` px with a round brush (for the baked outline).
std::vector<float> Grow(const std::vector<float>& a, int w, int h, int r) {
  std::vector<float> out(a.size(), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float m = 0;
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
          const int xx = x + dx, yy = y + dy;
          if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
          const double d = std::sqrt(double(dx * dx + dy * dy));
          if (d > r + 0.5) continue;
          const float wgt = float(std::clamp(r + 0.5 - d, 0.0, 1.0));
          m = std::max(m, a[size_t(yy) * w + xx] * wgt);
        }
      out[size_t(y) * w + x] = m;
    }
  return out;
}

void MakeFont(Output& out, FT_Library lib, const FontSpec& fontSpec, const std::vector<int>& cps) {
  FT_Face face;
  if (FT_New_Face(lib, (std::string(kFontDir) + fontSpec.file).c_str(), 0, &face)) {
    std::fprintf(stderr, "datagen: cannot open %s%s\n", kFontDir, fontSpec.file);
    std::exit(1);
  }
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(fontSpec.pixelSize));
  const int asc = int(face->size->metrics.ascender >> 6), desc = int(-(face->size->metrics.descender >> 6));
  const int S = fontSpec.lineHeight, K = fontSpec.spacing;
  const int topPad = std::max(0, (S - asc - desc) / 2);
  const int gutter = 2;

  // Lay out boxes row by row.
  std::vector<Glyph> glyphs;
  int x = gutter, y = gutter;
  for (int cp : cps) {
    if (FT_Load_Char(face, FT_ULong(cp), FT_LOAD_DEFAULT)) continue;
    const int adv = int(std::lround(face->glyph->advance.x / 64.0));
    const int w = adv + K;
    if (x + w + gutter > fontSpec.pageWidth) {
      x = gutter;
      y += S + gutter;
    }
    glyphs.push_back({cp, x, y, w, adv});
    x += w + gutter;
  }
  int pageH = y + S + gutter;
  pageH = (pageH + 3) / 4 * 4;

  Image page(fontSpec.pageWidth, pageH);
  for (size_t i = 0; i < page.px.size(); i += 4) page.px[i] = page.px[i + 1] = page.px[i + 2] = 255;
  for (const Glyph& g : glyphs) {
    FT_Load_Char(face, FT_ULong(g.id), FT_LOAD_RENDER);
    const FT_Bitmap& bm = face->glyph->bitmap;
    std::vector<float> cov(size_t(g.w) * S, 0);
    const int ox = K / 2 + face->glyph->bitmap_left, oy = topPad + asc - face->glyph->bitmap_top;
    for (unsigned r = 0; r < bm.rows; ++r)
      for (unsigned c = 0; c < bm.width; ++c) {
        const int bx = ox + int(c), by = oy + int(r);
        if (bx < 0 || by < 0 || bx >= g.w || by >= S) continue;
        cov[size_t(by) * g.w + bx] = bm.buffer[r * bm.pitch + c] / 255.0f;
      }
    if (!fontSpec.baked) {
      for (int yy = 0; yy < S; ++yy)
        for (int xx = 0; xx < g.w; ++xx) page.at(g.x + xx, g.y + yy)[3] = uint8_t(cov[size_t(yy) * g.w + xx] * 255 + 0.5f);
      continue;
    }
    const std::vector<float> outline = Grow(cov, g.w, S, 2);
    for (int yy = 0; yy < S; ++yy)
      for (int xx = 0; xx < g.w; ++xx) {
        const float a = cov[size_t(yy) * g.w + xx], o = outline[size_t(yy) * g.w + xx];
        // Gold fill brightening towards the top, over a walnut outline.
        const double t = double(yy - topPad) / std::max(1, asc);
        const double fr = 1.0, fg = 0.88 - 0.2 * t, fb = 0.45 - 0.25 * t;
        const double lr = 0.30, lg = 0.18, lb = 0.10;
        uint8_t* p = page.at(g.x + xx, g.y + yy);
        const double alpha = std::max(a, o);
        if (alpha <= 0) continue;
        const double mixA = a / alpha;
        p[0] = uint8_t(std::clamp((lr + (fr - lr) * mixA) * 255, 0.0, 255.0));
        p[1] = uint8_t(std::clamp((lg + (fg - lg) * mixA) * 255, 0.0, 255.0));
        p[2] = uint8_t(std::clamp((lb + (fb - lb) * mixA) * 255, 0.0, 255.0));
        p[3] = uint8_t(alpha * 255 + 0.5);
      }
  }
  if (fontSpec.baked) DilateTransparent(page);
  FT_Done_Face(face);
  out.AddPng(kFonts, fontSpec.page, page);

  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<font>\n";
  xml += "  <info face=\"" + std::string(fontSpec.faceName) + "\" size=\"" + std::to_string(S) + "\"/>\n";
  xml += "  <common lineHeight=\"" + std::to_string(S) + "\" base=\"" + std::to_string(topPad + asc) + "\" scaleW=\"" +
         std::to_string(fontSpec.pageWidth) + "\" scaleH=\"" + std::to_string(pageH) + "\" pages=\"1\"/>\n";
  xml += "  <pages>\n    <page id=\"0\" file=\"" + std::string(fontSpec.page) + "\"/>\n  </pages>\n";
  xml += "  <chars count=\"" + std::to_string(glyphs.size()) + "\">\n";
  for (const Glyph& g : glyphs) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "    <char id=\"%d\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" xoffset=\"0\" yoffset=\"0\" "
                  "xadvance=\"%d\" page=\"0\" chnl=\"15\"/>\n",
                  g.id, g.x, g.y, g.w, S, g.adv);
    xml += line;
  }
  xml += "  </chars>\n</font>\n";
  out.AddFile(fontSpec.descriptor, xml);
}

}  // namespace

void MakeFonts(Output& out) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) {
    std::fprintf(stderr, "datagen: FreeType does not start\n");
    std::exit(1);
  }
  const std::vector<int> base = BaseSet();
  MakeFont(out, lib, {"Font_big.fnt", "Font_big_0.png", "DejaVuSans-Bold.ttf", "DejaVu Sans Bold", 27, 32, 8, 1024, false}, base);
  MakeFont(out, lib, {"PuzzleComix.fnt", "PuzzleComix_0.png", "DejaVuSans.ttf", "DejaVu Sans", 16, 19, 6, 512, false}, base);
  MakeFont(out, lib, {"numbers.fnt", "numbers_0.png", "DejaVuSans-Bold.ttf", "DejaVu Sans Bold", 30, 36, 8, 512, true}, NumberSet());
  FT_Done_FreeType(lib);
}

}  // namespace datagen
