// "config.xml": tuning values, the catalogue layout and the trophy thresholds,
// its default writer and its reader (every key found by name).
#include <charconv>
#include <pugixml.hpp>
#include <sstream>

#include "GAME/data/loader.h"
#include "GAME/data/piece_rule.h"
#include "GAME/data/tables.h"
#include "platform/string_warnings.h"

// Zero (null) until LoadResources fills them.
int iWhiteSplainExtra, iButtonHintColorBorder, iButtonHintColorBack;  // iFontMainColor: ST/widget_tables.h
int iBlackTransluvent, iMaxSave, iDeleteSaves;
int iColorBackground_0, iColorBackground_1, iColorBackground_2, iColorBackground_3;
float fButtonSokandCancelIdenty, fTimeForResetVideoMode, fTimeForShowHintFrameChoise;
float fMaxFrameRotation, fSizeOfFramesInPercent, fFramesExtraBoundbox;
float fOptSizeULX, fOptSizeULY, fOptSizeDRX, fOptSizeDRY;
int iOffsetFromPage, iCountPixelForFrame, iCountPixelForFramesOffset;
int iCollector_1, iCollector_2, iCollector_3, iCollector_4, iCollector_5;
int iMozzleMaster_1, iMozzleMaster_2, iMozzleMaster_3;
int iEndurence_1, iEndurence_2, iEndurence_3, iEndurence_4;
int iMeditation_1, iMeditation_2, iMeditation_3, iMeditation_4;
int iInconstancy_1, iInconstancy_2, iInconstancy_3, iInconstancy_4;
int iSage_1, iSage_2, iSage_3, iSage_4, iSage_5, iSage_6;

