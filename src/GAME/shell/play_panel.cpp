#include "GAME/shell/play_panel.h"

#include "GAME/data/tables.h"
#include "GAME/play/pieces_system.h"
#include "GAME/shell/puzzle.h"
#include "GAME/shell/win_dialog.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "ST/font.h"
#include "platform/system.h"

namespace {

constexpr int kEscape = 27;

BUTTONACT* MakeButton(const char* texture, const char* label) {
    auto* b = new BUTTONACT(texture, static_cast<BUTTONACT::Callback>(nullptr));
    b->hint = label ? label : "";
    b->hintFont = fontMain;
    b->hintFill = 0xAAFFFFFFu;
    b->hintBorder = 0xBB1A4780u;
    b->hintColour = static_cast<uint32_t>(iFontMainColor);
    return b;
}

}  // namespace

PANEL_WAVE PanelWave(double d) {
    PANEL_WAVE w;
    if (d < 0.7) {
        w.near = true;
        w.scale = static_cast<float>(1.4 - d);
        w.rise = static_cast<int>(-45.0 * (0.7 - d));
    }
    return w;
}

int PanelPush(double d2) {
    return static_cast<int>(20.0 * (0.7 - d2));
}

float PanelOffset(int result) {
    switch (result) {
        case PANEL_PREVIEW:
            return -340.0f;
        case PANEL_GHOST:
            return -255.0f;
        case PANEL_MAGNIFIER:
            return -170.0f;
        case PANEL_BORDER:
            return -85.0f;
        case PANEL_HINT:
            return 0.0f;
        case PANEL_SORT:
            return 85.0f;
        case PANEL_OPTIONS:
            return 212.5f;
        case PANEL_EXIT:
            return 306.0f;
        default:
            return 0.0f;
    }
}

PLAY_PANEL::PLAY_PANEL(const char* texture) : JSPRITE(texture), input(JINPUTNAME) {
    // The top twentieth of the picture is never shown.
    SetUV(0.0f, 0.05f, 1.0f, 1.0f);
    exitButton = MakeButton(chPlayPanelExit, chTEXT_PLAY_PANEL_EXIT);
    borderButton = MakeButton(chPlayPanelBorder, chTEXT_PLAY_PANEL_BORDER);
    ghostButton = MakeButton(chPlayPanelFrame, chTEXT_PLAY_PANEL_ISO);
    hintButton = MakeButton(chPlayPanelHint, chTEXT_PLAY_PANEL_HELP);
    previewButton = MakeButton(chPlayPanelImage, chTEXT_PLAY_PANEL_FLY);
    sortButton = MakeButton(chPlayPanelSort, chTEXT_PLAY_PANEL_SORT);
    magnifierButton = MakeButton(chPlayPanelMagnifer, chTEXT_PLAY_PANEL_MAG);
    optionsButton = MakeButton(chPlayPanelSettings, chTEXT_PLAY_PANEL_SETTINGS);
    Layout();
    plat::LogLine("init player panel");
}

PLAY_PANEL::~PLAY_PANEL() {
    plat::LogLine("Destroying play panel...");
    for (BUTTONACT* b : {exitButton, borderButton, ghostButton, hintButton, previewButton,
                         sortButton, magnifierButton, optionsButton})
        delete b;
    plat::LogLine("Play panel destroyed ");
}

BUTTONACT* PLAY_PANEL::Button(int n) const {
    switch (n) {
        case PANEL_GHOST:
            return ghostButton;
        case PANEL_EXIT:
            return exitButton;
        case PANEL_BORDER:
            return borderButton;
        case PANEL_HINT:
            return hintButton;
        case PANEL_PREVIEW:
            return previewButton;
        case PANEL_SORT:
            return sortButton;
        case PANEL_MAGNIFIER:
            return magnifierButton;
        case PANEL_OPTIONS:
            return optionsButton;
        default:
            return nullptr;
    }
}

int PLAY_PANEL::Top() const {
    return static_cast<int>(y - static_cast<float>(pivotY) * sy);
}

