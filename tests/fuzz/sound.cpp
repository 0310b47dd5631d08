// Sounds (effects and music from the music pack or from files) on the dummy audio driver: the
// bytes as an effect, decoded whole (every audio packet) within the effect budget, and as a
// music track, kept and streamed, started and stopped (the music target decodes it). A long or
// high-rate stream must be refused or streamed, never decoded whole: the run's time and memory
// show it; a stream the decoder faults on must be refused. Run on a thread with the stack of the
// game's loading thread, which decodes effects.
#include "ST/sound.h"
#include "fuzz_ogg.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    JSOUND_SYSTEM* system = fuzz::SoundSystem();
    if (!system || size > 0x7FFFFFFF) return 0;
    fuzz::OnGameThread([&] {
        JSOUND* s = system->NewSoundFromMemory(data, int(size));
        JSOUND::Free(s);
        delete s;
        JSOUND* m = system->NewMusicFromMemory(data, int(size));
        JSOUND::SetLooping(m, true);
        JSOUND::Play(m);
        JSOUND::Pause(m);
        JSOUND::Resume(m);
        JSOUND::Halt(m);
        JSOUND::Free(m);
        delete m;
    });
    return 0;
}
