// "config.xml" where the screens use it: the catalogue's pages, tabs and thumbnails and the
// saves page laid out and drawn at small and large screens, and the trophies awarded with the
// thresholds read, for the largest puzzle and for a long player history.
#include <string>
#include <vector>

#include "GAME/data/piece_rule.h"
#include "GAME/data/tables.h"
#include "GAME/shell/catalogue.h"
#include "GAME/shell/catalogue_panel.h"
#include "GAME/shell/saves_page.h"
#include "GAME/shell/trophies.h"
#include "fuzz_support.h"
#include "tables.h"

namespace {

struct Screens {
    std::vector<FRAMES_GROUP*> groups;
    FRAMES_PANEL* panel = nullptr;
    SAVE_PANEL* saves = nullptr;
};

Screens& Made() {
    static Screens* s = [] {
        fuzz::App();
        auto* made = new Screens;
        const std::string pzls =
            "<c><g><p amount=\"48\"/><p amount=\"1032\"/><p/><p/><p/><p/><p/><p/><p/><p/></g></c>";
        fuzz::WriteFile("layout_pzls.xml", reinterpret_cast<const uint8_t*>(pzls.data()),
                        pzls.size());
        LoadCatalogue("layout_pzls.xml", 1024, 768, made->groups);
        made->panel = new FRAMES_PANEL();
        made->saves = new SAVE_PANEL();
        return made;
    }();
    return *s;
}

void ReadAndUse(const pugi::xml_node& root) {
    ReadConfigTable(root);
    Screens& s = Made();
    const int sizes[][2] = {{640, 480}, {1024, 768}, {1920, 1080}, {7680, 4320}};
    for (const auto& size : sizes) {
        for (FRAMES_GROUP* g : s.groups) {
            g->RelayoutFramesInScreen(size[0], size[1]);
            g->Draw();
        }
        s.panel->ResetPanel(size[0], size[1]);
        s.panel->Draw();
        s.panel->DrawLabels();
        s.saves->RelayoutSavesInScreen(size[0], size[1]);
        s.saves->Draw({});
    }
    const TROPHY_THRESHOLDS t = TROPHY_THRESHOLDS::FromTables();
    PUZZLE_RESULT p;
    p.cols = kMaxCutLongSide;
    p.rows = kMaxCutShortSide;
    p.finishedPieces = kMaxPuzzlePieces;
    p.score = 2000000000;
    p.playTime = 3.0e9f;
    p.fastJoins = kMaxPuzzlePieces;
    PLAYER_STATS stats;
    stats.pieces = stats.score = stats.playSeconds = stats.puzzlesDone = 2147483000;
    WIN_RECORD record;
    AwardTrophies(p, t, stats, record);
    fuzz::ForgetDraws();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::ReadTable(data, size, ReadAndUse);
}
