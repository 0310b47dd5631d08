// For the targets that take Ogg Vorbis: a page whose CRC does not match is dropped before the
// decoder sees it, so a mutation of libFuzzer's alone rarely gets past the page layer. The
// custom mutator mutates as libFuzzer would and then recomputes every page's CRC; and Decode
// plays a stream through to its end the way the mixer's audio thread does, so every audio
// packet reaches the codec.
#pragma once

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzz {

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

struct OggBytes {
    const uint8_t* data;
    size_t size, at;
};

inline size_t OggRead(void* out, size_t size, size_t count, void* source) {
    auto* m = static_cast<OggBytes*>(source);
    if (size == 0) return 0;
    const size_t n = std::min(count, (m->size - m->at) / size);
    std::memcpy(out, m->data + m->at, n * size);
    m->at += n * size;
    return n;
}

inline int OggSeek(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<OggBytes*>(source);
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(m->at)
                                                                         : ogg_int64_t(m->size);
    if (offset < -base || offset > ogg_int64_t(m->size) - base) return -1;
    m->at = size_t(base + offset);
    return 0;
}

inline long OggTell(void* source) { return long(static_cast<OggBytes*>(source)->at); }

// Decodes the stream to its end as the mixer's music stream does: 16-bit signed little-endian
// samples, 4 KB at a time, holes skipped.
inline void Decode(const uint8_t* data, size_t size) {
    OggBytes bytes{data, size, 0};
    OggVorbis_File vf;
    if (ov_open_callbacks(&bytes, &vf, nullptr, 0, ov_callbacks{OggRead, OggSeek, nullptr, OggTell}) != 0)
        return;
    char pcm[4096];
    int section = 0;
    for (long n; (n = ov_read(&vf, pcm, sizeof pcm, 0, 2, 1, &section)) != 0;) {
    }
    ov_clear(&vf);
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
