#include "engine/scene/world.h"

#include <algorithm>
#include <filesystem>

#include "engine/audio/audio_backend.h"
#include "engine/core/log.h"
#include "engine/data/scene_loader.h"
#include "engine/input/input_router.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/trigger_volume.h"
#include "engine/platform/main_loop_queue.h"
#include "engine/store/settings_store.h"
#include "engine/tween/tween.h"

namespace glint {

namespace {
// Waits and repeating calls are due when the clock has reached them within this margin, so
// that float frame times summing to a round number do not cost a frame.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

struct World::RoutineEntry {
    Handle<Component> owner;
    const Component* ownerRaw;
    std::string name;
    Routine routine;
    double wakeAt = 0.0;
    uint64_t suspendedFrame = 0;
    bool cancelled = false;
};

struct World::InvokeEntry {
    Handle<Component> owner;
    const Component* ownerRaw;
    std::string name;
    const OperationInfo* op;
    double next;
    float period;  // < 0: call once
    bool cancelled = false;
};

World::World(WorldServices s)
    : random_(s.seed), network_(s.network), assetsDir_(s.assetsDir), screenSize_(s.screenSize) {
    if (!s.store) ownedStore_ = std::make_unique<MemoryStore>();
    if (!s.audio) ownedAudio_ = std::make_unique<SilentAudio>();
    if (!s.nav) ownedNav_ = MakeStraightLineNav();
    if (!s.queue) ownedQueue_ = std::make_unique<MainLoopQueue>();
    store_ = s.store ? s.store : ownedStore_.get();
    audio_ = s.audio ? s.audio : ownedAudio_.get();
    nav_ = s.nav ? s.nav : ownedNav_.get();
    queue_ = s.queue ? s.queue : ownedQueue_.get();
    if (assetsDir_.empty()) assetsDir_ = GLINT_ASSETS_DIR;
    tweens_ = std::make_unique<TweenSystem>();
    triggers_ = std::make_unique<TriggerSystem>();
    input_ = std::make_unique<InputRouter>(*this);
    input_->screen().pixels = screenSize_;
    navBridge_ = std::make_unique<NavBridge>(*this);
    templates_ = std::make_unique<TemplateLibrary>(assetsDir_ + "/templates");
}

World::~World() {
    // Every component ends, kept objects included.
    for (auto& o : objects_) o->keepAcrossLoads_ = false;
    UnloadScene();
    while (!systems_.empty()) systems_.pop_back();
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
    if (unscaledDt < 0.0f) unscaledDt = 0.0f;
    unscaledDt_ = unscaledDt;
    deltaTime_ = inBackground_ ? 0.0f : unscaledDt * timeScale_;
    gameTime_ += deltaTime_;
    unscaledTime_ += unscaledDt;
    ++frameCount_;

    queue_->Drain();
    RunFirstFrames();
    RunFrames();
    RunRoutinesAndInvokes();
    tweens_->Update(deltaTime_);
    navBridge_->Update(deltaTime_);
    triggers_->Update();
    RunAfterFrames();
    FlushDestroys();
    if (!pendingScene_.empty()) {
        const std::string name = std::exchange(pendingScene_, {});
        std::string error;
        if (!LoadSceneNow(name, &error)) LogError("scene", error);
    }
}

void World::RunFirstFrames() {
    if (pendingFirstFrame_.empty()) return;
    std::vector<Handle<Component>> batch;
    batch.swap(pendingFirstFrame_);
    for (auto& h : batch) {
        Component* c = h.get();
        if (!c || c->destroyPending_) continue;
        if (!c->gameObject().activeInHierarchy()) {
            pendingFirstFrame_.push_back(h);  // waits until its object is first shown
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
    // A snapshot: handlers may create and destroy objects.
    std::vector<Handle<Component>> all;
    for (auto& o : objects_)
        for (auto& c : o->components_)
            if (c->created_ && !c->destroyPending_) all.emplace_back(c.get());
    for (auto& h : all)
        if (Component* c = h.get(); c && !c->destroyPending_) c->OnAppBackground(inBackground);
}

// ---- Routines and repeating calls -------------------------------------------------------

void World::StartRoutine(Component& owner, std::string_view name) {
    const RoutineInfo* info = owner.classInfo() ? owner.classInfo()->FindRoutine(name) : nullptr;
    if (!info) {
        LogError("time",
                 std::string(owner.TypeName()) + " has no routine '" + std::string(name) + "'");
        return;
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->owner = &owner;
    entry->ownerRaw = &owner;
    entry->name = std::string(name);
    entry->routine = info->start(owner);
    RoutineEntry* e = entry.get();
    routines_.push_back(std::move(entry));
    // A routine runs at once up to its first wait.
    const float wait = e->routine.Resume();
    e->wakeAt = gameTime_ + wait;
    e->suspendedFrame = frameCount_;
    if (e->routine.Done()) e->cancelled = true;
}

void World::StopRoutine(Component& owner, std::string_view name) {
    for (auto& e : routines_)
        if (e->ownerRaw == &owner && e->name == name) e->cancelled = true;
}

void World::StopAllRoutines(Component& owner) {
    for (auto& e : routines_)
        if (e->ownerRaw == &owner) e->cancelled = true;
}

int World::RunningRoutines(const Component& owner, std::string_view name) const {
    int n = 0;
    for (auto& e : routines_)
        if (e->ownerRaw == &owner && e->name == name && !e->cancelled && e->owner) ++n;
    return n;
}

void World::InvokeRepeating(Component& owner, std::string_view name, float delay, float period) {
    const OperationInfo* op = owner.classInfo() ? owner.classInfo()->Operation(name) : nullptr;
    if (!op || op->arg != ArgKind::None) {
        LogError("time", std::string(owner.TypeName()) + " has no operation '" + std::string(name) +
                             "' without arguments to call repeatedly");
        return;
    }
    auto e = std::make_unique<InvokeEntry>();
    e->owner = &owner;
    e->ownerRaw = &owner;
    e->name = std::string(name);
    e->op = op;
    e->next = gameTime_ + std::max(0.0f, delay);
    e->period = period;
    invokes_.push_back(std::move(e));
}

void World::CancelInvoke(Component& owner, std::string_view name) {
    for (auto& e : invokes_)
        if (e->ownerRaw == &owner && (name.empty() || e->name == name)) e->cancelled = true;
}

bool World::IsInvoking(const Component& owner, std::string_view name) const {
    for (auto& e : invokes_)
        if (e->ownerRaw == &owner && !e->cancelled && e->owner && (name.empty() || e->name == name))
            return true;
    return false;
}

void World::RunRoutinesAndInvokes() {
    // Repeating calls first, then routines, each in the order they were started. Calls and
    // routines started during this step wait for their time in a later frame.
    const size_t ni = invokes_.size();
    for (size_t i = 0; i < ni; ++i) {
        InvokeEntry* e = invokes_[i].get();
        for (int guard = 0; guard < 1000; ++guard) {
            Component* c = e->owner.get();
            if (e->cancelled || !c || c->destroyPending_) break;
            if (gameTime_ + kTimeEpsilon < e->next) break;
            if (e->period < 0.0f) e->cancelled = true;
            e->next += e->period > 0.0f ? e->period : 0.0;
            e->op->call(*c, {});
            if (e->period == 0.0f) {
                e->next = gameTime_ + kTimeEpsilon * 2;  // once per frame
                break;
            }
        }
    }
    std::erase_if(invokes_,
                  [](const std::unique_ptr<InvokeEntry>& e) { return e->cancelled || !e->owner; });

    const size_t nr = routines_.size();
    for (size_t i = 0; i < nr; ++i) {
        RoutineEntry* e = routines_[i].get();
        Component* c = e->owner.get();
        if (e->cancelled || !c || c->destroyPending_) continue;
        if (e->suspendedFrame == frameCount_) continue;
        if (gameTime_ + kTimeEpsilon < e->wakeAt) continue;
        const float wait = e->routine.Resume();
        if (e->routine.Done()) {
            e->cancelled = true;
        } else {
            e->wakeAt = gameTime_ + wait;
            e->suspendedFrame = frameCount_;
        }
    }
    std::erase_if(routines_,
                  [](const std::unique_ptr<RoutineEntry>& e) { return e->cancelled || !e->owner; });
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
    byTag_[o.tag()].push_back(&o);
}

void World::OnTagChanged(GameObject& o, const std::string& oldTag) {
    auto& old = byTag_[oldTag];
    old.erase(std::remove(old.begin(), old.end(), &o), old.end());
    auto& now = byTag_[o.tag()];
    // Keep creation order within a tag.
    now.insert(std::upper_bound(now.begin(), now.end(), &o,
                                [](GameObject* a, GameObject* b) { return a->id() < b->id(); }),
               &o);
    for (TriggerVolume* v : o.GetComponents<TriggerVolume>()) triggers_->Refresh(*v);
}

void World::OnComponentCreated(Component& c) { pendingFirstFrame_.push_back(&c); }

void World::CommitStaged(std::vector<std::unique_ptr<GameObject>> staged) {
    std::vector<GameObject*> order;
    order.reserve(staged.size());
    for (auto& o : staged) {
        order.push_back(o.get());
        Register(*o);
        objects_.push_back(std::move(o));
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
        if (!c || c->created_) continue;
        c->created_ = true;
        OnComponentCreated(*c);
        c->OnCreate();
    }
}

GameObject* World::Instantiate(const ObjectTemplate* tmpl, Vec3 position) {
    if (!tmpl) {
        LogError("scene", "Instantiate without a template");
        return nullptr;
    }
    try {
        auto staged = BuildTemplate(*this, *tmpl);
        GameObject* root = staged.front().get();
        root->transform().SetLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
        root->transform().SetLocalPosition(position);
        CommitStaged(std::move(staged));
        return root;
    } catch (const LoadError& e) {
        LogError("scene", e.what());
        return nullptr;
    }
}

void World::Destroy(GameObject* o, float delay) {
    if (!o || o->destroyPending_) return;
    if (delay > 0.0f) {
        delayedDestroys_.push_back({o, gameTime_ + delay});
        return;
    }
    o->destroyPending_ = true;
    destroysPending_ = true;
    for (GameObject* child : o->children_) Destroy(child);
}

void World::Destroy(Component* c) {
    if (!c || c->destroyPending_) return;
    c->destroyPending_ = true;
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
    for (GameObject* o : it->second)
        if (o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> World::FindAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return out;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy()) out.push_back(o);
    return out;
}

GameObject* World::FindByName(const std::string& name) const {
    for (auto& o : objects_)
        if (o->name() == name && !o->destroyPending_) return o.get();
    return nullptr;
}

const ObjectTemplate* World::FindTemplate(const std::string& name, std::string* error) {
    return templates_->Get(*this, name, error);
}

void World::EndComponent(Component& c) {
    StopAllRoutines(c);
    CancelInvoke(c, {});
    if (c.created_) c.OnEnd();
}

void World::FlushDestroys() {
    if (!delayedDestroys_.empty()) {
        for (auto& d : delayedDestroys_)
            if (d.object && gameTime_ + kTimeEpsilon >= d.at) Destroy(d.object.get());
        std::erase_if(delayedDestroys_, [this](const DelayedDestroy& d) {
            return !d.object || d.object->destroyPending_ || gameTime_ + kTimeEpsilon >= d.at;
        });
    }
    // Destroys requested by OnEnd run in the same pass.
    for (int pass = 0; destroysPending_ && pass < 8; ++pass) {
        destroysPending_ = false;
        std::vector<GameObject*> dying;
        for (auto& o : objects_) {
            if (o->destroyPending_) {
                dying.push_back(o.get());
                continue;
            }
            auto& comps = o->components_;
            bool any = false;
            for (auto& c : comps)
                if (c->destroyPending_) {
                    EndComponent(*c);
                    any = true;
                }
            if (any)
                std::erase_if(
                    comps, [](const std::unique_ptr<Component>& c) { return c->destroyPending_; });
        }
        for (GameObject* o : dying)
            for (auto& c : o->components_) EndComponent(*c);
        if (dying.empty()) continue;
        for (auto& [tag, list] : byTag_)
            std::erase_if(list, [](GameObject* o) { return o->destroyPending_; });
        for (GameObject* o : dying)
            if (o->parent_ && !o->parent_->destroyPending_) {
                auto& sib = o->parent_->children_;
                sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
            }
        std::erase_if(objects_,
                      [](const std::unique_ptr<GameObject>& o) { return o->destroyPending_; });
    }
}

// ---- Scenes ------------------------------------------------------------------------------

void World::LoadScene(const std::string& name) { pendingScene_ = name; }

void World::UnloadScene() {
    for (auto& o : objects_)
        if (!o->keepAcrossLoads_) o->destroyPending_ = true;
    destroysPending_ = true;
    FlushDestroys();
    delayedDestroys_.clear();
    input_->ReleaseAll();
}

bool World::LoadSceneNow(const std::string& name, std::string* error) {
    const std::string path = assetsDir_ + "/scenes/" + name + ".json";
    if (!std::filesystem::exists(path)) {
        if (error) *error = "unknown scene '" + name + "' (no file " + path + ")";
        return false;
    }
    try {
        return LoadParsed(name, path, ReadTextFile(path, "scene file"), error);
    } catch (const LoadError& e) {
        if (error) *error = e.what();
        return false;
    }
}

bool World::LoadSceneFromFile(const std::string& path, std::string* error) {
    try {
        const std::string name = std::filesystem::path(path).stem().string();
        return LoadParsed(name, path, ReadTextFile(path, "scene file"), error);
    } catch (const LoadError& e) {
        if (error) *error = e.what();
        return false;
    }
}

bool World::LoadSceneFromText(const std::string& sceneName, const std::string& text,
                              std::string* error) {
    return LoadParsed(sceneName, "<scene " + sceneName + ">", text, error);
}

bool World::LoadParsed(const std::string& sceneName, const std::string& file,
                       const std::string& text, std::string* error) {
    StagedScene staged;
    try {
        staged = BuildScene(*this, file, ParseJson(file, text));
    } catch (const LoadError& e) {
        if (error) *error = e.what();
        return false;
    }
    return ApplyLoadedScene(sceneName, std::move(staged.objects), staged.settings, error);
}

bool World::ApplyLoadedScene(const std::string& name,
                             std::vector<std::unique_ptr<GameObject>> staged,
                             const SceneSettings& settings, std::string* error) {
    UnloadScene();
    sceneName_ = name;
    pendingScene_.clear();
    clearColor_ = settings.clearColor;
    // The navigation mesh comes from the new scene's blocks, before any agent is created.
    std::vector<GameObject*> raw;
    for (auto& o : staged) raw.push_back(o.get());
    std::string navError;
    if (settings.buildNavMesh && !navBridge_->BuildForScene(name, settings.nav, raw, &navError)) {
        if (error) *error = navError;
        sceneName_.clear();
        return false;
    }
    CommitStaged(std::move(staged));
    store_->AtSafePoint();
    return true;
}

}  // namespace glint
