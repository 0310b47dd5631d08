// Builds UTF-8 test texts one code point at a time (the Basic Multilingual Plane is enough for
// every name and glyph the text tests try).
#pragma once

#include <string>

inline void AppendUtf8(std::string& s, int code) {
    if (code < 0x80) {
        s += char(code);
    } else if (code < 0x800) {
        s += char(0xC0 | code >> 6);
        s += char(0x80 | (code & 0x3F));
    } else {
        s += char(0xE0 | code >> 12);
        s += char(0x80 | (code >> 6 & 0x3F));
        s += char(0x80 | (code & 0x3F));
    }
}
