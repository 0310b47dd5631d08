#include "GAME/shell/win_dialog.h"

#include <memory>

#include "GAME/data/profile.h"
#include "GAME/data/settings_record.h"
#include "GAME/data/tables.h"
#include "GAME/play/pieces_system.h"
#include "GAME/shell/loading.h"
#include "GAME/shell/puzzle.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "ST/sound.h"
#include "platform/system.h"

namespace {

constexpr int kReturn = 13;

float Step() {
    return JGAMENAME ? JGAMENAME->timer.GetDelta() : 0.0f;
}

int CentreX() {
    return JGAMENAME ? JGAMENAME->centreX : 0;
}
int CentreY() {
    return JGAMENAME ? JGAMENAME->centreY : 0;
}

// Sets a font's alignment and colour for one text and draws it; the colour stays until the
// caller restores it.
template <class... Args>
void Text(JFONT* font, int align, int x, int y, const char* format, Args... args) {
    if (!font || !format) return;
    font->align = align;
    font->DrawPrintf(x, y, format, args...);
}

}  // namespace

namespace GAME {

JDIALOGWIN::JDIALOGWIN(const char* window, WIN_RECORD* rec, const DIALOG_PLATES& plates)
    : JSPRITE(window), record(rec), plates(plates), input(JINPUTNAME) {
    plat::LogLine("JDIALOGWIN::JDIALOGWIN()");
    const float cx = float(CentreX()), cy = float(CentreY());
    x = cx;
    y = cy;
    const float h = float(imageHeight);

    plate = new JSPRITE(chComplit);
    plate->SetAnchor(5);
    plate->x = float(int(cx));
    plate->y = float(int(cy - 0.25f * h));

    okButton = new BUTTONACT(chOkButton, static_cast<BUTTONACT::Callback>(nullptr));
    okButton->x = float(int(x));
    okButton->y = float(int(y + 0.5f * h - 0.25f * float(okButton->imageHeight)));

    if (record->AnyTrophy()) {
        plate->x = float(int(x));
        plate->y = float(int(y - h / 3.0f));
    }

    PACK_SCOPE icons(chTrofeiPack);
    for (int f = 0; f < TROPHY_FAMILIES; ++f) {
        const int level = record->Trophy(f);
        if (level == 0) continue;
        const std::string name = TrophyIconName(f, level);
        plat::LogLine(name);
        auto* t = new TROFEI(name.c_str(), 1);
        t->text = TrophyTitle(f);
        t->font = fontMain;
        trophies.push_back(t);
    }
    const auto offsets = WinTrophyOffsets(int(trophies.size()));
    for (size_t i = 0; i < trophies.size() && i < offsets.size(); ++i) {
        trophies[i]->x = float(int(x + float(offsets[i].first)));
        trophies[i]->y = float(int(y + float(offsets[i].second)));
    }
    plat::LogLine("JDIALOGWIN::JDIALOGWIN()   OK");
}

JDIALOGWIN::~JDIALOGWIN() {
    plat::LogLine("JDIALOGWIN::~JDIALOGWIN()");
    delete okButton;
    delete plate;
    delete record;
    for (TROFEI* t : trophies) delete t;
    trophies.clear();
    plat::LogLine("JDIALOGWIN::~JDIALOGWIN()  OK");
}

int JDIALOGWIN::Update(int, float) {
    const bool ok = okButton->Update(0, 0.0f) != 0;
    if (ok || input->Key(kReturn) == 1) {
        JSOUND::Play(sndButtonPress);
        return -1;
    }
    const float step = Step();
    for (TROFEI* t : trophies) t->UpdateHover(input, step);
    return 0;
}

int JDIALOGWIN::Draw(int) {
    if (plates.dim) plates.dim->Draw(0);
    JSPRITE::Draw(0);
    plate->Draw(0);
    const int px = int(plate->x), py = int(plate->y);
    const uint32_t colour = uint32_t(iFontMainColor);
    const uint32_t savedMain = fontMain && fontMain->page ? fontMain->page->quad.colour : 0;
    const uint32_t savedBig = fontBig && fontBig->page ? fontBig->page->quad.colour : 0;
    if (fontMain && fontMain->page) fontMain->page->quad.colour = colour;
    if (fontBig && fontBig->page) fontBig->page->quad.colour = colour;

    Text(fontMain, FONT_CENTRE, px - 130, py + 20, chTEXT_DIALOG_WIN_COUNT_PIECE);
    Text(fontMain, FONT_CENTRE, px + 130, py + 20, chTEXT_DIALOG_WIN_SCORE);
    Text(fontBig, FONT_RIGHT_MIDDLE, px - 110, py + 85, "%ix", record->pieces);
    JSPRITE* rot = record->rotation ? plates.rotYes : plates.rotNo;
    if (rot && plates.rotYes) {
        rot->SetSize(plates.rotYes->imageWidth, plates.rotYes->imageHeight);
        rot->SetAnchor(7);
        rot->DrawAt(float(px - 110), float(py + 90));
    }
    Text(fontBig, FONT_CENTRE, px + 130, py + 85, "%i", record->score);
    Text(fontMain, FONT_CENTRE, px, py + 230, chTEXT_DIALOG_WIN_TIME);
    const std::string time = PlayTimeText(*record);
    Text(fontBig, FONT_CENTRE, px, py + 175, time.c_str());
    okButton->Draw(0);
    Text(fontBig, FONT_CENTRE, int(x), py - 35, chTEXT_DIALOG_WIN_HEADER_1);

    if (fontMain && fontMain->page) fontMain->page->quad.colour = savedMain;
    if (fontBig && fontBig->page) fontBig->page->quad.colour = savedBig;

    for (TROFEI* t : trophies) t->Draw(0);
    for (TROFEI* t : trophies)
        if (t->hover) t->DrawTooltip(CentreX(), CentreY());
    return 0;
}

}  // namespace GAME

