// Saves for the saves tests: save files that fit a picture of the generated game data (the low
// pack must be reachable as "DATA/low" from the working folder).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "GAME/data/save_format.h"
#include "GAME/play/cut_pattern.h"
#include "ST/filesys.h"
#include "platform/image.h"

namespace saves_test {

// The full picture's grid at Min, read from the low pack as the game would cut it.
inline CUT_GRID PictureGrid(const std::string& name, int Min) {
    int w = 0, h = 0;
    if (fileSys.OpenPack("DATA/low") == 1 && fileSys.FindEntry(name.c_str()) == 1 &&
        fileSys.ReadEntry(PACK_PASSWORD) == 1)
        plat::ImageInfo(fileSys.EntryData(), fileSys.EntrySize(), &w, &h);
    fileSys.FreeData();
    fileSys.ClosePack();
    EXPECT_GT(w, 0) << name;
    return CutGrid(w, h, Min);
}

// The bytes of a save of `picture` cut at Min with `joins` joins made, consistent with its
// picture.
inline std::string SaveOf(const std::string& picture, int Min, int joins) {
    const CUT_GRID g = PictureGrid(picture, Min);
    SAVE_RECORD r;
    r.ImgAdr = r.ImgSmAdr = picture;
    r.ImgPkAdr = "DATA/low";
    r.Min = Min;
    r.distort = 100;
    r.regRes = 480000;
    // The joins made one group of the first cells in grid order (always a connected run).
    for (int i = 0; i < g.cols * g.rows; ++i)
        r.pieces.push_back({100.0f + i, 200.0f, 0, joins > 0 && i <= joins ? 1 : 0, 0});
    r.cstr = joins > 0 ? 1 : 0;
    SAVE_DERIVED d;
    std::string why;
    EXPECT_TRUE(DeriveSaveCounters(r.pieces, g.cols, g.rows, d, why)) << why;
    r.regCg = d.joins;
    r.regSc = ScoreFloor(d.joins);
    r.regF = d.parts;
    r.regBr = d.borderParts;
    return SaveXml(r);
}

}  // namespace saves_test
