#pragma once
// Tweens: move an object by an offset, or rotate it by Euler angles, in its own axes over a
// duration of game time (a pause freezes them).
//
// Easing: Linear covers equal parts in equal times; OutExpo (the default) has covered
// 1 - 2^(-10 t / T) of the way after t of T and snaps to the end at T.
// Each object has one move slot: a new move on an object ends the move still running on it
// where it stands. Rotations do not replace each other: a rotation started while another runs
// turns beside it and both complete, so a turn and a turn back end where they began. Offsets
// and angles are applied as increments each frame, so other movement of the object in the
// meantime adds up with them.
#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/scene/world_system.h"

namespace glint {

class GameObject;
class World;

enum class Ease { Linear, OutExpo };

float EaseValue(Ease ease, float elapsed, float duration);

// A world's tweens (World::tweens()), advanced at the frame's tween step.
class TweenSystem : public WorldSystem {
public:
    TweenSystem() = default;
    explicit TweenSystem(World& world);
    static TweenSystem& Of(World& world);
    void Step(FrameStep, float dt) override { Update(dt); }
    void MoveBy(GameObject& object, Vec3 localOffset, float duration, Ease ease = Ease::OutExpo);
    void RotateBy(GameObject& object, Vec3 eulerDegrees, float duration, Ease ease = Ease::OutExpo);
    // Ends every tween of the object where it stands.
    void Kill(const GameObject& object);
    bool IsMoving(const GameObject& object) const;
    bool IsRotating(const GameObject& object) const;
    // Advances every tween by dt seconds of game time.
    void Update(float dt);
    size_t ActiveCount() const { return tweens_.size(); }

private:
    struct Tween {
        Handle<GameObject> object;
        uint64_t objectId;
        bool rotate;
        Vec3 amount;  // world-space offset for moves, Euler degrees for rotations
        float duration;
        float elapsed;
        Ease ease;
        bool dead;
    };
    void Start(GameObject& object, bool rotate, Vec3 amount, float duration, Ease ease);
    std::vector<Tween> tweens_;
};

}  // namespace glint
