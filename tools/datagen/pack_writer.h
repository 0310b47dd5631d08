// Writes the game's resource packs: zip archives with no extension whose entries
// are deflated and encrypted with the traditional PKWARE scheme.
// Output depends only on the entries, so the same data always gives the same bytes.
#pragma once

#include <map>
#include <string>

namespace datagen {

using PackEntries = std::map<std::string, std::string>;  // entry name -> bytes, sorted by name

// Writes `path` (through a temporary file renamed into place). Entries get a fixed
// 1980-01-01 time stamp. Returns false and sets `error` on failure.
bool WritePack(const std::string& path, const PackEntries& entries, const std::string& password,
               std::string* error);

}  // namespace datagen
