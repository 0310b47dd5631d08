#include "GAME/data/scores.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "GAME/data/loader.h"
#include "GAME/data/profile.h"
#include "GAME/data/tables.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

// The element that holds the rows: `root` by name, else (a damaged file) the first element.
pugi::xml_node RowsParent(const pugi::xml_document& doc) {
    pugi::xml_node root = doc.child("root");
    return root ? root : doc.first_child();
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

bool LoadScores(std::string_view bytes, pugi::xml_document& doc) {
    pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    return parsed && doc.child("root") && doc.child("root") == doc.first_child();
}

}  // namespace

SCORES_READ ParseScores(std::string_view bytes) {
    SCORES_READ out;
    pugi::xml_document doc;
    out.whole = LoadScores(bytes, doc);
    ReadRows(RowsParent(doc), false, out);
    return out;
}

SCORES_READ ParseBoardScores(std::string_view bytes) {
    SCORES_READ out;
    pugi::xml_document doc;
    out.whole = LoadScores(bytes, doc);
    ReadRows(doc.child("root"), true, out);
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
    std::string path = ScoresPath(profile);
    std::string bytes;
    pugi::xml_document doc;
    if (face && !path.empty() && plat::ReadAll(path, bytes, plat::kMaxDataFileBytes) &&
        doc.load_buffer(bytes.data(), bytes.size())) {
        for (pugi::xml_node e = doc.first_child().first_child(); e; e = e.next_sibling())
            if (std::string_view(e.attribute("face").value()) == face) return 1;
    }
    plat::LogLine(std::string(face ? face : "") + " not detected ");
    return -1;
}

bool HasWinRow(const PROFILE& profile, const std::string& winId) {
    const std::string path = ScoresPath(profile);
    std::string bytes;
    if (winId.empty() || path.empty() || !plat::ReadAll(path, bytes, plat::kMaxDataFileBytes))
        return false;
    // A damaged file keeps the nodes parsed before the damage.
    pugi::xml_document doc;
    doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    for (pugi::xml_node e = doc.first_child().first_child(); e; e = e.next_sibling())
        if (winId == e.attribute("win").value()) return true;
    return false;
}

bool SaveScore(PROFILE& profile, const SCORE_ROW& row) { return SaveScore(profile, row, {}); }

bool SaveScore(PROFILE& profile, const SCORE_ROW& row, const std::string& winId) {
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
        bool read = !plat::IsDirectory(path) && plat::ReadAll(path, bytes, plat::kMaxDataFileBytes);
        pugi::xml_document doc;
        bool parsed = read && doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default,
                                              pugi::encoding_auto);
        if (parsed && doc.child("root")) {
            AppendRow(doc.child("root"), row, winId);
            written = plat::WriteFileAtomic(path, Serialize(doc));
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
    return profile.SaveSettings() && written;
}
