// Small helpers shared by tests of several areas: scratch folders, whole-file reads, PNG bytes,
// a shell command's output, counting the process's open descriptors and objects made from a pack.
#pragma once

#include <gtest/gtest.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "ST/filesys.h"
#include "platform/image.h"

namespace testutil {

// A fresh folder under /tmp named prefix + a random suffix, deleted with all it holds
// (read-only entries too) when the object goes.
class TempDir {
public:
    explicit TempDir(const std::string& prefix) {
        std::string tmpl = "/tmp/" + prefix + "XXXXXX";
        path = ::mkdtemp(tmpl.data());
    }
    ~TempDir() { std::system(("chmod -R u+w '" + path + "' 2>/dev/null; rm -rf '" + path + "'").c_str()); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// The whole file, binary; "" when it cannot be read.
inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes img as a PNG file at path and returns the file's bytes.
inline std::string PngBytes(const std::string& path, const plat::Image& img) {
    EXPECT_TRUE(plat::WritePNG(path, img));
    return ReadBytes(path);
}

// What cmd prints on standard output; "" when it cannot be run.
inline std::string Shell(const std::string& cmd) {
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    return out;
}

// Descriptors open in this process (the listing's own included), to catch leaks.
inline int OpenFds() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d)) ++n;
        ::closedir(d);
    }
    return n;
}

// A T made with the pack selected for the images its constructor loads by name, as the game
// makes it; the selection before is back once it is made.
template <class T, class... Args>
T MadeFrom(const char* pack, Args&&... args) {
    PACK_SCOPE scope(pack);
    return T(std::forward<Args>(args)...);
}

}  // namespace testutil
