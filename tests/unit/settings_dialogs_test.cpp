// The settings dialog (pending values, what OK writes, what Cancel and Escape leave), the
// resolution screen (choices per desktop, its state machine, the keep-or-revert countdown on
// the frame steps) and the in-play options (the colour row), on the null backend with the
// generated gui and menu packs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "GAME/data/profile.h"
#include "GAME/data/settings_record.h"
#include "GAME/data/tables.h"
#include "GAME/shell/dialogs.h"
#include "GAME/shell/play_options.h"
#include "GAME/shell/puzzle.h"
#include "GAME/shell/resolution.h"
#include "GAME/shell/settings_screen.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "ST/slider.h"
#include "unit/shell_harness.h"

namespace {

using namespace shell_test;
using GAME::PUZZLE_OPTIONS_GAME;
using GAME::PUZZLE_RESOLUTION;
using GAME::PUZZLE_SETTINGS;

enum : int { VK_RETURN = 13, VK_ESCAPE = 27 };

bool SameRecord(const PUZZLE_PLAYER_PROFILE& a, const PUZZLE_PLAYER_PROFILE& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class SettingsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        FirstFrameLog();
        JGAMENAME->timer.step = 0.0f;
        record = PUZZLE_PLAYER_PROFILE();
        record.screen = SCREEN_1024;
        record.fullScreen = 0;
        record.musicVolume = 0.305f;
        record.soundVolume = 0.57f;
        record.cursor = 1;
        record.color = -1;
        record.score = 1234;
        desktopW = JGAMENAME->desktopW;
        desktopH = JGAMENAME->desktopH;
    }
    void TearDown() override {
        JGAMENAME->desktopW = desktopW;
        JGAMENAME->desktopH = desktopH;
        JGAMENAME->centreX = 512;
        JGAMENAME->centreY = 384;
        JGAMENAME->timer.step = 0.0f;
        ClearInput();
    }
    PUZZLE_SETTINGS* NewSettings() {
        PACK_SCOPE gui(chGuiPack);
        return new PUZZLE_SETTINGS(chCheckBox, fontMain, &record);
    }
    PUZZLE_RESOLUTION* NewResolution() {
        PACK_SCOPE gui(chGuiPack);
        return new PUZZLE_RESOLUTION(fontMain, &record);
    }
    PUZZLE_OPTIONS_GAME* NewOptions() {
        PACK_SCOPE gui(chGuiPack);
        return new PUZZLE_OPTIONS_GAME(&record);
    }

    // A press alone (check boxes and swatches act on it).
    static int Press(JST::ST& dialog, float x, float y, bool right = false) {
        MoveMouse(int(x), int(y));
        right ? PressRight() : PressLeft();
        const int r = dialog.Update(0, 0.0f);
        EndFrame();
        ReleaseLeft();
        JINPUTNAME->ButtonUp(1);
        EndFrame();
        return r;
    }
    static int Frame(JST::ST& dialog, float step) {
        JGAMENAME->timer.step = step;
        const int r = dialog.Update(0, 0.0f);
        EndFrame();
        return r;
    }

    PUZZLE_PLAYER_PROFILE record;
    int desktopW = 0, desktopH = 0;
};

// ---- settings dialog ----

