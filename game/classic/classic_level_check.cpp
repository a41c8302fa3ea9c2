#include "game/classic/classic_level_check.h"

#include "engine/scene/game_object.h"
#include "game/classic/game_manager.h"

namespace glint {

bool ClassicLevelCheck::PrepareScene(const SceneSetup& scene, std::string& error) {
    bool classic = false;
    int diamonds = 0;
    for (const GameObject* o : scene.objects) {
        classic = classic || o->GetComponent<GameManager>() != nullptr;
        // What the level's rules count at its start: the shown objects tagged "Diamond".
        if (o->tag() == "Diamond" && o->activeInHierarchy()) ++diamonds;
    }
    if (!classic || diamonds > 0) return true;
    error = "scene '" + scene.name +
            "': a classic level needs at least one diamond (a shown object tagged \"Diamond\"); "
            "this one has none and could never be won";
    return false;
}

}  // namespace glint
