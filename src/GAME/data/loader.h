// Start-up loader: fills the global tables (tables.h) from "resource.xml",
// "config.xml" and "strings.xml" in the working folder, writing each file's
// defaults first when it is missing. Runs once, on the main thread, before the
// window exists; an existing file is never overwritten.
#pragma once

#include <string>

// Never fails: a missing or unreadable value leaves the empty text or 0 in its
// slot. A default file that cannot be written (read-only folder) is used from
// memory instead, so the slots still hold the defaults.
void LoadResources();

// The window title taken from the `wnd_name` element of "strings.xml", cut to at
// most 59 bytes on a UTF-8 character boundary; null when the file has none (the
// title then stays "Pelmora 2"). Valid after LoadResources, for the process life.
const char* LoadedWindowTitle();

// ---- used by the loader and the three table files ----

namespace pugi {
class xml_node;
}

// Default writers: each writes its file in the working folder (through a
// temporary file renamed into place); a failure leaves the file missing and is
// logged. The bytes written are those returned by the matching Default*Bytes.
void SaveDefaultResource();
void WriteDefaultConfig();
void WriteDefaultStrings();
std::string DefaultResourceBytes();
std::string DefaultConfigBytes();
std::string DefaultStringsBytes();

// Readers: fill every slot of one file from its root element (a null node gives
// the empty text, 0 and 0.0 everywhere).
void ReadResourceTable(const pugi::xml_node& root);
void ReadConfigTable(const pugi::xml_node& root);
void ReadStringsTable(const pugi::xml_node& root);

// Value rules shared by the readers. Integers: base 10 as strtol reads them
// ("0x10" -> 0, "12abc" -> 12), clamped to 32 bits; floats: decimal as strtod
// reads them, 0 for hexadecimal, non-finite or no number; null text -> 0.
int TableInt(const char* text);
float TableFloat(const char* text);
// A copy of text (null -> "") that lives for the whole process.
const char* TableText(const char* text);
// Frees every text TableText made; the slots dangle until the tables are read again. For
// fuzzing, which reads the tables millions of times in one process.
void FreeTableTexts();
// Writes data to path through a temporary file; false (and a log line) on failure.
bool TableWriteFile(const char* path, const std::string& data);
void TableLog(const std::string& line);

// True when the printf conversions of text consume exactly the arguments listed
// in args: 'i' an int value, 's' a text, 'w' an int width or precision that the
// caller fixes (at most 64), which only a '*' may take and a '*' may take nothing
// else. "%%" consumes nothing; %n, length modifiers other than h/hh, float
// conversions and a written width or precision above 64 never match.
bool FormatMatches(const char* text, const char* args);
