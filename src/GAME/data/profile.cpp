#include "GAME/data/profile.h"

#include <sys/stat.h>

#include <cstdio>

#include "GAME/data/settings_record.h"
#include "GAME/data/tables.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "ST/sprite.h"
#include "platform/files.h"
#include "platform/system.h"

// ---- folders ----

namespace {

std::string DataHome() {
    std::string home = plat::UserDataHome();
    if (home.empty()) {
        plat::LogLine("No user data folder (HOME unset): player data goes to the working folder");
        return ".";
    }
    return home;
}

// The name used when no player has been chosen, or when the table's text cannot be a folder.
std::string DefaultPlayerName() {
    const char* text = chTEXT_DEFAULT_PLAYER_NAME;
    if (text && IsValidPlayerName(text)) return text;
    return "Игрок";
}

enum class FolderKind { Missing, Folder, Other };

// What stands at path, without following a link.
FolderKind KindAt(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return FolderKind::Missing;
    return S_ISDIR(st.st_mode) ? FolderKind::Folder : FolderKind::Other;
}

}  // namespace

std::string CompanyFolderPath() { return DataHome() + "/Quarrow/"; }
std::string RootFolderPath() { return DataHome() + "/Quarrow/Pelmora 2"; }
std::string CompanyFolder() { return CompanyFolderPath(); }
std::string GameFolder() { return RootFolderPath() + "/"; }

bool IsValidPlayerName(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    if (name == "." || name == "..") return false;
    return name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::string ParseLastPlayer(std::string_view bytes) {
    // The file held a C string: anything after a NUL was never part of the name.
    size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);
    if (bytes.size() >= 1 && bytes.back() == '\n') {
        bytes.remove_suffix(1);
        if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
    }
    return IsValidPlayerName(bytes) ? std::string(bytes) : std::string();
}

// ---- the application's video state ----

namespace {

class APP_VIDEO : public PROFILE_VIDEO {
public:
    int Width() const override { return JGAMENAME->resX; }
    int Height() const override { return JGAMENAME->resY; }
    int DesktopWidth() const override { return JGAMENAME->desktopW; }
    int DesktopHeight() const override { return JGAMENAME->desktopH; }
    bool FullScreen() const override { return JGAMENAME->fullScreen; }
    void CreateConfig(int w, int h, bool full) override { JGAMENAME->CreateConfig(w, h, full, false); }
};

}  // namespace

PROFILE_VIDEO* ApplicationVideo() {
    static APP_VIDEO video;
    if (!JGAMENAME) JIN::ST_GAME::Instance();
    return &video;
}

// ---- PROFILE ----

PROFILE::PROFILE(JFONT* fontArg, PROFILE_VIDEO* videoArg)
    : name(DefaultPlayerName()),
      font(fontArg),
      video(videoArg ? videoArg : ApplicationVideo()) {
    settings = std::make_unique<PUZZLE_PLAYER_PROFILE>(Defaults());
    plat::LogLine("Profile start");
    root = RootFolderPath();
    if (!plat::Exists(root)) {
        plat::LogLine("FirstTimeStart" + root);
        FirstStart();
        OpenProfileManager();
    } else if (ReadLastPlayer() == 1) {
        LoadSettings();
        if (KindAt(root + "/" + name) == FolderKind::Missing) MakePlayerFolder();
        plat::LogLine("PROFILE::PROFILE end" + std::to_string(settings->pieces));
    } else {
        WriteLastPlayer();
        MakePlayerFolder();
    }
    // Nothing of ours writes here yet: a temporary file of one of our own files there, a
    // killed run left. Any other file of that shape is the user's and stays.
    plat::RemoveStaleTempFiles(root, [](std::string_view target) {
        return target == "LC.pzl" || target == "game.xml";
    });
    if (std::string folder = PlayerFolder(); !folder.empty())
        plat::RemoveStaleTempFiles(folder, [](std::string_view target) {
            // A save is rewritten under whatever "*.pzl" name the saves page listed it by.
            return target == "set.bin" ||
                   (chProgressFile && *chProgressFile && target == chProgressFile) ||
                   plat::NameMatches(target, "*.pzl");
        });
}

PROFILE::~PROFILE() {
    CloseManager();
    FreeList();
}

