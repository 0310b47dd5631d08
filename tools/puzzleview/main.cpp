// Developer tool: a cut puzzle on the table in the real window loop, to look at the pieces
// flying in, their shadows, dragging, turning and joining. Run it in a game folder made by
// the build (it reads the tables and packs there):
//   puzzleview [--min N] [--rotate] [--distort D] PICTURE
// PICTURE is an image file, or else an entry of the low-resolution picture pack. Once every
// piece has landed it prints one line per piece, top of the pile first ("piece COL ROW X Y
// TRT", logical pixels), then "landed COLS ROWS CELLW CELLH SCREENW SCREENH", then
// "joins N" after every join and "solved" at the end, so scripts can drive it.
// Keys for the play tools: H hint, S sort, B border-only mode, F floating preview, M
// magnifier (any press then switches it off, as in the game). The pocket has its own button
// in the top-left corner. Each tool reports its state as it changes: "hint COL ROW X Y COL ROW
// X Y" (or "hint none"), after a sort the piece lines again and "sorted" once every piece has
// arrived, "border-only 0|1", "pocket opening|open|closing|closed X Y" (the panel's inner
// corner), "in pocket N", "preview 0|1", "preview mode N at X Y size W H buttons X1 Y1 X2 Y2
// X3 Y3 CLOSEX CLOSEY" (the frame and its buttons' centres) and "magnifier 0|1".
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "GAME/data/loader.h"
#include "GAME/data/tables.h"
#include "GAME/play/pieces_system.h"
#include "GAME/play/pocket.h"
#include "GAME/play/preview.h"
#include "ST/button.h"
#include "ST/app.h"
#include "ST/filesys.h"
#include "ST/sprite.h"
#include "platform/system.h"