namespace {

// One key: an int slot with its default, or a float slot with its default, and the range in
// which the game can use it (lo > hi: any value, as for colours and keys nothing reads).
struct Key {
    const char* name;
    int* intSlot;
    int intValue;
    float* floatSlot;
    double floatValue;
    double lo = 1.0, hi = 0.0;
};

constexpr double kAny = 0.0;  // with lo 1: no range

constexpr Key I(const char* name, int* slot, int value, double lo = 1.0, double hi = kAny) {
    return {name, slot, value, nullptr, 0.0, lo, hi};
}
constexpr Key F(const char* name, float* slot, double value, double lo = 1.0, double hi = kAny) {
    return {name, nullptr, 0, slot, value, lo, hi};
}

constexpr double kIntMax = 2147483647.0;
// Thresholds of the trophies that count the pieces of one puzzle can be no larger than the
// largest puzzle, or their top level could never be earned.
constexpr double kMaxPieces = double(kMaxPuzzlePieces);

const Key topKeys[] = {
    I("white_splain_extra", &iWhiteSplainExtra, 70, 0, 400),
    I("font_main_color", &iFontMainColor, -13744777),
    I("button_hint_color_border", &iButtonHintColorBorder, -13312),
    I("button_hint_color_back", &iButtonHintColorBack, -1996488705),
    I("black_transluvent", &iBlackTransluvent, -1728053232),
    F("button_sokand_cancel_identy", &fButtonSokandCancelIdenty, 0.45, -0.5, 0.5),
    I("max_save", &iMaxSave, 150, 2, 1000000),
    I("delete_saves", &iDeleteSaves, 0),
    F("time_for_reset_video_mode", &fTimeForResetVideoMode, 15.0, 1, 600),
    F("time_for_show_hint_frame_choise", &fTimeForShowHintFrameChoise, 0.3),
    I("color_background_0", &iColorBackground_0, -10795),
    I("color_background_1", &iColorBackground_1, -2818109),
    I("color_background_2", &iColorBackground_2, -6968323),
    I("color_background_3", &iColorBackground_3, -1),
};
// The book keeps at least three tenths of the screen on each axis (room for its tabs and a
// page of cards with their badges), and the margins, plates and sizes stay within a few
// hundred pixels: the layout's sums never overflow.
const Key bookKeys[] = {
    F("max_frame_rotation", &fMaxFrameRotation, 0.0, 0, 1),
    I("offset_from_page", &iOffsetFromPage, 65, 0, 200),
    F("size_of_frames_in_percent", &fSizeOfFramesInPercent, 0.6, 0.1, 1),
    I("count_pixel_for_frame", &iCountPixelForFrame, 20, 0, 200),
    I("count_pixel_for_frames_offset", &iCountPixelForFramesOffset, -20, -200, 200),
    F("frames_extra_boundbox", &fFramesExtraBoundbox, 1.3, 0.5, 3),
    F("opt_size_ULX", &fOptSizeULX, 0.1, 0, 0.35),
    F("opt_size_ULY", &fOptSizeULY, 0.15, 0, 0.35),
    F("opt_size_DRX", &fOptSizeDRX, 0.9, 0.65, 1),
    F("opt_size_DRY", &fOptSizeDRY, 0.85, 0.65, 1),
};
// Each level is at least 1 (a level of 0 would be earned by nothing at all) and the levels of
// a family rise; ReadTrophies checks the order.
const Key trofyKeys[] = {
    I("collector_1", &iCollector_1, 10, 1, kIntMax),
    I("collector_2", &iCollector_2, 100, 1, kIntMax),
    I("collector_3", &iCollector_3, 1000, 1, kIntMax),
    I("collector_4", &iCollector_4, 10000, 1, kIntMax),
    I("collector_5", &iCollector_5, 1000000, 1, kIntMax),
    I("mozzle_master_1", &iMozzleMaster_1, 10000, 1, kIntMax),
    I("mozzle_master_2", &iMozzleMaster_2, 100000, 1, kIntMax),
    I("mozzle_master_3", &iMozzleMaster_3, 1000000, 1, kIntMax),
    I("endurence_1", &iEndurence_1, 10, 1, kMaxPieces),
    I("endurence_2", &iEndurence_2, 100, 1, kMaxPieces),
    I("endurence_3", &iEndurence_3, 500, 1, kMaxPieces),
    I("endurence_4", &iEndurence_4, 1000, 1, kMaxPieces),
    I("meditation_1", &iMeditation_1, 3600, 1, kIntMax),
    I("meditation_2", &iMeditation_2, 18000, 1, kIntMax),
    I("meditation_3", &iMeditation_3, 36000, 1, kIntMax),
    I("meditation_4", &iMeditation_4, 180000, 1, kIntMax),
    I("inconstancy_1", &iInconstancy_1, 1, 1, kIntMax),
    I("inconstancy_2", &iInconstancy_2, 5, 1, kIntMax),
    I("inconstancy_3", &iInconstancy_3, 10, 1, kIntMax),
    I("inconstancy_4", &iInconstancy_4, 20, 1, kIntMax),
    I("sage_1", &iSage_1, 5, 1, kMaxPieces),
    I("sage_2", &iSage_2, 10, 1, kMaxPieces),
    I("sage_3", &iSage_3, 15, 1, kMaxPieces),
    I("sage_4", &iSage_4, 30, 1, kMaxPieces),
    I("sage_5", &iSage_5, 50, 1, kMaxPieces),
    I("sage_6", &iSage_6, 100, 1, kMaxPieces),
};
// The families in trofyKeys: first key and number of levels.
constexpr struct {
    int first, count;
} trophyFamilies[] = {{0, 5}, {5, 3}, {8, 4}, {12, 4}, {16, 4}, {20, 6}};

// The writer's text for a float is the shortest "%g" form ("0.45", "15").
std::string FloatText(double value) {
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

template <size_t N>
void WriteKeys(pugi::xml_node parent, const Key (&keys)[N]) {
    for (const Key& key : keys) {
        pugi::xml_attribute var = parent.append_child(key.name).append_attribute("var");
        if (key.intSlot)
            var.set_value(key.intValue);
        else
            var.set_value(FloatText(key.floatValue).c_str());
    }
}

std::string RangeText(const Key& key) {
    auto text = [&](double v) {
        return key.intSlot ? std::to_string(static_cast<long long>(v)) : FloatText(v);
    };
    PELMORA_STRING_FALSE_POSITIVES_BEGIN
    return "[" + text(key.lo) + ", " + text(key.hi) + "]";
    PELMORA_STRING_FALSE_POSITIVES_END
}

// A value outside its key's range takes the default, with a log line naming both.
template <size_t N>
void ReadKeys(const pugi::xml_node& parent, const Key (&keys)[N]) {
    for (const Key& key : keys) {
        const char* text = parent.child(key.name).attribute("var").value();
        const double value = key.intSlot ? double(TableInt(text)) : double(TableFloat(text));
        const bool ranged = key.lo <= key.hi;
        // A float key is read in single precision: its limits too, so the text of a limit
        // ("0.65") is in range.
        const double lo = key.intSlot ? key.lo : double(float(key.lo));
        const double hi = key.intSlot ? key.hi : double(float(key.hi));
        if (ranged && (value < lo || value > hi)) {
            TableLog(std::string("config.xml: ") + key.name + " " +
                     (key.intSlot ? std::to_string(TableInt(text)) : FloatText(value)) +
                     " is out of range " + RangeText(key) + ", using " +
                     (key.intSlot ? std::to_string(key.intValue) : FloatText(key.floatValue)));
            if (key.intSlot)
                *key.intSlot = key.intValue;
            else
                *key.floatSlot = float(key.floatValue);
            continue;
        }
        if (key.intSlot)
            *key.intSlot = int(value);
        else
            *key.floatSlot = TableFloat(text);
    }
}

// Levels out of order would award a higher level before a lower one: the family takes its
// defaults.
void ReadTrophies(const pugi::xml_node& trofy) {
    ReadKeys(trofy, trofyKeys);
    for (const auto& family : trophyFamilies) {
        bool rising = true;
        for (int k = family.first + 1; k < family.first + family.count; ++k)
            rising = rising && *trofyKeys[k].intSlot > *trofyKeys[k - 1].intSlot;
        if (rising) continue;
        TableLog(std::string("config.xml: the levels from ") + trofyKeys[family.first].name +
                 " do not rise, using their defaults");
        for (int k = family.first; k < family.first + family.count; ++k)
            *trofyKeys[k].intSlot = trofyKeys[k].intValue;
    }
}

}  // namespace

std::string DefaultConfigBytes() {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("config");
    WriteKeys(root, topKeys);
    WriteKeys(root.append_child("book"), bookKeys);
    WriteKeys(root.append_child("trofy"), trofyKeys);
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_indent, pugi::encoding_auto);
    return out.str();
}

void WriteDefaultConfig() {
    TableWriteFile("config.xml", DefaultConfigBytes());
}

void ReadConfigTable(const pugi::xml_node& root) {
    ReadKeys(root, topKeys);
    ReadKeys(root.child("book"), bookKeys);
    ReadTrophies(root.child("trofy"));
}
