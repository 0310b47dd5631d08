#include "ST/textbox.h"

#include <iterator>

#include "ST/app.h"
#include "ST/button.h"
#include "ST/font.h"
#include "ST/input.h"
#include "ST/sound.h"
#include "ST/timer.h"
#include "ST/widget_tables.h"
#include "platform/system.h"

namespace {

// Windows virtual-key codes, as the input state counts keys.
constexpr int VK_BACK = 8, VK_RETURN = 13, VK_ESCAPE = 27, VK_LEFT = 37, VK_RIGHT = 39, VK_DELETE = 46;

// A folder name holds at most 255 bytes.
constexpr size_t kMaxNameBytes = 255;

// The first code point of the UTF-16 units typed with the last key; 0 when there is none
// or it is a lone surrogate.
char32_t FirstCodePoint(const char16_t* units, size_t count) {
    if (count == 0 || units[0] == 0) return 0;
    const char32_t a = units[0];
    if (a >= 0xD800 && a <= 0xDBFF) {
        const char32_t b = count > 1 ? units[1] : 0;
        if (b < 0xDC00 || b > 0xDFFF) return 0;
        return 0x10000 + ((a - 0xD800) << 10) + (b - 0xDC00);
    }
    if (a >= 0xDC00 && a <= 0xDFFF) return 0;
    return a;
}

// Blink period of one second: visible, then hidden; at 1 s the time restarts and the caret
// keeps its state for that update.
void Blink(float& t, unsigned char& visible) {
    t += JGAMENAME->timer.GetDelta();
    if (t < 0.5f)
        visible = 1;
    else if (t < 1.0f)
        visible = 0;
    else
        t = 0.0f;
}

size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

}  // namespace

std::string ToUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void TrimRight(std::u32string& text) {
    const size_t end = text.find_last_not_of(U' ');
    text.erase(end == std::u32string::npos ? 0 : end + 1);
}

// ---- JTEXTBOX ----

bool JTEXTBOX::Refused(char32_t c) {
    static constexpr char32_t kRefused[] = U" !\"#$%&'*+,./:;<=>?@[\\]^`{|}~\u2116";
    // Control characters never come from a keyboard's text, but a name must not hold them.
    if (c < 0x20 || c == 0x7F) return true;
    if (c >= 0xD800 && c <= 0xDFFF) return true;
    for (char32_t r : kRefused)
        if (r != 0 && r == c) return true;
    return false;
}

JTEXTBOX::JTEXTBOX(const char* backgroundName, JFONT* textFont) : input(JINPUTNAME), font(textFont) {
    x = float(JGAMENAME->centreX);
    y = float(JGAMENAME->centreY);
    if (font && font->page) cellWidth = int(float(font->lineHeight) * font->page->sx);
    // A font that failed to load measures 0; one pixel keeps the arithmetic defined.
    if (cellWidth < 1) cellWidth = 1;
    maxLength = int(width / float(cellWidth) - 1.0f);
    height = float(cellWidth) * 1.7f;
    background = new JSPRITE(backgroundName);
    background->SetPivot(0, 0);
    PlaceBackground();
}

JTEXTBOX::~JTEXTBOX() { delete background; }

void JTEXTBOX::PlaceBackground() {
    background->x = float(int(x));
    background->y = float(int(y));
    background->SetSize(int(width), int(height));
}

void JTEXTBOX::SetWidth(int w) {
    width = float(w);
    background->SetSize(w, int(height));
    maxLength = int(width / float(cellWidth) - 1.0f);
}

void JTEXTBOX::SetHeight(int h) {
    height = float(h);
    background->SetSize(int(width), h);
}

void JTEXTBOX::Clear() {
    cursor = 0;
    text.clear();
}

int JTEXTBOX::Append(const std::u32string& s) {
    if (int(text.size()) >= maxLength) return 1;
    text += s;
    return 0;
}

int JTEXTBOX::InsertChar(const std::u32string& s, int position) {
    if (int(text.size()) >= maxLength || s.empty()) return 1;
    text.insert(text.begin() + position, s[0]);
    return 0;
}

int JTEXTBOX::EraseChar(bool backspace) {
    if (backspace) {
        if (cursor <= 0) return 1;
        text.erase(size_t(cursor - 1), 1);
        --cursor;
        return 0;
    }
    if (cursor >= int(text.size())) return 1;
    text.erase(size_t(cursor), 1);
    return 0;
}

