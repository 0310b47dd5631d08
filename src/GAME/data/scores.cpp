#include "GAME/data/scores.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "GAME/data/loader.h"
#include "GAME/data/profile.h"
#include "GAME/data/tables.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

// The one reading of a scores file that writing and every look-up share. The rows are the
// children of `root` wherever it stands among the top nodes (`<x/><root>` included), else of
// the first element (a file from elsewhere, or a damaged one: what parsed before the damage).
struct SCORES_DOC {
    pugi::xml_document doc;
    bool parsed = false;  // the bytes parsed whole
    bool whole = false;   // ... and `root` is the top element, first of all
    pugi::xml_node Rows() const {
        const pugi::xml_node root = doc.child("root");
        return root ? root : doc.first_child();
    }
    // New rows go where the look-ups find them; only into a file that parsed and has `root`.
    bool Appendable() const { return parsed && doc.child("root"); }
};

// A pipe or a device in the file's place would block the game or feed it without end.
bool RegularFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(plat::NormPath(path), ec);
}

void LoadScores(std::string_view bytes, SCORES_DOC& d) {
    d.parsed = bool(d.doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default,
                                      pugi::encoding_auto));
    d.whole = d.parsed && d.doc.child("root") && d.doc.child("root") == d.doc.first_child();
}

// The player's scores file read, or false when it is missing, not a regular file or unreadable.
bool LoadScoresFile(const PROFILE& profile, SCORES_DOC& d) {
    const std::string path = ScoresPath(profile);
    std::string bytes;
    if (path.empty() || !RegularFile(path) ||
        !plat::ReadAll(path, bytes, plat::kMaxDataFileBytes))
        return false;
    LoadScores(bytes, d);
    return true;
}

double TimeValue(const char* text) {
    char* end = nullptr;
    double v = std::strtod(text, &end);
    return end != text && std::isfinite(v) ? v : 0.0;
}

void AppendRow(pugi::xml_node parent, const SCORE_ROW& row, const std::string& win = {}) {
    pugi::xml_node e = parent.append_child("element");
    e.append_attribute("face") = row.face.c_str();
    e.append_attribute("score") = row.score;
    e.append_attribute("count") = row.count;
    e.append_attribute("rotata") = row.rotata;
    e.append_attribute("time").set_value(row.time, 6);
    if (!win.empty()) e.append_attribute("win") = win.c_str();
}

std::string Serialize(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_indent, pugi::encoding_auto);
    return out.str();
}

}  // namespace

namespace {

// The rows under parent: `element` children only, or every child element when anyName is set.
// From a damaged file only whole rows count: the last one may be cut short.
void ReadRows(pugi::xml_node parent, bool anyName, SCORES_READ& out) {
    for (pugi::xml_node e = parent.first_child(); e; e = e.next_sibling()) {
        if (e.type() != pugi::node_element || (!anyName && std::string_view(e.name()) != "element"))
            continue;
        if (!out.whole && !(e.attribute("face") && e.attribute("score") && e.attribute("count") &&
                            e.attribute("rotata") && e.attribute("time")))
            continue;
        SCORE_ROW row;
        row.face = e.attribute("face").as_string();
        row.score = TableInt(e.attribute("score").value());
        row.count = TableInt(e.attribute("count").value());
        row.rotata = e.attribute("rotata").as_bool();
        row.time = TimeValue(e.attribute("time").value());
        out.rows.push_back(std::move(row));
        out.wins.emplace_back(e.attribute("win").as_string());
    }
}

}  // namespace

SCORES_READ ParseScores(std::string_view bytes) {
    SCORES_READ out;
    SCORES_DOC d;
    LoadScores(bytes, d);
    out.whole = d.whole;
    ReadRows(d.Rows(), false, out);
    return out;
}

SCORES_READ ParseBoardScores(std::string_view bytes) {
    SCORES_READ out;
    SCORES_DOC d;
    LoadScores(bytes, d);
    out.whole = d.whole;
    ReadRows(d.doc.child("root"), true, out);
    return out;
}

std::string FormatScores(const std::vector<SCORE_ROW>& rows, const std::vector<std::string>& wins) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("root");
    for (size_t i = 0; i < rows.size(); ++i)
        AppendRow(root, rows[i], i < wins.size() ? wins[i] : std::string());
    return Serialize(doc);
}

std::string ScoresPath(const PROFILE& profile) {
    std::string folder = profile.PlayerFolder();
    if (folder.empty() || !chProgressFile || !*chProgressFile) return {};
    return folder + chProgressFile;
}

int FindFace(const PROFILE& profile, const char* face) {
    SCORES_DOC d;
    if (face && LoadScoresFile(profile, d)) {
        for (pugi::xml_node e = d.Rows().first_child(); e; e = e.next_sibling())
            if (std::string_view(e.attribute("face").value()) == face) return 1;
    }
    plat::LogLine(std::string(face ? face : "") + " not detected ");
    return -1;
}

bool HasWinRow(const PROFILE& profile, const std::string& winId) {
    SCORES_DOC d;
    if (winId.empty() || !LoadScoresFile(profile, d)) return false;
    for (pugi::xml_node e = d.Rows().first_child(); e; e = e.next_sibling())
        if (winId == e.attribute("win").value()) return true;
    return false;
}

bool SaveScore(PROFILE& profile, const SCORE_ROW& row) { return SaveScore(profile, row, {}); }

bool SaveScore(PROFILE& profile, const SCORE_ROW& row, const std::string& winId) {
    const bool written = AppendScoreRow(profile, row, winId);
    return profile.SaveSettings() && written;
}

bool AppendScoreRow(const PROFILE& profile, const SCORE_ROW& row, const std::string& winId) {
    plat::LogLine("Saving score...");
    std::string path = ScoresPath(profile);
    bool written = false;
    if (path.empty()) {
        plat::LogLine("Scores: the player has no folder; the row is lost");
    } else if (!plat::Exists(path)) {
        written = plat::WriteFileAtomic(path, FormatScores({row}, {winId}));
    } else {
        if (FindFace(profile, row.face.c_str()) == -1) plat::LogLine("100%    !!!");
        std::string bytes;
        const bool read = RegularFile(path) && plat::ReadAll(path, bytes, plat::kMaxDataFileBytes);
        SCORES_DOC d;
        if (read) LoadScores(bytes, d);
        if (read && d.Appendable()) {
            AppendRow(d.Rows(), row, winId);
            written = plat::WriteFileAtomic(path, Serialize(d.doc));
        } else if (read) {
            // Never write over rows we could not read. The new file, with every row that
            // survived, reaches the disk first; only then is the damaged one kept aside. A
            // failed write leaves the damaged file where it was, so its rows are read again
            // at the next win.
            SCORES_READ survived = ParseScores(bytes);
            const size_t carried = survived.rows.size();
            survived.rows.push_back(row);
            survived.wins.push_back(winId);
            std::string kept;
            written = plat::WriteFileAtomicKeepingOld(
                path, FormatScores(survived.rows, survived.wins), path + ".bad", &kept);
            if (written)
                plat::LogLine("Scores: " + path + " was damaged; kept as " + kept +
                              ", rows carried over: " + std::to_string(carried));
        } else {
            plat::LogLine("Scores: cannot read " + path + "; the row is lost");
            path.clear();  // no write was tried
        }
    }
    if (!written && !path.empty())
        plat::LogLine("Scores: cannot write " + path + "; the row is lost, the file is as it was");
    return written;
}
