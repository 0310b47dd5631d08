// Sounds (effects and music from the music pack or from files), decoded by the mixer on the
// dummy audio driver.
#include <cstdlib>

#include "ST/sound.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    static JSOUND_SYSTEM* system = [] {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        return new JSOUND_SYSTEM();
    }();
    if (!system->opened || size > 0x7FFFFFFF) return 0;
    JSOUND* s = system->NewSoundFromMemory(data, int(size));
    JSOUND::Free(s);
    delete s;
    return 0;
}
