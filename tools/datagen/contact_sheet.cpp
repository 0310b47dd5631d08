#include "contact_sheet.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "paint.h"

namespace datagen {

bool WriteContactSheet(const Output& out, const std::string& path) {
  // Shelf packing in name order; big images are shown at half size so the sheet stays readable.
  const int sheetW = 2400, pad = 10, label = 14;
  struct Item {
    const std::string* name;
    const Image* img;
    double scale;
    int x, y;
  };
  std::vector<Item> items;
  int x = pad, y = pad, rowH = 0;
  for (const auto& [name, img] : out.images()) {
    const double scale = std::max(img.w, img.h) > 700 ? 0.5 : 1.0;
    const int w = int(img.w * scale), h = int(img.h * scale) + label;
    if (x + w + pad > sheetW) {
      x = pad;
      y += rowH + pad;
      rowH = 0;
    }
    items.push_back({&name, &img, scale, x, y});
    x += std::max(w, 90) + pad;
    rowH = std::max(rowH, h);
  }
  const int sheetH = y + rowH + pad;
  Layer sheet(sheetW, sheetH);
  cairo_t* cr = sheet.cr();
  cairo_set_source_rgb(cr, 0.42, 0.42, 0.44);
  cairo_paint(cr);
  for (const Item& it : items) {
    const int w = int(it.img->w * it.scale), h = int(it.img->h * it.scale);
    for (int cy = 0; cy < h; cy += 8)
      for (int cx = 0; cx < w; cx += 8) {
        const bool dark = ((cx + cy) / 8) % 2;
        cairo_set_source_rgb(cr, dark ? 0.55 : 0.62, dark ? 0.55 : 0.62, dark ? 0.57 : 0.64);
        cairo_rectangle(cr, it.x + cx, it.y + label + cy, std::min(8, w - cx), std::min(8, h - cy));
        cairo_fill(cr);
      }
    cairo_surface_t* s = ToSurface(*it.img);
    cairo_save(cr);
    cairo_translate(cr, it.x, it.y + label);
    cairo_scale(cr, it.scale, it.scale);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
    TextLeft(cr, it.name->c_str(), 10, it.x, it.y + 10, {1, 1, 1, 1});
  }
  return cairo_surface_write_to_png(sheet.surface(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace datagen
