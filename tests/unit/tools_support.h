// Shared set-up of the play-tools tests: the headless table of the play tests with the real
// generated packs reachable from its working folder (so the pocket and the preview load
// their real images), SDL's dummy audio driver, and a probe that tells whether a sound slot
// was played.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "GAME/data/tables.h"
#include "ST/app.h"
#include "ST/filesys.h"
#include "ST/sound.h"
#include "play_interact_world.h"

namespace toolstest {

// The audio device must be opened with the dummy driver before the application object exists.
inline const bool kDummyAudio = [] {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

// Links the build's generated DATA folder into the current (scratch) working folder.
inline void LinkGameData() {
    namespace fs = std::filesystem;
    const fs::path link = fs::current_path() / "DATA";
    std::error_code ec;
    if (!fs::exists(link, ec)) fs::create_directory_symlink(fs::path(PELMORA_GAME_DIR) / "DATA", link, ec);
}

// Puts one of the game's real sounds (from the generated music pack) into a slot for the
// probe's life and reports whether it was played (a tracked sound remembers the mixer
// channel of its latest play). Call after LinkGameData.
class SoundProbe {
  public:
    explicit SoundProbe(std::atomic<JSOUND*>& slot) : slot_(slot), old_(slot.load()) {
        LinkGameData();
        PACK_SCOPE pack(chMusicPack, MUSIC_PACK_PASSWORD);
        sound_ = LoadSound(JGAMENAME->sound, "tools_hint.ogg");
        slot_ = sound_;
    }
    ~SoundProbe() {
        slot_ = old_;
        if (sound_) {
            JSOUND::Halt(sound_);
            JSOUND::Free(sound_);
            delete sound_;
        }
    }
    SoundProbe(const SoundProbe&) = delete;
    SoundProbe& operator=(const SoundProbe&) = delete;
    bool Ready() const { return sound_ != nullptr; }
    bool Played() const { return sound_ && sound_->channel >= 0; }
    void Reset() {
        if (sound_) {
            JSOUND::Halt(sound_);
            sound_->channel = -1;
        }
    }

  private:
    std::atomic<JSOUND*>& slot_;
    JSOUND* old_;
    JSOUND* sound_ = nullptr;
};

// The table tests' fixture with the real packs linked in.
class ToolsTest : public playtest::TableTest {
  protected:
    void SetUp() override { LinkGameData(); }
    void Start(int w, int h, int min, bool rotation = false) {
        ASSERT_TRUE(this->w.StartPuzzle(w, h, min, rotation));
        s = this->w.sys;
    }
    void Place(PUZZLE_PIECE* p, int x, int y) {
        const playtest::Point at = playtest::World::PosOf(p);
        s->MovePieceAt(Index(p), static_cast<float>(x - at.x), static_cast<float>(y - at.y));
    }
    // Joins a beside b (moving a's unit next to b) and reports whether they joined.
    bool JoinBeside(PUZZLE_PIECE* a, PUZZLE_PIECE* b) {
        const playtest::Point at = playtest::World::PosOf(b);
        Place(a, at.x + (a->col - b->col) * a->cellW, at.y + (a->row - b->row) * a->cellH);
        return s->TryJoinPiece(Index(a));
    }
};

}  // namespace toolstest
