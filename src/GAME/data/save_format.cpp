#include "GAME/data/save_format.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>

#include <pugixml.hpp>

#include "GAME/data/loader.h"
#include "platform/files.h"

namespace {

std::string Real(float v) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

void Attr(pugi::xml_node node, const char* name, const std::string& value) {
    node.append_attribute(name).set_value(value.c_str());
}
void Attr(pugi::xml_node node, const char* name, int32_t value) {
    Attr(node, name, std::to_string(value));
}
void Attr(pugi::xml_node node, const char* name, bool value) {
    Attr(node, name, std::string(value ? "true" : "false"));
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};

int Int(pugi::xml_node node, const char* name) {
    return TableInt(node.attribute(name).value());
}

// A missing or non-numeric value reads as 0 like pugixml's default; only a value that
// parses to something non-finite is reported, through ok.
float Float(pugi::xml_node node, const char* name, bool& ok) {
    const char* text = node.attribute(name).value();
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
    if (*text == '+') ++text;
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(text, text + std::strlen(text), value);
    if (ec == std::errc::result_out_of_range) {
        ok = false;
        return 0.0f;
    }
    if (ec != std::errc() || ptr == text) return 0.0f;
    const float narrowed = static_cast<float>(value);
    if (!std::isfinite(narrowed)) ok = false;
    return std::isfinite(narrowed) ? narrowed : 0.0f;
}

bool InRange(int32_t v, int32_t low, int32_t high) {
    return v >= low && v <= high;
}

const char* MarkWord(WIN_MARK mark) {
    switch (mark) {
        case WIN_MARK::MARKED:
            return "marked";
        case WIN_MARK::COUNTING:
            return "counting";
        case WIN_MARK::COUNTED:
            return "counted";
        default:
            return "";
    }
}

// A whole decimal int32 and nothing else: a mark's count must never read as 0 by accident.
bool StrictInt(const char* text, int32_t& value) {
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && ptr == end && ptr != text;
}

bool ReadWinMark(pugi::xml_node root, SAVE_RECORD& r, std::string& why) {
    const pugi::xml_attribute won = root.attribute("won"), state = root.attribute("wonState");
    struct TOTAL {
        const char* name;
        int32_t* value;
        int32_t low;
    } const totals[] = {
        {"wonDone", &r.wonTotals.done, 0},
        {"wonScore", &r.wonTotals.score, std::numeric_limits<int32_t>::min()},
        {"wonPieces", &r.wonTotals.pieces, std::numeric_limits<int32_t>::min()},
        {"wonSeconds", &r.wonTotals.seconds, 0},
    };
    if (!won) {
        bool stray = bool(state);
        for (const TOTAL& t : totals) stray = stray || root.attribute(t.name);
        if (stray) why = "win mark without its id";
        return !stray;
    }
    r.won = won.value();
    if (r.won.empty() || r.won.size() > kSaveMaxWinId ||
        !std::all_of(r.won.begin(), r.won.end(), [](char c) { return std::isxdigit(uint8_t(c)) != 0; })) {
        why = "bad win mark";
        return false;
    }
    int present = 0;
    for (const TOTAL& t : totals) {
        const pugi::xml_attribute a = root.attribute(t.name);
        if (!a) continue;
        ++present;
        if (!StrictInt(a.value(), *t.value) || *t.value < t.low) {
            why = std::string("win mark: ") + t.name + " \"" + std::string(a.value()).substr(0, 24) +
                  "\" is no count";
            return false;
        }
    }
    const std::string word = state.value();
    if (!state) {
        // An older version's mark: the count alone, as it stands once the win is counted.
        r.wonMark = WIN_MARK::COUNTING;
        r.wonTotals.countOnly = true;
        if (!root.attribute("wonDone")) {
            why = "win mark without its count";
            return false;
        }
    } else if (word == "marked") {
        r.wonMark = WIN_MARK::MARKED;
    } else if (word == "counted") {
        r.wonMark = WIN_MARK::COUNTED;
    } else if (word == "counting") {
        r.wonMark = WIN_MARK::COUNTING;
        if (present != 4 || r.wonTotals.done < 1) {
            why = "win mark: counting without its totals";
            return false;
        }
    } else {
        why = "win mark: unknown state \"" + word.substr(0, 24) + "\"";
        return false;
    }
    return true;
}

}  // namespace

