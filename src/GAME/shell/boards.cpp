#include "GAME/shell/boards.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cmath>

#include "GAME/data/profile.h"
#include "GAME/data/scores.h"
#include "GAME/data/tables.h"
#include "GAME/shell/dialogs.h"
#include "GAME/shell/loading.h"
#include "GAME/shell/puzzle.h"
#include "GAME/shell/settings_screen.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "ST/slider.h"
#include "ST/sound.h"
#include "platform/files.h"
#include "platform/system.h"

using namespace settings_ui;

namespace {

enum : int { VK_RETURN = 13 };

constexpr int kScoreRowsShown = 3;
// A score row's thumbnail, on its long side.
constexpr int kThumbnailSide = 130;
constexpr int kLiderRowsShown = 5;
// A name is centred between the place circle and the score column, within this width.
constexpr int kLiderNameWidth = 300;

// 0 .. INT32_MAX, truncated toward zero; not-a-number is 0.
int32_t SaneCount(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= double(INT32_MAX)) return INT32_MAX;
    return int32_t(v);
}

JVSLIDER_E* MakeScrollBar() { return new JVSLIDER_E(chSlider, chSliderMinus, chSliderPlus); }

// The OK button of both boards: centred, a quarter of it hanging below the window's bottom edge.
JBUTTONMAP4* MakeBoardOk(const JSPRITE& window) {
    auto* ok = new JBUTTONMAP4(chOkButton);
    ok->x = float(JGAMENAME->centreX);
    ok->y = float(int(double(JGAMENAME->centreY) + 0.5 * double(window.quad.v[1].y - window.quad.v[0].y) -
                      0.25 * double(ok->quad.v[1].y - ok->quad.v[0].y)));
    return ok;
}

// OK clicked or Return pressed in this frame.
bool CloseAsked(JBUTTONMAP4* ok) {
    if (ok->Update(0, 0.0f) == 1 || KeyNow(VK_RETURN)) {
        JSOUND::Play(sndButtonPress);
        return true;
    }
    return false;
}

// Scroll bar step: with more rows than shown, the bar moves the first row.
void Scroll(JVSLIDER_E* bar, size_t rows, int shown, int32_t& firstRow) {
    if (rows <= size_t(shown)) return;
    if (bar->Update(0, 0.0f)) firstRow = int32_t(bar->value);
}

int Shown(size_t rows, int32_t firstRow, int page) {
    const int64_t left = int64_t(rows) - firstRow;
    return int(std::max<int64_t>(0, std::min<int64_t>(left, page)));
}

}  // namespace

WIN_RECORD ScoreRecord(const SCORE_ROW& row) {
    WIN_RECORD r;
    r.score = SaneCount(double(row.score));
    r.pieces = SaneCount(double(row.count));
    // The file's time as the float it was written from, then whole seconds.
    const int32_t t = SaneCount(double(float(row.time)));
    r.minutes = t / 60;
    r.seconds = t - 60 * r.minutes;
    return r;
}

void SortLiderRows(std::vector<LIDER_ROW>& rows) {
    // Stable: players with equal scores keep the order their folders were listed in.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const LIDER_ROW& a, const LIDER_ROW& b) { return a.score > b.score; });
}

