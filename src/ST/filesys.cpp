#include "ST/filesys.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/system.h"

// Dynamically initialised (its strings are not constant-initialisable everywhere); nothing
// touches it before main.
JFILESYS fileSys;

PACK_SCOPE::PACK_SCOPE(const char* pack, const char* password)
    : previousName(fileSys.chPackName), previousPass(fileSys.chPackPass) {
    fileSys.chPackName = pack;
    fileSys.chPackPass = pack ? password : nullptr;
}

PACK_SCOPE::~PACK_SCOPE() {
    fileSys.chPackName = previousName;
    fileSys.chPackPass = previousPass;
}

namespace {

std::string PathOf(const char* path) { return plat::NormPath(path ? path : ""); }

char* NewText(std::string_view s, size_t minSize = 0) {
    char* t = new char[std::max(s.size() + 1, minSize)];
    std::memcpy(t, s.data(), s.size());
    t[s.size()] = '\0';
    return t;
}

// Opens path for reading and writing, creating it when missing, as the game's "open always"
// reads do. A file the user made read-only is still read.
// Non-blocking so that a FIFO there never holds the open; the read refuses anything but a
// regular file.
int OpenAlways(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    return fd;
}

}  // namespace

void FreeFolderList(JFOLDER_NODE* head) {
    while (head) {
        JFOLDER_NODE* next = head->next;
        delete[] head->name;
        delete head;
        head = next;
    }
}

JFILESYS::~JFILESYS() {
    delete[] logName;
    delete[] logFolder;
}

const char* JFILESYS::GetCurrentFolder() {
    currentFolder = plat::GetCwd();
    return currentFolder.c_str();
}

int JFILESYS::SetCurrentFolder(const char* path) {
    plat::SetCwd(PathOf(path));
    return 0;
}

