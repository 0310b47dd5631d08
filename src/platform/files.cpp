#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system.h"

namespace plat {

namespace {

unsigned char FoldCase(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool WildMatch(const char* n, const char* ne, const char* p, const char* pe) {
    // Iterative '*' matching with a single backtrack point keeps long names linear.
    const char* starP = nullptr;
    const char* starN = nullptr;
    while (n < ne) {
        if (p < pe && *p == '*') {
            starP = ++p;
            starN = n;
        } else if (p < pe && (*p == '?' || FoldCase(*p) == FoldCase(*n))) {
            ++p;
            ++n;
        } else if (starP) {
            p = starP;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pe && *p == '*') ++p;
    return p == pe;
}

bool WriteFd(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

std::string NormPath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string GetCwd() {
    std::string buf(4096, '\0');
    if (!::getcwd(buf.data(), buf.size())) return {};
    // A string of the path's own size: callers keep it (every loaded image's path starts with it).
    return std::string(buf.c_str());
}

bool SetCwd(const std::string& path) { return ::chdir(NormPath(path).c_str()) == 0; }

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(NormPath(path).c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(NormPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDir(const std::string& path) { return ::mkdir(NormPath(path).c_str(), 0755) == 0; }

bool MakeDirs(const std::string& path) {
    std::string p = NormPath(path);
    if (p.empty()) return false;
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i < p.size() && p[i] != '/') continue;
        std::string part = p.substr(0, i);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return IsDirectory(p);
}

bool NameLess(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = FoldCase(static_cast<unsigned char>(a[i]));
        unsigned char cb = FoldCase(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Names equal but for letter case (possible on Linux): a fixed order keeps listings stable.
    return a < b;
}

bool NameMatches(std::string_view name, std::string_view pattern) {
    if (pattern == "*.*" || pattern == "*") return true;
    return WildMatch(name.data(), name.data() + name.size(), pattern.data(),
                     pattern.data() + pattern.size());
}

std::vector<DirEntry> ListDir(const std::string& dir, std::string_view pattern) {
    std::vector<DirEntry> out;
    std::string d = NormPath(dir);
    DIR* h = ::opendir(d.empty() ? "." : d.c_str());
    if (!h) return out;
    while (dirent* e = ::readdir(h)) {
        std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        if (!NameMatches(name, pattern)) continue;
        DirEntry entry;
        entry.name = std::string(name);
        entry.isDir = IsDirectory(d + "/" + entry.name);
        out.push_back(std::move(entry));
    }
    ::closedir(h);
    std::sort(out.begin(), out.end(),
              [](const DirEntry& a, const DirEntry& b) { return NameLess(a.name, b.name); });
    return out;
}

bool RemoveFile(const std::string& path) { return ::unlink(NormPath(path).c_str()) == 0; }

bool RemoveDir(const std::string& path) { return ::rmdir(NormPath(path).c_str()) == 0; }

bool RemoveTree(const std::string& dir) {
    std::string d = NormPath(dir);
    struct stat st;
    if (d.empty() || ::lstat(d.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // A read-only folder would block deleting its entries, so it is opened up first (files
    // need nothing: unlink ignores a file's own mode).
    if ((st.st_mode & S_IRWXU) != S_IRWXU) ::chmod(d.c_str(), st.st_mode | S_IRWXU);
    DIR* h = ::opendir(d.c_str());
    if (!h) return false;
    bool ok = true;
    while (ok) {
        dirent* e = ::readdir(h);
        if (!e) break;
        std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        std::string full = d + "/" + std::string(name);
        struct stat est;
        if (::lstat(full.c_str(), &est) != 0) {
            ok = false;
        } else if (S_ISDIR(est.st_mode)) {
            ok = RemoveTree(full);
        } else {
            // A link (to a folder or a file) is unlinked itself; its target stays untouched.
            ok = ::unlink(full.c_str()) == 0;
        }
    }
    ::closedir(h);
    return ok && ::rmdir(d.c_str()) == 0;
}

bool ReadFd(int fd, std::string& out) {
    out.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        out.append(buf, static_cast<size_t>(n));
    }
}

bool ReadRegularFd(int fd, const std::string& name, std::string& out, std::size_t maxBytes) {
    out.clear();
    struct stat st;
    if (::fstat(fd, &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
        LogLine("file '" + name + "': not a regular file; not read");
        return false;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        LogLine("file '" + name + "': " + std::to_string(st.st_size) + " bytes, over the limit of " +
                std::to_string(maxBytes) + "; not read");
        return false;
    }
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        // One byte beyond the limit tells a file that grew while it was read.
        const std::size_t room = maxBytes + 1 - std::min(out.size(), maxBytes);
        ssize_t n = ::read(fd, buf, std::min(sizeof buf, room));
        if (n < 0) {
            if (errno == EINTR) continue;
            out.clear();
            return false;
        }
        if (n == 0) return true;
        out.append(buf, static_cast<size_t>(n));
        if (out.size() > maxBytes) {
            LogLine("file '" + name + "': grew over the limit of " + std::to_string(maxBytes) +
                    " bytes while read; not read");
            out.clear();
            return false;
        }
    }
}

bool ReadAll(const std::string& path, std::string& out, std::size_t maxBytes) {
    out.clear();
    // Non-blocking only so that opening a FIFO does not wait for a writer; it is refused next.
    int fd = ::open(NormPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    bool ok = ReadRegularFd(fd, path, out, maxBytes);
    ::close(fd);
    return ok;
}

bool WriteAll(const std::string& path, std::string_view data, bool append) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    int fd = ::open(NormPath(path).c_str(), flags, 0644);
    if (fd < 0) return false;
    bool ok = WriteFd(fd, data);
    return ::close(fd) == 0 && ok;
}

namespace {

constexpr std::string_view kTempMark = ".tmp-";
constexpr int kTempRandomChars = 10;
constexpr char kTempAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

std::uint64_t& TempNameState() {
    static thread_local std::uint64_t state = 0;
    if (state == 0) {
        std::uint64_t seed = 0;
        int rfd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
        if (rfd >= 0) {
            if (::read(rfd, &seed, sizeof seed) != ssize_t(sizeof seed)) seed = 0;
            ::close(rfd);
        }
        state = seed ^ (std::uint64_t(::getpid()) << 32) ^
                std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                0x9E3779B97F4A7C15ull;
        if (state == 0) state = 1;
    }
    return state;
}

// target + ".tmp-" + random letters and digits; only uniqueness matters, not strength
// (xorshift64*): O_EXCL catches a collision and another name is drawn.
std::string TempName(const std::string& target, std::uint64_t& state) {
    std::string tmp = target;
    tmp += kTempMark;
    for (int i = 0; i < kTempRandomChars; ++i) {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        tmp += kTempAlphabet[(state * 0x2545F4914F6CDD1Dull >> 58) % 62];
    }
    return tmp;
}

// A fresh name beside the target, made with O_EXCL|O_NOFOLLOW: a link or any file planted
// under the name makes the open fail instead of being followed or truncated.
int CreateTempBeside(const std::string& target, std::string& tmp, mode_t mode) {
    for (int attempt = 0; attempt < 64; ++attempt) {
        tmp = TempName(target, TempNameState());
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The permission bits of the regular file at target, or -1 when there is none.
int ModeOfFile(const std::string& target) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return int(st.st_mode & 0777);
}

// data in a fresh temporary file beside target, flushed to disk, carrying the mode of the file
// it is to replace. False, with nothing left behind, on failure.
bool WriteTempBeside(const std::string& target, std::string_view data, std::string& tmp) {
    // The owner keeps reading and writing: a file the game cannot read back would lose what
    // it holds at the next start.
    const int old = ModeOfFile(target);
    const int keep = old < 0 ? -1 : (old | 0600);
    // Made owner-only when a mode is to be kept, so a private file's bytes are never readable
    // by others on the way; fchmod then sets the bits exactly (the umask does not narrow it).
    // A file system that cannot take the bits still gets the bytes.
    int fd = CreateTempBeside(target, tmp, keep < 0 ? 0644 : 0600);
    if (fd < 0) return false;
    if (keep >= 0) (void)::fchmod(fd, mode_t(keep));
    bool ok = WriteFd(fd, data) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

// Makes a rename in target's folder durable; a failure here does not undo the write.
void SyncFolderOf(const std::string& target) {
    int dfd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// A copy of the regular file at target under name, made with O_EXCL|O_NOFOLLOW; errno EEXIST
// when the name is taken.
bool CopyAside(const std::string& target, const std::string& name) {
    std::string bytes;
    if (!ReadAll(target, bytes)) return false;
    const int mode = ModeOfFile(target);
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    mode < 0 ? 0644 : mode_t(mode));
    if (fd < 0) return false;
    bool ok = WriteFd(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) ::unlink(name.c_str());
    return ok;
}

// A second name for the regular file at target: the first free one of base, base-2, base-3 ...
// A hard link where the file system has them, else a copy. "" on failure.
std::string KeepAside(const std::string& target, const std::string& base) {
    for (int n = 1; n <= 1000; ++n) {
        const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        if (::link(target.c_str(), name.c_str()) == 0) return name;
        if (errno == EEXIST) continue;
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return {};
        if (CopyAside(target, name)) return name;
        if (errno != EEXIST) return {};
    }
    return {};
}

}  // namespace

bool WriteFileAtomic(const std::string& path, std::string_view data) {
    const std::string target = NormPath(path);
    std::string tmp;
    if (!WriteTempBeside(target, data, tmp)) return false;
    // rename replaces a link at the target itself; it never writes through it.
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    SyncFolderOf(target);
    return true;
}

bool WriteFileAtomicKeepingOld(const std::string& path, std::string_view data,
                               const std::string& aside, std::string* keptAs) {
    if (keptAs) keptAs->clear();
    const std::string target = NormPath(path);
    std::string tmp;
    if (!WriteTempBeside(target, data, tmp)) return false;
    // The new bytes are on disk: only now does the old file get its second name.
    std::string kept;
    if (ModeOfFile(target) >= 0) {
        kept = KeepAside(target, NormPath(aside));
        if (kept.empty()) {
            ::unlink(tmp.c_str());
            return false;
        }
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        ::unlink(tmp.c_str());
        if (!kept.empty()) ::unlink(kept.c_str());
        return false;
    }
    SyncFolderOf(target);
    if (keptAs) *keptAs = kept;
    return true;
}

std::string NextTempNameForTests(const std::string& path) {
    std::uint64_t state = TempNameState();
    return TempName(NormPath(path), state);
}

std::string_view TempTarget(std::string_view name) {
    const size_t mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark == 0) return {};
    const std::string_view tail = name.substr(mark + kTempMark.size());
    if (tail.size() != size_t(kTempRandomChars)) return {};
    const bool random = std::all_of(tail.begin(), tail.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
    return random ? name.substr(0, mark) : std::string_view();
}

bool IsStaleTempName(std::string_view name) {
    return !TempTarget(name).empty();
}

int RemoveStaleTempFiles(const std::string& dir,
                         const std::function<bool(std::string_view target)>& ours) {
    std::string d = NormPath(dir);
    DIR* h = ::opendir(d.empty() ? "." : d.c_str());
    if (!h) return 0;
    int removed = 0;
    while (dirent* e = ::readdir(h)) {
        const std::string_view target = TempTarget(e->d_name);
        // A name of that shape beside a file the game never writes is the user's.
        if (target.empty() || !ours || !ours(target)) continue;
        std::string full = d + "/" + e->d_name;
        struct stat st;
        // Only our own leftovers: regular files, never a link, a folder or anything else.
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(full.c_str()) == 0) {
            LogLine("removed stale temporary file '" + full + "'");
            ++removed;
        }
    }
    ::closedir(h);
    return removed;
}

std::string UserDataHome() {
    std::string home;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid by the XDG rules and ignored.
    if (xdg && xdg[0] == '/') {
        home = xdg;
    } else {
        const char* h = std::getenv("HOME");
        if (!h || !*h) return {};
        home = std::string(h) + "/.local/share";
    }
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    if (!MakeDirs(home)) return {};
    return home;
}

std::string UserCompanyFolder() {
    std::string home = UserDataHome();
    return home.empty() ? std::string() : home + "/Quarrow";
}

std::string UserDataRoot() {
    std::string company = UserCompanyFolder();
    return company.empty() ? std::string() : company + "/Pelmora 2";
}

}  // namespace plat
