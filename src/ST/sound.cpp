#include "ST/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ST/filesys.h"
#include "platform/files.h"
#include "platform/system.h"

constinit std::atomic<JSOUND*> sndButtonDisabled{nullptr}, sndButtonOver{nullptr},
    sndButtonPlayPress{nullptr}, sndButtonPress{nullptr}, sndClosePocket{nullptr},
    sndElementArrive{nullptr}, sndElementConnectionHigh{nullptr}, sndElementConnectionMed{nullptr},
    sndElementConnectionLow{nullptr}, sndElementPickup{nullptr}, sndElementPut{nullptr},
    sndElementRotation{nullptr}, sndElementRotationWrong{nullptr}, sndGame01{nullptr},
    sndGame02{nullptr}, sndGroupsArrive{nullptr}, sndGuiClick{nullptr}, sndLevelWin{nullptr},
    sndPuzzleOver{nullptr}, sndPuzzleSelection{nullptr}, sndToolsHint{nullptr},
    sndToolsSort{nullptr}, sndUsePocket{nullptr}, sndWindowClose{nullptr}, sndWindowOpen{nullptr},
    sndToolsOn{nullptr}, sndToolsOff{nullptr};

std::atomic<JSOUND*>* const SOUND_SLOTS[SOUND_SLOT_COUNT] = {
    &sndButtonDisabled,  &sndButtonOver,        &sndButtonPlayPress,       &sndButtonPress,
    &sndClosePocket,     &sndElementArrive,     &sndElementConnectionHigh, &sndElementConnectionMed,
    &sndElementConnectionLow, &sndElementPickup, &sndElementPut,           &sndElementRotation,
    &sndElementRotationWrong, &sndGame01,       &sndGame02,                &sndGroupsArrive,
    &sndGuiClick,        &sndLevelWin,          &sndPuzzleOver,            &sndPuzzleSelection,
    &sndToolsHint,       &sndToolsSort,         &sndUsePocket,             &sndWindowClose,
    &sndWindowOpen,      &sndToolsOn,           &sndToolsOff,
};

namespace {

// Decoding needs the audio subsystem; the sound system never decodes without it.
void RequireAudio() {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        plat::LogLine("))))))))))))))))((((((((((((((((((((((((((");
        plat::Exit(200);
    }
}

bool Usable(const JSOUND* s) { return s && (s->chunk || s->music); }

// A music track's channel once it has played: not -1, which would act on every channel.
constexpr int kMusicStream = -2;

// Sound files come from the game folder, which players edit, and the mixer's loaders trust
// them: its WAV and VOC readers crash on crafted headers, and its Ogg reader allocates whatever
// the stream's last page claims as its length. The game ships Ogg Vorbis only, so nothing else
// reaches the mixer, and a stream is first opened here to check what it claims.
constexpr long kMaxSoundSeconds = 15 * 60;
constexpr long kMaxSoundFileBytes = kMaxMusicFileBytes;

// The one music stream of the mixer, and the track playing on it (main and loading thread).
std::atomic<JSOUND*> currentMusic{nullptr};

struct MemoryStream {
    const unsigned char* data;
    size_t size;
    size_t at;
};

size_t StreamRead(void* out, size_t size, size_t count, void* source) {
    auto* m = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    const size_t n = std::min(count, (m->size - m->at) / size);
    std::memcpy(out, m->data + m->at, n * size);
    m->at += n * size;
    return n;
}

int StreamSeek(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<MemoryStream*>(source);
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(m->at)
                                                                         : ogg_int64_t(m->size);
    if (offset < -base || offset > ogg_int64_t(m->size) - base) return -1;
    m->at = size_t(base + offset);
    return 0;
}

long StreamTell(void* source) { return long(static_cast<MemoryStream*>(source)->at); }

}  // namespace

