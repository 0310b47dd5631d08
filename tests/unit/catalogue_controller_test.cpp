// The controller's side of the catalogue on the null backend with the generated data: starting
// the selected picture from the menu and from the options screen, with the parameters each
// hands the table; the options screen's results; tabs without a picture; and the faults mended
// on the way (no options screen without a preview, no read past a short catalogue, a kept bar
// replaced).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GAME/data/piece_rule.h"
#include "GAME/data/tables.h"
#include "GAME/play/pieces_system.h"
#include "GAME/shell/catalogue.h"
#include "GAME/shell/catalogue_panel.h"
#include "GAME/shell/dialogs.h"
#include "GAME/shell/options_bar.h"
#include "GAME/shell/puzzle.h"
#include "GAME/shell/saves_page.h"
#include "GAME/shell/trophies.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/input.h"
#include "ST/sprite.h"
#include "unit/packs_writer.h"
#include "unit/shell_harness.h"
#include "unit/test_support.h"

namespace {

using namespace shell_test;

class CatalogueController : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        p = puzzle;
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->groups.size(), 4u);
        JGAMENAME->running = 1;
    }
    void TearDown() override {
        p->optionsBar.reset();
        CloseEverything();
        p->SetCatalogueTab(1);
    }
    // Runs f with the log captured; returns the log.
    template <class F>
    std::string Logged(F f) {
        testing::internal::CaptureStdout();
        f();
        return testing::internal::GetCapturedStdout();
    }
    GAME::PUZZLE* p = nullptr;
};

TEST_F(CatalogueController, TabsSwitchTheController) {
    // Each callback switches the one controller to its tab.
    const bool hadSaves = p->hasSaves;
    p->hasSaves = true;
    const BUTTONACT::Callback callbacks[] = {OnTab1, OnTab2, OnTab3, OnTab4, OnTab5, OnSavesTab};
    const int tabs[] = {1, 2, 3, 4, 5, GAME::TAB_SAVES};
    for (int i = 0; i < 6; ++i) {
        callbacks[i]();
        EXPECT_EQ(p->tab, tabs[i]) << i;
    }

    // Clicks on the book's tabs: the saves tab answers only while it is shown.
    FRAMES_PANEL& panel = *p->framesPanel;
    const uint8_t savesShown = panel.showSavesTab;
    auto click = [&](const BUTTONACT* tab) {
        MoveMouse(int(tab->x), int(tab->y));
        PressLeft();
        panel.Update();
        EndFrame();
        ReleaseLeft();
        panel.Update();
        EndFrame();
    };
    p->SetCatalogueTab(2);
    panel.showSavesTab = 0;
    click(panel.tabs[FRAMES_PANEL::kSavesTab]);
    EXPECT_EQ(p->tab, 2);
    panel.showSavesTab = 1;
    click(panel.tabs[FRAMES_PANEL::kSavesTab]);
    EXPECT_EQ(p->tab, GAME::TAB_SAVES);
    click(panel.tabs[2]);
    EXPECT_EQ(p->tab, 3);
    panel.showSavesTab = savesShown;
    p->hasSaves = hadSaves;
}

TEST_F(CatalogueController, PlayStartsTheSelectedPictureCutAsTheCatalogueSays) {
    p->SetCatalogueTab(4);
    FRAMES_GROUP& g = *p->groups[3];
    g.selected = 1;  // abs02.jpg: 4:3, amount 20 (Min 4), rotation on
    const std::string log = Logged([&] { p->StartNow(); });
    EXPECT_NE(log.find("Adr generating automaticaly for "), std::string::npos) << log;
    EXPECT_NE(log.find("Starting\n"), std::string::npos) << log;
    ASSERT_EQ(p->state, GAME::STATE_PLAY);
    GAME::PUZZLE_PIECES_SYSTEM* t = p->piecesSystem.get();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->ImgAdr, "abs02.jpg");
    EXPECT_EQ(t->ImgSmAdr, "abs02.jpg");
    EXPECT_EQ(t->Min, 4);
    EXPECT_EQ(t->rt, 1);
    EXPECT_EQ(t->distort, 1.0f);
    EXPECT_EQ(t->subState, 3);
    EXPECT_EQ(p->currentGroup, &g);
    // Fitted into trunc(0.7 x 1024) = 716: an 800 x 600 picture is centred at half that.
    EXPECT_EQ(int(t->picture->y), 716 / 2);
    EXPECT_NE(log.find("start: abs02.jpg Min 4 rotation 1 distortion 100"), std::string::npos)
        << log;
    // The next update cuts it: 4 x 5 = 20 pieces.
    Logged([&] { t->Update(0, 0.0f); });
    EXPECT_EQ(t->cols * t->rows, 20);
}

