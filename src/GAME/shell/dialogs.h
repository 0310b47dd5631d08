// The small dialogs of the shell: the help screen (mouse help at a puzzle's start, pocket help
// at the first press after it), the authors screen, and the two yes/no questions (leave the
// game or the puzzle; save the puzzle). Each is its window picture (a JSPRITE centred on the
// screen) with its own pictures and buttons, polled once a frame by its owner: Update returns
// 1 for OK or yes, -1 for no, 0 while open. Made with the gui pack selected by the caller;
// main thread only.
#pragma once

#include <string>

#include "ST/sprite.h"

class JBUTTONMAP4;

// Help screen modes.
enum : int { FAQ_MOUSE_ROTATION = 0, FAQ_MOUSE = 1, FAQ_POCKET = 2 };
// What the dialogs' Update reports.
enum : int { DIALOG_OPEN = 0, DIALOG_YES = 1, DIALOG_NO = -1 };

class FAQ_SCREEN : public JSPRITE {
public:
    explicit FAQ_SCREEN(int mode);
    ~FAQ_SCREEN() override;

    // timer += the frame step; DIALOG_YES when OK is clicked or Return pressed (also before
    // the screen is ever drawn), else DIALOG_OPEN. Escape is not read.
    int Update(int code, float step) override;
    // Nothing while timer <= 3 s; then marks the screen shown and draws it. Returns 0.
    int Draw(int code) override;
    // The text drawn beside the first (line 0) or second (line 1) picture; null for none.
    const char* Text(int line) const;

    bool shown = false;  // drawn at least once: from then on it holds the game
    float timer = 0.0f;  // seconds
    int mode = FAQ_MOUSE_ROTATION;
    JSPRITE* picture = nullptr;
    JSPRITE* picture2 = nullptr;  // mode 0 only
    JBUTTONMAP4* okButton = nullptr;
};

namespace GAME {

class PUZZLE_AUTHORS : public JSPRITE {
public:
    PUZZLE_AUTHORS();
    ~PUZZLE_AUTHORS() override;
    // 1 when OK is clicked or Return pressed, else 0; Escape is not read.
    int Update(int code, float step) override;
    int Draw(int code) override;

    JSPRITE* picture = nullptr;
    JBUTTONMAP4* okButton = nullptr;
};

}  // namespace GAME

// The design both questions share: picture left of centre, the question text starting at its
// right edge, yes and no side by side across the window's bottom edge.
class PUZZLE_QUESTION : public JSPRITE {
public:
    ~PUZZLE_QUESTION() override;
    // DIALOG_YES on yes or Return, DIALOG_NO on no or Escape (yes wins when both come in one
    // frame), else DIALOG_OPEN.
    int Update(int code, float step) override;
    // Dimming plate, window, picture, question, buttons; returns 1.
    int Draw(int code) override;
    int GetFlag() override { return 1; }

    JSPRITE* picture = nullptr;
    JBUTTONMAP4* yesButton = nullptr;
    JBUTTONMAP4* noButton = nullptr;

protected:
    PUZZLE_QUESTION(const char* pictureName, const char* const* text);
    void Layout();
    bool oneButton = false;  // the no button is neither drawn nor polled

private:
    const char* const* text;  // the table slot, read when drawn
};

class PUZZLE_QUIT_QUEST : public PUZZLE_QUESTION {
public:
    PUZZLE_QUIT_QUEST();
};

// "Save the puzzle?"; or, with `failed`, the word that the save could not be written and why
// (`trouble`, a SAVE_TROUBLE), asking whether to leave without it (yes) or stay in the puzzle
// (no). With `quit` the yes quits the game (the question came from Ctrl+Q) and says so.
class PUZZLE_SAVE_QUEST : public PUZZLE_QUESTION {
public:
    PUZZLE_SAVE_QUEST();
    PUZZLE_SAVE_QUEST(int trouble, bool quit);
    const bool failed;
    const bool quit;

private:
    std::string message;      // the failed-save text: the cause, then the question
    const char* messageText;  // message.c_str(), the slot the question draws
};

// A message with one OK button (Return and Escape close it too): the question's window and
// picture, the OK button centred under the text.
class PUZZLE_NOTICE : public PUZZLE_QUESTION {
public:
    // text: the table slot of the message, read when drawn.
    explicit PUZZLE_NOTICE(const char* const* text);
    // DIALOG_YES when closed, else DIALOG_OPEN.
    int Update(int code, float step) override;
};