namespace {

struct SoundFacts {
    bool acceptable = false;
    std::string refusal;  // why not, for the log line
    long rate = 0;
    int channels = 0;
    long long frames = 0;
};

int BitsFor(unsigned long v) {
    int n = 0;
    for (; v; v >>= 1) ++n;
    return n;
}

// A limit in bytes as the log names it: "4 MiB (4194304 bytes)".
std::string Bytes(long limit) {
    return std::to_string(limit >> 20) + " MiB (" + std::to_string(limit) + " bytes)";
}

// What libvorbis (1.3.7) allocates for one codebook of `entries` (`used` of them with a
// codeword, `values` quantized values) once decoding starts, in bytes, malloc's own
// bookkeeping included. While the setup header is read, the book keeps a code length per entry
// and each value as a long; the decode tables then add a codeword, an entry index and a length
// per used entry, a float per used entry and dimension for a book with values, a table of 256
// for the first bits, and, for a moment, another codeword each. Every book's tables live
// together as long as the stream is open.
long long DecoderTableCost(long entries, long used, long dim, long long values) {
    long long bytes = entries + 8 * values + 13ll * used + 1024 + 8 * 64;
    if (values > 0) bytes += 4ll * used * dim;
    return bytes;
}

// The decoder's count of lattice values of a codebook of mapping type 1: the largest v with
// v^dim <= entries.
long LatticeValues(long entries, long dim) {
    if (entries < 1) return 0;
    auto fits = [&](long v) {
        long acc = 1;
        for (long k = 0; k < dim; ++k) {
            if (acc > entries / v) return false;
            acc *= v;
        }
        return true;
    };
    long lo = 1, hi = entries;
    while (lo < hi) {
        const long mid = lo + (hi - lo + 1) / 2;
        if (fits(mid)) lo = mid; else hi = mid - 1;
    }
    return lo;
}

// Two kinds of codebook pass libvorbis's (1.3.7) header checks and then fault its residue
// decoder on the mixer's thread (SIGFPE) once audio packets play:
// - a codebook of dimension 0, which the residue decoder divides by;
// - a codebook whose code lengths do not make a complete prefix code (other than the one-entry
//   book of one bit): the decoder fails to build its tables, leaves that book and every later
//   one zeroed, and on the next packet decodes with them: a zeroed partition book has
//   dimension 0 too, and a floor of type 0 loops for ever stepping through a zeroed book.
// And a few bytes of header can ask for decode tables of any size: when decoding starts the
// decoder builds every codebook's tables, used by the stream or not (DecoderTableCost), on the
// thread that decodes, which for music is the mixer's. Those are bounded here.
// No encoder writes either, so the setup header's codebooks are read here, bit for bit as the
// decoder reads them, before the decoder sees the stream. Returns why the stream must not be
// decoded, or an empty string; a header the decoder itself refuses is left for it to refuse.
std::string SetupHazard(const unsigned char* packet, long bytes) {
    oggpack_buffer b;
    oggpack_readinit(&b, const_cast<unsigned char*>(packet), bytes);
    if (oggpack_read(&b, 8) != 5) return "";
    oggpack_adv(&b, 48);  // "vorbis"
    const long books = oggpack_read(&b, 8) + 1;
    long long allEntries = 0, tableBytes = 0;
    for (long i = 0; i < books; ++i) {
        if (oggpack_read(&b, 24) != 0x564342) return "";
        const long dim = oggpack_read(&b, 16);
        const long entries = oggpack_read(&b, 24);
        if (entries < 0) return "";
        if (dim == 0)
            return "codebook " + std::to_string(i) + " has dimension 0, which the Vorbis decoder "
                   "divides by";
        if (BitsFor(dim) + BitsFor(entries) > 24) return "";
        if (entries > kMaxCodebookEntries)
            return "codebook " + std::to_string(i) + " has " + std::to_string(entries) +
                   " entries, past the limit of " + std::to_string(kMaxCodebookEntries) +
                   " entries in a codebook";
        allEntries += entries;
        if (allEntries > kMaxSetupEntries)
            return "codebooks 0-" + std::to_string(i) + " have " + std::to_string(allEntries) +
                   " entries, past the limit of " + std::to_string(kMaxSetupEntries) +
                   " entries in all codebooks";
        // The code's Kraft sum in units of 2^-32: a complete code sums to exactly 2^32.
        unsigned long long kraft = 0;
        long used = 0, lastLength = 0;
        auto words = [&](long count, long length) {
            kraft += (unsigned long long)count << (32 - length);
            used += count;
            lastLength = length;
        };
        switch (oggpack_read(&b, 1)) {
        case 0: {
            const long sparse = oggpack_read(&b, 1);
            for (long e = 0; e < entries; ++e) {
                if (sparse && oggpack_read(&b, 1) == 0) continue;
                const long length = oggpack_read(&b, 5);
                if (length < 0) return "";
                words(1, length + 1);
            }
            break;
        }
        case 1: {
            long length = oggpack_read(&b, 5) + 1;
            if (length == 0) return "";
            for (long e = 0; e < entries; ++length) {
                const long num = oggpack_read(&b, BitsFor(entries - e));
                if (num < 0 || length > 32 || num > entries - e ||
                    (num > 0 && (num - 1) >> (length - 1) > 1))
                    return "";
                if (num > 0) words(num, length);
                e += num;
            }
            break;
        }
        default:
            return "";
        }
        if (used > 0 && kraft != 1ull << 32 && !(used == 1 && lastLength == 1))
            return "codebook " + std::to_string(i) + " has code lengths that make no complete "
                   "code, which leaves the Vorbis decoder's tables zeroed";
        const long mapType = oggpack_read(&b, 4);
        long long values = 0;
        if (mapType != 0) {
            if (mapType != 1 && mapType != 2) return "";
            oggpack_adv(&b, 64);  // minimum and step
            const long valueBits = oggpack_read(&b, 4) + 1;
            if (oggpack_read(&b, 1) < 0) return "";
            values = mapType == 1 ? LatticeValues(entries, dim) : (long long)entries * dim;
            if ((values * valueBits + 7) / 8 > b.storage - oggpack_bytes(&b)) return "";
            oggpack_adv(&b, int(values * valueBits));
        }
        tableBytes += DecoderTableCost(entries, used, dim, values);
        if (tableBytes > kMaxDecoderTableBytes)
            return "codebooks 0-" + std::to_string(i) + " need " + std::to_string(tableBytes) +
                   " bytes of decoder tables, past the limit of " +
                   Bytes(kMaxDecoderTableBytes);
    }
    return "";
}

// Hands the Ogg sync layer the next 64 KiB of data (fed: how much it has so far); false once it
// has all of it.
bool FeedSync(ogg_sync_state& sync, const unsigned char* data, size_t size, size_t& fed) {
    if (fed == size) return false;
    const size_t n = std::min(size - fed, size_t(1) << 16);
    std::memcpy(ogg_sync_buffer(&sync, long(n)), data + fed, n);
    ogg_sync_wrote(&sync, long(n));
    fed += n;
    return true;
}

// The setup header of the stream vorbisfile would play (the first of the opening pages whose
// first packet is a Vorbis identification header), checked by SetupHazard. Reads only as far
// as the three headers.
std::string HeaderHazard(const unsigned char* data, size_t size) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ogg_stream_state stream;
    bool chosen = false, opening = true;
    int headers = 0;
    std::string hazard;
    size_t fed = 0;
    while (headers < 3) {
        ogg_page page;
        const int got = ogg_sync_pageout(&sync, &page);
        if (got < 0) continue;
        if (got == 0) {
            if (!FeedSync(sync, data, size, fed)) break;
            continue;
        }
        if (!chosen) {
            if (!opening || !ogg_page_bos(&page)) {
                opening = false;
                continue;
            }
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            ogg_stream_pagein(&stream, &page);
            ogg_packet first;
            if (ogg_stream_packetpeek(&stream, &first) == 1 && first.bytes >= 7 &&
                first.packet[0] == 1 && std::memcmp(first.packet + 1, "vorbis", 6) == 0) {
                chosen = true;
            } else {
                ogg_stream_clear(&stream);
                continue;
            }
        } else if (ogg_page_serialno(&page) == stream.serialno) {
            ogg_stream_pagein(&stream, &page);
        } else {
            continue;
        }
        ogg_packet packet;
        while (headers < 3 && ogg_stream_packetout(&stream, &packet) == 1)
            if (++headers == 3) hazard = SetupHazard(packet.packet, packet.bytes);
    }
    if (chosen) ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return hazard;
}

