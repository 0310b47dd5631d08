// "game.xml", the video configuration in the user data folder, read at start-up.
#include "fuzz_support.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    static JIN::ST_GAME* app = [] {
        JIN::ST_GAME* a = fuzz::App();
        a->desktopW = 1920;
        a->desktopH = 1080;
        plat::MakeDirs(a->GameConfPath().substr(0, a->GameConfPath().rfind('/')));
        return a;
    }();
    const std::string path = app->GameConfPath();
    fuzz::WriteFile(path, data, size);
    app->LoadGameConf();
    return 0;
}
