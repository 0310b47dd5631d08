// Typing a player's name: JTEXTBOX, a one-line box with a caret that takes the characters
// typed into the window (one fixed cell per character) and refuses those that cannot stand in
// a folder name; JIN::JDIALOGEDIT, the dialog around it with OK and Cancel that hands over
// the typed name as UTF-8. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "ST/sprite.h"

struct JINPUT;
class JFONT;
class JBUTTONMAP4;

// Removes trailing spaces (U+0020) in place.
void TrimRight(std::u32string& text);
// The text as UTF-8.
std::string ToUtf8(const std::u32string& text);

class JTEXTBOX : public JST::ST {
public:
    enum : int { NOTHING = 0, TYPED = 1, BACKSPACE = 2, DELETE = 3 };

    // Corner at the screen centre, 200 px wide; the font is not owned.
    JTEXTBOX(const char* background, JFONT* font);
    ~JTEXTBOX() override;
    JTEXTBOX(const JTEXTBOX&) = delete;
    JTEXTBOX& operator=(const JTEXTBOX&) = delete;

    // TYPED when a character came (taken or refused), BACKSPACE, DELETE, else NOTHING.
    int Update(int code, float step) override;
    // Returns 0.
    int Draw(int code) override;

    // Also sets the maximum length: as many cells as fit, less one.
    void SetWidth(int w);
    void SetHeight(int h);
    void Clear();
    // 1 when the text is full (nothing added), else 0.
    int Append(const std::u32string& s);
    // Inserts the first character of `s` at `position`; 1 when full, else 0.
    int InsertChar(const std::u32string& s, int position);
    // Backspace removes before the cursor, otherwise at the cursor; 1 when nothing was removed.
    int EraseChar(bool backspace);
    // True for the characters a name may not hold (it becomes a folder name).
    static bool Refused(char32_t c);

    float x = 0.0f, y = 0.0f;  // top-left corner, logical pixels
    float width = 200.0f, height = 0.0f;
    int maxLength = 0;  // characters
    unsigned char focused = 1;
    int cellWidth = 1;  // every character gets one cell of this width
    int margin = 20;
    std::u32string typed;  // scratch: the characters of the last key
    std::u32string text;   // one code point per cell
    JINPUT* input = nullptr;
    JSPRITE* background = nullptr;  // owned
    JFONT* font = nullptr;          // not owned
    unsigned char caretVisible = 1;
    int cursor = 0;  // insertion point, 0..length
    float blinkTime = 0.0f;

private:
    void PlaceBackground();
};

// The older single-byte field: at most 10 letters, each the byte of the virtual-key code that
// typed it, kept as letter records. Nothing in the game makes one.
struct JEDITTEXT_LETTER {
    JFONT* font = nullptr;
    char text[2] = {};  // one byte and its terminator
};
struct JEDITTEXT_CARET {
    JFONT* font = nullptr;
    unsigned char visible = 1;
    int index = 0;  // insertion point, 0..letters
    float blinkTime = 0.0f;
};

class JEDITTEXT : public JST::ST {
public:
    static constexpr int kMaxLetters = 10;

    // Corner at the screen centre, 200 px wide; the font is not owned.
    explicit JEDITTEXT(JFONT* font);

    // The results of JTEXTBOX::Update.
    int Update(int code, float step) override;
    // Letters and caret 15 px right of their cells; returns 0.
    int Draw(int code) override;
    void SetWidth(int w) { width = float(w); }
    void SetHeight(int h) { height = float(h); }
    // The letters as a byte string.
    std::string GetText() const;

    float x = 0.0f, y = 0.0f;
    float width = 200.0f, height = 0.0f;
    unsigned char focused = 1;
    int cellWidth = 1;
    int margin = 20;
    std::vector<JEDITTEXT_LETTER> letters;
    JEDITTEXT_CARET caret;
    JINPUT* input = nullptr;
};

namespace JIN {

class JDIALOGEDIT : public JSPRITE {
public:
    // Background chWindowMini, OK chOkButton, Cancel chCancelButton (from the selected pack),
    // a 400-px text box on `boxTexture`; `font` serves the heading and the text box.
    JDIALOGEDIT(const char* boxTexture, JFONT* font);
    ~JDIALOGEDIT() override;

    // 1 a name was taken (in resultText), -1 cancelled (also OK with no name), 0 nothing.
    int Update(int code, float step) override;
    // Centres itself on the screen, then draws; returns 0.
    int Draw(int code) override;
    void Layout();
    // The box's text with trailing spaces removed (in the box too), as UTF-8; empty when none.
    static std::string GetText(JTEXTBOX* box);

    JFONT* dialogFont = nullptr;  // not owned
    JFONT* boxFont = nullptr;     // not owned
    JBUTTONMAP4* ok = nullptr;       // owned
    JBUTTONMAP4* cancel = nullptr;   // owned
    JTEXTBOX* textBox = nullptr;     // owned
    std::string resultText;  // the name of the last confirmed entry, UTF-8
};

}  // namespace JIN