TEST_F(CatalogueController, OptionsScreenPreviewsThenStartsWithTheChosenCount) {
    p->SetCatalogueTab(1);
    p->groups[0]->selected = 3;  // lnd04.jpg: 4:3, Min 6 and rotation in the catalogue
    Logged([&] { p->SetPzlOpt(); });
    ASSERT_EQ(p->state, GAME::STATE_OPTIONS);
    ASSERT_NE(p->optionsBar, nullptr);
    GAME::PUZZLE_PIECES_SYSTEM* t = p->piecesSystem.get();
    ASSERT_NE(t, nullptr);
    // 3 pieces, no distortion, no rotation, whatever the catalogue says; above the bar.
    EXPECT_EQ(t->subState, 2);
    EXPECT_EQ(t->Min, 3);
    EXPECT_EQ(t->distort, 0.0f);
    EXPECT_EQ(t->rt, 0);
    EXPECT_EQ(t->cols * t->rows, 12);
    const int fit = 768 - p->optionsBar->Height();
    EXPECT_EQ(int(t->picture->y), fit / 2);
    // Several updates move the pieces slider before a frame is drawn: the options follow, the
    // cut waits for the frame and is redrawn once.
    for (int v : {7, 10, 12}) {
        p->optionsBar->piecesSlider->SetValue(float(v));
        p->optionsBar->ApplyOptions(t);
    }
    EXPECT_EQ(t->Min, 12);
    EXPECT_EQ(t->cols * t->rows, 12);
    Logged([&] { p->DrawOptionsScreen(); });
    EXPECT_EQ(t->cols * t->rows, 192);
    EXPECT_FALSE(p->optionsBar->previewPending);
    // Return confirms: play with the chosen options; the bar is kept.
    KeyDown(13);
    const std::string log = Logged([&] { p->UpdateOptionsScreen(); });
    EndFrame();
    KeyUp(13);
    EndFrame();
    EXPECT_EQ(p->state, GAME::STATE_PLAY);
    EXPECT_EQ(t->subState, 3);
    EXPECT_NE(p->optionsBar, nullptr);
    EXPECT_NE(log.find("start: lnd04.jpg Min 12 rotation 0 distortion 0"), std::string::npos)
        << log;
}

TEST_F(CatalogueController, OptionsBackReturnsToTheMenu) {
    Logged([&] { p->SetPzlOpt(); });
    ASSERT_EQ(p->state, GAME::STATE_OPTIONS);
    KeyDown(27);
    Logged([&] { p->UpdateOptionsScreen(); });
    EndFrame();
    KeyUp(27);
    EndFrame();
    EXPECT_EQ(p->state, GAME::STATE_MENU);
    EXPECT_EQ(p->optionsBar, nullptr);
    EXPECT_EQ(p->piecesSystem, nullptr);
}

TEST_F(CatalogueController, KeptBarIsReplacedByTheNextOptionsScreen) {
    Logged([&] { p->SetPzlOpt(); });
    KeyDown(13);
    Logged([&] { p->UpdateOptionsScreen(); });
    EndFrame();
    KeyUp(13);
    EndFrame();
    ASSERT_EQ(p->state, GAME::STATE_PLAY);
    ASSERT_NE(p->optionsBar, nullptr);
    // Back in the menu (the table left), the next options screen brings a bar of its own.
    p->piecesSystem.reset();
    p->state = GAME::STATE_MENU;
    Logged([&] { p->SetPzlOpt(); });
    EXPECT_EQ(p->state, GAME::STATE_OPTIONS);
    EXPECT_EQ(p->optionsBar->Pieces(), 3) << "a fresh bar, back at 3 pieces";
    // (The sanitizer build reports the replaced bar if it were leaked.)
}

