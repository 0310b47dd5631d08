// "N.pzl", a saved puzzle: the reader and its checks as the saves page runs them, then, for a
// save that passes, the loader rebuilding the puzzle on a pieces system (a small picture file in
// the scratch folder stands for the pack entry a real save names), and play going on from there
// as a player would: joins, a hint, a sort, the pocket, each followed by a few frames. The table
// is saved and what was saved must load again; then every join left is made and the win must
// come. The counters must match the pieces after every step. Any broken promise aborts.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GAME/data/loader.h"
#include "GAME/data/save_format.h"
#include "GAME/play/pieces_system.h"
#include "GAME/play/resolution_message.h"
#include "GAME/play/save_file.h"
#include "ST/sprite.h"
#include "fuzz_support.h"
#include "platform/image.h"
#include "platform/system.h"

namespace {

uint32_t fakeNow = 1000;
uint32_t FakeNow() { return fakeNow; }

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "pzl: %s\n", what.c_str());
    std::abort();
}

// n frames of 10 ms (the closing effect runs in the drawing); true when one reported the solve.
bool Frames(GAME::PUZZLE_PIECES_SYSTEM& t, int n) {
    JIN::ST_GAME* app = fuzz::App();
    bool solved = false;
    for (int k = 0; k < n; ++k) {
        fakeNow += 10;
        app->timer.Tick();
        if (t.Update(0, 0.0f) == GAME::TABLE_SOLVED) solved = true;
        t.Draw(0);
        app->input.NextFrame();
        fuzz::ForgetDraws();
    }
    return solved;
}

// The counters a table keeps must be what its pieces say.
void CheckCounters(const GAME::PUZZLE_PIECES_SYSTEM& t, const char* when) {
    std::vector<SAVE_PIECE> pieces;
    for (const PUZZLE_PIECE* p : t.grid) pieces.push_back({0, 0, p->trt, p->nstr, p->BK});
    SAVE_DERIVED d;
    std::string why;
    if (!DeriveSaveCounters(pieces, t.cols, t.rows, d, why)) Broken(std::string(when) + ": " + why);
    if (t.regF != d.parts || t.regBr != d.borderParts || t.regCg != d.joins)
        Broken(std::string(when) + ": counters regF " + std::to_string(t.regF) + " regBr " +
               std::to_string(t.regBr) + " regCg " + std::to_string(t.regCg) +
               " against the pieces' " + std::to_string(d.parts) + " " +
               std::to_string(d.borderParts) + " " + std::to_string(d.joins));
}

int IndexOf(const GAME::PUZZLE_PIECES_SYSTEM& t, const PUZZLE_PIECE* p) {
    for (size_t i = 0; i < t.pieces.size(); ++i)
        if (t.pieces[i] == p) return int(i);
    return -1;
}

// Turns the unit of p a quarter at a time, as right clicks do, until it has the turn trt; false
// when the game would not turn it (the completed frame).
bool TurnUnit(GAME::PUZZLE_PIECES_SYSTEM& t, PUZZLE_PIECE* p, int trt) {
    if (p->nstr != 0 && t.IsFramePiece(p)) return false;
    for (int k = 0; k < 4 && p->trt != trt; ++k) {
        const int x = int(p->sprite->x), y = int(p->sprite->y);
        if (p->nstr == 0)
            p->RotateAround(float(x), float(y));
        else
            t.RotateGroup(p->nstr, x, y);
        for (int f = 0; f < 300 && p->spin > 0; ++f) Frames(t, 1);
    }
    return p->trt == trt;
}

// One join the way a drop makes it: the unit of a piece moved flush beside a grid neighbour of
// another unit with the same turn, then the join tests and the join itself. `skip` picks which
// of the possible joins. False when none is possible.
bool JoinOne(GAME::PUZZLE_PIECES_SYSTEM& t, unsigned skip) {
    const int n = int(t.grid.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < n; ++k) {
            PUZZLE_PIECE* p = t.grid[size_t((k + int(skip % unsigned(n))) % n)];
            const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& s : steps) {
                const int col = p->col - s[0], row = p->row - s[1];
                if (col < 0 || row < 0 || col >= t.cols || row >= t.rows) continue;
                PUZZLE_PIECE* q = t.grid[size_t(row * t.cols + col)];
                if ((p->nstr != 0 && p->nstr == q->nstr) || p->fixed || q->fixed || p->BK || q->BK)
                    continue;
                if (p->trt != q->trt && !TurnUnit(t, p, q->trt)) continue;
                // The step from q to p, turned with the pieces, in screen pixels.
                int sx = s[0], sy = s[1];
                for (int r = 0; r < p->trt; ++r) {
                    const int nx = -sy;
                    sy = sx;
                    sx = nx;
                }
                const bool upright = p->trt == 0 || p->trt == 2;
                const int w = upright ? p->cellW : p->cellH, h = upright ? p->cellH : p->cellW;
                const float tx = float(int(q->sprite->x) + sx * w);
                const float ty = float(int(q->sprite->y) + sy * h);
                const int i = IndexOf(t, p);
                t.MovePieceAt(i, tx - float(int(p->sprite->x)), ty - float(int(p->sprite->y)));
                t.ClearPicked();
                const int joins = t.regCg;
                t.TryJoinPiece(IndexOf(t, p));
                if (t.regCg > joins) return true;
            }
        }
        skip = 0;
    }
    return false;
}

