// Bitmap fonts on the null backend: what a ".fnt" descriptor yields, how text is measured, where
// each alignment puts the glyphs, and that texts without arguments never act as printf formats.
#include "ST/font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "ST/filesys.h"
#include "ST/sprite.h"
#include "textfx_env.h"
#include "unit/utf8_append.h"

using textfx_test::TextFxTest;

namespace {

std::string Descriptor(const std::string& first, const std::string& chars,
                       const std::string& page = "tiny_0.png") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<font>\n" + first +
           "\n<pages><page id=\"0\" file=\"" + page + "\"/></pages>\n" + chars + "\n</font>\n";
}

// Every printable ASCII glyph with a width of (code - 28) on the tiny page, so the width of a
// drawn quad tells which character it was.
std::string AsciiDescriptor() {
    std::string chars = "<chars count=\"95\">";
    for (int c = 32; c < 127; ++c)
        chars += "<char id=\"" + std::to_string(c) + "\" x=\"0\" y=\"0\" width=\"" +
                 std::to_string(c - 28) + "\" height=\"16\"/>";
    chars += "</chars>";
    return Descriptor("<info size=\"16\"/>", chars);
}

class FontTest : public TextFxTest {
  protected:
    // The characters drawn since the last clear, read back from the quads' widths.
    static std::string DrawnAscii() {
        std::string s;
        for (const auto& d : Draws()) s += char(int(textfx_test::Width(d) + 0.5f) + 28);
        return s;
    }
    JFONT* Load(const char* name) {
        font = std::make_unique<JFONT>();
        font->LoadFont(name);
        Draws().clear();
        return font.get();
    }
    std::unique_ptr<JFONT> font;
};

struct DescriptorCase {
    const char* what;
    std::string xml;
    int glyphs;
    int size;
    std::vector<std::pair<int, int>> widths;  // code -> expected GlyphWidth
    std::vector<std::string> logged;
};

TEST_F(FontTest, DescriptorsAsRead) {
    const DescriptorCase cases[] = {
        {"count differs from the glyphs present: logged, all used",
         Descriptor("<info size=\"16\"/>",
                    "<chars count=\"3\"><char id=\"65\" width=\"5\"/><char id=\"66\" width=\"6\"/>"
                    "<char id=\"67\" width=\"7\"/><char id=\"68\" width=\"8\"/></chars>"),
         4,
         16,
         {{65, 5}, {66, 6}, {67, 7}, {68, 8}},
         {"Count chars 4 not concide with chars count"}},
        {"duplicate id: the later one wins",
         Descriptor("<info size=\"16\"/>",
                    "<chars count=\"2\"><char id=\"65\" width=\"5\"/><char id=\"65\" "
                    "width=\"9\"/></chars>"),
         2,
         16,
         {{65, 9}},
         {}},
        {"first child of chars read whatever its name; other names skipped after it",
         Descriptor("<info size=\"12\"/>",
                    "<chars count=\"3\"><glyph id=\"1\" width=\"3\"/><char id=\"2\" width=\"4\"/>"
                    "<kerning id=\"3\" width=\"5\"/><char id=\"4\" width=\"6\"/></chars>"),
         3,
         12,
         {{1, 3}, {2, 4}, {3, 0}, {4, 6}},
         {}},
        {"size from the root's first child whatever its name",
         Descriptor("<common size=\"20\"/><info size=\"16\"/>",
                    "<chars count=\"1\"><char id=\"65\" width=\"5\"/></chars>"),
         1,
         20,
         {{65, 5}},
         {}},
        {"no size: logged, spacing 0",
         Descriptor("<info face=\"x\"/>",
                    "<chars count=\"1\"><char id=\"65\" width=\"5\"/></chars>"),
         1,
         0,
         {{65, 5}},
         {"size==0!!!"}},
        {"missing attributes read as 0",
         Descriptor("<info size=\"8\"/>", "<chars count=\"1\"><char id=\"65\"/></chars>"),
         1,
         8,
         {{65, 0}, {66, 0}},
         {}},
    };
    for (const DescriptorCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("case.fnt", c.xml);
        testing::internal::CaptureStdout();
        JFONT* f = Load("case.fnt");
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(f->glyphCount, c.glyphs);
        EXPECT_EQ(f->size, c.size);
        EXPECT_EQ(f->lineHeight, c.size);
        EXPECT_EQ(f->spacing, c.size / 4);
        for (auto [code, w] : c.widths) EXPECT_EQ(f->GlyphWidth(code), w) << "code " << code;
        EXPECT_NE(log.find("loading font case.fnt\n"), std::string::npos) << log;
        EXPECT_NE(log.find("fontLoaded\n"), std::string::npos) << log;
        for (const std::string& line : c.logged)
            EXPECT_NE(log.find(line), std::string::npos) << log;
        EXPECT_EQ(f->align, 1);
    }
}

