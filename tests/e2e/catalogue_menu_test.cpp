// The catalogue in the real game (a fresh game folder with the generated data, a fresh user
// folder, Xvfb, real X input): tab 1 with its thumbnails, tabs 2 to 4, paging a group of more
// than eight pictures, a thumbnail started with the play button cut as the catalogue says; the
// options button, the pieces slider changing the live cut preview, and OK starting play with
// that count. Screenshots of each screen are kept next to the test ("catalogue_e2e_*.png").
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <minizip/unzip.h>
#include <stb/stb_image_write.h>

#include "e2e/game_driver.h"
#include "unit/packs_writer.h"

namespace {

namespace fs = std::filesystem;

// The game driver with drags.
class CatalogueGame : public e2e::GameDriver {
  protected:
    // Presses at target `from`, moves to `to` in steps and releases there, pausing `hold`
    // seconds after the press (the press must be read in a frame of its own).
    void Drag(const std::string& from, std::pair<int, int> to, double hold) {
        auto [fx, fy] = ToWindow(Target(from).first, Target(from).second);
        auto [tx, ty] = ToWindow(to.first, to.second);
        Focus();
        std::string cmd = "xdotool mousemove --window " + win + " " + std::to_string(fx) + " " +
                          std::to_string(fy) + " sleep 0.1 mousedown 1 sleep " +
                          std::to_string(hold);
        for (int k = 1; k <= 6; ++k)
            cmd += " mousemove --window " + win + " " + std::to_string(fx + (tx - fx) * k / 6) +
                   " " + std::to_string(fy + (ty - fy) * k / 6) + " sleep 0.08";
        testutil::Shell(cmd + " sleep 0.1 mouseup 1");
    }
};

// The numbers of the last "<prefix> a b" line of log.
std::pair<int, int> LastPair(const std::string& log, const std::string& prefix) {
    const size_t at = log.rfind(prefix);
    int a = -1, b = -1;
    if (at != std::string::npos) std::sscanf(log.c_str() + at + prefix.size(), "%d %d", &a, &b);
    return {a, b};
}

// Share of pixels that differ between two screenshots of one size, within a box.
double Changed(const plat::Image& a, const plat::Image& b, int x0, int y0, int x1, int y1) {
    if (a.w != b.w || a.h != b.h || a.argb.empty()) return 0;
    int n = 0, diff = 0;
    for (int y = y0; y < y1 && y < a.h; ++y)
        for (int x = x0; x < x1 && x < a.w; ++x, ++n)
            if ((a.argb[size_t(y) * a.w + x] ^ b.argb[size_t(y) * a.w + x]) & 0xFFFFFF) ++diff;
    return n ? double(diff) / n : 0;
}

TEST_F(CatalogueGame, TabsPagesAndPlayFromTheBook) {
    Start();
    WaitForMenu();
    ASSERT_TRUE(WaitLog("layout thumb7 ")) << Log();
    const plat::Image tab1 = Screenshot("catalogue_e2e_tab1.png");
    // Tabs 2 to 4 show their groups; each switch is told by the layout log.
    plat::Image last = tab1;
    for (int t = 2; t <= 4; ++t) {
        const std::string tab = "tab" + std::to_string(t);
        ASSERT_TRUE(ClickUntil(tab, "layout shown " + std::to_string(t) + " 0")) << Log();
        // The frame after the switch is drawn before the next screenshot is compared.
        plat::Image shot;
        for (int i = 0; i < 50; ++i) {
            shot = Screenshot("catalogue_e2e_" + tab + ".png");
            if (Changed(last, shot, 0, 0, shot.w, shot.h) > 0.02) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_GT(Changed(last, shot, 0, 0, shot.w, shot.h), 0.02) << tab << " shows another group";
        last = shot;
    }
    // Tab 1 holds 12 pictures: the next arrow turns to its second page ("2/2").
    ASSERT_TRUE(ClickUntil("tab1", "layout shown 1 0")) << Log();
    ASSERT_TRUE(ClickUntil("nextPage", "layout shown 1 1")) << Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Screenshot("catalogue_e2e_tab1_page2.png");
    // Back to tab 4 (its page is kept), select its first picture (abs01.jpg, 1:1, amount 9)
    // and press play: it starts cut 3 along the short side with distortion 1.
    ASSERT_TRUE(ClickUntil("tab4", "layout shown 4 0")) << Log();
    ASSERT_TRUE(ClickUntil("thumb0", "layout selected 4 0")) << Log();
    if (!ClickUntil("play", "start: abs01.jpg Min 3 rotation 0 distortion 100")) {
        Screenshot("catalogue_e2e_failed.png");
        FAIL() << testutil::Shell("xdotool getwindowgeometry " + win +
                                  "; xdotool getwindowfocus; xdotool getmouselocation")
               << Log();
    }
    ASSERT_TRUE(WaitLog("narezator")) << Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Screenshot("catalogue_e2e_play.png");
}

TEST_F(CatalogueGame, OptionsBarPreviewFollowsThePiecesSliderAndOkStartsWithIt) {
    Start();
    WaitForMenu();
    // Tab 1's selected picture is its second, lnd02.jpg.
    ASSERT_TRUE(ClickUntil("change", "Starting lnd02.jpg")) << Log();
    ASSERT_TRUE(WaitLog("layout optionsOk ")) << Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const plat::Image before = Screenshot("catalogue_e2e_options.png");
    // Drag the pieces knob most of the way along its track.
    const auto [kx, ky] = Target("piecesKnob");
    const auto [ex, ey] = Target("piecesEnd");
    const int redraws = Count("layout preview ");
    // A drag that meets a game paused by a focus change is lost: drag again, at most twice more.
    for (int tries = 0; tries < 3 && Count("layout preview ") == redraws; ++tries) {
        Drag("piecesKnob", {kx + (ex - kx) * 3 / 5, ky}, 0.15 + 0.5 * tries);
        for (int i = 0; i < 50 && Count("layout preview ") == redraws; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(WaitLog("layout preview ", redraws + 1)) << Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto [min, pieces] = LastPair(Log(), "layout preview ");
    EXPECT_GT(min, 3);
    EXPECT_EQ(pieces, min * min) << "lnd02.jpg is square";
    const plat::Image after = Screenshot("catalogue_e2e_options_moved.png");
    EXPECT_GT(Changed(before, after, 0, 0, after.w, after.h * 3 / 4), 0.01)
        << "the preview's cut changed";
    // OK starts play with that count.
    const std::string start =
        "start: lnd02.jpg Min " + std::to_string(min) + " rotation 0 distortion 0";
    ASSERT_TRUE(ClickUntil("optionsOk", start)) << Log();
    ASSERT_TRUE(WaitLog("narezator")) << Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Screenshot("catalogue_e2e_options_play.png");
}

// The game's peak resident size so far (kB), 0 when it cannot be read.
long PeakKb(int pid) {
    const std::string status = testutil::ReadBytes("/proc/" + std::to_string(pid) + "/status");
    const size_t at = status.find("VmHWM:");
    return at == std::string::npos ? 0 : std::stol(status.substr(at + 6));
}

// Groups of pictures named after eleven of the generated thumbnails in turn (so no two pages of
// a long group look alike), as pzls.xml text.
std::string Catalogue(int groups, int pictures) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<catalogue>\n";
    for (int g = 0; g < groups; ++g) {
        xml += "<group>\n";
        for (int i = 0; i < pictures; ++i) {
            char pic[128];
            std::snprintf(pic, sizeof pic, "<pic adrSm=\"lnd%02d.jpg\" amount=\"48\" rot=\"0\" adrFm=\"lnd%02d.jpg\"/>\n",
                          1 + (g + i) % 11, 1 + (g + i) % 11);
            xml += pic;
        }
        xml += "</group>\n";
    }
    return xml + "</catalogue>\n";
}

// A catalogue of 10,000 pictures, and one of 5,000 groups of two, each well within the size a
// table may have: the game reaches its menu in about the memory the generated catalogue takes
// (under 200 MB; not checked under AddressSanitizer), and the book shows and pages through what
// it took. The time to the menu is reported.
TEST_F(CatalogueGame, LargeCataloguesReachTheMenuSmallAndPageThrough) {
    struct Run {
        const char* name;
        std::string xml;  // empty: the generated catalogue
        double seconds = 0;
        long peakKb = 0;
    };
    Run runs[] = {{"generated", ""}, {"10000 pictures", Catalogue(4, 2500)}, {"5000 groups", Catalogue(5000, 2)}};
    const std::string generated = testutil::ReadBytes(dir + "/game/pzls.xml");
    for (Run& r : runs) {
        SCOPED_TRACE(r.name);
        if (!r.xml.empty()) {
            ASSERT_LT(r.xml.size(), size_t(8) << 20);
        }
        std::ofstream(dir + "/game/pzls.xml", std::ios::binary | std::ios::trunc) << (r.xml.empty() ? generated : r.xml);
        std::filesystem::remove(dir + "/out.txt");
        const auto start = std::chrono::steady_clock::now();
        Start();
        ASSERT_TRUE(WaitFor([&] { return Count("Settings off ok\n") > 0 || Reaped(); }, 60)) << Log();
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        WaitForMenu();
        r.peakKb = PeakKb(pid);
        if (r.xml.size() > 0 && r.name[0] == '1') {
            // The first group took its first 1,000 pictures: page through the first pages.
            EXPECT_EQ(1, Count("group 1 holds more than 1000 pictures; the rest are left out")) << Log();
            const plat::Image first = Screenshot("catalogue_e2e_large_page1.png");
            for (int page = 1; page <= 3; ++page) {
                ASSERT_TRUE(ClickUntil("nextPage", "layout shown 1 " + std::to_string(page))) << Log();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const plat::Image fourth = Screenshot("catalogue_e2e_large_page4.png");
            EXPECT_GT(Changed(first, fourth, 0, 0, fourth.w, fourth.h), 0.05) << "other pictures shown";
        } else if (r.xml.size() > 0) {
            EXPECT_EQ(1, Count("holds 5000 groups; the 4995 after the first 5 are left out")) << Log();
            ASSERT_TRUE(ClickUntil("tab4", "layout shown 4 0")) << Log();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            Screenshot("catalogue_e2e_groups_tab4.png");
        }
        // Still small after paging.
        r.peakKb = std::max(r.peakKb, PeakKb(pid));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
        std::printf("%s: menu after %.2f s, peak %ld kB\n", r.name, r.seconds, r.peakKb);
        std::fflush(stdout);
        RecordProperty(std::string(r.name) + " seconds", std::to_string(r.seconds));
        RecordProperty(std::string(r.name) + " peak kB", std::to_string(r.peakKb));
    }
#if !defined(__SANITIZE_ADDRESS__)
    // (AddressSanitizer's shadow and the freed memory it holds back say nothing of the game's.)
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        EXPECT_LT(r.peakKb, 200l * 1024);
        // What the catalogue may add to the generated one's peak: its parsed file and bounded
        // groups.
        EXPECT_LT(r.peakKb, runs[0].peakKb + 50l * 1024);
    }
#endif
}

// The pictures of each group of a catalogue file, in order.
std::vector<int> GroupSizes(const std::string& xml) {
    std::vector<int> sizes;
    for (size_t at = xml.find("<group"); at != std::string::npos; at = xml.find("<group", at + 1)) {
        const size_t end = xml.find("</group>", at);
        int n = 0;
        for (size_t p = xml.find("adrSm", at); p != std::string::npos && p < end; p = xml.find("adrSm", p + 1)) ++n;
        sizes.push_back(n);
    }
    return sizes;
}

// The entry names of a pack.
std::vector<std::string> PackEntries(const std::string& path) {
    std::vector<std::string> names;
    unzFile zf = unzOpen64(path.c_str());
    if (!zf) return names;
    for (int r = unzGoToFirstFile(zf); r == UNZ_OK; r = unzGoToNextFile(zf)) {
        char name[512];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zf, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK) names.push_back(name);
    }
    unzClose(zf);
    return names;
}

// A 4096 x 4096 JPEG, the largest image the game decodes: gradients under a check pattern and
// grain, some 450 KB.
std::string HugeJpeg() {
    constexpr int kSide = 4096;
    std::vector<unsigned char> rgb(size_t(kSide) * kSide * 3);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            unsigned char* p = rgb.data() + (size_t(y) * kSide + size_t(x)) * 3;
            p[0] = static_cast<unsigned char>(x / 16);
            p[1] = static_cast<unsigned char>(y / 16);
            p[2] = static_cast<unsigned char>(((x / 64 + y / 64) % 2 ? 200 : 60) + ((x * 7 + y * 13) % 5));
        }
    std::string out;
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size_t(size)); },
        &out, kSide, kSide, 3, rgb.data(), 90);
    return out;
}

