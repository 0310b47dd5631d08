// The generated game data as the game and standard tools see it: every pack
// opens with its password (Info-ZIP's unzip), every name the default resource
// table gives exists and decodes with the game's own image codec at its planned
// size and shape, the fonts cover the default texts, the sounds decode through
// SDL_mixer, the catalogue matches the cutter's grids, and output is repeatable.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <pugixml.hpp>

#include "GAME/data/piece_rule.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <tuple>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GAME/data/loader.h"
#include "GAME/play/cutter.h"
#include "platform/image.h"
#include "plate_areas.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGame = PELMORA_GAME_DIR;

const std::vector<std::string> kPacks = {"DATA/loading", "DATA/menu",  "DATA/book",  "DATA/level", "DATA/pocket",
                                         "DATA/gui",     "DATA/trofei", "DATA/effects", "DATA/fonts", "DATA/music",
                                         "DATA/pre",     "DATA/low",   "DATA/hi",    "DATA/mid"};

std::string PasswordOf(const std::string& pack) { return pack == "DATA/music" ? "pilot.vex" : "vobn4"; }

int Shell(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// Every pack unpacked once per process with the standard tool, so a test reads
// exactly what unzip decrypts and inflates.
const fs::path& Unpacked() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("datagen_unpacked_" + std::to_string(::getpid()));
    fs::remove_all(d);
    for (const std::string& pack : kPacks) {
      fs::create_directories(d / pack);
      Shell("unzip -qq -o -P " + PasswordOf(pack) + " " + Quote(kGame / pack) + " -d " + Quote(d / pack));
    }
    std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("datagen_unpacked_" + std::to_string(::getpid()))); });
    return d;
  }();
  return dir;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool Decode(const std::string& pack, const std::string& entry, plat::Image& img) {
  const std::string bytes = ReadAll(Unpacked() / pack / entry);
  return !bytes.empty() && plat::DecodeImage(bytes.data(), bytes.size(), img);
}

uint32_t Alpha(uint32_t p) { return p >> 24; }

struct EntryInfo {
  std::string name;
  unsigned long flag, method, crc;
};

