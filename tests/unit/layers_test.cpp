// The layers point one way: shell -> play -> data -> ST -> platform. Every include in src/
// and every library a layer's CMakeLists links must name its own layer or one below it.
// (The include roots already refuse such code at compile time; this names the offender.)
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "unit/test_support.h"

namespace {

namespace fs = std::filesystem;

// Lowest first; main.cpp (the start-up chain) stands above them all.
const std::vector<std::string> kLayers = {"platform", "ST", "GAME/data", "GAME/play", "GAME/shell"};
const std::vector<std::string> kLibraries = {"platform", "ST", "game_data", "game_play",
                                             "game_shell"};
constexpr int kTop = 5;

// Rank of a path relative to src/ ("ST/app.h", "GAME/play/drag.cpp"); -1 when it is in no
// layer, kTop for the files of src/ itself.
int RankOfPath(const std::string& path) {
    for (int i = int(kLayers.size()) - 1; i >= 0; --i)
        if (path.rfind(kLayers[size_t(i)] + "/", 0) == 0) return i;
    if (path.find('/') == std::string::npos) return kTop;
    return -1;
}

// Rank of what an include names; -1 for anything outside our layers (system headers,
// same-folder names). "GAME/..." outside the known game layers counts as the top.
int RankOfInclude(const std::string& name) {
    const int r = RankOfPath(name);
    if (r >= 0 && r != kTop) return r;
    if (name.rfind("GAME/", 0) == 0) return kTop;
    return -1;
}

// What a line includes ("ST/app.h" for `#include "ST/app.h"` or `# include <ST/app.h>`);
// empty when the line is no include.
std::string IncludedName(const std::string& line) {
    size_t k = line.find_first_not_of(" \t");
    if (k == std::string::npos || line[k] != '#') return "";
    k = line.find_first_not_of(" \t", k + 1);
    if (k == std::string::npos || line.compare(k, 7, "include") != 0) return "";
    k = line.find_first_not_of(" \t", k + 7);
    if (k == std::string::npos || (line[k] != '"' && line[k] != '<')) return "";
    const size_t end = line.find(line[k] == '"' ? '"' : '>', k + 1);
    return end == std::string::npos ? "" : line.substr(k + 1, end - k - 1);
}

// The includes of one source text that point above `rank`, as "line N: name".
std::vector<std::string> UpwardIncludes(const std::string& text, int rank) {
    std::vector<std::string> found;
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        const std::string name = IncludedName(line);
        if (!name.empty() && RankOfInclude(name) > rank)
            found.push_back("line " + std::to_string(n) + ": " + name);
    }
    return found;
}

// The libraries of ours that a CMakeLists text links and that rank above `rank`.
std::vector<std::string> UpwardLinks(const std::string& text, int rank) {
    const std::string call = "target_link_libraries(";
    std::vector<std::string> found;
    for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
        const size_t open = at + call.size();
        std::istringstream words(text.substr(open, text.find(')', open) - open));
        std::string word;
        words >> word;  // the target itself
        while (words >> word)
            for (size_t i = 0; i < kLibraries.size(); ++i)
                if (word == kLibraries[i] && int(i) > rank) found.push_back(word);
    }
    return found;
}

TEST(Layers, TheCheckSeesUpwardIncludes) {
    struct Case {
        const char* text;
        int rank;
        size_t upward;
    };
    const Case cases[] = {
        {"#include \"GAME/data/tables.h\"\n", 1, 1},          // engine reads game tables
        {"#include \"ST/app.h\"\n#include <vector>\n", 0, 1},  // platform reads the engine
        {"  #  include <GAME/shell/x.h>\n", 3, 1},             // angle brackets, spaces
        {"#include \"GAME/somewhere/x.h\"\n", 2, 1},           // an unknown game folder
        {"#include \"GAME/play/cutter.h\"\n", 4, 0},           // shell reads play
        {"#include \"ST/sprite.h\"\n#include \"gpu_internal.h\"\n", 1, 0},
        {"// #include \"GAME/data/tables.h\" in a comment line\n", 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.upward, UpwardIncludes(c.text, c.rank).size()) << c.text;
    EXPECT_EQ(1u, UpwardLinks("target_link_libraries(ST PUBLIC platform game_data)", 1).size());
    EXPECT_EQ(0u, UpwardLinks("target_link_libraries(game_play PUBLIC game_data)", 3).size());
}

TEST(Layers, NoIncludeInSrcPointsUp) {
    const fs::path src = fs::path(PELMORA_SOURCE_DIR) / "src";
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string rel = fs::relative(e.path(), src).generic_string();
        const int rank = RankOfPath(rel);
        ASSERT_GE(rank, 0) << rel << " lies in no layer folder";
        ++files;
        for (const std::string& bad : UpwardIncludes(testutil::ReadBytes(e.path()), rank))
            ADD_FAILURE() << "src/" << rel << " " << bad << " points up";
    }
    EXPECT_GT(files, 50u);
}

TEST(Layers, NoLibraryLinksUp) {
    for (size_t i = 0; i < kLayers.size(); ++i) {
        const fs::path list = fs::path(PELMORA_SOURCE_DIR) / "src" / kLayers[i] / "CMakeLists.txt";
        for (const std::string& bad : UpwardLinks(testutil::ReadBytes(list), int(i)))
            ADD_FAILURE() << "src/" << kLayers[i] << "/CMakeLists.txt links " << bad;
    }
}

}  // namespace