// The book through every tab (1 to 4) and every page of each, a moment on each for its
// thumbnails to be drawn; then tab 1 again. False when a click did not take.
bool ThroughEveryTabAndPage(CatalogueGame& game, const std::vector<int>& sizes) {
    for (int t = 1; t <= 4 && t <= int(sizes.size()); ++t) {
        if (!game.ClickUntil("tab" + std::to_string(t), "layout shown " + std::to_string(t) + " 0")) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        for (int page = 1; page < (sizes[size_t(t - 1)] + 7) / 8; ++page) {
            if (!game.ClickUntil("nextPage", "layout shown " + std::to_string(t) + " " + std::to_string(page))) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
        }
    }
    const bool back = game.ClickUntil("tab1", "layout shown 1 ");
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    return back;
}

// Every thumbnail of the pre pack a 4096 x 4096 JPEG, but one whose pixel data is damaged (its
// header reads): through every tab and page, the game's peak memory stays within 50 MB of the
// shipped catalogue's through the same tabs and pages (not checked under AddressSanitizer).
// The damaged thumbnail, drawn on two visits to its page, is logged once and shows a plain
// card. Screenshots: "catalogue_e2e_huge_*.png".
TEST_F(CatalogueGame, HugeThumbnailsThroughEveryTabAndPageStayWithinTheBudget) {
    const std::vector<int> sizes = GroupSizes(testutil::ReadBytes(dir + "/game/pzls.xml"));
    ASSERT_EQ(sizes.size(), 4u);
    const std::vector<std::string> entries = PackEntries(std::string(PELMORA_GAME_DIR) + "/DATA/pre");
    ASSERT_GE(entries.size(), 40u);
    long peakKb[2] = {0, 0};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run ? "4096 x 4096 thumbnails" : "shipped thumbnails");
        if (run == 1) {
            // The built packs, but a pre pack of huge thumbnails under the same names.
            fs::remove(dir + "/game/DATA");
            fs::create_directories(dir + "/game/DATA");
            for (const auto& e : fs::directory_iterator(fs::path(PELMORA_GAME_DIR) / "DATA"))
                if (e.path().filename() != "pre")
                    fs::create_symlink(e.path(), dir + "/game/DATA/" + e.path().filename().string());
            const std::string huge = HugeJpeg();
            std::printf("thumbnail: 4096 x 4096 JPEG of %zu bytes\n", huge.size());
            // Tab 1's first picture: a JPEG's header on a PNG's damaged pixel data would still
            // decode; a PNG whose pixel data does not inflate cannot.
            std::string broken;
            {
                plat::Image img;
                img.w = 320;
                img.h = 240;
                img.argb.assign(size_t(img.w) * size_t(img.h), 0xFF336699u);
                ASSERT_TRUE(plat::WritePNG(dir + "/broken.png", img));
                broken = testutil::ReadBytes(dir + "/broken.png");
                const size_t idat = broken.find("IDAT");
                ASSERT_NE(idat, std::string::npos);
                for (size_t i = idat + 6; i < idat + 40 && i < broken.size(); ++i) broken[i] = char(0xA5);
            }
            std::vector<testpack::Entry> pack;
            for (const std::string& name : entries) pack.push_back({name, name == "lnd01.jpg" ? broken : huge, false});
            testpack::WritePack(dir + "/game/DATA/pre", pack);
            if (HasFatalFailure()) return;
        }
        std::filesystem::remove(dir + "/out.txt");
        Start();
        WaitForMenu();
        ASSERT_TRUE(WaitLog("layout thumb7 ")) << Log();
        ASSERT_TRUE(ThroughEveryTabAndPage(*this, sizes)) << Log();
        // Tab 1 kept its second page: back to its first, where the damaged thumbnail is.
        ASSERT_TRUE(ClickUntil("prevPage", "layout shown 1 0")) << Log();
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        Screenshot(run ? "catalogue_e2e_huge_tab1.png" : "catalogue_e2e_shipped_tab1.png");
        ASSERT_TRUE(ClickUntil("tab3", "layout shown 3 ")) << Log();
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        Screenshot(run ? "catalogue_e2e_huge_tab3.png" : "catalogue_e2e_shipped_tab3.png");
        ASSERT_FALSE(Reaped()) << "alive";
        peakKb[run] = PeakKb(pid);
        if (run == 1) {
            EXPECT_EQ(Count("Zip textue not load 2 lnd01.jpg"), 1) << Log();
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    std::printf("peak through every tab and page: shipped %ld kB, 4096 x 4096 thumbnails %ld kB\n", peakKb[0],
                peakKb[1]);
    std::fflush(stdout);
    RecordProperty("shipped peak kB", std::to_string(peakKb[0]));
    RecordProperty("huge peak kB", std::to_string(peakKb[1]));
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_GT(peakKb[0], 0);
    EXPECT_LT(peakKb[1], peakKb[0] + 50l * 1024);
#endif
}