TEST_F(FontTest, GlyphRectangleIsAFractionOfThePage) {
    JFONT* f = Load("tiny.fnt");
    ASSERT_EQ(f->glyphCount, 13);
    const JFONT_GLYPH* g = f->FindGlyph(0x041F);  // П: x 84, y 2, 12 x 16 on a 256 x 32 page
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->u0, 84.0f / 256);
    EXPECT_FLOAT_EQ(g->v0, 2.0f / 32);
    EXPECT_FLOAT_EQ(g->u1, 96.0f / 256);
    EXPECT_FLOAT_EQ(g->v1, 18.0f / 32);
    EXPECT_EQ(f->page->quad.blend, 1);
    EXPECT_EQ(f->page->quad.depth, 100);
    EXPECT_EQ(f->page->pivotX, 0);
    EXPECT_EQ(f->page->pivotY, 0);
}

TEST_F(FontTest, UnreadableDescriptorGivesAFontThatDrawsNothing) {
    testing::internal::CaptureStdout();
    JFONT* f = Load("no such.fnt");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Cant open file no such.fntFont not loaded \n"), std::string::npos) << log;
    EXPECT_NE(log.find("size==0!!!\n"), std::string::npos) << log;
    EXPECT_NE(log.find("fontLoaded\n"), std::string::npos) << log;
    EXPECT_EQ(f->glyphCount, 0);
    EXPECT_EQ(f->lineHeight, 0);
    EXPECT_EQ(f->spacing, 0);
    ASSERT_NE(f->page, nullptr);
    EXPECT_EQ(f->page->quad.tex, JINNAME->GetDefaultTexture());
    f->DrawText(10, 10, "Hello");
    f->DrawPrintf(10, 10, "%d", 5);
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(f->TextWidth("Hello"), 0);
}

