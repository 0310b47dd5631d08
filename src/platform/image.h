// Image decoding and encoding for textures: PNG and JPEG in (libpng, libjpeg-turbo), PNG and
// BMP out. Images come from the game folder, which players edit: every other format is refused,
// and so is any image whose header claims more than kMaxImageSide texels on a side, before a
// byte of it is decoded.
// Pixels are 32-bit 0xAARRGGBB words, top row first, rows exactly `w` words long; an image
// without alpha (JPEG) decodes with alpha 255. No shared state: safe on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> argb;  // w * h words
};

// The largest side a decoded image may have: room above the game's largest texture.
inline constexpr int kMaxImageSide = 4096;
// True when w x h texels may be decoded (both sides 1..kMaxImageSide).
bool ImageSizeAllowed(unsigned long w, unsigned long h);

// Width and height of an encoded image without decoding it. False when the bytes are not an
// image this codec knows.
bool ImageInfo(const void* data, std::size_t size, int* w, int* h);
// Decodes bytes into out. False (out emptied) on any failure.
bool DecodeImage(const void* data, std::size_t size, Image& out);
// Decodes the file at path. False (out emptied) when it cannot be read or decoded.
bool DecodeImageFile(const std::string& path, Image& out);
// Writes the image; false on failure.
bool WritePNG(const std::string& path, const Image& img);
bool WriteBMP(const std::string& path, const Image& img);

}  // namespace plat
