#include "GAME/play/table_log.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "GAME/play/pieces_system.h"
#include "ST/app.h"
#include "ST/sprite.h"
#include "platform/system.h"

bool TableLogOn() {
    static const bool on = [] {
        return std::getenv("PELMORA_LOG_LAYOUT") != nullptr;
    }();
    return on;
}

void LogTableAtRest(const GAME::PUZZLE_PIECES_SYSTEM& t) {
    if (!TableLogOn() || t.subState != 4 || t.grid.empty() || !t.picture) return;
    if (t.dragged != 0 || t.bandOn) return;
    // A pile left as the last update left it was compared then.
    if (t.PileWalkSkipped()) return;
    // Asked every update: the pieces' numbers are compared first and the block is written out
    // only when they changed, so a table at rest costs next to nothing even with the log on.
    static std::vector<int> last, now;
    now.clear();
    for (const PUZZLE_PIECE* p : t.pieces) {
        if (!p || !p->sprite) return;
        if (p->flyVX != 0 || p->flyVY != 0 || p->lift != 0 || p->liftDir != 0 || p->spin > 0)
            return;
        now.insert(now.end(), {p->col, p->row, int(p->sprite->x), int(p->sprite->y), p->trt, p->nstr});
    }
    if (now == last) return;
    last.swap(now);
    const PUZZLE_PIECE* g0 = t.grid[0];
    const double W = t.picture->quad.v[3].x - t.picture->quad.v[0].x;
    const double H = t.picture->quad.v[1].y - t.picture->quad.v[0].y;
    const int homeX = int(JGAMENAME->centreX - 0.5 * W + g0->cellW / 2);
    const int homeY = int(JGAMENAME->centreY - 0.5 * H + g0->cellH / 2);
    std::ostringstream head;
    head << "table " << t.pieces.size() << ' ' << t.cols << ' ' << t.rows << ' ' << g0->cellW
         << ' ' << g0->cellH << ' ' << homeX << ' ' << homeY;
    plat::LogLine(head.str());
    for (size_t i = 0; i + 6 <= last.size(); i += 6) {
        std::ostringstream line;
        line << "piece " << last[i] << ' ' << last[i + 1] << ' ' << last[i + 2] << ' ' << last[i + 3] << ' '
             << last[i + 4] << ' ' << last[i + 5];
        plat::LogLine(line.str());
    }
    plat::LogLine("table end");
}
