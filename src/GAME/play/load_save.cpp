// Rebuilding a puzzle from its save: the picture is cut again exactly as before (the cut
// depends only on the picture and the options), then every piece is put back with its
// position, turn, group and pocket flag, and the counters are restored.
#include <algorithm>
#include <cmath>
#include <string>

#include "GAME/data/tables.h"
#include "GAME/play/pieces_system.h"
#include "GAME/play/resolution_message.h"
#include "GAME/play/save_file.h"
#include "ST/filesys.h"
#include "ST/sound.h"
#include "ST/sprite.h"
#include "platform/system.h"

namespace GAME {

int PUZZLE_PIECES_SYSTEM::LoadSave(const char* path, PUZZLE_PLAYER_PROFILE* profile,
                                   int resolutionCode) {
    const std::string file = path ? path : "";
    plat::LogLine("Loading... " + file);
    // A second set of pieces would be appended behind the grid's back.
    if (!pieces.empty() || subState != 0) {
        plat::LogLine("LoadSave: the pieces system is already in use");
        return -1;
    }
    SAVE_RECORD r;
    std::string why;
    int savedCols = 0, savedRows = 0;
    if (!CheckSavedPuzzle(file, r, why, &savedCols, &savedRows)) {
        plat::LogLine("LoadSave: save refused (" + why + "): " + file);
        return -1;
    }
    saveFile = file;
    plat::LogLine("loaded");

    const float savedDistort = std::clamp(float(r.distort) / 100.0f, 0.0f, 1.0f);
    const std::string pack = r.ImgPkAdr;
    bool cutReady = false;
    {
        PACK_SCOPE scope(pack.empty() ? nullptr : pack.c_str());
        plat::LogLine("initialisation");
        // Cut upright; the saved turns are applied to each piece below.
        cutReady = Init(r.ImgAdr.c_str(), r.Min, 0, profile, false, savedDistort, r.typeborder);
    }
    if (!cutReady) return -1;
    ImgSmAdr = r.ImgSmAdr;
    Narezator();
    if (grid.size() != r.pieces.size() || cols != savedCols || rows != savedRows) {
        plat::LogLine("LoadSave: the cut does not match the save: " + file);
        return -1;
    }
    rt = r.rt ? 1 : 0;

    int highestGroup = 0;
    for (size_t i = 0; i < grid.size(); ++i) {
        PUZZLE_PIECE* p = grid[i];
        if (!p) continue;
        const SAVE_PIECE& s = r.pieces[i];
        p->sprite->x = s.posx;
        p->sprite->y = s.posy;
        p->targetX = int(s.posx);
        p->targetY = int(s.posy);
        p->flyVX = 0;
        p->flyVY = 0;
        // Any stored turn count means the same quarter turn; a huge one must not loop.
        p->trt = ((s.trt % 4) + 4) % 4;
        p->ApplyTurns();
        p->sprite->angle = float(3.14159265 * p->trt * 0.5);
        p->nstr = s.nstr;
        p->BK = s.BK;
        highestGroup = std::max(highestGroup, s.nstr);
    }

    SinkAllGroups();

    regT = r.regT;
    regTa = r.regTa;
    regBr = r.regBr;
    regF = r.regF;
    regH = r.regH;
    regCg = r.regCg;
    regSc = r.regSc;
    regPf = r.regPf;
    // New joins take cstr + 1: it must lie above every saved group id.
    cstr = std::max(r.cstr, highestGroup);
    regFastGlue = r.regFastGlue;
    regFinishP = r.regFinishP;
    regGVN = r.regGVN != 0;
    regGVN2 = r.regGVN2 != 0;

    if (regBr <= 1 && !grid.empty()) {
        SinkGroup(grid[0]->nstr, true);
        borderRun = -2;
    }

    plat::LogLine("tmp= " + std::to_string(r.regRes));
    plat::LogLine("res= " + std::to_string(resolutionCode));
    if (r.regRes != resolutionCode) {
        PACK_SCOPE scope(chGuiPack);
        delete resolutionMessage;
        resolutionMessage = new PUZZLE_MESSAGE_RESOLUTION();
    }

    subState = 4;
    if (regF <= 1) {
        // Every piece already joined: nothing is left to play, so the win comes at once. A save
        // written while its win was being recorded says which win it was, so that only what
        // is missing of it gets recorded.
        winState = 0;
        JSOUND::Play(sndLevelWin);
        winId = r.won;
        winMark = r.wonMark;
        winTotals = r.wonTotals;
        plat::LogLine("loaded whole" + (winId.empty() ? std::string() : ", win " + winId));
    }
    // The score display counts up from 0 to the saved score.
    if (hooks.scoreTarget) hooks.scoreTarget(regSc);
    LogTableState(*this, "loaded");
    return 0;
}

}  // namespace GAME
