#include "game/player/player_pos_randomizer.h"

#include "engine/scene/world.h"

namespace glint {

void PlayerPosRandomizer::OnCreate() {
    const std::vector<GameObject*> points = world().FindAllWithTag("SpawnPoint");
    if (points.empty()) return;  // a scene without spawn points keeps the placed position
    const int drawn = world().random().Range(0, static_cast<int>(points.size()));
    // Only the position: the rotation stays as the scene gave it.
    transform().SetPosition(points[static_cast<size_t>(drawn)]->transform().position());
}

}  // namespace glint
