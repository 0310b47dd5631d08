// Procedural puzzle pictures: landscapes, patterns, space and abstract art,
// painted from a seed so the same name always gives the same picture.
#pragma once

#include <cstdint>
#include <string>

#include "image.h"

namespace datagen {

enum class Subject {
  Dawn, Sunflowers, MountainLake, AutumnPath, Dunes, Lighthouse, Waterfall, Tulips, Aurora, Terraces, Lavender, River,
  Quilt, Tiles, StainedGlass, Paisley, Tartan, Hexagons, Kaleidoscope, FolkFlowers,
  RingedPlanet, Moon, Nebula, Comet, Galaxy, Rocket, Cluster, GasGiant, MilkyWay,
  Blocks, Circles, Strokes, Marble, Waves, Ribbons, Voronoi, Shards, Splashes, Confetti,
};

// An opaque w x h picture with every channel >= 16 (no pure black).
Image PaintPicture(Subject subject, int w, int h, uint32_t seed);

}  // namespace datagen