bool WIN_TOTALS::Match(int32_t d, int32_t sc, int32_t p, int32_t sec) const {
    return d == done && (countOnly || (sc == score && p == pieces && sec == seconds));
}

float StoredReal(float v) {
    return std::strtof(Real(v).c_str(), nullptr);
}

int32_t DistortPercent(float distort) {
    const double percent = std::floor(100.0 * static_cast<double>(distort) + 0.5);
    if (!(percent >= -1000.0)) return 0;  // also NaN
    if (percent > 1000.0) return 1000;
    return static_cast<int32_t>(percent);
}

std::string SaveXml(const SAVE_RECORD& r) {
    pugi::xml_document doc;
    pugi::xml_node save = doc.append_child("Save");
    Attr(save, "ImgAdr", r.ImgAdr);
    Attr(save, "ImgSmAdr", r.ImgSmAdr);
    Attr(save, "ImgPkAdr", r.ImgPkAdr);
    Attr(save, "ImgPss", std::string("6047"));
    Attr(save, "Min", r.Min);
    Attr(save, "distort", r.distort);
    Attr(save, "typeborder", r.typeborder);
    Attr(save, "fly", r.fly);
    Attr(save, "frame", r.frame);
    Attr(save, "regT", Real(r.regT));
    Attr(save, "regTa", Real(r.regTa));
    Attr(save, "regH", r.regH);
    Attr(save, "regCg", r.regCg);
    Attr(save, "regSc", r.regSc);
    Attr(save, "regPf", r.regPf);
    Attr(save, "regBr", r.regBr);
    Attr(save, "regF", r.regF);
    Attr(save, "rt", r.rt);
    Attr(save, "regGVN", r.regGVN);
    Attr(save, "regGVN2", r.regGVN2);
    Attr(save, "regFastGlue", r.regFastGlue);
    Attr(save, "regFinishP", r.regFinishP);
    Attr(save, "regRes", r.regRes);
    Attr(save, "cstr", r.cstr);
    if (!r.won.empty()) {
        Attr(save, "won", r.won);
        Attr(save, "wonState", std::string(MarkWord(r.wonMark)));
        if (r.wonMark == WIN_MARK::COUNTING) {
            Attr(save, "wonDone", r.wonTotals.done);
            Attr(save, "wonScore", r.wonTotals.score);
            Attr(save, "wonPieces", r.wonTotals.pieces);
            Attr(save, "wonSeconds", r.wonTotals.seconds);
        }
    }
    for (const SAVE_PIECE& p : r.pieces) {
        pugi::xml_node piece = save.append_child("Piece");
        Attr(piece, "posx", Real(p.posx));
        Attr(piece, "posy", Real(p.posy));
        Attr(piece, "trt", p.trt);
        Attr(piece, "nstr", p.nstr);
        Attr(piece, "BK", p.BK);
    }
    StringWriter writer;
    doc.save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
    return writer.out;
}

namespace {

// The steps of ParseSave, in the order a save is read and checked.

// The bytes parsed, and their top element `Save`.
bool FindSaveRoot(const std::string& bytes, pugi::xml_document& doc, pugi::xml_node& root,
                  std::string& why) {
    const pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        why = std::string("not XML (") + parsed.description() + ")";
        return false;
    }
    root = doc.first_child();
    if (root.type() != pugi::node_element || std::strcmp(root.name(), "Save") != 0) {
        why = "no Save root";
        return false;
    }
    return true;
}

// The attributes of `Save` in their order; finite is cleared by a time that is not finite.
void ReadSaveAttributes(pugi::xml_node root, SAVE_RECORD& r, bool& finite) {
    r.ImgAdr = root.attribute("ImgAdr").value();
    r.ImgSmAdr = root.attribute("ImgSmAdr").value();
    r.ImgPkAdr = root.attribute("ImgPkAdr").value();
    r.Min = Int(root, "Min");
    r.distort = Int(root, "distort");
    r.typeborder = root.attribute("typeborder").as_bool() ? 1 : 0;
    r.fly = root.attribute("fly").as_bool();
    r.frame = root.attribute("frame").as_bool();
    r.regT = Float(root, "regT", finite);
    r.regTa = Float(root, "regTa", finite);
    r.regH = Int(root, "regH");
    r.regCg = Int(root, "regCg");
    r.regSc = Int(root, "regSc");
    r.regPf = Int(root, "regPf");
    r.regBr = Int(root, "regBr");
    r.regF = Int(root, "regF");
    r.rt = root.attribute("rt").as_bool();
    r.regGVN = Int(root, "regGVN");
    r.regGVN2 = Int(root, "regGVN2");
    r.regFastGlue = Int(root, "regFastGlue");
    r.regFinishP = Int(root, "regFinishP");
    r.regRes = Int(root, "regRes");
    r.cstr = Int(root, "cstr");
}

