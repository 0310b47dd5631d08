#include "platform/image.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

#include <jpeglib.h>
#include <png.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include "platform/files.h"

namespace plat {

namespace {

// Decoders write texels straight into 0xAARRGGBB words, in the byte order such a word has here.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// A regular file within the read limit only: a FIFO named like a picture would block.
bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    std::string bytes;
    if (!ReadAll(path, bytes)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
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

bool IsPng(const unsigned char* p, std::size_t n) {
    return n >= 8 && png_sig_cmp(p, 0, 8) == 0;
}

bool IsJpeg(const unsigned char* p, std::size_t n) {
    return n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF;
}

// ---- PNG (libpng's simplified API: it keeps its own error state, no longjmp here) ----

bool PngInfo(const unsigned char* data, std::size_t size, int& w, int& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return false;
    w = int(image.width > 0x7FFFFFFFu ? 0x7FFFFFFFu : image.width);
    h = int(image.height > 0x7FFFFFFFu ? 0x7FFFFFFFu : image.height);
    png_image_free(&image);
    return true;
}

bool DecodePng(const unsigned char* data, std::size_t size, Image& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return false;
    if (!ImageSizeAllowed(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    // Straight into the texels, laid out in memory as a 0xAARRGGBB word is: no second copy of
    // the image while it is decoded.
    image.format = kLittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    out.w = int(image.width);
    out.h = int(image.height);
    out.argb.resize(std::size_t(out.w) * std::size_t(out.h));
    if (PNG_IMAGE_SIZE(image) != out.argb.size() * sizeof(uint32_t) ||
        !png_image_finish_read(&image, nullptr, out.argb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

// ---- JPEG (libjpeg-turbo: errors leave through longjmp, so nothing with a destructor may
// be made between setjmp and the end of the decode) ----

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// A progressive file may hold thousands of tiny scans, each a full pass over the image.
constexpr int kMaxJpegScans = 500;

[[noreturn]] void JpegFail(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void JpegQuiet(j_common_ptr, int) {}

void JpegProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxJpegScans) JpegFail(cinfo);
}

// Reads the header into cinfo (already created, with the error manager set).
bool JpegHeader(jpeg_decompress_struct& cinfo, const unsigned char* data, std::size_t size) {
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    return jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK;
}

bool JpegInfo(const unsigned char* data, std::size_t size, int& w, int& h) {
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    err.mgr.emit_message = JpegQuiet;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    const bool ok = JpegHeader(cinfo, data, size);
    w = int(cinfo.image_width);
    h = int(cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

// Decodes into argb (0xAARRGGBB words, opaque), sized here once the header passed the size
// check: the decoder writes each row's texels in place, without a copy of the image beside them.
// With fitW and fitH (both 1 or more) the decoder scales the image by the smallest eighth that
// keeps it at least FitImageSize of it, so only that many texels are ever made.
bool DecodeJpegArgb(const unsigned char* data, std::size_t size, std::vector<uint32_t>& argb,
                    int& w, int& h, int fitW = 0, int fitH = 0) {
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    jpeg_progress_mgr progress{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    err.mgr.emit_message = JpegQuiet;
    progress.progress_monitor = JpegProgress;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    if (!JpegHeader(cinfo, data, size) ||
        !ImageSizeAllowed(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = kLittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    w = int(cinfo.image_width);
    h = int(cinfo.image_height);
    int tw = w, th = h;
    FitImageSize(w, h, fitW, fitH, &tw, &th);
    if (tw < w || th < h) {
        for (unsigned m = 1; m <= 8; ++m) {
            cinfo.scale_num = m;
            cinfo.scale_denom = 8;
            jpeg_calc_output_dimensions(&cinfo);
            if (int(cinfo.output_width) >= tw && int(cinfo.output_height) >= th) break;
        }
        w = int(cinfo.output_width);
        h = int(cinfo.output_height);
    }
    // Sized before the decode starts: a failure inside it cannot leak the buffer.
    argb.resize(std::size_t(w) * std::size_t(h));
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 4 || int(cinfo.output_width) != w ||
        int(cinfo.output_height) != h) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        auto row = reinterpret_cast<JSAMPROW>(argb.data() + std::size_t(cinfo.output_scanline) * std::size_t(w));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool DecodeJpeg(const unsigned char* data, std::size_t size, Image& out, int fitW = 0, int fitH = 0) {
    int w = 0, h = 0;
    if (!DecodeJpegArgb(data, size, out.argb, w, h, fitW, fitH)) return false;
    out.w = w;
    out.h = h;
    return true;
}

// For each texel of a row `to` long, the texels of a row `from` long (from >= to) it covers and
// how much of each, as runs into `taps`: texel i takes taps[first[i]] .. taps[first[i + 1] - 1].
struct Taps {
    std::vector<int> first;
    std::vector<std::pair<int, float>> taps;
};

Taps AreaTaps(int from, int to) {
    Taps t;
    t.first.reserve(std::size_t(to) + 1);
    const double step = double(from) / double(to);
    for (int i = 0; i < to; ++i) {
        t.first.push_back(int(t.taps.size()));
        const double a = i * step, b = (i + 1) * step;
        for (int s = int(a); s < from && double(s) < b; ++s) {
            const double cover = std::min(b, double(s + 1)) - std::max(a, double(s));
            if (cover > 1e-9) t.taps.push_back({s, float(cover / step)});
        }
    }
    t.first.push_back(int(t.taps.size()));
    return t;
}


}  // namespace

bool ImageSizeAllowed(unsigned long w, unsigned long h) {
    return w > 0 && h > 0 && w <= unsigned(kMaxImageSide) && h <= unsigned(kMaxImageSide);
}

bool ImageInfo(const void* data, std::size_t size, int* w, int* h) {
    const auto* p = static_cast<const unsigned char*>(data);
    if (!p || size == 0) return false;
    int iw = 0, ih = 0;
    bool ok = false;
    if (IsPng(p, size))
        ok = PngInfo(p, size, iw, ih);
    else if (IsJpeg(p, size))
        ok = JpegInfo(p, size, iw, ih);
    if (!ok) return false;
    if (w) *w = iw;
    if (h) *h = ih;
    return true;
}

bool DecodeImage(const void* data, std::size_t size, Image& out) {
    return DecodeImageFit(data, size, 0, 0, out);
}

void FitImageSize(int w, int h, int fitW, int fitH, int* outW, int* outH) {
    int ow = w, oh = h;
    if (w > 0 && h > 0 && fitW > 0 && fitH > 0 && (w > fitW || h > fitH)) {
        const double f = std::max(double(fitW) / double(w), double(fitH) / double(h));
        if (f < 1.0) {
            // The small margin keeps a product that is whole in exact arithmetic from rounding up.
            ow = std::clamp(int(std::ceil(double(w) * f - 1e-6)), 1, w);
            oh = std::clamp(int(std::ceil(double(h) * f - 1e-6)), 1, h);
        }
    }
    if (outW) *outW = ow;
    if (outH) *outH = oh;
}

void ShrinkImage(Image& img, int w, int h) {
    if (w < 1 || h < 1 || w > img.w || h > img.h || (w == img.w && h == img.h) ||
        img.argb.size() != std::size_t(img.w) * std::size_t(img.h))
        return;
    const Taps across = AreaTaps(img.w, w), down = AreaTaps(img.h, h);
    // Rows narrowed first, alpha-weighted colour (premultiplied) and alpha as floats.
    std::vector<float> narrow(std::size_t(w) * std::size_t(img.h) * 4, 0.0f);
    for (int y = 0; y < img.h; ++y) {
        const uint32_t* row = img.argb.data() + std::size_t(y) * std::size_t(img.w);
        float* out = narrow.data() + std::size_t(y) * std::size_t(w) * 4;
        for (int x = 0; x < w; ++x, out += 4) {
            for (int k = across.first[std::size_t(x)]; k < across.first[std::size_t(x) + 1]; ++k) {
                const auto [s, wt] = across.taps[std::size_t(k)];
                const uint32_t p = row[s];
                const float a = float(p >> 24) * wt;
                out[0] += float((p >> 16) & 0xFF) * a;
                out[1] += float((p >> 8) & 0xFF) * a;
                out[2] += float(p & 0xFF) * a;
                out[3] += a;
            }
        }
    }
    std::vector<uint32_t> argb(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float c[4] = {0, 0, 0, 0};
            for (int k = down.first[std::size_t(y)]; k < down.first[std::size_t(y) + 1]; ++k) {
                const auto [s, wt] = down.taps[std::size_t(k)];
                const float* in = narrow.data() + (std::size_t(s) * std::size_t(w) + std::size_t(x)) * 4;
                for (int i = 0; i < 4; ++i) c[i] += in[i] * wt;
            }
            auto byte = [](float v) { return uint32_t(std::clamp(int(v + 0.5f), 0, 255)); };
            const uint32_t a = byte(c[3]);
            uint32_t p = a << 24;
            if (c[3] > 0.0f)
                p |= byte(c[0] / c[3]) << 16 | byte(c[1] / c[3]) << 8 | byte(c[2] / c[3]);
            argb[std::size_t(y) * std::size_t(w) + std::size_t(x)] = p;
        }
    }
    img.argb = std::move(argb);
    img.w = w;
    img.h = h;
}

bool DecodeImageFit(const void* data, std::size_t size, int fitW, int fitH, Image& out) {
    out = Image{};
    const auto* p = static_cast<const unsigned char*>(data);
    if (!p || size == 0) return false;
    bool ok = false;
    try {
        if (IsPng(p, size))
            ok = DecodePng(p, size, out);
        else if (IsJpeg(p, size))
            ok = DecodeJpeg(p, size, out, fitW, fitH);
        int info[2] = {0, 0};
        const bool fit = fitW > 0 && fitH > 0;
        if (ok && fit) ok = ImageInfo(p, size, &info[0], &info[1]);
        if (ok && fit) {
            int w = 0, h = 0;
            FitImageSize(info[0], info[1], fitW, fitH, &w, &h);
            ShrinkImage(out, w, h);
            ok = out.w == w && out.h == h;
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) out = Image{};
    return ok;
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
