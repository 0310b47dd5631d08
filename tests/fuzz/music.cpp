// The two music tracks (from the music pack or from files) on the dummy audio driver: the bytes
// loaded as a music track, and, when the track is accepted, decoded to the end as the mixer's
// audio thread would play them, on a thread with the mixer's stack. A stream the decoder faults
// on, or whose tables would swamp it (the target's memory and time limits show it), must be
// refused before it plays.
#include "ST/sound.h"
#include "fuzz_ogg.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    JSOUND_SYSTEM* system = fuzz::SoundSystem();
    if (!system || size > 0x7FFFFFFF) return 0;
    fuzz::OnGameThread([&] {
        JSOUND* m = system->NewMusicFromMemory(data, int(size));
        if (m && m->music) fuzz::Decode(m->compressed.data(), m->compressed.size());
        JSOUND::Free(m);
        delete m;
    });
    return 0;
}
