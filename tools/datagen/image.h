// Straight-alpha RGBA images as the game's decoder sees them, made from Cairo
// surfaces, and their PNG/JPEG encodings. Every encoder here is deterministic:
// the same pixels always give the same bytes.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> px;  // RGBA, row-major, top row first

  Image() = default;
  Image(int width, int height) : w(width), h(height), px(size_t(width) * height * 4, 0) {}
  uint8_t* at(int x, int y) { return &px[(size_t(y) * w + x) * 4]; }
  const uint8_t* at(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
};

// Unpremultiplies an ARGB32 surface into straight RGBA; fully transparent texels
// take the colour of the nearest visible texel so linear filtering never shows a fringe.
Image FromSurface(cairo_surface_t* surface);

// Gives every fully transparent texel the RGB of its nearest texel with alpha > 0.
void DilateTransparent(Image& img);

// Sets every alpha to 255 and lifts each channel to at least `floor` (no pure black).
void MakeOpaque(Image& img, int floor);

std::string EncodePng(const Image& img);
// Baseline JPEG; alpha is dropped.
std::string EncodeJpeg(const Image& img, int quality);

// Area-filtered reduction to exactly w x h (any ratio).
Image Downscale(const Image& src, int w, int h);

// Copies an image into a new ARGB32 surface (premultiplied); the caller destroys it.
cairo_surface_t* ToSurface(const Image& img);

}  // namespace datagen