std::vector<EntryInfo> ListPack(const fs::path& path) {
  std::vector<EntryInfo> out;
  unzFile zf = unzOpen(path.string().c_str());
  if (!zf) return out;
  for (int r = unzGoToFirstFile(zf); r == UNZ_OK; r = unzGoToNextFile(zf)) {
    unz_file_info info;
    char name[256];
    unzGetCurrentFileInfo(zf, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    out.push_back({name, info.flag, info.compression_method, info.crc});
  }
  unzClose(zf);
  return out;
}

enum Kind { kPlain, kStrip4, kCheck2, kSlider, kOpaque, kSquare };

struct Planned {
  const char* pack;
  const char* entry;
  int w, h;
  Kind kind;
};

// The planned size and shape of every image; the game's layouts and hit tests rely on these.
const std::vector<Planned> kImages = {
    {"DATA/loading", "loadwin.png", 480, 320, kPlain},        {"DATA/loading", "Loading.png", 64, 64, kPlain},
    {"DATA/menu", "up_panel.png", 800, 80, kPlain},           {"DATA/menu", "change_player.png", 240, 60, kPlain},
    {"DATA/menu", "menu_panel.png", 720, 112, kPlain},        {"DATA/menu", "play_button.png", 400, 100, kStrip4},
    {"DATA/menu", "trophy_button.png", 400, 100, kStrip4},    {"DATA/menu", "top_button.png", 400, 100, kStrip4},
    {"DATA/menu", "compleate_button.png", 400, 100, kStrip4}, {"DATA/menu", "cut_button.png", 400, 100, kStrip4},
    {"DATA/menu", "settings_button.png", 400, 100, kStrip4},  {"DATA/menu", "exit_button.png", 400, 100, kStrip4},
    {"DATA/menu", "Border.png", 64, 32, kPlain},              {"DATA/menu", "left_corner.png", 280, 380, kPlain},
    {"DATA/menu", "right_corner.png", 280, 380, kPlain},      {"DATA/menu", "white_plain.png", 64, 64, kOpaque},
    {"DATA/menu", "QSadow.png", 128, 128, kPlain},            {"DATA/menu", "button_trash.png", 256, 64, kStrip4},
    {"DATA/menu", "button_right.png", 256, 56, kStrip4},      {"DATA/menu", "button_left.png", 256, 56, kStrip4},
    {"DATA/menu", "lenolium.jpg", 1024, 1024, kOpaque},       {"DATA/menu", "Cursor.png", 32, 32, kPlain},
    {"DATA/menu", "gallery_button.png", 512, 64, kStrip4},    {"DATA/menu", "complit_rotation.png", 32, 32, kSquare},
    {"DATA/menu", "complit_no_rotation.png", 32, 32, kSquare},
    {"DATA/book", "1-1.png", 48, 48, kPlain}, {"DATA/book", "1-2.png", 48, 64, kPlain}, {"DATA/book", "1-3.png", 48, 48, kPlain},
    {"DATA/book", "2-1.png", 64, 48, kPlain}, {"DATA/book", "2-2.png", 64, 64, kOpaque}, {"DATA/book", "2-3.png", 64, 48, kPlain},
    {"DATA/book", "3-1.png", 64, 48, kPlain}, {"DATA/book", "3-2.png", 64, 64, kOpaque}, {"DATA/book", "3-3.png", 64, 48, kPlain},
    {"DATA/book", "4-1.png", 64, 48, kPlain}, {"DATA/book", "4-2.png", 64, 64, kOpaque}, {"DATA/book", "4-3.png", 64, 48, kPlain},
    {"DATA/book", "5-1.png", 48, 48, kPlain}, {"DATA/book", "5-2.png", 48, 64, kPlain}, {"DATA/book", "5-3.png", 48, 48, kPlain},
    {"DATA/level", "PlayPanel.png", 820, 128, kPlain},        {"DATA/level", "button_image.png", 320, 80, kStrip4},
    {"DATA/level", "button_ghost.png", 320, 80, kStrip4},     {"DATA/level", "button_magnifier.png", 320, 80, kStrip4},
    {"DATA/level", "button_border.png", 320, 80, kStrip4},    {"DATA/level", "button_hint.png", 320, 80, kStrip4},
    {"DATA/level", "button_sort.png", 320, 80, kStrip4},      {"DATA/level", "settings_button.png", 320, 80, kStrip4},
    {"DATA/level", "exit_button.png", 320, 80, kStrip4},      {"DATA/level", "x1_button.png", 128, 32, kStrip4},
    {"DATA/level", "x2_button.png", 128, 32, kStrip4},        {"DATA/level", "x3_button.png", 128, 32, kStrip4},
    {"DATA/level", "close_button.png", 128, 32, kStrip4},     {"DATA/level", "score_panel.png", 320, 72, kPlain},
    {"DATA/pocket", "button_pocket.png", 224, 56, kStrip4},   {"DATA/pocket", "pocket2-2.png", 64, 64, kPlain},
    {"DATA/pocket", "pocket1-2.png", 128, 64, kPlain},        {"DATA/pocket", "pocket2-1.png", 64, 128, kPlain},
    {"DATA/pocket", "pocket1-1.png", 128, 128, kOpaque},
    {"DATA/gui", "window_standart.png", 800, 630, kPlain},    {"DATA/gui", "window_mini.png", 520, 330, kPlain},
    {"DATA/gui", "button_ok.png", 256, 64, kStrip4},          {"DATA/gui", "button_cancel.png", 256, 64, kStrip4},
    {"DATA/gui", "button_flat.png", 640, 48, kStrip4},        {"DATA/gui", "slider_3.png", 128, 32, kSlider},
    {"DATA/gui", "slider_left.png", 128, 32, kStrip4},        {"DATA/gui", "slider_right.png", 128, 32, kStrip4},
    {"DATA/gui", "checkbox_button.png", 80, 40, kCheck2},     {"DATA/gui", "check_rotate.png", 80, 40, kCheck2},
    {"DATA/gui", "rotation_text.png", 180, 100, kPlain},      {"DATA/gui", "window_standart_2_2.png", 256, 256, kOpaque},
    {"DATA/gui", "players_fon.png", 480, 128, kPlain},        {"DATA/gui", "players_stroke.png", 420, 70, kPlain},
    {"DATA/gui", "Names_back.jpg", 400, 400, kOpaque},        {"DATA/gui", "edit_name_box.png", 400, 54, kPlain},
    {"DATA/gui", "gear.png", 56, 56, kPlain},                 {"DATA/gui", "violin.png", 56, 56, kPlain},
    {"DATA/gui", "fortepiano.png", 56, 56, kPlain},           {"DATA/gui", "select_fon.png", 360, 240, kPlain},
    {"DATA/gui", "score_fon.png", 96, 96, kPlain},            {"DATA/gui", "liderboard_fon.png", 520, 96, kPlain},
    {"DATA/gui", "liderboard_tablica.png", 600, 64, kPlain},  {"DATA/gui", "under_table.png", 624, 80, kPlain},
    {"DATA/gui", "trofi_fon.png", 520, 128, kPlain},          {"DATA/gui", "zoom.png", 64, 64, kPlain},
    {"DATA/gui", "complit_tablica.png", 460, 258, kPlain},    {"DATA/gui", "button_replay.png", 256, 64, kStrip4},
    {"DATA/gui", "avtor_fon.png", 300, 420, kPlain},          {"DATA/gui", "windows_FAQ_fon2.png", 120, 120, kPlain},
    {"DATA/gui", "windows_FAQ_fon3.png", 120, 120, kPlain},   {"DATA/gui", "windows_FAQ_fon1.png", 120, 120, kPlain},
    {"DATA/gui", "ExitQ.png", 112, 112, kPlain},              {"DATA/gui", "window_save_fon.png", 112, 112, kPlain},
    {"DATA/effects", "1trackbar_but.png", 64, 64, kSquare},   {"DATA/effects", "cursor_stars1.png", 128, 128, kSquare},
    {"DATA/effects", "ice_piece.png", 64, 64, kSquare},       {"DATA/effects", "bonus.png", 64, 64, kSquare},
};

const std::vector<std::pair<std::string, int>> kTrophyFamilies = {
    {"trofi_sobiratel", 5}, {"trofi_master", 3}, {"trofi_terpenie", 4}, {"trofi_meditaciya", 4}, {"trofi_nepostoyanstvo", 4},
    {"trofi_mudrec", 6}};

std::vector<std::string> TrophyNames() {
  std::vector<std::string> names = {"trofi_povelitel.png"};
  for (const auto& [base, levels] : kTrophyFamilies)
    for (int l = 1; l <= levels; ++l) names.push_back(base + std::to_string(l) + ".png");
  return names;
}

pugi::xml_document Catalogue() {
  pugi::xml_document doc;
  doc.load_file((kGame / "pzls.xml").c_str());
  return doc;
}

std::vector<std::string> PictureNames() {
  std::vector<std::string> names;
  const pugi::xml_document doc = Catalogue();
  for (pugi::xml_node g : doc.first_child().children())
    for (pugi::xml_node p : g.children()) names.push_back(p.attribute("adrFm").value());
  return names;
}

// The full planned entry set of every pack.
std::map<std::string, std::set<std::string>> PlannedEntries() {
  std::map<std::string, std::set<std::string>> m;
  for (const Planned& p : kImages) m[p.pack].insert(p.entry);
  for (const std::string& t : TrophyNames()) m["DATA/trofei"].insert(t);
  m["DATA/fonts"] = {"Font_big_0.png", "PuzzleComix_0.png", "numbers_0.png"};
  pugi::xml_document res;
  const std::string bytes = DefaultResourceBytes();
  res.load_buffer(bytes.data(), bytes.size());
  for (pugi::xml_node s : res.first_child().child("sound").children()) m["DATA/music"].insert(s.attribute("var").value());
  for (const std::string& n : PictureNames()) {
    m["DATA/pre"].insert(n);
    m["DATA/low"].insert(n);
  }
  m["DATA/hi"] = {"stub.txt"};
  m["DATA/mid"] = {"stub.txt"};
  return m;
}

TEST(DatagenPacks, EachPackHoldsExactlyItsPlannedEntriesDeflatedAndEncrypted) {
  const auto planned = PlannedEntries();
  for (const std::string& pack : kPacks) {
    SCOPED_TRACE(pack);
    ASSERT_TRUE(fs::is_regular_file(kGame / pack));
    std::set<std::string> names;
    for (const EntryInfo& e : ListPack(kGame / pack)) {
      SCOPED_TRACE(e.name);
      EXPECT_EQ(std::string::npos, e.name.find('/')) << "entries are bare names";
      EXPECT_TRUE(names.insert(e.name).second) << "duplicate entry";
      EXPECT_EQ(1u, e.flag & 1u) << "traditional encryption";
      EXPECT_EQ(8u, e.method) << "deflate: a wrong password must fail to inflate";
    }
    EXPECT_EQ(planned.at(pack), names);
  }
}

TEST(DatagenPacks, StandardUnzipTestsEveryPackCleanWithItsPasswordOnly) {
  for (const std::string& pack : kPacks) {
    SCOPED_TRACE(pack);
    EXPECT_EQ(0, Shell("unzip -tq -P " + PasswordOf(pack) + " " + Quote(kGame / pack)));
    const std::string other = pack == "DATA/music" ? "vobn4" : "pilot.vex";
    EXPECT_NE(0, Shell("unzip -tq -P " + other + " " + Quote(kGame / pack)));
  }
}

// Where the game loads each group of the default resource table from.
std::string PackOfGroup(const std::string& group, const std::string& value) {
  static const std::map<std::string, std::string> byGroup = {
      {"main_screen", "DATA/menu"}, {"book", "DATA/book"}, {"particle", "DATA/effects"}, {"cursor", "DATA/menu"},
      {"gallery_button", "DATA/menu"}, {"gui", "DATA/gui"}, {"window_liders", "DATA/gui"},
      {"window_change_player", "DATA/gui"}, {"window_settings", "DATA/gui"}, {"window_scores", "DATA/gui"},
      {"window_change_resolution", "DATA/gui"}, {"change_puzzle_screen", "DATA/gui"}, {"exit_question", "DATA/gui"},
      {"save_question", "DATA/gui"}, {"choice_color_back", "DATA/gui"}, {"up_score_punel", "DATA/level"},
      {"change_player", "DATA/menu"}, {"rotation_text", "DATA/gui"}, {"play_panel", "DATA/level"},
      {"fly_frame", "DATA/level"}, {"pocket", "DATA/pocket"}, {"loading_screen", "DATA/loading"},
      {"author_screen", "DATA/gui"}, {"faq_screen", "DATA/gui"}, {"sound", "DATA/music"}};
  if (group == "level_win") return value.rfind("complit_", 0) == 0 && value != "complit_tablica.png" ? "DATA/menu" : "DATA/gui";
  if (group == "window_trophy") return (value == "trofi_fon.png" || value == "zoom.png") ? "DATA/gui" : "DATA/trofei";
  auto it = byGroup.find(group);
  return it == byGroup.end() ? "" : it->second;
}

TEST(DatagenResources, EveryNameOfTheDefaultResourceTableExists) {
  pugi::xml_document doc;
  const std::string bytes = DefaultResourceBytes();
  ASSERT_TRUE(doc.load_buffer(bytes.data(), bytes.size()));
  std::map<std::string, std::set<std::string>> present;
  for (const std::string& pack : kPacks)
    for (const EntryInfo& e : ListPack(kGame / pack)) present[pack].insert(e.name);
  int checked = 0;
  for (pugi::xml_node node : doc.first_child().children()) {
    const std::string group = node.name();
    std::vector<pugi::xml_node> values;
    if (node.attribute("var")) values.push_back(node);
    for (pugi::xml_node c : node.children()) values.push_back(c);
    for (pugi::xml_node v : values) {
      const std::string value = v.attribute("var").value();
      SCOPED_TRACE(group + ": " + value);
      ++checked;
      if (group == "progress_file") continue;
      if (group == "fonts" || group == "packs") {
        EXPECT_TRUE(fs::is_regular_file(kGame / value));
        continue;
      }
      if (group == "window_trophy" && value == ".png") continue;
      const std::string pack = PackOfGroup(group, value);
      ASSERT_FALSE(pack.empty()) << "unknown group";
      if (group == "window_trophy" && value.find(".png") == std::string::npos) {
        for (const auto& [base, levels] : kTrophyFamilies)
          if (base == value)
            for (int l = 1; l <= levels; ++l) {
              EXPECT_TRUE(present[pack].count(value + std::to_string(l) + ".png"));
            }
        continue;
      }
      EXPECT_TRUE(present[pack].count(value)) << "missing from " << pack;
    }
  }
  EXPECT_EQ(151, checked);
  // Names some screens share between packs.
  EXPECT_TRUE(present["DATA/level"].count("exit_button.png") && present["DATA/level"].count("settings_button.png"));
}

TEST(DatagenImages, EveryImageDecodesAtItsPlannedSizeAndShape) {
  for (const Planned& p : kImages) {
    SCOPED_TRACE(std::string(p.pack) + "/" + p.entry);
    plat::Image img;
    ASSERT_TRUE(Decode(p.pack, p.entry, img));
    EXPECT_EQ(p.w, img.w);
    EXPECT_EQ(p.h, img.h);
    auto at = [&](int x, int y) { return img.argb[size_t(y) * img.w + x]; };
    switch (p.kind) {
      case kStrip4: {
        EXPECT_EQ(0, img.w % 8);
        EXPECT_EQ(0, img.h % 2);
        // Frames are separated by clear columns, so linear filtering never mixes them.
        const int fw = img.w / 4;
        for (int f = 0; f < 4; ++f)
          for (int y = 0; y < img.h; ++y) {
            EXPECT_EQ(0u, Alpha(at(f * fw, y)));
            EXPECT_EQ(0u, Alpha(at(f * fw + fw - 1, y)));
          }
        // Four clearly different states: no two frames are the same picture.
        for (int a = 0; a < 4; ++a)
          for (int b = a + 1; b < 4; ++b) {
            double diff = 0;
            for (int y = 0; y < img.h; ++y)
              for (int x = 0; x < fw; ++x) {
                const uint32_t pa = at(a * fw + x, y), pb = at(b * fw + x, y);
                for (int s = 0; s < 32; s += 8) diff += std::abs(int((pa >> s) & 255) - int((pb >> s) & 255));
              }
            EXPECT_GT(diff / (fw * img.h), 2.0) << "frames " << a << " and " << b << " look alike";
          }
        break;
      }
      case kCheck2:
        EXPECT_EQ(img.w, 2 * img.h);
        break;
      case kSlider:
        EXPECT_EQ(0, img.w % 8);
        // The middle column is stretched along x: every row is uniform across it.
        for (int y = 0; y < img.h; ++y)
          for (int x = img.w / 4; x < img.w / 2; ++x) EXPECT_EQ(at(img.w / 4, y), at(x, y));
        break;
      case kOpaque:
        for (uint32_t px : img.argb) ASSERT_EQ(255u, Alpha(px));
        break;
      case kSquare:
        EXPECT_EQ(img.w, img.h);
        break;
      case kPlain:
        break;
    }
  }
}

TEST(DatagenImages, ShapeRulesTheLayoutsRelyOn) {
  plat::Image img;
  // The cursor's hot spot is its top-left texel.
  ASSERT_TRUE(Decode("DATA/menu", "Cursor.png", img));
  EXPECT_GT(Alpha(img.argb[0]), 0u);
  // OK and Cancel frames are square (the options bar spaces them by strip height).
  for (const char* name : {"button_ok.png", "button_cancel.png"}) {
    ASSERT_TRUE(Decode("DATA/gui", name, img));
    EXPECT_LE(img.w / 4, img.h) << name;
  }
  // White plate: stretched under thumbnails and swatches, so near-white everywhere.
  ASSERT_TRUE(Decode("DATA/menu", "white_plain.png", img));
  for (uint32_t px : img.argb)
    for (int s = 0; s < 24; s += 8) ASSERT_GE((px >> s) & 255, 250u);
  // Play-panel buttons: resting hit boxes 85 apart must not overlap, and the wave lifts them.
  for (const char* name : {"button_image.png", "button_ghost.png", "button_magnifier.png", "button_border.png",
                           "button_hint.png", "button_sort.png", "settings_button.png", "exit_button.png"}) {
    ASSERT_TRUE(Decode("DATA/level", name, img));
    EXPECT_LE(img.w / 4, 85) << name;
    EXPECT_GE(img.h, 64) << name;
  }
  // Effects: a point is image height x factor on screen, at most 64 px.
  const std::pair<const char*, double> effects[] = {{"1trackbar_but.png", 0.2}, {"cursor_stars1.png", 0.12}, {"ice_piece.png", 0.3}};
  for (const auto& [name, factor] : effects) {
    ASSERT_TRUE(Decode("DATA/effects", name, img));
    EXPECT_LE(img.h * factor, 64.0) << name;
  }
  // The pocket's edge strips fit the corner tile.
  plat::Image corner, bottom, right;
  ASSERT_TRUE(Decode("DATA/pocket", "pocket2-2.png", corner));
  ASSERT_TRUE(Decode("DATA/pocket", "pocket1-2.png", bottom));
  ASSERT_TRUE(Decode("DATA/pocket", "pocket2-1.png", right));
  EXPECT_EQ(corner.h, bottom.h);
  EXPECT_EQ(corner.w, right.w);
  EXPECT_LE(corner.w, 100);
  // Book: one width per column, one height per row, and the pages fit the tightest screen.
  int colW[6] = {}, rowH[4] = {};
  for (int g = 1; g <= 5; ++g)
    for (int k = 1; k <= 3; ++k) {
      ASSERT_TRUE(Decode("DATA/book", std::to_string(g) + "-" + std::to_string(k) + ".png", img));
      if (!colW[g]) colW[g] = img.w;
      if (!rowH[k]) rowH[k] = img.h;
      EXPECT_EQ(colW[g], img.w);
      EXPECT_EQ(rowH[k], img.h);
    }
  EXPECT_LE(colW[1] + colW[3], 442);
  EXPECT_LE(rowH[1] + rowH[3], 537);
}

// Largest wrap-around step (mean over the edge) compared with ordinary neighbour steps.
double SeamRatio(const plat::Image& img, bool alongX) {
  auto ch = [&](int x, int y, int s) { return int((img.argb[size_t(y) * img.w + x] >> s) & 255); };
  double seam = 0, inner = 0;
  const int n = alongX ? img.h : img.w, len = alongX ? img.w : img.h;
  for (int i = 0; i < n; ++i)
    for (int s = 0; s < 24; s += 8) {
      if (alongX) {
        seam += std::abs(ch(len - 1, i, s) - ch(0, i, s));
        inner += std::abs(ch(len / 2, i, s) - ch(len / 2 - 1, i, s));
      } else {
        seam += std::abs(ch(i, len - 1, s) - ch(i, 0, s));
        inner += std::abs(ch(i, len / 2, s) - ch(i, len / 2 - 1, s));
      }
    }
  return seam / std::max(1.0, inner);
}

TEST(DatagenImages, TilingImagesRepeatWithoutVisibleSeams) {
  struct Tile {
    const char* pack;
    const char* entry;
    bool x, y;
  };
  const Tile tiles[] = {{"DATA/menu", "lenolium.jpg", true, true}, {"DATA/gui", "window_standart_2_2.png", true, true},
                        {"DATA/pocket", "pocket1-1.png", true, true}, {"DATA/pocket", "pocket1-2.png", true, false},
                        {"DATA/pocket", "pocket2-1.png", false, true}, {"DATA/book", "2-2.png", true, true},
                        {"DATA/book", "4-2.png", true, true}, {"DATA/book", "1-2.png", false, true},
                        {"DATA/book", "2-1.png", true, false}, {"DATA/book", "3-2.png", false, true},
                        {"DATA/book", "5-2.png", false, true}, {"DATA/menu", "Border.png", false, true}};
  for (const Tile& t : tiles) {
    SCOPED_TRACE(t.entry);
    plat::Image img;
    ASSERT_TRUE(Decode(t.pack, t.entry, img));
    if (t.x) {
      EXPECT_LT(SeamRatio(img, true), 2.5);
    }
    if (t.y) {
      EXPECT_LT(SeamRatio(img, false), 2.5);
    }
  }
}

// Brightness of the felt over columns (alongX) or rows [at, at + 4), wrapping round the tile,
// averaged over the felt's rows (columns) [0, across): the fuzz averages out, a step of the
// felt's clouds stays.
double FeltBand(const plat::Image& img, bool alongX, int at, int across) {
  const int len = alongX ? img.w : img.h;
  double sum = 0;
  for (int k = at; k < at + 4; ++k)
    for (int i = 0; i < across; ++i) {
      const int j = (k + len) % len;
      const uint32_t px = alongX ? img.argb[size_t(i) * img.w + j] : img.argb[size_t(j) * img.w + i];
      sum += double(((px >> 16) & 255) + ((px >> 8) & 255) + (px & 255));
    }
  return sum / double(4 * across);
}

// The pocket's felt runs on across every repeat of its tiles: the step between the four
// columns (rows) before a tile's edge and the four after it, round to the tile's start, is
// no larger than such steps inside the tile. (Felt of a longer period cut at 64 px showed each
// repeat of the rim strips as a faint seam.)
TEST(DatagenImages, PocketFeltRunsOnAcrossItsRepeats) {
  struct Felt {
    const char* entry;
    bool alongX;  // repeats along x (steps between columns)
    int across;   // felt across [0, across) of the other axis (the rim lies beyond)
  };
  const Felt felts[] = {{"pocket1-1.png", true, 128}, {"pocket1-1.png", false, 128},
                        {"pocket1-2.png", true, 40}, {"pocket2-1.png", false, 40}};
  for (const Felt& f : felts) {
    SCOPED_TRACE(std::string(f.entry) + (f.alongX ? " along x" : " along y"));
    plat::Image img;
    ASSERT_TRUE(Decode("DATA/pocket", f.entry, img));
    const int len = f.alongX ? img.w : img.h;
    double inner = 0;
    for (int k = 4; k + 4 <= len; ++k)
      inner = std::max(inner, std::abs(FeltBand(img, f.alongX, k, f.across) - FeltBand(img, f.alongX, k - 4, f.across)));
    const double seam = std::abs(FeltBand(img, f.alongX, 0, f.across) - FeltBand(img, f.alongX, -4, f.across));
    EXPECT_LE(seam, inner) << "inner steps up to " << inner;
  }
}

// The settings' violin: the bow lies clear of the violin (its neck and body), and the picture,
// shadow included, stays off the image's edges (the body reached the bottom edge).
TEST(DatagenImages, TheViolinsBowLiesClearOfTheViolin) {
  plat::Image img;
  ASSERT_TRUE(Decode("DATA/gui", "violin.png", img));
  auto at = [&](int x, int y) { return img.argb[size_t(y) * img.w + x]; };
  // The bow's stick is slate blue (more blue than red); the violin is walnut and orange (more
  // red than blue). Only solid texels count.
  std::vector<std::pair<int, int>> bow, violin;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      const uint32_t p = at(x, y);
      if (Alpha(p) < 200) continue;
      const int r = int((p >> 16) & 255), b = int(p & 255);
      if (b > r + 40) bow.push_back({x, y});
      else if (r > b + 40) violin.push_back({x, y});
    }
  ASSERT_FALSE(bow.empty());
  ASSERT_FALSE(violin.empty());
  double nearest = 1e9;
  for (const auto& [bx, by] : bow)
    for (const auto& [vx, vy] : violin) nearest = std::min(nearest, std::hypot(double(bx - vx), double(by - vy)));
  EXPECT_GE(nearest, 4.0) << "the bow comes that close to the violin";
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x)
      if (x == 0 || y == 0 || x == img.w - 1 || y == img.h - 1) {
        ASSERT_LE(Alpha(at(x, y)), 8u) << "the picture reaches the image's edge at " << x << "," << y;
      }
}

