#include "GAME/shell/trophies.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "GAME/data/profile.h"
#include "GAME/data/scores.h"
#include "GAME/data/settings_record.h"
#include "GAME/data/tables.h"
#include "GAME/play/pieces_system.h"
#include "GAME/play/pocket.h"
#include "GAME/play/save_file.h"
#include "GAME/shell/play_panel.h"
#include "GAME/shell/puzzle.h"
#include "GAME/shell/win_dialog.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "ST/grafix.h"
#include "ST/input.h"
#include "ST/timer.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

constexpr float kFade = 0.3f;

// Totals never wrap: a wrapped score would drop every level it has earned.
int32_t AddSigned(int32_t a, int64_t b) {
    const int64_t s = int64_t(a) + b;
    return int32_t(std::clamp<int64_t>(s, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}
// Collector and master are compared as unsigned, so they saturate at the unsigned top.
int32_t AddUnsigned(int32_t a, int32_t b) {
    const uint64_t s = uint64_t(uint32_t(a)) + uint64_t(uint32_t(b));
    return int32_t(uint32_t(std::min<uint64_t>(s, 0xFFFFFFFFull)));
}

// Whole seconds of a play time, truncated; a time from a damaged save cannot overflow them.
int32_t WholeSeconds(float t) {
    if (!(t > 0.0f)) return 0;
    if (t >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
    return int32_t(t);
}

void Follow(uint8_t& stored, int level, int32_t& field) {
    if (stored != level) {
        stored = uint8_t(level);
        field = level;
    }
}

void Raise(uint8_t& stored, int level, bool reached, int32_t& field) {
    if (reached && stored < level) {
        stored = uint8_t(level);
        field = level;
    }
}

}  // namespace

int32_t& WIN_RECORD::Trophy(int family) {
    int32_t* fields[TROPHY_FAMILIES] = {&trophyCollector,  &trophyMaster,      &trophyEndurance,
                                        &trophyMeditation, &trophyInconstancy, &trophySage,
                                        &trophyLord};
    return *fields[std::clamp(family, 0, TROPHY_FAMILIES - 1)];
}

int32_t WIN_RECORD::Trophy(int family) const {
    return const_cast<WIN_RECORD*>(this)->Trophy(family);
}

bool WIN_RECORD::AnyTrophy() const {
    for (int f = 0; f < TROPHY_FAMILIES; ++f)
        if (Trophy(f) != 0) return true;
    return false;
}

TROPHY_THRESHOLDS TROPHY_THRESHOLDS::FromTables() {
    TROPHY_THRESHOLDS t;
    t.collector = {iCollector_1, iCollector_2, iCollector_3, iCollector_4, iCollector_5};
    t.master = {iMozzleMaster_1, iMozzleMaster_2, iMozzleMaster_3};
    t.endurance = {iEndurence_1, iEndurence_2, iEndurence_3, iEndurence_4};
    t.meditation = {iMeditation_1, iMeditation_2, iMeditation_3, iMeditation_4};
    t.inconstancy = {iInconstancy_1, iInconstancy_2, iInconstancy_3, iInconstancy_4};
    t.sage = {iSage_1, iSage_2, iSage_3, iSage_4, iSage_5, iSage_6};
    return t;
}

int ChainLevel(int32_t value, const int32_t* thresholds, int n, bool unsignedCompare) {
    for (int k = 0; k < n; ++k) {
        const bool below =
            unsignedCompare ? uint32_t(value) < uint32_t(thresholds[k]) : value < thresholds[k];
        if (below) return k;
    }
    return n;
}

void AwardTrophies(const PUZZLE_RESULT& p, const TROPHY_THRESHOLDS& t, PLAYER_STATS& s,
                   WIN_RECORD& r) {
    auto& lv = s.trofei;

    s.pieces = AddUnsigned(s.pieces, p.finishedPieces);
    Follow(lv[TROPHY_COLLECTOR], ChainLevel(s.pieces, t.collector.data(), 5, true),
           r.trophyCollector);

    s.score = AddUnsigned(s.score, p.score);
    Follow(lv[TROPHY_MASTER], ChainLevel(s.score, t.master.data(), 3, true), r.trophyMaster);

    const int64_t n = int64_t(p.cols) * p.rows;
    const int32_t pieces = int32_t(std::clamp<int64_t>(n, 0, std::numeric_limits<int32_t>::max()));
    Raise(lv[TROPHY_ENDURANCE], ChainLevel(pieces, t.endurance.data(), 4, false),
          pieces >= t.endurance[0], r.trophyEndurance);

    s.playSeconds = AddSigned(s.playSeconds, WholeSeconds(p.playTime));
    Follow(lv[TROPHY_MEDITATION], ChainLevel(s.playSeconds, t.meditation.data(), 4, false),
           r.trophyMeditation);

    s.puzzlesDone = AddSigned(s.puzzlesDone, 1);
    Follow(lv[TROPHY_INCONSTANCY], ChainLevel(s.puzzlesDone, t.inconstancy.data(), 4, false),
           r.trophyInconstancy);

    Raise(lv[TROPHY_SAGE], ChainLevel(p.fastJoins, t.sage.data(), 6, false),
          p.fastJoins >= t.sage[0], r.trophySage);

    if (pieces > 199 && p.pocketUsed == 0 && p.hints == 0 && p.sortUsed == 0 &&
        lv[TROPHY_LORD] != 1) {
        lv[TROPHY_LORD] = 1;
        r.trophyLord = 1;
    }
}

void FillPlayTime(float playTime, WIN_RECORD& r) {
    r.hours = WholeSeconds(playTime / 3600.0f);
    const int32_t s = WholeSeconds(playTime);
    r.minutes = (s / 60) % 60;
    r.seconds = s % 60;
}

void FillDate(const std::tm& local, WIN_RECORD& r) {
    r.day = local.tm_mday;
    r.month = local.tm_mon + 1;
    r.year = local.tm_year + 1900;
}

std::string PlayTimeText(const WIN_RECORD& r) {
    char buf[48];
    if (r.hours != 0)
        std::snprintf(buf, sizeof buf, "%0*i:%0*i:%0*i", 2, r.hours, 2, r.minutes, 2, r.seconds);
    else
        std::snprintf(buf, sizeof buf, "%0*i:%0*i", 2, r.minutes, 2, r.seconds);
    return buf;
}

WIN_RECORD MakeWinRecord(const PUZZLE_RESULT& p, const TROPHY_THRESHOLDS& t, PLAYER_STATS& s,
                         const std::tm& now) {
    WIN_RECORD r;
    AwardTrophies(p, t, s, r);
    FillDate(now, r);
    FillPlayTime(p.playTime, r);
    r.pieces = p.cols * p.rows;
    r.score = p.score;
    r.joinSpeed = p.joinSpeed;
    r.hints = p.hints;
    r.rotation = p.rotation;
    return r;
}

PUZZLE_RESULT ResultOf(const GAME::PUZZLE_PIECES_SYSTEM& t) {
    PUZZLE_RESULT p;
    p.finishedPieces = t.regFinishP;
    p.score = t.regSc;
    p.playTime = t.regTa;
    p.fastJoins = t.regFastGlue;
    p.hints = t.regH;
    p.pocketUsed = t.regGVN;
    p.sortUsed = t.regGVN2;
    p.rotation = t.rt;
    p.cols = t.cols;
    p.rows = t.rows;
    p.joinSpeed = t.regPf;
    return p;
}

GAME::JDIALOGWIN* LevelWin(GAME::PUZZLE_PIECES_SYSTEM& table, PLAYER_STATS& stats,
                           const DIALOG_PLATES& plates) {
    // The pocket slides shut behind the dialog.
    if (table.pocket) {
        table.pocket->open = 0;
        table.pocket->slide = -1;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    auto* record = new WIN_RECORD(
        MakeWinRecord(ResultOf(table), TROPHY_THRESHOLDS::FromTables(), stats, local));
    GAME::JDIALOGWIN* dialog;
    {
        PACK_SCOPE pack(chGuiPack);
        dialog = new GAME::JDIALOGWIN(chWindow, record, plates);
    }
    // The save the puzzle came from goes only once the win is on disk (SaveSolvedScore).
    plat::LogLine("Level win OK");
    return dialog;
}

GAME::JDIALOGWIN* LevelWin(GAME::PUZZLE_PIECES_SYSTEM& table, PUZZLE_PLAYER_PROFILE* settings,
                           const DIALOG_PLATES& plates) {
    // The dialog shows what the win brings; the record moves only as the win is recorded.
    PLAYER_STATS stats = settings ? StatsOf(*settings) : PLAYER_STATS{};
    return LevelWin(table, stats, plates);
}

PLAYER_STATS StatsOf(const PUZZLE_PLAYER_PROFILE& r) {
    PLAYER_STATS s;
    s.playSeconds = r.playSeconds;
    s.puzzlesDone = r.puzzlesDone;
    s.score = r.score;
    s.pieces = r.pieces;
    for (int f = 0; f < TROPHY_FAMILIES; ++f) s.trofei[size_t(f)] = r.trofei[f];
    return s;
}

void StoreStats(const PLAYER_STATS& s, PUZZLE_PLAYER_PROFILE& r) {
    r.playSeconds = s.playSeconds;
    r.puzzlesDone = s.puzzlesDone;
    r.score = s.score;
    r.pieces = s.pieces;
    for (int f = 0; f < TROPHY_FAMILIES; ++f) r.trofei[f] = s.trofei[size_t(f)];
}

SCORE_ROW ScoreRowOf(const GAME::PUZZLE_PIECES_SYSTEM& t) {
    SCORE_ROW row;
    row.face = t.ImgAdr;
    row.score = t.regSc;
    row.count = t.cols * t.rows;
    row.rotata = t.rt != 0;
    row.time = t.regTa;
    return row;
}

namespace {

// Why a write to path of about `bytes` bytes failed, for the notice.
int TroubleOf(const std::string& path, size_t bytes) {
    return path.empty() ? GAME::SAVE_TROUBLE_OTHER : GAME::SaveTroubleOf(path, bytes);
}

SOLVED_SCORE Lost(GAME::PUZZLE_PIECES_SYSTEM& table, int trouble) {
    table.lastSaveTrouble = trouble;
    // The save stays: the puzzle can be resumed and its win recorded.
    if (!table.saveFile.empty())
        plat::LogLine("win not recorded; the save is kept: " + table.saveFile);
    return SOLVED_SCORE::LOST;
}

}  // namespace

WIN_TOTALS CountWin(const GAME::PUZZLE_PIECES_SYSTEM& table, PUZZLE_PLAYER_PROFILE& settings) {
    PLAYER_STATS stats = StatsOf(settings);
    WIN_RECORD shown;
    AwardTrophies(ResultOf(table), TROPHY_THRESHOLDS::FromTables(), stats, shown);
    StoreStats(stats, settings);
    WIN_TOTALS totals;
    totals.done = stats.puzzlesDone;
    totals.score = stats.score;
    totals.pieces = stats.pieces;
    totals.seconds = stats.playSeconds;
    return totals;
}

SOLVED_SCORE SaveSolvedScore(GAME::PUZZLE_PIECES_SYSTEM& table, PROFILE& profile,
                             PLAY_PANEL* panel, int area) {
    if (table.scoreSaved) return SOLVED_SCORE::ALREADY;
    table.scoreSaved = 1;
    if (panel) panel->active = false;
    PUZZLE_PLAYER_PROFILE* settings = profile.GetSettings();
    const std::string folder = profile.PlayerFolder();
    table.lastSaveTrouble = GAME::SAVE_TROUBLE_NONE;

    // Saves whose count a kill interrupted are settled while "set.bin" can still tell.
    if (settings && !GAME::SettleCountingSaves(folder, *settings, table.saveFile))
        return Lost(table, TroubleOf(folder + "0.pzl", 4096));
    if (settings) table.winMark = GAME::SettleWinMark(table.winMark, table.winTotals, *settings);

    if (table.winId.empty()) {
        // Marked before anything of the win is written: a kill from here on leaves this save,
        // which loads into the win and records only what is missing.
        table.winId = GAME::NewWinId();
        table.winMark = WIN_MARK::MARKED;
        if (!table.SaveWonPuzzle(folder.c_str(), area))
            plat::LogLine("win " + table.winId + ": the solved table could not be saved");
    }
    if (table.winMark == WIN_MARK::COUNTED) {
        // Its row went out before its count, wherever it was counted: nothing is missing.
        plat::LogLine("win " + table.winId + " already recorded");
    } else if (HasWinRow(profile, table.winId)) {
        plat::LogLine("win " + table.winId + " already in the scores file");
    } else if (!AppendScoreRow(profile, ScoreRowOf(table), table.winId)) {
        const std::string path = ScoresPath(profile);
        std::error_code ec;
        const auto size = std::filesystem::file_size(plat::NormPath(path), ec);
        return Lost(table, TroubleOf(path, (ec ? 0 : size_t(size)) + 512));
    }

    if (settings && table.winMark != WIN_MARK::COUNTED) {
        // The count goes into memory only with its write, and out again when that fails; the
        // save says first that "set.bin" is being written, and with which totals.
        const PLAYER_STATS before = StatsOf(*settings);
        table.winTotals = CountWin(table, *settings);
        table.winMark = WIN_MARK::COUNTING;
        if (!table.saveFile.empty() && !table.SaveWonPuzzle(folder.c_str(), area)) {
            StoreStats(before, *settings);
            table.winMark = WIN_MARK::MARKED;
            return Lost(table, table.lastSaveTrouble);
        }
        if (!profile.SaveSettings()) {
            StoreStats(before, *settings);
            return Lost(table, TroubleOf(folder.empty() ? folder : folder + "set.bin", 128));
        }
        table.winMark = WIN_MARK::COUNTED;
    }
    if (!table.saveFile.empty()) JFILESYS::DeleteFileIfExists(table.saveFile);
    return SOLVED_SCORE::WRITTEN;
}

std::string WinLostText(int trouble, bool kept) {
    const char* cause = trouble == GAME::SAVE_TROUBLE_SPACE    ? chTEXT_WIN_LOST_SPACE
                        : trouble == GAME::SAVE_TROUBLE_ACCESS ? chTEXT_WIN_LOST_ACCESS
                                                               : chTEXT_WIN_LOST_OTHER;
    const char* what = kept ? chTEXT_WIN_LOST_KEPT : chTEXT_WIN_LOST_NOT_KEPT;
    return std::string(cause ? cause : "") + "\n" + (what ? what : "");
}

namespace GAME {

void PUZZLE::SaveScore() {
    if (!piecesSystem || !profile ||
        SaveSolvedScore(*piecesSystem, *profile, playPanel.get(), referenceArea) != SOLVED_SCORE::LOST)
        return;
    // Why, then whether the puzzle stays among the saves, where it can be won again.
    const std::string& kept = piecesSystem->saveFile;
    noticeMessage = WinLostText(piecesSystem->lastSaveTrouble, !kept.empty() && plat::Exists(kept));
    noticeText = noticeMessage.c_str();
    ShowNotice(&noticeText);
}

}  // namespace GAME

std::string TrophyIconName(int family, int level) {
    const char* base = nullptr;
    switch (family) {
        case TROPHY_COLLECTOR:
            base = chTrophyCollector;
            break;
        case TROPHY_MASTER:
            base = chTrophyMozzleMaster;
            break;
        case TROPHY_ENDURANCE:
            base = chTrophyEndurence;
            break;
        case TROPHY_MEDITATION:
            base = chTrophyMeditation;
            break;
        case TROPHY_INCONSTANCY:
            base = chTrophyInconstancy;
            break;
        case TROPHY_SAGE:
            base = chTrophySage;
            break;
        case TROPHY_LORD:
            return chTrophyLord ? chTrophyLord : "";
        default:
            return "";
    }
    return std::string(base ? base : "") + std::to_string(level) +
           (chTrophyFileExtemsion ? chTrophyFileExtemsion : "");
}

const char* TrophyTitle(int family) {
    const char* const titles[TROPHY_FAMILIES] = {
        chTEXT_TROFEY_COLLECTOR_HEADER,   chTEXT_TROFEY_MOZZOW_MASTER_HEADER,
        chTEXT_TROFEY_ENDURENCE_HEADER,   chTEXT_TROFEY_MEDITATION_HEADER,
        chTEXT_TROFEY_INCONSTANCY_HEADER, chTEXT_TROFEY_SAGE_HEADER,
        chTEXT_TROFEY_LORD_HEADER};
    const char* t = family >= 0 && family < TROPHY_FAMILIES ? titles[family] : nullptr;
    return t ? t : "";
}

const char* TrophyDescription(int family) {
    const char* const texts[TROPHY_FAMILIES] = {
        chTEXT_TROFEY_COLLECTOR,  chTEXT_TROFEY_MOZZOW_MASTER, chTEXT_TROFEY_ENDURENCE,
        chTEXT_TROFEY_MEDITATION, chTEXT_TROFEY_INCONSTANCY,   chTEXT_TROFEY_SAGE,
        chTEXT_TROFEY_LORD};
    const char* t = family >= 0 && family < TROPHY_FAMILIES ? texts[family] : nullptr;
    return t ? t : "";
}

std::vector<std::pair<int, int>> WinTrophyOffsets(int n) {
    const std::vector<std::pair<int, int>> four = {{95, 105}, {-95, 105}, {285, 105}, {-285, 105}};
    switch (n) {
        case 1:
            return {{0, 105}};
        case 2:
            return {{95, 105}, {-95, 105}};
        case 3:
            return {{0, 105}, {190, 105}, {-190, 105}};
        case 4:
            return four;
        case 5: {
            auto v = four;
            v.push_back({0, 170});
            return v;
        }
        case 6: {
            auto v = four;
            v.insert(v.end(), {{190, 170}, {-190, 170}});
            return v;
        }
        case 7: {
            auto v = four;
            v.insert(v.end(), {{190, 170}, {-190, 170}, {0, 170}});
            return v;
        }
        default:
            return {};
    }
}

std::pair<int, int> PanelTrophyPosition(int family, int cx, int cy, int w) {
    const int h = w / 2;
    switch (family) {
        case TROPHY_MEDITATION:
            return {cx - 30 - 3 * h, cy - 100};
        case TROPHY_COLLECTOR:
            return {cx - 10 - h, cy - 100};
        case TROPHY_MASTER:
            return {cx + 10 + h, cy - 100};
        case TROPHY_ENDURANCE:
            return {cx + 30 + 3 * h, cy - 100};
        case TROPHY_LORD:
            return {cx - 10 - w, cy + 100};
        case TROPHY_INCONSTANCY:
            return {cx, cy + 100};
        case TROPHY_SAGE:
            return {cx + 10 + w, cy + 100};
        default:
            return {cx, cy};
    }
}

uint8_t ChannelByte(float v) {
    if (v >= 1.0f) return 255;
    if (v <= 0.0f) return 0;
    return uint8_t(int(v * 255.0f + 0.5f));
}

uint32_t ColourFromFloats(const float c[4]) {
    return uint32_t(ChannelByte(c[3])) << 24 | uint32_t(ChannelByte(c[0])) << 16 |
           uint32_t(ChannelByte(c[1])) << 8 | uint32_t(ChannelByte(c[2]));
}

// ---- TROFEI ----

// The trophy board's tooltip: room between its text and its frame.
constexpr int kTipPadX = 10, kTipPadY = 4;

TROFEI::TROFEI(const char* icon, int mode) : JSPRITE(icon), tooltipMode(mode) {
    const uint32_t c = uint32_t(iFontMainColor);
    textColour[0] = float((c >> 16) & 0xFF) / 255.0f;
    textColour[1] = float((c >> 8) & 0xFF) / 255.0f;
    textColour[2] = float(c & 0xFF) / 255.0f;
    textColour[3] = float((c >> 24) & 0xFF) / 255.0f;
}

void TROFEI::UpdateHover(const JINPUT* input, float step) {
    fadeTime = std::min(fadeTime + step, kFade);
    if (!text.empty() && font && input) {
        const float w = float(imageWidth), h = float(imageHeight);
        const JPOINT m{input->x, input->y};
        hover = PointInRect(&m, int(x - 0.5f * w), int(y - 0.5f * h), int(w), int(h)) ? 1 : 0;
        if (!hover) fadeTime = 0;
    }
    const float a = fadeTime / kFade;
    fillColour[3] = a / 2;
    borderColour[3] = a / 2;
    textColour[3] = a;
}

void TROFEI::DrawTooltip(int cx, int cy, int maxBottom) {
    if (!font || !font->page || !render) return;
    const uint32_t savedColour = font->page->quad.colour;
    if (tooltipMode == 0) {
        // The font's own letter spacing: tighter, the letters touch and the spaces vanish.
        font->lineHeight = int(1.5f * float(font->size));
        const int L = font->lineHeight;
        int widest = 0, lines = 0;
        for (size_t at = 0; at <= text.size(); ++lines) {
            const size_t end = std::min(text.find('\n', at), text.size());
            widest = std::max(widest, font->TextWidth(text.substr(at, end - at).c_str()));
            at = end + 1;
        }
        const int boxH = lines * L + 2 * kTipPadY;
        tipTop = std::min(cy + 180, maxBottom - boxH);
        tipLeft = cx - widest / 2 - kTipPadX;
        tipRight = cx + widest / 2 + kTipPadX;
        tipBottom = tipTop + boxH;
        render->DrawFrameRect(float(tipLeft), float(tipTop), float(tipRight), float(tipBottom),
                              ColourFromFloats(borderColour), ColourFromFloats(fillColour));
        font->page->quad.colour = ColourFromFloats(textColour);
        font->align = FONT_CENTRE;
        font->DrawPrintf(cx, tipTop + kTipPadY + L / 2, text.c_str());
        font->lineHeight = font->size;
    } else {
        const float y0 = y + 0.5f * sy * float(imageHeight);
        const float L = float(font->lineHeight);
        const int half = font->TextWidth(text.c_str()) / 2;
        tipLeft = int(x - float(half));
        tipTop = int(y0 - 0.6f * L);
        tipRight = int(x + float(half) + 8.0f);
        tipBottom = int(y0 + 0.6f * L);
        render->DrawFrameRect(float(tipLeft), float(tipTop), float(tipRight), float(tipBottom),
                              ColourFromFloats(borderColour), ColourFromFloats(fillColour));
        font->page->quad.colour = ColourFromFloats(textColour);
        font->align = FONT_CENTRE;
        font->DrawPrintf(int(x), int(y0), text.c_str());
    }
    font->page->quad.colour = savedColour;
}
