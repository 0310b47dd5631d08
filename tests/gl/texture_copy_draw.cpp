// A loaded image keeps no copy of its texels in memory once the device holds them: on a real
// window (Xvfb + Mesa) the copy goes at the first draw, a reader or writer gets the very texels
// the image decodes to, a written texture keeps its copy, and a texture whose image can no
// longer be read refuses the lock and still draws as it did.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ST/app.h"
#include "ST/filesys.h"
#include "ST/sprite.h"
#include "gl/gl_window.h"
#include "platform/files.h"
#include "platform/image.h"
#include "unit/packs_writer.h"
#include "unit/test_support.h"

namespace {

constexpr int kW = 320, kH = 240;

// 20 x 10: the left half red, the right half half-transparent green.
plat::Image HalfAndHalf() {
    plat::Image img;
    img.w = 20;
    img.h = 10;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) img.argb.push_back(x < 10 ? 0xFFFF0000u : 0x8000FF00u);
    return img;
}

class TextureCopyGl : public testgl::WindowTest {
protected:
    void SetUp() override {
        cwd = plat::GetCwd();
        char tmpl[] = "/tmp/pelmora-texcopy-XXXXXX";
        dir = ::mkdtemp(tmpl);
        // The same image as a file and as an entry of an encrypted pack.
        png = dir + "/half.png";
        pack = dir + "/menu";
        pngBytes = testutil::PngBytes(png, HalfAndHalf());
        testpack::WritePack(pack, {{"half.png", pngBytes, true}});
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under Xvfb)";
        OpenWindow(kW, kH, "texture copy test");
    }
    void TearDown() override {
        plat::SetCwd(cwd);
        if (saved) JINNAME = saved;
        plat::RemoveTree(dir);
    }

    // One frame with t drawn at (10, 10) at its own size; the back buffer's pixels.
    std::vector<uint32_t> Frame(JINTEX t) {
        grafix.lastTexW = t->w;
        grafix.lastTexH = t->h;
        JSPRITE s(t);
        s.SetAnchor(1);
        s.x = 10;
        s.y = 10;
        EXPECT_EQ(0, grafix.BeginScene());
        grafix.SetFilter(false);
        s.Draw(0);
        grafix.EndScene();
        grafix.BeginBackBufferPass();
        std::vector<uint32_t> px = grafix.Device()->ReadTarget(plat::gpu::TargetId::BackBuffer);
        grafix.EndScenePresent();
        s.quad.tex = nullptr;  // the sprite borrowed it
        return px;
    }
    // The colours of the rectangle a Frame drew t into (a back buffer drawn in the window
    // keeps no alpha).
    static std::vector<uint32_t> Drawn(const std::vector<uint32_t>& px, JINTEX t) {
        std::vector<uint32_t> out;
        for (int y = 10; y < 10 + t->h && y < kH; ++y)
            for (int x = 10; x < 10 + t->w && x < kW; ++x)
                out.push_back(px[size_t(y) * kW + size_t(x)] & 0x00FFFFFFu);
        return out;
    }
    static std::vector<uint32_t> Copy(const uint32_t* texels, JINTEX t) {
        return {texels, texels + size_t(t->w) * size_t(t->h)};
    }

    std::string dir, png, pngBytes, pack, cwd;
};

struct Source {
    const char* name;
    std::function<JINTEX()> load;
    std::string bytes;  // the encoded image the texels must decode from
};

}  // namespace

TEST_F(TextureCopyGl, LoadedImagesGiveTheirTexelsAgainOnceTheCopyIsGone) {
    const std::string real = std::string(PELMORA_GAME_DIR) + "/DATA/low";
    JFILESYS reader;
    ASSERT_EQ(reader.OpenPack(real.c_str()), 1);
    ASSERT_EQ(reader.FindEntry("lnd08.jpg"), 1);
    ASSERT_EQ(reader.ReadEntry(PACK_PASSWORD), 1);
    const std::string picture(reinterpret_cast<const char*>(reader.EntryData()), reader.EntrySize());
    reader.FreeData();
    reader.ClosePack();

    const Source sources[] = {
        {"pack entry", [&] { return grafix.TextureLoadZip(pack.c_str(), "half.png", PACK_PASSWORD); },
         pngBytes},
        {"file", [&] { return grafix.TextureLoad(png.c_str()); }, pngBytes},
        // The game's own picture, from a pack named relative to a working folder that changes
        // before the texels are wanted again.
        {"game picture",
         [&] {
             plat::SetCwd(PELMORA_GAME_DIR);
             JINTEX t = grafix.TextureLoadZip("DATA/low", "lnd08.jpg", PACK_PASSWORD);
             plat::SetCwd(dir);
             return t;
         },
         picture},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        plat::Image decoded;
        ASSERT_TRUE(plat::DecodeImage(s.bytes.data(), s.bytes.size(), decoded));
        JINTEX t = s.load();
        ASSERT_NE(t, grafix.GetDefaultTexture());
        ASSERT_NE(t->Texels(), nullptr) << "the copy stays until the device has the texels";
        EXPECT_EQ(Copy(t->Texels(), t), decoded.argb);

        const std::vector<uint32_t> first = Drawn(Frame(t), t);
        EXPECT_EQ(t->Texels(), nullptr) << "drawn once, the copy went";

        const uint32_t* read = JGRAFIX::ReadTexture(t);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(Copy(read, t), decoded.argb);
        JGRAFIX::EndReadTexture(t);
        EXPECT_EQ(t->Texels(), nullptr) << "a read leaves nothing behind";
        EXPECT_EQ(Drawn(Frame(t), t), first);

        grafix.lastTexW = grafix.lastTexH = 0;
        uint32_t* locked = grafix.LockTexture(t);
        ASSERT_NE(locked, nullptr);
        EXPECT_EQ(std::make_pair(grafix.lastTexW, grafix.lastTexH), std::make_pair(t->w, t->h));
        EXPECT_EQ(Copy(locked, t), decoded.argb);
        EXPECT_EQ(grafix.UnlockTexture(t), 0);
        EXPECT_EQ(Drawn(Frame(t), t), first);
        EXPECT_NE(t->Texels(), nullptr) << "locked to write, the copy is the only truth";
        grafix.TextureRelease(t);
    }
}