// The options bar's rotation label (anchored by its bottom-right corner 25 px above the box's
// centre, its text written into its top-left): no plate standing apart above the box, but
// solid ink leading from the text's place at the top down to the picture's bottom rows over
// the box (whose left edge lies 15 px left of the picture's right edge).
TEST(DatagenImages, TheRotationLabelLeadsDownToItsBox) {
  plat::Image img;
  ASSERT_TRUE(Decode("DATA/gui", "rotation_text.png", img));
  auto solid = [&](int x, int y) { return Alpha(img.argb[size_t(y) * img.w + x]) >= 128; };
  int lowerHalf = 0;
  for (int y = img.h / 2; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) lowerHalf += solid(x, y);
  EXPECT_LT(lowerHalf * 6, img.w * (img.h - img.h / 2)) << "a plate fills the picture's lower half";
  // Solid texels joined to the bottom rows over the box reach the top rows.
  std::vector<char> seen(size_t(img.w) * img.h, 0);
  std::vector<std::pair<int, int>> todo;
  for (int y = img.h - 4; y < img.h; ++y)
    for (int x = img.w - 15; x < img.w; ++x)
      if (solid(x, y)) todo.push_back({x, y}), seen[size_t(y) * img.w + x] = 1;
  ASSERT_FALSE(todo.empty()) << "nothing reaches down to the box";
  int top = img.h;
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    top = std::min(top, y);
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= img.w || ny >= img.h || seen[size_t(ny) * img.w + nx] || !solid(nx, ny)) continue;
      seen[size_t(ny) * img.w + nx] = 1;
      todo.push_back({nx, ny});
    }
  }
  EXPECT_LE(top, 8) << "the ink over the box leads up only to row " << top;
}

