#include <pugixml.hpp>

#include <sstream>
#include <string>

#include "ST/app.h"
#include "platform/files.h"
#include "platform/system.h"

namespace JIN {

std::string ST_GAME::GameConfPath() {
    std::string root = plat::UserDataRoot();
    return root.empty() ? std::string("game.xml") : root + "/game.xml";
}

void ST_GAME::CreateDefaultConfig() {
    std::vector<std::pair<int, int>> modes;
    grafix.EnumDisplayModes(modes);
    plat::LogLine("support resolutions");
    support1024 = false;
    for (const auto& m : modes)
        if (m.first == 1024 && m.second == 768) support1024 = true;
    // Looks inverted, and is kept: a display offering 1024x768 starts at its own size.
    int w = support1024 ? desktopW : 1024;
    int h = support1024 ? desktopH : 768;
    CreateConfig(w, h, true, false);
}

void ST_GAME::CreateConfig(int w, int h, bool full, bool log) {
    pugi::xml_document doc;
    pugi::xml_node main = doc.append_child("Config").append_child("Main");
    main.append_attribute("resX") = w;
    main.append_attribute("resY") = h;
    main.append_attribute("support1024") = support1024;
    main.append_attribute("FullScreen") = full;
    main.append_attribute("Log") = log;
    resX = w;
    resY = h;
    fullScreen = full;
    screenArea = w * h;
    std::string root = plat::UserDataRoot();
    if (!root.empty()) plat::MakeDirs(root);
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_write_bom, pugi::encoding_utf8);
    if (!plat::WriteFileAtomic(GameConfPath(), out.str()))
        plat::LogLine("game.xml: cannot write " + GameConfPath());
    plat::LogLine("Config created");
}

void ST_GAME::LoadGameConf() {
    std::string path = GameConfPath();
    plat::LogLine(" LOAD GAME CONF: " + path);
    pugi::xml_document doc;
    pugi::xml_parse_result parsed;  // a failure until a file was read and parsed
    std::string bytes;
    if (plat::ReadAll(path, bytes, plat::kMaxDataFileBytes))
        parsed = doc.load_buffer(bytes.data(), bytes.size());
    pugi::xml_node main = doc.first_child().first_child();
    resX = main.attribute("resX").as_int();
    resY = main.attribute("resY").as_int();
    support1024 = main.attribute("support1024").as_bool();
    fullScreen = main.attribute("FullScreen").as_bool();
    if (!parsed || resX <= 0 || resY <= 0) {
        // A 0x0 mode would make a zero-sized window and divide by zero in the view mapping;
        // a missing or broken file is a first start instead.
        plat::LogLine("game.xml missing or unusable: writing the default");
        CreateDefaultConfig();
    }
    if (resX > desktopW || resY > desktopH) {
        resX = desktopW;
        resY = desktopH;
    }
    screenArea = resX * resY;

    // The window opens in the mode it is about to get.
    window.fullScreen = fullScreen;
    window.width = fullScreen ? desktopW : resX;
    window.height = fullScreen ? desktopH : resY;
    window.WindowInit(title.c_str(), WndProc());
    grafix.SetMultiSample(0);
    if (grafix.InitDevice(window.Native()) != 0) {
        plat::ShowMessage("Error", "Error Init Render");
        // A process that could not start is not a success.
        plat::Exit(1);
    }
    if (fullScreen)
        SystemReset(desktopW, desktopH, true);
    else
        SystemReset(resX, resY, false);
    plat::LogLine("Config loaded");
}

void ST_GAME::SystemReset(int w, int h, bool full) {
    plat::LogLine("System reset" + std::to_string(w) + " " + std::to_string(h));
    centreX = w / 2;
    centreY = h / 2;
    if (full) {
        grafix.ChangeVideoMode(desktopW, desktopH, true);
        window.SetMode(desktopW, desktopH, true, window.flag);
    } else {
        grafix.ChangeVideoMode(w, h, false);
        window.SetMode(w, h, false, window.flag);
    }
    grafix.SetViewSize(w, h);
    plat::LogLine("change middle screen OK");
    fullScreen = full;
    plat::LogLine("System reset complete");
}

}  // namespace JIN
