// The shipped catalogue: 40 pictures in four groups, their thumbnails, and
// "pzls.xml". Picture names and sizes never change once released (saves and
// scores refer to them); every amount is the cutter's exact grid count.
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "noise.h"
#include "output.h"
#include "pictures.h"

namespace datagen {

namespace {

enum class Aspect { A4x3, A3x2, A16x9, A1x1, A3x4 };

struct Format {
  int w, h, tw, th;
};

Format FormatOf(Aspect a) {
  switch (a) {
    case Aspect::A4x3: return {800, 600, 224, 168};
    case Aspect::A3x2: return {864, 576, 216, 144};
    case Aspect::A16x9: return {896, 504, 224, 126};
    case Aspect::A1x1: return {600, 600, 192, 192};
    case Aspect::A3x4: return {450, 600, 168, 224};
  }
  return {800, 600, 224, 168};
}

struct Entry {
  const char* name;
  Aspect aspect;
  int amount;  // 0 = the game picks the cut
  int rot;
  Subject subject;
};

// amount = Min x round(aspect x Min), the grid the cutter makes from the thumbnail's Min.
const std::vector<std::vector<Entry>> kGroups = {
    {
        {"lnd01.jpg", Aspect::A4x3, 20, 0, Subject::Dawn},
        {"lnd02.jpg", Aspect::A1x1, 9, 0, Subject::Sunflowers},
        {"lnd03.jpg", Aspect::A16x9, 45, 0, Subject::MountainLake},
        {"lnd04.jpg", Aspect::A4x3, 48, 1, Subject::AutumnPath},
        {"lnd05.jpg", Aspect::A3x2, 77, 0, Subject::Dunes},
        {"lnd06.jpg", Aspect::A4x3, 88, 0, Subject::Lighthouse},
        {"lnd07.jpg", Aspect::A3x4, 48, 0, Subject::Waterfall},
        {"lnd08.jpg", Aspect::A16x9, 144, 1, Subject::Tulips},
        {"lnd09.jpg", Aspect::A4x3, 130, 0, Subject::Aurora},
        {"lnd10.jpg", Aspect::A3x2, 216, 0, Subject::Terraces},
        {"lnd11.jpg", Aspect::A4x3, 221, 0, Subject::Lavender},
        {"lnd12.jpg", Aspect::A4x3, 0, 0, Subject::River},
    },
    {
        {"pat01.jpg", Aspect::A4x3, 35, 0, Subject::Quilt},
        {"pat02.jpg", Aspect::A1x1, 16, 0, Subject::Tiles},
        {"pat03.jpg", Aspect::A3x2, 54, 1, Subject::StainedGlass},
        {"pat04.jpg", Aspect::A3x4, 63, 0, Subject::Paisley},
        {"pat05.jpg", Aspect::A16x9, 112, 0, Subject::Tartan},
        {"pat06.jpg", Aspect::A4x3, 108, 1, Subject::Hexagons},
        {"pat07.jpg", Aspect::A1x1, 121, 0, Subject::Kaleidoscope},
        {"pat08.jpg", Aspect::A4x3, 300, 0, Subject::FolkFlowers},
    },
    {
        {"spc01.jpg", Aspect::A16x9, 28, 0, Subject::RingedPlanet},
        {"spc02.jpg", Aspect::A4x3, 35, 0, Subject::Moon},
        {"spc03.jpg", Aspect::A3x2, 54, 0, Subject::Nebula},
        {"spc04.jpg", Aspect::A16x9, 84, 1, Subject::Comet},
        {"spc05.jpg", Aspect::A4x3, 88, 1, Subject::Galaxy},
        {"spc06.jpg", Aspect::A3x4, 108, 0, Subject::Rocket},
        {"spc07.jpg", Aspect::A16x9, 180, 0, Subject::Cluster},
        {"spc08.jpg", Aspect::A4x3, 192, 0, Subject::GasGiant},
        {"spc09.jpg", Aspect::A16x9, 350, 0, Subject::MilkyWay},
    },
    {
        {"abs01.jpg", Aspect::A1x1, 9, 0, Subject::Blocks},
        {"abs02.jpg", Aspect::A4x3, 20, 1, Subject::Circles},
        {"abs03.jpg", Aspect::A3x2, 40, 0, Subject::Strokes},
        {"abs04.jpg", Aspect::A4x3, 63, 0, Subject::Marble},
        {"abs05.jpg", Aspect::A1x1, 64, 1, Subject::Waves},
        {"abs06.jpg", Aspect::A16x9, 144, 0, Subject::Ribbons},
        {"abs07.jpg", Aspect::A4x3, 165, 0, Subject::Voronoi},
        {"abs08.jpg", Aspect::A3x2, 260, 0, Subject::Shards},
        {"abs09.jpg", Aspect::A4x3, 391, 0, Subject::Splashes},
        {"abs10.jpg", Aspect::A1x1, 0, 1, Subject::Confetti},
        // The largest cut the piece-count rule allows on a 16:9 picture, 24 x 43: the puzzle
        // that earns the endurance trophy's top level (1,000 pieces).
        {"abs11.jpg", Aspect::A16x9, 1032, 0, Subject::Voronoi},
    },
};

std::string CatalogueXml() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<catalogue>\n";
  for (const auto& group : kGroups) {
    xml += "\t<group>\n";
    for (const Entry& e : group)
      xml += std::string("\t\t<pic adrSm=\"") + e.name + "\" amount=\"" + std::to_string(e.amount) + "\" rot=\"" +
             std::to_string(e.rot) + "\" adrFm=\"" + e.name + "\"/>\n";
    xml += "\t</group>\n";
  }
  xml += "</catalogue>\n";
  return xml;
}

}  // namespace

void MakePictures(Output& out) {
  std::vector<const Entry*> all;
  for (const auto& group : kGroups)
    for (const Entry& e : group) all.push_back(&e);
  std::atomic<size_t> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < 3; ++t)
    pool.emplace_back([&] {
      for (size_t i; (i = next++) < all.size();) {
        const Entry& e = *all[i];
        const Format f = FormatOf(e.aspect);
        Image pic = PaintPicture(e.subject, f.w, f.h, HashString(e.name));
        out.AddJpeg(kLow, e.name, pic, 90);
        out.AddJpeg(kPre, e.name, Downscale(pic, f.tw, f.th), 90);
      }
    });
  for (auto& t : pool) t.join();
  out.AddFile("pzls.xml", CatalogueXml());
}

}  // namespace datagen