// The cut and the picture: Min within the cut's limits, a picture named.
bool CheckCutAndPicture(const SAVE_RECORD& r, std::string& why) {
    if (!InRange(r.Min, kSaveMinLow, kSaveMinHigh)) {
        why = "Min " + std::to_string(r.Min) + " outside the cut's limits " +
              std::to_string(kSaveMinLow) + ".." + std::to_string(kSaveMinHigh);
        return false;
    }
    if (r.ImgAdr.empty()) {
        why = "no picture";
        return false;
    }
    return true;
}

// The `Piece` children (every element child counts): at least Min x Min, at most
// kSaveMaxPieces, each on the table and in a group id the joins can have issued.
bool ReadPieces(pugi::xml_node root, SAVE_RECORD& r, std::string& why) {
    size_t count = 0;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && ++count > size_t(kSaveMaxPieces)) break;
    if (count < size_t(r.Min) * size_t(r.Min) || count > size_t(kSaveMaxPieces)) {
        why = "absurd number of pieces";
        return false;
    }
    r.pieces.reserve(count);
    const int32_t idLimit = GroupIdLimit(r.regCg);
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        SAVE_PIECE p;
        bool ok = true;
        p.posx = Float(c, "posx", ok);
        p.posy = Float(c, "posy", ok);
        if (!ok || std::fabs(p.posx) > kSaveMaxCoordinate || std::fabs(p.posy) > kSaveMaxCoordinate) {
            why = "piece " + std::to_string(r.pieces.size()) + " far off the table";
            return false;
        }
        p.trt = Int(c, "trt");
        p.nstr = Int(c, "nstr");
        p.BK = Int(c, "BK");
        if (p.nstr < 0 || p.nstr > idLimit) {
            why = "group id " + std::to_string(p.nstr) + " out of range";
            return false;
        }
        r.pieces.push_back(p);
    }
    return true;
}

// The times: finite, within kSaveMaxSeconds, the time since the last join a clock tick or
// none and never more than the time of play.
bool CheckTimes(const SAVE_RECORD& r, bool finite, std::string& why) {
    if (!finite || r.regT < 0 || r.regTa < 0 || r.regT > kSaveMaxSeconds ||
        r.regTa > kSaveMaxSeconds) {
        why = "bad play time";
        return false;
    }
    // A shorter time since the last join would make the next join worth more than any can be.
    if ((r.regT > 0 && r.regT < kSaveClockTick) || r.regT > r.regTa) {
        why = "time since the last join " + Real(r.regT) + " impossible";
        return false;
    }
    return true;
}

// The counters within what play can make of them on this many pieces.
bool CheckCounters(const SAVE_RECORD& r, std::string& why) {
    const int32_t n = static_cast<int32_t>(r.pieces.size());
    const int32_t idLimit = GroupIdLimit(r.regCg);
    if (!InRange(r.regCg, 0, n - 1) || !InRange(r.regF, 1, n) || !InRange(r.regBr, 0, n) ||
        !InRange(r.regFinishP, 0, n) || !InRange(r.regFastGlue, 0, r.regCg) || r.regH < 0 ||
        !InRange(r.regGVN, 0, 1) || !InRange(r.regGVN2, 0, 1) || !InRange(r.cstr, 0, idLimit)) {
        why = "absurd counters";
        return false;
    }
    if (!InRange(r.regSc, ScoreFloor(r.regCg), ScoreLimit(r.regCg, n))) {
        why = "score " + std::to_string(r.regSc) + " impossible after " + std::to_string(r.regCg) +
              " joins";
        return false;
    }
    if (!InRange(r.regPf, 0, SpeedSumLimit(r.regCg))) {
        why = "speed sum " + std::to_string(r.regPf) + " impossible after " +
              std::to_string(r.regCg) + " joins";
        return false;
    }
    return true;
}

}  // namespace