// The free areas the screens write their texts in: each lies on its plate (every texel about
// as opaque as the rest of the area) and no drawn line crosses it. A line is a run of texels
// along a row or a column each standing out, in some channel, from the texels three away on
// both sides across it; the paper's grain makes such texels too, but never in a long run.
TEST(DatagenImages, PlateFreeAreasLieOnThePlateClearOfEveryLine) {
  constexpr int kStandsOut = 8, kGap = 3, kLongestRun = 20;
  for (const datagen::plates::PLATE& plate : datagen::plates::kPlates) {
    SCOPED_TRACE(plate.image);
    plat::Image img;
    ASSERT_TRUE(Decode(plate.pack, plate.image, img));
    const int frameW = plate.frameWidth > 0 ? plate.frameWidth : img.w;
    // A channel over black, so a fading edge reads as a line too.
    auto chan = [&](int x, int y, int c) {
      const uint32_t p = img.argb[size_t(y) * size_t(img.w) + size_t(x)];
      return int((p >> (8 * c)) & 255) * int(Alpha(p)) / 255;
    };
    // How far (x, y) stands out from the texels three away along (dx, dy) on both sides.
    auto ridge = [&](int x, int y, int dx, int dy, int left) {
      if (x - dx < left || x + dx >= left + frameW || y - dy < 0 || y + dy >= img.h) return 0;
      int d = 0;
      for (int c = 0; c < 3; ++c) {
        const int l = chan(x, y, c), a = chan(x - dx, y - dy, c), b = chan(x + dx, y + dy, c);
        if ((l - a) * (l - b) > 0) d = std::max(d, std::min(std::abs(l - a), std::abs(l - b)));
      }
      return d;
    };
    for (int f = 0; f < img.w / frameW; ++f)
      for (const datagen::plates::AREA& a : plate.areas) {
        const int left = f * frameW;
        SCOPED_TRACE("frame " + std::to_string(f) + " area " + std::to_string(a.x0) + "," + std::to_string(a.y0) +
                     " to " + std::to_string(a.x1) + "," + std::to_string(a.y1));
        const bool onImage = a.x0 >= 0 && a.y0 >= 0 && a.x1 > a.x0 && a.y1 > a.y0 && a.y1 <= img.h && a.x1 <= frameW;
        EXPECT_TRUE(onImage) << "the area lies on the " << frameW << " x " << img.h << " picture";
        if (!onImage) continue;
        std::vector<int> alphas;
        for (int y = a.y0; y < a.y1; ++y)
          for (int x = a.x0; x < a.x1; ++x) alphas.push_back(int(Alpha(img.argb[size_t(y) * size_t(img.w) + size_t(left + x)])));
        std::nth_element(alphas.begin(), alphas.begin() + long(alphas.size() / 2), alphas.end());
        const int medianAlpha = alphas[alphas.size() / 2];
        EXPECT_GE(medianAlpha, 64) << "the area is on the plate";
        int offPlate = 0;
        for (int alpha : alphas) offPlate += std::abs(alpha - medianAlpha) > 24;
        EXPECT_EQ(offPlate, 0) << "texels of the area off the plate";
        // Runs along rows (a line across, standing out from above and below), then columns.
        for (int along = 0; along < 2; ++along) {
          const int outer0 = along ? a.x0 : a.y0, outer1 = along ? a.x1 : a.y1;
          const int inner0 = along ? a.y0 : a.x0, inner1 = along ? a.y1 : a.x1;
          int longest = 0, where = 0;
          for (int o = outer0; o < outer1; ++o) {
            int run = 0, gap = kGap + 1, start = 0;
            for (int i = inner0; i < inner1; ++i) {
              const int x = left + (along ? o : i), y = along ? i : o;
              if (ridge(x, y, along ? 3 : 0, along ? 0 : 3, left) >= kStandsOut) {
                if (gap > kGap) start = i;
                gap = 0;
                run = i - start + 1;
                if (run > longest) longest = run, where = o;
              } else {
                ++gap;
              }
            }
          }
          EXPECT_LT(longest, kLongestRun) << "a line " << longest << " texels long runs along "
                                          << (along ? "column " : "row ") << where;
        }
      }
  }
}

