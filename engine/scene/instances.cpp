#include "engine/scene/instances.h"

#include "engine/core/log.h"
#include "engine/scene/binding.h"
#include "engine/scene/game_object.h"

namespace glint {

bool Instances::Claim(std::type_index type, Component& c) {
    Handle<Component>& slot = slots_[type];
    if (Component* held = slot.get();
        held && held != &c && !held->destroyPending() && !held->gameObject().destroyPending()) {
        const std::string cls = c.classInfo() ? c.classInfo()->name : type.name();
        LogWarning("scene", "a second " + cls + " on '" + c.gameObject().name() + "' in scene '" +
                                world_.activeSceneName() + "': the one on '" +
                                held->gameObject().name() + "' stays the single instance");
        return false;
    }
    slot = &c;
    return true;
}

Component* Instances::Find(std::type_index type) const {
    const auto it = slots_.find(type);
    return it == slots_.end() ? nullptr : it->second.get();
}

}  // namespace glint
