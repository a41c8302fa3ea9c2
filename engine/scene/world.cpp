#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "engine/platform/main_loop_queue.h"
#include "engine/scene/scene_reader.h"
#include "engine/scene/scheduler_entries.h"

namespace glint {

namespace {
// Rounds of destroys within one flush (OnEnd handlers that destroy more start another).
constexpr int kDestroyPasses = 8;
}  // namespace

World::World(WorldServices s)
    : services_(s),
      random_(s.seed),
      network_(s.network),
      assetsDir_(s.assetsDir),
      screenSize_(s.screenSize) {
    if (!s.store) ownedStore_ = std::make_unique<MemoryStore>();
    if (!s.queue) ownedQueue_ = std::make_unique<MainLoopQueue>();
    store_ = s.store ? s.store : ownedStore_.get();
    queue_ = s.queue ? s.queue : ownedQueue_.get();
    if (assetsDir_.empty()) assetsDir_ = GLINT_ASSETS_DIR;
    services_.assetsDir = assetsDir_;
}

World::~World() {
    // Every component ends, kept objects included; each component's routine frames are
    // destroyed as it ends, before the component itself. Then the systems go, newest first.
    for (auto& o : objects()) o->keepAcrossLoads_ = false;
    UnloadScene();
    routines_.clear();
    invokes_.clear();
    while (!systems_.empty()) systems_.pop_back();
}

std::vector<std::function<void(World&)>>& World::SceneSystemMakers() {
    static std::vector<std::function<void(World&)>> makers;
    return makers;
}

void World::StepAt(FrameStep step, WorldSystem& system) {
    steppers_[static_cast<int>(step)].push_back(&system);
}

void World::StepSystems(FrameStep step) {
    // By index: a step may make another system (which registers itself).
    auto& list = steppers_[static_cast<int>(step)];
    for (size_t i = 0; i < list.size(); ++i) list[i]->Step(step, deltaTime_);
}

// =========================================================================================
// One frame. Everything the game does happens inside this order:
//
//   (before Step)  input events: pointers and keys, delivered by the main loop as they arrive
//   1. time: scaled frame time = unscaled frame time x time scale (0 while the app is in the
//      background, e.g. behind a full-screen ad); the game clock advances
//   2. the main-loop queue: callbacks posted from other threads (ad events)
//   3. first-frame callbacks of components whose object is shown and that have not had one
//   4. every-frame callbacks (OnFrame), in creation order
//   5. repeating calls and timed routines that have come due on the game clock
//   6. tweens, then navigation agents (objects moved by other means drag their agents along)
//   7. trigger volumes: new overlaps deliver OnTriggerEnter to both objects
//   8. after-frame callbacks (OnAfterFrame): cameras see every object's final placement
//   9. deferred destroys (Destroy during this frame, and delayed destroys that came due)
//  10. a pending scene load: the old scene ends, the new one is created
//  (after Step)   drawing
//
// Components created during a step get their first-frame callback in the next frame's step 3.
// =========================================================================================
void World::Step(float unscaledDt) {
    // A frame time that is not a finite number of seconds (a clock read gone wrong) passes no
    // time, rather than poisoning every clock from here on.
    if (!(unscaledDt >= 0.0f) || !std::isfinite(unscaledDt)) unscaledDt = 0.0f;
    unscaledDt_ = unscaledDt;
    deltaTime_ = inBackground_ ? 0.0f : unscaledDt * timeScale_;
    gameTime_ += deltaTime_;
    unscaledTime_ += unscaledDt;
    ++frameCount_;

    queue_->Drain();
    RunFirstFrames();
    RunFrames();
    RunRoutinesAndInvokes();
    StepSystems(FrameStep::Tweens);
    StepSystems(FrameStep::Agents);
    StepSystems(FrameStep::Triggers);
    RunAfterFrames();
    FlushDestroys();
    if (!pendingScene_.empty()) {
        const std::string name = std::exchange(pendingScene_, {});
        std::string error;
        if (!LoadSceneNow(name, &error)) {
            // The running scene goes on; the failure is kept for the app to report.
            LogError("scene", error);
            failedLoads_.push_back({name, error});
        }
    }
}

void World::RunFirstFrames() {
    // Components of hidden objects wait in a list of their own, looked at again only in a
    // frame after something was shown: a screen's many hidden panels cost nothing a frame.
    if (pendingFirstFrame_.empty() && !(shownSinceFirstFrames_ && !waitingForShow_.empty())) return;
    std::vector<Handle<Component>> batch;
    if (shownSinceFirstFrames_) batch.swap(waitingForShow_);
    shownSinceFirstFrames_ = false;
    batch.insert(batch.end(), pendingFirstFrame_.begin(), pendingFirstFrame_.end());
    pendingFirstFrame_.clear();
    for (auto& h : batch) {
        Component* c = h.get();
        if (!c || c->destroyPending_) continue;
        if (!c->gameObject().activeInHierarchy()) {
            waitingForShow_.push_back(h);  // waits until its object is first shown
            continue;
        }
        c->started_ = true;
        c->OnFirstFrame();
        frameList_.push_back(h);
        afterFrameList_.push_back(h);
    }
}

namespace {
// Calls a per-frame hook on every listed component whose object is shown, in order, and drops
// the components that turned out not to have the hook (`skip` set by its default body).
template <class Hook>
void RunHookList(std::vector<Handle<Component>>& list, bool Component::*skip, Hook hook) {
    bool compact = false;
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i].get();
        if (!c || c->*skip) {
            compact = true;
            continue;
        }
        if (c->destroyPending() || !c->gameObject().activeInHierarchy()) continue;
        hook(*c);
    }
    if (compact)
        std::erase_if(list, [skip](const Handle<Component>& h) { return !h || h.get()->*skip; });
}
}  // namespace

