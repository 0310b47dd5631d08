#include "GAME/data/profile_manager.h"

#include "GAME/data/profile.h"
#include "GAME/data/tables.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "ST/listbox.h"
#include "ST/slider.h"
#include "ST/sound.h"
#include "ST/sprite.h"
#include "ST/textbox.h"
#include "platform/files.h"
#include "platform/system.h"

namespace GAME {

namespace {

constexpr uint32_t kLabelActiveColour = 0xFFBD683D;

const char* Text(const char* slot) { return slot ? slot : ""; }

void DrawButtonLabel(const JBUTTONMAP4* button, const char* text) {
    if (!fontMain || !fontMain->page) return;
    fontMain->align = FONT_CENTRE;
    fontMain->page->quad.colour =
        button->state == JBUTTONMAP4::NORMAL ? uint32_t(iFontMainColor) : kLabelActiveColour;
    fontMain->DrawPrintf(int(button->x), int(button->y), Text(text));
}

}  // namespace

PAZZLE_PROFILE_MANAGER::PAZZLE_PROFILE_MANAGER(int, int, int, int, const char* windowImage,
                                               const char* editImage, JFONT* font)
    : headerFont(font), listFont(font) {
    // No pack named (tests) means plain image files.
    PACK_SCOPE pack(chGuiPack && *chGuiPack ? chGuiPack : nullptr);
    back = new JSPRITE(Text(windowImage));
    okButton = new JBUTTONMAP4(Text(chOkButton));
    cancelButton = new JBUTTONMAP4(Text(chCancelButton));
    addButton = new JBUTTONMAP4(Text(chFlat));
    deleteButton = new JBUTTONMAP4(Text(chFlat));
    list = new JLISTBOX();
    plate = new JSPRITE(Text(chChangePlayerBack));
    edit = new JIN::JDIALOGEDIT(Text(editImage), font);
    Layout(0, 0);
    const int tw = JINNAME->TextureWidth(back->quad.tex);
    list->SetSize(int(0.5 * tw), int(0.5 * tw));
    list->Update(0, 0.0f);
}

PAZZLE_PROFILE_MANAGER::~PAZZLE_PROFILE_MANAGER() {
    delete back;
    delete okButton;
    delete cancelButton;
    delete addButton;
    delete deleteButton;
    delete list;
    delete edit;
    delete plate;
}

void PAZZLE_PROFILE_MANAGER::Layout(int, int) {
    const int cx = JGAMENAME->centreX, cy = JGAMENAME->centreY;
    back->x = float(cx);
    back->y = float(cy);
    const double W = back->imageWidth, H = back->imageHeight;
    const double bx = back->x, by = back->y;
    auto place = [](JSPRITE* s, double px, double py) {
        s->x = float(int(px));
        s->y = float(int(py));
    };
    place(okButton, bx - 0.125 * okButton->imageWidth, by + 0.5 * H - 0.25 * okButton->imageHeight);
    place(cancelButton, bx + 0.125 * cancelButton->imageWidth,
          by + 0.5 * H - 0.25 * cancelButton->imageHeight);
    place(addButton, bx + 0.28 * W, by - 0.2 * H);
    place(deleteButton, bx + 0.28 * W, by - 0.07 * H);
    place(plate, bx, by - 0.35 * H);

    // The list follows the window's texture; its top uses the width, as stored layouts expect.
    const int tw = JINNAME->TextureWidth(back->quad.tex);
    const int th = JINNAME->TextureHeight(back->quad.tex);
    list->x = float(cx - tw / 2 + 0.05 * tw);
    list->y = float(cy - th / 2 + 0.2 * tw);
    list->background->x = float(int(list->x));
    list->background->y = float(int(list->y));
    list->scrollBar->SetPosition(list->x + list->sx + 0.5f * list->scrollBar->h,
                                 list->y + 0.125f * list->scrollBar->w);
    edit->x = float(cx);
    edit->y = float(cy);
    edit->Layout();
}

int PAZZLE_PROFILE_MANAGER::Update(int, float) {
    if (listMode == 0) {
        int r = edit->Update(0, 0.0f);
        if (r == 1) {
            const std::string& typed = edit->resultText;
            if (!IsValidPlayerName(typed))
                plat::LogLine("Profile manager: a name that cannot be a folder was refused");
            else if (!NameExists(typed.c_str()))
                list->AddElement(listFont, typed.c_str());
            listMode = 1;
        } else if (r < 0) {
            listMode = 1;
        }
        return 0;
    }
    list->Update(0, 0.0f);
    if (okButton->Update(0, 0.0f)) {
        JSOUND::Play(sndButtonPress);
        open = 0;
        return 1;
    }
    if (cancelButton->Update(0, 0.0f)) {
        JSOUND::Play(sndButtonPress);
        open = 0;
        return -1;
    }
    if (addButton->Update(0, 0.0f)) {
        JSOUND::Play(sndButtonPress);
        listMode = 0;
        edit->textBox->focused = 1;
    }
    if (deleteButton->Update(0, 0.0f)) {
        JSOUND::Play(sndButtonPress);
        return -4;
    }
    return 0;
}

int PAZZLE_PROFILE_MANAGER::Draw(int) {
    if (!open) return 0;
    if (dimPlate) dimPlate->Draw(0);
    back->Draw(0);
    plate->Draw(0);
    const float H = float(back->imageHeight);
    if (headerFont && headerFont->page) {
        headerFont->align = FONT_CENTRE;
        headerFont->page->quad.colour = uint32_t(iFontMainColor);
        headerFont->DrawPrintf(int(back->x), int(back->y - 0.4f * H),
                               Text(chTEXT_PROFILE_MANAGER_HEADER));
    }
    list->Draw(0);
    okButton->Draw(0);
    cancelButton->Draw(0);
    addButton->Draw(0);
    DrawButtonLabel(addButton, chTEXT_PLAYER_SELECTION_ADD);
    deleteButton->Draw(0);
    DrawButtonLabel(deleteButton, chTEXT_PLAYER_SELECTION_DEL);
    if (listMode == 0) edit->Draw(0);
    return 0;
}

int PAZZLE_PROFILE_MANAGER::AddPlayerName(const char* name) {
    if (!name || !IsValidPlayerName(name)) {
        plat::LogLine("Profile manager: a name that cannot be a folder was refused");
        return 0;
    }
    if (!NameExists(name)) list->AddElement(listFont, name);
    return 0;
}

int PAZZLE_PROFILE_MANAGER::RefillPlayerList() {
    list->RemoveSelected();
    if (list->elements.empty()) {
        const char* fallback = chTEXT_DEFAULT_PLAYER_NAME;
        list->AddElement(listFont,
                         fallback && IsValidPlayerName(fallback) ? fallback : "Игрок");
    }
    return 0;
}

bool PAZZLE_PROFILE_MANAGER::NameExists(const char* name) const {
    if (!name) return false;
    for (const auto& e : list->elements)
        if (e->text == name) return true;
    return false;
}

const char* PAZZLE_PROFILE_MANAGER::SelectedName() const { return list->GetSelectedText(); }

}  // namespace GAME

