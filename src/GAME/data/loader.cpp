// LoadResources and the value rules shared by the three table files.
#include "GAME/data/loader.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include <vector>

#include "GAME/data/tables.h"
#include "ST/filesys.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

// Kept behind a pointer that is never deleted: the slots point into it and the
// loading thread may still read them while the process exits.
std::vector<char*>& TextArena() {
    static auto* arena = new std::vector<char*>;
    return *arena;
}

const char* windowTitle = nullptr;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A default file that could not be written is read from memory, so a read-only
// game folder still plays with the default tables.
void LoadTable(pugi::xml_document& doc, const char* path, void (*writeDefault)(),
               std::string (*defaultBytes)()) {
    if (!JFILESYS::FileExists(path)) {
        writeDefault();
        if (!JFILESYS::FileExists(path)) {
            TableLog(std::string(path) + ": using the built-in defaults");
            const std::string bytes = defaultBytes();
            doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
            return;
        }
    }
    std::string bytes;
    if (!plat::ReadAll(path, bytes, plat::kMaxDataFileBytes)) {
        // Not a file we can read (a pipe, a device, far too large, no permission): play with
        // the defaults and leave it for the player.
        TableLog(std::string(path) + ": not read; using the built-in defaults");
        bytes = defaultBytes();
    }
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    // A damaged file is used as far as it parsed and left as it is for the player to mend.
    if (!result)
        TableLog(std::string(path) + ": " + result.description() + " at byte " +
                 std::to_string(result.offset));
}

// The title buffer of the window holds 59 bytes of text; never end inside a character.
const char* CutTitle(const char* text) {
    size_t n = std::strlen(text);
    if (n > 59) {
        n = 59;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    return TableText(std::string(text, n).c_str());
}

}  // namespace

void TableLog(const std::string& line) {
    plat::LogLine(line);
}

int TableInt(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;  // saturate; clamped below
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

float TableFloat(const char* text) {
    if (!text) return 0.0f;
    const char* p = text;
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p == '+' || *p == '-') return 0.0f;
    // The tables only ever held decimal text; a hexadecimal form reads as its leading 0.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return 0.0f;
    double value = 0.0;
    const char* end = p + std::strlen(p);
    const auto [ptr, ec] = std::from_chars(p, end, value, std::chars_format::general);
    if (ec != std::errc() || ptr == p) return 0.0f;
    const float narrowed = static_cast<float>(negative ? -value : value);
    return std::isfinite(narrowed) ? narrowed : 0.0f;
}

const char* TableText(const char* text) {
    if (!text) text = "";
    const size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    TextArena().push_back(copy);
    return copy;
}

void FreeTableTexts() {
    for (char* text : TextArena()) delete[] text;
    TextArena().clear();
}

bool TableWriteFile(const char* path, const std::string& data) {
    if (plat::WriteFileAtomic(path, data)) return true;
    TableLog(std::string(path) + ": cannot be written in " + plat::GetCwd());
    return false;
}

const char* LoadedWindowTitle() {
    return windowTitle;
}

void LoadResources() {
    chTEXT_COPYRIGHT1 = nullptr;
    chTEXT_COPYRIGHT2 = nullptr;
    TableLog("RESOURCE LOADING...");

    pugi::xml_document doc;
    LoadTable(doc, "resource.xml", SaveDefaultResource, DefaultResourceBytes);
    ReadResourceTable(doc.first_child());

    TableLog("load config...");
    LoadTable(doc, "config.xml", WriteDefaultConfig, DefaultConfigBytes);
    ReadConfigTable(doc.first_child());

    TableLog("load strings...");
    LoadTable(doc, "strings.xml", WriteDefaultStrings, DefaultStringsBytes);
    const pugi::xml_node root = doc.first_child();
    windowTitle = nullptr;
    if (const pugi::xml_node name = root.child("wnd_name"))
        windowTitle = CutTitle(name.attribute("value").value());
    ReadStringsTable(root);

    TableLog("RESOURCE LOADING   OK");
}
