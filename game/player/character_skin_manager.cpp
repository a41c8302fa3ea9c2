/*
 * Spawns the stored skin's character while the scene is being created, but holds its camera
 * distance back until the first frame.
 */
#include "game/player/character_skin_manager.h"

#include "engine/scene/field_codecs.h"
#include "engine/scene/world.h"
#include "game/common/progress_record.h"
#include "game/player/camera_controller.h"
#include "game/player/creation_order.h"

namespace glint {

void CharacterSkinManager::Bind(Binder<CharacterSkinManager>& b) {
    b.field("Skins", &CharacterSkinManager::Skins);
    b.creationOrder(creation::kCharacter);
}

void CharacterSkinManager::OnCreate() {
    const int skin = ReadSkinNum(world().store());
    if (static_cast<size_t>(skin) < Skins.size() && Skins[static_cast<size_t>(skin)])
        world().Instantiate(Skins[static_cast<size_t>(skin)], transform().position());
    CameraMod = kCameraDistance[static_cast<size_t>(skin)];
}

void CharacterSkinManager::OnFirstFrame() {
    // The camera registers itself in its own OnCreate, which runs after this one (order 0 after
    // -100), so it can't be reached earlier.
    if (CameraController* cam = CameraController::Instance(world())) cam->CameraModifier(CameraMod);
}

}  // namespace glint