namespace JIN {

TROFEI_PANEL::TROFEI_PANEL(JFONT* tipFont, const uint8_t* levels, const DIALOG_PLATES& plates)
    : JSPRITE(chWindow), font(tipFont), plates(plates), input(JINPUTNAME) {
    const int cx = CentreX(), cy = CentreY();
    x = float(cx);
    y = float(cy);
    const float h = float(imageHeight);

    back = new JSPRITE(chTrophyBack);
    back->x = float(cx);
    back->y = float(cy - 230);
    okButton = new JBUTTONMAP4(chOkButton);
    okButton->x = float(cx);
    okButton->y = float(int(float(cy) + 0.5f * h - 0.25f * float(okButton->imageHeight)));
    magnifier = new JSPRITE(chTrophyMagnifer);
    magnifier->x = float(cx - 80);
    magnifier->y = float(int(float(cy) + 0.5f * h - 60.0f));

    PACK_SCOPE icons(chTrofeiPack);
    for (int f = 0; f < TROPHY_FAMILIES; ++f) {
        const int level = levels ? levels[f] : 0;
        const std::string name = TrophyIconName(f, level >= 1 ? level : 1);
        if (level >= 1) plat::LogLine(name);
        auto* t = new TROFEI(name.c_str(), 0);
        // A trophy not won yet shows its first level faintly.
        if (level < 1) t->quad.colour = 0x33FFFFFFu;
        t->text = TrophyDescription(f);
        t->font = font;
        const auto [tx, ty] = PanelTrophyPosition(f, cx, cy, t->imageWidth);
        t->x = float(tx);
        t->y = float(ty);
        trophies.push_back(t);
    }
}

TROFEI_PANEL::~TROFEI_PANEL() {
    delete okButton;
    delete back;
    delete magnifier;
    for (TROFEI* t : trophies) delete t;
}

int TROFEI_PANEL::Update(int, float) {
    const float step = Step();
    for (TROFEI* t : trophies) t->UpdateHover(input, step);
    if (okButton->Update(0, 0.0f) == 1 || input->Key(kReturn) == 1) {
        JSOUND::Play(sndButtonPress);
        return -1;
    }
    return 0;
}

int TROFEI_PANEL::Draw(int) {
    const int cx = CentreX(), cy = CentreY();
    if (plates.dim) plates.dim->Draw(0);
    JSPRITE::Draw(0);
    back->Draw(0);
    magnifier->Draw(0);
    okButton->Draw(0);
    if (fontBig && fontBig->page) {
        const uint32_t saved = fontBig->page->quad.colour;
        fontBig->page->quad.colour = uint32_t(iFontMainColor);
        Text(fontBig, FONT_CENTRE, cx, cy - 255, chTEXT_TROFEY_BOARD_HEADER);
        fontBig->page->quad.colour = saved;
    }
    for (TROFEI* t : trophies) t->Draw(0);
    // The tooltip ends above the magnifier picture, which its translucent box would show.
    const int pictureTop = int(magnifier->y - 0.5f * float(magnifier->imageHeight)) - 4;
    for (TROFEI* t : trophies)
        if (t->hover) t->DrawTooltip(cx, cy, pictureTop);
    if (font && font->page) font->page->SetScale(1.0f, 1.0f);
    return 0;
}

}  // namespace JIN

DIALOG_PLATES SharedPlates() {
    return DIALOG_PLATES{blackSplain, rotYesSplain, rotNoSplain};
}

void InstallLevelWin(GAME::PUZZLE_PIECES_SYSTEM& table, GAME::PUZZLE* controller) {
    auto dialog = std::make_shared<std::unique_ptr<GAME::JDIALOGWIN>>();
    table.hooks.levelWin = [dialog, controller](GAME::PUZZLE_PIECES_SYSTEM& t) {
        PUZZLE_PLAYER_PROFILE* settings = controller ? controller->Settings() : t.settings;
        dialog->reset(LevelWin(t, settings, SharedPlates()));
        const BUTTONACT* ok = (*dialog)->okButton;
        LogLayoutTarget("winOk", ok->x, ok->y);
    };
    table.hooks.winDialogUpdate = [dialog] { return *dialog ? (*dialog)->Update(0, 0.0f) : 0; };
    table.hooks.drawWinDialog = [dialog] {
        if (*dialog) (*dialog)->Draw(0);
    };
}

namespace GAME {

void PUZZLE::ToggleTrofeiPanel() {
    if (Close(trofeiPanel)) return;
    PUZZLE_PLAYER_PROFILE* settings = Settings();
    const uint8_t none[TROPHY_FAMILIES] = {};
    PACK_SCOPE pack(chGuiPack);
    trofeiPanel = std::make_unique<JIN::TROFEI_PANEL>(fontMain, settings ? settings->trofei : none,
                                                      SharedPlates());
    LogLayoutTarget("trophyOk", trofeiPanel->okButton->x, trofeiPanel->okButton->y);
}

bool PUZZLE::UpdateTrofeiPanel() {
    if (!trofeiPanel) return false;
    if (trofeiPanel->Update(0, 0.0f) == -1) ToggleTrofeiPanel();
    return true;
}

void PUZZLE::DrawTrofeiPanel() {
    if (trofeiPanel) trofeiPanel->Draw(0);
}

}  // namespace GAME
