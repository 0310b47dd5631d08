// JFILESYS, the one global file object: the small file and folder operations of the game with
// their result codes, raw records through a text-mode stream (a byte 0x0A is stored as 0x0D 0x0A,
// which "set.bin" relies on), the resource-pack reader (packs.cpp) and a file log that stays off.
// Not locked: the loading thread uses it during start-up, the main thread afterwards, never both.
#pragma once

#include <string>

// Password of every resource pack except the music pack.
inline constexpr const char* PACK_PASSWORD = "vobn4";
// Password of the music pack.
inline constexpr const char* MUSIC_PACK_PASSWORD = "pilot.vex";

// One entry of a folder listing. Lists are built newest first: the head is the entry found last
// and has the highest index (0, 1, 2 ... in the order found). Nodes and names are made with new;
// free a whole list with FreeFolderList.
struct JFOLDER_NODE {
    int index = 0;
    char* name = nullptr;  // owned, new[]
    JFOLDER_NODE* next = nullptr;
};
// Deletes every node of the list and its name. Null is fine.
void FreeFolderList(JFOLDER_NODE* head);

class JFILESYS {
public:
    JFILESYS() = default;
    ~JFILESYS();
    JFILESYS(const JFILESYS&) = delete;
    JFILESYS& operator=(const JFILESYS&) = delete;

    // ---- files and folders (paths may use '\\' or '/'; the object is not used unless said) ----

    // The working folder, kept in the object; valid until the next call.
    const char* GetCurrentFolder();
    // Changes the working folder; the result is always 0.
    int SetCurrentFolder(const char* path);
    // Makes the folder of the running program current; 0, or 1 when it cannot be had.
    int SetFolderToProgram();

    // True for files and folders alike.
    static bool FileExists(const char* path);
    static bool FileExists(const std::string& path) { return FileExists(path.c_str()); }
    // 1 when something already exists at path, 0 when the folder was made, 2 when it could not
    // be. Only the last level is made.
    static int MakeFolder(const char* path);
    static int MakeFolder(const std::string& path) { return MakeFolder(path.c_str()); }
    // The whole file as a new zero-terminated text (caller delete[]s it), or null when it
    // cannot be opened. A missing file is created empty, so callers test existence first.
    static char* ReadWholeFile(const char* path);
    // 0 when an existing file was emptied, 1 when it cannot be opened (a missing file stays
    // missing).
    static int TruncateFile(const char* path);
    // Puts line on top of the file (created when missing): the line, then 0x0A and the old
    // content if there was any; no line end after the line. 0, or 1 when it cannot be opened.
    static int PrependLine(const char* path, const char* line);
    // Adds line at the end of the file (created when missing), after a 0x0A if the file was not
    // empty. 0, or 1 when it cannot be opened.
    static int AppendLine(const char* path, const char* line);
    // 1 when there is no such file, otherwise deletes it and returns 0.
    static int DeleteFileIfExists(const char* path);
    static int DeleteFileIfExists(const std::string& path) { return DeleteFileIfExists(path.c_str()); }
    // Deletes the folder and everything in it; 1 on success, 0 on failure (null path, missing
    // folder, or anything that could not be deleted). Symbolic links are removed, never followed.
    static int DeleteFolderTree(const char* path);
    // Lists folder entries matching pattern ("*.*", "*.pzl"; case-insensitive) in name order,
    // without "." and "..": mode 0 every entry, mode 1 folders only, any other mode none.
    // Returns the head of a new list (see JFOLDER_NODE), or null when nothing was taken.
    static JFOLDER_NODE* ListDir(const char* folder, const char* pattern, int mode);
    // Writes size bytes as a text-mode stream would (each 0x0A as 0x0D 0x0A), replacing the file
    // through a temporary so a crash never leaves it half written. 0, or 1 on any failure.
    static int WriteTextFile(const char* path, const void* data, int size);
    // Reads up to size bytes as a text-mode stream would (0x0D 0x0A becomes 0x0A; a lone 0x0D
    // and 0x1A stay). 0, also when fewer bytes came; 1 when the file cannot be opened.
    static int ReadTextFile(const char* path, void* buffer, int size);

