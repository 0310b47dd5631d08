// Piece update and drawing: once a frame every piece lifts, turns, fades and flies,
// flat pieces are kept on the table, a joined group sinks once it has settled, and the
// glow, border run and closing sparkles advance; the pile is drawn in two layers.
#include <algorithm>
#include <cmath>

#include "GAME/play/pieces_system.h"
#include "ST/app.h"
#include "ST/grafix.h"
#include "ST/input.h"
#include "ST/sprite.h"
#include "ST/timer.h"
#include "platform/window.h"

namespace {

float FrameStep() {
    return JGAMENAME->timer.GetDelta();
}

// A float strength in [0, 1] as a colour's alpha byte.
uint32_t AlphaByte(float a) {
    if (a >= 1.0f) return 255;
    if (a <= 0.0f) return 0;
    return static_cast<uint32_t>(a * 255.0f + 0.5f);
}

int Sign(float v) {
    return (v > 0) - (v < 0);
}

// One axis of the flight: stop near the target, snap onto it on an overshoot.
void FlyAxis(float& pos, int target, int32_t& velocity, float dt) {
    if (std::abs(target - static_cast<int>(pos)) < 6) {
        velocity = 0;
        return;
    }
    const int before = Sign(static_cast<float>(target) - pos);
    pos += dt * static_cast<float>(velocity);
    if (Sign(static_cast<float>(target) - pos) != before) {
        pos = static_cast<float>(target);
        velocity = 0;
    }
}

}  // namespace

bool PUZZLE_PIECE::AtRest(bool borderOnly) const {
    const bool fading = nstr == 0 && !border;
    return liftDir == 0 && !(spin > 0) && flyVX == 0 && flyVY == 0 &&
           (fading ? alpha == (borderOnly ? 0.0f : 1.0f) : alpha >= 0.0f && alpha <= 1.0f);
}

void PUZZLE_PIECE::Update(bool borderOnly) {
    // A piece at rest: nothing below would change it (a still table skips the work).
    if (AtRest(borderOnly)) return;
    const float dt = FrameStep();
    if (liftDir == +1) {
        lift += 2.0f * dt;
        if (lift > 1.0f) {
            lift = 1.0f;
            liftDir = 0;
        }
    } else if (liftDir == -1) {
        lift -= 2.0f * dt;
        if (lift < 0.0f) {
            lift = 0.0f;
            liftDir = 0;
        }
    }
    if (spin > 0) {
        spin += 9.0f * dt;
        RotateQuarterStep();
    }
    if (nstr == 0 && !border) alpha += borderOnly ? -dt : dt;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    FlyAxis(sprite->x, targetX, flyVX, dt);
    FlyAxis(sprite->y, targetY, flyVY, dt);
}

void PUZZLE_PIECE::Draw() {
    sprite->quad.blend = 1;
    const uint32_t rg = picked ? 140u : 255u;
    sprite->quad.colour = AlphaByte(alpha) << 24 | rg << 16 | rg << 8 | 255u;
    sprite->Draw(0);
    if (alpha < 1.0f) return;
    if (hint)
        DrawFaded(1.0f - static_cast<float>(std::sin(JGAMENAME->timer.GetNow() * 0.005)));
    else if (hover && !fixed)
        DrawFaded(0.2f);
}

void PUZZLE_PIECE::DrawAt(float x, float y) {
    sprite->quad.blend = 1;
    const uint32_t rg = picked ? 140u : 255u;
    sprite->quad.colour = AlphaByte(alpha) << 24 | rg << 16 | rg << 8 | 255u;
    sprite->DrawAt(x, y);
    if (alpha < 1.0f) return;
    if (hint)
        DrawFaded(1.0f - static_cast<float>(std::sin(JGAMENAME->timer.GetNow() * 0.005)));
    else if (hover)
        DrawFaded(0.2f);
}

void PUZZLE_PIECE::DrawFaded(float strength) {
    // Additive white over the piece; the blend mode stays until the next Draw sets 1.
    sprite->quad.blend = 3;
    sprite->quad.colour = AlphaByte(0.4f * strength) << 24 | 0x00FFFFFFu;
    sprite->Draw(0);
    sprite->quad.colour = 0xFFFFFFFFu;
}

void PUZZLE_PIECE::DrawShadow() {
    DrawShadowAt(sprite->x, sprite->y);
}

