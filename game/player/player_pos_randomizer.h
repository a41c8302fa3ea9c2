#pragma once
// Moves its own object to a spawn point drawn at random when the scene starts. Put it before the
// CharacterSkinManager on the same object, so the character is created on the drawn point.
#include "engine/scene/component.h"

namespace glint {

class PlayerPosRandomizer : public Component {
public:
    static void Bind(Binder<PlayerPosRandomizer>&) {}
    void OnCreate() override;
};

}  // namespace glint
