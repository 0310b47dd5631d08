#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ST/button.h"
#include "ST/font.h"
#include "ST/input.h"
#include "ST/textbox.h"
#include "unit/widgets_harness.h"

using namespace widgets_test;

namespace {

constexpr int VK_BACK = 8, VK_RETURN = 13, VK_ESCAPE = 27, VK_LEFT = 37, VK_RIGHT = 39, VK_DELETE = 46;

class TextBoxTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        font = LoadTinyFont();
        font->page->sx = 2.0f;  // 16-px font drawn at 2x: 32-px cells
        box = std::make_unique<JTEXTBOX>(Fixture("editbox.png").c_str(), font.get());
        box->SetWidth(400);
        box->x = 100;
        box->y = 100;
    }

    // One frame in which a key types `c` (the key's code does not matter for text).
    int Type(char32_t c) {
        KeyDown('A', c);
        const int r = box->Update(0, 0.0f);
        EndFrame();
        KeyUp('A');
        EndFrame();
        return r;
    }
    int Key(int vk) {
        KeyDown(vk);
        const int r = box->Update(0, 0.0f);
        EndFrame();
        KeyUp(vk);
        EndFrame();
        return r;
    }
    int TypeAll(const std::u32string& s) {
        int last = 0;
        for (char32_t c : s) last = Type(c);
        return last;
    }

    std::unique_ptr<JFONT> font;
    std::unique_ptr<JTEXTBOX> box;
};

TEST_F(TextBoxTest, LengthLimitFollowsWidthAndCell) {
    EXPECT_EQ(box->cellWidth, 32);
    EXPECT_EQ(box->maxLength, 11);  // trunc(400 / 32 - 1)
    EXPECT_FLOAT_EQ(box->height, 32 * 1.7f);
    EXPECT_EQ(TypeAll(U"abcdefghijk"), 1);
    EXPECT_EQ(box->text.size(), 11u);
    EXPECT_EQ(Type(U'z'), 1);  // full: refused, nothing changes
    EXPECT_EQ(box->text, U"abcdefghijk");
    EXPECT_EQ(box->cursor, 11);
}

