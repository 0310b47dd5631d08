// Sounds and music on the real mixer with SDL's dummy audio driver (and a bogus one for a
// machine without audio).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "ST/filesys.h"
#include "ST/sound.h"
#include "platform/files.h"
#include "unit/ogg_craft.h"
#include "unit/ogg_tone.h"
#include "unit/test_support.h"
#include "unit/packs_writer.h"

namespace {

using testsound::OggTone;

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

void ClearSlots() {
    for (std::atomic<JSOUND*>* slot : SOUND_SLOTS) *slot = nullptr;
}

class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        system = std::make_unique<JSOUND_SYSTEM>();
        ASSERT_TRUE(system->opened) << "dummy audio driver not available";
    }
    void TearDown() override {
        ClearSlots();
        for (JSOUND* s : made) {
            JSOUND::Free(s);
            delete s;
        }
        system.reset();
        EXPECT_EQ(fileSys.chPackName, nullptr) << "a pack is left selected";
    }
    JSOUND* Make(float seconds = 2.0f) {
        std::string wav = OggTone(seconds);
        JSOUND* s = system->NewSoundFromMemory(wav.data(), static_cast<int>(wav.size()));
        made.push_back(s);
        return s;
    }
    JSOUND* Keep(JSOUND* s) {
        made.push_back(s);
        return s;
    }

    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    std::unique_ptr<JSOUND_SYSTEM> system;
    std::vector<JSOUND*> made;
};

int ChunkVolume(JSOUND* s) { return Mix_VolumeChunk(s->chunk, -1); }

}  // namespace

TEST_F(Sound, OpensTheDeviceAsAsked) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(1, Mix_QuerySpec(&freq, &format, &channels));
    EXPECT_EQ(22050, freq);
    EXPECT_EQ(AUDIO_S16SYS, format);
    EXPECT_EQ(2, channels);
    JSOUND* s = Make();
    ASSERT_NE(nullptr, s);
    EXPECT_NE(nullptr, s->chunk);
    EXPECT_EQ(s, system->lastSound);
    EXPECT_FALSE(s->untracked);
    EXPECT_EQ(0, s->loops);
    EXPECT_EQ(-1, s->channel);
}

TEST_F(Sound, VolumeMapping) {
    JSOUND* s = Make();
    struct Case {
        float v;
        int expected;
    } cases[] = {
        {0.3f, 38}, {0.0f, 0}, {1.0f, 128}, {0.5f, 64}, {0.999f, 127}, {0.004f, 0}, {2.0f, 128},
    };
    for (const Case& c : cases) {
        JSOUND::SetVolume(s, c.v);
        EXPECT_EQ(c.expected, ChunkVolume(s)) << c.v;
    }
    // Out-of-range values leave the volume as it was.
    JSOUND::SetVolume(s, 0.3f);
    JSOUND::SetVolume(s, -0.5f);
    EXPECT_EQ(38, ChunkVolume(s));
    JSOUND::SetVolume(s, std::nanf(""));
    EXPECT_EQ(38, ChunkVolume(s));
}

TEST_F(Sound, TrackedAndUntrackedChannels) {
    JSOUND* click = Make();
    JSOUND* selection = Make();
    JSOUND::SetUntracked(selection, true);

    JSOUND::Play(selection, 0);
    JSOUND::Play(selection, 0);
    EXPECT_EQ(2, Mix_Playing(-1));  // two overlapping copies
    EXPECT_EQ(-1, selection->channel);

    JSOUND::Play(click, 0);
    int first = click->channel;
    JSOUND::Play(click, 0);
    int second = click->channel;
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(4, Mix_Playing(-1));
    // Only the latest copy's channel is remembered.
    JSOUND::Halt(click);
    EXPECT_EQ(0, Mix_Playing(second));
    EXPECT_EQ(1, Mix_Playing(first));
}

