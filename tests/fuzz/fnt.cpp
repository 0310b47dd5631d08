// ".fnt" descriptors: the bytes are the descriptor, with a real page image beside it. The font
// is then measured and drawn at every alignment.
#include <fstream>
#include <string>

#include "ST/font.h"
#include "fuzz_support.h"
#include "platform/image.h"

namespace {

// A 512 x 64 white page, as a PNG.
void WritePage() {
    plat::Image img;
    img.w = 512;
    img.h = 64;
    img.argb.assign(512 * 64, 0xFFFFFFFFu);
    plat::WritePNG("page_0.png", img);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    static const bool ready = [] {
        fuzz::App();
        WritePage();
        return true;
    }();
    (void)ready;
    fuzz::WriteFile("font.fnt", data, size);
    JFONT font;
    font.LoadFont("font.fnt");
    const char* text = "Hello, \xD0\x9F\xD1\x80\xD0\xB8\n%i wide";
    font.TextWidth(text);
    font.TextHeight(text);
    for (int align : {FONT_CENTRE, FONT_TOP_LEFT, FONT_TOP_RIGHT, FONT_BOTTOM_RIGHT, FONT_LEFT_MIDDLE,
                      FONT_RIGHT_MIDDLE}) {
        font.align = align;
        font.DrawText(100, 100, text);
    }
    font.DrawPrintf(10, 10, "%i pieces", 35);
    font.DrawGlyphTable(0, 0);
    fuzz::ForgetDraws();
    return 0;
}