GAME::PUZZLE_PIECES_SYSTEM* Load(const char* path) {
    auto* table = new GAME::PUZZLE_PIECES_SYSTEM();
    if (table->LoadSave(path, nullptr, 480000) != 0) {
        delete table;
        return nullptr;
    }
    table->Reset(0);
    return table;
}

void Play(const uint8_t* data, size_t size, GAME::PUZZLE_PIECES_SYSTEM& t) {
    // The player's moves come from the bytes, so the fuzzer steers them too.
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    auto bits = [&h](int n) {
        h = h * 1103515245u + 12345u;
        return (h >> 8) & ((1u << n) - 1);
    };
    CheckCounters(t, "loaded");
    // The other-resolution message answered with OK, as a player would to play on.
    delete t.resolutionMessage;
    t.resolutionMessage = nullptr;
    Frames(t, 2);
    const unsigned joins = bits(3);
    for (unsigned k = 0; k < joins && t.regF > 2; ++k) {
        if (!JoinOne(t, bits(8))) break;
        Frames(t, 1);
        CheckCounters(t, "after a join");
    }
    if (bits(1)) {
        t.ShowHint();
        Frames(t, 2);
    }
    if (bits(1)) {
        t.SortPieces();
        Frames(t, 110);
    }
    if (bits(1)) {
        for (PUZZLE_PIECE* p : t.pieces)
            if (p->nstr == 0 && !p->fixed) {
                p->picked = 1;
                break;
            }
        t.regGVN = 1;
        t.MovePickedToPocket(true);
        t.ClearPicked();
        Frames(t, 2);
    }
    CheckCounters(t, "after the tools");

    // What the game writes it must read back.
    if (GAME::CanSavePuzzle(t)) {
        if (!t.SavePuzzle("", 480000)) Broken("the table could not be saved");
        SAVE_RECORD record;
        std::string why;
        if (!GAME::CheckSavedPuzzle("1.pzl", record, why)) Broken("own save refused: " + why);
        GAME::PUZZLE_PIECES_SYSTEM* again = Load("1.pzl");
        if (!again) Broken("own save does not load");
        CheckCounters(*again, "reloaded");
        delete again;
    }

    // Every join left, then the win.
    for (int k = 0; k < 20000 && t.regF > 1; ++k) {
        for (PUZZLE_PIECE* p : t.grid) p->BK = 0;
        if (!JoinOne(t, bits(8))) break;
        CheckCounters(t, "joining to the end");
    }
    if (t.regF == 1) {
        bool solved = false;
        for (int k = 0; k < 2000 && !solved; ++k) solved = Frames(t, 1);
        if (!solved) Broken("a whole picture was never won");
        if (GAME::CanSavePuzzle(t)) Broken("a solved table could be saved");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::App();
    fuzz::Quiet();
    static const bool tables = [] {
        LoadResources();
        plat::SetNowMsSourceForTests(FakeNow);
        return true;
    }();
    (void)tables;
    static const bool picture = [] {
        plat::Image img;
        img.w = 64;
        img.h = 48;
        img.argb.assign(size_t(img.w) * img.h, 0xFF808040);
        return plat::WritePNG("p.png", img);
    }();
    if (!picture) return 0;
    fuzz::WriteFile("1.pzl", data, size);
    SAVE_RECORD record;
    std::string why;
    if (!GAME::CheckSavedPuzzle("1.pzl", record, why)) return 0;
    // Only small cuts: the loader's own limits are what is being tried, not the cutter's speed.
    if (record.pieces.size() > 64) return 0;
    GAME::PUZZLE_PIECES_SYSTEM* table = Load("1.pzl");
    if (!table) return 0;
    Play(data, size, *table);
    delete table;
    fuzz::ForgetDraws();
    return 0;
}