void PLAY_PANEL::SetPosition(int px, int py) {
    x = static_cast<float>(px);
    y = static_cast<float>(py);
    Layout();
}

void PLAY_PANEL::Layout() {
    for (int n = PANEL_GHOST; n <= PANEL_OPTIONS; ++n) {
        BUTTONACT* b = Button(n);
        if (!b) continue;
        b->x = static_cast<float>(static_cast<int>(x + PanelOffset(n)));
        b->y = static_cast<float>(static_cast<int>(y));
    }
}

int PLAY_PANEL::Update(int, float) {
    if (!active) {
        if (!exitOnly) return 0;
        // Kept from resting at the draw, so a press on the exit button can become a click.
        updated = true;
        if (input->Key(kEscape) == 1) return PANEL_EXIT;
        return exitButton && exitButton->Update(0, 0.0f) != 0 ? PANEL_EXIT : 0;
    }
    updated = true;
    const int mx = input->x, my = input->y;
    Layout();
    if (input->Key(kEscape) == 1) return PANEL_EXIT;

    struct VISIT {
        int result;
        int left, right;  // neighbours pushed aside, 0 for none
    };
    // The visiting order decides which of two overlapping buttons takes a click.
    static constexpr VISIT kOrder[] = {
        {PANEL_OPTIONS, 0, PANEL_EXIT},
        {PANEL_MAGNIFIER, PANEL_GHOST, PANEL_BORDER},
        {PANEL_SORT, PANEL_HINT, 0},
        {PANEL_PREVIEW, 0, PANEL_GHOST},
        {PANEL_HINT, PANEL_BORDER, PANEL_SORT},
        {PANEL_BORDER, PANEL_MAGNIFIER, PANEL_HINT},
        {PANEL_EXIT, PANEL_OPTIONS, 0},
        {PANEL_GHOST, PANEL_PREVIEW, PANEL_MAGNIFIER},
    };
    for (const VISIT& v : kOrder) {
        BUTTONACT* b = Button(v.result);
        if (!b) continue;
        const PANEL_WAVE w = PanelWave(b->DistanceInHeights(mx, my));
        b->SetScale(w.scale, w.scale);
        if (w.near) {
            b->Move(0, w.rise);
            const int push = PanelPush(b->DistanceInHeights(mx, my));
            if (BUTTONACT* l = Button(v.left)) l->Move(-push, 0);
            if (BUTTONACT* r = Button(v.right)) r->Move(push, 0);
        }
        if (b->Update(0, 0.0f) != 0) {
            // The controller latches the border button again or not.
            if (b == borderButton) Release(b);
            return v.result;
        }
        if (b->state == JBUTTONMAP4::PRESSED) return PANEL_HELD;
    }
    return 0;
}

int PLAY_PANEL::Draw(int) {
    // Not updated since the last frame: a dialog (or the win) holds the input, so no button
    // stays raised under it as if the mouse were still there.
    if (!updated) Rest();
    updated = false;
    render->SetFilter(true);
    JSPRITE::Draw(0);
    for (BUTTONACT* b : {exitButton, borderButton, ghostButton, hintButton, previewButton,
                         sortButton, magnifierButton, optionsButton})
        if (b) b->Draw(0);
    render->SetFilter(false);
    return 1;
}

void PLAY_PANEL::DrawHints() {
    for (BUTTONACT* b : {exitButton, borderButton, ghostButton, hintButton, previewButton,
                         sortButton, magnifierButton, optionsButton})
        if (b) b->DrawHint();
}

void PLAY_PANEL::Rest() {
    Layout();
    const float scale = PanelWave(1e9).scale;
    for (BUTTONACT* b : {exitButton, borderButton, ghostButton, hintButton, previewButton,
                         sortButton, magnifierButton, optionsButton}) {
        if (!b) continue;
        b->SetScale(scale, scale);
        b->Rest();
    }
}