namespace {

struct Options {
    int min = 3;
    bool rotate = false;
    float distort = 0.5f;
    std::string picture;
};

Options opt;
GAME::PUZZLE_PIECES_SYSTEM* table = nullptr;
bool landedReported = false;
int joinsReported = 0;
bool sortPending = false;
int pocketReported = -1;  // the pocket's open flag and slide, as last printed
int inPocketReported = 0;

// Virtual-key codes of the tool keys.
constexpr int kKeyBorder = 'B', kKeyHint = 'H', kKeySort = 'S', kKeyPreview = 'F',
              kKeyMagnifier = 'M';
std::string previewReported;  // the preview's last report

void Build(void*) {
    std::lock_guard<plat::FrameLock> lock(frameLock);
    auto* sys = new GAME::PUZZLE_PIECES_SYSTEM();
    // The shared plates the game's loading makes: the pocket's shadow, the preview's card.
    {
        PACK_SCOPE menu(chMenuPack);
        sys->hooks.shadowPlate = new JSPRITE(chQShadow);
        sys->hooks.whitePlate = new JSPRITE(chWhitePlain);
    }
    const bool isFile = access(opt.picture.c_str(), R_OK) == 0;
    PACK_SCOPE pack(isFile ? nullptr : chLowPack);
    if (!sys->Init(opt.picture.c_str(), opt.min, 0, nullptr, opt.rotate, opt.distort, 0)) {
        std::cerr << "puzzleview: cannot load picture " << opt.picture << std::endl;
        std::exit(2);
    }
    sys->subState = 3;
    table = sys;
    JGAMENAME->state = 0;
}

bool AllLanded() {
    for (const PUZZLE_PIECE* p : table->grid)
        if (p->flyVX != 0 || p->flyVY != 0) return false;
    return true;
}

void PrintPieces() {
    for (const PUZZLE_PIECE* p : table->pieces)
        plat::LogLineOf("piece ", p->col, ' ', p->row, ' ', int(p->sprite->x), ' ',
                        int(p->sprite->y), ' ', p->trt);
}

void ReportProgress() {
    if (!landedReported) {
        if (table->subState != 4 || !AllLanded()) return;
        landedReported = true;
        PrintPieces();
        const PUZZLE_PIECE* g0 = table->grid.at(0);
        plat::LogLineOf("landed ", table->cols, ' ', table->rows, ' ', g0->cellW, ' ', g0->cellH,
                        ' ', JINNAME->GetScreenWidth(), ' ', JINNAME->GetScreenHeight());
    }
    if (table->regCg != joinsReported) {
        joinsReported = table->regCg;
        plat::LogLineOf("joins ", joinsReported);
    }
    if (sortPending && AllLanded()) {
        sortPending = false;
        PrintPieces();
        plat::LogLine("sorted");
    }
    if (const PUZZLE_POCKET* pocket = table->pocket) {
        const int state = pocket->open * 4 + (pocket->slide + 1);
        if (state != pocketReported) {
            pocketReported = state;
            const char* name = pocket->slide > 0   ? "opening"
                               : pocket->slide < 0 ? "closing"
                               : pocket->open      ? "open"
                                                   : "closed";
            plat::LogLineOf("pocket ", name, ' ', int(pocket->x), ' ', int(pocket->y));
        }
    }
    int inPocket = 0;
    for (const PUZZLE_PIECE* p : table->grid) inPocket += p->BK ? 1 : 0;
    if (inPocket != inPocketReported) {
        inPocketReported = inPocket;
        plat::LogLineOf("in pocket ", inPocket);
    }
}

// " COL ROW X Y" of the piece on hint cell (row, col).
std::string HintCell(int row, int col) {
    for (const PUZZLE_PIECE* p : table->grid)
        if (p->hint && p->row == row && p->col == col)
            return ' ' + std::to_string(col) + ' ' + std::to_string(row) + ' ' +
                   std::to_string(int(p->sprite->x)) + ' ' + std::to_string(int(p->sprite->y));
    return "";
}

// The keys of the play tools, as the game's play panel would call them.
void HandleToolKeys() {
    if (table->subState != 4) return;
    const JINPUT* in = JINPUTNAME;
    if (in->Key(kKeyHint) == 1) {
        if (table->ShowHint())
            plat::LogLineOf("hint", HintCell(table->hintARow, table->hintACol),
                            HintCell(table->hintBRow, table->hintBCol));
        else
            plat::LogLine("hint none");
    }
    if (in->Key(kKeySort) == 1) {
        table->SortPieces();
        sortPending = true;
    }
    if (in->Key(kKeyBorder) == 1)
        plat::LogLineOf("border-only ", table->ToggleBorderOnly() ? 1 : 0);
    if (in->Key(kKeyPreview) == 1) plat::LogLineOf("preview ", table->ToggleFlyFrame() ? 1 : 0);
    if (in->Key(kKeyMagnifier) == 1)
        plat::LogLineOf("magnifier ", table->ToggleMagnifier() ? 1 : 0);
}

// As the game's controller does: while the magnifier is on, a left or right press only
// switches it off (with its sound) and the table does not see it. True when it did.
bool PressClosesMagnifier() {
    const JINPUT* in = JINPUTNAME;
    if (!table->magnifierOn || (in->left != 1 && in->right != 1)) return false;
    plat::LogLineOf("magnifier ", table->ToggleMagnifier() ? 1 : 0);
    return true;
}

void ReportPreview() {
    const GAME::FLUING_FRAME* f = table->flyFrame;
    if (!f) return;
    std::string line = "preview 0";
    if (table->flyFrameOn) {
        const int mode = int(f->zoom / 0.3f + 0.5f);
        line = "preview mode " + std::to_string(mode) + " at " + std::to_string(int(f->x)) + ' ' +
               std::to_string(int(f->y)) + " size " + std::to_string(f->frameWidth) + ' ' +
               std::to_string(f->frameHeight) + " buttons";
        for (const JBUTTONMAP4* b : {f->x1, f->x2, f->x3, f->close})
            line += ' ' + std::to_string(int(b->x)) + ' ' + std::to_string(int(b->y));
    }
    if (line != previewReported) {
        previewReported = line;
        plat::LogLine(line);
    }
}

int Update() {
    if (!table) return 0;
    // The table's emitters are the host's to update, before the table, as the game does.
    for (JIN::PARTIC* e : {static_cast<JIN::PARTIC*>(hintSparkles),
                           static_cast<JIN::PARTIC*>(joinBurst), bulletTrail})
        if (e) e->Update(0, 0.0f);
    HandleToolKeys();
    if (!PressClosesMagnifier()) {
        const int result = table->Update(0, 0.0f);
        if (result == GAME::TABLE_SOLVED) plat::LogLine("solved");
        if (result == GAME::TABLE_MAGNIFIER_CLOSED) plat::LogLine("magnifier 0");
    }
    ReportProgress();
    ReportPreview();
    return 0;
}

void DrawScene() {
    if (table) table->Draw(0);
}

void DrawOverlay() {
    if (table) table->DrawOverlay();
}

bool ParseArgs(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--min") && i + 1 < argc)
            opt.min = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--distort") && i + 1 < argc)
            opt.distort = std::strtof(argv[++i], nullptr);
        else if (!std::strcmp(argv[i], "--rotate"))
            opt.rotate = true;
        else if (argv[i][0] == '-')
            return false;
        else
            opt.picture = argv[i];
    }
    return !opt.picture.empty() && opt.min >= 1 && opt.min <= 40;
}

}  // namespace

int main(int argc, char** argv) {
    if (!ParseArgs(argc, argv)) {
        std::fprintf(stderr, "usage: puzzleview [--min N] [--rotate] [--distort D] PICTURE\n");
        return 2;
    }
    plat::TuneMemory();
    LoadResources();
    JIN::ST_GAME* app = JIN::ST_GAME::Instance();
    app->threadProc = &Build;
    app->updateProc = &Update;
    app->drawProc = &DrawScene;
    app->overlayProc = &DrawOverlay;
    app->Init();
    return app->Run();
}