// vorbisfile opens a file by seeking: it bisects the bytes for the pages of each chained link,
// taking the first page it finds after each point it seeks to. A valid page hidden in another
// page's body is one it can land on there but never reads in order; a fuzzed track of 110 KB
// with 36 of them kept it searching for ever on the loading thread. No encoder writes one. True
// when the bytes hide a page, or when more than a few candidates would take long to check.
bool HidesPages(const unsigned char* data, size_t size) {
    constexpr int kMaxCandidates = 64;
    int candidates = 0;
    std::vector<unsigned char> page;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    bool hidden = false;
    size_t fed = 0, at = 0;
    while (!hidden) {
        ogg_page og;
        const long got = ogg_sync_pageseek(&sync, &og);
        if (got < 0) {
            at += size_t(-got);
            continue;
        }
        if (got == 0) {
            if (!FeedSync(sync, data, size, fed)) break;
            continue;
        }
        const size_t end = at + size_t(got);
        for (size_t i = at + 1; i + 27 <= end && !hidden; ++i) {
            const void* hit = memmem(data + i, end - i, "OggS", 4);
            if (!hit) break;
            i = size_t(static_cast<const unsigned char*>(hit) - data);
            if (i + 27 > size || data[i + 4] != 0) continue;
            const size_t headerLen = 27 + size_t(data[i + 26]);
            if (i + headerLen > size) continue;
            size_t bodyLen = 0;
            for (size_t k = 0; k < data[i + 26]; ++k) bodyLen += data[i + 27 + k];
            if (i + headerLen + bodyLen > size) continue;
            if (++candidates > kMaxCandidates) {
                hidden = true;
                break;
            }
            page.assign(data + i, data + i + headerLen + bodyLen);
            std::memset(page.data() + 22, 0, 4);
            ogg_page check{page.data(), long(headerLen), page.data() + headerLen, long(bodyLen)};
            ogg_page_checksum_set(&check);
            hidden = std::memcmp(page.data() + 22, data + i + 22, 4) == 0;
        }
        at = end;
    }
    ogg_sync_clear(&sync);
    return hidden;
}