void World::RunFrames() {
    RunHookList(frameList_, &Component::noFrame_, [](Component& c) { c.OnFrame(); });
}

void World::RunAfterFrames() {
    RunHookList(afterFrameList_, &Component::noAfterFrame_, [](Component& c) { c.OnAfterFrame(); });
}

void World::SetInBackground(bool inBackground) {
    if (inBackground == inBackground_) return;
    inBackground_ = inBackground;
    // A snapshot: handlers may create and destroy objects, and may even flip the state back;
    // each component hears only a change it has not heard yet.
    std::vector<Handle<Component>> all;
    for (auto& o : objects())
        for (auto& c : o->components_)
            if (c->created_ && !c->destroyPending_) all.emplace_back(c.get());
    for (auto& h : all) {
        Component* c = h.get();
        if (!c || c->destroyPending_ || c->backgroundKnown_ == inBackground_) continue;
        c->backgroundKnown_ = inBackground_;
        c->OnAppBackground(inBackground_);
    }
}

// ---- Objects -----------------------------------------------------------------------------

GameObject* World::CreateObject(const std::string& name) {
    auto o = std::make_unique<GameObject>(*this, name);
    GameObject* raw = o.get();
    std::vector<std::unique_ptr<GameObject>> one;
    one.push_back(std::move(o));
    CommitStaged(std::move(one));
    return raw;
}

void World::Register(GameObject& o) {
    o.registered_ = true;
    AddListed(byTag_[o.tag()], o, &GameObject::tagPlace_);
    AddListed(byName_[o.name()], o, &GameObject::namePlace_);
}

void World::AddListed(Listed& list, GameObject& o, ListedPlace place) {
    o.*place = list.items.size();
    list.items.push_back(&o);
}

// A renamed or retagged object joins its new list in creation order (rare: the places after
// it are numbered again).
void World::InsertListed(Listed& list, GameObject& o, ListedPlace place) {
    size_t at = list.items.size();
    while (at > 0 && (!list.items[at - 1] || list.items[at - 1]->id() > o.id())) --at;
    list.items.insert(list.items.begin() + static_cast<std::ptrdiff_t>(at), &o);
    for (size_t i = at; i < list.items.size(); ++i)
        if (GameObject* p = list.items[i]) p->*place = i;
}

void World::EraseListed(Listed& list, GameObject& o, ListedPlace place) {
    const size_t at = o.*place;
    if (at >= list.items.size() || list.items[at] != &o) return;
    list.items[at] = nullptr;
    ++list.holes;
    if (list.holes > 16 && list.holes > list.live()) {
        std::erase(list.items, nullptr);
        list.holes = 0;
        for (size_t i = 0; i < list.items.size(); ++i) list.items[i]->*place = i;
    }
}

void World::OnNameChanged(GameObject& o, const std::string& oldName) {
    if (auto it = byName_.find(oldName); it != byName_.end()) {
        EraseListed(it->second, o, &GameObject::namePlace_);
        if (it->second.live() == 0) byName_.erase(it);
    }
    InsertListed(byName_[o.name()], o, &GameObject::namePlace_);
}

void World::OnTagChanged(GameObject& o, const std::string& oldTag) {
    if (auto it = byTag_.find(oldTag); it != byTag_.end())
        EraseListed(it->second, o, &GameObject::tagPlace_);
    InsertListed(byTag_[o.tag()], o, &GameObject::tagPlace_);
    // Components that care (trigger volumes file objects by tag) hear of it.
    const size_t n = o.components_.size();
    for (size_t i = 0; i < n && i < o.components_.size(); ++i)
        if (o.components_[i]->created_) o.components_[i]->OnTagChanged();
}

