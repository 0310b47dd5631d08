// Shared helpers of the table tests: a fresh working folder per test and whole-file IO.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tables_test {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string Golden(const char* name) {
    return ReadFile(fs::path(PELMORA_FIXTURES) / "tables" / name);
}

// Makes an empty folder the working folder for the life of the object.
class WorkFolder {
  public:
    WorkFolder() {
        std::string pattern = (fs::temp_directory_path() / "pelmora-tables-XXXXXX").string();
        path = mkdtemp(pattern.data());
        previous = fs::current_path();
        fs::current_path(path);
        setenv("XDG_DATA_HOME", (path / "home").c_str(), 1);
    }
    ~WorkFolder() {
        fs::current_path(previous);
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
    fs::path path;

  private:
    fs::path previous;
};

}  // namespace tables_test