TEST(DatagenImages, TransparentTexelsCarryTheirNeighboursColour) {
  for (const Planned& p : kImages) {
    if (std::string(p.entry).find(".png") == std::string::npos) continue;
    SCOPED_TRACE(std::string(p.pack) + "/" + p.entry);
    plat::Image img;
    ASSERT_TRUE(Decode(p.pack, p.entry, img));
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) {
        const uint32_t px = img.argb[size_t(y) * img.w + x];
        if (Alpha(px) != 0) continue;
        bool hasVisible = false, matches = false;
        const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
        for (int k = 0; k < 4; ++k) {
          if (nx[k] < 0 || ny[k] < 0 || nx[k] >= img.w || ny[k] >= img.h) continue;
          const uint32_t q = img.argb[size_t(ny[k]) * img.w + nx[k]];
          if (Alpha(q) == 0) continue;
          hasVisible = true;
          matches |= (q & 0xFFFFFF) == (px & 0xFFFFFF);
        }
        if (hasVisible) {
          ASSERT_TRUE(matches) << "fringe texel at " << x << "," << y;
        }
      }
  }
}

TEST(DatagenImages, TrophyIconsShareOneSizeThatFitsTheWinDialog) {
  int w = 0, h = 0;
  for (const std::string& name : TrophyNames()) {
    SCOPED_TRACE(name);
    plat::Image img;
    ASSERT_TRUE(Decode("DATA/trofei", name, img));
    if (!w) w = img.w, h = img.h;
    EXPECT_EQ(w, img.w);
    EXPECT_EQ(h, img.h);
  }
  EXPECT_LE(h, 60);
  EXPECT_LE(w, 150);
}

