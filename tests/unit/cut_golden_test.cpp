// The shipped pictures cut by the game's cutter give the bytes of the plain reference cut, at
// their own size and scaled up to a full-HD screen, at small and the largest counts, on one
// and several threads. Saves re-cut their pictures, so a faster cut must not move a texel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GAME/play/cutter.h"
#include "platform/image.h"
#include "unit/cut_reference.h"

namespace fs = std::filesystem;

namespace {

// One picture as the game reads it from its pack.
bool LoadPicture(const std::string& name, plat::Image& img) {
    const fs::path pack = fs::path(PELMORA_GAME_DIR) / "DATA/low";
    const std::string cmd = "unzip -p -P vobn4 '" + pack.string() + "' '" + name + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    if (!pipe) return false;
    std::string bytes;
    char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe.get())) > 0;) bytes.append(buf, n);
    return !bytes.empty() && plat::DecodeImage(bytes.data(), bytes.size(), img);
}

// Nearest-texel scaling: the picture's own texels, at another size.
std::vector<uint32_t> Scaled(const plat::Image& img, int W, int H) {
    std::vector<uint32_t> out(size_t(W) * size_t(H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            out[size_t(y) * size_t(W) + size_t(x)] =
                img.argb[size_t(y * img.h / H) * size_t(img.w) + size_t(x * img.w / W)];
    return out;
}

}  // namespace

TEST(CutGolden, ShippedPicturesCutToThePlainCutsBytes) {
    struct Case {
        const char* name;
        int W, H;  // 0: the picture's own size
        int Min;
        float distort;
    };
    const Case cases[] = {
        {"lnd08.jpg", 0, 0, 22, 1.0f},     {"lnd08.jpg", 0, 0, 5, 1.0f},
        {"lnd08.jpg", 1920, 1080, 22, 1.0f}, {"pat06.jpg", 0, 0, 13, 1.0f},
        {"spc02.jpg", 1024, 768, 9, 0.4f}, {"lnd07.jpg", 0, 0, 22, 1.0f},
        {"pat02.jpg", 0, 0, 3, 0.0f},      {"spc09.jpg", 1280, 720, 17, 1.0f},
    };
    for (const Case& k : cases) {
        plat::Image img;
        ASSERT_TRUE(LoadPicture(k.name, img)) << k.name;
        const int W = k.W ? k.W : img.w, H = k.H ? k.H : img.h;
        const std::vector<uint32_t> picture = k.W ? Scaled(img, W, H) : img.argb;
        cutref::Cut plain(picture, W, H, k.Min, k.distort);
        cutref::PlainCut(plain);
        for (int threads : {1, 2, 8}) {
            SCOPED_TRACE(testing::Message() << k.name << " " << W << "x" << H << " Min " << k.Min
                                            << " threads " << threads);
            cutref::Cut fast(picture, W, H, k.Min, k.distort);
            // The cut clears each piece itself: start from garbage.
            for (auto& piece : fast.pieces) std::fill(piece.begin(), piece.end(), 0xA5C3E1F7u);
            auto p = fast.Pointers();
            EXPECT_EQ(0, CutPictureTexels(fast.cells.data(), fast.layout, fast.src.data(), fast.mask.data(),
                                          W, H, p.data(), threads));
            size_t differing = 0;
            for (size_t i = 0; i < plain.pieces.size(); ++i) differing += plain.pieces[i] != fast.pieces[i];
            EXPECT_EQ(differing, 0u);
            EXPECT_TRUE(plain.src == fast.src);
        }
    }
}
