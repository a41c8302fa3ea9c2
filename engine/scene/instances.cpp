/*
 * Keeps one slot per type: Claim fills it, and Find hands out its stored pointer only while the
 * holder's handle still resolves.
 */
#include "engine/scene/instances.h"

#include "engine/core/log.h"
#include "engine/scene/binding.h"
#include "engine/scene/game_object.h"

namespace glint {

namespace {
bool Lives(const Component* c) {
    return c && !c->destroyPending() && !c->gameObject().destroyPending();
}
}  // namespace

bool Instances::Claim(std::type_index type, Component& c, void* as) {
    Slot& slot = slots_[type];
    // A holder may claim again; one being destroyed, or whose object is, gives way.
    if (Component* held = slot.life.get(); held != &c && Lives(held)) {
        const std::string cls = c.classInfo() ? c.classInfo()->name : type.name();
        LogWarning("scene", "a second " + cls + " on '" + c.gameObject().name() + "' in scene '" +
                                world_.activeSceneName() + "': the one on '" +
                                held->gameObject().name() + "' stays the single instance");
        return false;
    }
    slot.life = &c;
    slot.as = as;
    return true;
}

void* Instances::Find(std::type_index type) const {
    // Looking up with find, unlike operator[], adds no slot for an unclaimed type.
    const auto it = slots_.find(type);
    return it != slots_.end() && it->second.life ? it->second.as : nullptr;
}

}  // namespace glint
