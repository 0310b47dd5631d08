// "Progress.xml", the scores file: parsed as the game and the score board read it. The rows
// read back must survive being written and read again (the writer keeps them when it has to
// start a new file after damage).
#include <cstdlib>
#include <string_view>

#include "GAME/data/scores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SCORES_READ read = ParseScores(std::string_view(reinterpret_cast<const char*>(data), size));
    SCORES_READ again = ParseScores(FormatScores(read.rows));
    if (!again.whole || again.rows.size() != read.rows.size()) std::abort();
    for (size_t i = 0; i < read.rows.size(); ++i) {
        const SCORE_ROW &a = read.rows[i], &b = again.rows[i];
        if (a.face != b.face || a.score != b.score || a.count != b.count || a.rotata != b.rotata)
            std::abort();
    }
    return 0;
}
