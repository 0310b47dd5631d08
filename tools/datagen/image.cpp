#include "image.h"

#include <algorithm>
#include <deque>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_ASSERT(x)
#include <stb_image_write.h>

namespace datagen {

// Set once before any thread encodes.
static const bool kPngLevelSet = (stbi_write_png_compression_level = 9, true);

Image FromSurface(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  Image img(w, h);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      const int a = p >> 24;
      uint8_t* o = img.at(x, y);
      if (a == 0) {
        o[0] = o[1] = o[2] = o[3] = 0;
        continue;
      }
      auto un = [a](int c) { return uint8_t(std::min(255, (c * 255 + a / 2) / a)); };
      o[0] = un((p >> 16) & 255);
      o[1] = un((p >> 8) & 255);
      o[2] = un(p & 255);
      o[3] = uint8_t(a);
    }
  }
  DilateTransparent(img);
  return img;
}

void DilateTransparent(Image& img) {
  // Breadth-first from every visible texel: each transparent texel copies the
  // colour of the neighbour that reached it first, which is a nearest one.
  std::vector<uint8_t> done(size_t(img.w) * img.h, 0);
  std::deque<int> queue;
  for (int i = 0; i < img.w * img.h; ++i)
    if (img.px[size_t(i) * 4 + 3] > 0) {
      done[i] = 1;
      queue.push_back(i);
    }
  if (queue.empty()) return;
  while (!queue.empty()) {
    const int i = queue.front();
    queue.pop_front();
    const int x = i % img.w, y = i / img.w;
    const int nx[4] = {x - 1, x + 1, x, x};
    const int ny[4] = {y, y, y - 1, y + 1};
    for (int k = 0; k < 4; ++k) {
      if (nx[k] < 0 || ny[k] < 0 || nx[k] >= img.w || ny[k] >= img.h) continue;
      const int j = ny[k] * img.w + nx[k];
      if (done[j]) continue;
      done[j] = 1;
      std::copy_n(&img.px[size_t(i) * 4], 3, &img.px[size_t(j) * 4]);
      queue.push_back(j);
    }
  }
}

void MakeOpaque(Image& img, int floor) {
  for (size_t i = 0; i < img.px.size(); i += 4) {
    for (int c = 0; c < 3; ++c) img.px[i + c] = uint8_t(std::max<int>(floor, img.px[i + c]));
    img.px[i + 3] = 255;
  }
}

static void Append(void* ctx, void* data, int size) {
  static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size_t(size));
}

std::string EncodePng(const Image& img) {
  std::string out;
  stbi_write_png_to_func(Append, &out, img.w, img.h, 4, img.px.data(), img.w * 4);
  return out;
}

std::string EncodeJpeg(const Image& img, int quality) {
  std::vector<uint8_t> rgb(size_t(img.w) * img.h * 3);
  for (size_t i = 0, n = size_t(img.w) * img.h; i < n; ++i) std::copy_n(&img.px[i * 4], 3, &rgb[i * 3]);
  std::string out;
  stbi_write_jpg_to_func(Append, &out, img.w, img.h, 3, rgb.data(), quality);
  return out;
}

Image Downscale(const Image& src, int w, int h) {
  Image dst(w, h);
  const double sx = double(src.w) / w, sy = double(src.h) / h;
  for (int y = 0; y < h; ++y) {
    const double y0 = y * sy, y1 = (y + 1) * sy;
    for (int x = 0; x < w; ++x) {
      const double x0 = x * sx, x1 = (x + 1) * sx;
      double acc[4] = {0, 0, 0, 0}, total = 0;
      for (int yy = int(y0); yy < std::min(src.h, int(y1 + 0.999999)); ++yy) {
        const double wy = std::min(y1, yy + 1.0) - std::max(y0, double(yy));
        if (wy <= 0) continue;
        for (int xx = int(x0); xx < std::min(src.w, int(x1 + 0.999999)); ++xx) {
          const double wx = std::min(x1, xx + 1.0) - std::max(x0, double(xx));
          if (wx <= 0) continue;
          const double wgt = wx * wy;
          const uint8_t* p = src.at(xx, yy);
          for (int c = 0; c < 4; ++c) acc[c] += p[c] * wgt;
          total += wgt;
        }
      }
      uint8_t* o = dst.at(x, y);
      for (int c = 0; c < 4; ++c) o[c] = uint8_t(std::clamp(int(acc[c] / total + 0.5), 0, 255));
    }
  }
  return dst;
}

cairo_surface_t* ToSurface(const Image& img) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.w, img.h);
  const int stride = cairo_image_surface_get_stride(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < img.h; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < img.w; ++x) {
      const uint8_t* p = img.at(x, y);
      const uint32_t a = p[3];
      row[x] = (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

}  // namespace datagen