TEST_F(CatalogueController, TabsWithoutAPictureStartNothing) {
    // A catalogue cut down to two groups, the second down to one picture.
    std::vector<FRAMES_GROUP*> kept = p->groups;
    p->groups.resize(2);
    FRAMES_GROUP& second = *p->groups[1];
    std::vector<FRAME*> frames = second.frames;
    second.frames.resize(1);
    struct Row {
        int tab, selected;
        bool starts;
    } rows[] = {{3, 1, false}, {4, 1, false}, {2, 1, false}, {2, 0, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE("tab " + std::to_string(r.tab) + " selected " + std::to_string(r.selected));
        p->tab = r.tab;
        second.selected = r.selected;
        // The menu's group steps leave a tab without a group alone.
        Logged([&] {
            p->UpdateGroup();
            p->DrawCatalogue();
        });
        Logged([&] { p->SetPzlOpt(); });
        EXPECT_EQ(p->state == GAME::STATE_OPTIONS, r.starts);
        EXPECT_EQ(p->optionsBar != nullptr, r.starts);
        p->piecesSystem.reset();
        p->optionsBar.reset();
        p->state = GAME::STATE_MENU;
        Logged([&] { p->StartNow(); });
        EXPECT_EQ(p->state == GAME::STATE_PLAY, r.starts);
        p->piecesSystem.reset();
        p->state = GAME::STATE_MENU;
    }
    second.frames = frames;
    second.selected = 1;
    p->groups = kept;
    // An empty catalogue: neither the options screen nor play.
    std::vector<FRAMES_GROUP*> none;
    std::swap(p->groups, none);
    p->tab = 1;
    Logged([&] { p->SetPzlOpt(); });
    EXPECT_EQ(p->state, GAME::STATE_MENU);
    EXPECT_EQ(p->optionsBar, nullptr);
    Logged([&] { p->StartNow(); });
    EXPECT_EQ(p->state, GAME::STATE_MENU);
    std::swap(p->groups, none);
}

TEST_F(CatalogueController, SaveStartedTwiceInOneFrameIsOnePuzzle) {
    // A save of a puzzle in play: abs01.jpg (3 x 3) started from the book, cut, written.
    const std::string folder = UserFolder() + "/catalogue_saves/";
    std::filesystem::create_directories(folder);
    p->SetCatalogueTab(4);
    p->groups[3]->selected = 0;
    Logged([&] {
        p->StartNow();
        p->piecesSystem->Update(0, 0.0f);
    });
    ASSERT_EQ(p->piecesSystem->subState, 4);
    ASSERT_TRUE(p->piecesSystem->SavePuzzle(folder.c_str(), p->referenceArea));
    p->piecesSystem.reset();
    p->state = GAME::STATE_MENU;

    auto panel = std::make_unique<SAVE_PANEL>();
    ASSERT_EQ(Logged([&] { EXPECT_EQ(panel->FillSaves(folder), 1); }).find("File not opened"),
              std::string::npos);
    std::swap(p->savePanel, panel);
    p->hasSaves = true;
    p->SetCatalogueTab(GAME::TAB_SAVES);
    // The play button and Return in one frame start twice: the second start loads into a
    // fresh table, never a second time into the loaded one.
    const std::string log = Logged([&] {
        p->StartNow();
        p->StartNow();
    });
    EXPECT_NE(log.find("Loading save"), std::string::npos) << log;
    ASSERT_EQ(p->state, GAME::STATE_PLAY) << log;
    GAME::PUZZLE_PIECES_SYSTEM* t = p->piecesSystem.get();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->subState, 4);
    EXPECT_EQ(t->ImgAdr, "abs01.jpg");
    EXPECT_EQ(t->cols * t->rows, 9);
    EXPECT_EQ(t->pieces.size(), 9u) << "no piece loaded twice";
    std::swap(p->savePanel, panel);
    p->hasSaves = false;
    std::filesystem::remove_all(folder);
}