// A catalogue picture missing from its pack: playing it, from the play button or from the
// options button, shows the menu notice of a picture whose file is missing, logs the picture's
// name and cuts nothing.
TEST_F(CatalogueGame, MissingPictureTellsThePlayer) {
    std::string xml = testutil::ReadBytes(dir + "/game/pzls.xml");
    // Tab 1's selected picture is its second.
    const std::string picture = "adrFm=\"lnd02.jpg\"";
    const size_t at = xml.find(picture);
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, picture.size(), "adrFm=\"gone.jpg\"");
    std::ofstream(dir + "/game/pzls.xml", std::ios::binary | std::ios::trunc) << xml;
    const std::string line = "start: picture 'gone.jpg' cannot be loaded from the pack; the menu stays";
    for (const char* button : {"play", "change"}) {
        SCOPED_TRACE(button);
        std::filesystem::remove(dir + "/out.txt");
        Start();
        WaitForMenu();
        ASSERT_TRUE(WaitLog("layout thumb7 ")) << Log();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const plat::Image menu = Screenshot("catalogue_e2e_missing_menu.png");
        ASSERT_TRUE(ClickUntil(button, line)) << Log();
        // The notice on its plate across the book's spine, over the page arrows' row.
        const auto [sw, sh] = Target("screen");
        const auto [nx, ny] = Target("nextPage");
        auto [cx, cy] = ToWindow(sw / 2, ny);
        int x0 = 0, y0 = 0, w = 0, h = 0;
        ASSERT_TRUE(Geometry(x0, y0, w, h));
        cx += x0;
        cy += y0;
        plat::Image shot;
        for (int i = 0; i < 30; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            shot = Screenshot(std::string("catalogue_e2e_missing_") + button + ".png");
            if (Changed(menu, shot, cx - 150, cy - 40, cx + 150, cy + 40) > 0.05) break;
        }
        EXPECT_GT(Changed(menu, shot, cx - 150, cy - 40, cx + 150, cy + 40), 0.05) << "the notice shows";
        EXPECT_EQ(0, Count("narezator")) << "nothing was cut";
        EXPECT_NE(std::string::npos, Log().find("picture not loaded: gone.jpg")) << Log();
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
}

