// For the targets that take Ogg Vorbis: a page whose CRC does not match is dropped before the
// decoder sees it, so a mutation of libFuzzer's alone rarely gets past the page layer. The
// custom mutator mutates as libFuzzer would and then recomputes every page's CRC; and Decode
// plays a stream through to its end the way the mixer's audio thread does, so every audio
// packet reaches the codec. OnGameThread runs an input on a stack the size of the game's
// loading and mixer threads, where the decoder builds its tables.
#pragma once

#include <pthread.h>
#include <stdlib.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "ST/sound.h"

namespace fuzz {

// The sound system on SDL's dummy audio driver, opened once; null when it cannot be opened.
inline JSOUND_SYSTEM* SoundSystem() {
    static JSOUND_SYSTEM* const system = [] {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        return new JSOUND_SYSTEM();
    }();
    return system->opened ? system : nullptr;
}

// The game decodes effects on its loading thread and music on the mixer's thread, both with
// glibc's default stack of 8 MiB (the usual ulimit); a fuzzer's main thread may have more, or
// an unlimited one. A decoder that overflows the game's stack must overflow it here too.
inline constexpr size_t kGameThreadStack = size_t(8) << 20;

template <class Body>
void OnGameThread(Body body) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, kGameThreadStack) != 0)
        std::abort();
    pthread_t thread;
    auto run = [](void* b) -> void* {
        (*static_cast<Body*>(b))();
        return nullptr;
    };
    if (pthread_create(&thread, &attr, run, &body) != 0) std::abort();
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

// Recomputes the CRC of every whole page found in the bytes.
inline void RepairOggPages(uint8_t* data, size_t size) {
    for (size_t at = 0; at + 27 <= size;) {
        if (std::memcmp(data + at, "OggS", 4) != 0) {
            ++at;
            continue;
        }
        const size_t headerLen = 27 + size_t(data[at + 26]);
        if (at + headerLen > size) break;
        size_t bodyLen = 0;
        for (size_t i = 0; i < data[at + 26]; ++i) bodyLen += data[at + 27 + i];
        bodyLen = std::min(bodyLen, size - at - headerLen);
        ogg_page page{data + at, long(headerLen), data + at + headerLen, long(bodyLen)};
        ogg_page_checksum_set(&page);
        at += headerLen + bodyLen;
    }
}

// Decodes the stream to its end as the mixer's music stream does: 16-bit signed little-endian
// samples, 4 KB at a time, holes skipped.
inline void Decode(const uint8_t* data, size_t size) {
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return;
    OggVorbis_File vf;
    if (ov_open_callbacks(file, &vf, nullptr, 0, OV_CALLBACKS_NOCLOSE) == 0) {
        char pcm[4096];
        int section = 0;
        for (long n; (n = ov_read(&vf, pcm, sizeof pcm, 0, 2, 1, &section)) != 0;) {
        }
        ov_clear(&vf);
    }
    std::fclose(file);
}

}  // namespace fuzz

#ifdef PELMORA_LIBFUZZER
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    fuzz::RepairOggPages(data, size);
    return size;
}
#endif