void PUZZLE_PIECE::DrawShadowAt(float x, float y) {
    if (alpha != 1.0f) return;
    const float off = 10.0f * lift + 2.0f;
    sprite->quad.blend = 1;
    sprite->quad.colour = AlphaByte((1.0f - lift) * 0.4f + 0.4f) << 24;
    sprite->DrawAt(static_cast<float>(static_cast<int>(x + off)),
                   static_cast<float>(static_cast<int>(y + off)));
    sprite->quad.colour = 0xFFFFFFFFu;
}

namespace GAME {

bool PUZZLE_PIECES_SYSTEM::WalkPile(float dt, float period) {
    float pocketOX = 0, pocketOY = 0;
    PocketOffset(pocketOX, pocketOY);
    bool droppedSettled = false, atRest = true;
    bool flightDue = false, stillFlying = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        PUZZLE_PIECE* p = pieces[i];
        const int idx = static_cast<int>(i);
        flightDue = flightDue || p->flyVX != 0 || p->flyVY != 0;
        if (!p->AtRest(borderOnly != 0)) {
            atRest = false;
            p->Update(borderOnly != 0);
        }
        stillFlying = stillFlying || p->flyVX != 0 || p->flyVY != 0;
        p->hover = 0;
        if (p->lift == 0 && p->flyVX == 0 && p->flyVY == 0) {
            const int h = p->cellW / 2;
            const float x = p->sprite->x, y = p->sprite->y;
            const float push = 1000.0f * dt;
            const bool outX = x > tableRight - h || x < tableLeft + h;
            const bool outY = y < tableTop + h || y > tableBottom - h;
            const bool outPocket =
                p->BK && (x > PocketWidth() - p->cellW / 1.2f || y > PocketHeight() - p->cellH / 1.2f);
            if (outX || outY || outPocket) {
                atRest = false;
                if (x > tableRight - h) MovePieceAt(idx, -push, 0);
                if (x < tableLeft + h) MovePieceAt(idx, push, 0);
                if (y < tableTop + h) MovePieceAt(idx, 0, push);
                if (y > tableBottom - h) MovePieceAt(idx, 0, -push);
                if (p->BK) {
                    if (x > PocketWidth() - p->cellW / 1.2f) MovePieceAt(idx, -push, 0);
                    if (y > PocketHeight() - p->cellH / 1.2f) MovePieceAt(idx, 0, -push);
                }
            }
        }
        if (p->nstr == droppedGroup && p->lift == 0) droppedSettled = true;
        const bool onHint = (p->row == hintARow && p->col == hintACol) ||
                            (p->row == hintBRow && p->col == hintBCol);
        if (hintOn && onHint && sparkleTimer >= period && hintSparkles) {
            hintSparkles->SetSpread(
                0, 0, std::min(static_cast<int>(0.7 * p->cellW), static_cast<int>(0.7 * p->cellH)));
            int x = static_cast<int>(p->sprite->x), y = static_cast<int>(p->sprite->y);
            if (p->BK) {
                x = static_cast<int>(pocketOX + x);
                y = static_cast<int>(pocketOY + y);
            }
            hintSparkles->EmitAt(1, x, y);
        }
    }
    // The frames of a flight, from its first step to its landing, are what a player sees of it
    // (measured with PELMORA_LOG_FRAMES).
    if (flightDue && !flying) {
        flying = 1;
        JGAMENAME->LogFramesAt("flight begins");
    }
    if (flying && !stillFlying) {
        flying = 0;
        JGAMENAME->LogFramesAt("flight ends");
    }
    if (droppedSettled) {
        SinkGroup(droppedGroup, false);
        droppedGroup = -1;
        atRest = false;
    }
    return atRest;
}

