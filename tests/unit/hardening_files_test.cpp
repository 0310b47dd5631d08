// Hostile and damaged files from the game folder: packs whose sizes lie, inflation bombs, images
// in other formats or claiming huge sizes, sounds that are not Ogg Vorbis or claim hours, texts
// with huge printf widths, font descriptors with glyphs off the page or naming pipes and devices.
// Each input is small and made here.
#include <gtest/gtest.h>

#include <climits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "GAME/data/loader.h"
#include "GAME/data/tables.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "ST/sound.h"
#include "ST/sprite.h"
#include "platform/image.h"
#include "textfx_env.h"
#include "unit/ogg_tone.h"
#include "unit/packs_writer.h"
#include "unit/test_support.h"

namespace {

using testutil::ReadBytes;
using testutil::TempDir;

void Put32(std::string& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char((v >> (8 * i)) & 0xff);
}

// Rewrites the sizes of every entry in both the local headers and the central directory.
std::string ClaimSizes(std::string zip, uint32_t packed, uint32_t size) {
    for (size_t at = 0; (at = zip.find("PK\x03\x04", at)) != std::string::npos; at += 4) {
        Put32(zip, at + 18, packed);
        Put32(zip, at + 22, size);
    }
    for (size_t at = 0; (at = zip.find("PK\x01\x02", at)) != std::string::npos; at += 4) {
        Put32(zip, at + 20, packed);
        Put32(zip, at + 24, size);
    }
    return zip;
}

int ReadOne(JFILESYS& fs, const std::string& pack, const char* name) {
    int r = fs.OpenPack(pack.c_str());
    if (r == 1) r = fs.FindEntry(name);
    if (r == 1) r = fs.ReadEntry(PACK_PASSWORD);
    fs.FreeData();
    fs.ClosePack();
    return r;
}

// A memory limit in a child process (a death test); AddressSanitizer reserves far more
// address space than any such limit, so there the read runs unlimited.
void LimitMemory() {
#if !defined(__SANITIZE_ADDRESS__)
    const rlimit limit{512ul << 20, 512ul << 20};
    setrlimit(RLIMIT_AS, &limit);
#endif
}

TEST(HardPacks, SizesThatDoNotFitThePackAreRefusedBeforeAllocating) {
    TempDir dir{"pelmora-hard-"};
    const std::string good = dir / "good";
    testpack::WritePack(good, {{"a.png", std::string(200, 'a'), true}, {"b.png", "plain", false}});
    const std::string bytes = ReadBytes(good);
    ASSERT_LT(bytes.size(), 1000u);
    struct Case {
        const char* what;
        uint32_t packed, size;
    } cases[] = {
        {"both sizes 2 GiB", 0x7FFFFFF0u, 0x7FFFFFF0u},
        {"size 2 GiB", 0, 0x7FFFFFF0u},
        {"packed size beyond the file", 0x10000000u, 200},
        {"stored size that differs from its data", 0, 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string lie = dir / "lie";
        std::ofstream(lie, std::ios::binary) << ClaimSizes(bytes, c.packed, c.size);
        EXPECT_EXIT(
            {
                LimitMemory();
                JFILESYS fs;
                const bool refused = ReadOne(fs, lie, "a.png") == -1 && ReadOne(fs, lie, "b.png") == -1;
                std::_Exit(refused ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

TEST(HardPacks, AnEntryThatInflatesBeyondTheCapIsRefused) {
    // Honestly 80 MiB of zeros: deflates to about 80 KB.
    TempDir dir{"pelmora-hard-"};
    const std::string pack = dir / "bomb";
    testpack::WritePack(pack, {{"bomb.png", std::string(80u << 20, '\0'), true},
                               {"fine.png", "fine", true}});
    ASSERT_LT(ReadBytes(pack).size(), 1u << 20);
    JFILESYS fs;
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, ReadOne(fs, pack, "bomb.png"));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, log.find("pack entry 'bomb.png': sizes do not fit the pack")) << log;
    EXPECT_EQ(1, ReadOne(fs, pack, "fine.png"));
}

TEST(HardPacks, OnlyARegularFileOpensAsAPack) {
    TempDir dir{"pelmora-hard-"};
    ASSERT_EQ(0, ::mkfifo((dir / "fifo").c_str(), 0600));
    JFILESYS fs;
    EXPECT_EQ(-1, fs.OpenPack((dir / "fifo").c_str()));
    EXPECT_EQ(-1, fs.OpenPack("/dev/zero"));
    EXPECT_EQ(-1, fs.OpenPack(dir.path.c_str()));
}

// ---- images ----

plat::Image Solid(int w, int h) {
    plat::Image img;
    img.w = w;
    img.h = h;
    img.argb.assign(size_t(w) * size_t(h), 0xFF336699u);
    return img;
}

TEST(HardImages, OnlyPngAndJpegWithinTheSizeLimitDecode) {
    TempDir dir{"pelmora-hard-"};
    const std::string fixtures = std::string(PELMORA_FIXTURES) + "/engine/";
    std::string jpeg = ReadBytes(fixtures + "red_blue.jpg");
    // The frame header's height and width (SOF0: FF C0, length, precision, height, width).
    const size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(std::string::npos, sof);
    auto jpegClaiming = [&](int w, int h) {
        std::string j = jpeg;
        j[sof + 5] = char(h >> 8);
        j[sof + 6] = char(h);
        j[sof + 7] = char(w >> 8);
        j[sof + 8] = char(w);
        return j;
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool decodes;
    } cases[] = {
        {"PNG", testutil::PngBytes(dir / "a.png", Solid(3, 2)), true},
        {"PNG at the limit", testutil::PngBytes(dir / "b.png", Solid(plat::kMaxImageSide, 1)), true},
        {"PNG one texel wider", testutil::PngBytes(dir / "c.png", Solid(plat::kMaxImageSide + 1, 1)),
         false},
        {"JPEG", jpeg, true},
        {"JPEG claiming 30000 x 30000", jpegClaiming(30000, 30000), false},
        {"JPEG claiming 4097 x 8", jpegClaiming(4097, 8), false},
        {"JPEG cut inside its headers", jpeg.substr(0, jpeg.size() / 3), false},
        {"JPEG without its last bytes", jpeg.substr(0, jpeg.size() - 8), true},
        {"nine bytes of JPEG", std::string("\xFF\xD8\xFF\xC4\x00\x05\x00\xFF\xFF", 9), false},
        {"BMP", [&] { EXPECT_TRUE(plat::WriteBMP(dir / "d.bmp", Solid(2, 2))); return ReadBytes(dir / "d.bmp"); }(),
         false},
        {"TGA", std::string("\0\0\2\0\0\0\0\0\0\0\0\0\2\0\1\0\x20\x28", 18) + std::string(8, '\xFF'), false},
        {"nothing", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::Image img;
        img.w = 77;
        EXPECT_EQ(c.decodes, plat::DecodeImage(c.bytes.data(), c.bytes.size(), img));
        if (!c.decodes) {
            EXPECT_EQ(0, img.w);
            EXPECT_TRUE(img.argb.empty());
        } else {
            EXPECT_EQ(size_t(img.w) * size_t(img.h), img.argb.size());
        }
    }
}

// ---- sounds ----

// The tone's first packet renamed: an Ogg stream whose codec is not Vorbis.
std::string OtherCodec(std::string ogg) {
    const size_t at = ogg.find("\x01vorbis");
    EXPECT_NE(std::string::npos, at);
    ogg.replace(at, 7, "\x01vorbiz");
    return ogg;
}

std::string Wav(uint32_t rate) {
    auto u32 = [](uint32_t v) { std::string s(4, '\0'); Put32(s, 0, v); return s; };
    auto u16 = [](uint16_t v) { return std::string{char(v & 0xff), char(v >> 8)}; };
    const std::string pcm(400, '\x10');
    return "RIFF" + u32(36 + uint32_t(pcm.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
           u32(rate * 2) + u16(2) + u16(16) + "data" + u32(uint32_t(pcm.size())) + pcm;
}

TEST(HardSounds, OnlyOggVorbisOfSaneLengthReachesTheMixer) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    JSOUND_SYSTEM system;
    ASSERT_TRUE(system.opened);
    const std::string tone = testsound::OggTone(0.5f);
    struct Case {
        const char* what;
        std::string bytes;
        bool plays;
    } cases[] = {
        {"Ogg Vorbis", tone, true},
        {"Ogg of another codec", OtherCodec(tone), false},
        {"Ogg cut after its headers", tone.substr(0, 200), false},
        {"WAV", Wav(22050), false},
        {"WAV at 1 Hz", Wav(1), false},
        {"VOC", std::string("Creative Voice File\x1a\x1a\0\x0a\x01\x29\x11", 26) + std::string(16, '\x01'),
         false},
        {"noise", std::string(300, '\x55'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStdout();
        JSOUND* s = system.NewSoundFromMemory(c.bytes.data(), int(c.bytes.size()));
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(c.plays, s->chunk != nullptr);
        if (!c.plays) {
            EXPECT_NE(std::string::npos, log.find("sound refused")) << log;
        }
        JSOUND::Free(s);
        delete s;
    }
}

TEST(HardSounds, AFileLoadReadsOnlyRegularFiles) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    JSOUND_SYSTEM system;
    ASSERT_TRUE(system.opened);
    TempDir dir{"pelmora-hard-"};
    ASSERT_EQ(0, ::mkfifo((dir / "fifo.ogg").c_str(), 0600));
    std::ofstream(dir / "tone.ogg", std::ios::binary) << testsound::OggTone(0.2f);
    EXPECT_EXIT(
        {
            alarm(30);  // a load that blocks on the pipe ends here
            JSOUND* fifo = system.NewSoundFromFile((dir / "fifo.ogg").c_str());
            JSOUND* zero = system.NewSoundFromFile("/dev/zero");
            std::_Exit(fifo && !fifo->chunk && zero && !zero->chunk ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    JSOUND* tone = system.NewSoundFromFile((dir / "tone.ogg").c_str());
    ASSERT_NE(nullptr, tone);
    EXPECT_NE(nullptr, tone->chunk);
    JSOUND::Free(tone);
    delete tone;
}

// ---- texts ----

TEST(HardTexts, WrittenWidthsAndPrecisionsAreBounded) {
    struct Case {
        const char* text;
        const char* args;
        bool matches;
    } cases[] = {
        {"%64i", "i", true},           {"%65i", "i", false},         {"%.64d", "i", true},
        {"%.65d", "i", false},         {"%2147483647i", "i", false}, {"%.2147483647s", "s", false},
        {"%99999999999999999999i", "i", false}, {"%064i|%-8.3s", "is", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.matches, FormatMatches(c.text, c.args)) << c.text << " / " << c.args;

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(
        "<strings><score_up var=\"%2147483647i\"/><change_screen_count var=\"%1000000d\"/></strings>"));
    testing::internal::CaptureStdout();
    ReadStringsTable(doc.child("strings"));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_STREQ("счёт: %i", chTEXT_SCORE_UP);
    EXPECT_STREQ("Количество кусочков %i", chTEXT_CHANGE_SCREEN_COUNT);
    EXPECT_NE(std::string::npos, log.find("strings.xml: score_up")) << log;
}

// ---- fonts ----

class HardFonts : public textfx_test::TextFxTest {
  protected:
    static std::string Descriptor(const std::string& info, const std::string& page,
                                  const std::string& chars) {
        return "<?xml version=\"1.0\"?>\n<font>" + info + "<pages><page id=\"0\" file=\"" + page +
               "\"/></pages>" + chars + "</font>\n";
    }
};

TEST_F(HardFonts, ValuesOffThePageOrOutOfRangeAreRefused) {
    // The tiny page is 256 x 32.
    const std::string chars =
        "<chars count=\"9\">"
        "<char id=\"65\" x=\"2\" y=\"2\" width=\"12\" height=\"16\"/>"
        "<char id=\"66\" x=\"2147483647\" y=\"0\" width=\"10\" height=\"10\"/>"
        "<char id=\"67\" x=\"250\" y=\"0\" width=\"2147483647\" height=\"10\"/>"
        "<char id=\"68\" x=\"0\" y=\"0\" width=\"-5\" height=\"10\"/>"
        "<char id=\"69\" x=\"0\" y=\"30\" width=\"4\" height=\"3\"/>"
        "<char id=\"70\" x=\"-1\" y=\"0\" width=\"4\" height=\"3\"/>"
        "<char id=\"71\" x=\"0\" y=\"0\" width=\"4\" height=\"3\" yoffset=\"-2147483648\"/>"
        "<char id=\"72\" x=\"0\" y=\"0\" width=\"4\" height=\"3\" xoffset=\"2147483647\"/>"
        "<char id=\"73\" x=\"244\" y=\"16\" width=\"12\" height=\"16\"/>"
        "</chars>";
    WriteFile("bad.fnt", Descriptor("<info size=\"2147483647\"/>", "tiny_0.png", chars));
    testing::internal::CaptureStdout();
    JFONT font;
    font.LoadFont("bad.fnt");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(0, font.size);
    EXPECT_EQ(2, font.glyphCount);
    EXPECT_EQ(12, font.GlyphWidth(65));
    EXPECT_EQ(12, font.GlyphWidth(73));
    for (int code = 66; code <= 72; ++code) EXPECT_EQ(nullptr, font.FindGlyph(code)) << code;
    EXPECT_NE(std::string::npos, log.find("size 2147483647 out of range")) << log;
    EXPECT_NE(std::string::npos, log.find("7 glyphs outside the page refused")) << log;

    // Long texts and huge scales measure and draw without overflowing.
    font.spacing = 1 << 30;
    EXPECT_EQ(1000000000, font.TextWidth(std::string(64, 'A').c_str()));
    // A spacing at either end of int: glyph width plus spacing is summed wide, not in int.
    font.spacing = INT_MAX;
    EXPECT_EQ(1000000000, font.TextWidth("AI"));
    font.DrawText(0, 0, "AIA");
    font.spacing = INT_MIN;
    EXPECT_EQ(0, font.TextWidth("AI")) << "no character moves the pen back";
    font.DrawText(0, 0, "AIA");
    font.page->sx = 1.0e30f;
    font.align = FONT_CENTRE;
    font.DrawText(0, 0, "AIA\nA");
}

TEST_F(HardFonts, OnlyRegularFilesOfTheGameFolderAreRead) {
    ASSERT_EQ(0, ::mkfifo("pipe.png", 0600));
    ASSERT_EQ(0, ::mkfifo("pipe.fnt", 0600));
    const std::string outside = "/tmp/pelmora-hard-outside-" + std::to_string(getpid()) + ".png";
    std::filesystem::copy_file("tiny_0.png", outside);
    const std::string chars = "<chars count=\"1\"><char id=\"65\" x=\"0\" y=\"0\" width=\"4\" height=\"4\"/></chars>";
    WriteFile("fifo_page.fnt", Descriptor("<info size=\"16\"/>", "pipe.png", chars));
    WriteFile("zero_page.fnt", Descriptor("<info size=\"16\"/>", "/dev/zero", chars));
    WriteFile("outside_page.fnt", Descriptor("<info size=\"16\"/>", outside, chars));
    WriteFile("up_page.fnt", Descriptor("<info size=\"16\"/>", "../" + outside.substr(5), chars));
    WriteFile("good.fnt", Descriptor("<info size=\"16\"/>", "tiny_0.png", chars));
    EXPECT_EXIT(
        {
            alarm(30);  // a load that blocks on a pipe ends here
            testing::internal::CaptureStdout();
            bool refused = true;
            for (const char* name : {"fifo_page.fnt", "zero_page.fnt", "outside_page.fnt", "up_page.fnt"}) {
                JFONT font;
                font.LoadFont(name);
                refused = refused && font.page->quad.tex == JINNAME->GetDefaultTexture();
            }
            JFONT pipe;
            pipe.LoadFont("pipe.fnt");
            refused = refused && pipe.glyphCount == 0;
            const std::string log = testing::internal::GetCapturedStdout();
            refused = refused && log.find("page 'pipe.png' is not a file in the game folder") != std::string::npos &&
                      log.find("font pipe.fnt: not a file in the game folder") != std::string::npos;
            std::_Exit(refused ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    std::filesystem::remove(outside);
    JFONT good;
    good.LoadFont("good.fnt");
    EXPECT_NE(good.page->quad.tex, JINNAME->GetDefaultTexture());
    EXPECT_EQ(1, good.glyphCount);
}

}  // namespace