// Seconds to five places, without trailing zeros: 6 s and one frame at 96 kHz reads 6.00001.
std::string Seconds(long long frames, long rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", double(frames) / double(rate));
    std::string s = text;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s + " s";
}

SoundFacts Probe(const void* data, size_t size) {
    SoundFacts facts;
    if (size > size_t(kMaxSoundFileBytes)) {
        facts.refusal = std::to_string(size) + " bytes is past a sound file's limit of " +
                        Bytes(kMaxSoundFileBytes);
        return facts;
    }
    facts.refusal = "not an Ogg Vorbis stream of sane length";
    if (!data || size < 4 || std::memcmp(data, "OggS", 4) != 0) return facts;
    const std::string hazard = HeaderHazard(static_cast<const unsigned char*>(data), size);
    if (!hazard.empty()) {
        facts.refusal = hazard;
        return facts;
    }
    if (HidesPages(static_cast<const unsigned char*>(data), size)) {
        facts.refusal = "an Ogg page hidden inside another page's body, which no encoder writes "
                        "and which can keep the Vorbis file reader searching for ever";
        return facts;
    }
    MemoryStream stream{static_cast<const unsigned char*>(data), size, 0};
    const ov_callbacks callbacks{StreamRead, StreamSeek, nullptr, StreamTell};
    OggVorbis_File vf;
    if (ov_open_callbacks(&stream, &vf, nullptr, 0, callbacks) != 0) return facts;
    const vorbis_info* info = ov_info(&vf, -1);
    const ogg_int64_t samples = ov_pcm_total(&vf, -1);
    // One logical stream: the mixer sizes its buffer from the first one's format.
    const std::string why = [&]() -> std::string {
        if (!info || samples < 0) return facts.refusal;
        if (ov_streams(&vf) != 1)
            return std::to_string(ov_streams(&vf)) + " chained streams, where one is the limit";
        if (info->channels < 1 || info->channels > 2)
            return std::to_string(info->channels) + " channels, outside the limit of 1-2";
        if (info->rate < 8000 || info->rate > 96000)
            return std::to_string(info->rate) + " Hz, outside the limit of 8000-96000 Hz";
        if (samples > ogg_int64_t(info->rate) * kMaxSoundSeconds)
            return Seconds(samples, info->rate) + " at " + std::to_string(info->rate) + " Hz (" +
                   std::to_string(samples) + " frames) is past a sound file's limit of " +
                   std::to_string(kMaxSoundSeconds / 60) + " minutes";
        return "";
    }();
    facts.refusal = why;
    if (why.empty()) {
        facts.acceptable = true;
        facts.rate = info->rate;
        facts.channels = info->channels;
        facts.frames = samples;
    }
    ov_clear(&vf);
    return facts;
}

