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
    // As a thumbnail on a card: scaled while decoded (JPEG) or right after, to exactly the
    // size the header promises.
    plat::Image card;
    if (plat::DecodeImageFit(data, size, 37, 23, card)) {
        int fw = 0, fh = 0;
        plat::FitImageSize(w, h, 37, 23, &fw, &fh);
        if (card.w != fw || card.h != fh || card.argb.size() != size_t(fw) * size_t(fh)) std::abort();
    }
    return 0;
}