// tiny.fnt: size 16, spacing 4; H e o and the Cyrillic letters 12 wide, l 8, ! 4, space 8.
TEST_F(FontTest, Measuring) {
    JFONT* f = Load("tiny.fnt");
    ASSERT_EQ(f->spacing, 4);
    struct {
        const char* text;
        int width;
        int height;
    } cases[] = {
        {"", 0, 16},
        {"Hello", 12 + 12 + 8 + 8 + 12 + 5 * 4, 16},
        {"He\nll", 2 * (12 + 4), 32},  // the first line only
        {"\nHello", 0, 32},
        {"He\n\nl", 32, 48},         // two newline bytes: three lines
        {"H?", 12 + 4 + 0 + 4, 16},  // no glyph: 0 plus the spacing
        {"Привет", 6 * (12 + 4), 16},
        {"Hi Привет!", (12 + 4) + 4 + (8 + 4) + 6 * 16 + (4 + 4), 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(f->TextWidth(c.text), c.width);
        EXPECT_EQ(f->TextHeight(c.text), c.height);
    }
    // An owner that raises the line height for a while measures with it; the size stays.
    f->lineHeight = int(1.5 * f->size);
    EXPECT_EQ(f->TextHeight("a\nb"), 48);
    EXPECT_EQ(f->size, 16);
}

TEST_F(FontTest, EveryAlignmentPlacesTheFirstGlyphOfEachLine) {
    JFONT* f = Load("tiny.fnt");
    // "He\nl" at (100, 50): first line 32 wide, line height 16.
    struct {
        int code;
        float scale;
        int x1, y1;  // H
        int x2, y2;  // l on the second line
    } cases[] = {
        {0, 1, 84, 42, 84, 58},
        {1, 1, 100, 50, 100, 66},
        {2, 1, 68, 49, 68, 65},
        {4, 1, 68, 34, 68, 50},
        {7, 1, 100, 42, 100, 58},
        {8, 1, 68, 42, 68, 58},
        {3, 1, 100, 50, 100, 66},
        {5, 1, 100, 50, 100, 66},
        {6, 1, 100, 50, 100, 66},
        // At scale 2 the centre scales half the width; right anchors use the unscaled width.
        {0, 2, 68, 34, 68, 66},
        {1, 2, 100, 50, 100, 82},
        {2, 2, 68, 48, 68, 80},
        {4, 2, 68, 18, 68, 50},
        {7, 2, 100, 34, 100, 66},
        {8, 2, 68, 34, 68, 66},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " scale " << c.scale);
        f->page->sx = f->page->sy = c.scale;
        Draws().clear();
        f->align = c.code;
        f->DrawText(100, 50, "He\nl");
        ASSERT_EQ(Draws().size(), 3u);
        EXPECT_FLOAT_EQ(textfx_test::TopLeft(Draws()[0]).x, float(c.x1));
        EXPECT_FLOAT_EQ(textfx_test::TopLeft(Draws()[0]).y, float(c.y1));
        EXPECT_FLOAT_EQ(textfx_test::TopLeft(Draws()[2]).x, float(c.x2));
        EXPECT_FLOAT_EQ(textfx_test::TopLeft(Draws()[2]).y, float(c.y2));
        EXPECT_FLOAT_EQ(textfx_test::Width(Draws()[0]), 12 * c.scale);
        EXPECT_EQ(f->align, 1) << "alignment lasts one draw";
    }
}

TEST_F(FontTest, GlyphYOffsetAndMissingGlyphAdvance) {
    JFONT* f = Load("tiny.fnt");
    f->DrawText(10, 20, "H?!");  // '?' has no glyph: nothing drawn, the pen moves by the spacing
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_FLOAT_EQ(textfx_test::TopLeft(Draws()[1]).x, 10 + 16 + 4);
    EXPECT_FLOAT_EQ(textfx_test::TopLeft(Draws()[1]).y, 20 + 2);  // '!' sits 2 px lower
}

TEST_F(FontTest, TextWithoutArgumentsIsNeverAFormat) {
    WriteFile("ascii.fnt", AsciiDescriptor());
    JFONT* f = Load("ascii.fnt");
    struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"100%%", "100%"},
        {"%s%n%d%x", "%s%n%d%x"},  // read as conversions these would crash or write memory
        {"50%", "50%"},
        {"%", "%"},
        {"%%%", "%%"},
        {"a%%%%b", "a%%b"},
        {"Player %s 99%%", "Player %s 99%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Draws().clear();
        f->DrawPrintf(0, 0, c.text);
        EXPECT_EQ(DrawnAscii(), c.shown);
    }
    Draws().clear();
    f->DrawPrintf(0, 0, "%d%% of %s", 42, "all");
    EXPECT_EQ(DrawnAscii(), "42% of all");
}