// The effect limit a stream breaks, named with the stream's own figures, or an empty string.
// The mixer decodes an effect at its own rate (as many samples as the stream's last page
// claims), then converts it: the samples bound both the memory and the time of the load.
std::string EffectLimitBroken(const SoundFacts& f, size_t size) {
    if (size > size_t(kMaxEffectFileBytes))
        return std::to_string(size) + " bytes is past a sound effect's limit of " +
               Bytes(kMaxEffectFileBytes);
    const std::string length = Seconds(f.frames, f.rate) + " at " + std::to_string(f.rate) +
                               " Hz (" + std::to_string(f.frames) + " frames";
    if (f.frames > (long long)f.rate * kMaxEffectSeconds)
        return length + ") is past a sound effect's limit of " +
               std::to_string(kMaxEffectSeconds) + " s";
    if (f.frames * f.channels > kMaxEffectSamples)
        return length + " x " + std::to_string(f.channels) +
               " channels) is past a sound effect's limit of " +
               std::to_string(kMaxEffectSamples) + " samples";
    return "";
}

bool WithinEffectBudget(const SoundFacts& f, size_t size) {
    return f.acceptable && EffectLimitBroken(f, size).empty();
}

}  // namespace

bool SoundDataAcceptable(const void* data, size_t size) {
    return Probe(data, size).acceptable;
}

bool EffectWithinBudget(const void* data, size_t size) {
    return WithinEffectBudget(Probe(data, size), size);
}

namespace {

// A load starts from a silent sound played once on no channel yet.
void Fresh(JSOUND& s) {
    RequireAudio();
    s.untracked = false;
    s.loops = 0;
    s.channel = -1;
    s.chunk = nullptr;
    s.music = nullptr;
}

}  // namespace

JSOUND::JSOUND(const void* data, int size) { LoadFromMemory(data, size); }

JSOUND::JSOUND(const char* fileName) { LoadFromFile(fileName); }

void JSOUND::LoadFromMemory(const void* data, int size) {
    Fresh(*this);
    if (!data || size <= 0) return;
    const SoundFacts facts = Probe(data, size_t(size));
    if (!facts.acceptable) {
        plat::LogLine("sound refused: " + facts.refusal);
        return;
    }
    const std::string broken = EffectLimitBroken(facts, size_t(size));
    if (!broken.empty()) {
        plat::LogLine("sound refused: " + broken);
        return;
    }
    SDL_RWops* rw = SDL_RWFromMem(const_cast<void*>(data), size);
    if (rw) chunk = Mix_LoadWAV_RW(rw, 1);
}

