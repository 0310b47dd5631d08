#include "ST/presenter.h"

#include <algorithm>

using plat::gpu::PixelRect;
using plat::gpu::PresentPath;

namespace {

// Damage nearer than this to a part joins it: each part sends again every draw over it.
constexpr long long kPartSlack = 64 * 64;

bool JoinsWell(const PixelRect& a, const PixelRect& b) { return a.Join(b).Area() <= a.Area() + b.Area() + kPartSlack; }

long long AreaOf(const std::vector<PixelRect>& parts) {
    long long area = 0;
    for (const PixelRect& p : parts) area += p.Area();
    return area;
}

}  // namespace

void FramePresenter::AddDamage(std::vector<PixelRect>& parts, const PixelRect& r) {
    if (r.Empty()) return;
    for (PixelRect& p : parts)
        if (JoinsWell(p, r)) {
            p = p.Join(r);
            return;
        }
    parts.push_back(r);
}

void FramePresenter::Settle(std::vector<PixelRect>& parts) {
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < parts.size() && !joined; ++i)
            for (std::size_t j = i + 1; j < parts.size() && !joined; ++j)
                if (JoinsWell(parts[i], parts[j])) {
                    parts[i] = parts[i].Join(parts[j]);
                    parts.erase(parts.begin() + std::ptrdiff_t(j));
                    joined = true;
                }
    }
    while (parts.size() > kMostParts) {
        std::size_t bi = 0, bj = 1;
        long long least = -1;
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                const long long added = parts[i].Join(parts[j]).Area() - parts[i].Area() - parts[j].Area();
                if (least < 0 || added < least) least = added, bi = i, bj = j;
            }
        parts[bi] = parts[bi].Join(parts[bj]);
        parts.erase(parts.begin() + std::ptrdiff_t(bj));
    }
}

void FramePresenter::SetPath(PresentPath p) {
    if (p != path_) Lost();
    path_ = p;
}

void FramePresenter::Lost() {
    shows_ = false;
    history_.clear();
}

void FramePresenter::Presented(const FrameChange& c) {
    if (!c.alike) Remember({PixelRect{0, 0, c.w, c.h}});
    else if (c.parts.empty()) Remember({c.bounds});
    else Remember(c.parts);
}

void FramePresenter::Remember(std::vector<PixelRect> damage) {
    shows_ = true;
    history_.push_front(std::move(damage));
    if (history_.size() > std::size_t(kHistory)) history_.pop_back();
}

void FramePresenter::PresentedUnknown() { Lost(); }

PresentPlan FramePresenter::Plan(const FrameChange& c, const SceneAnswers& scene, int age, bool partsAllowed) const {
    PresentPlan plan;
    if (!shows_) return plan;
    if (c.same) {
        plan.kind = PresentPlan::Kind::Keep;
        return plan;
    }
    if (!c.alike) return plan;
    const PixelRect whole{0, 0, c.w, c.h};
    // Every draw that differs lies past the window's edges (sparkles falling off the screen, a
    // cursor pushed against it): no pixel changed, so the window already shows this frame.
    if (c.bounds.Meet(whole).Empty()) {
        plan.kind = PresentPlan::Kind::Keep;
        return plan;
    }
    // A swapped buffer missed the damage of the frames presented since it was last shown: older
    // than what is remembered, or of unknown age, it is drawn whole.
    if (path_ == PresentPath::Swap && (age < 1 || age - 1 > int(history_.size()))) return plan;
    // A frame that samples the scene (the magnifier's lens) shows scene texels from outside any
    // part: drawn in part only over the last frame's scene, held whole in the scene target.
    if (c.readsScene && !(c.sceneAlike && scene.holds(whole))) return plan;
    std::vector<PixelRect> parts = c.parts;
    if (parts.size() > 1 && !c.readsScene) {
        // The parts with draws into the scene go first and as one: the scene target is drawn and
        // then left once a frame, not once a part (each is a pass of the software rasteriser).
        const auto into = std::stable_partition(parts.begin(), parts.end(), scene.drawsInto);
        if (into - parts.begin() > 1) {
            PixelRect b;
            for (auto it = parts.begin(); it != into; ++it) b = b.Join(*it);
            parts.erase(parts.begin() + 1, into);
            parts[0] = b;
        }
    }
    // Parts far apart are drawn apart while they cover well under their bounds.
    if (parts.size() < 2 || 2 * AreaOf(parts) > c.bounds.Area()) parts.assign(1, c.bounds);
    // Only the back buffer's pass changed (sparkles over a dialog or the play panel): the scene
    // target may still hold the scene there, shown again without drawing into it. When it does
    // not, a margin drawn with the part keeps it for the frames after (sparkles drift).
    const bool keepable =
        c.sceneAlike && (c.readsScene || (parts.size() == 1 && scene.drawsInto(parts[0])));
    if (keepable && !scene.holds(parts[0])) {
        constexpr int kMargin = 16;
        const PixelRect p = parts[0];
        parts[0] = PixelRect{p.x0 - kMargin, p.y0 - kMargin, p.x1 + kMargin, p.y1 + kMargin}.Meet(whole);
    }
    if (path_ == PresentPath::Swap && age > 1) {
        // What the buffer missed, drawn with this frame's own damage.
        for (int k = 0; k < std::min(age - 1, int(history_.size())); ++k)
            for (const PixelRect& r : history_[std::size_t(k)]) AddDamage(parts, r.Meet(whole));
        Settle(parts);
    }
    plan.area = AreaOf(parts);
    // Past half the screen a part costs about what the whole does.
    if (!partsAllowed || parts.empty() || 2 * plan.area > whole.Area()) {
        plan.area = 0;
        return plan;
    }
    plan.kind = PresentPlan::Kind::Parts;
    plan.keepScene = keepable;
    if (keepable)
        for (const PixelRect& p : parts) plan.keepScene = plan.keepScene && scene.holds(p);
    plan.parts = std::move(parts);
    return plan;
}
