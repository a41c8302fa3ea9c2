/*
 * Finds the player once, then follows its x, z and heading after each frame.
 */
#include "game/player/mini_map_script.h"

#include "engine/scene/world.h"

namespace glint {

void MiniMapScript::OnFirstFrame() {
    if (GameObject* player = world().FindWithTag("Player")) {
        playerObject_ = player;
        PlayerPos = &player->transform();
    }
}

void MiniMapScript::OnAfterFrame() {
    // PlayerPos is a raw pointer; this handle tells whether its object still exists.
    if (!playerObject_) return;
    const Vec3 p = PlayerPos->position();
    transform().SetPosition({p.x, transform().position().y, p.z});
    transform().SetEulerAngles({90.0f, PlayerPos->eulerAngles().y, 0.0f});
}

}  // namespace glint