void JSOUND::LoadMusicFromMemory(const void* data, int size) {
    Fresh(*this);
    if (!data || size <= 0) return;
    const SoundFacts facts = Probe(data, size_t(size));
    if (!facts.acceptable) {
        plat::LogLine("music refused: " + facts.refusal);
        return;
    }
    // The mixer restarts a looping track from its first page each time it ends, several times
    // within one audio buffer when the track is that short: a burden on the audio thread that
    // makes buffers late.
    if (facts.frames < (long long)facts.rate * kMinMusicSeconds) {
        plat::LogLine("music refused: " + Seconds(facts.frames, facts.rate) + " at " +
                      std::to_string(facts.rate) + " Hz (" + std::to_string(facts.frames) +
                      " frames) is shorter than a music track's minimum of " +
                      std::to_string(kMinMusicSeconds) + " s");
        return;
    }
    // The mixer reads the stream from these bytes for as long as the music lives.
    const auto* bytes = static_cast<const unsigned char*>(data);
    compressed.assign(bytes, bytes + size);
    SDL_RWops* rw = SDL_RWFromConstMem(compressed.data(), size);
    if (rw) music = Mix_LoadMUSType_RW(rw, MUS_OGG, 1);
    if (!music) {
        compressed.clear();
        compressed.shrink_to_fit();
    }
}

namespace {

// The bytes of a regular file of at most `limit` bytes, or false: a pipe would block, a
// device never end. A file past the limit is named in the log with the limit it broke.
bool ReadSoundFile(const char* fileName, long limit, const char* what, std::string& bytes) {
    const std::string path = plat::NormPath(fileName);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_size > limit) {
        plat::LogLine(std::string(what) + " refused: " + fileName + " is " +
                      std::to_string(st.st_size) + " bytes, past the limit of " + Bytes(limit));
        return false;
    }
    return plat::ReadAll(path, bytes);
}

}  // namespace

void JSOUND::LoadFromFile(const char* fileName) {
    Fresh(*this);
    std::string bytes;
    if (!fileName || !ReadSoundFile(fileName, kMaxEffectFileBytes, "sound", bytes)) return;
    LoadFromMemory(bytes.data(), int(bytes.size()));
}

int JSOUND::Play(JSOUND* s, int) {
    if (!Usable(s)) return 0;
    if (s->music) {
        Mix_VolumeMusic(s->volume);
        // The mixer's loop count: -1 forever; 0 plays once.
        Mix_PlayMusic(s->music, s->loops == -1 ? -1 : 0);
        currentMusic = s;
        if (!s->untracked) s->channel = kMusicStream;
        return 0;
    }
    int ch = Mix_PlayChannelTimed(-1, s->chunk, s->loops, -1);
    if (!s->untracked) s->channel = ch;
    return 0;
}

// A music track that never played still has channel -1 and, like an effect, acts on every
// channel; once played, only on the music stream, and only while it is the track playing.
int JSOUND::Halt(JSOUND* s) {
    if (!Usable(s)) return 0;
    if (s->channel != kMusicStream) Mix_HaltChannel(s->channel);
    if (s->music && currentMusic == s) Mix_HaltMusic();
    return 0;
}

int JSOUND::Pause(JSOUND* s) {
    if (!Usable(s)) return 0;
    if (s->channel != kMusicStream) Mix_Pause(s->channel);
    if (s->music && currentMusic == s) Mix_PauseMusic();
    return 0;
}

int JSOUND::Resume(JSOUND* s) {
    if (!Usable(s)) return 0;
    if (s->channel != kMusicStream) Mix_Resume(s->channel);
    if (s->music && currentMusic == s) Mix_ResumeMusic();
    return 0;
}

int JSOUND::SetVolume(JSOUND* s, float v) {
    if (!Usable(s)) return 0;
    float scaled = v * 128.0f;
    // The mixer ignores a negative volume and caps at 128; out-of-range floats (NaN included)
    // must not reach the int conversion.
    int volume = scaled >= 0.0f ? (scaled < 1.0e6f ? static_cast<int>(scaled) : 128) : -1;
    if (s->music) {
        if (volume >= 0) s->volume = std::min(volume, 128);
        if (currentMusic == s) Mix_VolumeMusic(s->volume);
        return 0;
    }
    Mix_VolumeChunk(s->chunk, volume);
    return 0;
}

int JSOUND::SetLooping(JSOUND* s, bool loop) {
    if (Usable(s)) s->loops = loop ? -1 : 0;
    return 0;
}

int JSOUND::SetUntracked(JSOUND* s, bool value) {
    if (Usable(s)) s->untracked = value;
    return 0;
}

