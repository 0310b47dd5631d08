// Images (textures from files and packs).
#include "platform/image.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int w = 0, h = 0;
    plat::ImageInfo(data, size, &w, &h);
    plat::Image img;
    if (plat::DecodeImage(data, size, img)) {
        if (!plat::ImageSizeAllowed(unsigned(img.w), unsigned(img.h)) ||
            img.argb.size() != size_t(img.w) * size_t(img.h))
            std::abort();
    }
    return 0;
}
