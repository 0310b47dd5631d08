// The screen-resolution screen (a child of the settings dialog) and the keep-or-revert question
// shown over it once a new mode has been applied. The screen writes the record's `screen` and
// `fullScreen` as soon as a box is ticked and keeps the values it was opened with to restore;
// the controller applies a mode when the screen reports -15. Made with the gui pack selected by
// the caller; main thread only.
#pragma once

#include <string>

#include "GAME/data/settings_record.h"
#include "ST/sprite.h"

class JFONT;
class JBUTTONMAP4;
class JBUTTONCHK;
class BUTTONACT;

// Which size boxes a desktop offers: a size only when the desktop is strictly larger both ways.
struct RESOLUTION_OFFER {
    bool has1440 = false;
    bool has1920 = false;
};
RESOLUTION_OFFER OfferedResolutions(int desktopW, int desktopH);
// The desktop box's label: the system text, a newline and "(WxH)".
std::string DesktopLabel(const char* systemText, int desktopW, int desktopH);

// One labelled check box.
struct RESOLUTION_CHOICE {
    JFONT* font = nullptr;     // not owned
    JBUTTONCHK* box = nullptr;  // owned
    std::string label;
    int x = 0, y = 0;

    RESOLUTION_CHOICE(JFONT* font, const char* checkBox, std::string label);
    ~RESOLUTION_CHOICE();
    RESOLUTION_CHOICE(const RESOLUTION_CHOICE&) = delete;
    RESOLUTION_CHOICE& operator=(const RESOLUTION_CHOICE&) = delete;
    void Place(int px, int py);
    bool Ticked() const;
    void SetTicked(bool on);
};

// Keep or revert: counts the seconds down on the frame steps and reverts when they run out.
class APPLY_RESOLUTION : public JSPRITE {
public:
    APPLY_RESOLUTION();
    ~APPLY_RESOLUTION() override;
    // -15 when the time is up (checked first) or Cancel is clicked, 1 on OK, else 0. Keys are
    // not read.
    int Update(int code, float step) override;
    int Draw(int code) override;
    int GetFlag() override { return 1; }
    void Layout();
    // The number shown: seconds left rounded to the nearest whole second.
    int SecondsShown() const;

    JBUTTONMAP4* okButton = nullptr;
    JBUTTONMAP4* cancelButton = nullptr;
    float timeLeft = 0.0f;  // seconds
};

namespace GAME {

class PUZZLE_RESOLUTION : public JSPRITE {
public:
    PUZZLE_RESOLUTION(JFONT* font, PUZZLE_PLAYER_PROFILE* settings);
    ~PUZZLE_RESOLUTION() override;

    // 0, 3 (full-screen box toggled), 1 (OK, nothing to apply), -1 (Cancel, or the question
    // kept the new mode), -15 (apply the record: a new mode, or the old one restored).
    int Update(int code, float step) override;
    int Draw(int code) override;
    void Layout();
    // Unticks the four size boxes.
    void ClearChecks();
    // Ticks the box of a screen code (none for an absent size); any other code ticks the
    // desktop box and sets the full-screen box from the application's flag.
    void SelectResolutionBox(int screen);

    PUZZLE_PLAYER_PROFILE* settings = nullptr;  // not owned
    PUZZLE_PLAYER_PROFILE saved;                // screen and fullScreen as opened
    JSPRITE* picture = nullptr;
    RESOLUTION_CHOICE* choice1024 = nullptr;
    RESOLUTION_CHOICE* choice1440 = nullptr;  // null when the desktop is too small
    RESOLUTION_CHOICE* choice1920 = nullptr;  // null when the desktop is too small
    RESOLUTION_CHOICE* choiceDesktop = nullptr;
    RESOLUTION_CHOICE* choiceFullScreen = nullptr;
    APPLY_RESOLUTION* confirmation = nullptr;
    JFONT* font = nullptr;  // not owned
    BUTTONACT* okButton = nullptr;
    JBUTTONMAP4* cancelButton = nullptr;

private:
    void RestoreSaved();
};

}  // namespace GAME
