// Thumbnails within a budget: each decoded at most at the size its card is drawn (a JPEG scaled
// while it is decoded, a PNG right after, each texel the average of those it covers), and a
// thumbnail whose texels fail to decode falls back to the default texture after one log line,
// its entry never read again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "GAME/shell/catalogue.h"
#include "ST/app.h"
#include "ST/filesys.h"
#include "platform/image.h"
#include "unit/catalogue_env.h"
#include "unit/packs_writer.h"

using namespace catalogue_test;

namespace {

void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), std::size_t(size));
}

// A smooth w x h picture (gradients in each channel; alpha falling along y when alpha is set).
std::vector<unsigned char> Rgba(int w, int h, bool alpha) {
    std::vector<unsigned char> px(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = px.data() + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
            p[0] = static_cast<unsigned char>(255 * x / w);
            p[1] = static_cast<unsigned char>(255 * y / h);
            p[2] = static_cast<unsigned char>(128 + 100 * ((x / 40 + y / 40) % 2));
            p[3] = alpha ? static_cast<unsigned char>(255 - 200 * y / h) : 255;
        }
    return px;
}

std::string Jpeg(int w, int h) {
    std::string out;
    const auto px = Rgba(w, h, false);
    EXPECT_NE(stbi_write_jpg_to_func(Append, &out, w, h, 4, px.data(), 90), 0);
    return out;
}

std::string Png(int w, int h, bool alpha) {
    std::string out;
    const auto px = Rgba(w, h, alpha);
    EXPECT_NE(stbi_write_png_to_func(Append, &out, w, h, 4, px.data(), w * 4), 0);
    return out;
}