int JFILESYS::SetFolderToProgram() {
    char exe[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return 1;
    std::string path(exe, static_cast<size_t>(n));
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return 1;
    return plat::SetCwd(slash == 0 ? "/" : path.substr(0, slash)) ? 0 : 1;
}

bool JFILESYS::FileExists(const char* path) { return path && plat::Exists(PathOf(path)); }

int JFILESYS::MakeFolder(const char* path) {
    if (!path) return 2;
    std::string p = PathOf(path);
    if (plat::Exists(p)) return 1;
    return plat::MakeDir(p) ? 0 : 2;
}

char* JFILESYS::ReadWholeFile(const char* path) {
    if (!path) return nullptr;
    const std::string p = PathOf(path);
    int fd = OpenAlways(p);
    if (fd < 0) return nullptr;
    std::string content;
    bool ok = plat::ReadRegularFd(fd, p, content, plat::kMaxDataFileBytes);
    ::close(fd);
    return ok ? NewText(content) : nullptr;
}

int JFILESYS::TruncateFile(const char* path) {
    if (!path) return 1;
    int fd = ::open(PathOf(path).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return 1;
    ::close(fd);
    return 0;
}

int JFILESYS::PrependLine(const char* path, const char* line) {
    if (!path) return 1;
    std::string p = PathOf(path);
    int fd = OpenAlways(p);
    if (fd < 0) return 1;
    std::string old;
    bool ok = plat::ReadRegularFd(fd, p, old, plat::kMaxDataFileBytes);
    ::close(fd);
    // A file we may not write stays as it is, as it would when it cannot be opened for writing.
    if (!ok || ::access(p.c_str(), W_OK) != 0) return 1;
    std::string content = line ? line : "";
    if (!old.empty()) {
        content += '\n';
        content += old;
    }
    // The old content lives only in memory now: replace the file in one step.
    return plat::WriteFileAtomic(p, content) ? 0 : 1;
}

int JFILESYS::AppendLine(const char* path, const char* line) {
    if (!path) return 1;
    // Only a regular file is written: a FIFO with no reader fails the open, one with a reader
    // is refused here.
    int fd = ::open(PathOf(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
                    0644);
    if (fd < 0) return 1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return 1;
    }
    std::string text;
    if (st.st_size > 0) text += '\n';
    text += line ? line : "";
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return 0;
}

int JFILESYS::DeleteFileIfExists(const char* path) {
    if (!FileExists(path)) return 1;
    plat::RemoveFile(PathOf(path));
    return 0;
}

int JFILESYS::DeleteFolderTree(const char* path) {
    if (!path) return 0;
    return plat::RemoveTree(PathOf(path)) ? 1 : 0;
}

JFOLDER_NODE* JFILESYS::ListDir(const char* folder, const char* pattern, int mode) {
    if (!folder || !pattern || (mode != 0 && mode != 1)) return nullptr;
    JFOLDER_NODE* head = nullptr;
    int index = 0;
    for (const plat::DirEntry& e : plat::ListDir(PathOf(folder), pattern)) {
        if (mode == 1 && !e.isDir) continue;
        head = new JFOLDER_NODE{index++, NewText(e.name), head};
    }
    return head;
}

int JFILESYS::WriteTextFile(const char* path, const void* data, int size) {
    if (!path || size < 0 || (size > 0 && !data)) return 1;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    std::string out;
    out.reserve(static_cast<size_t>(size) + 8);
    for (int i = 0; i < size; ++i) {
        if (bytes[i] == 0x0A) out += '\r';
        out += static_cast<char>(bytes[i]);
    }
    return plat::WriteFileAtomic(PathOf(path), out) ? 0 : 1;
}

int JFILESYS::ReadTextFile(const char* path, void* buffer, int size) {
    if (!path || (!buffer && size > 0)) return 1;
    std::string raw;
    if (!plat::ReadAll(PathOf(path), raw, plat::kMaxDataFileBytes)) return 1;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    int n = 0;
    for (size_t i = 0; i < raw.size() && n < size; ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        out[n++] = static_cast<unsigned char>(raw[i]);
    }
    return 0;
}

void JFILESYS::ListFolderDebug(const char* folder) {
    if (!folder) return;
    plat::LogLine(std::string("adrdata ") + folder);
    JFOLDER_NODE* list = ListDir((std::string(folder) + "/").c_str(), "*.*", 0);
    for (JFOLDER_NODE* n = list; n; n = n->next) plat::LogLine(std::string("name ") + n->name);
    FreeFolderList(list);
}

int JFILESYS::LogInit(const char* name, const char* folder) {
    if (!name) return 1;
    delete[] logName;
    delete[] logFolder;
    logName = NewText(std::string(name) + ".log");
    if (folder) {
        SetCurrentFolder(folder);
        logFolder = NewText(PathOf(folder));
    } else {
        logFolder = NewText(GetCurrentFolder());
    }
    std::string path = std::string(logFolder) + "/" + logName;
    TruncateFile(path.c_str());
    logOn = true;
    return WriteLog("Init", true);
}

int JFILESYS::WriteLog(const std::string& text, bool append) {
    if (!logOn) return 1;
    std::string path = std::string(logFolder) + "/" + logName;
    return append ? AppendLine(path.c_str(), text.c_str()) : PrependLine(path.c_str(), text.c_str());
}

int JFILESYS::Log(const char* text, bool append) { return WriteLog(text ? text : "", append); }

int JFILESYS::LogString(const std::string& text, bool append) { return WriteLog(text, append); }

int JFILESYS::LogInt(int value, bool append) { return WriteLog(std::to_string(value), append); }

int JFILESYS::LogFloat(float value, bool append) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f", value);
    return WriteLog(buf, append);
}

int JFILESYS::LogNamedInt(const char* name, int value, bool append) {
    return WriteLog(std::string(name ? name : "") + " = " + std::to_string(value), append);
}

int JFILESYS::LogNamedFloat(const char* name, float value, bool append) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f", value);
    return WriteLog(std::string(name ? name : "") + " = " + buf, append);
}

int JFILESYS::LogNamedText(const char* name, const char* value, bool append) {
    return WriteLog(std::string(name ? name : "") + " = " + (value ? value : ""), append);
}

JFILESYS& JFILESYS::operator<<(const char* text) {
    Log(text, true);
    return *this;
}

JFILESYS& JFILESYS::operator<<(const std::string& text) {
    LogString(text, true);
    return *this;
}

JFILESYS& JFILESYS::operator<<(int value) {
    LogInt(value, true);
    return *this;
}

JFILESYS& JFILESYS::operator<<(float value) {
    LogFloat(value, true);
    return *this;
}

char* DocumentsFolder() {
    std::string home = plat::UserDataHome();
    if (home.empty()) return nullptr;
    return NewText(home, 260);
}

void ShowMessage(const char* text) { plat::ShowMessage("message", text ? text : ""); }

void SleepMs(unsigned milliseconds) { plat::SleepMs(milliseconds); }