TEST_F(SettingsTest, OkWritesThePendingValuesAndNothingElse) {
    PUZZLE_SETTINGS* s = NewSettings();
    // The sliders show trunc(volume x 100) in single precision.
    EXPECT_EQ(s->musicSlider->value, 30.0f);
    EXPECT_EQ(s->soundSlider->value, 57.0f);
    EXPECT_EQ(s->cursorBox->ticked, 1);
    EXPECT_EQ(s->fastCollectorBox->ticked, 0);

    // One step up on the music slider previews at once; the record waits for OK.
    const PUZZLE_PLAYER_PROFILE before = record;
    EXPECT_EQ(Click(*s, s->musicSlider->plus->x, s->musicSlider->plus->y), SETTINGS_MUSIC);
    EXPECT_FLOAT_EQ(s->musicVolume, 0.31f);
    EXPECT_TRUE(SameRecord(record, before));
    // The cursor box: a press toggles it.
    EXPECT_EQ(Press(*s, s->cursorBox->x, s->cursorBox->y), SETTINGS_CURSOR);
    EXPECT_EQ(s->cursor, 0);
    EXPECT_EQ(Press(*s, s->fastCollectorBox->x, s->fastCollectorBox->y), SETTINGS_FAST_COLLECTOR);
    EXPECT_EQ(s->fastCollector, 1);
    EXPECT_TRUE(SameRecord(record, before));

    EXPECT_EQ(Click(*s, s->okButton->x, s->okButton->y), SETTINGS_OK);
    PUZZLE_PLAYER_PROFILE expected = before;
    expected.musicVolume = 0.31f;
    expected.cursor = 0;
    expected.fastCollector = 1;
    // The untouched sound volume goes back exactly as it was (0.57, not the slider's 57 / 100).
    EXPECT_TRUE(SameRecord(record, expected));
    EXPECT_EQ(record.soundVolume, 0.57f);
    delete s;

    // An untouched dialog confirmed with Return writes the stored 0.305 back unchanged.
    record.musicVolume = 0.305f;
    const PUZZLE_PLAYER_PROFILE untouched = record;
    s = NewSettings();
    EXPECT_EQ(Key(*s, VK_RETURN), SETTINGS_OK);
    EXPECT_TRUE(SameRecord(record, untouched));
    delete s;
}

TEST_F(SettingsTest, CancelAndEscapeLeaveTheRecord) {
    for (int way = 0; way < 2; ++way) {
        const PUZZLE_PLAYER_PROFILE before = record;
        PUZZLE_SETTINGS* s = NewSettings();
        EXPECT_EQ(Click(*s, s->soundSlider->minus->x, s->soundSlider->minus->y), SETTINGS_SOUND);
        EXPECT_FLOAT_EQ(s->soundVolume, 0.56f);
        EXPECT_EQ(Press(*s, s->cursorBox->x, s->cursorBox->y), SETTINGS_CURSOR);
        const int r = way == 0 ? Click(*s, s->cancelButton->x, s->cancelButton->y) : Key(*s, VK_ESCAPE);
        EXPECT_EQ(r, SETTINGS_CANCEL) << way;
        EXPECT_TRUE(SameRecord(record, before)) << way;
        delete s;
    }
}

TEST_F(SettingsTest, KeysCountOnlyInTheFrameTheyGoDown) {
    PUZZLE_SETTINGS* s = NewSettings();
    KeyDown(VK_ESCAPE);
    EndFrame();  // counter 2: held, not pressed now
    EXPECT_EQ(s->Update(0, 0.0f), 0);
    KeyUp(VK_ESCAPE);
    EndFrame();
    EndFrame();
    KeyDown(VK_RETURN);
    EndFrame();
    EXPECT_EQ(s->Update(0, 0.0f), 0);
    KeyUp(VK_RETURN);
    EndFrame();
    EndFrame();
    delete s;
}

TEST_F(SettingsTest, AnOpenChildTakesTheInput) {
    PUZZLE_SETTINGS* s = NewSettings();
    EXPECT_EQ(Click(*s, s->resolutionButton->x, s->resolutionButton->y), 0);
    ASSERT_NE(s->resolutionScreen, nullptr);
    // Slider buttons do nothing while the child is open.
    const float music = s->musicSlider->value;
    Click(*s, s->musicSlider->plus->x, s->musicSlider->plus->y);
    EXPECT_EQ(s->musicSlider->value, music);
    // Escape goes to the child (which closes), not to the dialog.
    const PUZZLE_PLAYER_PROFILE before = record;
    EXPECT_EQ(Key(*s, VK_ESCAPE), 0);
    EXPECT_EQ(s->resolutionScreen, nullptr);
    EXPECT_TRUE(SameRecord(record, before));
    // The authors screen closes with Return, the dialog stays.
    EXPECT_EQ(Click(*s, s->authorsButton->x, s->authorsButton->y), 0);
    ASSERT_NE(s->authorsScreen, nullptr);
    EXPECT_EQ(Key(*s, VK_RETURN), 0);
    EXPECT_EQ(s->authorsScreen, nullptr);
    delete s;
}