int JSOUND::Free(JSOUND* s) {
    if (!Usable(s)) return 0;
    if (s->music) {
        // The mixer halts the music first when it is playing.
        JSOUND* playing = s;
        currentMusic.compare_exchange_strong(playing, nullptr);
        Mix_FreeMusic(s->music);
        s->music = nullptr;
        s->compressed.clear();
        s->compressed.shrink_to_fit();
        return 0;
    }
    // The mixer halts any channel still playing the chunk before freeing it.
    Mix_FreeChunk(s->chunk);
    s->chunk = nullptr;
    return 0;
}

JSOUND_SYSTEM::JSOUND_SYSTEM() {
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    opened = true;
    if (Mix_OpenAudio(frequency, format, channels, chunkSize) < 0) opened = false;
}

JSOUND_SYSTEM::~JSOUND_SYSTEM() {
    if (opened) Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

JSOUND* JSOUND_SYSTEM::NewSoundFromMemory(const void* data, int size) {
    if (!opened) return nullptr;
    lastSound = new JSOUND(data, size);
    return lastSound;
}

JSOUND* JSOUND_SYSTEM::NewMusicFromMemory(const void* data, int size) {
    if (!opened) return nullptr;
    lastSound = new JSOUND(nullptr, 0);
    lastSound->LoadMusicFromMemory(data, size);
    return lastSound;
}

JSOUND* JSOUND_SYSTEM::NewSoundFromFile(const char* fileName) {
    if (!opened) return nullptr;
    lastSound = new JSOUND(fileName);
    return lastSound;
}

namespace {

// A sound by name from the selected pack, or from the file of that name with no pack selected.
JSOUND* LoadNamed(JSOUND_SYSTEM& system, const char* name, bool isMusic) {
    if (!fileSys.chPackName) {
        if (!isMusic) return system.NewSoundFromFile(name);
        std::string bytes;
        if (!name || !ReadSoundFile(name, kMaxMusicFileBytes, "music", bytes)) bytes.clear();
        return system.NewMusicFromMemory(bytes.data(), int(bytes.size()));
    }
    if (fileSys.OpenPack(fileSys.chPackName) != 1) {
        plat::LogLine("\n\n ZipSound error open sound");
        return nullptr;
    }
    if (fileSys.FindEntry(name) != 1) {
        plat::LogLine("\n\n ZIP ERROR FIND FILE");
        fileSys.ClosePack();
        return nullptr;
    }
    if (fileSys.ReadEntry(fileSys.chPackPass) != 1) {
        plat::LogLine("\n\n ZIP error read file");
        fileSys.FreeData();
        fileSys.ClosePack();
        return nullptr;
    }
    // The mixer keeps its own decoded copy of an effect, and a music track its own copy of the
    // bytes, so the entry's bytes go at once.
    const int size = static_cast<int>(fileSys.EntrySize());
    JSOUND* sound = isMusic ? system.NewMusicFromMemory(fileSys.EntryData(), size)
                            : system.NewSoundFromMemory(fileSys.EntryData(), size);
    fileSys.FreeData();
    fileSys.ClosePack();
    return sound;
}

}  // namespace

JSOUND* LoadSound(JSOUND_SYSTEM& system, const char* name) {
    return LoadNamed(system, name, false);
}

JSOUND* LoadMusic(JSOUND_SYSTEM& system, const char* name) {
    return LoadNamed(system, name, true);
}

void SetMusicVolume(float v) {
    JSOUND::SetVolume(sndGame01, v);
    JSOUND::SetVolume(sndGame02, v);
}

void SetSoundVolume(float v) {
    for (std::atomic<JSOUND*>* slot : SOUND_SLOTS)
        if (slot != &sndGame01 && slot != &sndGame02) JSOUND::SetVolume(*slot, v);
}

void PauseMusic() {
    JSOUND::Pause(sndGame01);
    JSOUND::Pause(sndGame02);
}

void ResumeMusic() {
    JSOUND::Resume(sndGame01);
    JSOUND::Resume(sndGame02);
}

void PlayMusic() { JSOUND::Play(sndGame01); }
