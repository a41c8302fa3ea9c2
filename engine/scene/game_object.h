#pragma once
// Scene objects: a name, a tag, shown or hidden, a placement and components.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace glint {

class World;
class GameObject;

// Hears, at the moment it happens, that the world placement of an object it watches changed:
// its own placement or a parent's (the renderer keeps its draw lists up to date this way
// instead of looking at every object every frame). It must not change the world from there.
class PlacementWatcher {
public:
    virtual void OnPlacementChanged(GameObject& object) = 0;

protected:
    ~PlacementWatcher() = default;
};

// Placement of a scene object, relative to its parent (or the world when it has none).
// World placements are cached: a change marks the object and its tree stale, and the next
// read brings the stale chain up to date from the top, so reads cost nothing while nothing
// moves and nothing recurses however deep the tree.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    // A watcher that moves its own object names itself as the `mover`: it is not told of its
    // own move (the other watchers are).
    Vec3 position() const;
    void SetPosition(Vec3 world, const PlacementWatcher* mover = nullptr);
    Quat rotation() const;
    void SetRotation(Quat world);
    // Both at once: watchers hear of one change.
    void SetPositionAndRotation(Vec3 world, Quat rotation, const PlacementWatcher* mover = nullptr);
    Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(EulerToQuat(degrees)); }

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q);
    Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(EulerToQuat(degrees)); }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    float yaw() const { return eulerAngles().y; }

    // A point or direction in this object's own axes, in world space (position, rotation and
    // scale applied; directions ignore position and scale).
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    glm::mat4 LocalToWorld() const;

    // Changes whenever this placement or a parent's changes.
    uint32_t version() const;

private:
    friend class GameObject;
    // This placement changed: it and its tree are stale, and their watchers hear of it.
    void Changed(const PlacementWatcher* mover = nullptr);
    void Refresh() const;
    void RefreshOne() const;  // from a fresh parent

    // What a move touches comes first, so it shares the object's first cache lines.
    GameObject& owner_;
    mutable uint32_t version_ = 0;
    mutable bool stale_ = true;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    // The cache. A stale object's whole tree is stale too; a fresh one is up to date.
    mutable glm::mat4 world_{1.0f};
    mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

class GameObject : public Tracked {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& world() const { return world_; }
    uint64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    void SetName(std::string n);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);

    // Shown flag of this object itself, and whether it and every parent are shown.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool shown);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Re-parents the object, keeping its world placement. Hanging an object below itself or
    // one of its own children is refused.
    void SetParent(GameObject* parent);
    bool IsAncestorOf(const GameObject& o) const;

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
        return out;
    }
    // Adds a component at run time: its OnCreate runs at once.
    template <class T>
    T* AddComponent() {
        return AddComponent<T>([](T&) {});
    }
    // Same, with `init` setting its fields first, as a scene file would, for components that
    // read them in OnCreate.
    template <class T, class Init>
    T* AddComponent(Init&& init) {
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        init(*raw);
        Attach(std::move(owned), Registry().Find<T>());
        CreateComponent(*raw);
        return raw;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool destroyPending() const { return destroyPending_; }
    // Whether this object's tree survives scene loads (World::KeepAcrossLoads on any of it).
    bool keptAcrossLoads() const;

    // Watchers of this object's world placement (see PlacementWatcher); a watcher added twice
    // hears once.
    void WatchPlacement(PlacementWatcher* watcher);
    void UnwatchPlacement(PlacementWatcher* watcher);

    // Used by the loader: attach without running OnCreate yet.
    Component& Attach(std::unique_ptr<Component> c, const ClassInfo* info);

private:
    friend class World;
    friend class Transform;
    void CreateComponent(Component& c);
    void UpdateActiveInHierarchy();
    // Marks this object's placement and every one below it stale, and tells their watchers.
    void PlacementChanged(const PlacementWatcher* mover);

    // What every move reads (the tree, the watchers, the placement) comes first, close
    // together: thousands of walkers move every frame.
    World& world_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool keepAcrossLoads_ = false;
    bool registered_ = false;  // in the world's lists (false while a scene is being staged)
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<PlacementWatcher*> placementWatchers_;
    Transform transform_{*this};
    uint64_t id_ = 0;
    size_t slot_ = 0;  // its place in the world's list of objects, once registered
    size_t tagPlace_ = 0, namePlace_ = 0;  // its places in the world's lists by tag and name
    std::string name_;
    std::string tag_ = "Untagged";
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace glint