void PLAY_PANEL::Release(BUTTONACT* b) {
    b->enabled = 1;
    b->state = JBUTTONMAP4::NORMAL;
    b->ShowFrame(0);
}

void PLAY_PANEL::PressButton(int n) {
    if (n < 1 || n > 7) return;
    BUTTONACT* b = Button(n);
    if (!b) return;
    b->enabled = 0;
    b->state = JBUTTONMAP4::DISABLED;
    b->ShowFrame(3);
}

void PLAY_PANEL::ReleaseButton(int n) {
    if (n < 1 || n > 7) return;
    if (BUTTONACT* b = Button(n)) Release(b);
}

void PLAY_PANEL::DropButtons() {
    plat::LogLine("Drop Buttons");
    for (int n = PANEL_GHOST; n <= PANEL_OPTIONS; ++n)
        if (BUTTONACT* b = Button(n)) Release(b);
}

void ReleaseBorderButton(PLAY_PANEL* panel) {
    if (panel) panel->ReleaseButton(PANEL_BORDER);
}

void ReleaseBorderButton() {
    if (puzzle) ReleaseBorderButton(puzzle->playPanel.get());
}

namespace {

const char* const kPanelTargets[9] = {nullptr,      "panelGhost",   "panelExit",
                                      "panelBorder", "panelHint",    "panelPreview",
                                      "panelSort",   "panelMagnifier", "panelOptions"};

void LogPanelTargets(const PLAY_PANEL& panel) {
    for (int n = PANEL_GHOST; n <= PANEL_OPTIONS; ++n)
        if (const BUTTONACT* b = panel.Button(n)) LogLayoutTarget(kPanelTargets[n], b->x, b->y);
}

}  // namespace

namespace GAME {

void PUZZLE::ShowPlayPanel() {
    {
        PACK_SCOPE pack(chLevelPack);
        playPanel.reset();
        playPanel = std::make_unique<PLAY_PANEL>(chPlayPanel);
    }
    LayoutPlayPanel();
    // Every start of play (a new puzzle, a saved one, the options confirmed) comes here with
    // its table made: the level win is wired to it now.
    if (piecesSystem) InstallLevelWin(*piecesSystem, this);
}

int PUZZLE::UpdatePlayPanel() {
    if (!playPanel) return 0;
    playPanel->exitOnly = piecesSystem && piecesSystem->WinPending();
    // A completed frame ends border-only mode on the table: its button comes back unlatched.
    if (piecesSystem && !piecesSystem->borderOnly && playPanel->borderButton &&
        playPanel->borderButton->enabled == 0)
        ReleaseBorderButton(playPanel.get());
    // Likewise a hint ended by the table (a join, a sort, the pocket, a press elsewhere).
    if (piecesSystem && !piecesSystem->hintOn && playPanel->hintButton && playPanel->hintButton->enabled == 0)
        playPanel->ReleaseButton(PANEL_HINT);
    return playPanel->Update(0, 0.0f);
}

void PUZZLE::PressPanelButton(int n) {
    if (playPanel) playPanel->PressButton(n);
}

void PUZZLE::ReleasePanelButton(int n) {
    if (playPanel) playPanel->ReleaseButton(n);
}

void PUZZLE::DeactivatePlayPanel() {
    if (playPanel) playPanel->active = false;
}

void PUZZLE::LayoutPlayPanel() {
    if (!playPanel) return;
    playPanel->SetPosition(screenWidth / 2, int(0.97 * screenHeight));
    LogPanelTargets(*playPanel);
    // Pieces fly in and are sorted above the tray, where the mouse can reach them (the table's
    // bound, 50 px from the bottom edge, left them half under it).
    if (piecesSystem) piecesSystem->landBottom = playPanel->Top();
    LogLayoutTarget("landBottom", float(screenWidth / 2), float(playPanel->Top()));
}

void PUZZLE::DrawPlayPanel() {
    if (playPanel) playPanel->Draw(0);
}

void PUZZLE::DrawPlayPanelHints() {
    if (playPanel) playPanel->DrawHints();
}

}  // namespace GAME
