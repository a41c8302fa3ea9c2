#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace glint {

namespace {
// Summed float frame times land a hair short of round durations: a tween within this margin
// of its end has ended, so a 1 s move of sixty 1/60 s frames ends on the sixtieth.
constexpr float kEndMargin = 1e-5f;
}  // namespace

float EaseValue(Ease ease, float elapsed, float duration) {
    if (duration <= 0.0f || elapsed >= duration - kEndMargin) return 1.0f;
    if (elapsed <= 0.0f) return 0.0f;
    const float t = elapsed / duration;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
    }
    return t;
}

TweenSystem& TweenSystem::Of(World& world) { return world.System<TweenSystem>(); }

TweenSystem::TweenSystem(World& world) { world.StepAt(FrameStep::Tweens, *this); }

void TweenSystem::Start(GameObject& object, bool rotate, Vec3 amount, float duration, Ease ease) {
    // One move per object: a new move ends the old one where it stands. Rotations add up.
    if (!rotate)
        for (auto& t : tweens_)
            if (!t.dead && t.objectId == object.id() && !t.rotate) t.dead = true;
    Tween t{&object, object.id(), rotate, amount, duration, 0.0f, ease, false};
    if (duration <= 0.0f) {
        // Instant: apply the whole amount now.
        if (rotate)
            object.transform().SetLocalRotation(object.transform().localRotation() *
                                                EulerToQuat(amount));
        else
            object.transform().SetPosition(object.transform().position() + amount);
        return;
    }
    tweens_.push_back(t);
}

void TweenSystem::MoveBy(GameObject& object, Vec3 localOffset, float duration, Ease ease) {
    // In the object's own axes at the start of the move.
    Start(object, false, object.transform().rotation() * localOffset, duration, ease);
}

void TweenSystem::RotateBy(GameObject& object, Vec3 eulerDegrees, float duration, Ease ease) {
    Start(object, true, eulerDegrees, duration, ease);
}

void TweenSystem::Kill(const GameObject& object) {
    for (auto& t : tweens_)
        if (t.objectId == object.id()) t.dead = true;
}

bool TweenSystem::IsMoving(const GameObject& object) const {
    for (auto& t : tweens_)
        if (!t.dead && !t.rotate && t.objectId == object.id()) return true;
    return false;
}

bool TweenSystem::IsRotating(const GameObject& object) const {
    for (auto& t : tweens_)
        if (!t.dead && t.rotate && t.objectId == object.id()) return true;
    return false;
}

void TweenSystem::Update(float dt) {
    if (tweens_.empty()) return;
    if (dt > 0.0f) {
        for (auto& t : tweens_) {
            if (t.dead) continue;
            GameObject* o = t.object.get();
            if (!o) {
                t.dead = true;
                continue;
            }
            const float before = EaseValue(t.ease, t.elapsed, t.duration);
            t.elapsed += dt;
            const float after = EaseValue(t.ease, t.elapsed, t.duration);
            const float step = after - before;
            Transform& tr = o->transform();
            if (t.rotate)
                tr.SetLocalRotation(tr.localRotation() * EulerToQuat(t.amount * step));
            else
                tr.SetPosition(tr.position() + t.amount * step);
            if (t.elapsed >= t.duration - kEndMargin) t.dead = true;
        }
    }
    std::erase_if(tweens_, [](const Tween& t) { return t.dead || !t.object; });
}

}  // namespace glint
