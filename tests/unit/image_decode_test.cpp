// Pictures decode straight into 0xAARRGGBB texels: the same texels as reading the file's RGB(A)
// bytes first and packing them, for each kind of PNG and JPEG the game can meet.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <stb/stb_image_write.h>

#include "platform/image.h"

namespace {

constexpr int kW = 37, kH = 23;

std::vector<unsigned char> Pattern(int comp) {
    std::vector<unsigned char> px(std::size_t(kW) * kH * std::size_t(comp));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < comp; ++c)
                px[(std::size_t(y) * kW + std::size_t(x)) * std::size_t(comp) + std::size_t(c)] =
                    static_cast<unsigned char>((x * 7 + y * 11 + c * 60) & 0xFF);
    return px;
}

void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* p = static_cast<const unsigned char*>(data);
    out->insert(out->end(), p, p + size);
}

// A PNG is lossless: each texel is the source's channels (grey spread over red, green and blue;
// opaque without alpha).
std::vector<uint32_t> Expected(const std::vector<unsigned char>& px, int comp) {
    std::vector<uint32_t> argb(std::size_t(kW) * kH);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const unsigned char* p = px.data() + i * std::size_t(comp);
        const uint32_t r = p[0], g = comp >= 3 ? p[1] : p[0], b = comp >= 3 ? p[2] : p[0];
        const uint32_t a = comp == 4 ? p[3] : comp == 2 ? p[1] : 0xFFu;
        argb[i] = a << 24 | r << 16 | g << 8 | b;
    }
    return argb;
}

// What libjpeg gives as RGB bytes, packed: the reference for a JPEG's texels.
std::vector<uint32_t> JpegAsRgb(const std::vector<unsigned char>& file) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    std::vector<unsigned char> rgb(std::size_t(cinfo.output_width) * cinfo.output_height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = rgb.data() + std::size_t(cinfo.output_scanline) * cinfo.output_width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return Expected(rgb, 3);
}

TEST(ImageDecode, TexelsAreTheFilesChannelsPackedForEachKindOfPicture) {
    struct Case {
        const char* name;
        bool jpeg;
        int comp;
    };
    const Case cases[] = {{"png rgba", false, 4}, {"png rgb", false, 3}, {"png grey", false, 1},
                          {"png grey alpha", false, 2}, {"jpeg colour", true, 3},
                          {"jpeg grey", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> px = Pattern(c.comp);
        std::vector<unsigned char> file;
        const int written = c.jpeg ? stbi_write_jpg_to_func(Append, &file, kW, kH, c.comp, px.data(), 90)
                                   : stbi_write_png_to_func(Append, &file, kW, kH, c.comp, px.data(),
                                                            kW * c.comp);
        ASSERT_NE(0, written);
        plat::Image img;
        ASSERT_TRUE(plat::DecodeImage(file.data(), file.size(), img));
        ASSERT_EQ(kW, img.w);
        ASSERT_EQ(kH, img.h);
        const std::vector<uint32_t> want = c.jpeg ? JpegAsRgb(file) : Expected(px, c.comp);
        ASSERT_EQ(want.size(), img.argb.size());
        for (std::size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ(want[i], img.argb[i]) << "texel " << i;
    }
}

}  // namespace
