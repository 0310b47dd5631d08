// Shared between the GPU backends: the queue of GL texture names freed off the main thread, and
// the numbering of layer caches.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/gpu.h"

namespace plat::gpu {

// GL names of destroyed textures, handed over once to the device for deletion.
std::vector<uint32_t> TakeDeadTextureNames();

// A layer cache id never handed out before (never 0).
uint64_t NewLayerCacheId();

// Calls f(t) for every live texture that can make its texels again (SetRemake), with no
// texture made or destroyed meanwhile.
void ForEachRemakeable(const std::function<void(Texture*)>& f);

}  // namespace plat::gpu
