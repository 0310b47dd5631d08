#include "GAME/data/save_paths.h"

#include "platform/files.h"
#include "platform/system.h"

namespace {

// Far beyond any real folder; only a folder filled by something else could reach it.
constexpr int kLastSaveNumber = 1000000;

std::string NumberedPath(const std::string& folder, int n) {
    return folder + std::to_string(n) + ".pzl";
}

}  // namespace

std::string NewSavePath(const std::string& folder, int maxSave) {
    for (int n = 1; n <= kLastSaveNumber; ++n) {
        const std::string path = NumberedPath(folder, n);
        if (plat::Exists(path)) continue;
        if (n >= maxSave) plat::LogLine("save limit exceeded");
        return path;
    }
    plat::LogLine("save limit exceeded: no free number in " + folder);
    return {};
}

bool WriteSaveFile(const std::string& path, std::string_view bytes) {
    if (plat::WriteFileAtomic(path, bytes)) return true;
    plat::LogLine("save not written: " + path);
    return false;
}
