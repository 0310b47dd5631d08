#include "GAME/play/preview.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "GAME/data/tables.h"
#include "GAME/play/pieces_system.h"
#include "GAME/play/pocket.h"
#include "GAME/play/resolution_message.h"
#include "GAME/play/table_log.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "ST/input.h"
#include "ST/sound.h"
#include "ST/sprite.h"
#include "ST/timer.h"
#include "platform/system.h"

namespace GAME {

namespace {

// A zoom button's looks: latched on its fourth frame while its mode is chosen.
void ShowChosen(JBUTTONMAP4* b, bool chosen) {
    b->enabled = chosen ? 0 : 1;
    b->state = chosen ? JBUTTONMAP4::DISABLED : JBUTTONMAP4::NORMAL;
    b->ShowFrame(b->state);
}

constexpr uint32_t kLensFrame = 0xFF1A4780u;

// The closed pocket in the top-left corner (its corner piece and button) as the frame keeps
// clear of it, with a little room; the open pocket is a panel over the table and may cover it.
void KeepClearOfPocket(const PUZZLE_PIECES_SYSTEM& table, FLUING_FRAME& f) {
    const PUZZLE_POCKET* p = table.pocket;
    if (!p || !p->button || p->open || p->slide != 0) {
        f.cornerRight = f.cornerBottom = 0;
        return;
    }
    f.cornerRight = std::max(static_cast<int>(p->x) + p->CornerWidth(), p->button->frameWidth) + 8;
    f.cornerBottom = std::max(static_cast<int>(p->y) + p->CornerHeight(), p->button->frameHeight) + 8;
}

}  // namespace

FLUING_FRAME::FLUING_FRAME(int picW, int picH) {
    if (!JGAMENAME) plat::LogLine("nAX");
    input = JINPUTNAME;
    pictureWidth = picW;
    pictureHeight = picH;
    sx = sy = 1.0f;
    x1 = new JBUTTONMAP4(chFlyFrameX1);
    x2 = new JBUTTONMAP4(chFlyFrameX2);
    x3 = new JBUTTONMAP4(chFlyFrameX3);
    close = new JBUTTONMAP4(chFlyFrameClose);
}

FLUING_FRAME::~FLUING_FRAME() {
    delete x1;
    delete x2;
    delete x3;
    delete close;
}

int FLUING_FRAME::Update(int, float) {
    const int mx = input->x, my = input->y;
    const bool wasDragging = dragging != 0;
    dragDX = wasDragging ? mx - lastMouseX : 0;
    dragDY = wasDragging ? my - lastMouseY : 0;
    lastMouseX = mx;
    lastMouseY = my;

    const int answers[4] = {1, 2, 3, PREVIEW_CLOSE};
    JBUTTONMAP4* buttons[4] = {x1, x2, x3, close};
    for (int i = 0; i < 4; ++i)
        if (buttons[i]->Update(0, 0.0f) != 0) return answers[i];
    if (close->state != JBUTTONMAP4::NORMAL) return PREVIEW_UNDER_MOUSE;

    const JPOINT m{mx, my};
    if (PointInRect(&m, static_cast<int>(x), static_cast<int>(y), frameWidth, frameHeight)) {
        if ((input->left == 1 || input->right == 1) && !dragging) {
            dragging = 1;
            return PREVIEW_DRAG;
        }
        if ((input->left > 1 || input->right > 1) && dragging) return PREVIEW_DRAG;
        dragging = 0;
        return PREVIEW_UNDER_MOUSE;
    }
    dragging = 0;
    return 0;
}

int FLUING_FRAME::Draw(int) {
    for (JBUTTONMAP4* b : {x1, x2, x3, close}) b->JSPRITE::Draw(0);
    return 1;
}

void FLUING_FRAME::SelectMode(int n) {
    if (n < 1 || n > 3) return;
    JBUTTONMAP4* buttons[3] = {x1, x2, x3};
    for (JBUTTONMAP4* b : buttons) ShowChosen(b, false);
    ShowChosen(buttons[n - 1], true);
    zoom = static_cast<float>(n) * 0.3f;
    ClampToScreen();
}

void FLUING_FRAME::MoveBy(int dx, int dy) {
    x += static_cast<float>(dx);
    y += static_cast<float>(dy);
    ClampToScreen();
}

void FLUING_FRAME::MoveTo(int nx, int ny) {
    x = static_cast<float>(nx);
    y = static_cast<float>(ny);
    ClampToScreen();
}

void FLUING_FRAME::ClampToScreen() {
    // The size first: clamping with the size before a zoom let the larger frame, and its
    // close button, stick out past the right or bottom edge.
    frameHeight = static_cast<int32_t>(static_cast<float>(pictureHeight) * zoom);
    frameWidth = static_cast<int32_t>(static_cast<float>(pictureWidth) * zoom);
    // The whole card stays on the screen with the close button on its corner, and above the
    // play panel: the white card reaches past the picture on every side, the button half its
    // size past the top-right corner.
    const int screenW = JINNAME->GetScreenWidth(), screenH = JINNAME->GetScreenHeight();
    const int card = CardReach();
    const int floorY = bottomLimit > 0 && bottomLimit < screenH ? bottomLimit : screenH;
    const float minX = static_cast<float>(card);
    const float minY = static_cast<float>(TopReach());
    const float maxX = static_cast<float>(screenW - frameWidth - std::max(card, close->frameWidth / 2));
    const float maxY = static_cast<float>(floorY - frameHeight - card);
    if (x > maxX) x = maxX;
    if (y > maxY) y = maxY;
    // A frame larger than the room keeps its top-left corner and zoom buttons on the screen.
    if (x < minX) x = minX;
    if (y < minY) y = minY;
    // Out from under the corner (the pocket's, drawn over it): right or down, whichever is
    // nearer.
    const float left = x - static_cast<float>(card), top = y - minY;
    if (left < static_cast<float>(cornerRight) && top < static_cast<float>(cornerBottom)) {
        const float right = static_cast<float>(cornerRight) - left, down = static_cast<float>(cornerBottom) - top;
        if (right <= down && x + right <= maxX)
            x += right;
        else if (y + down <= maxY)
            y += down;
    }

    // Each button sits at the centre of its shown frame, a quarter of its strip.
    const int w1 = x1->imageWidth, w2 = x2->imageWidth, w3 = x3->imageWidth;
    x1->x = static_cast<float>(static_cast<int>(x + static_cast<float>(w1 / 8)));
    x1->y = static_cast<float>(static_cast<int>(y + static_cast<float>(x1->imageHeight / 2)));
    x2->x = static_cast<float>(static_cast<int>(x + static_cast<float>(w1 / 4 + w2 / 8)));
    x2->y = static_cast<float>(static_cast<int>(y + static_cast<float>(x2->imageHeight / 2)));
    x3->x = static_cast<float>(static_cast<int>(x + static_cast<float>(w1 / 4 + w2 / 4 + w3 / 8)));
    x3->y = static_cast<float>(static_cast<int>(y + static_cast<float>(x3->imageHeight / 2)));
    close->x = static_cast<float>(static_cast<int>(x + static_cast<float>(frameWidth)));
    close->y = static_cast<float>(static_cast<int>(y));
    if (TableLogOn()) LogPlaces();
}

int FLUING_FRAME::CardReach() const {
    return static_cast<int>(std::ceil(static_cast<float>(iWhiteSplainExtra / 2) * zoom));
}

int FLUING_FRAME::TopReach() const {
    return std::max(CardReach(), close->frameHeight / 2);
}

void FLUING_FRAME::LogPlaces() {
    std::string line = "tool preview at " + std::to_string(static_cast<int>(x)) + ' ' +
                       std::to_string(static_cast<int>(y)) + " size " +
                       std::to_string(frameWidth) + ' ' + std::to_string(frameHeight) +
                       " zoom " + std::to_string(static_cast<int>(zoom * 10.0f + 0.5f));
    if (line == loggedPlaces) return;
    loggedPlaces = line;
    plat::LogLine(line);
    const char* names[4] = {"previewX1", "previewX2", "previewX3", "previewClose"};
    const JBUTTONMAP4* buttons[4] = {x1, x2, x3, close};
    for (int i = 0; i < 4; ++i)
        plat::LogLineOf("layout ", names[i], ' ', static_cast<int>(buttons[i]->x), ' ',
                        static_cast<int>(buttons[i]->y));
}

LENS_VIEW LensView(float mouseX, float mouseY, int screenW, int screenH, float offsetX,
                   float offsetY, float scale, int sceneW, int sceneH) {
    LENS_VIEW v;
    const float mx = std::clamp(mouseX, 0.0f, static_cast<float>(screenW));
    const float my = std::clamp(mouseY, 0.0f, static_cast<float>(screenH));
    const float cw = static_cast<float>(std::max(sceneW, 1));
    const float ch = static_cast<float>(std::max(sceneH, 1));
    v.leftU = (mx - 70.0f) / cw * scale + offsetX / cw;
    v.topV = (my - 52.5f) / ch * scale + offsetY / ch;
    v.rightU = (mx + 70.0f) / cw * scale + offsetX / cw;
    v.bottomV = (my + 52.5f) / ch * scale + offsetY / ch;
    v.x = static_cast<int>(mx);
    v.y = static_cast<int>(my);
    v.left = static_cast<float>(v.x - 100);
    v.top = static_cast<float>(v.y - 75);
    v.right = static_cast<float>(v.x + 100);
    v.bottom = static_cast<float>(v.y + 75);
    if (v.left < 0) v.left = 1;
    if (v.top < 0) v.top = 1;
    if (v.right > static_cast<float>(screenW)) v.right = static_cast<float>(screenW - 1);
    if (v.bottom > static_cast<float>(screenH)) v.bottom = static_cast<float>(screenH - 1);
    return v;
}

void InstallPreview(PUZZLE_PIECES_SYSTEM& table) {
    delete table.flyFrame;
    table.flyFrame = nullptr;
    if (!table.picture) return;
    const JINTEX tex = table.picture->quad.tex;
    {
        PACK_SCOPE pack(chLevelPack);
        table.flyFrame =
            new FLUING_FRAME(JINNAME->TextureWidth(tex), JINNAME->TextureHeight(tex));
    }
    FLUING_FRAME& f = *table.flyFrame;
    f.bottomLimit = table.landBottom;
    KeepClearOfPocket(table, f);
    f.MoveTo(50, 50);
    f.SelectMode(2);
    // At (50, 50) the closed pocket's corner would hide the first zoom button: the frame
    // starts just below it.
    if (f.cornerBottom > 0) f.MoveTo(50, std::max(50, f.cornerBottom + f.TopReach()));

    table.hooks.previewUpdate = [&table] {
        FLUING_FRAME* f = table.flyFrame;
        if (!f) return 0;
        f->bottomLimit = table.landBottom;
        KeepClearOfPocket(table, *f);
        const int answer = f->Update(0, 0.0f);
        if (answer >= PREVIEW_MODE_1 && answer <= PREVIEW_MODE_3)
            f->SelectMode(answer);
        else if (answer == PREVIEW_DRAG)
            f->MoveBy(f->dragDX, f->dragDY);
        else if (answer == PREVIEW_CLOSE)
            table.ToggleFlyFrame();
        return answer;
    };
    table.hooks.drawPreview = [&table] { table.DrawFlyFrame(); };
}

// ---- the table's side ----

void PUZZLE_PIECES_SYSTEM::DrawFlyFrame() {
    if (!flyFrameOn || !flyFrame || !picture) return;
    FLUING_FRAME& f = *flyFrame;
    const float W = picture->quad.v[3].x - picture->quad.v[0].x;
    const float H = picture->quad.v[1].y - picture->quad.v[0].y;
    f.bottomLimit = landBottom;
    KeepClearOfPocket(*this, f);
    f.ClampToScreen();
    if (JSPRITE* card = hooks.whitePlate) {
        const int e = iWhiteSplainExtra;
        card->SetSize(static_cast<int>(static_cast<float>(e) + W),
                      static_cast<int>(static_cast<float>(e) + H));
        card->SetAnchor(0);
        JINNAME->SetFilter(true);
        card->Render(f.x, f.y, f.zoom, f.zoom, 0.0f, e / 2, e / 2);
        JINNAME->SetFilter(false);
    }
    picture->quad.colour = 0xFFFFFFFFu;
    picture->Render(f.x, f.y, f.zoom, f.zoom, 0.0f, 0, 0);
    f.Draw(0);
}

bool PUZZLE_PIECES_SYSTEM::ToggleFlyFrame() {
    flyFrameOn = flyFrameOn ? 0 : 1;
    JSOUND::Play(flyFrameOn ? sndToolsOn : sndToolsOff);
    if (TableLogOn()) plat::LogLineOf("tool preview ", int(flyFrameOn));
    return flyFrameOn != 0;
}

bool PUZZLE_PIECES_SYSTEM::ToggleMagnifier() {
    magnifierOn = magnifierOn ? 0 : 1;
    if (TableLogOn()) plat::LogLineOf("tool magnifier ", int(magnifierOn));
    if (magnifierOn) {
        // The scene target may have been made again since the lens last looked at it.
        if (lensSprite) lensSprite->quad.tex = JINNAME->GetSceneTexture();
        JSOUND::Play(sndToolsOn);
    } else {
        JSOUND::Play(sndToolsOff);
    }
    return magnifierOn != 0;
}

void PUZZLE_PIECES_SYSTEM::DrawOverlay() {
    if (subState == 4 && magnifierOn && lensSprite && input) {
        JGRAFIX& g = *JINNAME;
        g.SetFilter(true);
        const LENS_VIEW v = LensView(static_cast<float>(input->x), static_cast<float>(input->y),
                                     g.GetScreenWidth(), g.GetScreenHeight(),
                                     static_cast<float>(g.ViewOffsetX()),
                                     static_cast<float>(g.ViewOffsetY()), g.ViewScale(),
                                     g.GetBackBufferWidth(), g.GetBackBufferHeight());
        lensSprite->SetUV(v.leftU, v.topV, v.rightU, v.bottomV);
        lensSprite->SetAnchor(0);
        lensSprite->x = static_cast<float>(v.x);
        lensSprite->y = static_cast<float>(v.y);
        lensSprite->Draw(0);
        g.SetFilter(false);
        g.DrawLine(v.left, v.top, v.right, v.top, kLensFrame);
        g.DrawLine(v.right, v.top, v.right, v.bottom, kLensFrame);
        g.DrawLine(v.right, v.bottom, v.left, v.bottom, kLensFrame);
        g.DrawLine(v.left, v.bottom, v.left, v.top, kLensFrame);
    }
    if (winState == -2 && hooks.drawWinDialog) hooks.drawWinDialog();
    if (resolutionMessage) resolutionMessage->DrawMessage();
}

}  // namespace GAME