TEST_F(TextBoxTest, TypingTakesLettersOfAnyAlphabetAndRefusesTheRest) {
    struct Case {
        const char* name;
        std::u32string typed;
        std::u32string text;
    };
    const std::vector<Case> cases = {
        {"Latin, hyphen, digit", U"Ab-7", U"Ab-7"},
        {"Cyrillic", U"Пётр", U"Пётр"},
        {"low line and parentheses", U"a_(b)", U"a_(b)"},
        {"folder separators", U"a/b\\c", U"abc"},
        {"dots cannot make . or ..", U"..", U""},
        {"space and exclamation", U" x!", U"x"},
        {"printf and shell characters", U"%s%n$`|*?<>\"'", U"sn"},
        {"numero sign", U"№1", U"1"},
        {"a character outside the BMP takes one cell", U"\U0001F600a", U"\U0001F600a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->Clear();
        for (char32_t ch : c.typed) EXPECT_EQ(Type(ch), 1);
        EXPECT_EQ(box->text, c.text);
        EXPECT_EQ(box->cursor, int(c.text.size()));
    }
}

// The window layer already drops control characters; the box refuses them on its own too,
// since a name becomes a folder name.
TEST_F(TextBoxTest, ControlCharactersAreRefusedWhateverDeliversThem) {
    const char16_t units[][3] = {{u'\t', 0, 0}, {0x01, 0, 0}, {0x1F, 0, 0}, {0x7F, 0, 0},
                                 {0xDC00, 0, 0}, {0xD800, u'a', 0}};
    for (const auto& u : units) {
        SCOPED_TRACE(int(u[0]));
        KeyDown('A');
        std::copy(std::begin(u), std::end(u), Input().chars);
        Input().charPending = true;
        EXPECT_EQ(box->Update(0, 0.0f), 1);
        EndFrame();
        KeyUp('A');
        EndFrame();
        EXPECT_EQ(box->text, U"");
    }
}

TEST_F(TextBoxTest, CursorMovesAndEditsInPlace) {
    TypeAll(U"Abc");
    Key(VK_LEFT);
    Key(VK_LEFT);
    EXPECT_EQ(box->cursor, 1);
    EXPECT_EQ(Type(U'x'), 1);
    EXPECT_EQ(box->text, U"Axbc");
    EXPECT_EQ(box->cursor, 2);
    EXPECT_EQ(Key(VK_DELETE), 3);
    EXPECT_EQ(box->text, U"Axc");
    EXPECT_EQ(Key(VK_BACK), 2);
    EXPECT_EQ(box->text, U"Ac");
    EXPECT_EQ(box->cursor, 1);

    // Nothing to remove: the results are still reported, the text stays.
    Key(VK_LEFT);
    Key(VK_LEFT);
    EXPECT_EQ(box->cursor, 0);
    EXPECT_EQ(Key(VK_BACK), 2);
    EXPECT_EQ(box->text, U"Ac");
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    EXPECT_EQ(box->cursor, 2);
    EXPECT_EQ(Key(VK_DELETE), 3);
    EXPECT_EQ(box->text, U"Ac");
}

TEST_F(TextBoxTest, ClicksSetFocusAndCursor) {
    TypeAll(U"abcd");  // cells start at x 120, 32 px each; the box is 100..500 x 100..154
    struct {
        int x, y;
        int focused;
        int cursor;
    } cases[] = {
        {130, 120, 1, 0},  // left half of the first cell
        {170, 120, 1, 2},  // in the second cell: after it
        {300, 120, 1, 4},  // past the text
        {600, 120, 0, 4},  // outside: focus lost
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        mouse.MoveTo(c.x, c.y);
        mouse.Down();
        EXPECT_EQ(box->Update(0, 0.0f), 0);
        EndFrame();
        mouse.Up();
        box->Update(0, 0.0f);
        EndFrame();
        EXPECT_EQ(box->focused, c.focused);
        EXPECT_EQ(box->cursor, c.cursor);
    }
    // Unfocused, typing does nothing.
    EXPECT_EQ(Type(U'z'), 0);
    EXPECT_EQ(box->text, U"abcd");
}

// One cell per character, each glyph centred in its cell: drawn from the cell's left edge a
// narrow letter after a wide one left a gap that read as a space between them.
TEST_F(TextBoxTest, EachGlyphIsCentredInItsCell) {
    box->focused = 0;  // no caret: the page keeps the last glyph's place
    const struct {
        char32_t c;
        int width;  // the tiny font's glyph width, drawn at 2x
    } letters[] = {{U'H', 12}, {U'l', 8}, {U'!', 4}, {U'\u041F', 12}};
    for (size_t i = 0; i < std::size(letters); ++i) {
        box->text += letters[i].c;
        box->Draw(0);
        const int cellLeft = int(box->x) + box->margin + int(i) * box->cellWidth;
        EXPECT_EQ(int(font->page->x), cellLeft + (box->cellWidth - 2 * letters[i].width) / 2) << i;
    }
}

TEST_F(TextBoxTest, CaretBlinksOnceASecond) {
    std::vector<int> seen;
    for (int i = 0; i < 10; ++i) {
        SetStep(0.125f);
        box->Update(0, 0.0f);
        seen.push_back(box->caretVisible);
        EndFrame();
    }
    // Visible below 0.5 s, hidden below 1 s; at 1 s the time restarts and the caret keeps
    // its state for that update.
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0, 1, 1}));
    SetStep(0.0f);
}

TEST(TextBoxText, TrimRightAndUtf8) {
    std::u32string s = U"Вася  ";
    TrimRight(s);
    EXPECT_EQ(s, U"Вася");
    s = U"   ";
    TrimRight(s);
    EXPECT_EQ(s, U"");
    EXPECT_EQ(ToUtf8(U"Aё\u2116\U0001F600"), "A\xD1\x91\xE2\x84\x96\xF0\x9F\x98\x80");
}

