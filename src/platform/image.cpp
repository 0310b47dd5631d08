#include "platform/image.h"

#include <cstring>
#include <fstream>
#include <iterator>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace plat {

namespace {

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

// RGBA bytes in memory order to 0xAARRGGBB words, and back.
std::vector<unsigned char> ToRGBA(const Image& img) {
    std::vector<unsigned char> rgba(std::size_t(img.w) * img.h * 4);
    for (std::size_t i = 0; i < img.argb.size() && i * 4 + 3 < rgba.size(); ++i) {
        uint32_t p = img.argb[i];
        rgba[i * 4 + 0] = uint8_t(p >> 16);
        rgba[i * 4 + 1] = uint8_t(p >> 8);
        rgba[i * 4 + 2] = uint8_t(p);
        rgba[i * 4 + 3] = uint8_t(p >> 24);
    }
    return rgba;
}

void WriteToVector(void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<unsigned char>*>(ctx);
    auto* p = static_cast<unsigned char*>(data);
    v->insert(v->end(), p, p + size);
}

bool WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(f);
}

}  // namespace

bool ImageInfo(const void* data, std::size_t size, int* w, int* h) {
    if (!data || size == 0 || size > 0x7FFFFFFF) return false;
    int comp = 0, iw = 0, ih = 0;
    if (!stbi_info_from_memory(static_cast<const stbi_uc*>(data), int(size), &iw, &ih, &comp))
        return false;
    if (w) *w = iw;
    if (h) *h = ih;
    return true;
}

bool DecodeImage(const void* data, std::size_t size, Image& out) {
    out = Image{};
    if (!data || size == 0 || size > 0x7FFFFFFF) return false;
    int w = 0, h = 0, comp = 0;
    stbi_uc* px = stbi_load_from_memory(static_cast<const stbi_uc*>(data), int(size), &w, &h, &comp, 4);
    if (!px) return false;
    out.w = w;
    out.h = h;
    out.argb.resize(std::size_t(w) * h);
    for (std::size_t i = 0; i < out.argb.size(); ++i) {
        const stbi_uc* p = px + i * 4;
        out.argb[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    stbi_image_free(px);
    return true;
}

bool DecodeImageFile(const std::string& path, Image& out) {
    std::vector<unsigned char> bytes;
    if (!ReadFile(path, bytes)) {
        out = Image{};
        return false;
    }
    return DecodeImage(bytes.data(), bytes.size(), out);
}

bool WritePNG(const std::string& path, const Image& img) {
    if (img.w <= 0 || img.h <= 0 || img.argb.size() < std::size_t(img.w) * img.h) return false;
    std::vector<unsigned char> rgba = ToRGBA(img), bytes;
    if (!stbi_write_png_to_func(WriteToVector, &bytes, img.w, img.h, 4, rgba.data(), img.w * 4))
        return false;
    return WriteBytes(path, bytes);
}

bool WriteBMP(const std::string& path, const Image& img) {
    if (img.w <= 0 || img.h <= 0 || img.argb.size() < std::size_t(img.w) * img.h) return false;
    std::vector<unsigned char> rgba = ToRGBA(img), bytes;
    if (!stbi_write_bmp_to_func(WriteToVector, &bytes, img.w, img.h, 4, rgba.data())) return false;
    return WriteBytes(path, bytes);
}

}  // namespace plat
