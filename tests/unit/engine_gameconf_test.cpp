// "game.xml": the exact bytes of the default, the first-start choice from the display's modes,
// clamping to the desktop, the full-screen start size, and the file missing, broken or 0x0.
// Headless: the window and the GPU device are stand-ins; the file is real.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "ST/app.h"
#include "platform/files.h"
#include "platform/window.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string ConfBytes(int w, int h, bool s1024, bool full) {
    auto b = [](bool v) { return v ? "true" : "false"; };
    return "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<Config>\n<Main resX=\"" + std::to_string(w) +
           "\" resY=\"" + std::to_string(h) + "\" support1024=\"" + b(s1024) + "\" FullScreen=\"" +
           b(full) + "\" Log=\"false\" />\n</Config>\n";
}

struct GameConf : ::testing::Test {
    void SetUp() override {
        char tmpl[] = "/tmp/pelmora_conf_XXXXXX";
        home = ::mkdtemp(tmpl);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        plat::SetHeadless(true);
        plat::SetDisplayForTests({1920, 1080}, {});
        app = JIN::ST_GAME::Instance();
        app->desktopW = 1920;
        app->desktopH = 1080;
        app->window.screenWidth = 1920;
        app->window.screenHeight = 1080;
    }
    void TearDown() override { plat::RemoveTree(home); }
    std::string Path() const { return home + "/Quarrow/Pelmora 2/game.xml"; }
    void Write(const std::string& bytes) {
        ASSERT_TRUE(plat::MakeDirs(home + "/Quarrow/Pelmora 2"));
        ASSERT_TRUE(plat::WriteAll(Path(), bytes));
    }
    std::string home;
    JIN::ST_GAME* app = nullptr;
};

TEST_F(GameConf, FirstStartDefaultFromTheModeList) {
    const struct { std::vector<plat::VideoMode> modes; int w, h; bool s1024; } cases[] = {
        {{{800, 600, 60}, {1024, 768, 60}, {1920, 1080, 60}}, 1920, 1080, true},
        {{{1024, 768, 75}, {1920, 1080, 60}}, 1024, 768, false},  // 75 Hz does not count
        {{{768, 1024, 60}}, 1024, 768, false},                     // taller than wide
        {{}, 1024, 768, false},
    };
    for (const auto& c : cases) {
        plat::SetDisplayForTests({1920, 1080}, c.modes);
        plat::RemoveTree(home + "/Quarrow");
        app->CreateDefaultConfig();
        EXPECT_EQ(Slurp(Path()), ConfBytes(c.w, c.h, c.s1024, true));
        EXPECT_EQ(app->screenArea, c.w * c.h);
        EXPECT_TRUE(app->fullScreen);
    }
}

TEST_F(GameConf, EnumKeepsOnlySixtyHertzLandscapeModes) {
    plat::SetDisplayForTests({1920, 1080}, {{1024, 768, 60}, {1024, 768, 75}, {600, 800, 60},
                                            {1024, 768, 60}, {1280, 1024, 60, 5, 6, 5}});
    std::vector<std::pair<int, int>> modes;
    app->grafix.EnumDisplayModes(modes);
    EXPECT_EQ(modes, (std::vector<std::pair<int, int>>{{1024, 768}, {1024, 768}}));
}

TEST_F(GameConf, LoadAppliesClampsAndFullScreenSize) {
    const struct {
        const char* what;
        std::string file;
        int resX, resY, viewW, viewH, bbW, bbH;
        bool full;
    } cases[] = {
        {"windowed", ConfBytes(1024, 768, false, false), 1024, 768, 1024, 768, 1024, 768, false},
        {"too big for the desktop", "<a><b resX=\"2560\" resY=\"900\" FullScreen=\"false\"/></a>",
         1920, 1080, 1920, 1080, 1920, 1080, false},
        {"full screen starts at the desktop size", ConfBytes(1024, 768, false, true), 1024, 768,
         1920, 1080, 1920, 1080, true},
    };
    for (const auto& c : cases) {
        Write(c.file);
        app->LoadGameConf();
        EXPECT_EQ(app->resX, c.resX) << c.what;
        EXPECT_EQ(app->resY, c.resY) << c.what;
        EXPECT_EQ(app->fullScreen, c.full) << c.what;
        EXPECT_EQ(app->grafix.GetScreenWidth(), c.viewW) << c.what;
        EXPECT_EQ(app->grafix.GetScreenHeight(), c.viewH) << c.what;
        EXPECT_EQ(app->grafix.GetBackBufferWidth(), c.bbW) << c.what;
        EXPECT_EQ(app->grafix.GetBackBufferHeight(), c.bbH) << c.what;
        EXPECT_EQ(app->window.Native()->ClientSize().w, c.bbW) << c.what;
        EXPECT_EQ(Slurp(Path()), c.file) << "reading never rewrites a good file";
    }
}

TEST_F(GameConf, UnusableFileIsAFirstStart) {
    plat::SetDisplayForTests({1920, 1080}, {{1280, 1024, 60}});
    const std::string zero = ConfBytes(0, 0, false, false);
    const char* files[] = {nullptr, "", "<Config><Main", zero.c_str()};
    for (const char* f : files) {
        plat::RemoveTree(home + "/Quarrow");
        if (f) Write(f);
        app->LoadGameConf();
        EXPECT_EQ(Slurp(Path()), ConfBytes(1024, 768, false, true)) << (f ? f : "missing");
        EXPECT_EQ(app->grafix.GetScreenWidth(), 1920) << "full screen at the desktop size";
        EXPECT_GT(app->centreX, 0);
    }
}

TEST_F(GameConf, SystemResetScalesTheLogicalView) {
    Write(ConfBytes(1024, 768, false, false));
    app->LoadGameConf();
    app->SystemReset(1024, 768, true);
    EXPECT_EQ(app->grafix.GetBackBufferWidth(), 1920);
    EXPECT_FLOAT_EQ(app->grafix.ViewScale(), 1.40625f);
    EXPECT_EQ(app->grafix.ViewOffsetX(), 240u);
    EXPECT_EQ(app->centreX, 512);
    EXPECT_EQ(app->centreY, 384);
    EXPECT_EQ(app->resX, 1024) << "the resolution fields stay";
    EXPECT_TRUE(app->window.Native()->IsFullscreen());

    app->SystemReset(800, 600, false);
    EXPECT_FALSE(app->window.Native()->IsFullscreen());
    EXPECT_EQ(app->window.Native()->PosX(), 1920 / 2 - 800 / 2) << "centred on the desktop";
    EXPECT_EQ(app->window.Native()->PosY(), 1080 / 2 - 600 / 2);
    EXPECT_EQ(app->grafix.GetBackBufferWidth(), 800);
}

}  // namespace
