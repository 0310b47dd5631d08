#include "ST/font.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <system_error>

#include "ST/filesys.h"
#include "ST/grafix.h"
#include "ST/sprite.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/system.h"

JFONT* fontLoading = nullptr;
JFONT* fontMain = nullptr;
JFONT* fontBig = nullptr;
JFONT* fontExpense = nullptr;

namespace {

template <class Char>
size_t UnescapeInto(const Char* text, Char* out, size_t size) {
    if (size == 0) return 0;
    size_t n = 0;
    if (text) {
        for (const Char* p = text; *p && n + 1 < size; ++p) {
            out[n++] = *p;
            if (p[0] == Char('%') && p[1] == Char('%')) ++p;
        }
    }
    out[n] = 0;
    return n;
}

// Descriptors come from the game folder, which players edit. Sizes and offsets beyond this are
// damage, not a font.
constexpr int kMaxFontMetric = 1024;

// True when name is a relative path that stays inside the working folder (the game folder) and
// names a regular file there (a symbolic link the player put there is followed): a descriptor
// naming a pipe would block the load for ever, a device like /dev/zero would never end, and an
// absolute or "../" path would read outside the game.
bool GameFolderFile(const char* name) {
    namespace fs = std::filesystem;
    if (!name || !*name) return false;
    const fs::path path = fs::path(plat::NormPath(name)).lexically_normal();
    if (path.is_absolute() || path.empty() || *path.begin() == "..") return false;
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool InRange(long long v, long long lo, long long hi) {
    return v >= lo && v <= hi;
}

// A draw position from float arithmetic, kept where the int conversion is defined.
int ToScreen(float v) {
    if (!(v > -1.0e9f)) return -1000000000;
    if (!(v < 1.0e9f)) return 1000000000;
    return int(v);
}

}  // namespace

size_t UnescapePercents(const char* text, char* out, size_t size) {
    return UnescapeInto(text, out, size);
}
size_t UnescapePercents(const wchar_t* text, wchar_t* out, size_t size) {
    return UnescapeInto(text, out, size);
}

JFONT::~JFONT() {
    delete page;
    page = nullptr;
}

void JFONT::LoadFont(const char* name) {
    if (!name) name = "";
    plat::LogLineOf("loading font ", name);

    pugi::xml_document doc;
    if (!GameFolderFile(name)) {
        plat::LogLineOf("font ", name, ": not a file in the game folder");
        plat::LogLineOf("Cant open file ", name, "Font not loaded ");
    } else if (std::string bytes; !plat::ReadAll(plat::NormPath(name), bytes, plat::kMaxDataFileBytes) ||
                                  !doc.load_buffer(bytes.data(), bytes.size())) {
        plat::LogLineOf("Cant open file ", name, "Font not loaded ");
        doc.reset();
    }
    pugi::xml_node root = doc.first_child();

    size = root.first_child().attribute("size").as_int();
    if (!InRange(size, 0, kMaxFontMetric)) {
        plat::LogLineOf("font ", name, ": size ", size, " out of range");
        size = 0;
    }
    lineHeight = size;
    if (lineHeight == 0) plat::LogLine("size==0!!!");
    spacing = lineHeight / 4;

    delete page;  // a second LoadFont replaces the page instead of leaking it
    // With no pack selected the page is a file of the game folder, held to the same rule.
    const char* pageName = root.child("pages").first_child().attribute("file").as_string();
    if (!fileSys.chPackName && !GameFolderFile(pageName)) {
        plat::LogLineOf("font ", name, ": page '", pageName, "' is not a file in the game folder");
        pageName = "";
    }
    page = new JSPRITE(pageName);
    page->quad.blend = 1;
    render = page->render;
    // Glyph rectangles must lie on the page (any page size when the page did not load).
    const bool pageLoaded = render && page->quad.tex && page->quad.tex != render->GetDefaultTexture();
    const long long pageW = pageLoaded ? page->imageWidth : plat::kMaxImageSide;
    const long long pageH = pageLoaded ? page->imageHeight : plat::kMaxImageSide;
    int refused = 0;

    glyphs.clear();
    byCode.clear();
    glyphCount = 0;
    // A failed page load still records a size; never divide by zero for a broken one.
    const float pw = page->imageWidth > 0 ? float(page->imageWidth) : 1.0f;
    const float ph = page->imageHeight > 0 ? float(page->imageHeight) : 1.0f;
    pugi::xml_node chars = root.child("chars");
    for (pugi::xml_node c = chars.first_child(); c; c = c.next_sibling("char")) {
        JFONT_GLYPH g;
        g.code = c.attribute("id").as_int();
        const int x = c.attribute("x").as_int();
        const int y = c.attribute("y").as_int();
        g.width = c.attribute("width").as_int();
        g.height = c.attribute("height").as_int();
        g.xoffset = c.attribute("xoffset").as_int();
        g.yoffset = c.attribute("yoffset").as_int();
        if (!InRange(x, 0, pageW) || !InRange(y, 0, pageH) || !InRange(g.width, 0, pageW - x) ||
            !InRange(g.height, 0, pageH - y) || !InRange(g.xoffset, -kMaxFontMetric, kMaxFontMetric) ||
            !InRange(g.yoffset, -kMaxFontMetric, kMaxFontMetric)) {
            ++refused;
            continue;
        }
        g.u0 = float(x) / pw;
        g.v0 = float(y) / ph;
        g.u1 = float(x + g.width) / pw;
        g.v1 = float(y + g.height) / ph;
        byCode[g.code] = glyphs.size();
        glyphs.push_back(g);
        ++glyphCount;
    }
    if (refused > 0)
        plat::LogLineOf("font ", name, ": ", refused, " glyphs outside the page refused");
    if (glyphCount != chars.attribute("count").as_int())
        plat::LogLineOf("Count chars ", glyphCount, " not concide with chars count");

    page->SetSize(lineHeight, lineHeight);
    page->SetPivot(0, 0);
    page->quad.depth = 100;
    align = FONT_TOP_LEFT;
    plat::LogLine("fontLoaded");
}

const JFONT_GLYPH* JFONT::FindGlyph(int code) const {
    auto it = byCode.find(code);
    return it == byCode.end() ? nullptr : &glyphs[it->second];
}

std::vector<const JFONT_GLYPH*> JFONT::GlyphList() const {
    std::vector<const JFONT_GLYPH*> list;
    list.reserve(glyphs.size());
    for (auto it = glyphs.rbegin(); it != glyphs.rend(); ++it) list.push_back(&*it);
    return list;
}

int JFONT::GlyphWidth(int code) const {
    const JFONT_GLYPH* g = FindGlyph(code);
    return g ? g->width : 0;
}

int JFONT::Advance(int code) const {
    // Summed wide: a spacing from a damaged table may sit at either end of int.
    return int(std::clamp<long long>((long long)GlyphWidth(code) + spacing, 0, INT_MAX));
}

int JFONT::LineWidthW(const wchar_t* text) const {
    long long w = 0;
    if (!text) return 0;
    // Summed wide: a long text must not overflow the measure.
    for (const wchar_t* p = text; *p && *p != L'\n'; ++p) w += Advance(int(*p));
    return int(std::min<long long>(w, 1000000000));
}

int JFONT::InkWidthW(const wchar_t* text) const {
    long long pen = 0, right = 0;
    if (!text) return 0;
    for (const wchar_t* p = text; *p && *p != L'\n'; ++p) {
        if (FindGlyph(int(*p))) right = std::max(right, pen + GlyphWidth(int(*p)));
        pen += Advance(int(*p));
    }
    return int(std::min<long long>(right, 1000000000));
}

const wchar_t* JFONT::Wide(const char* utf8) const {
    for (const Converted& c : converted)
        if (c.utf8 == utf8) return c.wide.c_str();
    Converted& c = converted[convertedNext];
    convertedNext = (convertedNext + 1) % kConverted;
    c.utf8 = utf8;
    c.wide = pugi::as_wide(utf8);
    return c.wide.c_str();
}

int JFONT::TextWidth(const char* utf8) const {
    if (!utf8) return 0;
    return LineWidthW(Wide(utf8));
}

int JFONT::TextHeight(const char* text) const {
    int lines = 1;
    if (text)
        for (const char* p = text; *p; ++p)
            if (*p == '\n') ++lines;
    return lines * lineHeight;
}

int JFONT::DrawGlyph(int code, int x, int y) {
    const JFONT_GLYPH* g = FindGlyph(code);
    if (!g || !page) return 0;
    page->x = float(x);
    page->y = float(y) + float(g->yoffset);
    page->SetUV(g->u0, g->v0, g->u1, g->v1);
    page->SetSize(g->width, g->height);
    page->Draw(0);
    return g->width;
}

void JFONT::DrawTextW(int x, int y, const wchar_t* text) {
    if (text && page) {
        const float sx = page->sx;
        const float sy = page->sy;
        const int L = lineHeight;
        const bool measured = align == FONT_CENTRE || align == FONT_TOP_RIGHT ||
                              align == FONT_BOTTOM_RIGHT || align == FONT_RIGHT_MIDDLE;
        const int lw = measured ? LineWidthW(text) : 0;
        int ox = 0, oy = 0;
        switch (align) {
            case FONT_CENTRE:
                ox = ToScreen(float(lw / 2) * sx);
                oy = ToScreen(0.5f * float(L) * sy);
                break;
            case FONT_TOP_RIGHT:
                ox = lw;
                oy = ToScreen(sy);
                break;
            case FONT_BOTTOM_RIGHT:
                ox = lw;
                oy = ToScreen(float(L) * sy);
                break;
            case FONT_LEFT_MIDDLE:
                oy = ToScreen(0.5f * float(L) * sy);
                break;
            case FONT_RIGHT_MIDDLE:
                ox = lw;
                oy = ToScreen(0.5f * float(L) * sy);
                break;
            default:
                break;
        }
        long long a = 0, n = 0;
        for (const wchar_t* p = text; *p; ++p) {
            if (*p == L'\n') {
                ++n;
                a = 0;
                continue;
            }
            // The pen moves as the text measures (Advance): never backwards, so a negative
            // spacing cannot pull text over itself where glyphs are missing.
            DrawGlyph(int(*p), ToScreen(float(a) * sx + float(x) - float(ox)),
                      ToScreen(float(n * L) * sy + float(y) - float(oy)));
            a += Advance(int(*p));
        }
    }
    align = FONT_TOP_LEFT;
}

void JFONT::DrawText(int x, int y, const char* utf8) {
    if (!utf8) utf8 = "";
    DrawTextW(x, y, Wide(utf8));
}

void JFONT::DrawTextFitted(int x, int y, const char* utf8, int maxWidth) {
    // One line: a name is a folder name, which may hold newlines; like every code without a
    // glyph they take no room.
    std::wstring line = Wide(utf8 ? utf8 : "");
    std::erase(line, L'\n');
    const int anchor = align;
    const float sx = page ? page->sx : 1.0f, sy = page ? page->sy : 1.0f;
    const double measured = LineWidthW(line.c_str()), ink = InkWidthW(line.c_str());
    // The largest scale at which the glyphs' ink stays in the box, with `slack` pixels kept for
    // the truncation of scaled positions. The centre anchor stands half the measured width left
    // of x; the ink may reach past the measured end by the last glyph's overhang.
    auto largest = [&](double slack) {
        const double inf = 1.0e30, W = double(maxWidth);
        switch (anchor) {
            case FONT_CENTRE: {
                const double half = double(int(measured) / 2), reach = ink - half;
                return std::min(half > 0 ? W / 2.0 / half : inf,
                                reach > 0 ? (W / 2.0 - slack) / reach : inf);
            }
            case FONT_TOP_RIGHT:
            case FONT_BOTTOM_RIGHT:
            case FONT_RIGHT_MIDDLE:
                return measured > 0 ? (W - slack) / measured : inf;
            default:
                return ink > 0 ? (W - slack) / ink : inf;
        }
    };
    if (!page || maxWidth <= 0 || largest(0.0) >= double(sx)) {
        DrawTextW(x, y, line.c_str());
        return;
    }
    const float s = std::max(0.0f, float(largest(1.0)) / sx);
    // Right anchors stand the unscaled width left of x: moved so the smaller line ends at x.
    if (anchor == FONT_TOP_RIGHT || anchor == FONT_BOTTOM_RIGHT || anchor == FONT_RIGHT_MIDDLE)
        x += int(measured) - int(std::ceil(measured * double(sx * s)));
    page->sx = sx * s;
    page->sy = sy * s;
    if (render) render->SetFilter(true);
    DrawTextW(x, y, line.c_str());
    if (render) render->SetFilter(false);
    page->sx = sx;
    page->sy = sy;
}

void JFONT::DrawLiteral(int x, int y, const char* text) {
    UnescapePercents(text, textBuf, kPrintLimit);
    DrawText(x, y, textBuf);
}

void JFONT::DrawLiteralW(int x, int y, const wchar_t* text) {
    UnescapePercents(text, wideBuf, kTextBuffer);
    DrawTextW(x, y, wideBuf);
}

void JFONT::DrawFormatted(int x, int y, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    if (!format || std::vsnprintf(textBuf, kPrintLimit, format, ap) < 0) textBuf[0] = 0;
    va_end(ap);
    DrawText(x, y, textBuf);
}

void JFONT::DrawFormattedW(int x, int y, const wchar_t* format, ...) {
    va_list ap;
    va_start(ap, format);
    // On overflow vswprintf reports failure without promising a terminated buffer.
    if (std::vswprintf(wideBuf, kTextBuffer, format ? format : L"", ap) < 0)
        wideBuf[kTextBuffer - 1] = 0;
    va_end(ap);
    DrawTextW(x, y, wideBuf);
}

void JFONT::DrawGlyphTable(float x, float y) {
    int i = 0;
    for (const JFONT_GLYPH* g : GlyphList()) {
        const int col = i % 21, row = i / 21;
        DrawGlyph(g->code, int(x + float(col * lineHeight)),
                  int(y + 15.0f + float(row * lineHeight)));
        ++i;
    }
}

namespace {

void MeasureInto(NUMBER_LABEL* label) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", label->number);
    const JFONT* f = fontMain;
    label->height = (f ? f->TextHeight(text) : 0) + 8;
    label->numberWidth = (f ? f->TextWidth(text) : 0) + 30;
    label->percentWidth = 0;
    if (label->percent >= 0) {
        std::snprintf(text, sizeof text, "%d", label->percent);
        label->percentWidth = (f ? f->TextWidth(text) : 0) + 10;
    }
}

}  // namespace

void SetNumberLabel(NUMBER_LABEL* label, int number, int percent, unsigned char flag) {
    if (!label) return;
    label->number = number;
    label->percent = percent;
    label->flag = flag;
    MeasureInto(label);
}

void MeasureNumberLabel(NUMBER_LABEL* label) {
    if (label) MeasureInto(label);
}

void SetPercentLabel(NUMBER_LABEL* label, int percent) {
    if (!label) return;
    label->percent = percent;
    // Every badge is as wide as the widest value it can show.
    if (percent >= 0) label->percentWidth = (fontMain ? fontMain->TextWidth("99%%") : 0) + 10;
}