// The notice's plate hides the page arrows while it shows. A press on the plate where the back
// arrow hides puts the notice away and does nothing else: the page stays (the release over the
// arrow once turned it back). Afterwards the same spot turns the page, so the press did land on
// the arrow.
TEST_F(CatalogueGame, APressOnTheNoticePlateOverTheArrowOnlyClosesTheNotice) {
    std::string xml = testutil::ReadBytes(dir + "/game/pzls.xml");
    // Tab 1's ninth picture opens its second page and is selected when that page is turned to.
    const std::string picture = "adrFm=\"lnd09.jpg\"";
    const size_t at = xml.find(picture);
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, picture.size(), "adrFm=\"gone.jpg\"");
    std::ofstream(dir + "/game/pzls.xml", std::ios::binary | std::ios::trunc) << xml;
    Start();
    WaitForMenu();
    ASSERT_TRUE(WaitLog("layout thumb7 ")) << Log();
    ASSERT_TRUE(ClickUntil("nextPage", "layout shown 1 1")) << Log();
    const int turnsBack = Count("layout shown 1 0");
    ASSERT_TRUE(ClickUntil("play", "start: picture 'gone.jpg' cannot be loaded from the pack")) << Log();
    // At once: the notice goes by itself after six seconds.
    ASSERT_TRUE(ClickUntil("prevPage", "layout noticeClosed ")) << Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(Count("layout shown 1 0"), turnsBack) << "the press that closed the notice turned the page";
    Screenshot("catalogue_e2e_notice_closed.png");
    EXPECT_TRUE(ClickUntil("prevPage", "layout shown 1 0")) << "the arrow was under the press";
}

}  // namespace
