#include "GAME/play/save_file.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

#include "GAME/data/piece_rule.h"
#include "GAME/data/settings_record.h"
#include "GAME/data/save_paths.h"
#include "GAME/data/tables.h"
#include "GAME/play/cut_pattern.h"
#include "GAME/play/pieces_system.h"
#include "GAME/play/table_log.h"
#include "ST/filesys.h"
#include "ST/sprite.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/system.h"

namespace GAME {

namespace {

// A name a save may give for its pack or plain picture must be a regular file: a device or
// a pipe named by a hostile save could block the game or feed it endless bytes.
bool SafeGameFile(const std::string& name) {
    if (name.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(plat::NormPath(name), ec);
}

// The picture's pixel size, read from its header (its pack entry or its plain file).
bool PictureSize(const SAVE_RECORD& r, int& w, int& h, std::string& why) {
    std::string bytes;
    if (r.ImgPkAdr.empty()) {
        if (!SafeGameFile(r.ImgAdr) || !plat::ReadAll(plat::NormPath(r.ImgAdr), bytes)) {
            why = "unknown picture " + r.ImgAdr;
            return false;
        }
    } else {
        if (!SafeGameFile(r.ImgPkAdr)) {
            why = "unknown pack " + r.ImgPkAdr;
            return false;
        }
        bool found = false;
        if (fileSys.OpenPack(r.ImgPkAdr.c_str()) == 1 && fileSys.FindEntry(r.ImgAdr.c_str()) == 1 &&
            fileSys.ReadEntry(PACK_PASSWORD) == 1) {
            bytes.assign(reinterpret_cast<const char*>(fileSys.EntryData()), fileSys.EntrySize());
            found = true;
        }
        fileSys.FreeData();
        fileSys.ClosePack();
        if (!found) {
            why = "unknown picture " + r.ImgAdr + " in " + r.ImgPkAdr;
            return false;
        }
    }
    if (!plat::ImageInfo(bytes.data(), bytes.size(), &w, &h) || w < 1 || h < 1) {
        why = "picture " + r.ImgAdr + " is not an image";
        return false;
    }
    return true;
}

}  // namespace

SAVE_TROUBLE SaveTroubleOf(const std::string& path, size_t bytes) {
    const std::string norm = plat::NormPath(path);
    const std::filesystem::path parent = std::filesystem::path(norm).parent_path();
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    if (::access(folder.c_str(), W_OK) != 0)
        return errno == EACCES || errno == EROFS || errno == EPERM ? SAVE_TROUBLE_ACCESS
                                                                    : SAVE_TROUBLE_OTHER;
    struct statvfs fs {};
    // Room for the file and its temporary copy's blocks.
    if (::statvfs(folder.c_str(), &fs) == 0 &&
        double(fs.f_bavail) * double(fs.f_frsize) < double(bytes) + 65536.0)
        return SAVE_TROUBLE_SPACE;
    return SAVE_TROUBLE_OTHER;
}

std::string NewWinId() {
    std::random_device device;
    const uint64_t id = (uint64_t(device()) << 32) ^ uint64_t(device()) ^
                        uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(id));
    return text;
}

WIN_MARK SettleWinMark(WIN_MARK mark, const WIN_TOTALS& totals, const PUZZLE_PLAYER_PROFILE& stats) {
    if (mark != WIN_MARK::COUNTING) return mark;
    return totals.Match(stats.puzzlesDone, stats.score, stats.pieces, stats.playSeconds)
               ? WIN_MARK::COUNTED
               : WIN_MARK::MARKED;
}

bool SettleCountingSaves(const std::string& folder, const PUZZLE_PLAYER_PROFILE& stats,
                         const std::string& except) {
    if (folder.empty()) return true;
    std::error_code ec;
    std::filesystem::directory_iterator it(plat::NormPath(folder), ec);
    if (ec) return true;
    const std::string skip = except.empty() ? std::string() : plat::NormPath(except);
    bool settled = true;
    for (const auto& entry : it) {
        const std::string path = entry.path().string();
        if (entry.path().extension() != ".pzl" || path == skip || !entry.is_regular_file(ec))
            continue;
        std::string bytes;
        // Only a marked save carries "won="; the others are not parsed at all.
        if (!plat::ReadAll(path, bytes, plat::kMaxDataFileBytes) ||
            bytes.find(" won=") == std::string::npos)
            continue;
        SAVE_RECORD record;
        std::string why;
        if (!ParseSave(bytes, record, why) || record.wonMark != WIN_MARK::COUNTING) continue;
        record.wonMark = SettleWinMark(record.wonMark, record.wonTotals, stats);
        record.wonTotals = WIN_TOTALS();
        const bool counted = record.wonMark == WIN_MARK::COUNTED;
        if (WriteSaveFile(path, SaveXml(record))) {
            plat::LogLine("win " + record.won + (counted ? " counted" : " not counted") +
                          " before the kill: " + path);
        } else {
            settled = false;
        }
    }
    return settled;
}

namespace {

// Cut, in play, every cell holding a piece.
bool FullTable(const PUZZLE_PIECES_SYSTEM& s) {
    if (s.subState != 4 || s.cols < 1 || s.rows < 1) return false;
    if (s.grid.size() != size_t(s.cols) * size_t(s.rows)) return false;
    for (const PUZZLE_PIECE* p : s.grid)
        if (!p || !p->sprite) return false;
    return true;
}

}  // namespace

bool CanSavePuzzle(const PUZZLE_PIECES_SYSTEM& s) {
    return FullTable(s) && s.regF > 1 && s.winState == -1;
}

SAVE_RECORD SaveRecordOf(const PUZZLE_PIECES_SYSTEM& s, int area) {
    SAVE_RECORD r;
    r.ImgAdr = s.ImgAdr;
    r.ImgSmAdr = s.ImgSmAdr;
    r.ImgPkAdr = s.ImgPkAdr;
    r.Min = s.Min;
    r.distort = DistortPercent(s.distort);
    r.typeborder = s.typeborder;
    r.fly = s.flyFrameOn != 0;
    r.frame = s.ghostPicture != 0;
    r.regT = s.regT;
    r.regTa = s.regTa;
    r.regH = s.regH;
    r.regCg = s.regCg;
    r.regSc = s.regSc;
    r.regPf = s.regPf;
    r.regBr = s.regBr;
    r.regF = s.regF;
    r.rt = s.rt != 0;
    r.regGVN = s.regGVN ? 1 : 0;
    r.regGVN2 = s.regGVN2 ? 1 : 0;
    r.regFastGlue = s.regFastGlue;
    r.regFinishP = s.regFinishP;
    r.regRes = area;
    r.cstr = s.cstr;
    r.pieces.reserve(s.grid.size());
    for (const PUZZLE_PIECE* p : s.grid) {
        if (!p) continue;
        r.pieces.push_back({p->sprite->x, p->sprite->y, p->trt, p->nstr, p->BK});
    }
    return r;
}

bool CheckSavedPuzzle(const std::string& path, SAVE_RECORD& record, std::string& why, int* cols,
                      int* rows) {
    if (!ReadSave(path, record, why)) return false;
    // The piece-count rule's largest side first: no picture need be read to refuse it.
    if (record.Min > kMaxCutShortSide) {
        why = "Min " + std::to_string(record.Min) + " past the cut's limit of " +
              std::to_string(kMaxCutShortSide);
        return false;
    }
    int w = 0, h = 0;
    if (!PictureSize(record, w, h, why)) return false;
    if (!CutGridAllowed(w, h, record.Min)) {
        why = "Min " + std::to_string(record.Min) + " past the cut's limit for a " +
              std::to_string(w) + "x" + std::to_string(h) + " picture";
        return false;
    }
    const CUT_GRID g = CutGrid(w, h, record.Min);
    if (size_t(g.cols) * size_t(g.rows) != record.pieces.size()) {
        why = "grid " + std::to_string(g.cols) + "x" + std::to_string(g.rows) + " does not match " +
              std::to_string(record.pieces.size()) + " pieces";
        return false;
    }
    SAVE_DERIVED d;
    if (!DeriveSaveCounters(record.pieces, g.cols, g.rows, d, why)) return false;
    if (record.regF != d.parts || record.regBr != d.borderParts || record.regCg != d.joins) {
        why = "counters contradict the pieces (regF " + std::to_string(record.regF) + ", regBr " +
              std::to_string(record.regBr) + ", regCg " + std::to_string(record.regCg) +
              "; the pieces say " + std::to_string(d.parts) + ", " +
              std::to_string(d.borderParts) + ", " + std::to_string(d.joins) + ")";
        return false;
    }
    if (cols) *cols = g.cols;
    if (rows) *rows = g.rows;
    return true;
}

void LogTableState(const PUZZLE_PIECES_SYSTEM& s, const char* when) {
    if (!TableLogOn()) return;
    const std::string head = std::string("save-table ") + (when ? when : "") + " ";
    const PUZZLE_PIECE* first = s.grid.empty() ? nullptr : s.grid[0];
    plat::LogLine(head + "size " + std::to_string(s.cols) + " " + std::to_string(s.rows) + " " +
                  std::to_string(first ? first->cellW : 0) + " " +
                  std::to_string(first ? first->cellH : 0));
    for (size_t i = 0; i < s.grid.size(); ++i) {
        const PUZZLE_PIECE* p = s.grid[i];
        if (!p || !p->sprite) continue;
        // Positions as the save holds them, so a table logged when saved and the same table
        // logged when loaded agree to the pixel (162.99998 is stored, and loads, as 163).
        plat::LogLine(head + "piece " + std::to_string(i) + " " +
                      std::to_string(int(StoredReal(p->sprite->x))) + " " +
                      std::to_string(int(StoredReal(p->sprite->y))) + " " + std::to_string(p->trt) + " " +
                      std::to_string(p->nstr) + " " + std::to_string(p->BK));
    }
    plat::LogLine(head + "counters regCg=" + std::to_string(s.regCg) + " regSc=" +
                  std::to_string(s.regSc) + " regF=" + std::to_string(s.regF) + " regBr=" +
                  std::to_string(s.regBr) + " regH=" + std::to_string(s.regH) + " cstr=" +
                  std::to_string(s.cstr));
}

namespace {

// Writes record to the table's own save or a new numbered one; the path written, "" when
// nothing was written (the table's lastSaveTrouble says why).
std::string WriteTable(PUZZLE_PIECES_SYSTEM& s, const std::string& folder, const SAVE_RECORD& record) {
    std::string path = s.saveFile;
    s.lastSaveTrouble = SAVE_TROUBLE_OTHER;
    if (path.empty() && folder.empty()) {
        // No usable player folder: a save must not land in the working folder.
        plat::LogLine("save skipped: no player folder");
        return {};
    }
    if (path.empty()) {
        path = NewSavePath(folder, iMaxSave);
        if (path.empty()) return {};
        plat::LogLine("writing " + path);
    }
    const std::string bytes = SaveXml(record);
    if (!WriteSaveFile(path, bytes)) {
        s.lastSaveTrouble = SaveTroubleOf(path, bytes.size());
        return {};
    }
    s.lastSaveTrouble = SAVE_TROUBLE_NONE;
    return path;
}

}  // namespace

bool PUZZLE_PIECES_SYSTEM::SaveWonPuzzle(const char* playerFolder, int area) {
    if (!FullTable(*this) || regF > 1 || winId.empty()) return false;
    SAVE_RECORD record = SaveRecordOf(*this, area);
    record.won = winId;
    record.wonMark = winMark;
    record.wonTotals = winTotals;
    const std::string path = WriteTable(*this, playerFolder ? playerFolder : "", record);
    if (path.empty()) return false;
    saveFile = path;
    const char* const words[] = {"", "marked", "counting", "counted"};
    plat::LogLine("win " + winId + " " + words[int(winMark) & 3] + " in " + path);
    return true;
}

bool PUZZLE_PIECES_SYSTEM::SavePuzzle(const char* playerFolder, int area) {
    const std::string folder = playerFolder ? playerFolder : "";
    plat::LogLine("Player dir" + folder);
    if (!CanSavePuzzle(*this)) {
        plat::LogLine("save skipped: the puzzle is not in play or already solved");
        return false;
    }
    LogTableState(*this, "saved");
    return !WriteTable(*this, folder, SaveRecordOf(*this, area)).empty();
}

}  // namespace GAME