// A picture whose file is not in the pack, or is there but is no image, starts nothing, from the
// play button or the options button, and the menu says the file is the trouble: not the piece
// count, as fewer pieces would not help.
TEST_F(CatalogueController, PictureMissingFromItsPackOrUnreadableStartsNothing) {
    const std::string png = testutil::ReadBytes(std::string(PELMORA_FIXTURES) + "/engine/red_blue.png");
    const std::string jpg = testutil::ReadBytes(std::string(PELMORA_FIXTURES) + "/engine/red_blue.jpg");
    ASSERT_GT(png.size(), 64u);
    ASSERT_GT(jpg.size(), 64u);
    testpack::WritePack("broken_low", {{"text.jpg", "not a picture at all"},
                                       {"empty.png", ""},
                                       {"cut_short.png", png.substr(0, png.size() / 2)},
                                       {"cut_short.jpg", jpg.substr(0, 40)}});
    struct Case {
        const char* what;
        const char* pack;  // null: the game's own low pack
        const char* entry;
    } const cases[] = {
        {"missing from the pack", nullptr, "nowhere.jpg"},
        {"text, not a picture", "broken_low", "text.jpg"},
        {"an empty file", "broken_low", "empty.png"},
        {"a PNG cut short", "broken_low", "cut_short.png"},
        {"a JPEG cut short", "broken_low", "cut_short.jpg"},
    };
    FRAME& f = *p->groups[0]->Selected();
    const std::string saved = f.adrFm;
    const char* const lowPack = chLowPack;
    p->SetCatalogueTab(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.adrFm = c.entry;
        if (c.pack) chLowPack = c.pack;
        const std::string line = std::string("start: picture '") + c.entry + "' cannot be loaded";
        p->menuNotice = nullptr;
        const std::string log = Logged([&] { p->StartNow(); });
        EXPECT_EQ(p->state, GAME::STATE_MENU);
        EXPECT_EQ(p->piecesSystem, nullptr);
        EXPECT_NE(log.find(line), std::string::npos) << log;
        EXPECT_STREQ(p->menuNotice, chTEXT_PICTURE_NOT_LOADED) << "from the play button";
        p->menuNotice = nullptr;
        const std::string options = Logged([&] { p->SetPzlOpt(); });
        EXPECT_EQ(p->state, GAME::STATE_MENU);
        EXPECT_EQ(p->piecesSystem, nullptr);
        EXPECT_EQ(p->optionsBar, nullptr);
        EXPECT_NE(options.find(line), std::string::npos) << options;
        EXPECT_STREQ(p->menuNotice, chTEXT_PICTURE_NOT_LOADED) << "from the options button";
        p->piecesSystem.reset();
        p->state = GAME::STATE_MENU;
        p->menuNotice = nullptr;
        chLowPack = lowPack;
    }
    EXPECT_STRNE(chTEXT_PICTURE_NOT_LOADED, chTEXT_PUZZLE_NOT_CUT);
    f.adrFm = saved;
    std::filesystem::remove("broken_low");
}

TEST_F(CatalogueController, SavesTabHasNoOptionsScreen) {
    p->hasSaves = true;
    p->SetCatalogueTab(GAME::TAB_SAVES);
    EXPECT_EQ(p->tab, GAME::TAB_SAVES);
    EXPECT_FALSE(p->changeButton->enabled);
    Logged([&] { p->SetPzlOpt(); });
    EXPECT_EQ(p->state, GAME::STATE_MENU);
    p->hasSaves = false;
    p->SetCatalogueTab(1);
    EXPECT_TRUE(p->changeButton->enabled);
}

