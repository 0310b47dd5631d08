// Shared between the GPU backends: the queue of GL texture names freed off the main thread, and
// the numbering of layer caches.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace plat::gpu {

// GL names of destroyed textures, handed over once to the device for deletion.
std::vector<uint32_t> TakeDeadTextureNames();

// A layer cache id never handed out before (never 0).
uint64_t NewLayerCacheId();

}  // namespace plat::gpu