TEST_F(Sound, PauseMusicBeforePlayMusicEverPlayedPausesEverything) {
    sndGame01 = Make();
    sndGame02 = Make();
    JSOUND* effect = Make();
    JSOUND::SetLooping(sndGame01, true);
    JSOUND::SetLooping(sndGame02, true);
    EXPECT_EQ(-1, sndGame01.load()->loops);
    JSOUND::Play(sndGame01);
    JSOUND::Play(effect);
    ASSERT_EQ(2, Mix_Playing(-1));

    PauseMusic();  // sndGame02 has channel -1: every channel
    EXPECT_EQ(2, Mix_Paused(-1));
    ResumeMusic();
    EXPECT_EQ(0, Mix_Paused(-1));

    // Once both tracks have played, only their channels pause.
    JSOUND::Halt(sndGame01);
    JSOUND::Play(sndGame02);
    JSOUND::Play(sndGame01);
    PauseMusic();
    EXPECT_EQ(1, Mix_Paused(sndGame01.load()->channel));
    EXPECT_EQ(1, Mix_Paused(sndGame02.load()->channel));
    EXPECT_EQ(0, Mix_Paused(effect->channel));
    ResumeMusic();
}

TEST_F(Sound, VolumesGoToTheirSlots) {
    for (std::atomic<JSOUND*>* slot : SOUND_SLOTS) *slot = Make(0.1f);
    SetMusicVolume(0.3f);
    SetSoundVolume(1.0f);
    EXPECT_EQ(38, ChunkVolume(sndGame01));
    EXPECT_EQ(38, ChunkVolume(sndGame02));
    for (int i = 0; i < SOUND_SLOT_COUNT; ++i)
        if (i != 13 && i != 14) {
            EXPECT_EQ(128, ChunkVolume(*SOUND_SLOTS[i])) << i;
        }
    EXPECT_EQ(&sndButtonDisabled, SOUND_SLOTS[0]);
    EXPECT_EQ(&sndPuzzleSelection, SOUND_SLOTS[19]);
    EXPECT_EQ(&sndToolsOff, SOUND_SLOTS[26]);
}

TEST_F(Sound, LoadSoundFromPackOrFile) {
    char tmpl[] = "/tmp/pelmora-sound-XXXXXX";
    std::string dir = ::mkdtemp(tmpl);
    std::string pack = dir + "/music";
    testpack::WritePack(pack, {{"game_01.ogg", OggTone(0.2f), true, MUSIC_PACK_PASSWORD},
                               {"noise.ogg", "not a sound at all", false, MUSIC_PACK_PASSWORD}});
    std::ofstream(dir + "/plain.ogg", std::ios::binary) << OggTone(0.2f);

    std::optional<PACK_SCOPE> selected(std::in_place, pack.c_str(), MUSIC_PACK_PASSWORD);
    JSOUND* s = Keep(LoadSound(*system, "game_01.ogg"));
    ASSERT_NE(nullptr, s);
    EXPECT_NE(nullptr, s->chunk);
    EXPECT_EQ(nullptr, fileSys.EntryData());  // the entry bytes are not kept

    // Undecodable data gives a silent sound on which everything is a no-op.
    JSOUND* noise = Keep(LoadSound(*system, "noise.ogg"));
    ASSERT_NE(nullptr, noise);
    EXPECT_EQ(nullptr, noise->chunk);
    JSOUND::Play(noise);
    JSOUND::SetLooping(noise, true);
    EXPECT_EQ(0, noise->loops);
    EXPECT_EQ(0, Mix_Playing(-1));

    struct Case {
        const char* pack;
        const char* password;
        const char* entry;
        const char* log;
    } failures[] = {
        {pack.c_str(), MUSIC_PACK_PASSWORD, "game_02.ogg", "\n\n ZIP ERROR FIND FILE\n"},
        {pack.c_str(), PACK_PASSWORD, "game_01.ogg", "\n\n ZIP error read file\n"},
        {"DATA/nothing", MUSIC_PACK_PASSWORD, "game_01.ogg", "\n\n ZipSound error open sound\n"},
    };
    for (const Case& c : failures) {
        selected.emplace(c.pack, c.password);
        testing::internal::CaptureStdout();
        EXPECT_EQ(nullptr, LoadSound(*system, c.entry)) << c.log;
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, log.find(c.log)) << log;
        EXPECT_EQ(nullptr, fileSys.EntryData());
    }

    // No pack selected: a file of that name in the working folder.
    selected.reset();
    std::string cwd = plat::GetCwd();
    ASSERT_TRUE(plat::SetCwd(dir));
    JSOUND* plain = Keep(LoadSound(*system, "plain.ogg"));
    JSOUND* missing = Keep(LoadSound(*system, "missing.wav"));
    plat::SetCwd(cwd);
    ASSERT_NE(nullptr, plain);
    EXPECT_NE(nullptr, plain->chunk);
    ASSERT_NE(nullptr, missing);
    EXPECT_EQ(nullptr, missing->chunk);
    std::system(("rm -rf '" + dir + "'").c_str());
}