// Only the page shown keeps its thumbnails decoded, whichever way it was left: another tab,
// another page of its group, the saves page, and back. The null device keeps no copies of its
// own: the page's texels are decoded here by the renderer's reader, as the GL device's first
// draw of them does, and each is no larger than its card.
TEST_F(CatalogueController, OnlyThePageShownKeepsItsThumbnailsWhicheverWayItIsLeft) {
    auto pageOf = [](const FRAMES_GROUP& g) {
        std::vector<FRAME*> page;
        for (size_t i = size_t(8 * g.page); i < g.frames.size() && i < size_t(8 * g.page + 8); ++i)
            page.push_back(g.frames[i]);
        return page;
    };
    // Draws the menu's catalogue (and saves page) as a frame does, then decodes what it drew.
    auto frame = [&] {
        Logged([&] {
            p->DrawCatalogue();
            p->DrawSavesPage();
        });
        FRAMES_GROUP* shown = p->tab == GAME::TAB_SAVES ? p->savePanel.get() : p->GroupOfTab();
        for (FRAME* f : pageOf(*shown)) {
            ASSERT_NE(JGRAFIX::ReadTexture(f->quad.tex), nullptr) << f->adrSm;
            EXPECT_LE(JINNAME->TextureWidth(f->quad.tex), int(std::ceil(f->quad.v[2].x - f->quad.v[0].x)) + 1);
        }
    };
    auto held = [](const std::vector<FRAME*>& page) {
        int n = 0;
        for (const FRAME* f : page) n += f->quad.tex->Texels() != nullptr;
        return n;
    };

    // A save of abs01.jpg for the saves page.
    const std::string folder = UserFolder() + "/catalogue_release_saves/";
    std::filesystem::create_directories(folder);
    p->SetCatalogueTab(4);
    p->groups[3]->selected = 0;
    Logged([&] {
        p->StartNow();
        p->piecesSystem->Update(0, 0.0f);
    });
    ASSERT_TRUE(p->piecesSystem->SavePuzzle(folder.c_str(), p->referenceArea));
    p->piecesSystem.reset();
    p->state = GAME::STATE_MENU;
    auto saves = std::make_unique<SAVE_PANEL>();
    Logged([&] { ASSERT_EQ(saves->FillSaves(folder), 1); });
    std::swap(p->savePanel, saves);

    FRAMES_GROUP& tab1 = *p->groups[0];
    ASSERT_GT(tab1.frames.size(), 8u);
    tab1.page = 0;
    p->SetCatalogueTab(1);
    frame();
    const std::vector<FRAME*> tab1First = pageOf(tab1);
    EXPECT_EQ(held(tab1First), int(tab1First.size()));
    // Another tab.
    p->SetCatalogueTab(2);
    frame();
    const std::vector<FRAME*> tab2 = pageOf(*p->groups[1]);
    EXPECT_EQ(held(tab1First), 0) << "tab 1 left";
    EXPECT_EQ(held(tab2), int(tab2.size()));
    // The saves page.
    p->hasSaves = true;
    p->SetCatalogueTab(GAME::TAB_SAVES);
    frame();
    const std::vector<FRAME*> savesPage = pageOf(*p->savePanel);
    EXPECT_EQ(held(tab2), 0) << "tab 2 left for the saves page";
    EXPECT_EQ(held(savesPage), 1);
    // Back to tab 1, then its next page.
    p->SetCatalogueTab(1);
    frame();
    EXPECT_EQ(held(savesPage), 0) << "the saves page left";
    EXPECT_EQ(held(pageOf(tab1)), int(tab1First.size()));
    tab1.page = 1;
    frame();
    EXPECT_EQ(held(tab1First), 0) << "the page turned";
    EXPECT_EQ(held(pageOf(tab1)), int(pageOf(tab1).size()));

    tab1.page = 0;
    std::swap(p->savePanel, saves);
    p->hasSaves = false;
    std::filesystem::remove_all(folder);
}

// The catalogue's largest entry, 24 pieces across a 16:9 picture: it starts, is cut into 1,032
// pieces of which none is empty, and solving it raises endurance to its top level.
TEST_F(CatalogueController, TheThousandPieceEntryStartsCutsWholeAndEarnsTheTopEndurance) {
    p->SetCatalogueTab(4);
    FRAMES_GROUP& g = *p->groups[3];
    int index = -1;
    for (size_t i = 0; i < g.frames.size(); ++i)
        if (g.frames[i]->label->number >= 1000) index = int(i);
    ASSERT_GE(index, 0) << "the generated catalogue has an entry of 1,000 pieces or more";
    g.selected = index;
    g.page = index / 8;
    const std::string log = Logged([&] { p->StartNow(); });
    ASSERT_EQ(p->state, GAME::STATE_PLAY) << log;
    GAME::PUZZLE_PIECES_SYSTEM* t = p->piecesSystem.get();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Min, kMaxCutShortSide);
    Logged([&] { t->Update(0, 0.0f); });
    ASSERT_EQ(t->cols * t->rows, 1032);
    ASSERT_EQ(t->grid.size(), 1032u);
    for (size_t i = 0; i < t->grid.size(); ++i) {
        const auto* piece = t->grid[i];
        const JINTEX tex = piece->sprite->quad.tex;
        ASSERT_TRUE(tex->contentKnown) << "piece " << i;
        // Every piece holds at least half its cell of picture each way.
        EXPECT_GE(tex->content.x1 - tex->content.x0 + 1, piece->cellW / 2) << "piece " << i;
        EXPECT_GE(tex->content.y1 - tex->content.y0 + 1, piece->cellH / 2) << "piece " << i;
    }
    PUZZLE_RESULT result = ResultOf(*t);
    PLAYER_STATS stats;
    WIN_RECORD record;
    AwardTrophies(result, TROPHY_THRESHOLDS::FromTables(), stats, record);
    EXPECT_EQ(stats.trofei[TROPHY_ENDURANCE], 4);
    EXPECT_EQ(record.trophyEndurance, 4);
}