TEST_F(SettingsTest, AFastCollectorByteOtherThanOneStillTogglesOff) {
    record.fastCollector = 2;  // hand-edited set.bin
    PUZZLE_SETTINGS* s = NewSettings();
    EXPECT_EQ(s->fastCollectorBox->ticked, 1);
    EXPECT_EQ(Press(*s, s->fastCollectorBox->x, s->fastCollectorBox->y), SETTINGS_FAST_COLLECTOR);
    EXPECT_EQ(s->fastCollectorBox->ticked, 0);
    EXPECT_EQ(Key(*s, VK_RETURN), SETTINGS_OK);
    EXPECT_EQ(record.fastCollector, 0);
    delete s;
}

// ---- resolution screen ----

TEST_F(SettingsTest, ChoicesFollowTheDesktop) {
    struct {
        int w, h;
        bool has1440, has1920;
        const char* desktopLabel;
    } cases[] = {
        {1024, 768, false, false, "\n(системное)\n(1024x768)"},
        {1440, 900, false, false, "\n(системное)\n(1440x900)"},
        {1600, 900, false, false, "\n(системное)\n(1600x900)"},
        {1920, 1080, true, false, "\n(системное)\n(1920x1080)"},
        {2560, 1440, true, true, "\n(системное)\n(2560x1440)"},
    };
    for (const auto& c : cases) {
        JGAMENAME->desktopW = c.w;
        JGAMENAME->desktopH = c.h;
        PUZZLE_RESOLUTION* r = NewResolution();
        EXPECT_EQ(r->choice1440 != nullptr, c.has1440) << c.w;
        EXPECT_EQ(r->choice1920 != nullptr, c.has1920) << c.w;
        EXPECT_EQ(r->choiceDesktop->label, c.desktopLabel) << c.w;
        // Which box each code ticks on this desktop.
        struct {
            int code;
            const char* ticked;  // "1024", "1440", "1920", "desktop" or "" for none
        } codes[] = {{SCREEN_1024, "1024"},
                     {SCREEN_1440, c.has1440 ? "1440" : ""},
                     {SCREEN_1920, c.has1920 ? "1920" : ""},
                     {SCREEN_DESKTOP, "desktop"},
                     {1280 * 720, "desktop"}};
        for (const auto& k : codes) {
            r->SelectResolutionBox(k.code);
            std::string ticked;
            if (r->choice1024->Ticked()) ticked += "1024";
            if (r->choice1440 && r->choice1440->Ticked()) ticked += "1440";
            if (r->choice1920 && r->choice1920->Ticked()) ticked += "1920";
            if (r->choiceDesktop->Ticked()) ticked += "desktop";
            EXPECT_EQ(ticked, k.ticked) << c.w << "x" << c.h << " code " << k.code;
        }
        delete r;
    }
}

TEST_F(SettingsTest, ResolutionScreenWritesAtOnceAndComparesOnOk) {
    JGAMENAME->desktopW = 1920;
    JGAMENAME->desktopH = 1080;
    PUZZLE_RESOLUTION* r = NewResolution();
    EXPECT_TRUE(r->choice1024->Ticked());
    EXPECT_FALSE(r->choiceFullScreen->Ticked());

    // 1440: written at once.
    EXPECT_EQ(Press(*r, r->choice1440->box->x, r->choice1440->box->y), 0);
    EXPECT_EQ(record.screen, SCREEN_1440);
    EXPECT_TRUE(r->choice1440->Ticked());
    EXPECT_FALSE(r->choice1024->Ticked());
    // A click on the ticked box keeps it ticked.
    Press(*r, r->choice1440->box->x, r->choice1440->box->y);
    EXPECT_TRUE(r->choice1440->Ticked());
    // Back to 1024 and OK: nothing to apply.
    Press(*r, r->choice1024->box->x, r->choice1024->box->y);
    EXPECT_EQ(Click(*r, r->okButton->x, r->okButton->y), SETTINGS_OK);
    EXPECT_EQ(r->confirmation, nullptr);

    // Full-screen switch: 3 and the record follows it.
    EXPECT_EQ(Press(*r, r->choiceFullScreen->box->x, r->choiceFullScreen->box->y), SETTINGS_FULLSCREEN_TOGGLED);
    EXPECT_EQ(record.fullScreen, 1);
    EXPECT_EQ(Press(*r, r->choiceFullScreen->box->x, r->choiceFullScreen->box->y), SETTINGS_FULLSCREEN_TOGGLED);
    EXPECT_EQ(record.fullScreen, 0);

    // The desktop box forces full screen and locks the switch.
    Press(*r, r->choiceDesktop->box->x, r->choiceDesktop->box->y);
    EXPECT_EQ(record.screen, SCREEN_DESKTOP);
    EXPECT_EQ(record.fullScreen, 1);
    EXPECT_TRUE(r->choiceFullScreen->Ticked());
    EXPECT_EQ(Press(*r, r->choiceFullScreen->box->x, r->choiceFullScreen->box->y), 0);
    EXPECT_TRUE(r->choiceFullScreen->Ticked());
    EXPECT_EQ(record.fullScreen, 1);

    // A changed mode: the question opens and the controller must apply.
    EXPECT_EQ(Key(*r, VK_RETURN), SETTINGS_APPLY_VIDEO);
    EXPECT_NE(r->confirmation, nullptr);
    // While it is open nothing else reacts.
    EXPECT_EQ(Press(*r, r->choice1024->box->x, r->choice1024->box->y), 0);
    EXPECT_EQ(record.screen, SCREEN_DESKTOP);
    delete r;  // owns the open question
}