void World::OnComponentCreated(Component& c) { pendingFirstFrame_.push_back(&c); }

void World::CommitStaged(std::vector<std::unique_ptr<GameObject>> staged) {
    std::vector<GameObject*> order;
    order.reserve(staged.size());
    for (auto& o : staged) {
        order.push_back(o.get());
        Register(*o);
        o->slot_ = objects_.size();
        objects_.push_back(std::move(o));
        ++liveObjects_;
    }
    // Creation callbacks by the classes' declared creation order, and in file order among
    // equals: objects as listed (parents before children), each object's components in the
    // order given.
    struct Pending {
        Handle<Component> component;
        int order;
    };
    std::vector<Pending> pending;
    for (GameObject* o : order)
        for (auto& c : o->components_)
            if (!c->created_) pending.push_back({c.get(), c->info_ ? c->info_->creationOrder : 0});
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Pending& a, const Pending& b) { return a.order < b.order; });
    for (Pending& p : pending) {
        Component* c = p.component.get();
        // An earlier creation callback may have destroyed it: then it never starts.
        if (!c || c->created_ || c->destroyPending_ || c->object_->destroyPending_) continue;
        c->created_ = true;
        c->shownKnown_ = c->object_->activeInHierarchy_;
        OnComponentCreated(*c);
        c->OnCreate();
    }
}

GameObject* World::Instantiate(const ObjectTemplate* tmpl, Vec3 position) {
    if (!tmpl) {
        LogError("scene", "Instantiate without a template");
        return nullptr;
    }
    std::string error;
    std::vector<std::unique_ptr<GameObject>> staged;
    SceneReader* reader = InstalledSceneReader(error);
    if (!reader || !reader->ReadTemplate(*this, *tmpl, staged, error) || staged.empty()) {
        LogError("scene", error);
        return nullptr;
    }
    GameObject* root = staged.front().get();
    root->transform().SetLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    root->transform().SetLocalPosition(position);
    CommitStaged(std::move(staged));
    return root;
}

void World::Destroy(GameObject* o, float delay) {
    if (!o || o->destroyPending_) return;
    if (delay > 0.0f) {
        delayedDestroys_.push_back({o, gameTime_ + delay});
        return;
    }
    MarkForDestroy(*o);
}

void World::MarkForDestroy(GameObject& o) {
    // The whole tree goes (no recursion: trees may be deep).
    std::vector<GameObject*> tree{&o};
    while (!tree.empty()) {
        GameObject* t = tree.back();
        tree.pop_back();
        if (t->destroyPending_) continue;
        t->destroyPending_ = true;
        destroyQueue_.push_back(t);
        tree.insert(tree.end(), t->children_.begin(), t->children_.end());
    }
    destroysPending_ = true;
}

void World::Destroy(Component* c) {
    if (!c || c->destroyPending_) return;
    c->destroyPending_ = true;
    componentDestroyQueue_.emplace_back(c);
    destroysPending_ = true;
}

void World::KeepAcrossLoads(GameObject* o) {
    if (!o) return;
    while (o->parent_) o = o->parent_;  // the whole tree survives
    o->keepAcrossLoads_ = true;
}