TEST_F(TextureCopyGl, WritesToALoadedImageAreDrawnAndKept) {
    JINTEX t = grafix.TextureLoadZip(pack.c_str(), "half.png", PACK_PASSWORD);
    ASSERT_NE(t, grafix.GetDefaultTexture());
    Frame(t);
    ASSERT_EQ(t->Texels(), nullptr);
    FillTexture(0xFF0000FFu, t);
    for (int frame = 0; frame < 2; ++frame) {
        const std::vector<uint32_t> drawn = Drawn(Frame(t), t);
        for (uint32_t c : drawn) ASSERT_EQ(c & 0x00FFFFFFu, 0x0000FFu) << "frame " << frame;
    }
    const uint32_t* read = JGRAFIX::ReadTexture(t);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read[0], 0xFF0000FFu);
    JGRAFIX::EndReadTexture(t);
    EXPECT_NE(t->Texels(), nullptr);
    grafix.TextureRelease(t);
}

TEST_F(TextureCopyGl, AnImageThatCannotBeReadAgainRefusesTheLockAndStillDraws) {
    JINTEX t = grafix.TextureLoadZip(pack.c_str(), "half.png", PACK_PASSWORD);
    ASSERT_NE(t, grafix.GetDefaultTexture());
    const std::vector<uint32_t> first = Drawn(Frame(t), t);
    ASSERT_EQ(t->Texels(), nullptr);
    // The pack changed under the game: the entry is now another picture of the same name.
    plat::Image other = HalfAndHalf();
    other.w = 10;
    other.argb.resize(100);
    testpack::WritePack(pack, {{"half.png", testutil::PngBytes(dir + "/other.png", other), true}});

    testing::internal::CaptureStdout();
    EXPECT_EQ(grafix.LockTexture(t), nullptr);
    EXPECT_EQ(grafix.UnlockTexture(t), -1);
    EXPECT_EQ(JGRAFIX::ReadTexture(t), nullptr);
    JGRAFIX::EndReadTexture(t);
    FillTexture(0xFF0000FFu, t);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Drawn(Frame(t), t), first) << "drawn from the device's texels, unchanged";

    ::unlink(pack.c_str());
    testing::internal::CaptureStdout();
    EXPECT_EQ(grafix.LockTexture(t), nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Drawn(Frame(t), t), first);
    grafix.TextureRelease(t);
}

// Before the cut, images nobody drew lately let go of both copies; drawn or read again they
// are the same, while the last frame's images and a written one keep theirs.
TEST_F(TextureCopyGl, IdleImagesLetGoOfBothCopiesAndComeBackTheSame) {
    auto load = [&] { return grafix.TextureLoadZip(pack.c_str(), "half.png", PACK_PASSWORD); };
    JINTEX recent = load(), idle = load(), neverDrawn = load(), written = load();
    const std::vector<uint32_t> shown = Drawn(Frame(idle), idle);
    Frame(written);
    FillTexture(0xFF0000FFu, written);
    const std::vector<uint32_t> filled = Drawn(Frame(written), written);
    Frame(recent);
    ASSERT_NE(idle->glName, 0u);
    ASSERT_NE(neverDrawn->Texels(), nullptr);

    const std::size_t bytes = std::size_t(idle->w) * std::size_t(idle->h) * 4;
    EXPECT_EQ(grafix.LetGoIdleTextures(1), 2 * bytes) << "the idle one's GL copy, the other's texels";
    EXPECT_EQ(idle->glName, 0u);
    EXPECT_EQ(neverDrawn->Texels(), nullptr);
    EXPECT_NE(recent->glName, 0u) << "drawn in the last frame";
    EXPECT_NE(written->Texels(), nullptr);
    EXPECT_NE(written->glName, 0u);

    EXPECT_EQ(Drawn(Frame(idle), idle), shown);
    EXPECT_EQ(idle->Texels(), nullptr) << "uploaded again, and the copy went again";
    EXPECT_EQ(Drawn(Frame(neverDrawn), neverDrawn), shown);
    EXPECT_EQ(Drawn(Frame(written), written), filled);
    EXPECT_EQ(grafix.LetGoIdleTextures(0), 3 * bytes) << "none spared but the written one";
    EXPECT_EQ(Drawn(Frame(recent), recent), shown);
    for (JINTEX t : {recent, idle, neverDrawn, written}) grafix.TextureRelease(t);
}