// Texts are converted once and kept by what they say: a buffer written again in place, a number
// that changes, more texts than are kept, each draws and measures as it reads now.
TEST_F(FontTest, TextsDrawnAgainShowWhatTheySayNow) {
    WriteFile("ascii.fnt", AsciiDescriptor());
    JFONT* f = Load("ascii.fnt");
    char buffer[32] = "Score 10";
    std::vector<std::pair<std::string, std::string>> steps;  // (what to draw, "" = buffer)
    steps.push_back({"", "Score 10"});
    steps.push_back({"", "Score 10"});
    steps.push_back({"*", "Score 11"});  // the buffer written in place
    steps.push_back({"", "Score 11"});
    for (int i = 0; i < 40; ++i) {
        // Appended, not "t" + a temporary: GCC 12 at -O3 warns inside that operator (bug 105651).
        std::string t = "t";
        t += std::to_string(i);
        steps.push_back({t, t});
    }
    steps.push_back({"", "Score 11"});
    steps.push_back({"t0", "t0"});
    steps.push_back({"t0 ", "t0 "});
    steps.push_back({"t", "t"});
    steps.push_back({"#", ""});
    for (const auto& [text, shown] : steps) {
        SCOPED_TRACE(text);
        const char* drawn = text == "#" ? "" : text.empty() ? buffer : text.c_str();
        if (text == "*") {
            std::snprintf(buffer, sizeof buffer, "Score %d", 11);
            drawn = buffer;
        }
        Draws().clear();
        f->DrawText(0, 0, drawn);
        EXPECT_EQ(DrawnAscii(), shown);
        int width = 0;
        for (char c : shown) width += (c - 28) + f->spacing;
        EXPECT_EQ(f->TextWidth(drawn), width);
    }
    Draws().clear();
    f->DrawPrintf(0, 0, "%d", 41);
    f->DrawPrintf(0, 0, "%d", 42);
    EXPECT_EQ(DrawnAscii(), "4142");
}

TEST_F(FontTest, PrintedTextIsCutAt595Bytes) {
    WriteFile("ascii.fnt", AsciiDescriptor());
    JFONT* f = Load("ascii.fnt");
    const std::string longText(700, 'a');
    f->DrawPrintf(0, 0, "%s", longText.c_str());
    EXPECT_EQ(Draws().size(), 595u);
    Draws().clear();
    f->DrawPrintf(0, 0, longText.c_str());
    EXPECT_EQ(Draws().size(), 595u);
}

TEST_F(FontTest, WideTextIsBoundedAndSafeToo) {
    WriteFile("ascii.fnt", AsciiDescriptor());
    JFONT* f = Load("ascii.fnt");
    f->DrawPrintfW(0, 0, L"%s%n 5%%");
    EXPECT_EQ(DrawnAscii(), "%s%n 5%");
    Draws().clear();
    f->DrawPrintfW(0, 0, L"%d%%", 7);
    EXPECT_EQ(DrawnAscii(), "7%");
    const std::wstring longText(700, L'a');
    Draws().clear();
    f->DrawPrintfW(0, 0, L"%ls", longText.c_str());
    EXPECT_EQ(Draws().size(), 599u);
    Draws().clear();
    f->DrawPrintfW(0, 0, longText.c_str());
    EXPECT_EQ(Draws().size(), 599u);
}

TEST_F(FontTest, GlyphTableRowsOf21) {
    WriteFile("ascii.fnt", AsciiDescriptor());
    JFONT* f = Load("ascii.fnt");
    f->DrawGlyphTable(10, 20);
    ASSERT_EQ(Draws().size(), 95u);
    // List order: the glyph read last comes first.
    EXPECT_FLOAT_EQ(textfx_test::Width(Draws()[0]), 126 - 28);
    EXPECT_FLOAT_EQ(textfx_test::TopLeft(Draws()[0]).x, 10);
    EXPECT_FLOAT_EQ(textfx_test::TopLeft(Draws()[0]).y, 35);
    EXPECT_FLOAT_EQ(textfx_test::TopLeft(Draws()[20]).x, 10 + 20 * 16);
    EXPECT_FLOAT_EQ(textfx_test::TopLeft(Draws()[21]).x, 10);
    EXPECT_FLOAT_EQ(textfx_test::TopLeft(Draws()[21]).y, 35 + 16);
}

