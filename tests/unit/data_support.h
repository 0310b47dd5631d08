// Shared pieces of the player-data tests: a video state that records what the profile asks of
// it, a fresh user data home per test, and small file helpers.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include "GAME/data/profile.h"
#include "GAME/data/tables.h"
#include "platform/image.h"
#include "unit/test_support.h"

namespace data_test {

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

struct VideoCall {
    int w, h;
    bool full;
};

class FakeVideo : public PROFILE_VIDEO {
public:
    int Width() const override { return w; }
    int Height() const override { return h; }
    int DesktopWidth() const override { return dw; }
    int DesktopHeight() const override { return dh; }
    bool FullScreen() const override { return full; }
    void CreateConfig(int cw, int ch, bool cfull) override { calls.push_back({cw, ch, cfull}); }

    int w = 1024, h = 768, dw = 1920, dh = 1080;
    bool full = false;
    std::vector<VideoCall> calls;
};

// $XDG_DATA_HOME points at a fresh folder for the life of the object.
class DataHome {
public:
    DataHome() : dir("pelmora-data-") {
        ::setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
        root = dir.path + "/Quarrow/Pelmora 2";
    }
    // The root folder made (as the game's start-up does before the profile runs).
    void MakeRoot() const { std::filesystem::create_directories(root); }
    void Put(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path p = root + "/" + relative;
        std::filesystem::create_directories(p.parent_path());
        WriteBytes(p, bytes);
    }
    std::string Get(const std::string& relative) const {
        return testutil::ReadBytes(root + "/" + relative);
    }
    bool Has(const std::string& relative) const {
        struct stat st;
        return ::lstat((root + "/" + relative).c_str(), &st) == 0;
    }
    // Every path under the data home that is neither the root nor inside it.
    std::vector<std::string> OutsideRoot() const {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::recursive_directory_iterator(dir.path)) {
            std::string p = e.path().string();
            if (p == dir.path + "/Quarrow" || p.rfind(root, 0) == 0) continue;
            out.push_back(p);
        }
        return out;
    }
    // Files whose names mark an unfinished atomic write.
    std::vector<std::string> TempFiles() const {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::recursive_directory_iterator(dir.path))
            if (e.path().filename().string().find(".tmp") != std::string::npos)
                out.push_back(e.path().string());
        return out;
    }

    testutil::TempDir dir;
    std::string root;
};

// A plain image file of the given size, made once per process.
inline std::string Painted(const char* name, int w, int h) {
    static testutil::TempDir dir("pelmora-data-img-");
    plat::Image img;
    img.w = w;
    img.h = h;
    img.argb.assign(size_t(w) * size_t(h), 0xFFF4E8D0);
    std::string path = dir / (std::string(name) + ".png");
    EXPECT_TRUE(plat::WritePNG(path, img));
    return path;
}

// The profile manager's images as plain files of the game's own sizes (a window of 800 x 630,
// flat buttons of four 160 x 48 frames, so the list's rows do not reach under the buttons),
// with the default player's name and the scores file's name. The widget harness sets the rest.
inline void UseDialogImages(const std::string& strip, const std::string& editBox) {
    static const std::string window = Painted("window", 800, 630);
    static const std::string flat = Painted("flat", 640, 48);
    static std::string stripPath, editPath;
    stripPath = strip;
    editPath = editBox;
    chWindow = window.c_str();
    chFlat = flat.c_str();
    chChangePlayerBack = stripPath.c_str();
    chChangePlayerEditBox = editPath.c_str();
    chGuiPack = nullptr;
    chProgressFile = "Progress.xml";
    chTEXT_DEFAULT_PLAYER_NAME = "Игрок";
}

}  // namespace data_test
