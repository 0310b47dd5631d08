// datagen: writes every pack, font, sound, picture and the catalogue the game
// loads into a game folder, and on request a contact sheet of every image.
// Output is deterministic: the same generator always writes the same bytes.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "contact_sheet.h"
#include "output.h"
#include "pack_writer.h"
#include "paint.h"

namespace fs = std::filesystem;
using namespace datagen;

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: datagen [GAME_DIR] [--contact-sheet FILE.png]\n"
               "  GAME_DIR          game folder to write DATA/, the .fnt files and pzls.xml into\n"
               "  --contact-sheet   also draw every image on one review sheet\n");
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
  const fs::path tmp = path.string() + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f.write(bytes.data(), std::streamsize(bytes.size()))) return false;
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  std::string gameDir, sheet;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--contact-sheet" && i + 1 < argc) sheet = argv[++i];
    else if (a == "-h" || a == "--help") return Usage(), 0;
    else if (!a.empty() && a[0] != '-' && gameDir.empty()) gameDir = a;
    else return Usage(), 2;
  }
  if (gameDir.empty() && sheet.empty()) return Usage(), 2;

  Output out;
  // Independent parts run side by side; each fills its own named entries, so the
  // result does not depend on which finishes first.
  const std::vector<std::function<void(Output&)>> parts = {
      MakeMusic, MakePictures, MakeSounds, MakeFonts, MakeButtons,
      MakePanels, MakeBookAndPocket, MakeTrophies, MakeEffects};
  const unsigned workers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  std::atomic<size_t> next{0};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < workers; ++t)
    pool.emplace_back([&] {
      for (size_t i; (i = next++) < parts.size();) parts[i](out);
    });
  for (auto& t : pool) t.join();

  // Packs nobody reads still exist, so every pack path of the resource table opens.
  out.AddBlob(kHi, "stub.txt", "unused\n");
  out.AddBlob(kMid, "stub.txt", "unused\n");

  if (!gameDir.empty()) {
    std::error_code ec;
    fs::create_directories(fs::path(gameDir) / "DATA", ec);
    if (ec) {
      std::fprintf(stderr, "datagen: cannot create %s/DATA: %s\n", gameDir.c_str(), ec.message().c_str());
      return 1;
    }
    for (const auto& [pack, entries] : out.packs()) {
      std::string error;
      const std::string password = pack == kMusic ? "pilot.vex" : "vobn4";
      if (!WritePack((fs::path(gameDir) / pack).string(), entries, password, &error)) {
        std::fprintf(stderr, "datagen: %s\n", error.c_str());
        return 1;
      }
    }
    for (const auto& [name, bytes] : out.files())
      if (!WriteFile(fs::path(gameDir) / name, bytes)) {
        std::fprintf(stderr, "datagen: cannot write %s/%s\n", gameDir.c_str(), name.c_str());
        return 1;
      }
    std::printf("datagen: %zu packs, %zu files written to %s\n", out.packs().size(), out.files().size(),
                gameDir.c_str());
  }
  const bool sheetOk = sheet.empty() || WriteContactSheet(out, sheet);
  ReleaseFonts();
  if (!sheetOk) {
    std::fprintf(stderr, "datagen: cannot write %s\n", sheet.c_str());
    return 1;
  }
  return 0;
}