void PUZZLE_PIECES_SYSTEM::UpdatePieces() {
    const float dt = FrameStep();
    const float period = Min * 0.003f;
    pickHeld = dragged == 0 ? 0.0f : pickHeld + dt;

    // A still pile needs no walk: every piece is at rest inside its bounds, and the mouse step
    // will flag the same pieces under the same mouse. Input (window events, or the input state
    // changed as tests change it), a step that moves pieces on its own, or a hint sparkle due
    // brings the walk back; the walk that finds the pile at rest again stills it.
    const uint64_t events = plat::WindowEventCount();
    const bool inputBusy = input && (input->left != 0 || input->right != 0 || input->middle != 0 ||
                                     input->lastKey != 0 || input->QueuedEvents() != 0);
    const bool noInput = !inputBusy && !inputSeen.busy && events == inputSeen.events &&
                         (!input || (input->x == inputSeen.x && input->y == inputSeen.y));
    inputSeen = {events, input ? input->x : 0, input ? input->y : 0, inputBusy};
    // Border-only mode set by the host starts every loose piece's fade.
    if (borderOnly != borderOnlySeen) {
        borderOnlySeen = borderOnly;
        Stir();
    }
    const bool hintDue = hintOn && sparkleTimer >= period && hintSparkles;
    walkSkipped = pileStill && noInput && !hintDue && dragged == 0 && droppedGroup < 0 && !bandOn &&
                  effects.empty() && !PocketSliding();
    if (!walkSkipped) {
        ++pileChanges;
        hitSeen.known = false;
        const bool atRest = WalkPile(dt, period);
        pileStill = noInput && atRest;
    }
    if (regBr < 2) SettleFrame();

    if (glowAngle <= 3.1415927f) {
        if (glowGroup > 0) glowAngle += 3.1415927f * dt;
    } else {
        glowAngle = 0;
        glowGroup = -1;
    }

    if (borderRunTimer <= borderRunInterval) {
        if (borderRun >= 0) borderRunTimer += dt;
    } else {
        borderRunTimer = 0;
        if (static_cast<size_t>(static_cast<unsigned>(borderRun)) + 1 < borderRing.size()) {
            borderRun += 1;
            borderRunTimer += dt;
        } else {
            borderRun = -2;
        }
    }

    bool sparklesOver = false;
    if (winSparkleTimer > 0.3f) {
        winSparkleTimer = 0;
        if (winSparkles < 1) {
            winState = -2;
            sparklesOver = true;
        } else {
            winSparkles -= 1;
            winState = RandomInt(&JGAMENAME->seed, 0, rows * cols - 1, 0);
        }
    }
    if (!sparklesOver && winState >= 0) winSparkleTimer += dt;

    if (sparkleTimer >= period) sparkleTimer = 0;
    sparkleTimer += dt;
    if (bulletSprite) bulletSprite->angle += 6.0f * dt;
}

int PUZZLE_PIECES_SYSTEM::Draw(int) {
    if (subState == 1) {
        DrawPicture();
        return 0;
    }
    if (subState == 2) {
        DrawPicture();
        DrawMask();
        return 0;
    }
    if (subState != 4) return 0;

    // Aligned once more only when something may have moved since a pass that moved nothing.
    if (pileChanges != pileChangesAligned) {
        const uint64_t before = pileChanges;
        AlignGroups();
        if (pileChanges == before) pileChangesAligned = pileChanges;
    }
    // The table and its flat pieces rarely change while a piece is dragged over them: kept in
    // the renderer's cached layer, they are copied rather than drawn again. The screen may have
    // opened the layer already (with what lies under the table); else it opens here when
    // nothing was drawn before.
    // While pieces fly (the fly-in, a sort) the pile changes every frame: the layer then keeps
    // only what lies under the pieces, copied one to one, and the pieces are drawn over the copy
    // (in the scaled window the table drawn again each frame would cost as much as the pieces).
    // A pile left as it was at the last frame, with no hint, glow, frame run or closing sparkle
    // changing how its pieces look, draws what it drew then: the renderer takes that again
    // instead of every piece's draws being made and compared anew.
    const bool tableAsDrawn = !flying && pileChanges == pileChangesDrawn && !hintOn && glowGroup < 1 &&
                              borderRun < 0 && winState < 0;
    pileChangesDrawn = pileChanges;
    JINNAME->BeginCachedLayer();
    if (tableSprite) tableSprite->Draw(0);
    if (ghostPicture && picture) {
        picture->quad.colour = 0xAAFFFFFFu;
        picture->Draw(0);
        picture->quad.colour = 0xFFFFFFFFu;
    }
    // The table under the pieces is drawn each time: a new colour or picture changes the layer.
    if (tableAsDrawn && JINNAME->RepeatKeptLayer())
        JINNAME->SetFilter(false);
    else if (!flying)
        DrawTablePieces();
    JINNAME->EndCachedLayer();
    if (flying) {
        // Every piece moves: each shadow goes out with its piece (half the triangles).
        JINNAME->shadowsPaired = true;
        DrawTablePieces();
        JINNAME->shadowsPaired = false;
    }
    if (hintSparkles) hintSparkles->Draw(0);
    if (scorePanel) {
        scorePanel->Draw(0);
        if (hooks.drawScore) hooks.drawScore(JGAMENAME->centreX, scorePanel->imageHeight / 3);
    }
    if (flyFrameOn && hooks.drawPreview) hooks.drawPreview();
    if (hooks.drawPocket) hooks.drawPocket();
    DrawTopPieces();
    if (hooks.drawPocketButton) hooks.drawPocketButton();
    if (bandOn && bandSprite) {
        bandSprite->Draw(0);
        const float x0 = static_cast<float>(static_cast<int>(bandSprite->x));
        const float y0 = static_cast<float>(static_cast<int>(bandSprite->y));
        const float x1 =
            static_cast<float>(static_cast<int>(bandSprite->x + bandSprite->quad.v[3].x));
        const float y1 =
            static_cast<float>(static_cast<int>(bandSprite->y + bandSprite->quad.v[1].y));
        constexpr uint32_t kBandLine = 0xFF1E90FFu;
        JINNAME->DrawLine(x0, y0, x1, y0, kBandLine);
        JINNAME->DrawLine(x1, y0, x1, y1, kBandLine);
        JINNAME->DrawLine(x1, y1, x0, y1, kBandLine);
        JINNAME->DrawLine(x0, y1, x0, y0, kBandLine);
    }
    if (hintSparkles) hintSparkles->Draw(0);
    if (joinBurst) joinBurst->Draw(0);
    if (bulletTrail) bulletTrail->Draw(0);
    DrawEffects();
    return 0;
}

