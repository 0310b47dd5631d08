// Leaving a new puzzle during the sparkles that follow its last piece, on the real binary under
// Xvfb with real X input: a four-piece puzzle (help screens off for this player) is put
// together with the mouse, and 0.3 to 3 s after the drop of the last piece the player presses
// Ctrl+Q, the exit button of the play panel, Escape, or closes the window. Each time the win
// is in "Progress.xml" (one row, with the id of its win) and in "set.bin" (one puzzle done),
// and no save is left behind. The last drop and the way out go in one xdotool command, so the
// delay is the one asked for. PELMORA_LOG_LAYOUT tells where the targets and pieces are.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "GAME/data/settings_record.h"
#include "e2e/win_driver.h"
#include "platform/files.h"

namespace {

using e2e::Piece;
using e2e::TableView;
using testutil::ReadBytes;
using testutil::Shell;
namespace fs = std::filesystem;

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// How the player leaves, `delay` seconds after the last drop.
struct WAY_OUT {
    const char* name;
    double delay;
};
void PrintTo(const WAY_OUT& w, std::ostream* os) {
    *os << w.name;
}

class WinQuit : public e2e::WinDriver {};

class WinQuitKeys : public WinQuit, public ::testing::WithParamInterface<WAY_OUT> {};

// Ctrl+Q held a moment, as a hand presses it: the game records the win and ends.
TEST_P(WinQuitKeys, CtrlQInTheSparklesRecordsTheWinAndQuits) {
    const double delay = GetParam().delay;
    PlayToTheLastDrop([&] { return Sleeping(delay) + " keydown ctrl+q sleep 0.3 keyup ctrl+q"; });
    if (HasFatalFailure()) return;
    EXPECT_EQ(WaitExit(), 108) << Log();
    ExpectTheWinRecorded();
    ExpectRecordedAheadOfTheSparkles(delay);
}

INSTANTIATE_TEST_SUITE_P(Delays, WinQuitKeys,
                         ::testing::Values(WAY_OUT{"at0_3s", 0.3}, WAY_OUT{"at1s", 1.0},
                                           WAY_OUT{"at2s", 2.0}, WAY_OUT{"at3s", 3.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The play panel's exit button, then yes on the quit question: the win is recorded and the
// player is back in the menu, where the scores button now has something to show.
TEST_F(WinQuit, ExitButtonInTheSparklesRecordsTheWinAndLeavesToTheMenu) {
    const double delay = 1.0;
    PlayToTheLastDrop([&] {
        auto [ex, ey] = Target("panelExit");
        return Sleeping(delay) + " " + Move(ex, ey) + " sleep 0.1 mousedown 1 sleep 0.2 mouseup 1";
    });
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitLog("layout quitYes", 1, 10)) << Log();
    Sleep(300);
    Screenshot("win_quit_e2e_question_in_sparkles.png");
    ASSERT_TRUE(ClickUntil("quitYes", "Puzzle quit +1")) << Log();
    ExpectTheWinRecorded();
    ExpectRecordedAheadOfTheSparkles(delay);
    EXPECT_FALSE(Reaped()) << "back in the menu, not out of the game";
}

// Escape in play asks the quit question too; Return answers yes.
TEST_F(WinQuit, EscapeAndYesInTheSparklesRecordTheWin) {
    const double delay = 2.0;
    PlayToTheLastDrop([&] { return Sleeping(delay) + " keydown Escape sleep 0.2 keyup Escape"; });
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitLog("layout quitYes", 1, 10)) << Log();
    Key("Return", 13);
    ASSERT_TRUE(WaitLog("Puzzle quit +1", 1, 10)) << Log();
    ExpectTheWinRecorded();
    ExpectRecordedAheadOfTheSparkles(delay);
    EXPECT_FALSE(Reaped());
}

// The window closed by the window manager (Alt+F4): the game ends and the win is recorded.
TEST_F(WinQuit, ClosingTheWindowInTheSparklesRecordsTheWin) {
    const double delay = 0.5;
    PlayToTheLastDrop([&] { return Sleeping(delay) + " key alt+F4"; });
    if (HasFatalFailure()) return;
    EXPECT_EQ(WaitExit(), 108) << Log();
    ExpectTheWinRecorded();
    ExpectRecordedAheadOfTheSparkles(delay);
}

}  // namespace