// The catalogue's Min from the thumbnail size, as the game computes it.
int MinOf(int tw, int th, int amount) {
  const int lg = std::max(tw, th), sh = std::min(tw, th);
  const float r = float(sh) / float(lg);
  const float t = 4.0f * r * float(amount);
  const int s = int(std::sqrt(double(t)) / (2.0 * r));
  return std::min(amount / s, s);
}

TEST(DatagenCatalogue, GroupsPicturesAndPieceCountsMatchTheCutter) {
  pugi::xml_document doc = Catalogue();
  pugi::xml_node root = doc.first_child();
  ASSERT_TRUE(root);
  std::vector<size_t> sizes;
  std::set<std::string> names;
  int largest = 0;
  for (pugi::xml_node g = root.first_child(); g; g = g.next_sibling()) {
    ASSERT_EQ(pugi::node_element, g.type());
    size_t count = 0;
    for (pugi::xml_node p = g.first_child(); p; p = p.next_sibling(), ++count) {
      ASSERT_EQ(pugi::node_element, p.type());
      const std::string name = p.attribute("adrFm").value();
      SCOPED_TRACE(name);
      EXPECT_EQ(4, std::distance(p.attributes_begin(), p.attributes_end()));
      EXPECT_EQ(name, p.attribute("adrSm").value());
      EXPECT_TRUE(names.insert(name).second);
      const std::string rot = p.attribute("rot").value(), amountText = p.attribute("amount").value();
      EXPECT_TRUE(rot == "0" || rot == "1");
      ASSERT_FALSE(amountText.empty());
      EXPECT_TRUE(amountText == "0" || (amountText[0] != '0' && amountText.find_first_not_of("0123456789") == std::string::npos));
      plat::Image pic, thumb;
      ASSERT_TRUE(Decode("DATA/low", name, pic));
      ASSERT_TRUE(Decode("DATA/pre", name, thumb));
      EXPECT_LE(pic.w, 924);
      EXPECT_LE(pic.h, 640);
      EXPECT_GE(pic.w, 400);
      EXPECT_EQ(int64_t(pic.w) * thumb.h, int64_t(pic.h) * thumb.w) << "thumbnail aspect";
      EXPECT_GE(std::max(thumb.w, thumb.h), 192);
      EXPECT_LE(std::max(thumb.w, thumb.h), 256);
      const int amount = std::atoi(amountText.c_str());
      if (amount > 0) {
        const int min = MinOf(thumb.w, thumb.h, amount);
        const int sh = std::min(pic.w, pic.h), lg = std::max(pic.w, pic.h);
        EXPECT_GE(min, 3);
        // Pieces of at least 34 texels across, but for the one puzzle of 1,000 pieces and more
        // (the endurance trophy's top level), which takes the largest cut the piece-count rule
        // allows: 24 across a 16:9 picture, pieces of 21 texels.
        if (amount < 1000)
          EXPECT_LE(min, std::min(kMaxCutShortSide, sh / 34));
        else
          EXPECT_LE(min, std::min(kMaxCutShortSide, sh / 21));
        largest = std::max(largest, amount);
        EXPECT_EQ(amount, min * int(double(lg) / sh * min + 0.5)) << "the cutter's grid for Min " << min;
      }
    }
    sizes.push_back(count);
  }
  ASSERT_EQ(4u, sizes.size());
  EXPECT_TRUE(std::all_of(sizes.begin(), sizes.end(), [](size_t n) { return n >= 8; }));
  EXPECT_GE(largest, 1000) << "an entry reaches the endurance trophy's top level";
  EXPECT_TRUE(std::any_of(sizes.begin(), sizes.end(), [](size_t n) { return n >= 9; })) << "paging shows somewhere";
  EXPECT_TRUE(std::any_of(sizes.begin(), sizes.end(), [](size_t n) { return n == 8; }));
}