int JTEXTBOX::Update(int, float) {
    Blink(blinkTime, caretVisible);

    if (input->left != 0) {
        const int bx = int(x), by = int(y), bw = int(width), bh = int(height);
        if (!MouseInRect(input, bx, by, bw, bh)) {
            focused = 0;
            return NOTHING;
        }
        focused = 1;
        const int n = int(text.size());
        // Later tests win: the left half of the first cell puts the caret before it.
        for (int i = 0; i < n; ++i)
            if (MouseInRect(input, int(x + float(margin + i * cellWidth)), by, cellWidth, bh))
                cursor = i + 1;
        if (MouseInRect(input, bx, by, cellWidth / 2 + margin, bh)) cursor = 0;
        if (MouseInRect(input, int(x + float(margin + n * cellWidth)), by,
                        int(width - float(margin) + float(n * cellWidth)), bh))
            cursor = n;
    }
    if (!focused) return NOTHING;

    if (input->Key(VK_RIGHT) == 1 && cursor < int(text.size())) ++cursor;
    if (input->Key(VK_LEFT) == 1 && cursor > 0) --cursor;

    if (input->Key(VK_BACK) == 1) {
        EraseChar(true);
        typed.clear();
        return BACKSPACE;
    }
    if (input->Key(VK_DELETE) == 1) {
        EraseChar(false);
        return DELETE;
    }
    if (input->charPending) {
        if (int(text.size()) >= maxLength) return TYPED;
        // One character per key: dead-key pairs and surrogate pairs still fill one cell.
        const char32_t c = FirstCodePoint(input->chars, std::size(input->chars));
        typed.clear();
        if (c != 0) typed += c;
        if (typed.empty() || Refused(c)) return TYPED;
        if (ToUtf8(text).size() + Utf8Length(c) > kMaxNameBytes) return TYPED;
        plat::LogLineOf("maxEl", "= ", maxLength);
        if (cursor >= int(text.size()))
            Append(typed);
        else
            InsertChar(typed, cursor);
        ++cursor;
        return TYPED;
    }
    return NOTHING;
}

int JTEXTBOX::Draw(int) {
    background->Draw(0);
    if (!font) return 0;
    const int ty = int(y + (height - float(cellWidth)) / 2.0f);
    // Each glyph is centred in its cell: drawn from the cell's left edge, a narrow letter after
    // a wide one left a gap that read as a space ("Жанна" looked like "Жа н н а").
    for (size_t i = 0; i < text.size(); ++i) {
        const int glyph = int(float(font->GlyphWidth(int(text[i]))) * font->page->sx);
        const int cellLeft = int(x + float(margin) + float(int(i) * cellWidth));
        font->DrawGlyph(int(text[i]), cellLeft + (cellWidth - glyph) / 2, ty);
    }
    if (focused && caretVisible)
        font->DrawPrintf(int(x + float(margin + cursor * cellWidth)), ty, "|");
    return 0;
}

// ---- JEDITTEXT ----

JEDITTEXT::JEDITTEXT(JFONT* textFont) : input(JINPUTNAME) {
    x = float(JGAMENAME->centreX);
    y = float(JGAMENAME->centreY);
    caret.font = textFont;
    if (textFont && textFont->page) cellWidth = int(float(textFont->lineHeight) * textFont->page->sx);
    if (cellWidth < 1) cellWidth = 1;
    height = float(cellWidth) * 1.7f;
}

int JEDITTEXT::Update(int, float) {
    Blink(caret.blinkTime, caret.visible);
    if (input->left != 0) {
        const int bx = int(x), by = int(y), bh = int(height);
        if (!MouseInRect(input, bx, by, int(width), bh)) {
            focused = 0;
            return 0;
        }
        focused = 1;
        const int n = int(letters.size());
        for (int i = 0; i < n; ++i)
            if (MouseInRect(input, int(x + float(margin + i * cellWidth)), by, cellWidth, bh)) caret.index = i + 1;
        if (MouseInRect(input, bx, by, cellWidth / 2 + margin, bh)) caret.index = 0;
        if (MouseInRect(input, int(x + float(margin + n * cellWidth)), by,
                        int(width - float(margin) + float(n * cellWidth)), bh))
            caret.index = n;
    }
    if (!focused) return 0;
    if (input->Key(VK_RIGHT) == 1 && caret.index < int(letters.size())) ++caret.index;
    if (input->Key(VK_LEFT) == 1 && caret.index > 0) --caret.index;
    if (input->Key(VK_BACK) == 1) {
        if (caret.index > 0) {
            letters.erase(letters.begin() + (caret.index - 1));
            --caret.index;
        }
        return 2;
    }
    if (input->Key(VK_DELETE) == 1) {
        if (caret.index < int(letters.size())) letters.erase(letters.begin() + caret.index);
        return 3;
    }
    if (input->charPending) {
        if (int(letters.size()) >= kMaxLetters) return 1;
        const char c = char(input->lastKeyByte);
        if (c == 0 || c == '.' || c == '%' || c == '\'') return 1;
        JEDITTEXT_LETTER letter;
        letter.font = caret.font;
        letter.text[0] = c;
        letters.insert(letters.begin() + caret.index, letter);
        ++caret.index;
        return 1;
    }
    return 0;
}

