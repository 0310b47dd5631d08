// PROFILE, the player in memory: the per-user root folder, the current player's name (which is
// also the name of the player's folder), the settings record and, while it is open, the profile
// manager dialog. One rule: a name becomes a path only when IsValidPlayerName accepts it, and
// every per-player file is found through PlayerFolder(). Made once by the controller on the
// loading thread (under frameLock); every other call on the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct PUZZLE_PLAYER_PROFILE;
struct JFOLDER_NODE;
class JFONT;
class JSPRITE;
class JBUTTONMAP4;
namespace GAME {
class PAZZLE_PROFILE_MANAGER;
}

// ---- folders under the user data home ($XDG_DATA_HOME, else ~/.local/share) ----
// Paths use '/' only. When no data home can be found, the working folder stands in (logged).

// The company folder: <data home>/Quarrow/ (with the trailing '/').
std::string CompanyFolderPath();
// The root folder: <data home>/Quarrow/Pelmora 2 (no trailing '/').
std::string RootFolderPath();
// CompanyFolderPath() again, under the name the other screens use.
std::string CompanyFolder();
// The root folder with a trailing '/' (where "game.xml" lives).
std::string GameFolder();

// True when `name` may become a folder name under the root: not empty, at most 255 bytes, not
// "." or "..", no '/' and no NUL byte.
bool IsValidPlayerName(std::string_view name);
// The player name held by the bytes of "LC.pzl" (the whole content; a hand-edited trailing line
// end is dropped), or "" when the bytes give no usable name.
std::string ParseLastPlayer(std::string_view bytes);

// The video state the settings record follows and rewrites ("game.xml"). The game uses the
// application object (ApplicationVideo); tests pass their own.
class PROFILE_VIDEO {
public:
    virtual ~PROFILE_VIDEO() = default;
    virtual int Width() const = 0;  // current logical resolution
    virtual int Height() const = 0;
    virtual int DesktopWidth() const = 0;
    virtual int DesktopHeight() const = 0;
    virtual bool FullScreen() const = 0;
    // Writes the video configuration and takes the mode as current (JIN::ST_GAME::CreateConfig).
    virtual void CreateConfig(int w, int h, bool full) = 0;
};
// The application object's video state (JGAMENAME). Never null.
PROFILE_VIDEO* ApplicationVideo();

class PROFILE {
public:
    // Finds the root folder and the current player (first start, "LC.pzl", or the default
    // player) and loads the player's record; see profile.cpp. `font` (not owned) draws the
    // manager and the player's name. `video` null means the application object.
    explicit PROFILE(JFONT* font, PROFILE_VIDEO* video = nullptr);
    ~PROFILE();
    PROFILE(const PROFILE&) = delete;
    PROFILE& operator=(const PROFILE&) = delete;

    // Makes the company, root and player folders and writes "LC.pzl".
    void FirstStart();
    // 1 when "LC.pzl" names a usable player (now `name`), else 0 (`name` unchanged): missing,
    // unreadable, an unsafe name, or a name whose folder is a link or a plain file.
    int ReadLastPlayer();
    // Writes `name` as the whole of "LC.pzl" (atomically), then makes the player's folder if it
    // is missing. An unsafe name writes nothing.
    void WriteLastPlayer();
    // Makes the current player's folder (last level only; an existing folder is no error).
    void MakePlayerFolder();
    // The current player's folder with a trailing '/'; "" while the name is unsafe or a link or
    // a plain file stands in the folder's place, so no file of a player lands outside it.
    std::string PlayerFolder() const;
    // The same for any player's name.
    std::string PlayerFolderOf(std::string_view player) const;

    // ---- the settings record (settings_record.cpp) ----
    // The record; owned by the profile, never null.
    PUZZLE_PLAYER_PROFILE* GetSettings() { return settings.get(); }
    // The current player's "set.bin", or the defaults (written at once) when there is none;
    // `screen` and `fullScreen` then follow the running video mode. A "set.bin" that exists but
    // cannot be read (no permission, not a regular file, too large) gives the defaults in
    // memory only: see SaveSettings.
    void LoadSettings();
    // Puts the defaults into the record, writes "set.bin" and the video configuration.
    void LoadDefaultSettings();
    // Writes "set.bin" and, unless `videoOnTrial` is set, the video configuration the record's
    // `screen` asks for. While the player's "set.bin" could not be read (LoadSettings), it is
    // left as it is on disk until the record differs from the defaults played on (a setting
    // changed, a win counted). False when "set.bin" should have been written and was not.
    bool SaveSettings();
    // The total score of player `name`: the record in memory for the current player, else from
    // that player's "set.bin"; -1 without one (or for an unsafe name), 0 when it cannot be read.
    int ReadPlayerScore(const char* name);

    // ---- the player folders ----
    // Frees `folders`.
    void FreeList();
    // `folders` := the player folders under the root (real folders only, never links), newest
    // first as JFILESYS::ListDir builds lists. The leader board walks it.
    void ListSubFolders();

    // ---- the profile manager (profile_manager.cpp) ----
    // Opens the dialog listing every player folder, the first found selected.
    void OpenProfileManager();
    // Draws the dialog while it is open.
    void DrawProfileManager();
    // Runs the dialog for this frame: MANAGER_IDLE when it is not open (or was cancelled),
    // MANAGER_BUSY when it took the frame's input, MANAGER_PLAYER_CHANGED when the current
    // player changed (choose or delete).
    enum : int { MANAGER_IDLE = 0, MANAGER_BUSY = -6, MANAGER_PLAYER_CHANGED = -5 };
    int HandleProfileManager();

    // ---- for the menu ----
    // Enables the scores button (state 0, frame 0) when the player's scores file exists, else
    // disables it (state 3, frame 3). Returns 1.
    int UpdateProgressButton(JBUTTONMAP4* scoreButton);
    // The welcome line (chTEXT_MAIN_HEADER with the name) centred at (x, trunc(0.8 y)), drawn
    // smaller when a long name would make it wider than maxWidth.
    void DrawPlayerName(int x, int y, int maxWidth);

    std::string root;  // the root folder, no trailing '/'
    std::string name;  // the current player's name (UTF-8 bytes)
    std::unique_ptr<PUZZLE_PLAYER_PROFILE> settings;
    JFONT* font = nullptr;                        // not owned
    JFOLDER_NODE* folders = nullptr;              // owned list, or null
    GAME::PAZZLE_PROFILE_MANAGER* manager = nullptr;  // owned while the dialog is open
    // The plate that dims the screen behind dialogs (made by the game's loading thread); drawn
    // under the manager when set. Not owned.
    JSPRITE* dimPlate = nullptr;
    PROFILE_VIDEO* video = nullptr;  // not owned
    // A new video mode is running but not yet kept by the player: "game.xml" keeps the mode
    // last kept, so quitting now starts the next game in that one.
    bool videoOnTrial = false;

private:
    std::string LastPlayerPath() const;
    // 0 when the area is the desktop's, else the current area.
    int CurrentScreenCode() const;
    PUZZLE_PLAYER_PROFILE Defaults() const;
    void CloseManager();
    // Set while the player's "set.bin" could not be read: the record as it would be written
    // now, had nothing changed since. Cleared once the record is written.
    std::optional<std::string> unreadRecord;
};
