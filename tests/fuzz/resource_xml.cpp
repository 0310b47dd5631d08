// "resource.xml": read into the slots, then each font spacing it gives is used as the loading
// thread uses it: set on a font that then measures and draws a long text.
#include "GAME/data/tables.h"
#include "fuzz_font.h"
#include "tables.h"

namespace {

void ReadAndSpace(const pugi::xml_node& root) {
    ReadResourceTable(root);
    JFONT* font = fuzz::SmallFont();
    const int kept = font->spacing;
    std::string text;
    for (int i = 0; i < 8; ++i) text += "0123456789 %:\xD0\x92";
    for (int spacing : {iBigFontSpace, iFontSpace, iFontLoadingSpace, iFontExpenseSpace}) {
        font->spacing = spacing;
        font->TextWidth(text.c_str());
        for (int align : {FONT_CENTRE, FONT_TOP_RIGHT}) {
            font->align = align;
            font->DrawText(512, 384, text.c_str());
        }
    }
    font->spacing = kept;
    fuzz::ForgetDraws();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::ReadTable(data, size, ReadAndSpace);
}
