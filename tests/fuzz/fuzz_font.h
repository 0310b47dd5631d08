// A small real font for the targets that draw text: a descriptor of a few Latin and Cyrillic
// glyphs and a white page image, written once into the scratch folder.
#pragma once

#include "ST/font.h"
#include "fuzz_support.h"
#include "platform/image.h"

namespace fuzz {

inline JFONT* SmallFont() {
    static JFONT* font = [] {
        App();
        plat::Image img;
        img.w = 256;
        img.h = 32;
        img.argb.assign(256 * 32, 0xFFFFFFFFu);
        plat::WritePNG("small_page.png", img);
        std::string fnt =
            "<font><info size=\"16\"/><pages><page file=\"small_page.png\"/></pages><chars>";
        int x = 0;
        for (int code : {32, 37, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 1042, 1088, 1077}) {
            fnt += "<char id=\"" + std::to_string(code) + "\" x=\"" + std::to_string(x) +
                   "\" y=\"0\" width=\"12\" height=\"16\" xoffset=\"0\" yoffset=\"0\"/>";
            x += 14;
        }
        fnt += "</chars></font>";
        const auto* bytes = reinterpret_cast<const uint8_t*>(fnt.data());
        WriteFile("small.fnt", bytes, fnt.size());
        auto* f = new JFONT();
        f->LoadFont("small.fnt");
        return f;
    }();
    return font;
}

}  // namespace fuzz
