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
// The size an image of w x h is decoded at to be drawn at most fitW x fitH pixels: its own when
// it is no larger (or a fit side is below 1), else both sides scaled by the one factor that just
// covers the fit box, rounded up.
void FitImageSize(int w, int h, int fitW, int fitH, int* outW, int* outH);
// Decodes bytes into out at FitImageSize of the image's size: a JPEG scaled down while it is
// decoded, a PNG right after, each texel the average of those it covers. False as DecodeImage.
bool DecodeImageFit(const void* data, std::size_t size, int fitW, int fitH, Image& out);
// Scales img down to w x h (no larger than it is) by area averaging, colour weighted by alpha.
void ShrinkImage(Image& img, int w, int h);
// Decodes the file at path. False (out emptied) when it cannot be read or decoded.
bool DecodeImageFile(const std::string& path, Image& out);
// Writes the image; false on failure.
bool WritePNG(const std::string& path, const Image& img);
bool WriteBMP(const std::string& path, const Image& img);

}  // namespace plat