namespace GAME {

// ---- score board ----

ITEM_SCORE::~ITEM_SCORE() {
    delete thumbnail;
    delete record;
}

void ITEM_SCORE::EnsureThumbnail() {
    if (thumbnail) return;
    thumbnail = new JSPRITE(thumbnailFailed ? JINNAME->GetDefaultTexture()
                                            : SCORE_BOARD::GetThumbnail(face.c_str()));
    const int w = thumbnail->imageWidth, h = thumbnail->imageHeight;
    if (w > 0 && h > 0) {
        if (w > h)
            thumbnail->SetSize(kThumbnailSide, int(double(kThumbnailSide) * h / w));
        else
            thumbnail->SetSize(int(double(kThumbnailSide) * w / h), kThumbnailSide);
    }
    thumbnail->SetAnchor(0);
}

void ITEM_SCORE::LetGoThumbnail() {
    delete thumbnail;
    thumbnail = nullptr;
}

int ITEM_SCORE::Draw(int y) {
    EnsureThumbnail();
    // A damaged entry is tried once: its row keeps the default texture, even scrolled back.
    if (thumbnail->quad.tex && thumbnail->quad.tex->remakeFailed) {
        thumbnailFailed = true;
        LetGoThumbnail();
        EnsureThumbnail();
    }
    const int yy = y;
    if (fontBig) {
        if (fontBig->page) fontBig->page->quad.colour = uint32_t(iFontMainColor);
        fontBig->align = FONT_CENTRE;
        fontBig->DrawPrintf(int(x - 250.0f), yy, "%i.", number);
    }
    const float tw = thumbnail->quad.v[3].x - thumbnail->quad.v[0].x;
    const float th = thumbnail->quad.v[1].y - thumbnail->quad.v[0].y;
    JINNAME->SetFilter(true);
    if (whiteSplain) {
        whiteSplain->SetSize(int(tw + 10.0f), int(th + 10.0f));
        whiteSplain->SetAnchor(0);
        whiteSplain->DrawAt(x - 125.0f, float(yy));
    }
    thumbnail->DrawAt(x - 125.0f, float(yy));
    JINNAME->SetFilter(false);
    if (font) {
        const int tx = int(x + 10.0f);
        if (font->page) font->page->quad.colour = uint32_t(iFontMainColor);
        font->align = FONT_LEFT_MIDDLE;
        font->DrawPrintf(tx, yy - 30, chTEXT_SCORE_BOARD_ITEM_SCORE, record->score);
        font->align = FONT_LEFT_MIDDLE;
        font->DrawPrintf(tx, yy, chTEXT_SCORE_BOARD_ITEM_PIECE, record->pieces);
        font->align = FONT_LEFT_MIDDLE;
        font->DrawPrintf(tx, yy + 30, chTEXT_SCORE_BOARD_ITEM_TIME, 2, record->minutes, 2, record->seconds);
    }
    return 1;
}

SCORE_BOARD::SCORE_BOARD(JFONT* f) : JSPRITE(chWindow), font(f) {
    x = float(JGAMENAME->centreX);
    y = float(JGAMENAME->centreY);
    header = new JSPRITE(chWindowScores);
    header->x = float(int(double(x) + 264.0));
    header->y = float(int(double(y) - 0.3 * double(imageHeight)));
    scrollBar = MakeScrollBar();
    scrollBar->SetLength(420.0f);
    scrollBar->SetPosition(x + 320.0f, header->y + 40.0f);
    okButton = MakeBoardOk(*this);
}

SCORE_BOARD::~SCORE_BOARD() {
    delete scrollBar;
    delete okButton;
    delete header;
    for (ITEM_SCORE* item : items) delete item;
}

JINTEX SCORE_BOARD::GetThumbnail(const char* face) {
    const int side = int(std::ceil(float(kThumbnailSide) * JINNAME->ViewScale()));
    return JINNAME->TextureLoadZip(chPrePack, face, PACK_PASSWORD, true, side, side);
}

void SCORE_BOARD::AddItem(WIN_RECORD* record, const char* face) {
    auto* item = new ITEM_SCORE();
    item->record = record;
    item->font = font;
    item->face = face ? face : "";
    items.push_back(item);
    item->number = int32_t(items.size());
    item->x = x;
    scrollBar->maximum = float(items.size()) - float(kScoreRowsShown);
}

void SCORE_BOARD::AddRows(const std::string& bytes) {
    const SCORES_READ read = ParseBoardScores(bytes);
    if (!read.whole)
        plat::LogLine("Score board: the scores file is damaged; " + std::to_string(read.rows.size()) +
                      " whole rows read");
    for (const SCORE_ROW& row : read.rows) AddItem(new WIN_RECORD(ScoreRecord(row)), row.face.c_str());
}

int SCORE_BOARD::ShownRows() const { return Shown(items.size(), firstRow, kScoreRowsShown); }

int SCORE_BOARD::Update(int, float) {
    if (CloseAsked(okButton)) return BOARD_CLOSED;
    Scroll(scrollBar, items.size(), kScoreRowsShown, firstRow);
    return BOARD_OPEN;
}

int SCORE_BOARD::Draw(int) {
    if (blackSplain) blackSplain->Draw(0);
    JSPRITE::Draw(0);
    header->Draw(0);
    DrawLabel(fontBig, FONT_CENTRE, int(x), int(header->y - 30.0f), chTEXT_SCORE_BOARD_HEADER);
    okButton->Draw(0);
    scrollBar->Draw(0);
    // Only the rows shown keep their thumbnails: a long file scrolled through costs one screen.
    for (int32_t i = drawnFirst; i < drawnFirst + kScoreRowsShown && size_t(i) < items.size(); ++i)
        if (i < firstRow || i >= firstRow + kScoreRowsShown) items[size_t(i)]->LetGoThumbnail();
    drawnFirst = firstRow;
    const int shown = ShownRows();
    for (int k = 0; k < shown; ++k)
        items[size_t(firstRow + k)]->Draw(int(header->y + 80.0f + 140.0f * float(k)));
    return 1;
}

// ---- leader board ----

LIDER_BOARD::LIDER_BOARD(JFONT* f) : JSPRITE(chWindow), font(f) {
    plat::LogLine("LIDER_BARD::LIDER_BARD() ");
    x = float(JGAMENAME->centreX);
    y = float(JGAMENAME->centreY);
    back = new JSPRITE(chLidersBack);
    back->x = float(int(double(x) + 55.0));
    back->y = float(int(double(y) - 0.35 * double(imageHeight)));
    table = new JSPRITE(chLidersTable);
    table->x = float(int(x));
    table->y = float(int(back->y + 100.0f));
    scrollBar = MakeScrollBar();
    scrollBar->SetLength(5.0f * float(table->imageHeight));
    scrollBar->SetPosition(x + float(table->imageWidth) / 1.8f, back->y + 80.0f);
    underTable = new JSPRITE(chLidersUnderTable);
    okButton = MakeBoardOk(*this);
    firstRow = 0;
    plat::LogLine("LIDER_BARD::LIDER_BARD() OK");
}

LIDER_BOARD::~LIDER_BOARD() {
    delete scrollBar;
    delete okButton;
    delete back;
    delete table;
    delete underTable;
}

void LIDER_BOARD::AddRow(const LIDER_ROW& row) {
    rows.push_back(row);
    scrollBar->maximum = float(rows.size()) - float(kLiderRowsShown);
    SortRows();
}

int LIDER_BOARD::ShownRows() const { return Shown(rows.size(), firstRow, kLiderRowsShown); }

int LIDER_BOARD::Update(int, float) {
    if (CloseAsked(okButton)) return BOARD_CLOSED;
    Scroll(scrollBar, rows.size(), kLiderRowsShown, firstRow);
    return BOARD_OPEN;
}

int LIDER_BOARD::Draw(int) {
    if (blackSplain) blackSplain->Draw(0);
    JSPRITE::Draw(0);
    back->Draw(0);
    DrawLabel(fontBig, FONT_CENTRE, int(x), int(back->y - 10.0f), chTEXT_LIDER_BOARD_HEADER);
    okButton->Draw(0);
    scrollBar->Draw(0);
    const float th = table->quad.v[1].y - table->quad.v[0].y;
    auto slotY = [&](int k) { return table->y + float(k) * (th + 5.0f); };
    for (int k = 0; k < kLiderRowsShown; ++k) {
        if (firstRow + k + 1 <= 3) underTable->DrawAt(x, slotY(k));
        table->DrawAt(x, slotY(k));
    }
    if (!font) return 1;
    const int shown = ShownRows();
    for (int k = 0; k < shown; ++k) {
        const size_t i = size_t(firstRow + k);
        const int ry = int(slotY(k));
        if (font->page) font->page->quad.colour = uint32_t(iFontMainColor);
        font->align = FONT_CENTRE;
        font->DrawPrintf(int(table->x - 260.0f), ry, "%i", int(i + 1));
        font->align = FONT_CENTRE;
        font->DrawTextFitted(int(table->x - 78.0f), ry, rows[i].name.c_str(), kLiderNameWidth);
        font->align = FONT_CENTRE;
        font->DrawPrintf(int(table->x + 190.0f), ry, "%i", rows[i].score);
    }
    return 1;
}

}  // namespace GAME