TEST_F(SettingsTest, CancelAndEscapeRestoreTheRecord) {
    for (int way = 0; way < 2; ++way) {
        record.screen = SCREEN_1024;
        record.fullScreen = 0;
        PUZZLE_RESOLUTION* r = NewResolution();
        Press(*r, r->choiceDesktop->box->x, r->choiceDesktop->box->y);
        EXPECT_EQ(record.screen, SCREEN_DESKTOP);
        const int res = way == 0 ? Click(*r, r->cancelButton->x, r->cancelButton->y) : Key(*r, VK_ESCAPE);
        EXPECT_EQ(res, SETTINGS_CANCEL);
        EXPECT_EQ(record.screen, SCREEN_1024);
        EXPECT_EQ(record.fullScreen, 0);
        delete r;
    }
}

TEST_F(SettingsTest, CountdownRevertsUnlessConfirmed) {
    APPLY_RESOLUTION* q = [] {
        PACK_SCOPE gui(chGuiPack);
        return new APPLY_RESOLUTION();
    }();
    EXPECT_EQ(q->SecondsShown(), 15);
    struct {
        float left;
        int shown;
    } shown[] = {{15.0f, 15}, {14.5f, 15}, {14.49f, 14}, {0.4f, 0}, {0.5f, 1}};
    for (const auto& c : shown) {
        q->timeLeft = c.left;
        EXPECT_EQ(q->SecondsShown(), c.shown) << c.left;
    }
    // Ends exactly at zero, and at once on a step past it.
    q->timeLeft = 1.0f;
    EXPECT_EQ(Frame(*q, 0.5f), 0);
    EXPECT_EQ(Frame(*q, 0.5f), SETTINGS_APPLY_VIDEO);
    q->timeLeft = 15.0f;
    EXPECT_EQ(Frame(*q, 20.0f), SETTINGS_APPLY_VIDEO);
    delete q;

    // Through the screen: 15 s of 0.18 s frames (the capped step) revert the record and boxes.
    record.screen = SCREEN_1024;
    record.fullScreen = 0;
    PUZZLE_RESOLUTION* r = NewResolution();
    Press(*r, r->choice1440->box->x, r->choice1440->box->y);
    Press(*r, r->choiceFullScreen->box->x, r->choiceFullScreen->box->y);
    EXPECT_EQ(Key(*r, VK_RETURN), SETTINGS_APPLY_VIDEO);
    int frames = 0, res = 0;
    while (res == 0 && frames < 1000) {
        res = Frame(*r, 0.18f);
        ++frames;
    }
    EXPECT_EQ(res, SETTINGS_APPLY_VIDEO);
    EXPECT_EQ(frames, 84);  // 15 / 0.18 = 83.3: the 84th frame ends it
    EXPECT_EQ(r->confirmation, nullptr);
    EXPECT_EQ(record.screen, SCREEN_1024);
    EXPECT_EQ(record.fullScreen, 0);
    EXPECT_TRUE(r->choice1024->Ticked());
    EXPECT_FALSE(r->choice1440->Ticked());
    EXPECT_FALSE(r->choiceFullScreen->Ticked());

    // Confirmed in time: the new values stay and the screen reports -1.
    Press(*r, r->choice1440->box->x, r->choice1440->box->y);
    EXPECT_EQ(Key(*r, VK_RETURN), SETTINGS_APPLY_VIDEO);
    ASSERT_NE(r->confirmation, nullptr);
    Frame(*r, 0.18f);
    EXPECT_EQ(Click(*r, r->confirmation->okButton->x, r->confirmation->okButton->y), SETTINGS_CANCEL);
    EXPECT_EQ(r->confirmation, nullptr);
    EXPECT_EQ(record.screen, SCREEN_1440);

    // The question's Cancel reverts at once.
    Press(*r, r->choiceDesktop->box->x, r->choiceDesktop->box->y);
    EXPECT_EQ(Key(*r, VK_RETURN), SETTINGS_APPLY_VIDEO);
    ASSERT_NE(r->confirmation, nullptr);
    EXPECT_EQ(Click(*r, r->confirmation->cancelButton->x, r->confirmation->cancelButton->y),
              SETTINGS_APPLY_VIDEO);
    // `saved` is what the screen was opened with.
    EXPECT_EQ(record.screen, SCREEN_1024);
    delete r;
}