// A PNG whose header reads but whose pixel data does not inflate.
std::string BrokenPng(int w, int h) {
    std::string png = Png(w, h, true);
    const std::size_t idat = png.find("IDAT");
    EXPECT_NE(idat, std::string::npos);
    for (std::size_t i = idat + 6; i < idat + 30 && i < png.size(); ++i) png[i] = char(0xA5);
    return png;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

TEST(ThumbnailFit, SizeForEachShapeAndBox) {
    struct Case {
        int w, h, fitW, fitH, outW, outH;
        const char* what;
    };
    const Case cases[] = {
        {224, 168, 103, 77, 103, 78, "a shipped 4:3 thumbnail on the default card: covers it"},
        {168, 224, 58, 77, 58, 78, "portrait"},
        {4096, 4096, 129, 129, 129, 129, "the largest image the codec takes"},
        {4096, 2048, 103, 51, 103, 52, "2:1, rounded up to cover the card"},
        {100, 50, 200, 200, 100, 50, "smaller than its card: as it is"},
        {100, 50, 100, 50, 100, 50, "exactly its card"},
        {224, 168, 0, 77, 224, 168, "no box"},
        {224, 168, 103, -1, 224, 168, "a box without height"},
        {4096, 1, 103, 1, 4096, 1, "a line is never made thinner than a texel"},
        {3, 3, 1, 1, 1, 1, "down to one texel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int w = 0, h = 0;
        plat::FitImageSize(c.w, c.h, c.fitW, c.fitH, &w, &h);
        EXPECT_EQ(w, c.outW);
        EXPECT_EQ(h, c.outH);
    }
}

TEST(ThumbnailFit, ShrinkAveragesTheAreaEachTexelCoversWeightedByAlpha) {
    struct Case {
        std::vector<uint32_t> in;
        int w, h, toW, toH;
        std::vector<uint32_t> out;
        const char* what;
    };
    const Case cases[] = {
        {{0x00FF0000u, 0xFF0000FFu}, 2, 1, 1, 1, {0x800000FFu}, "a clear texel lends no colour"},
        {{0xFF000000u, 0xFF5A5A5Au, 0xFFB4B4B4u}, 3, 1, 2, 1, {0xFF1E1E1Eu, 0xFF969696u},
         "a texel split between two: 0, 90, 180 give 30 and 150"},
        {{0xFF102030u, 0xFF102030u, 0xFF102030u, 0xFF102030u}, 2, 2, 1, 1, {0xFF102030u}, "flat"},
        {{0x00000000u, 0x00000000u}, 2, 1, 1, 1, {0x00000000u}, "all clear"},
        {{0xFF000000u, 0xFFFFFFFFu}, 2, 1, 2, 1, {0xFF000000u, 0xFFFFFFFFu}, "same size: untouched"},
        {{0xFF000000u, 0xFFFFFFFFu}, 2, 1, 3, 1, {0xFF000000u, 0xFFFFFFFFu}, "never larger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::Image img;
        img.w = c.w;
        img.h = c.h;
        img.argb = c.in;
        plat::ShrinkImage(img, c.toW, c.toH);
        EXPECT_EQ(img.argb, c.out);
        EXPECT_EQ(std::size_t(img.w) * std::size_t(img.h), c.out.size());
    }
}

TEST(ThumbnailFit, JpegScaledWhileDecodedPngRightAfter) {
    struct Case {
        const char* what;
        std::string bytes;
        int fitW, fitH, w, h;
        bool exact;  // the same texels as decoding whole and shrinking
    };
    const Case cases[] = {
        {"jpeg 800x600 on a 103x77 card", Jpeg(800, 600), 103, 77, 103, 78, false},
        {"jpeg 2000x1000, scaled by an eighth and shrunk a little more", Jpeg(2000, 1000), 240, 120, 240, 120, false},
        {"jpeg smaller than its card", Jpeg(90, 60), 103, 77, 90, 60, true},
        {"png with alpha", Png(300, 200, true), 103, 77, 116, 77, true},
        {"png smaller than its card", Png(60, 40, true), 103, 77, 60, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::Image fit, whole;
        ASSERT_TRUE(plat::DecodeImageFit(c.bytes.data(), c.bytes.size(), c.fitW, c.fitH, fit));
        ASSERT_TRUE(plat::DecodeImage(c.bytes.data(), c.bytes.size(), whole));
        EXPECT_EQ(fit.w, c.w);
        EXPECT_EQ(fit.h, c.h);
        ASSERT_EQ(fit.argb.size(), std::size_t(c.w) * std::size_t(c.h));
        plat::ShrinkImage(whole, c.w, c.h);
        ASSERT_EQ(whole.argb.size(), fit.argb.size());
        if (c.exact) {
            EXPECT_EQ(fit.argb, whole.argb);
            continue;
        }
        // The decoder's scaling against area averaging: the same picture but for rounding and
        // the blocks' edges.
        long total = 0;
        int most = 0;
        for (std::size_t i = 0; i < fit.argb.size(); ++i)
            for (int shift : {0, 8, 16}) {
                const int d = std::abs(int(fit.argb[i] >> shift & 255) - int(whole.argb[i] >> shift & 255));
                total += d;
                most = std::max(most, d);
            }
        EXPECT_LT(double(total) / double(fit.argb.size() * 3), 2.0);
        EXPECT_LT(most, 40);
        EXPECT_EQ(fit.argb[0] >> 24, 0xFFu) << "a JPEG is opaque";
    }
    // Damaged pixel data fails as a whole decode does, leaving nothing.
    const std::string broken = BrokenPng(64, 48);
    int w = 0, h = 0;
    ASSERT_TRUE(plat::ImageInfo(broken.data(), broken.size(), &w, &h));
    plat::Image out;
    EXPECT_FALSE(plat::DecodeImageFit(broken.data(), broken.size(), 32, 24, out));
    EXPECT_TRUE(out.argb.empty());
    EXPECT_FALSE(plat::DecodeImageFit("not an image", 12, 32, 24, out));
}

class Thumbnails : public CatalogueTest {};

// The catalogue's thumbnail of a pack entry: its size from the header, its texels at the card's
// size; one whose body does not decode logs once, is never read again and draws as the default
// texture, while the layout keeps the size its header gave.
TEST_F(Thumbnails, DecodedAtTheCardsSizeAndAFailureFallsBackOnce) {
    const std::string pack = WorkDir() + "/thumbs_test";
    testpack::WritePack(pack, {{"good.jpg", Jpeg(800, 600)}, {"bad.png", BrokenPng(64, 48)}});
    testing::internal::CaptureStdout();
    std::unique_ptr<FRAME> good, bad;
    {
        PACK_SCOPE scope(pack.c_str());
        good = std::make_unique<FRAME>("good.jpg", 48, false);
        bad = std::make_unique<FRAME>("bad.png", 48, false);
    }
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Count(log, "bad.png"), 0) << "its header reads: " << log;
    JGRAFIX* g = JINNAME;
    EXPECT_EQ(good->ThumbWidth(), 800);
    EXPECT_EQ(bad->ThumbWidth(), 64);
    EXPECT_EQ(bad->ThumbHeight(), 48);

    // Drawn at 103 x 77: a texture of that size takes the place of the whole image.
    good->FitThumbnail(103, 77);
    EXPECT_EQ(g->TextureWidth(good->quad.tex), 103);
    EXPECT_EQ(g->TextureHeight(good->quad.tex), 78);
    EXPECT_NE(JGRAFIX::ReadTexture(good->quad.tex), nullptr);
    JGRAFIX::EndReadTexture(good->quad.tex);
    EXPECT_EQ(good->ThumbWidth(), 800) << "the layout keeps the image's own size";
    // The same size again keeps the same texture.
    JINTEX same = good->quad.tex;
    good->FitThumbnail(103, 77);
    EXPECT_EQ(good->quad.tex, same);

    testing::internal::CaptureStdout();
    JINTEX failing = bad->quad.tex;
    for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(JGRAFIX::ReadTexture(failing), nullptr);
    EXPECT_TRUE(failing->remakeFailed);
    // The next draw swaps it for the default texture, for good.
    for (int frame = 0; frame < 3; ++frame) bad->FitThumbnail(103 + frame, 77);
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Count(log, "Zip textue not load 2 bad.png"), 1) << log;
    EXPECT_EQ(bad->quad.tex, g->GetDefaultTexture());
    EXPECT_EQ(bad->ThumbWidth(), 64);
    EXPECT_EQ(bad->ThumbHeight(), 48);
}

}  // namespace