// ---- the controller's side ----

namespace GAME {

void PUZZLE::ToggleScoreBoard() {
    if (Close(scoreBoard)) return;
    {
        PACK_SCOPE gui(chGuiPack);
        scoreBoard = std::make_unique<SCORE_BOARD>(fontMain);
    }
    const std::string folder = profile ? profile->PlayerFolder() : std::string();
    std::string bytes;
    if (!folder.empty() && chProgressFile && plat::ReadAll(folder + chProgressFile, bytes, plat::kMaxDataFileBytes))
        scoreBoard->AddRows(bytes);
    // The rows on show, for the log.
    char line[160];
    std::snprintf(line, sizeof line, "Score board: %zu rows", scoreBoard->items.size());
    plat::LogLine(line);
    for (int k = 0; k < scoreBoard->ShownRows(); ++k) {
        const ITEM_SCORE* item = scoreBoard->items[size_t(k)];
        std::snprintf(line, sizeof line, "Score row %d %.80s %d %d %02d:%02d", item->number, item->face.c_str(),
                      item->record->score, item->record->pieces, item->record->minutes, item->record->seconds);
        plat::LogLine(line);
    }
    LogLayoutTarget("boardOk", scoreBoard->okButton->x, scoreBoard->okButton->y);
}

void PUZZLE::ToggleLiderBoard() {
    if (Close(liderBoard)) return;
    {
        PACK_SCOPE gui(chGuiPack);
        liderBoard = std::make_unique<LIDER_BOARD>(fontMain);
    }
    if (profile) {
        profile->ListSubFolders();
        for (const JFOLDER_NODE* n = profile->folders; n; n = n->next) {
            if (!n->name) continue;
            const int score = profile->ReadPlayerScore(n->name);
            if (score == -1) continue;
            liderBoard->AddRow(LIDER_ROW{n->name, score});
        }
    }
    for (int k = 0; k < liderBoard->ShownRows(); ++k)
        plat::LogLine("Leader " + std::to_string(k + 1) + " " + liderBoard->rows[size_t(k)].name + " " +
                      std::to_string(liderBoard->rows[size_t(k)].score));
    LogLayoutTarget("boardOk", liderBoard->okButton->x, liderBoard->okButton->y);
}

bool PUZZLE::UpdateScoreBoards() {
    if (liderBoard) {
        if (liderBoard->Update(0, 0.0f) == BOARD_CLOSED) ToggleLiderBoard();
        return true;
    }
    if (scoreBoard) {
        if (scoreBoard->Update(0, 0.0f) == BOARD_CLOSED) ToggleScoreBoard();
        return true;
    }
    return false;
}

void PUZZLE::DrawScoreBoards() {
    if (scoreBoard) scoreBoard->Draw(0);
    if (liderBoard) liderBoard->Draw(0);
}

}  // namespace GAME
