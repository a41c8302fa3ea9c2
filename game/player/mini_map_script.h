#pragma once
// The minimap camera: hovers above the character at the height the scene gave it, looking
// straight down with the character's heading at the top of its view. The screens show its
// object when the map power-up is used; this only moves it.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace glint {

class MiniMapScript : public Component {
public:
    static void Bind(Binder<MiniMapScript>&) {}
    void OnFirstFrame() override;
    void OnAfterFrame() override;

    Transform* PlayerPos = nullptr;  // the character's placement, found on the first frame

private:
    Handle<GameObject> playerObject_;
};

}  // namespace glint
