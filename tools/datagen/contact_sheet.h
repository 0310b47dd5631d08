// The review sheet: every generated image on one page, on a neutral checker so
// transparency shows, each labelled with its pack and entry.
#pragma once

#include <string>

#include "output.h"

namespace datagen {

// Writes a PNG to `path`. Returns false if it cannot be written.
bool WriteContactSheet(const Output& out, const std::string& path);

}  // namespace datagen
