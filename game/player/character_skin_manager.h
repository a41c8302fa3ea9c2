#pragma once
// Creates the player character from the template of the stored skin and sets the camera
// distance that suits that character.
#include <array>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/template.h"

namespace glint {

class CharacterSkinManager : public Component {
public:
    static void Bind(Binder<CharacterSkinManager>& b);

    // The camera's z offset for each skin: the bigger characters get a camera further back.
    static constexpr std::array<float, 4> kCameraDistance = {-5.25f, -5.9f, -6.7f, -6.0f};

    // Creates the character at once, so it exists before any first-frame step of the scene.
    void OnCreate() override;
    void OnFirstFrame() override;

    std::vector<TemplateRef> Skins;  // the character templates, by skin number
    float CameraMod = 0.0f;
};

}  // namespace glint