TEST(DatagenCatalogue, PicturesAreOpaqueWithNoPureBlack) {
  for (const std::string& name : PictureNames()) {
    SCOPED_TRACE(name);
    plat::Image img;
    ASSERT_TRUE(Decode("DATA/low", name, img));
    for (uint32_t px : img.argb) {
      ASSERT_EQ(255u, Alpha(px));
      ASSERT_NE(0u, px & 0xFFFFFF) << "pure black stays transparent after the cut";
    }
  }
}

// Every shipped picture cut the way a new game cuts it (full distortion) gives no
// empty piece; a random-count picture is tried at every count the game may pick.
TEST(DatagenCatalogue, EveryPictureCutsIntoPiecesThatAllHoldPicture) {
  pugi::xml_document doc = Catalogue();
  for (pugi::xml_node g : doc.first_child().children())
    for (pugi::xml_node p : g.children()) {
      const std::string name = p.attribute("adrFm").value();
      plat::Image pic, thumb;
      ASSERT_TRUE(Decode("DATA/low", name, pic));
      ASSERT_TRUE(Decode("DATA/pre", name, thumb));
      const int amount = p.attribute("amount").as_int();
      std::vector<int> mins;
      if (amount > 0) {
        mins.push_back(MinOf(thumb.w, thumb.h, amount));
      } else {
        for (int m = 3; m <= 12; ++m) mins.push_back(m);
      }
      for (int min : mins) {
        SCOPED_TRACE(name + " Min " + std::to_string(min));
        const CUT_LAYOUT layout = CutLayout(pic.w, pic.h, min, 1.0f);
        const int count = layout.grid.cols * layout.grid.rows;
        if (amount > 0) {
          EXPECT_EQ(amount, count) << "the badge promises what the cutter makes";
        }
        std::vector<CUT_CELL> cells(static_cast<size_t>(count), CUT_CELL{});
        std::vector<uint32_t> src = pic.argb, mask(pic.argb.size(), 0xFFFFFFFF);
        BuildCutPattern(pic.w, pic.h, min, 1.0f, cells.data(), mask.data(), 0x00FFFFFF);
        std::vector<std::vector<uint32_t>> pieces(size_t(count), std::vector<uint32_t>(size_t(layout.pw) * layout.ph, 0));
        std::vector<uint32_t*> ptrs;
        for (auto& v : pieces) ptrs.push_back(v.data());
        EXPECT_EQ(0, CutPictureTexels(cells.data(), layout, src.data(), mask.data(), pic.w, pic.h, ptrs.data(), 4));
        for (int i = 0; i < count; ++i) {
          const auto opaque = std::count_if(pieces[size_t(i)].begin(), pieces[size_t(i)].end(),
                                            [](uint32_t t) { return (t >> 24) != 0; });
          EXPECT_GT(opaque, layout.grid.cellW * layout.grid.cellH / 4) << "piece " << i;
        }
      }
    }
}

// Every code point of a UTF-8 text.
std::set<uint32_t> CodePoints(const std::string& s) {
  std::set<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    uint32_t cp = c;
    int n = 1;
    if (c >= 0xF0) cp = c & 7, n = 4;
    else if (c >= 0xE0) cp = c & 15, n = 3;
    else if (c >= 0xC0) cp = c & 31, n = 2;
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 63);
    out.insert(cp);
    i += n;
  }
  return out;
}

struct Font {
  int size = 0;
  std::string page;
  std::map<uint32_t, std::array<int, 5>> glyphs;  // x, y, w, h, yoffset
  int count = 0;
};

Font LoadFnt(const fs::path& path) {
  Font f;
  pugi::xml_document doc;
  if (!doc.load_file(path.c_str())) return f;
  pugi::xml_node root = doc.first_child();
  f.size = root.first_child().attribute("size").as_int();
  f.page = root.child("pages").first_child().attribute("file").value();
  pugi::xml_node chars = root.child("chars");
  f.count = chars.attribute("count").as_int();
  for (pugi::xml_node c : chars.children()) {
    EXPECT_STREQ("char", c.name());
    f.glyphs[uint32_t(c.attribute("id").as_int())] = {c.attribute("x").as_int(), c.attribute("y").as_int(),
                                                      c.attribute("width").as_int(), c.attribute("height").as_int(),
                                                      c.attribute("yoffset").as_int()};
  }
  return f;
}

