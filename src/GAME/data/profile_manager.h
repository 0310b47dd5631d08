// The profile manager: the modal dialog in which the player picks a name from the list of
// players, types a new one, or deletes one. The dialog only edits its list and reports what was
// pressed; PROFILE::HandleProfileManager (profile_manager.cpp) acts on files. Made and used on
// the main thread, or on the loading thread under frameLock (first start).
#pragma once

#include <string>

#include "ST/st.h"

class JFONT;
class JSPRITE;
class JBUTTONMAP4;
class JLISTBOX;
namespace JIN {
class JDIALOGEDIT;
}

namespace GAME {

class PAZZLE_PROFILE_MANAGER : public JST::ST {
public:
    // Loads its images from the gui pack and lays itself out around the screen centre. a is
    // unused, b would size the text entry (unused here), c and d would size the list (unused:
    // the list follows the window image). windowImage is the dialog window, editImage the name
    // entry box; font (not owned) draws the header, the rows and the typed name.
    PAZZLE_PROFILE_MANAGER(int a, int b, int c, int d, const char* windowImage,
                           const char* editImage, JFONT* font);
    ~PAZZLE_PROFILE_MANAGER() override;
    PAZZLE_PROFILE_MANAGER(const PAZZLE_PROFILE_MANAGER&) = delete;
    PAZZLE_PROFILE_MANAGER& operator=(const PAZZLE_PROFILE_MANAGER&) = delete;

    // 1 OK (choose the selected row), -1 Cancel, -4 Delete the selected row, else 0.
    int Update(int code, float step) override;
    // Returns 0.
    int Draw(int code) override;
    // Places every child again around the screen centre (after a change of video mode).
    void Layout(int w, int h);

    // Adds name as a new selected row unless a row holds exactly it or it cannot be a player's
    // folder name (refused with a log line). Returns 0.
    int AddPlayerName(const char* name);
    // Removes the selected row; an emptied list gets the default player's name. Returns 0.
    int RefillPlayerList();
    bool NameExists(const char* name) const;
    // The selected row's text, or null when the list is empty.
    const char* SelectedName() const;

    unsigned char open = 1;
    unsigned char listMode = 1;  // 0 while a new name is typed
    JSPRITE* back = nullptr;     // owned
    JFONT* headerFont = nullptr;  // not owned
    JFONT* listFont = nullptr;    // not owned
    JBUTTONMAP4* okButton = nullptr;      // owned
    JBUTTONMAP4* cancelButton = nullptr;  // owned
    JBUTTONMAP4* addButton = nullptr;     // owned
    JBUTTONMAP4* deleteButton = nullptr;  // owned
    JLISTBOX* list = nullptr;             // owned
    JSPRITE* plate = nullptr;             // owned
    JIN::JDIALOGEDIT* edit = nullptr;     // owned
    JSPRITE* dimPlate = nullptr;          // not owned; drawn first when set
};

}  // namespace GAME