// ---- the profile's side ----

void PROFILE::OpenProfileManager() {
    CloseManager();
    manager = new GAME::PAZZLE_PROFILE_MANAGER(0, 0, 0, 0, chWindow, chChangePlayerEditBox, font);
    manager->dimPlate = dimPlate;
    ListSubFolders();
    for (JFOLDER_NODE* n = folders; n; n = n->next) manager->AddPlayerName(n->name);
}

void PROFILE::DrawProfileManager() {
    if (manager) manager->Draw(0);
}

void PROFILE::CloseManager() {
    delete manager;
    manager = nullptr;
}

int PROFILE::HandleProfileManager() {
    if (!manager) return MANAGER_IDLE;
    int result = manager->Update(0, 0.0f);
    const char* selected = manager->SelectedName();
    if (result == 0) return MANAGER_BUSY;
    // With no row there is nothing to choose or delete: OK closes like Cancel, Delete is idle.
    if (result == -1 || (result == 1 && !selected)) {
        CloseManager();
        return MANAGER_IDLE;
    }
    if (result == 1) {
        plat::LogLine("manager send new name");
        name = selected;
        plat::LogLine("name lengh " + std::to_string(name.size()));
        WriteLastPlayer();
        LoadSettings();
        CloseManager();
        return MANAGER_PLAYER_CHANGED;
    }
    if (result == -4) {
        if (!selected) return MANAGER_BUSY;
        // Only a real folder directly under the root is a player's; a link is never entered.
        std::string folder = PlayerFolderOf(selected);
        plat::LogLine("DELETING " + root + "/" + selected);
        if (folder.empty()) {
            plat::LogLine("Profile manager: not a player's folder; left alone");
        } else if (plat::IsDirectory(folder) &&
                   !JFILESYS::DeleteFolderTree(folder.substr(0, folder.size() - 1).c_str())) {
            plat::LogLine("Profile manager: could not delete all of " + folder);
        }
        manager->RefillPlayerList();
        const char* next = manager->SelectedName();
        name = next ? next : "";
        WriteLastPlayer();
        LoadSettings();
        return MANAGER_PLAYER_CHANGED;
    }
    return MANAGER_BUSY;
}
