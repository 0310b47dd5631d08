// The pieces system's life (construction, fitting, the cut, reset, the solved report)
// and the piece record (turns, moves, hit tests), on the null GPU device with the
// application object of a 1024 x 768 screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "GAME/play/pieces_system.h"
#include "ST/app.h"
#include "ST/sprite.h"
#include "platform/image.h"
#include "unit/engine_fixture.h"

namespace {

JIN::ST_GAME* App() {
    return testenv::Engine();
}

// The engine fixture, with the tables loaded and the user folder in the scratch folder.
class PiecesSystem : public testenv::EngineTest {
protected:
    static void SetUpTestSuite() {
        testenv::LoadTablesOnce("pelmora_cut_");
        setenv("XDG_DATA_HOME", std::filesystem::current_path().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

// Opaque, never black, varied enough that pieces differ.
std::string WritePicture(int w, int h) {
    plat::Image img;
    img.w = w;
    img.h = h;
    img.argb.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.argb[size_t(y) * size_t(w) + size_t(x)] =
                0xFF000000u | uint32_t(20 + x * 230 / w) << 16 | uint32_t(20 + y * 230 / h) << 8 |
                uint32_t(1 + (x * 7 + y * 13) % 250);
    const std::string path = "picture_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    if (!std::filesystem::exists(path)) {
        EXPECT_TRUE(plat::WritePNG(path, img));
    }
    return path;
}

// A system cut from a w x h picture, in play (sub-state 4).
GAME::PUZZLE_PIECES_SYSTEM* Cut(int w, int h, int min, bool rotation, float distortion) {
    App()->seed = 12345;  // the cut must not depend on what the generator held
    auto* sys = new GAME::PUZZLE_PIECES_SYSTEM();
    EXPECT_TRUE(sys->Init(WritePicture(w, h).c_str(), min, 0, nullptr, rotation, distortion, 3));
    sys->subState = 3;
    EXPECT_EQ(sys->Update(0, 0), 0);
    EXPECT_EQ(sys->subState, 4);
    return sys;
}

std::vector<uint32_t> Texels(const PUZZLE_PIECE* p) {
    JGRAFIX& g = App()->grafix;
    const JINTEX t = p->sprite->quad.tex;
    const uint32_t* texels = g.LockTexture(t);
    std::vector<uint32_t> copy(texels, texels + size_t(g.TextureWidth(t)) * size_t(g.TextureHeight(t)));
    g.UnlockTexture(t);
    return copy;
}

struct Flight {
    int turns, targetX, targetY, startX, startY, flyVX, flyVY;
};

Flight FlightOf(const PUZZLE_PIECE* p) {
    // The start is where the sprite stood when the piece was made; the cut's frame has
    // not moved it yet.
    return {p->trt, p->targetX, p->targetY, int(p->sprite->x), int(p->sprite->y), p->flyVX, p->flyVY};
}

// The fly-in draws of the first grid pieces against a table (speeds too, with `speeds`).
template <size_t N>
void ExpectFlights(const GAME::PUZZLE_PIECES_SYSTEM& sys, const Flight (&want)[N], bool speeds) {
    for (size_t i = 0; i < N; ++i) {
        const Flight f = FlightOf(sys.grid[i]);
        EXPECT_EQ(f.turns, want[i].turns) << i;
        EXPECT_EQ(f.targetX, want[i].targetX) << i;
        EXPECT_EQ(f.targetY, want[i].targetY) << i;
        EXPECT_EQ(f.startX, want[i].startX) << i;
        EXPECT_EQ(f.startY, want[i].startY) << i;
        if (!speeds) continue;
        EXPECT_EQ(f.flyVX, want[i].flyVX) << i;
        EXPECT_EQ(f.flyVY, want[i].flyVY) << i;
    }
}

}  // namespace

TEST_F(PiecesSystem, ConstructionSetsTableAndEmitters) {
    auto* sys = new GAME::PUZZLE_PIECES_SYSTEM();
    EXPECT_EQ(sys->tableLeft, 50);
    EXPECT_EQ(sys->tableTop, 50);
    EXPECT_EQ(sys->tableRight, 974);
    EXPECT_EQ(sys->tableBottom, 718);
    EXPECT_EQ(sys->subState, 0);
    EXPECT_EQ(sys->winState, -1);
    EXPECT_EQ(sys->droppedGroup, -1);
    ASSERT_NE(hintSparkles, nullptr);
    ASSERT_NE(joinBurst, nullptr);
    ASSERT_NE(bulletTrail, nullptr);
    EXPECT_FLOAT_EQ(hintSparkles->sizeFactor, 0.3f);
    EXPECT_EQ(joinBurst->blend, 5);
    EXPECT_EQ(bulletTrail->endColour, 0x00FFFFFFu);
    // Built but never initialised: the destructor copes and clears the emitters.
    EXPECT_EQ(sys->Update(0, 0), 0);
    delete sys;
    EXPECT_EQ(hintSparkles, nullptr);
    EXPECT_EQ(joinBurst, nullptr);
    EXPECT_EQ(bulletTrail, nullptr);
}

// A preview and a new puzzle may be alive at once: each frees its own emitters, and the
// globals never point at freed ones.
TEST_F(PiecesSystem, TwoSystemsKeepTheirOwnEmitters) {
    auto* first = new GAME::PUZZLE_PIECES_SYSTEM();
    auto* second = new GAME::PUZZLE_PIECES_SYSTEM();
    PARTIC_CIRCLE* newest = hintSparkles;
    delete first;
    EXPECT_EQ(hintSparkles, newest);
    ASSERT_NE(joinBurst, nullptr);
    joinBurst->EmitAt(3, 10, 10);
    delete second;
    EXPECT_EQ(hintSparkles, nullptr);
    EXPECT_EQ(bulletTrail, nullptr);
}

TEST_F(PiecesSystem, ResetBeforeAnyPictureOnlyLogs) {
    GAME::PUZZLE_PIECES_SYSTEM sys;
    testing::internal::CaptureStdout();
    sys.Reset(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Piece system reset ...\n state<3 \n");
}

TEST_F(PiecesSystem, InitFitsAndCentresThePicture) {
    struct Case {
        int w, h, fitHeight;
        float scale;
        float x, y;
    };
    const Case cases[] = {
        {600, 400, 0, 1.0f, 512, 384},             // fits: scale kept, centred in 768
        {600, 400, 600, 1.0f, 512, 300},           // 600 - 2 * 38 = 524 >= 400
        {300, 800, 0, 692.0f / 800.0f, 512, 384},  // 768 - 2 * 38 = 692 < 800
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " fit " << c.fitHeight);
        GAME::PUZZLE_PIECES_SYSTEM sys;
        ASSERT_TRUE(sys.Init(WritePicture(c.w, c.h).c_str(), 4, c.fitHeight, nullptr, false, 0.5f, 0));
        EXPECT_FLOAT_EQ(sys.picture->sx, c.scale);
        EXPECT_FLOAT_EQ(sys.maskSprite->sx, c.scale);
        EXPECT_FLOAT_EQ(sys.picture->x, c.x);
        EXPECT_FLOAT_EQ(sys.picture->y, c.y);
        EXPECT_EQ(App()->grafix.TextureSize(sys.maskSprite->quad.tex), std::make_pair(c.w, c.h));
        EXPECT_EQ(sys.ImgAdr, WritePicture(c.w, c.h));
    }
}

// A picture that does not load must not be cut as the 8 x 8 default texture.
TEST_F(PiecesSystem, InitRefusesAMissingPicture) {
    GAME::PUZZLE_PIECES_SYSTEM sys;
    EXPECT_FALSE(sys.Init("no_such_picture.png", 5, 0, nullptr, false, 0.5f, 0));
    sys.subState = 3;
    sys.Update(0, 0);
    EXPECT_TRUE(sys.pieces.empty());
}

TEST_F(PiecesSystem, PreviewStepsToCutPending) {
    GAME::PUZZLE_PIECES_SYSTEM sys;
    ASSERT_TRUE(sys.Init(WritePicture(600, 400).c_str(), 4, 0, nullptr, false, 0.5f, 0));
    sys.subState = 2;
    sys.DrawCutPattern(0xFFFFFFFF, 1, nullptr);
    EXPECT_EQ(sys.cols, 6);
    EXPECT_EQ(sys.rows, 4);
    EXPECT_EQ(sys.Update(0, 0), 0);
    EXPECT_EQ(sys.subState, 3);
    EXPECT_TRUE(sys.pieces.empty());
}

TEST_F(PiecesSystem, CutOfTheWorkedPicture) {
    auto* sys = Cut(1024, 768, 5, false, 1.0f);
    ASSERT_EQ(sys->pieces.size(), 35u);
    EXPECT_EQ(sys->cols, 7);
    EXPECT_EQ(sys->rows, 5);
    EXPECT_EQ(sys->typeborder, 0);
    EXPECT_EQ(sys->winSparkles, 12);
    EXPECT_FLOAT_EQ(sys->borderRunInterval, 0.08f);
    for (int i = 0; i < 35; ++i) {
        const PUZZLE_PIECE* p = sys->grid[size_t(i)];
        EXPECT_EQ(p->col, i % 7);
        EXPECT_EQ(p->row, i / 7);
        EXPECT_EQ(p->cellW, 146);
        EXPECT_EQ(p->cellH, 154);
        EXPECT_EQ(p->border != 0, p->col == 0 || p->col == 6 || p->row == 0 || p->row == 4);
        EXPECT_EQ(App()->grafix.TextureSize(p->sprite->quad.tex), std::make_pair(297, 305));
    }
    EXPECT_EQ(sys->pieces.front(), sys->grid[0]);  // cell (0, 0) on top of the pile
    EXPECT_EQ(sys->grid[0]->sprite->imageWidth, 297);
    EXPECT_EQ(sys->grid[34]->sprite->imageHeight, 305);

    // The fly-in draws: target x, target y, start angle, speed per cell, from seed 0.
    const Flight want[] = {{0, 685, 261, 559, -326, 94, 441},
                           {0, 607, 164, 747, 1055, -91, -583},
                           {0, 724, 467, 427, 1090, 158, -331}};
    ExpectFlights(*sys, want, true);
    // Four draws a cell: the generator stands 140 steps on from seed 0.
    uint32_t seed = 0;
    for (int i = 0; i < 140; ++i) RandomInt(&seed, 0, 1, 0);
    EXPECT_EQ(App()->seed, seed);

    // Cutting again must not add a second set of pieces.
    sys->Narezator();
    EXPECT_EQ(sys->pieces.size(), 35u);
    EXPECT_EQ(sys->grid.size(), 35u);
    delete sys;
}

TEST_F(PiecesSystem, TurningOnAddsOneDrawPerCell) {
    auto* sys = Cut(1024, 768, 5, true, 1.0f);
    const Flight want[] = {{3, 542, 204, 897, -214, 0, 0}, {3, 198, 303, -142, 665, 0, 0}, {1, 471, 491, 401, 1087, 0, 0}};
    ExpectFlights(*sys, want, false);
    uint32_t seed = 0;
    for (int i = 0; i < 175; ++i) RandomInt(&seed, 0, 1, 0);
    EXPECT_EQ(App()->seed, seed);
    delete sys;
}

// Saves restore a puzzle by cutting the same picture again: same texels, same records.
TEST_F(PiecesSystem, SamePictureAndOptionsCutIdentically) {
    auto* a = Cut(800, 600, 7, true, 0.6f);
    auto* b = Cut(800, 600, 7, true, 0.6f);
    ASSERT_EQ(a->grid.size(), b->grid.size());
    for (size_t i = 0; i < a->grid.size(); ++i) {
        const Flight fa = FlightOf(a->grid[i]), fb = FlightOf(b->grid[i]);
        EXPECT_EQ(fa.turns, fb.turns);
        EXPECT_EQ(fa.targetX, fb.targetX);
        EXPECT_EQ(fa.startY, fb.startY);
        EXPECT_EQ(fa.flyVX, fb.flyVX);
        EXPECT_TRUE(Texels(a->grid[i]) == Texels(b->grid[i])) << "piece " << i;
    }
    delete a;
    delete b;
}

// The cut hands each piece texture the bounds of its texels that are not 0, as measuring the
// finished texture finds them, so sprite draws leave out exactly the empty margins.
TEST_F(PiecesSystem, PieceTexturesKnowTheirContent) {
    auto* sys = Cut(800, 600, 9, true, 1.0f);
    ASSERT_FALSE(sys->grid.empty());
    for (size_t i = 0; i < sys->grid.size(); ++i) {
        const JINTEX t = sys->grid[i]->sprite->quad.tex;
        ASSERT_TRUE(t->contentKnown) << "piece " << i;
        const plat::gpu::Texture::Rect known = t->content;
        Texels(sys->grid[i]);  // reading the texels locks them, which forgets the bounds
        JGRAFIX::MeasureContent(t);
        EXPECT_EQ(known.x0, t->content.x0) << "piece " << i;
        EXPECT_EQ(known.y0, t->content.y0) << "piece " << i;
        EXPECT_EQ(known.x1, t->content.x1) << "piece " << i;
        EXPECT_EQ(known.y1, t->content.y1) << "piece " << i;
    }
    delete sys;
}

// One cell wider than the table, and a grid of a single cell: no division by zero, no
// landing spot off the table's left edge, no ring to run along.
TEST_F(PiecesSystem, SingleCellWiderThanTheTable) {
    auto* sys = Cut(1000, 700, 1, false, 0.0f);
    ASSERT_EQ(sys->grid.size(), 1u);
    const PUZZLE_PIECE* p = sys->grid[0];
    EXPECT_EQ(p->targetX, sys->tableLeft + 500);
    EXPECT_GE(p->targetY, sys->tableTop + 350);
    EXPECT_FLOAT_EQ(sys->borderRunInterval, 0.8f);
    // The whole picture is in the one piece.
    int opaque = 0;
    for (uint32_t t : Texels(p)) opaque += (t >> 24) == 255;
    EXPECT_GE(opaque, 998 * 698);
    delete sys;
}

TEST_F(PiecesSystem, SolvedIsReportedOnce) {
    auto* sys = Cut(400, 300, 3, false, 0.5f);
    sys->Reset(0);
    sys->winState = -2;
    sys->regF = 1;
    EXPECT_EQ(sys->Update(0, 0), 0x36);
    EXPECT_EQ(sys->Update(0, 0), 1);
    EXPECT_EQ(sys->Update(0, 0), 1);
    delete sys;
}

TEST_F(PiecesSystem, ResetInPlayLaysOutTableAndPicture) {
    auto* sys = Cut(400, 300, 3, false, 0.5f);
    testing::internal::CaptureStdout();
    sys->Reset(0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "Piece system reset ...\n state=4 \nReset ok\n");
    EXPECT_FLOAT_EQ(sys->picture->x, 512);
    EXPECT_FLOAT_EQ(sys->picture->y, 384);
    EXPECT_FLOAT_EQ(sys->tableSprite->x, 512);
    EXPECT_FLOAT_EQ(sys->tableSprite->y, 384);
    delete sys;
}

// ---- the piece record ----

namespace {

struct Piece {
    PUZZLE_PIECE rec;
    explicit Piece(int turns, bool fixed = false) {
        App();
        const CUT_POINT square[4] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
        auto* head = new OUTLINE_POINT;
        MakePointList(square, head, 4);
        rec.SetOutline(head);
        JINTEX t = App()->grafix.TextureCreate(8, 8);
        rec.Setup({t, 1, 2, 100, 100, 20, 20, 100, 100, turns, false});
        rec.fixed = fixed ? 1 : 0;
    }
    ~Piece() { FreePiece(&rec); }
    // Outline points in list order.
    std::vector<std::pair<float, float>> Outline() const {
        std::vector<std::pair<float, float>> v;
        for (const OUTLINE_POINT* n = rec.outline->next; n; n = n->next) v.push_back({n->x, n->y});
        return v;
    }
};

}  // namespace

TEST(PuzzlePiece, OutlineListIsReversedAndIndexed) {
    Piece p(0);
    const OUTLINE_POINT* n = p.rec.outline->next;
    EXPECT_EQ(n->index, 3);
    EXPECT_FLOAT_EQ(n->x, -10);
    EXPECT_FLOAT_EQ(n->y, 10);
}

TEST(PuzzlePiece, SetupTurnsTheOutlineWithTheSprite) {
    Piece p(2);
    EXPECT_FLOAT_EQ(p.rec.sprite->angle, 3.1415927f);
    EXPECT_EQ(p.rec.trt, 2);
    EXPECT_FLOAT_EQ(p.rec.alpha, 1.0f);
    // (-10, 10) turned by a half turn.
    EXPECT_NEAR(p.Outline()[0].first, 10, 1e-4);
    EXPECT_NEAR(p.Outline()[0].second, -10, 1e-4);
}

TEST(PuzzlePiece, QuarterTurnOutlineAtOnceRecordAtTheEnd) {
    Piece p(0);
    p.rec.RotateAround(110, 100);
    EXPECT_EQ(p.rec.trt, 0);
    EXPECT_FLOAT_EQ(p.Outline()[0].first, -10);  // (-10, 10) -> (-10, -10)
    EXPECT_FLOAT_EQ(p.Outline()[0].second, -10);
    for (int i = 0; i < 200 && p.rec.spin > 0; ++i) {
        p.rec.spin += 0.1f;
        p.rec.RotateQuarterStep();
    }
    EXPECT_EQ(p.rec.trt, 1);
    EXPECT_EQ(p.rec.spin, 0);
    // (100, 100) about (110, 100): dx = -10, dy = 0 -> (110, 90).
    EXPECT_FLOAT_EQ(p.rec.sprite->x, 110);
    EXPECT_FLOAT_EQ(p.rec.sprite->y, 90);
    EXPECT_EQ(p.rec.targetX, 110);
    EXPECT_EQ(p.rec.targetY, 90);

    for (int turn = 0; turn < 3; ++turn) {
        p.rec.RotateAround(110, 90);
        while (p.rec.spin > 0) {
            p.rec.spin += 0.25f;
            p.rec.RotateQuarterStep();
        }
    }
    EXPECT_EQ(p.rec.trt, 0);
    EXPECT_EQ(p.rec.sprite->angle, 0.0f);
    EXPECT_FLOAT_EQ(p.Outline()[0].first, -10);
    EXPECT_FLOAT_EQ(p.Outline()[0].second, 10);
}

TEST(PuzzlePiece, FixedPieceDoesNotTurn) {
    Piece p(0, true);
    p.rec.RotateAround(0, 0);
    EXPECT_EQ(p.rec.spin, 0);
    EXPECT_FLOAT_EQ(p.Outline()[0].first, -10);
    EXPECT_FLOAT_EQ(p.Outline()[0].second, 10);
}

TEST(PuzzlePiece, MoveTruncatesTheTarget) {
    Piece p(0);
    p.rec.MoveBy(0.7f, -0.7f);
    EXPECT_EQ(p.rec.targetX, 100);
    EXPECT_EQ(p.rec.targetY, 99);
    EXPECT_FLOAT_EQ(p.rec.sprite->x, 100.7f);
}

TEST(PuzzlePiece, InRectAndPointInPolygon) {
    Piece p(0);
    struct Case {
        int x1, y1, x2, y2;
        float alpha;
        bool in;
    };
    const Case cases[] = {
        {50, 50, 150, 150, 1.0f, true},  {150, 150, 50, 50, 1.0f, true},   // corners in any order
        {100, 50, 150, 150, 1.0f, false},                                  // centre on the edge
        {50, 50, 150, 150, 0.99f, false},                                  // fading
    };
    for (const Case& c : cases) {
        p.rec.alpha = c.alpha;
        EXPECT_EQ(p.rec.InRect(c.x1, c.y1, c.x2, c.y2), c.in) << c.x1 << "," << c.y1 << " a " << c.alpha;
    }
    EXPECT_TRUE(PointInPolygon(p.rec.outline, 100, 100, 100, 100));
    EXPECT_TRUE(PointInPolygon(p.rec.outline, 100, 100, 109, 95));
    EXPECT_FALSE(PointInPolygon(p.rec.outline, 100, 100, 111, 100));
    EXPECT_FALSE(PointInPolygon(p.rec.outline, 100, 100, 100, 120));
}

// After the cut the mask holds the cut lines as value 0 on opaque white, exactly as
// filling it and drawing the pattern in colour 0 would leave it.
TEST_F(PiecesSystem, MaskAfterTheCutHoldsTheLinesAsZero) {
    auto* sys = Cut(800, 600, 9, false, 1.0f);
    JGRAFIX& g = App()->grafix;
    const JINTEX mask = sys->maskSprite->quad.tex;
    const uint32_t* texels = g.LockTexture(mask);
    const std::vector<uint32_t> got(texels, texels + size_t(800) * size_t(600));
    g.UnlockTexture(mask);
    std::vector<uint32_t> drawn(got.size(), 0xFFFFFFFF);
    std::vector<CUT_CELL> cells(size_t(sys->cols) * size_t(sys->rows));
    BuildCutPattern(800, 600, 9, 1.0f, cells.data(), drawn.data(), 0);
    size_t differing = 0;
    for (size_t i = 0; i < got.size(); ++i) differing += got[i] != drawn[i];
    EXPECT_EQ(differing, 0u);
    delete sys;
}

// The hover test's quick rejection of far pieces gives the answer of testing every outline:
// pieces cut with turns (some of them turned again since), over a grid of points on the table.
TEST_F(PiecesSystem, PieceAtPointMatchesTestingEveryOutline) {
    auto* sys = Cut(320, 240, 5, true, 1.0f);
    for (size_t i = 0; i < sys->grid.size(); ++i) {
        PUZZLE_PIECE* p = sys->grid[i];
        p->sprite->x = float(p->targetX);
        p->sprite->y = float(p->targetY);
        if (i % 3 == 0) p->RotateAround(p->sprite->x + 5, p->sprite->y);
    }
    int hits = 0;
    for (int y = -20; y < 800; y += 3)
        for (int x = -20; x < 1100; x += 3) {
            int expected = 0;
            for (size_t i = 0; i < sys->pieces.size() && expected == 0; ++i) {
                const PUZZLE_PIECE* p = sys->pieces[i];
                if (PointInPolygon(p->outline, int(p->sprite->x), int(p->sprite->y), x, y))
                    expected = int(i) + 1;
            }
            ASSERT_EQ(sys->PieceAtPoint(x, y), expected) << x << "," << y;
            hits += expected != 0;
        }
    EXPECT_GT(hits, 1000);
    delete sys;
}
