#include "GAME/play/pocket.h"

#include <algorithm>

#include "GAME/data/tables.h"
#include "GAME/play/pieces_system.h"
#include "GAME/play/table_log.h"
#include "ST/app.h"
#include "ST/button.h"
#include "ST/filesys.h"
#include "ST/sound.h"
#include "ST/sprite.h"
#include "ST/timer.h"
#include "platform/system.h"

namespace {

constexpr float kClosedCorner = 20.0f;

// The button's looks: frame 4 latched while the pocket is open, frame 1 when closed.
void LatchButton(JBUTTONMAP4* b, bool latched) {
    b->enabled = latched ? 0 : 1;
    b->state = latched ? JBUTTONMAP4::DISABLED : JBUTTONMAP4::NORMAL;
    b->ShowFrame(b->state);
}

// Texels 1:1 (as FitUV maps them), shifted so the texture's last column and row fall at the
// quad's right and bottom edges, which meet the inner corner: the felt of the pocket's images
// runs on from one to the next across the corner (one felt period, 128 px, in every image),
// where repeats counted from the screen's edge met it at any phase and showed a step in the felt.
void FitUVToCorner(JSPRITE* part) {
    part->FitUV();
    const float du = 1.0f - part->quad.v[2].u, dv = 1.0f - part->quad.v[2].v;
    for (JQUAD_VERTEX& v : part->quad.v) {
        v.u += du;
        v.v += dv;
    }
}

}  // namespace

PUZZLE_POCKET::PUZZLE_POCKET() {
    width = static_cast<int32_t>(JINNAME->GetScreenWidth() * 0.6);
    height = static_cast<int32_t>(JINNAME->GetScreenHeight() * 0.6);

    {
        PACK_SCOPE pack(chPocketPack);
        button = new JBUTTONMAP4(chPocketButton);
        bottomRight = new JSPRITE(chP2_2);
        bottomLeft = new JSPRITE(chP1_2);
        topRight = new JSPRITE(chP2_1);
        topLeft = new JSPRITE(chP1_1);
    }

    x = y = kClosedCorner;
    openX = width - bottomRight->imageWidth;
    openY = height - bottomRight->imageHeight;
    const float px = static_cast<float>(static_cast<int>(x));
    const float py = static_cast<float>(static_cast<int>(y));

    // The strips and the body repeat their images over the stretched quads, each repeat ending
    // at the inner corner, so the felt runs on across every join whatever the panel's size.
    bottomLeft->quad.v[2].x = bottomLeft->quad.v[3].x = static_cast<float>(openX);
    bottomLeft->SetAnchor(2);
    FitUVToCorner(bottomLeft);
    topRight->quad.v[1].y = topRight->quad.v[2].y = static_cast<float>(openY);
    topRight->SetAnchor(3);
    FitUVToCorner(topRight);
    topLeft->SetSize(openX, openY);
    topLeft->SetAnchor(4);
    FitUVToCorner(topLeft);
    bottomRight->SetAnchor(1);
    for (JSPRITE* part : {bottomLeft, topRight, topLeft, bottomRight}) {
        part->x = px;
        part->y = py;
    }

    button->x = static_cast<float>(button->frameWidth / 2);
    button->y = static_cast<float>(button->frameHeight / 2);
    open = 0;
    slide = 0;
    if (TableLogOn())
        plat::LogLineOf("layout pocketButton ", int(button->x), ' ', int(button->y));
}

PUZZLE_POCKET::~PUZZLE_POCKET() {
    delete button;
    delete bottomRight;
    delete bottomLeft;
    delete topRight;
    delete topLeft;
}

int PUZZLE_POCKET::CornerWidth() const {
    return static_cast<int>(bottomRight->quad.v[3].x - bottomRight->quad.v[0].x);
}

int PUZZLE_POCKET::CornerHeight() const {
    return static_cast<int>(bottomRight->quad.v[1].y - bottomRight->quad.v[0].y);
}

int PUZZLE_POCKET::Update() {
    const int clicked = Slide(true);
    if (clicked != 0) return 1;
    return button->pressed ? -2 : 0;
}

int PUZZLE_POCKET::Slide(bool buttonActs) {
    const float dt = JGAMENAME->timer.GetDelta();
    if (slide == +1 && (x > openX - 5 || y > openY - 5)) {
        slide = 0;
        x = static_cast<float>(openX);
        y = static_cast<float>(openY);
        if (TableLogOn()) plat::LogLine("tool pocket open");
    }
    // Closing ends on x alone.
    if (slide == -1 && x < bottomRight->imageWidth) {
        slide = 0;
        x = y = kClosedCorner;
        if (TableLogOn()) plat::LogLine("tool pocket closed");
    }

    const int clicked = buttonActs ? button->Update(0, 0.0f) : 0;
    if (clicked != 0) {
        if (!open) {
            JSOUND::Play(sndUsePocket);
            open = 1;
            slide = +1;
            LatchButton(button, true);
        } else {
            JSOUND::Play(sndClosePocket);
            open = 0;
            slide = -1;
            LatchButton(button, false);
        }
    } else if (!open && !button->enabled) {
        // Closed from outside (the level win): the button no longer shows it open.
        LatchButton(button, false);
    }

    if (slide == +1) {
        x += 2.0f * dt * static_cast<float>(width);
        y += 2.0f * dt * static_cast<float>(height);
    } else if (slide == -1) {
        x -= 2.0f * dt * static_cast<float>(width);
        y -= 2.0f * dt * static_cast<float>(height);
    }
    return clicked;
}

void PUZZLE_POCKET::Draw(JSPRITE* shadow) {
    if (shadow) {
        shadow->SetSize(width + 10, height + 10);
        shadow->SetAnchor(4);
        shadow->DrawAt(x + static_cast<float>(CornerWidth()) + 20.0f,
                       y + static_cast<float>(CornerHeight()) + 20.0f);
    }
    for (JSPRITE* part : {bottomLeft, topRight, topLeft, bottomRight}) part->DrawAt(x, y);
}

void PUZZLE_POCKET::DrawButton() {
    button->JSPRITE::Draw(0);
}

bool PUZZLE_POCKET::IsMouseOver() {
    const int mx = button->input->x, my = button->input->y;
    int bx, by;
    if (!open) {
        bx = static_cast<int>(static_cast<float>(button->frameWidth / 2) + button->x + 2.0f);
        by = static_cast<int>(static_cast<float>(button->frameHeight / 2) + button->y + 2.0f);
    } else {
        bx = static_cast<int>(x + static_cast<float>(CornerWidth()));
        by = static_cast<int>(y + static_cast<float>(CornerHeight()));
    }
    return -1 < mx && mx < bx - 1 && -1 < my && my < by - 1;
}

void InstallPocket(GAME::PUZZLE_PIECES_SYSTEM& table) {
    auto* pocket = new PUZZLE_POCKET();
    table.pocket = pocket;
    GAME::TABLE_HOOKS& h = table.hooks;
    h.pocketUpdate = [pocket] { return pocket->Update(); };
    h.pocketSlide = [pocket] { pocket->Slide(false); };
    h.pocketOpen = [pocket] { return pocket->open != 0; };
    h.pocketSliding = [pocket] { return pocket->slide != 0; };
    h.mouseOverPocket = [pocket] { return pocket->IsMouseOver(); };
    h.pocketOffset = [pocket](float& ox, float& oy) {
        ox = pocket->OffsetX();
        oy = pocket->OffsetY();
    };
    h.drawPocket = [&table] { table.pocket->Draw(table.hooks.shadowPlate); };
    h.drawPocketButton = [pocket] { pocket->DrawButton(); };
}