// The fonts the data generator writes into the game folder, read as the loading thread reads
// them: descriptors from the working folder, pages from the fonts pack.
TEST_F(FontTest, GameFontsLoadWithTheirPagesAndCoverTheTexts) {
    const std::filesystem::path game = PELMORA_GAME_DIR;
    if (!std::filesystem::exists(game / "Font_big.fnt") ||
        !std::filesystem::exists(game / "DATA" / "fonts"))
        GTEST_SKIP() << "no generated game folder at " << game;
    std::filesystem::current_path(game);
    struct {
        const char* name;
        const char* covers;
    } fonts[] = {
        {"Font_big.fnt", "Счёт: 0123456789 % | Добро пожаловать, Игрок! ЁЖЩЪЭЮЯ"},
        {"PuzzleComix.fnt", "Пейзажи Узоры Космос Абстракция (x) 99% abcXYZ ёЁ"},
        {"numbers.fnt", "+-0123456789 "},
    };
    for (const auto& c : fonts) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        JFONT* f = [&] {
            PACK_SCOPE fontsPack("DATA/fonts");
            return Load(c.name);
        }();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_GT(f->size, 0);
        EXPECT_EQ(log.find("not concide"), std::string::npos) << log;
        EXPECT_NE(f->page->quad.tex, JINNAME->GetDefaultTexture())
            << "page missing from DATA/fonts";
        for (wchar_t ch : pugi::as_wide(c.covers))
            EXPECT_NE(f->FindGlyph(int(ch)), nullptr) << "U+" << std::hex << int(ch);
    }
}

TEST_F(FontTest, NumberAndPercentLabels) {
    WriteFile("ascii.fnt", AsciiDescriptor());
    JFONT* f = Load("ascii.fnt");  // spacing 4; '1' is 21 wide, '2' 22, '9' 29, '%' 9
    JFONT* saved = fontMain;
    fontMain = f;
    NUMBER_LABEL label;
    SetNumberLabel(&label, 12, 9, 1);
    EXPECT_EQ(label.number, 12);
    EXPECT_EQ(label.percent, 9);
    EXPECT_EQ(label.flag, 1);
    EXPECT_EQ(label.height, 16 + 8);
    EXPECT_EQ(label.numberWidth, (21 + 4) + (22 + 4) + 30);
    EXPECT_EQ(label.percentWidth, (29 + 4) + 10);

    SetNumberLabel(&label, 1, -1, 0);
    EXPECT_EQ(label.percentWidth, 0);

    SetPercentLabel(&label, 3);  // measured as the literal "99%%", whatever the value
    const int wide = 2 * (29 + 4) + 2 * (9 + 4) + 10;
    EXPECT_EQ(label.percentWidth, wide);
    SetPercentLabel(&label, -1);
    EXPECT_EQ(label.percent, -1);
    EXPECT_EQ(label.percentWidth, wide);
    fontMain = saved;
}

}  // namespace

