// The message shown over a saved puzzle that was made at another screen area: a small window
// with the text and OK / Cancel. The pieces system owns it while it is up, polls it once a frame
// (play waits meanwhile) and draws it in its overlay pass. Main thread only.
#pragma once

#include "ST/sprite.h"

class BUTTONACT;

class PUZZLE_MESSAGE_RESOLUTION : public JSPRITE {
public:
    // Loads the window and both buttons from the selected pack (the caller selects the gui pack)
    // and lays them out at the screen centre.
    PUZZLE_MESSAGE_RESOLUTION();
    ~PUZZLE_MESSAGE_RESOLUTION() override;

    // Window at the screen centre; OK left and Cancel right of it, near its bottom.
    void Layout();
    // -1 Cancel clicked (leave the puzzle), 1 OK clicked (play on), 0 nothing yet. A click
    // plays the button sound.
    int Poll();
    // The window, both buttons and the text.
    void DrawMessage();

    BUTTONACT* okButton = nullptr;      // owned
    BUTTONACT* cancelButton = nullptr;  // owned
};
