// Where saved puzzles live in a player folder and how they reach the disk: the choice of the
// numbered file "N.pzl" for a new save and the crash-safe write. Pure file operations, no game
// state; any thread.
#pragma once

#include <string>
#include <string_view>

// The path a new save takes in folder (which ends with a separator): folder + N + ".pzl" for
// the smallest N >= 1 that names nothing on disk. Numbers below maxSave are preferred; when all
// of them are taken the search goes on past maxSave (logging "save limit exceeded") rather than
// write over an existing save. "" when no free number exists at all.
std::string NewSavePath(const std::string& folder, int maxSave);

// Replaces the file at path with bytes through a temporary file renamed into place, so a crash
// leaves either the old or the new complete file. False (and a log line) on failure; the old
// file is then unchanged.
bool WriteSaveFile(const std::string& path, std::string_view bytes);