// A picture cut with more pieces across than the rule allows takes the largest side it can; an
// entry the rule cannot cut at all never starts: the menu stays and says why, and the next click
// takes the notice away.
TEST_F(CatalogueController, APictureThatCannotBeCutStaysInTheMenuWithANotice) {
    p->SetCatalogueTab(1);
    FRAME& f = *p->groups[0]->frames[p->groups[0]->selected];
    const int kept = f.Min;
    {
        f.Min = kMaxCutShortSide + 1;
        const std::string log = Logged([&] { p->StartNow(); });
        ASSERT_EQ(p->state, GAME::STATE_PLAY) << log;
        EXPECT_EQ(p->piecesSystem->Min, kMaxCutShortSide);
        EXPECT_NE(log.find("cut with " + std::to_string(kMaxCutShortSide)), std::string::npos) << log;
        p->piecesSystem.reset();
        p->state = GAME::STATE_MENU;
    }
    {
        f.Min = 0;
        p->menuNotice = nullptr;
        const std::string log = Logged([&] { p->StartNow(); });
        EXPECT_EQ(p->state, GAME::STATE_MENU);
        EXPECT_EQ(p->piecesSystem, nullptr);
        EXPECT_STREQ(p->menuNotice, chTEXT_PUZZLE_NOT_CUT);
        EXPECT_NE(log.find("cannot be cut with 0"), std::string::npos) << log;
    }
    f.Min = kept;
    Logged([&] { p->DrawCatalogueLabels(); });
    JINPUTNAME->left = 1;
    Logged([&] { p->UpdateMenuNotice(); });
    JINPUTNAME->left = 0;
    EXPECT_EQ(p->menuNotice, nullptr);
    Logged([&] { p->StartNow(); });
    EXPECT_EQ(p->state, GAME::STATE_PLAY) << "the same picture at its own count starts";
}

// A notice of the menu goes after its few seconds or at once with a click; a notice that
// follows another has its own time.
TEST_F(CatalogueController, ANoticeGoesAfterItsTimeOrAClick) {
    struct Case {
        const char* name;
        const char* before;  // a notice shown 5 s before this one, or none
        float seconds;       // frames of 0.25 s
        bool click;
        bool stays;
    } const cases[] = {
        {"a moment", nullptr, 1.0f, false, true},
        {"just before its time", nullptr, 5.75f, false, true},
        {"its time", nullptr, 6.25f, false, false},
        {"a click", nullptr, 0.25f, true, false},
        {"after another notice", chTEXT_PUZZLE_NOT_CUT, 2.0f, false, true},
    };
    const float step = JGAMENAME->timer.step;
    JGAMENAME->timer.step = 0.25f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p->menuNotice = nullptr;
        p->UpdateMenuNotice();
        if (c.before) {
            p->menuNotice = c.before;
            for (int i = 0; i < 20; ++i) p->UpdateMenuNotice();
        }
        p->menuNotice = chTEXT_SAVE_NOT_LOADED;
        for (int i = 0; i < int(c.seconds / 0.25f); ++i) p->UpdateMenuNotice();
        if (c.click) {
            JINPUTNAME->left = 1;
            p->UpdateMenuNotice();
            EXPECT_EQ(JINPUTNAME->left, 0) << "the press is the notice's; nothing else reads it";
            JINPUTNAME->left = 0;
        }
        EXPECT_EQ(p->menuNotice != nullptr, c.stays);
    }
    // With no notice up a press is left to the menu.
    p->menuNotice = nullptr;
    JINPUTNAME->left = 1;
    p->UpdateMenuNotice();
    EXPECT_EQ(JINPUTNAME->left, 1);
    JINPUTNAME->left = 0;
    JGAMENAME->timer.step = step;
    p->menuNotice = nullptr;
}

// The options bar offers what the piece-count rule allows for the picture shown: 24 across a
// 4:3 or 16:9 picture.
TEST_F(CatalogueController, TheOptionsBarReachesTheRulesLargestCut) {
    p->SetCatalogueTab(1);
    p->groups[0]->selected = 7;  // lnd08.jpg, 16:9
    Logged([&] { p->SetPzlOpt(); });
    ASSERT_EQ(p->state, GAME::STATE_OPTIONS);
    EXPECT_EQ(p->optionsBar->piecesSlider->maximum, float(kMaxCutShortSide));
    p->optionsBar->piecesSlider->SetValue(1000.0f);
    p->optionsBar->ApplyOptions(p->piecesSystem.get());
    EXPECT_EQ(p->piecesSystem->Min, kMaxCutShortSide);
}

}  // namespace
