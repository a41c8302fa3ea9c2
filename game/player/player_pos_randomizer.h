#pragma once
// Moves its own object to a spawn point drawn at random when the scene starts. Its creation runs
// before the CharacterSkinManager's (creation_order.h), so the character is created on the drawn
// point.
#include "engine/scene/component.h"
#include "game/player/creation_order.h"

namespace glint {

class PlayerPosRandomizer : public Component {
public:
    static void Bind(Binder<PlayerPosRandomizer>& b) { b.creationOrder(creation::kStartPosition); }
    void OnCreate() override;
};

}  // namespace glint
