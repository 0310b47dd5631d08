// Folders and files on POSIX: existence tests, making folders, sorted listings, tree deletion
// that never follows symbolic links, whole-file reads and writes, and the per-user data root.
// Every path taken here may use '\\' or '/' as separator (NormPath is applied); results use '/'.
// No shared state: safe to call from any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Windows-style separators become '/'; nothing else changes.
std::string NormPath(std::string path);

// The process's working folder; "" when it cannot be read.
std::string GetCwd();
// Changes the working folder; false on failure.
bool SetCwd(const std::string& path);

// True for anything that exists at path (file, folder, or a link whose target exists).
bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);

// Makes one folder level (0755). Returns false when it could not be made, including when
// something already exists there.
bool MakeDir(const std::string& path);
// Makes the folder and every missing parent. True when path is a folder afterwards.
bool MakeDirs(const std::string& path);

struct DirEntry {
    std::string name;
    bool isDir = false;  // a link to a folder counts as a folder, as the listing shows it
};
// The entries of dir matching pattern, without "." and "..", in NTFS order (ASCII letters
// compared case-insensitively, then bytes). Patterns are case-insensitive wildcards: "*.*"
// matches every name, '*' any run, '?' one byte ("*.pzl" = names ending in ".pzl").
// An unreadable or missing folder gives an empty list.
std::vector<DirEntry> ListDir(const std::string& dir, std::string_view pattern);
// The ordering and matching used by ListDir, exposed for callers that sort names the same way.
bool NameLess(std::string_view a, std::string_view b);
bool NameMatches(std::string_view name, std::string_view pattern);

// Deletes dir and everything below it. A symbolic link is removed itself; its target is never
// entered or touched. Read-only files are deleted too. Stops at the first failure and
// returns false then (what was deleted before stays deleted).
bool RemoveTree(const std::string& dir);
// unlink / rmdir; false on failure.
bool RemoveFile(const std::string& path);
bool RemoveDir(const std::string& path);

// Largest file ReadAll takes unless told otherwise: a picture at the image decoder's size limit
// fits.
inline constexpr std::size_t kMaxReadBytes = std::size_t(64) << 20;
// Largest game data file: tables, settings records, saves, scores, the catalogue and font
// descriptors are read whole and parsed in memory; the largest real one is a few hundred KB.
inline constexpr std::size_t kMaxDataFileBytes = std::size_t(8) << 20;

// The whole file into out (binary). Only a regular file (or a link to one) of at most maxBytes
// is read; a FIFO, a device, a folder or a larger file is refused with one log line naming it,
// so a read never waits for a writer or runs without end. False when the file is missing,
// cannot be opened or read, or is refused (out is then empty).
bool ReadAll(const std::string& path, std::string& out, std::size_t maxBytes = kMaxReadBytes);
// The same on a descriptor the caller opened (and keeps and closes): the rest of a regular file
// of at most maxBytes; `name` only names it in the log.
bool ReadRegularFd(int fd, const std::string& name, std::string& out,
                   std::size_t maxBytes = kMaxReadBytes);
// The rest of an open descriptor into out (binary), retrying interrupted reads, with no limit:
// only for descriptors whose writer is known (a child's pipe). The caller keeps and closes fd.
// False on a read error.
bool ReadFd(int fd, std::string& out);
// Writes data (binary), creating the file; append adds at the end instead of replacing.
// False when the file cannot be opened or the write fails.
bool WriteAll(const std::string& path, std::string_view data, bool append = false);
// Replaces path with data so that a crash never leaves a truncated file: the bytes go to a
// fresh temporary file beside it (path + ".tmp-" + 10 random letters and digits, created with
// O_EXCL|O_NOFOLLOW, so nothing planted there is ever followed or reused), are flushed to disk
// and renamed over path (a link at path is replaced, never written through). The new file
// takes the permission bits of the regular file it replaces (a player's 0600 file stays 0600,
// a 0640 one 0640; set-id bits are never carried, and the owner can always read and write it
// back), else 0644 less the umask. On failure path is unchanged, the
// temporary file is removed and false is returned.
bool WriteFileAtomic(const std::string& path, std::string_view data);
// WriteFileAtomic that also keeps the regular file it replaces, under the first free name of
// aside, aside + "-2", aside + "-3", ... The old file gets that second name only once the new
// bytes are on disk, and is linked there (copied where the folder's file system has no hard
// links), never moved: until the rename, path still holds it. On failure nothing is left
// under the aside name, path is unchanged and false is returned. keptAs, when given, receives
// the name used ("" when path held no regular file to keep).
bool WriteFileAtomicKeepingOld(const std::string& path, std::string_view data,
                               const std::string& aside, std::string* keptAs = nullptr);
// The temporary name the next WriteFileAtomic on this thread tries first for path (tests plant
// things there).
std::string NextTempNameForTests(const std::string& path);
// The file a temporary name of WriteFileAtomic belongs to: "set.bin" for
// "set.bin.tmp-0aZ9bY8cX7"; empty for any other name.
std::string_view TempTarget(std::string_view name);
// True for a name WriteFileAtomic gives its temporary files.
bool IsStaleTempName(std::string_view name);
// Removes from dir the temporary files a killed writer left behind: regular files whose name
// is a temporary name of a file that ours(TempTarget(name)) accepts, nothing else (links,
// folders, other names and a user's own files of that shape stay). Logs each one; returns
// how many were removed. Call it when no write into dir can be running.
int RemoveStaleTempFiles(const std::string& dir,
                         const std::function<bool(std::string_view target)>& ours);

// The user's data home: $XDG_DATA_HOME when set and absolute, else $HOME/.local/share. It is
// created with all missing parents. "" when neither variable gives a folder.
std::string UserDataHome();
// The game's per-user root folder: UserDataHome() + "/Quarrow/Pelmora 2". Only the data home is
// created here: whether the root exists tells a first start, so its two levels are made by
// the first-start code (MakeDirs, or MakeDir per level). "" when UserDataHome() is "".
std::string UserDataRoot();
// UserDataHome() + "/Quarrow" (the company folder), not created; "" like UserDataRoot().
std::string UserCompanyFolder();

}  // namespace plat