// ---- in-play options ----

TEST_F(SettingsTest, ColourRowChoosesTheFirstEqualColour) {
    const int c[4] = {iColorBackground_0, iColorBackground_1, iColorBackground_2, iColorBackground_3};
    EXPECT_EQ(ChosenColour(c, c[0]), 0);
    EXPECT_EQ(ChosenColour(c, c[2]), 2);
    EXPECT_EQ(ChosenColour(c, -1), 3);  // the default colours end with opaque white
    EXPECT_EQ(ChosenColour(c, 0x12345678), 0);
    const int same[4] = {5, 7, 7, 9};
    EXPECT_EQ(ChosenColour(same, 7), 1);
}

TEST_F(SettingsTest, InPlayOptionsPreviewTheColourAndWriteItOnOk) {
    record.color = -1;
    PUZZLE_OPTIONS_GAME* o = NewOptions();
    EXPECT_EQ(o->colorRow->chosen, 3);
    // A left press on swatch 1 chooses it at once; the record waits.
    const JBUTTON* b1 = o->colorRow->buttons[1];
    EXPECT_EQ(Press(*o, b1->x, b1->y), SETTINGS_FAST_COLLECTOR);
    EXPECT_EQ(o->colorRow->chosen, 1);
    EXPECT_EQ(o->color, iColorBackground_1);
    EXPECT_EQ(record.color, -1);
    // A right press chooses too, and the colour is the table's value now.
    const int old2 = iColorBackground_2;
    iColorBackground_2 = int(0xFF102030);
    const JBUTTON* b2 = o->colorRow->buttons[2];
    EXPECT_EQ(Press(*o, b2->x, b2->y, true), 8);
    EXPECT_EQ(o->color, int(0xFF102030));
    iColorBackground_2 = old2;
    EXPECT_EQ(Click(*o, o->okButton->x, o->okButton->y), SETTINGS_OK);
    EXPECT_EQ(record.color, int(0xFF102030));
    delete o;

    // Cancel and Escape leave the record.
    for (int way = 0; way < 2; ++way) {
        const PUZZLE_PLAYER_PROFILE before = record;
        o = NewOptions();
        EXPECT_EQ(o->colorRow->chosen, 0);  // a colour none of the four: the first
        Press(*o, o->colorRow->buttons[3]->x, o->colorRow->buttons[3]->y);
        Click(*o, o->musicSlider->plus->x, o->musicSlider->plus->y);
        const int r = way == 0 ? Click(*o, o->cancelButton->x, o->cancelButton->y) : Key(*o, VK_ESCAPE);
        EXPECT_EQ(r, SETTINGS_CANCEL);
        EXPECT_TRUE(SameRecord(record, before));
        delete o;
    }
}

}  // namespace