bool ParseSave(const std::string& bytes, SAVE_RECORD& r, std::string& why) {
    r = SAVE_RECORD();
    pugi::xml_document doc;
    pugi::xml_node root;
    if (!FindSaveRoot(bytes, doc, root, why)) return false;
    bool finite = true;
    ReadSaveAttributes(root, r, finite);
    return ReadWinMark(root, r, why) && CheckCutAndPicture(r, why) && ReadPieces(root, r, why) &&
           CheckTimes(r, finite, why) && CheckCounters(r, why);
}

namespace {

int32_t SaturatedInt32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t ScoreFloor(int32_t joins) {
    return SaturatedInt32(int64_t(kSaveJoinBasePoints) * std::max(joins, 0));
}

int32_t ScoreLimit(int32_t joins, int32_t pieces) {
    const int64_t c = std::clamp(joins, 0, kSaveMaxPieces);
    const int64_t n = std::clamp(pieces, 0, kSaveMaxPieces);
    // Pieces gathered by the joins: the k-th makes a group of at most min(k + 1, n).
    const int64_t gathered = std::min(c * (c + 3) / 2, c * n);
    return SaturatedInt32(kSaveMaxJoinFactor * gathered + kSaveJoinBasePoints * c + n);
}

int32_t SpeedSumLimit(int32_t joins) {
    return SaturatedInt32(int64_t(kSaveMaxJoinFactor) * std::clamp(joins, 0, kSaveMaxPieces));
}

int32_t GroupIdLimit(int32_t joins) {
    return kSaveMaxGroupId + std::clamp(joins, 0, kSaveMaxPieces);
}

bool DeriveSaveCounters(const std::vector<SAVE_PIECE>& pieces, int cols, int rows,
                        SAVE_DERIVED& out, std::string& why) {
    out = SAVE_DERIVED();
    if (cols < 1 || rows < 1 || pieces.size() != size_t(cols) * size_t(rows)) {
        why = "pieces do not fill the grid";
        return false;
    }
    const int n = cols * rows;
    // Cells joined to a grid neighbour of the same group share a root.
    std::vector<int> root(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) root[size_t(i)] = i;
    auto find = [&](int i) {
        while (root[size_t(i)] != i) i = root[size_t(i)] = root[size_t(root[size_t(i)])];
        return i;
    };
    auto unite = [&](int a, int b) {
        if (pieces[size_t(a)].nstr != 0 && pieces[size_t(a)].nstr == pieces[size_t(b)].nstr)
            root[size_t(find(a))] = find(b);
    };
    for (int i = 0; i < n; ++i) {
        if (i % cols + 1 < cols) unite(i, i + 1);
        if (i + cols < n) unite(i, i + cols);
    }
    std::map<int32_t, int> rootOfGroup;
    std::vector<char> rootHasBorder(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        const int col = i % cols, row = i / cols;
        const bool border = row == 0 || row == rows - 1 || col == 0 || col == cols - 1;
        const int32_t id = pieces[size_t(i)].nstr;
        if (id == 0) {
            out.parts += 1;
            if (border) out.borderParts += 1;
            continue;
        }
        const int r = find(i);
        const auto [at, fresh] = rootOfGroup.emplace(id, r);
        if (!fresh && at->second != r) {
            why = "group " + std::to_string(id) + " is not in one piece";
            return false;
        }
        if (fresh) out.parts += 1;
        if (border && !rootHasBorder[size_t(r)]) {
            rootHasBorder[size_t(r)] = 1;
            out.borderParts += 1;
        }
    }
    out.joins = n - out.parts;
    return true;
}

bool ReadSave(const std::string& path, SAVE_RECORD& record, std::string& why) {
    // The largest real save is a few hundred kilobytes; a huge file is not read into memory.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > plat::kMaxDataFileBytes) {
        record = SAVE_RECORD();
        why = "file too large";
        return false;
    }
    std::string bytes;
    if (ec || !plat::ReadAll(path, bytes, plat::kMaxDataFileBytes)) {
        record = SAVE_RECORD();
        why = "cannot be read";
        return false;
    }
    return ParseSave(bytes, record, why);
}