void PUZZLE_PIECES_SYSTEM::DrawPicture() {
    if (picture) picture->Draw(0);
}

void PUZZLE_PIECES_SYSTEM::DrawMask() {
    if (!maskSprite) return;
    JINNAME->SetFilter(true);
    maskSprite->Draw(0);
    JINNAME->SetFilter(false);
}

void PUZZLE_PIECES_SYSTEM::DrawTablePieces() {
    JINNAME->SetFilter(true);
    for (int i = static_cast<int>(pieces.size()) - 1; i >= 0; --i) {
        PUZZLE_PIECE* p = pieces[i];
        if (!p || p->BK || p->lift != 0) continue;
        if (p->nstr < 1) {
            p->DrawShadow();
            p->Draw();
        } else {
            i = DrawGroupRun(i);
        }
    }
    JINNAME->SetFilter(false);
}

void PUZZLE_PIECES_SYSTEM::DrawTopPieces() {
    JINNAME->SetFilter(true);
    float ox = 0, oy = 0;
    PocketOffset(ox, oy);
    // Where the top pieces stand, back to front: found again only when the pile may have changed.
    if (pileChanges != pileChangesTop) {
        pileChangesTop = pileChanges;
        topPieces.clear();
        for (int i = static_cast<int>(pieces.size()) - 1; i >= 0; --i)
            if (pieces[i] && (pieces[i]->BK || pieces[i]->lift != 0)) topPieces.push_back(i);
    }
    int next = static_cast<int>(pieces.size());  // a group's run drawn reaches below it
    for (const int i0 : topPieces) {
        if (i0 >= next) continue;
        PUZZLE_PIECE* p = pieces[i0];
        if (p->BK) {
            p->DrawShadowAt(ox + p->sprite->x, oy + p->sprite->y);
            p->DrawAt(ox + p->sprite->x, oy + p->sprite->y);
        } else if (p->nstr < 1) {
            p->DrawShadow();
            p->Draw();
        } else {
            next = DrawGroupRun(i0);
        }
    }
    JINNAME->SetFilter(false);
}

int PUZZLE_PIECES_SYSTEM::DrawGroupRun(int i) {
    const int g = pieces.at(i)->nstr;
    int k = i;
    // All shadows of the run first, so no piece of the group is shaded by its neighbour.
    for (; k >= 0 && pieces[k]->nstr == g; --k) pieces[k]->DrawShadow();
    for (k = i; k >= 0 && pieces[k]->nstr == g; --k) {
        PUZZLE_PIECE* p = pieces[k];
        p->Draw();
        if (g == glowGroup) p->DrawFaded(std::sin(glowAngle));
        if (borderRun >= 0 && static_cast<size_t>(borderRun) < borderRing.size() &&
            p == borderRing[borderRun])
            p->DrawFaded(std::sin(borderRunTimer * 6.2f));
        if (winState >= 0 && static_cast<size_t>(winState) < grid.size() && p == grid[winState])
            p->DrawFaded(std::sin(winSparkleTimer * 6.2f));
    }
    return k >= 0 ? k + 1 : 0;
}

}  // namespace GAME