    // Logs "adrdata " + folder, then "name " + each entry of the folder.
    void ListFolderDebug(const char* folder);

    // ---- file log: off unless LogInit was called (the game never calls it); 1 while off ----

    // Switches the log on: name + ".log" in folder (made current) or in the working folder;
    // an existing log is emptied, then "Init" is written.
    int LogInit(const char* name, const char* folder);
    int Log(const char* text, bool append = true);
    int LogString(const std::string& text, bool append = true);
    int LogInt(int value, bool append = true);
    int LogFloat(float value, bool append = true);
    int LogNamedInt(const char* name, int value, bool append = true);
    int LogNamedFloat(const char* name, float value, bool append = true);
    int LogNamedText(const char* name, const char* value, bool append = true);
    JFILESYS& operator<<(const char* text);
    JFILESYS& operator<<(const std::string& text);
    JFILESYS& operator<<(int value);
    JFILESYS& operator<<(float value);

    // ---- resource packs (packs.cpp) ----

    // Opens the pack file named exactly packName (no extension added), relative to the working
    // folder. 1 on success, -1 otherwise. A pack still open is closed first.
    int OpenPack(const char* packName);
    // Makes the entry with exactly this stored name (case-sensitive, folder part included)
    // current; the first match wins. 1 when found, -1 otherwise (logs "Zip not find " + name).
    int FindEntry(const char* entryName);
    // Reads the whole current entry with the password into the entry data; 1 on success, -1 on
    // a wrong password, damaged data (CRC check) or a short read (logs "ReadError").
    int ReadEntry(const char* password);
    // Frees the entry data; returns 1.
    int FreeData();
    // Closes the pack (null is fine); returns 1.
    int ClosePack();
    // Checks that entryName loads from chPackName with chPackPass (both must be set): open, find,
    // read, free, close. 1 or -1 (with a log line naming pack, entry and password).
    int LoadEntry(const char* entryName);

    // The bytes of the entry last read (EntrySize() of them, plus one spare byte), or null.
    const unsigned char* EntryData() const { return entryData; }
    // The uncompressed size of the current entry.
    unsigned long EntrySize() const { return entrySize; }
    // The stored name of the entry last looked at.
    const char* EntryName() const { return entryName; }

    // The pack and password of the next loads by name, or null for plain files in the working
    // folder. Not owned. Set right before a load and clear right after.
    const char* chPackName = nullptr;
    const char* chPackPass = nullptr;

private:
    int WriteLog(const std::string& text, bool append);

    std::string currentFolder;
    bool logOn = false;
    char* logName = nullptr;    // owned, new[]
    char* logFolder = nullptr;  // owned, new[]
    char entryName[256] = {};
    unsigned char* entryData = nullptr;  // owned, new[]
    unsigned long entrySize = 0;
    void* pack = nullptr;  // the open zip archive
    unsigned long long packBytes = 0;  // the open pack file's size
};

// The global file object.
extern JFILESYS fileSys;

// Selects a pack (fileSys.chPackName and chPackPass) for the loads by name made while the
// scope lives, and puts the previous selection back when it ends; a null pack selects plain
// files. Loads by name on the loading thread happen under frameLock, so a scope there lives
// inside one hold of the lock.
class PACK_SCOPE {
public:
    explicit PACK_SCOPE(const char* pack, const char* password = PACK_PASSWORD);
    ~PACK_SCOPE();
    PACK_SCOPE(const PACK_SCOPE&) = delete;
    PACK_SCOPE& operator=(const PACK_SCOPE&) = delete;

private:
    const char* previousName;
    const char* previousPass;
};

// The folder that stands for the user's documents: the user data home (created with all missing
// parents). A new text of at least 260 bytes that the caller delete[]s, or null.
char* DocumentsFolder();
// Shows text in a message box captioned "message".
void ShowMessage(const char* text);
// Sleeps the calling thread.
void SleepMs(unsigned milliseconds);