// An effect is decoded whole, so its length and its samples at its own rate are capped; a
// longer one is refused with a log line before the mixer sees it.
TEST_F(Sound, EffectsPastTheirBudgetAreRefusedWithALogLine) {
    struct Case {
        float seconds;
        int rate, channels;
        bool plays;
    } const cases[] = {
        {6.0f, 22050, 1, true},  {6.2f, 22050, 1, false}, {6.0f, 22050, 2, true},
        {6.2f, 22050, 2, false}, {2.7f, 96000, 1, true},  {2.9f, 96000, 1, false},
        {1.3f, 96000, 2, true},  {1.5f, 96000, 2, false}, {6.0f, 8000, 1, true},
        {6.5f, 8000, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s at " + std::to_string(c.rate) + " Hz x" +
                     std::to_string(c.channels));
        const std::string ogg = OggTone(c.seconds, c.rate, c.channels);
        EXPECT_TRUE(SoundDataAcceptable(ogg.data(), ogg.size()));
        EXPECT_EQ(c.plays, EffectWithinBudget(ogg.data(), ogg.size()));
        testing::internal::CaptureStdout();
        JSOUND* s = Keep(system->NewSoundFromMemory(ogg.data(), int(ogg.size())));
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(c.plays, s->chunk != nullptr);
        EXPECT_EQ(!c.plays, log.find("past a sound effect's limit of") != std::string::npos) << log;
        // What the mixer keeps of an effect in its own format (22050 Hz stereo, 16-bit).
        if (s->chunk) {
            EXPECT_LE(s->chunk->alen, Uint32(kMaxEffectSeconds * 22050 * 4 + 4096));
        }
    }
}