// Names a player folder can hold that the game's fonts cannot draw: zero-width spaces, a letter
// the font lacks under sixty combining marks, bytes that are not UTF-8 (overlong forms pugixml
// reads as letters among stray bytes it drops), newlines, the longest name in the widest letter.
// Measured and drawn with the game's own fonts and spacings, the pen never moves back, drawing
// ends where measuring says, and a fitted name keeps every glyph inside its box.
TEST_F(FontTest, NamesTheFontCannotDrawStayInTheirBox) {
    const std::filesystem::path game = PELMORA_GAME_DIR;
    if (!std::filesystem::exists(game / "PuzzleComix.fnt") || !std::filesystem::exists(game / "DATA" / "fonts"))
        GTEST_SKIP() << "no generated game folder at " << game;
    std::filesystem::current_path(game);

    std::string zeroWidth;
    for (int i = 0; i < 80; ++i) zeroWidth += "\u200B";
    std::string marks = "\u03A9";
    for (int i = 0; i < 60; ++i) AppendUtf8(marks, 0x300 + i % 0x30);
    marks += "xxxx";
    std::string invalid;
    for (int i = 0; i < 30; ++i) invalid += "\xC1\x97";  // overlong 'W'
    const char stray[] = "\x80\xBF\xFE\xFF\xC3\xE2\x82\xF0\x9F\x98\xED\xA0\x80\xF4\x90\x80\x80\xF8\x88"
                         "\x80\x80\x80\xC0\xAF\xE0\x80\xAF\xFC\x84\x80\x80\x80\x80\xC1\xBF";
    invalid += std::string(stray, sizeof stray - 1);
    ASSERT_EQ(invalid.size(), 95u);
    std::string widest;
    for (int i = 0; i < 127; ++i) widest += "Ж";
    widest += "W";

    struct {
        const char* what;
        std::string name;
    } const names[] = {
        {"80 zero-width spaces", zeroWidth},
        {"omega, 60 combining marks, xxxx", marks},
        {"95 bytes of invalid UTF-8", invalid},
        {"newlines", "Ann\nBob\nCid"},
        {"255 bytes of the widest letter", widest},
    };
    struct {
        const char* font;
        int spacing;  // the tables' default for it
    } const fonts[] = {{"PuzzleComix.fnt", -6}, {"Font_big.fnt", -8}};
    for (const auto& fc : fonts) {
        JFONT* f = [&] {
            PACK_SCOPE fontsPack("DATA/fonts");
            return Load(fc.font);
        }();
        f->spacing = fc.spacing;
        for (const auto& n : names) {
            SCOPED_TRACE(std::string(fc.font) + ": " + n.what);
            const std::wstring wide = pugi::as_wide(n.name.c_str());
            EXPECT_GE(f->TextWidth(n.name.c_str()), 0);
            EXPECT_GE(f->InkWidthW(wide.c_str()), f->TextWidth(n.name.c_str()));

            // Drawn from the left: every glyph right of the one before, and a mark drawn after
            // the first line stands where measuring ends.
            Draws().clear();
            f->DrawText(100, 50, (n.name.substr(0, n.name.find('\n')) + "|").c_str());
            ASSERT_FALSE(Draws().empty());
            for (size_t i = 1; i < Draws().size(); ++i)
                EXPECT_GE(textfx_test::TopLeft(Draws()[i]).x, textfx_test::TopLeft(Draws()[i - 1]).x) << i;
            EXPECT_FLOAT_EQ(textfx_test::TopLeft(Draws().back()).x,
                            float(100 + f->TextWidth(n.name.c_str())));

            // Fitted into boxes of 120 and 300 pixels, from the left and centred: one line, every
            // glyph inside.
            for (const int box : {120, 300})
                for (const int anchor : {FONT_LEFT_MIDDLE, FONT_CENTRE}) {
                    SCOPED_TRACE(testing::Message() << box << " px, anchor " << anchor);
                    Draws().clear();
                    f->align = anchor;
                    f->DrawTextFitted(500, 50, n.name.c_str(), box);
                    const float x0 = anchor == FONT_CENTRE ? 500.0f - float(box) / 2 : 500.0f;
                    const float y0 = textfx_test::TopLeft(Draws().empty() ? plat::gpu::DrawRecord() : Draws()[0]).y;
                    for (const auto& d : Draws()) {
                        const float left = textfx_test::TopLeft(d).x;
                        EXPECT_GE(left, x0 - 0.01f);
                        EXPECT_LE(left + textfx_test::Width(d), x0 + float(box) + 0.01f);
                        EXPECT_FLOAT_EQ(textfx_test::TopLeft(d).y, y0) << "one line";
                    }
                    EXPECT_EQ(f->page->sx, 1.0f) << "the page's scale is back";
                }
        }
    }
}