void PROFILE::FirstStart() {
    // The data home may be fresh (no ~/.local/share yet on a new account), so the chain is
    // made whole; the player's folder below it is one level as usual.
    root = CompanyFolderPath();
    plat::MakeDirs(root);
    root = RootFolderPath();
    plat::MakeDirs(root);
    MakePlayerFolder();
    WriteLastPlayer();
}

std::string PROFILE::LastPlayerPath() const { return root + "/LC.pzl"; }

int PROFILE::ReadLastPlayer() {
    std::string path = LastPlayerPath();
    std::string bytes;
    if (!plat::Exists(path) || plat::IsDirectory(path) || !plat::ReadAll(path, bytes, plat::kMaxDataFileBytes)) return 0;
    plat::LogLine("Readed last character is ");
    plat::LogLine(bytes.substr(0, 300));  // a name is at most 255 bytes; junk needs no more
    std::string read = ParseLastPlayer(bytes);
    if (read.empty()) {
        plat::LogLine("LC.pzl: no usable player name; the default player takes over");
        return 0;
    }
    if (KindAt(root + "/" + read) == FolderKind::Other) {
        // A link could lead the player's files anywhere; a plain file cannot hold them.
        plat::LogLine("LC.pzl: player folder of '" + read + "' is not a folder; ignored");
        return 0;
    }
    name = read;
    return 1;
}

void PROFILE::WriteLastPlayer() {
    if (!IsValidPlayerName(name)) {
        plat::LogLine("LC.pzl: refusing to store an unusable player name");
        return;
    }
    // The folder first: a crash between the two steps must not leave "LC.pzl" naming a player
    // that has no folder.
    if (KindAt(root + "/" + name) == FolderKind::Missing) MakePlayerFolder();
    if (KindAt(root + "/" + name) != FolderKind::Folder) {
        plat::LogLine("LC.pzl: the folder of '" + name + "' cannot be made; not written");
        return;
    }
    if (!plat::WriteFileAtomic(LastPlayerPath(), name))
        plat::LogLine("LC.pzl: cannot write " + LastPlayerPath());
}

void PROFILE::MakePlayerFolder() {
    std::string folder = PlayerFolder();
    if (folder.empty()) return;
    JFILESYS::MakeFolder(folder);
}

std::string PROFILE::PlayerFolder() const { return PlayerFolderOf(name); }

std::string PROFILE::PlayerFolderOf(std::string_view player) const {
    if (!IsValidPlayerName(player)) return {};
    std::string folder = root + "/" + std::string(player);
    // A link or a plain file where the folder should be is no place for the player's files.
    if (KindAt(folder) == FolderKind::Other) return {};
    return folder + "/";
}

void PROFILE::FreeList() {
    FreeFolderList(folders);
    folders = nullptr;
}

void PROFILE::ListSubFolders() {
    FreeList();
    int index = 0;
    for (const plat::DirEntry& e : plat::ListDir(root, "*.*")) {
        // Only real folders with usable names are players; links are never followed.
        if (!IsValidPlayerName(e.name) || KindAt(root + "/" + e.name) != FolderKind::Folder)
            continue;
        char* text = new char[e.name.size() + 1];
        e.name.copy(text, e.name.size());
        text[e.name.size()] = '\0';
        folders = new JFOLDER_NODE{index++, text, folders};
    }
}

int PROFILE::UpdateProgressButton(JBUTTONMAP4* scoreButton) {
    if (!scoreButton) return 1;
    std::string folder = PlayerFolder();
    bool exists = !folder.empty() && chProgressFile && *chProgressFile &&
                  plat::Exists(folder + chProgressFile);
    int frame = exists ? 0 : 3;
    scoreButton->enabled = exists ? 1 : 0;
    scoreButton->state = frame;
    scoreButton->ShowFrame(frame);
    return 1;
}

void PROFILE::DrawPlayerName(int x, int y, int maxWidth) {
    if (!font) {
        plat::LogLine("NO FONT IN PROFILE");
        return;
    }
    // The header's one conversion takes the name (the table's texts are checked for that).
    char line[JFONT::kPrintLimit];
    if (std::snprintf(line, sizeof line, chTEXT_MAIN_HEADER ? chTEXT_MAIN_HEADER : "%s", name.c_str()) < 0)
        line[0] = 0;
    font->align = FONT_CENTRE;
    if (font->page) font->page->quad.colour = uint32_t(iFontMainColor);
    font->DrawTextFitted(x, int(0.8 * y), line, maxWidth);
}