// Each refusal names the limit it broke, with the stream's own figures precise enough to show
// how far past it is: one frame over 6 s does not read as 6 s.
TEST_F(Sound, AnEffectRefusalNamesTheLimitItBroke) {
    const std::string onTheLimit = testsound::OggToneFrames(6 * 22050, 22050, 1);
    std::string large = OggTone(0.5f);
    large.append(size_t(kMaxEffectFileBytes), '\0');  // past the stream: the decoder skips it
    struct Case {
        const char* what;
        std::string bytes;
        std::string log;  // empty: plays
    } const cases[] = {
        {"6 s", onTheLimit, ""},
        {"a frame past 6 s", testsound::OggToneFrames(6 * 22050 + 1, 22050, 1),
         "sound refused: 6.00005 s at 22050 Hz (132301 frames) is past a sound effect's limit "
         "of 6 s\n"},
        {"a frame past 6 s at 96 kHz", testsound::OggToneFrames(6 * 96000 + 1, 96000, 1),
         "sound refused: 6.00001 s at 96000 Hz (576001 frames) is past a sound effect's limit "
         "of 6 s\n"},
        {"stereo 48 kHz for 2.76 s", testsound::OggToneFrames(132301, 48000, 2),
         "sound refused: 2.75627 s at 48000 Hz (132301 frames x 2 channels) is past a sound "
         "effect's limit of 264600 samples\n"},
        {"three channels", testsound::OggToneFrames(22050, 22050, 3),
         "sound refused: 3 channels, outside the limit of 1-2\n"},
        {"a file past 4 MiB", large,
         "sound refused: " + std::to_string(large.size()) +
             " bytes is past a sound effect's limit of 4 MiB (4194304 bytes)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStdout();
        JSOUND* s = Keep(system->NewSoundFromMemory(c.bytes.data(), int(c.bytes.size())));
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(c.log.empty(), s->chunk != nullptr);
        if (!c.log.empty()) {
            EXPECT_NE(std::string::npos, log.find(c.log)) << log;
        } else {
            EXPECT_EQ("", log);
        }
    }

    // From a file: the size is the first thing known, and the refusal says so.
    char tmpl[] = "/tmp/pelmora-sound-XXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    std::ofstream(dir + "/large.ogg", std::ios::binary) << large;
    testing::internal::CaptureStdout();
    JSOUND* fromFile = Keep(system->NewSoundFromFile((dir + "/large.ogg").c_str()));
    const std::string log = testing::internal::GetCapturedStdout();
    std::system(("rm -rf '" + dir + "'").c_str());
    ASSERT_NE(nullptr, fromFile);
    EXPECT_EQ(nullptr, fromFile->chunk);
    EXPECT_NE(std::string::npos, log.find("sound refused: " + dir + "/large.ogg is " +
                                          std::to_string(large.size()) +
                                          " bytes, past the limit of 4 MiB (4194304 bytes)\n"))
        << log;
}

// Two kinds of codebook pass the decoder's own header checks and then fault its residue decoder
// on the audio thread: one of dimension 0, and one whose code lengths make no complete code
// (the decoder leaves its tables, and those of every later book, zeroed; a floor of type 0
// then loops for ever). Such a stream is
// refused, as an effect and as music, whichever residue type uses the book; the same stream
// with a sound book plays to its end.
TEST_F(Sound, AStreamWithACodebookTheDecoderFaultsOnIsRefused) {
    using testsound::CraftVorbis;
    auto repro = [](const char* name) {
        return testutil::ReadBytes(std::string(PELMORA_SOURCE_DIR) + "/tests/fuzz/repro/music/" + name);
    };
    const std::string dim0 = "codebook 0 has dimension 0, which the Vorbis decoder divides by\n";
    const std::string incomplete = " has code lengths that make no complete code, which leaves "
                                   "the Vorbis decoder's tables zeroed\n";
    struct Case {
        const char* what;
        std::string bytes;
        std::string log;  // empty: plays
    } const cases[] = {
        {"the dimension-0 reproducer", repro("vorbis_codebook_dim0_residue0"), dim0},
        {"the fuzzer's incomplete code", repro("vorbis_incomplete_code_fuzzed"),
         "codebook 31" + incomplete},
        {"residue 0, dimension 0", CraftVorbis({.stageBookDim = 0, .residueType = 0}), dim0},
        {"residue 1, dimension 0", CraftVorbis({.stageBookDim = 0, .residueType = 1}), dim0},
        {"residue 2, dimension 0, stereo",
         CraftVorbis({.channels = 2, .stageBookDim = 0, .residueType = 2}), dim0},
        {"residue 0, incomplete code",
         CraftVorbis({.residueType = 0, .stageBookSecondLength = 2}), "codebook 0" + incomplete},
        {"residue 2, incomplete code, stereo",
         CraftVorbis({.channels = 2, .residueType = 2, .stageBookSecondLength = 2}),
         "codebook 0" + incomplete},
        // A floor of type 0 decodes its coefficients in steps of its book's dimension: with
        // the book zeroed it would loop for ever on the audio thread.
        {"floor 0, incomplete code", CraftVorbis({.floorType = 0, .stageBookSecondLength = 2}),
         "codebook 0" + incomplete},
        {"residue 0, sound books", CraftVorbis({.residueType = 0}), ""},
        {"floor 0, sound books", CraftVorbis({.residueType = 1, .floorType = 0}), ""},
        {"residue 2, sound books, stereo", CraftVorbis({.channels = 2, .residueType = 2}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.empty());
        EXPECT_EQ(c.log.empty(), SoundDataAcceptable(c.bytes.data(), c.bytes.size()));
        testing::internal::CaptureStdout();
        JSOUND* effect = Keep(system->NewSoundFromMemory(c.bytes.data(), int(c.bytes.size())));
        JSOUND* music = Keep(system->NewMusicFromMemory(c.bytes.data(), int(c.bytes.size())));
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(nullptr, effect);
        ASSERT_NE(nullptr, music);
        // The effect was decoded whole, every packet: had the fault been let through, the
        // process would have died here.
        EXPECT_EQ(c.log.empty(), effect->chunk != nullptr);
        EXPECT_EQ(c.log.empty(), music->music != nullptr);
        if (c.log.empty()) continue;
        EXPECT_NE(std::string::npos, log.find("sound refused: " + c.log)) << log;
        EXPECT_NE(std::string::npos, log.find("music refused: " + c.log)) << log;
    }
}

// When decoding starts the decoder builds tables for every codebook of the setup header, used or
// not, on the thread that decodes: a few bytes of header can ask for a million entries, which
// overflows that thread's stack, or for gigabytes. A stream past a bound is refused as an
// effect and as music with a log line naming it; at the bound, and in the shapes encoders
// write, it plays (the effect is decoded whole, the music played on the mixer's thread).
TEST_F(Sound, SetupHeadersPastTheDecoderTableBoundsAreRefused) {
    using testsound::CraftVorbis;
    using testsound::ExtraBooks;
    auto repro = [](const char* name) {
        return testutil::ReadBytes(std::string(PELMORA_SOURCE_DIR) + "/tests/fuzz/repro/music/" + name);
    };
    // The stream plays with two books of two entries: 4 entries and 3,152 bytes of tables.
    auto books = [](std::vector<ExtraBooks> extra) {
        return CraftVorbis({.audioPackets = 200, .frames = 199 * 128, .extraBooks = std::move(extra)});
    };
    const std::string perBook = " entries, past the limit of 65536 entries in a codebook\n";
    const std::string inAll = " entries, past the limit of 262144 entries in all codebooks\n";
    const std::string tables = " bytes of decoder tables, past the limit of 16 MiB (16777216 bytes)\n";
    struct Case {
        const char* what;
        std::string bytes;
        std::string log;  // empty: plays
    } const cases[] = {
        // One huge book: the decoder sorts its codewords on the stack, 12 bytes an entry.
        {"a book of 65,536 entries", books({{.entries = 65536}}), ""},
        {"a book of 65,537 entries", books({{.entries = 65537}}), "codebook 2 has 65537" + perBook},
        {"a book of 2^20 entries", books({{.entries = 1 << 20}}), "codebook 2 has 1048576" + perBook},
        {"the 1M-entry reproducer", repro("vorbis_book_1m_entries"), "codebook 2 has 1048576" + perBook},
        {"the largest book the decoder reads", books({{.entries = (1 << 23) - 1}}),
         "codebook 2 has 8388607" + perBook},
        // Many large books.
        {"262,144 entries in all", books({{.entries = 65536, .count = 3}, {.entries = 65532}}), ""},
        {"262,145 entries in all", books({{.entries = 65536, .count = 3}, {.entries = 65533}}),
         "codebooks 0-5 have 262145" + inAll},
        {"256 books, 262,132 entries", books({{.entries = 1032, .count = 254}}), ""},
        {"256 books, 262,386 entries", books({{.entries = 1033, .count = 254}}),
         "codebooks 0-255 have 262386" + inAll},
        {"220 books of 524,288 entries", books({{.entries = 524288, .count = 218}}),
         "codebook 2 has 524288" + perBook},
        // Lattice books: a float per entry and dimension.
        {"a lattice book of 16,650,840 bytes", books({{.entries = 65536, .dim = 60, .mapType = 1}}), ""},
        {"a lattice book of 16,912,984 bytes", books({{.entries = 65536, .dim = 61, .mapType = 1}}),
         "codebooks 0-2 need 16912984" + tables},
        {"three lattice books of 6.7 MB",
         books({{.entries = 65536, .dim = 22, .mapType = 1, .count = 3}}),
         "codebooks 0-4 need 20061800" + tables},
        {"the 30 lattice books of 524,288 entries", repro("vorbis_30_lattice_books_512k"),
         "codebook 2 has 524288" + perBook},
        // A value per entry and dimension: kept as longs while the header is read.
        {"values of 8,192 entries in 64 dimensions",
         books({{.entries = 8192, .dim = 64, .mapType = 2}}), ""},
        {"values of 16,384 entries in 128 dimensions",
         books({{.entries = 16384, .dim = 128, .mapType = 2}}), "codebooks 0-2 need 25399888" + tables},
        // The largest shapes of real encoders' files: a lattice book of 6,561 entries in 8
        // dimensions, and 44 books.
        {"the real files' largest shapes",
         books({{.entries = 6561, .dim = 8, .mapType = 1}, {.entries = 128, .dim = 2, .mapType = 1, .count = 41}}),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.empty());
        EXPECT_EQ(c.log.empty(), SoundDataAcceptable(c.bytes.data(), c.bytes.size()));
        testing::internal::CaptureStdout();
        JSOUND* effect = Keep(system->NewSoundFromMemory(c.bytes.data(), int(c.bytes.size())));
        JSOUND* music = Keep(system->NewMusicFromMemory(c.bytes.data(), int(c.bytes.size())));
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(nullptr, effect);
        ASSERT_NE(nullptr, music);
        EXPECT_EQ(c.log.empty(), effect->chunk != nullptr) << log;
        EXPECT_EQ(c.log.empty(), music->music != nullptr) << log;
        if (c.log.empty()) {
            // The mixer's thread builds the tables as the track starts.
            JSOUND::Play(music);
            SDL_Delay(150);
            JSOUND::Halt(music);
            JSOUND::Free(effect);
            JSOUND::Free(music);
            continue;
        }
        EXPECT_NE(std::string::npos, log.find("sound refused: " + c.log)) << log;
        EXPECT_NE(std::string::npos, log.find("music refused: " + c.log)) << log;
    }
}

// What libvorbis writes, at every quality, mono and stereo, from 8 to 96 kHz: within every bound.
TEST_F(Sound, EncodersOutputIsWithinTheSetupBounds) {
    for (const float quality : {-0.1f, 0.0f, 0.3f, 0.6f, 1.0f})
        for (const int rate : {8000, 22050, 44100, 96000})
            for (const int channels : {1, 2}) {
                SCOPED_TRACE(testing::Message() << "q" << quality << " " << rate << " Hz x" << channels);
                const std::string ogg = testsound::OggToneFrames(rate, rate, channels, quality);
                EXPECT_TRUE(SoundDataAcceptable(ogg.data(), ogg.size()));
                EXPECT_TRUE(EffectWithinBudget(ogg.data(), ogg.size()));
            }
}

// The file reader opens a file by seeking and syncing to the next page; a valid page hidden in
// another page's body is one it can land on but never reads in order, and a fuzzed track full of
// them kept it searching for ever. A file hiding one page is refused; the same file without it
// plays.
TEST_F(Sound, AFileHidingAPageInsideAnotherIsRefused) {
    const std::string tone = OggTone(2.0f);
    // The tone's pages: the first (the identification header, 58 bytes) is copied into the body
    // of the last, whose checksum is then made right again.
    std::vector<size_t> starts;
    for (size_t at = tone.find("OggS"); at != std::string::npos; at = tone.find("OggS", at + 1))
        starts.push_back(at);
    ASSERT_GE(starts.size(), 3u);
    const size_t last = starts.back();
    const size_t headerLen = 27 + (unsigned char)tone[last + 26];
    ASSERT_GT(tone.size() - last - headerLen, starts[1] + 16);
    std::string hiding = tone;
    hiding.replace(last + headerLen + 8, starts[1], tone.substr(0, starts[1]));
    ogg_page page{reinterpret_cast<unsigned char*>(hiding.data() + last), long(headerLen),
                  reinterpret_cast<unsigned char*>(hiding.data() + last + headerLen),
                  long(hiding.size() - last - headerLen)};
    ogg_page_checksum_set(&page);
    const std::string repro = testutil::ReadBytes(std::string(PELMORA_SOURCE_DIR) +
                                                  "/tests/fuzz/repro/music/vorbisfile_hidden_pages_hang");
    const std::string refusal = "an Ogg page hidden inside another page's body, which no encoder "
                                "writes and which can keep the Vorbis file reader searching for ever\n";
    struct Case {
        const char* what;
        const std::string& bytes;
        bool plays;
    } const cases[] = {
        {"the tone", tone, true},
        {"the tone hiding its first page in its last", hiding, false},
        {"the fuzzed track that kept the reader searching", repro, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.empty());
        EXPECT_EQ(c.plays, SoundDataAcceptable(c.bytes.data(), c.bytes.size()));
        testing::internal::CaptureStdout();
        JSOUND* effect = Keep(system->NewSoundFromMemory(c.bytes.data(), int(c.bytes.size())));
        JSOUND* music = Keep(system->NewMusicFromMemory(c.bytes.data(), int(c.bytes.size())));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.plays, effect->chunk != nullptr) << log;
        EXPECT_EQ(c.plays, music->music != nullptr) << log;
        if (c.plays) continue;
        EXPECT_NE(std::string::npos, log.find("sound refused: " + refusal)) << log;
        EXPECT_NE(std::string::npos, log.find("music refused: " + refusal)) << log;
    }
}

// A looping track shorter than a second restarts several times within one audio buffer; it is
// refused with a log line, and from a second up a track plays.
TEST_F(Sound, MusicShorterThanASecondIsRefused) {
    struct Case {
        long frames;
        int rate;
        const char* log;  // empty: plays
    } const cases[] = {
        {1, 22050, "music refused: 0.00005 s at 22050 Hz (1 frames) is shorter than a music "
                   "track's minimum of 1 s\n"},
        {22049, 22050, "music refused: 0.99995 s at 22050 Hz (22049 frames) is shorter than a "
                       "music track's minimum of 1 s\n"},
        {47999, 48000, "music refused: 0.99998 s at 48000 Hz (47999 frames) is shorter than a "
                       "music track's minimum of 1 s\n"},
        {22050, 22050, ""},
        {48000, 48000, ""},
        {3 * 22050, 22050, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames at " + std::to_string(c.rate));
        const std::string ogg = testsound::OggToneFrames(c.frames, c.rate, 2);
        testing::internal::CaptureStdout();
        JSOUND* music = Keep(system->NewMusicFromMemory(ogg.data(), int(ogg.size())));
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(nullptr, music);
        EXPECT_EQ(*c.log == '\0', music->music != nullptr);
        if (*c.log) {
            EXPECT_NE(std::string::npos, log.find(c.log)) << log;
            EXPECT_TRUE(music->compressed.empty());
            // Silent in its slot: every operation is a no-op.
            JSOUND::SetLooping(music, true);
            JSOUND::Play(music);
            EXPECT_EQ(0, Mix_PlayingMusic());
        } else {
            EXPECT_EQ("", log);
        }
    }
}

// Music keeps its compressed bytes and is decoded as it plays: a quarter of an hour at 96 kHz
// (92 KB of Ogg, 330 MB decoded) loads as its bytes and plays on the mixer's music stream,
// while the same bytes as an effect are refused.
TEST_F(Sound, MusicIsStreamedFromItsBytes) {
    const std::string longest =
        testutil::ReadBytes(std::string(PELMORA_SOURCE_DIR) + "/tests/fuzz/repro/sound/vorbis_899s_96khz");
    ASSERT_GT(longest.size(), 90000u);
    char tmpl[] = "/tmp/pelmora-music-XXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    const std::string pack = dir + "/music";
    testpack::WritePack(pack, {{"game_01.ogg", longest, true, MUSIC_PACK_PASSWORD},
                               {"game_02.ogg", OggTone(1.5f), true, MUSIC_PACK_PASSWORD}});
    testing::internal::CaptureStdout();
    JSOUND* effect;
    {
        PACK_SCOPE music(pack.c_str(), MUSIC_PACK_PASSWORD);
        effect = Keep(LoadSound(*system, "game_01.ogg"));
        sndGame01 = Keep(LoadMusic(*system, "game_01.ogg"));
        sndGame02 = Keep(LoadMusic(*system, "game_02.ogg"));
    }
    const std::string log = testing::internal::GetCapturedStdout();
    std::system(("rm -rf '" + dir + "'").c_str());

    ASSERT_NE(nullptr, effect);
    EXPECT_EQ(nullptr, effect->chunk);
    EXPECT_NE(std::string::npos, log.find("sound refused: 899 s at 96000 Hz")) << log;
    JSOUND* music = sndGame01;
    ASSERT_NE(nullptr, music);
    EXPECT_EQ(nullptr, music->chunk);
    ASSERT_NE(nullptr, music->music);
    EXPECT_EQ(longest.size(), music->compressed.size());

    // As the loading thread starts it: looping, silent until the player's volume is applied.
    JSOUND::SetLooping(music, true);
    JSOUND::SetVolume(music, 0.0f);
    JSOUND* click = Make(0.5f);
    JSOUND::Play(click);
    JSOUND::Play(music);
    EXPECT_EQ(1, Mix_PlayingMusic());
    EXPECT_EQ(0, Mix_VolumeMusic(-1));
    SetMusicVolume(0.3f);
    EXPECT_EQ(38, Mix_VolumeMusic(-1));

    // sndGame02 has never played: its channel -1 pauses every effect channel, as before.
    PauseMusic();
    EXPECT_EQ(1, Mix_PausedMusic());
    EXPECT_EQ(1, Mix_Paused(click->channel));
    ResumeMusic();
    EXPECT_EQ(0, Mix_PausedMusic());
    EXPECT_EQ(0, Mix_Paused(-1));

    // Play switches tracks as the pieces system does: halt one, play the other.
    JSOUND::Halt(sndGame01);
    EXPECT_EQ(0, Mix_PlayingMusic());
    JSOUND::Play(sndGame02);
    EXPECT_EQ(1, Mix_PlayingMusic());
    EXPECT_EQ(38, Mix_VolumeMusic(-1));
    // Now both tracks have played: pausing them leaves the effects alone.
    JSOUND::Play(click);
    PauseMusic();
    EXPECT_EQ(1, Mix_PausedMusic());
    EXPECT_EQ(0, Mix_Paused(click->channel));
    ResumeMusic();
    JSOUND::Free(sndGame02);
    EXPECT_EQ(0, Mix_PlayingMusic());
    EXPECT_TRUE(sndGame02.load()->compressed.empty());
}

TEST(SoundWithoutDevice, EverythingIsANoOp) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    JSOUND_SYSTEM system;
    EXPECT_FALSE(system.opened);

    std::string wav = OggTone(0.1f);
    EXPECT_EQ(nullptr, system.NewSoundFromMemory(wav.data(), static_cast<int>(wav.size())));
    EXPECT_EQ(nullptr, system.NewSoundFromFile("anything.wav"));
    EXPECT_EQ(nullptr, LoadSound(system, "anything.wav"));

    ClearSlots();
    for (std::atomic<JSOUND*>* slot : SOUND_SLOTS) {
        JSOUND::Play(*slot);
        JSOUND::Halt(*slot);
        JSOUND::SetVolume(*slot, 0.5f);
        JSOUND::SetLooping(*slot, true);
        JSOUND::SetUntracked(*slot, true);
        JSOUND::Free(*slot);
    }
    SetMusicVolume(0.3f);
    SetSoundVolume(0.3f);
    PauseMusic();
    ResumeMusic();
    PlayMusic();
}
