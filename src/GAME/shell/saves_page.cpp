#include "GAME/shell/saves_page.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>

#include "GAME/data/tables.h"
#include "GAME/play/save_file.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "platform/system.h"

namespace {

constexpr int kPerPage = 8;

std::string Identity(const void* item) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", item);
    return text;
}

}  // namespace

int SaveProgress(int joins, int pieces) {
    if (pieces < 2) return -1;
    const int percent = int(double(joins) / double(pieces - 1) * 100.0 + 0.5);
    return std::clamp(percent, 0, 100);
}

SAVE_PANEL::SAVE_PANEL() : FRAMES_GROUP(pugi::xml_node()) {
    plat::LogLine("SavePanel created");
    selected = 0;
    page = 0;
    PACK_SCOPE menu(chMenuPack);
    deleteButton = new BUTTONACT(chSaveDelete, static_cast<BUTTONACT::Callback>(nullptr));
}

SAVE_PANEL::~SAVE_PANEL() {
    delete deleteButton;
}

int SAVE_PANEL::FillSaves(const std::string& folder) {
    plat::LogLine("Adr in fill" + folder);
    refused.clear();
    // No usable player folder (an unsafe name): never list the working folder instead.
    if (folder.empty()) {
        KeepSelectionInList();
        UpdatePageButtons();
        return 0;
    }
    JFOLDER_NODE* list = JFILESYS::ListDir(folder.c_str(), "*.pzl", 0);
    int count = 0;
    // The listing's head is the name found last: the page shows the folder's order reversed.
    for (const JFOLDER_NODE* node = list; node; node = node->next) {
        const std::string name = node->name ? node->name : "";
        plat::LogLine("detected save " + name);
        const std::string path = folder + name;
        SAVE_RECORD save;
        std::string why;
        if (!GAME::CheckSavedPuzzle(path, save, why)) {
            plat::LogLine("File not opened " + path);
            plat::LogLine("save skipped, the file is kept: " + why);
            refused.push_back(path);
            continue;
        }
        PACK_SCOPE thumbnails(chPrePack);
        FRAME* f = new FRAME(save.ImgSmAdr.c_str());
        f->rot = save.rt ? 1 : 0;
        const int pieces = GridCount(f->ThumbWidth(), f->ThumbHeight(), save.Min);
        SetNumberLabel(f->label.get(), pieces, -1, f->rot);
        current = f;
        f->adrFm = save.ImgAdr;
        f->savePath = path;
        SetPercentLabel(f->label.get(), SaveProgress(save.regCg, pieces));
        frames.push_back(f);
        ++count;
    }
    FreeFolderList(list);
    KeepSelectionInList();
    UpdatePageButtons();
    return count;
}

bool SAVE_PANEL::TakeNewRefusals() {
    bool fresh = false;
    for (const std::string& path : refused) fresh = told.insert(path).second || fresh;
    return fresh;
}

void SAVE_PANEL::KeepSelectionInList() {
    const int n = int(frames.size());
    if (n == 0) {
        selected = 0;
        page = 0;
        return;
    }
    selected = std::clamp(selected, 0, n - 1);
    if (page < 0 || selected < kPerPage * page || selected >= kPerPage * page + kPerPage)
        page = selected / kPerPage;
}

std::string SAVE_PANEL::SelectedPath() const {
    if (selected < 0 || selected >= int(frames.size())) return {};
    return frames[size_t(selected)]->savePath;
}

int SAVE_PANEL::Update() {
    if (frames.empty()) return -1;
    const int end = std::min(int(frames.size()), kPerPage * page + kPerPage);
    for (int i = kPerPage * page; i < end; ++i) {
        const int r = frames[size_t(i)]->Update(0, 0.0f);
        if (r >= 1 && r <= 3) selected = i;
    }
    UpdateArrows();
    if (deleteButton->Update(0, 0.0f) && DeleteSave(-1) == -1) return -1;
    return 0;
}

int SAVE_PANEL::DeleteSave(int n) {
    if (n == -1) n = selected;
    if (n < 0 || n >= int(frames.size())) return frames.empty() ? -1 : 0;
    current = frames[size_t(n)];
    plat::LogLine("Deleting..." + Identity(current));
    JFILESYS::DeleteFileIfExists(current->savePath);
    delete current;
    current = nullptr;
    plat::LogLine("Erasing...");
    frames.erase(frames.begin() + n);

    --selected;
    if (selected < 0) {
        selected = 0;
        if (frames.empty()) return -1;
    }
    if (selected < kPerPage * page) --page;
    KeepSelectionInList();
    RelayoutSavesInScreen(JINNAME->GetScreenWidth(), JINNAME->GetScreenHeight());
    UpdatePageButtons();
    return 0;
}

void SAVE_PANEL::Clear() {
    plat::LogLine("Clear start... ");
    if (frames.empty()) return;
    plat::LogLine("Clearing..." + std::to_string(frames.size()));
    while (!frames.empty()) {
        current = frames.front();
        plat::LogLine("Deleting..." + Identity(current));
        delete current;
        plat::LogLine("Erasing...");
        frames.erase(frames.begin());
    }
    current = nullptr;
    plat::LogLine("Clear ok");
}

void SAVE_PANEL::RelayoutSavesInScreen(int W, int H) {
    if (frames.empty()) return;
    // The catalogue's cards' rectangle on the book.
    const BOOK_AREA r = CardsRect(W, H, tabsReach);
    RelayoutSaves(r.left, r.top, r.right, r.bottom);
}

void SAVE_PANEL::RelayoutSaves(int left, int top, int right, int bottom) {
    if (frames.empty()) return;
    RelayoutFrames(left, top, right, bottom);
    deleteButton->x = float(int(0.95 * right));
    deleteButton->y = float(int(0.9 * bottom));
}

void SAVE_PANEL::Draw(const THUMBNAIL_PLATES& plates) {
    if (frames.empty()) return;
    FRAMES_GROUP::Draw(plates);
    deleteButton->Draw(0);
}
