// The settings dialog the main menu's options button opens: music and sound volume, the game's
// own cursor, the fast collector, and two child screens (resolution, authors). Changes are
// pending until OK or Return writes them into the player's record; the controller previews
// volumes and the cursor from the pending values as they change. Made with the gui pack
// selected by the caller; main thread only.
#pragma once

#include <cstdint>

#include "ST/sprite.h"

class JFONT;
class JBUTTONMAP4;
class JBUTTONCHK;
struct PUZZLE_PLAYER_PROFILE;
namespace JIN {
class JSLIDER_E;
}

// Result codes of the settings screens (the controller acts on them).
enum : int {
    SETTINGS_OK = 1,
    SETTINGS_CANCEL = -1,
    SETTINGS_FULLSCREEN_TOGGLED = 3,
    SETTINGS_MUSIC = 5,
    SETTINGS_SOUND = 6,
    SETTINGS_CURSOR = 7,
    SETTINGS_FAST_COLLECTOR = 8,  // the in-play options use 8 for the table colour
    SETTINGS_APPLY_VIDEO = -15,
    SETTINGS_RELAYOUT = 15,  // Update's mode after a change of video mode
};

namespace GAME {
class PUZZLE;
}

// What the settings screens share.
namespace settings_ui {
// The key's counter is 1: pressed in this very frame.
bool KeyNow(int vk);
// A text in the menu colour with a one-shot alignment; nothing for a null font or text.
void DrawLabel(JFONT* font, int align, int x, int y, const char* text);
// A volume slider of the given track length showing trunc(volume x 100) (single precision,
// so a value set by the step buttons shows the number it was set to).
JIN::JSLIDER_E* MakeVolumeSlider(float volume, float length);
// The slider's position as a volume 0..1.
float SliderVolume(const JIN::JSLIDER_E* slider);
// A check box as the dialogs use it: empty box drawn under the tick, ticked when `on`.
JBUTTONCHK* MakeCheckBox(const char* texture, bool on);
// Previews a result 5, 6 or 7 of the settings screens (volumes are logged); other codes: nothing.
void PreviewVolumesAndCursor(GAME::PUZZLE* controller, int result, float music, float sound, uint8_t cursor);
// x of the left (side -1) or right (+1) of two buttons that touch at cx: cx -/+ strip width / 8.
int PairX(float cx, const JBUTTONMAP4* button, int side);
}  // namespace settings_ui

namespace GAME {

class PUZZLE_RESOLUTION;
class PUZZLE_AUTHORS;

// What the settings dialog and the in-play options share: the window with its header and gear,
// the music and sound sliders beside their instruments, the game's own cursor box, OK and
// Cancel, and the pending values of those rows. Made with the gui pack selected by the caller.
class VOLUME_DIALOG : public JSPRITE {
public:
    ~VOLUME_DIALOG() override;

    PUZZLE_PLAYER_PROFILE* settings = nullptr;  // not owned
    JIN::JSLIDER_E* musicSlider = nullptr;
    JIN::JSLIDER_E* soundSlider = nullptr;
    JBUTTONCHK* cursorBox = nullptr;
    JBUTTONMAP4* okButton = nullptr;
    JBUTTONMAP4* cancelButton = nullptr;
    JSPRITE* gear = nullptr;
    JSPRITE* fortepiano = nullptr;
    JSPRITE* violin = nullptr;
    float musicVolume = 0.0f;  // pending values
    float soundVolume = 0.0f;
    uint8_t cursor = 0;

protected:
    // logLine is logged before anything is made; checkBox: the cursor box's texture; record: the
    // current player's record (not owned), whose values become the pending ones.
    VOLUME_DIALOG(const char* logLine, const char* checkBox, PUZZLE_PLAYER_PROFILE* record);
    // Centres the window on the screen and places the rows beside it; the gear sits gearGap
    // pixels right of the centred header text (measured in fontBig).
    void LayoutRows(const char* header, float gearGap);
    // The sliders and the cursor box in this frame: 5, 6 or 7 when a pending value changed
    // (a sound-volume change plays the selection sound), 0 when none did.
    int UpdateRows();
    // OK or Return: the pending volumes and cursor go into the record, 1. Cancel or Escape: -1.
    // Otherwise 0.
    int UpdateOkCancel();
    // The window, gear, instruments, header (fontBig) and the rows with their labels in `font`.
    void DrawRows(JFONT* font, const char* header);
};

class PUZZLE_SETTINGS : public VOLUME_DIALOG {
public:
    // checkBox: the check boxes' texture; settings: the current player's record (not owned).
    PUZZLE_SETTINGS(const char* checkBox, JFONT* font, PUZZLE_PLAYER_PROFILE* settings);
    ~PUZZLE_SETTINGS() override;

    // mode 15 lays everything out again first (after a change of video mode). Returns 0, 1 (OK:
    // the pending values are in the record), -1 (Cancel), 5, 6, 7, 8 (a pending value changed),
    // or 3 / -15 passed on from the resolution screen.
    int Update(int mode, float step) override;
    int Draw(int code) override;
    // Places everything around the screen centre, the open resolution screen included.
    void RelayoutSettings();
    // A new video mode has been applied and its keep-or-revert question is open.
    bool VideoOnTrial() const;

    JFONT* font = nullptr;  // not owned
    JBUTTONCHK* fastCollectorBox = nullptr;
    JBUTTONMAP4* resolutionButton = nullptr;
    JBUTTONMAP4* authorsButton = nullptr;
    PUZZLE_AUTHORS* authorsScreen = nullptr;
    PUZZLE_RESOLUTION* resolutionScreen = nullptr;
    uint8_t fastCollector = 0;  // pending value
};

}  // namespace GAME
