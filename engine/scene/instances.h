#pragma once
// Single instances, one set per world: a class with a class-wide `Instance` claims its slot in
// the world its component lives in, and callers find it through that world. Two worlds (a test
// beside another, a reloaded page) never share an instance.
//
// A slot is free while it is empty or holds a component that no longer exists (ended with its
// scene). A second live claimant is reported, once per claim, and the first keeps the slot.
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/handle.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace glint {

class Instances : public WorldSystem {
public:
    explicit Instances(World& world) : world_(world) {}
    // Claims the slot of `type` for `c`; false (with a warning naming both objects) when a
    // live component of that type holds it already.
    bool Claim(std::type_index type, Component& c);
    Component* Find(std::type_index type) const;

private:
    World& world_;
    std::unordered_map<std::type_index, Handle<Component>> slots_;
};

// Claims the world's single instance of T for `self` (in OnCreate). Returns whether `self`
// holds it now.
template <class T>
bool ClaimInstance(T* self) {
    return self->world().template System<Instances>().Claim(typeid(T), *self);
}

// The world's live single instance of T, or nullptr.
template <class T>
T* FindInstance(const World& world) {
    const Instances* in = world.FindSystem<Instances>();
    Component* c = in ? in->Find(typeid(T)) : nullptr;
    return c ? static_cast<T*>(c) : nullptr;
}

}  // namespace glint