int JEDITTEXT::Draw(int) {
    const int ty = int(y + (height - float(cellWidth)) / 2.0f);
    for (size_t i = 0; i < letters.size(); ++i)
        if (letters[i].font)
            letters[i].font->DrawPrintf(int(x + float(margin) + float(int(i) * cellWidth) + 15.0f), ty,
                                        letters[i].text);
    if (focused && caret.visible && caret.font)
        caret.font->DrawPrintf(int(x + float(margin + caret.index * cellWidth) + 15.0f), ty, "|");
    return 0;
}

std::string JEDITTEXT::GetText() const {
    std::string out;
    for (const JEDITTEXT_LETTER& l : letters) out += l.text[0];
    return out;
}

// ---- JIN::JDIALOGEDIT ----

namespace JIN {

JDIALOGEDIT::JDIALOGEDIT(const char* boxTexture, JFONT* font)
    : JSPRITE(chWindowMini), dialogFont(font), boxFont(font) {
    ok = new JBUTTONMAP4(chOkButton);
    cancel = new JBUTTONMAP4(chCancelButton);
    textBox = new JTEXTBOX(boxTexture, font);
    textBox->SetWidth(400);
    Layout();
}

JDIALOGEDIT::~JDIALOGEDIT() {
    delete ok;
    delete cancel;
    delete textBox;
}

void JDIALOGEDIT::Layout() {
    const int halfH = imageHeight / 2;
    ok->x = float(int(x - float(ok->imageWidth / 8)));
    ok->y = float(int(y + float(halfH - 40)));
    cancel->x = float(int(x + float(cancel->imageWidth / 8)));
    cancel->y = float(int(y + float(halfH - 40)));
    textBox->x = x - textBox->width / 2.0f;
    textBox->y = y - textBox->height / 2.0f;
    textBox->background->x = float(int(textBox->x));
    textBox->background->y = float(int(textBox->y));
}

std::string JDIALOGEDIT::GetText(JTEXTBOX* box) {
    TrimRight(box->text);
    if (box->cursor > int(box->text.size())) box->cursor = int(box->text.size());
    return ToUtf8(box->text);
}

int JDIALOGEDIT::Update(int, float) {
    textBox->Update(0, 0.0f);
    const bool okClicked = ok->Update(0, 0.0f) != 0;
    if (okClicked || JINPUTNAME->Key(VK_RETURN) == 1) {
        JSOUND::Play(sndButtonPress);
        std::string name = GetText(textBox);
        if (name.empty()) return -1;
        resultText = std::move(name);
        textBox->Clear();
        return 1;
    }
    const bool cancelClicked = cancel->Update(0, 0.0f) != 0;
    if (cancelClicked || JINPUTNAME->Key(VK_ESCAPE) == 1) {
        JSOUND::Play(sndButtonPress);
        textBox->Clear();
        return -1;
    }
    return 0;
}

int JDIALOGEDIT::Draw(int) {
    x = float(JGAMENAME->centreX);
    y = float(JGAMENAME->centreY);
    Layout();
    JSPRITE::Draw(0);
    const float H = float(imageHeight);
    if (dialogFont) {
        dialogFont->align = FONT_CENTRE;
        dialogFont->page->quad.colour = uint32_t(iFontMainColor);
        dialogFont->DrawPrintf(int(x), int(y - 0.33f * H), chTEXT_NEW_PLAYER_HEADER);
    }
    if (fontMain) {
        fontMain->align = FONT_CENTRE;
        fontMain->page->quad.colour = uint32_t(iFontMainColor);
        fontMain->DrawPrintf(int(x), int(y - 0.12f * H), chTEXT_NEW_PLAYER_PLEASE);
    }
    ok->Draw(0);
    cancel->Draw(0);
    textBox->Draw(0);
    return 0;
}

}  // namespace JIN
