// Bitmap fonts: a ".fnt" XML descriptor (read from the working folder) lists
// glyph rectangles on one page image (read through the page sprite, so from the
// selected pack). Alignment is one-shot (back to top-left after every draw) and
// the text colour is the page sprite's colour; one font serves one thread at a time.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

class JGRAFIX;
class JSPRITE;

// One glyph of the page: texture rectangle in 0..1 of the page, box in pixels.
struct JFONT_GLYPH {
    int code = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0;
    int xoffset = 0;  // read, never used when drawing
    int yoffset = 0;  // added to the glyph's top, unscaled
};

// Anchor codes of JFONT::align; any other code draws as top-left.
enum : int {
    FONT_CENTRE = 0,
    FONT_TOP_LEFT = 1,
    FONT_TOP_RIGHT = 2,
    FONT_BOTTOM_RIGHT = 4,
    FONT_LEFT_MIDDLE = 7,
    FONT_RIGHT_MIDDLE = 8,
};

class JFONT {
  public:
    static constexpr int kTextBuffer = 600;
    static constexpr int kPrintLimit = 596;  // vsnprintf limit: at most 595 bytes survive

    JGRAFIX* render = nullptr;  // the page sprite's renderer
    int size = 0;               // descriptor size as read; owners restore lineHeight from it
    int lineHeight = 0;         // line advance and vertical anchors; owners may change it
    int glyphCount = 0;
    int spacing = 0;            // added after every glyph, may be negative
    JSPRITE* page = nullptr;    // owned; its colour, scale and blend apply to all text
    int align = FONT_TOP_LEFT;  // anchor of the next draw only

    JFONT() = default;
    JFONT(const JFONT&) = delete;
    JFONT& operator=(const JFONT&) = delete;
    ~JFONT();

    // Reads the descriptor `name` (a file relative to the working folder) and its
    // page image (through JSPRITE by name). An unreadable descriptor still leaves a
    // usable font that measures 0 and draws nothing; the failure is logged.
    void LoadFont(const char* name);

    // Width in pixels of the glyph `code`, 0 when the font has none.
    int GlyphWidth(int code) const;
    // How far the pen moves over `code`: its glyph width plus the spacing, never below 0 (a
    // code without a glyph is 0 wide, so with a negative spacing it takes no room at all).
    int Advance(int code) const;
    // Sum of Advance over the first line of `text`; never negative.
    int LineWidthW(const wchar_t* text) const;
    // Where the glyphs drawn on the first line end, from the pen's start: the measured width
    // plus what the last glyph reaches past its advance (0 when nothing is drawn).
    int InkWidthW(const wchar_t* text) const;
    // LineWidthW of the UTF-8 text converted to wide characters.
    int TextWidth(const char* utf8) const;
    // (1 + newline bytes) x lineHeight.
    int TextHeight(const char* text) const;

    // Draws one glyph with its top-left at (x, y + yoffset); returns its width (0 if none).
    int DrawGlyph(int code, int x, int y);
    // Draw with the current alignment, then reset it to top-left.
    void DrawTextW(int x, int y, const wchar_t* text);
    void DrawText(int x, int y, const char* utf8);
    // DrawText on one line (newlines take no room) kept within a box maxWidth wide: from x for
    // the left anchors, centred on x for the centre, ending at x for the right ones. A line whose
    // glyphs reach past the box is drawn smaller, evenly and smoothly sampled, just enough to
    // fit (a player's name in a box made for shorter ones). The page's scale is back as it was
    // afterwards.
    void DrawTextFitted(int x, int y, const char* utf8, int maxWidth);

    // printf-style text. Called with arguments, `format` is a real printf format;
    // called without, the text is drawn as it stands except that "%%" shows "%",
    // so texts from data files and player names can never be read as conversions.
    // Output beyond 595 bytes (600 wide units) is cut.
    template <class... Args>
    void DrawPrintf(int x, int y, const char* format, Args... args) {
        if constexpr (sizeof...(Args) == 0)
            DrawLiteral(x, y, format);
        else
            DrawFormatted(x, y, format, args...);
    }
    template <class... Args>
    void DrawPrintfW(int x, int y, const wchar_t* format, Args... args) {
        if constexpr (sizeof...(Args) == 0)
            DrawLiteralW(x, y, format);
        else
            DrawFormattedW(x, y, format, args...);
    }

    // Diagnostic: every glyph in rows of 21 cells of lineHeight, from 15 px below y.
    void DrawGlyphTable(float x, float y);

    // Glyphs in lookup-list order (the last one read first).
    std::vector<const JFONT_GLYPH*> GlyphList() const;
    const JFONT_GLYPH* FindGlyph(int code) const;

  private:
    void DrawLiteral(int x, int y, const char* text);
    void DrawLiteralW(int x, int y, const wchar_t* text);
    void DrawFormatted(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void DrawFormattedW(int x, int y, const wchar_t* format, ...);

    // utf8 as wide characters, from the texts lately converted when it is one of them (the same
    // labels come back every frame). Valid until the next call.
    const wchar_t* Wide(const char* utf8) const;

    std::vector<JFONT_GLYPH> glyphs;         // in file order
    std::unordered_map<int, size_t> byCode;  // the later of two equal codes wins
    // Texts lately converted, by their UTF-8 text (never by the address: the format buffers are
    // written again and again); the oldest is replaced.
    struct Converted {
        std::string utf8;
        std::wstring wide;
    };
    static constexpr size_t kConverted = 16;
    mutable Converted converted[kConverted];
    mutable size_t convertedNext = 0;
    char textBuf[kTextBuffer] = {};
    wchar_t wideBuf[kTextBuffer] = {};
};

// The game's long-lived fonts, made by the loading thread, never deleted.
extern JFONT* fontLoading;
extern JFONT* fontMain;
extern JFONT* fontBig;
extern JFONT* fontExpense;

// Sizes of a thumbnail's number badge and percent badge, measured in fontMain.
struct NUMBER_LABEL {
    int percent = -1;  // -1: none
    int number = 0;
    unsigned char flag = 0;  // the picture's rotation option
    int height = 0;
    int numberWidth = 0;
    int percentWidth = 0;  // 0 when there is no percent
};

void SetNumberLabel(NUMBER_LABEL* label, int number, int percent, unsigned char flag);
// Measures the three sizes again from the stored number and percent (fontMain may have changed).
void MeasureNumberLabel(NUMBER_LABEL* label);
void SetPercentLabel(NUMBER_LABEL* label, int percent);

// Copies `text` into `out` (capacity `size`, always terminated) with "%%" turned
// into "%" and every other character kept; returns the length written.
size_t UnescapePercents(const char* text, char* out, size_t size);
size_t UnescapePercents(const wchar_t* text, wchar_t* out, size_t size);