GameObject* World::FindWithTag(const std::string& tag) const {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return nullptr;
    for (GameObject* o : it->second.items)
        if (o && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> World::FindAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return out;
    out.reserve(it->second.live());
    for (GameObject* o : it->second.items)
        if (o && o->activeInHierarchy()) out.push_back(o);
    return out;
}

GameObject* World::FindByName(const std::string& name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    for (GameObject* o : it->second.items)
        if (o && !o->destroyPending_) return o;
    return nullptr;
}

GameObject* World::FindShownByName(const std::string& name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    for (GameObject* o : it->second.items)
        if (o && !o->destroyPending_ && o->activeInHierarchy()) return o;
    return nullptr;
}

const ObjectTemplate* World::FindTemplate(const std::string& name, std::string* error) {
    std::string err;
    SceneReader* reader = InstalledSceneReader(err);
    const ObjectTemplate* t = reader ? reader->FindTemplate(*this, name, err) : nullptr;
    if (!t && error) *error = err;
    return t;
}

void World::EndComponent(Component& c) {
    if (c.ended_) return;
    c.ended_ = true;
    StopAllRoutines(c);
    CancelInvoke(c, {});
    if (c.created_) c.OnEnd();
}

void World::FlushDestroys() {
    if (!delayedDestroys_.empty()) {
        // Copied out: a destroy may end components whose handlers ask for more delays.
        std::vector<GameObject*> due;
        for (auto& d : delayedDestroys_)
            if (d.object && gameTime_ + kTimeEpsilon >= d.at) due.push_back(d.object.get());
        std::erase_if(delayedDestroys_, [this](const DelayedDestroy& d) {
            return !d.object || d.object->destroyPending_ || gameTime_ + kTimeEpsilon >= d.at;
        });
        for (GameObject* o : due) Destroy(o);
    }
    // Each pass ends what is marked, from a snapshot (OnEnd handlers may create, destroy, show
    // and hide), then removes it. What a handler creates lives on; what it destroys ends in the
    // next pass. A handler that keeps destroying what it creates is cut off after a few passes
    // and the rest waits for the next frame. Only what was marked is walked.
    std::vector<GameObject*> dying;  // marked objects of this flush, in the order marked
    for (int pass = 0; destroysPending_ && pass < kDestroyPasses; ++pass) {
        destroysPending_ = false;
        dying.insert(dying.end(), destroyQueue_.begin(), destroyQueue_.end());
        destroyQueue_.clear();
        std::vector<Handle<Component>> alone;
        alone.swap(componentDestroyQueue_);
        std::vector<Handle<Component>> ending;
        for (GameObject* o : dying)
            for (auto& c : o->components_)
                if (!c->ended_) ending.emplace_back(c.get());
        for (auto& h : alone)
            if (Component* c = h.get(); c && !c->ended_) ending.push_back(h);
        for (auto& h : ending)
            if (Component* c = h.get()) EndComponent(*c);
        // Components destroyed on their own leave objects that live on.
        for (auto& h : alone) {
            Component* c = h.get();
            if (!c || c->object_->destroyPending_) continue;
            std::erase_if(c->object_->components_, [](const std::unique_ptr<Component>& k) {
                return k->destroyPending_ && k->ended_;
            });
        }
        // Remove only once every marked object has ended all its components (a handler may
        // have added one to a dying object, or marked more): otherwise the next pass does.
        bool allEnded = destroyQueue_.empty();
        for (GameObject* o : dying) {
            for (auto& c : o->components_) allEnded = allEnded && c->ended_;
            // A child given to a dying object while it ended goes with it.
            for (GameObject* child : o->children_)
                if (!child->destroyPending_) {
                    MarkForDestroy(*child);
                    allEnded = false;
                }
        }
        if (!allEnded) {
            destroysPending_ = true;
            continue;
        }
        RemoveDestroyed(dying);
    }
    // Cut off: what is left ends in the next frame's destroy step.
    if (!dying.empty()) destroyQueue_.insert(destroyQueue_.begin(), dying.begin(), dying.end());
}

void World::RemoveDestroyed(std::vector<GameObject*>& dying) {
    for (GameObject* o : dying) {
        if (auto it = byTag_.find(o->tag()); it != byTag_.end())
            EraseListed(it->second, *o, &GameObject::tagPlace_);
        if (auto it = byName_.find(o->name()); it != byName_.end()) {
            EraseListed(it->second, *o, &GameObject::namePlace_);
            if (it->second.live() == 0) byName_.erase(it);
        }
        if (o->parent_ && !o->parent_->destroyPending_) {
            auto& sib = o->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
        }
    }
    // Freed in creation order, as they were made.
    std::sort(dying.begin(), dying.end(),
              [](const GameObject* a, const GameObject* b) { return a->slot_ < b->slot_; });
    for (GameObject* o : dying) {
        std::unique_ptr<GameObject> gone = std::move(objects_[o->slot_]);
        --liveObjects_;
        ++emptySlots_;
    }
    dying.clear();
    // Compacted once the empty places outnumber the objects: each destroy pays a share of it.
    if (emptySlots_ > 64 && emptySlots_ > liveObjects_) {
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o; });
        for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
        emptySlots_ = 0;
    }
}

// ---- Scenes (their loads are in scene_load.cpp) -------------------------------------------

void World::UnloadScene() {
    // Objects that the ending scene's OnEnd handlers create belong to it too.
    for (int pass = 0; pass < kDestroyPasses; ++pass) {
        bool any = false;
        for (auto& o : objects())
            if (!o->destroyPending_ && !o->keptAcrossLoads()) {
                o->destroyPending_ = true;
                destroyQueue_.push_back(o.get());
                any = true;
            }
        if (!any && !destroysPending_) break;
        destroysPending_ = true;
        FlushDestroys();
    }
    delayedDestroys_.clear();
    shownSinceFirstFrames_ = true;  // the next frame drops the ended scene's waiting components
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->SceneEnded();
}

}  // namespace glint
