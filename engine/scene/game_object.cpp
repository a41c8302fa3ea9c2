#include "engine/scene/game_object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/world.h"

namespace glint {

// ---- Transform -------------------------------------------------------------------------

Vec3 Transform::position() const {
    GameObject* p = owner_.parent();
    return p ? p->transform().TransformPoint(localPosition_) : localPosition_;
}
void Transform::SetPosition(Vec3 world) {
    GameObject* p = owner_.parent();
    if (p) {
        const glm::mat4 inv = glm::inverse(p->transform().LocalToWorld());
        localPosition_ = Vec3(inv * Vec4(world, 1.0f));
    } else {
        localPosition_ = world;
    }
    ++version_;
}
Quat Transform::rotation() const {
    GameObject* p = owner_.parent();
    return p ? p->transform().rotation() * localRotation_ : localRotation_;
}
void Transform::SetRotation(Quat world) {
    GameObject* p = owner_.parent();
    localRotation_ = p ? glm::inverse(p->transform().rotation()) * world : world;
    ++version_;
}
void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    ++version_;
}
void Transform::SetLocalRotation(Quat q) {
    localRotation_ = q;
    ++version_;
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    ++version_;
}
Vec3 Transform::TransformPoint(Vec3 local) const {
    return Vec3(LocalToWorld() * Vec4(local, 1.0f));
}
glm::mat4 Transform::LocalToWorld() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(glm::mat4(1.0f), localScale_);
    GameObject* p = owner_.parent();
    return p ? p->transform().LocalToWorld() * m : m;
}
uint32_t Transform::version() const {
    GameObject* p = owner_.parent();
    return p ? version_ + p->transform().version() : version_;
}

// ---- GameObject ------------------------------------------------------------------------

GameObject::GameObject(World& world, std::string name)
    : world_(world), id_(world.NextObjectId()), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    if (registered_) world_.OnTagChanged(*this, old);
}

void GameObject::SetActive(bool shown) {
    if (activeSelf_ == shown) return;
    activeSelf_ = shown;
    UpdateActiveInHierarchy();
}

void GameObject::UpdateActiveInHierarchy() {
    // 1. The new state of this object and of its tree, down to where nothing changes, parents
    //    before children (no recursion: trees may be deep).
    std::vector<GameObject*> changed;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        const bool now = o->activeSelf_ && (!o->parent_ || o->parent_->activeInHierarchy_);
        if (now == o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = now;
        changed.push_back(o);
        stack.insert(stack.end(), o->children_.rbegin(), o->children_.rend());
    }
    // 2. The components hear of it, from a snapshot: their handlers may show, hide, create and
    //    destroy. Each hears only a change it has not heard yet, so a handler that flips an
    //    object back leaves every component with the state in force.
    std::vector<Handle<Component>> told;
    for (GameObject* o : changed)
        for (auto& c : o->components_)
            if (c->created_ && !c->destroyPending_) told.emplace_back(c.get());
    for (auto& h : told) {
        Component* c = h.get();
        if (!c || c->destroyPending_) continue;
        const bool now = c->object_->activeInHierarchy_;
        if (now == c->shownKnown_) continue;
        c->shownKnown_ = now;
        c->OnShownChanged(now);
    }
}

bool GameObject::IsAncestorOf(const GameObject& o) const {
    for (const GameObject* p = o.parent_; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == parent_ || parent == this) return;
    if (parent && IsAncestorOf(*parent)) return;  // an object cannot hang below its own child
    const Vec3 pos = transform_.position();
    const Quat rot = transform_.rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    transform_.SetPosition(pos);
    transform_.SetRotation(rot);
    UpdateActiveInHierarchy();
}

Component& GameObject::Attach(std::unique_ptr<Component> c, const ClassInfo* info) {
    c->object_ = this;
    c->info_ = info;
    components_.push_back(std::move(c));
    return *components_.back();
}

void GameObject::CreateComponent(Component& c) {
    if (c.created_) return;
    c.created_ = true;
    c.shownKnown_ = activeInHierarchy_;
    if (registered_) world_.OnComponentCreated(c);
    c.OnCreate();
}

}  // namespace glint
