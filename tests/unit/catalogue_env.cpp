#include "unit/catalogue_env.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "GAME/data/loader.h"
#include "GAME/data/tables.h"
#include "ST/app.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "platform/window.h"

namespace fs = std::filesystem;

namespace catalogue_test {

const std::string& WorkDir() {
    static const std::string dir = [] {
        const fs::path d =
            fs::temp_directory_path() / ("pelmora_catalogue_" + std::to_string(getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        return d.string();
    }();
    return dir;
}

void SetScreen(int w, int h) {
    JINNAME->SetViewSize(w, h);
    JGAMENAME->centreX = w / 2;
    JGAMENAME->centreY = h / 2;
}

void Env() {
    static bool made = false;
    if (!made) {
        made = true;
        const fs::path game = PELMORA_GAME_DIR;
        const fs::path dir = WorkDir();
        fs::create_directory_symlink(game / "DATA", dir / "DATA");
        for (const char* f : {"Font_big.fnt", "PuzzleComix.fnt", "numbers.fnt"})
            fs::create_symlink(game / f, dir / f);
        fs::current_path(dir);
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        plat::SetHeadless(true);
        JIN::ST_GAME* app = JIN::ST_GAME::Instance();
        LoadResources();
        ASSERT_EQ(app->grafix.InitDevice(nullptr), 0);
        fileSys.chPackName = chFontsPack;
        fileSys.chPackPass = PACK_PASSWORD;
        fontMain = new JFONT();
        fontMain->LoadFont(chFont);
        fontMain->spacing = iFontSpace;
        fontBig = new JFONT();
        fontBig->LoadFont(chBigFont);
        fontBig->spacing = iBigFontSpace;
        fileSys.chPackName = nullptr;
        fileSys.chPackPass = nullptr;
    }
    SetScreen(1024, 768);
}

void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(WorkDir() + "/" + name, std::ios::binary) << text;
}

void MoveTo(int x, int y) {
    JINPUTNAME->MouseMove(x, y);
}
void Press() {
    JINPUTNAME->ButtonDown(0);
}
void Release() {
    JINPUTNAME->ButtonUp(0);
}
void KeyPress(int vk) {
    JINPUTNAME->KeyDown(vk);
}
void KeyRelease(int vk) {
    JINPUTNAME->KeyUp(vk);
}
void EndFrame() {
    JINPUTNAME->NextFrame();
}

void ClearInput() {
    JINPUTNAME->ButtonUp(0);
    JINPUTNAME->ButtonUp(1);
    for (int vk : {13, 27}) JINPUTNAME->KeyUp(vk);
    for (int i = 0; i < 3; ++i) JINPUTNAME->NextFrame();
}

void CatalogueTest::SetUp() {
    Env();
    MoveTo(0, 0);
    ClearInput();
}

void CatalogueTest::TearDown() {
    ClearInput();
}

}  // namespace catalogue_test