TEST_F(TextBoxTest, OldFieldKeepsTheKeyBytesUpToTenLetters) {
    JEDITTEXT field(font.get());
    field.x = 100;
    field.y = 100;
    auto press = [&](int vk, char32_t typed) {
        KeyDown(vk, typed);
        const int r = field.Update(0, 0.0f);
        EndFrame();
        KeyUp(vk);
        EndFrame();
        return r;
    };
    // The letter is the key's code byte, whatever character the key typed.
    EXPECT_EQ(press('A', U'a'), 1);
    EXPECT_EQ(press('7', U'&'), 1);
    EXPECT_EQ(press('Q', 0), 0);  // no character: nothing pending
    EXPECT_EQ(field.GetText(), "A7");
    for (int i = 0; i < 12; ++i) press('B', U'b');
    EXPECT_EQ(field.GetText(), "A7BBBBBBBB");
    EXPECT_EQ(press(8, 0), 2);
    EXPECT_EQ(field.GetText(), "A7BBBBBBB");
    EXPECT_EQ(field.caret.index, 9);
}

class DialogEditTest : public TextBoxTest {
protected:
    void SetUp() override {
        TextBoxTest::SetUp();
        dialog = std::make_unique<JIN::JDIALOGEDIT>(Fixture("editbox.png").c_str(), font.get());
        dialog->x = 400;
        dialog->y = 300;
        dialog->Layout();
    }
    int Press(int vk) {
        KeyDown(vk);
        const int r = dialog->Update(0, 0.0f);
        EndFrame();
        KeyUp(vk);
        EndFrame();
        return r;
    }
    void TypeIntoDialog(const std::u32string& s) {
        for (char32_t c : s) {
            KeyDown('A', c);
            dialog->Update(0, 0.0f);
            EndFrame();
            KeyUp('A');
            EndFrame();
        }
    }
    std::unique_ptr<JIN::JDIALOGEDIT> dialog;
};

TEST_F(DialogEditTest, LayoutCentresTheBoxAndButtons) {
    // window.png 520 x 330, buttons 128-px strips, the box 400 x 54
    EXPECT_FLOAT_EQ(dialog->ok->x, 384.0f);
    EXPECT_FLOAT_EQ(dialog->cancel->x, 416.0f);
    EXPECT_FLOAT_EQ(dialog->ok->y, 300.0f + 165 - 40);
    EXPECT_FLOAT_EQ(dialog->textBox->x, 200.0f);
    EXPECT_FLOAT_EQ(dialog->textBox->y, 300.0f - 32 * 1.7f / 2);
}

TEST_F(DialogEditTest, ReturnHandsOverTheTrimmedNameAsUtf8) {
    TypeIntoDialog(U"Вася");
    EXPECT_EQ(Press(VK_RETURN), 1);
    EXPECT_EQ(dialog->resultText, "Вася");
    EXPECT_TRUE(dialog->textBox->text.empty());
}

TEST_F(DialogEditTest, EmptyNameAndEscapeCancel) {
    EXPECT_EQ(Press(VK_RETURN), -1);
    EXPECT_TRUE(dialog->resultText.empty());
    TypeIntoDialog(U"Ann");
    EXPECT_EQ(Press(VK_ESCAPE), -1);
    EXPECT_TRUE(dialog->textBox->text.empty());
    EXPECT_TRUE(dialog->resultText.empty());
    // A held Return is not a second confirmation.
    TypeIntoDialog(U"Bo");
    KeyDown(VK_RETURN);
    EXPECT_EQ(dialog->Update(0, 0.0f), 1);
    EndFrame();
    EXPECT_EQ(dialog->Update(0, 0.0f), 0);
    EndFrame();
    KeyUp(VK_RETURN);
    EndFrame();
}

TEST_F(DialogEditTest, OkButtonClickConfirms) {
    TypeIntoDialog(U"Ann");
    mouse.MoveTo(int(dialog->ok->x), int(dialog->ok->y));
    mouse.Down();
    EXPECT_EQ(dialog->Update(0, 0.0f), 0);
    EndFrame();
    mouse.Up();
    EXPECT_EQ(dialog->Update(0, 0.0f), 1);
    EndFrame();
    EXPECT_EQ(dialog->resultText, "Ann");
}

}  // namespace
