#include "platform/image.h"

#include <bit>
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
bool DecodeJpegArgb(const unsigned char* data, std::size_t size, std::vector<uint32_t>& argb,
                    int& w, int& h) {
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

bool DecodeJpeg(const unsigned char* data, std::size_t size, Image& out) {
    int w = 0, h = 0;
    if (!DecodeJpegArgb(data, size, out.argb, w, h)) return false;
    out.w = w;
    out.h = h;
    return true;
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
    out = Image{};
    const auto* p = static_cast<const unsigned char*>(data);
    if (!p || size == 0) return false;
    bool ok = false;
    try {
        if (IsPng(p, size))
            ok = DecodePng(p, size, out);
        else if (IsJpeg(p, size))
            ok = DecodeJpeg(p, size, out);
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
