// Shared between the GPU backends: the queue of GL texture names freed off the main thread, and
// the numbering of layer caches.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/gpu.h"

namespace plat::gpu {

// GL names of destroyed textures that the device `owner` made, handed over once to it for
// deletion (another context's number may name something else in its own).
std::vector<uint32_t> TakeDeadTextureNames(uint64_t owner);

// A device id never handed out before (never 0), for the textures it names.
uint64_t NewDeviceId();

// A layer cache id never handed out before (never 0).
uint64_t NewLayerCacheId();

// Calls f(t) for every live texture that can make its texels again (SetRemake), with no
// texture made or destroyed meanwhile.
void ForEachRemakeable(const std::function<void(Texture*)>& f);

}  // namespace plat::gpu