TEST(DatagenFonts, DescriptorsPagesAndCoverageOfTheDefaultTexts) {
  // Every character of the default interface texts, tabs drawn as spaces.
  std::set<uint32_t> needed = CodePoints(DefaultStringsBytes());
  needed.erase('\n');
  needed.erase('\r');
  needed.erase('\t');
  std::set<uint32_t> textNeeded;
  pugi::xml_document strings;
  const std::string sb = DefaultStringsBytes();
  ASSERT_TRUE(strings.load_buffer(sb.data(), sb.size()));
  for (pugi::xml_node n : strings.first_child().children())
    for (pugi::xml_attribute a : n.attributes())
      for (uint32_t cp : CodePoints(a.value()))
        if (cp != '\n' && cp != '\t' && cp != '\r') textNeeded.insert(cp);
  for (uint32_t cp = 0x410; cp <= 0x44F; ++cp) textNeeded.insert(cp);
  textNeeded.insert({0x401, 0x451, ' ', '%', '|', '+'});

  struct Plan {
    const char* fnt;
    int size;
    bool white;
    bool fullText;
  };
  for (const Plan& p : {Plan{"Font_big.fnt", 32, true, true}, Plan{"PuzzleComix.fnt", 19, true, true},
                        Plan{"numbers.fnt", 36, false, false}}) {
    SCOPED_TRACE(p.fnt);
    const Font f = LoadFnt(kGame / p.fnt);
    EXPECT_EQ(p.size, f.size);
    EXPECT_EQ(int(f.glyphs.size()), f.count);
    plat::Image page;
    ASSERT_TRUE(Decode("DATA/fonts", f.page, page));
    std::vector<std::array<int, 4>> boxes;
    for (const auto& [id, g] : f.glyphs) {
      const auto [x, y, w, h, yoff] = g;
      EXPECT_EQ(p.size, h) << id;
      EXPECT_EQ(0, yoff) << id;
      EXPECT_GE(x, 2);
      EXPECT_GE(y, 2);
      EXPECT_LE(x + w + 2, page.w) << id;
      EXPECT_LE(y + h + 2, page.h) << id;
      boxes.push_back({x, y, w, h});
    }
    // Boxes keep a 2-px gutter from each other.
    std::sort(boxes.begin(), boxes.end(), [](auto& a, auto& b) { return std::tie(a[1], a[0]) < std::tie(b[1], b[0]); });
    for (size_t i = 1; i < boxes.size(); ++i) {
      if (boxes[i][1] == boxes[i - 1][1]) {
        EXPECT_GE(boxes[i][0], boxes[i - 1][0] + boxes[i - 1][2] + 2);
      } else {
        EXPECT_GE(boxes[i][1], boxes[i - 1][1] + boxes[i - 1][3] + 2);
      }
    }
    if (p.white) {
      for (uint32_t px : page.argb) ASSERT_EQ(0xFFFFFFu, px & 0xFFFFFF) << "the font colour multiplies white glyphs";
    }
    const std::set<uint32_t> want = p.fullText ? textNeeded : std::set<uint32_t>{'+', '-', ' ', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    for (uint32_t cp : want) EXPECT_TRUE(f.glyphs.count(cp)) << "missing U+" << std::hex << cp;
    ASSERT_TRUE(f.glyphs.count(' '));
  }
}

TEST(DatagenSounds, EverySoundDecodesThroughTheMixerWithPlannedLengths) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(0, SDL_Init(SDL_INIT_AUDIO));
  ASSERT_EQ(0, Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024));
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  ASSERT_EQ(22050, rate);
  pugi::xml_document res;
  const std::string bytes = DefaultResourceBytes();
  res.load_buffer(bytes.data(), bytes.size());
  int count = 0;
  for (pugi::xml_node s : res.first_child().child("sound").children()) {
    const std::string name = s.attribute("var").value();
    SCOPED_TRACE(name);
    ++count;
    const std::string data = ReadAll(Unpacked() / "DATA/music" / name);
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(0, data.compare(0, 4, "OggS"));
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data.data(), int(data.size())), 1);
    ASSERT_NE(nullptr, chunk);
    const Sint16* pcm = reinterpret_cast<const Sint16*>(chunk->abuf);
    const size_t frames = chunk->alen / (2 * size_t(channels));
    const double seconds = double(frames) / rate;
    const bool music = name == "game_01.ogg" || name == "game_02.ogg";
    if (music) {
      EXPECT_GE(seconds, 60.0);
      EXPECT_LE(seconds, 120.0);
      // The loop point: the last and the first 10 ms are equally loud, no step or gap.
      const size_t n = size_t(rate / 100) * size_t(channels);
      double head = 0, tail = 0;
      for (size_t i = 0; i < n; ++i) {
        head += double(pcm[i]) * pcm[i];
        tail += double(pcm[frames * channels - n + i]) * pcm[frames * channels - n + i];
      }
      head = std::sqrt(head / n);
      tail = std::sqrt(tail / n);
      EXPECT_GT(head, 100.0) << "no silence at the loop point";
      EXPECT_LT(std::abs(20 * std::log10(head / tail)), 3.0);
    } else {
      EXPECT_GE(seconds, 0.03);
      EXPECT_LE(seconds, 2.5);
    }
    int peak = 0;
    for (size_t i = 0; i < frames * channels; ++i) peak = std::max(peak, std::abs(int(pcm[i])));
    EXPECT_LT(peak, 32767) << "clipped";
    EXPECT_GT(peak, 1000) << "audible";
    Mix_FreeChunk(chunk);
  }
  EXPECT_EQ(27, count);
  Mix_CloseAudio();
  SDL_Quit();
}

// Files the generator writes into a game folder.
std::vector<fs::path> GeneratedFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const std::string& pack : kPacks) out.push_back(pack);
  for (const char* f : {"Font_big.fnt", "PuzzleComix.fnt", "numbers.fnt", "pzls.xml"}) out.push_back(f);
  (void)dir;
  return out;
}

TEST(DatagenRun, SecondRunWritesTheSameBytesAndNothingElse) {
  const fs::path dir = fs::temp_directory_path() / ("datagen_rerun_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  ASSERT_EQ(0, Shell(std::string(DATAGEN_EXE) + " " + Quote(dir)));
  std::set<fs::path> written;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) written.insert(fs::relative(e.path(), dir));
  const std::vector<fs::path> planned = GeneratedFiles(dir);
  EXPECT_EQ(std::set<fs::path>(planned.begin(), planned.end()), written) << "the tables are the game's to write";
  for (const fs::path& f : planned) {
    SCOPED_TRACE(f.string());
    EXPECT_TRUE(ReadAll(kGame / f) == ReadAll(dir / f)) << "differs from the build's game folder";
  }
  // Text files name no host paths.
  for (const char* f : {"Font_big.fnt", "PuzzleComix.fnt", "numbers.fnt", "pzls.xml"})
    EXPECT_EQ(std::string::npos, ReadAll(dir / f).find(dir.string()));
  fs::remove_all(dir);
}

TEST(DatagenRun, RefusesUnknownArgumentsWithoutWriting) {
  EXPECT_NE(0, Shell(std::string(DATAGEN_EXE) + " --no-such-flag"));
  EXPECT_NE(0, Shell(std::string(DATAGEN_EXE)));
}

}  // namespace
