#pragma once
// The world: the running scene, its objects and every engine service the game reaches.
//
// One World runs at a time. It is stepped once per frame by the main loop (app/) or by the test
// harness; Step() documents the order in which a frame runs its callbacks.
//
// The world knows the engine's modules only as WorldSystems (world_system.h): it steps them at
// their place in the frame and asks them to prepare, commit or discard a scene load. Each module
// reaches its own state through the world's system lookup (System<T>(), behind an `Of(world)`
// of the module's own), so the scene module includes none of them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/random.h"
#include "engine/platform/network.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "engine/scene/world_system.h"

namespace glint {

class AudioBackend;
class NavSystem;
class SettingsStore;
class MainLoopQueue;

// The services a world runs on. Null members get silent or in-memory defaults (the audio and
// navigation modules make theirs).
struct WorldServices {
    SettingsStore* store = nullptr;
    AudioBackend* audio = nullptr;
    NavSystem* nav = nullptr;
    MainLoopQueue* queue = nullptr;
    std::string assetsDir;  // scenes in assetsDir/scenes, templates in assetsDir/templates
    Reachability network = Reachability::NotReachable;
    uint64_t seed = 1;
    Vec2 screenSize{1280.0f, 720.0f};  // pixels; the headless screen is 1280 x 720
};

class World {
public:
    explicit World(WorldServices services);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- Frames ------------------------------------------------------------------------
    // Runs one frame of `unscaledDt` seconds (see world.cpp for the order).
    void Step(float unscaledDt);
    uint64_t frameCount() const { return frameCount_; }

    // ---- Time --------------------------------------------------------------------------
    float deltaTime() const { return deltaTime_; }  // scaled frame time
    float unscaledDeltaTime() const { return unscaledDt_; }
    double time() const { return gameTime_; }  // scaled seconds since start
    double unscaledTime() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s >= 0.0f ? s : 0.0f; }  // NaN: 0 too

    // ---- The app in the foreground or not -----------------------------------------------
    // The main loop reports the app going to the background (minimised, hidden, a full-screen
    // ad in front) and coming back; every live component hears OnAppBackground. Repeated
    // reports of the same state are ignored. Frames stepped in the background (behind an ad
    // drawn in the game's own window) pass no game time; the time scale is left as it is.
    void SetInBackground(bool inBackground);
    bool inBackground() const { return inBackground_; }

    // ---- Scenes ------------------------------------------------------------------------
    // Loads a scene by name, replacing the current one, after the current frame step.
    void LoadScene(const std::string& name);
    // Loads at once (start-up, tests). On failure the current scene stays and `error` says why.
    bool LoadSceneNow(const std::string& name, std::string* error);
    // Loads a scene from a file path or JSON text (tests and tools).
    bool LoadSceneFromFile(const std::string& path, std::string* error);
    bool LoadSceneFromText(const std::string& sceneName, const std::string& jsonText,
                           std::string* error);
    const std::string& activeSceneName() const { return sceneName_; }
    // The active scene's background colour (its file's "clearColor"), for views without a camera.
    Vec4 clearColor() const { return clearColor_; }
    bool HasPendingLoad() const { return !pendingScene_.empty(); }
    // Scenes loaded so far. A load is a moment when a longer pause is harmless: the main loop
    // gives the store its safe point then (SettingsStore::AtSafePoint).
    uint64_t sceneLoads() const { return sceneLoads_; }
    // Loads asked for with LoadScene that failed (the scene that was running went on), oldest
    // first, each with its message.
    struct FailedLoad {
        std::string scene;
        std::string error;
    };
    const std::vector<FailedLoad>& failedLoads() const { return failedLoads_; }

    // ---- Objects -----------------------------------------------------------------------
    GameObject* CreateObject(const std::string& name);
    // A new object from a template at `position` with no rotation. nullptr if it failed.
    GameObject* Instantiate(const ObjectTemplate* tmpl, Vec3 position);
    GameObject* Instantiate(const TemplateRef& tmpl, Vec3 position) {
        return Instantiate(tmpl.get(), position);
    }
    // Destroys after the current handler and frame step (delay 0) or after `delay` seconds of
    // game time. The object stays identifiable until then.
    void Destroy(GameObject* object, float delay = 0.0f);
    void Destroy(Component* component);
    void KeepAcrossLoads(GameObject* object);
    // Shown objects with the tag, in creation order.
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindAllWithTag(const std::string& tag) const;
    // Any object (shown or hidden) with the name; the first created. Found through an index
    // of objects by name, so it costs the same however many objects there are.
    GameObject* FindByName(const std::string& name) const;
    // The same among shown objects.
    GameObject* FindShownByName(const std::string& name) const;

    // The world's objects in creation order, as a range of owning pointers (`for (auto& o :
    // world.objects())`). The list keeps the places of destroyed objects empty for a while,
    // so a destroy costs no shift of every later object; the range skips them.
    class ObjectList {
    public:
        using Slots = std::vector<std::unique_ptr<GameObject>>;
        class iterator {
        public:
            iterator(Slots::const_iterator at, Slots::const_iterator end) : at_(at), end_(end) {
                Skip();
            }
            const std::unique_ptr<GameObject>& operator*() const { return *at_; }
            iterator& operator++() {
                ++at_;
                Skip();
                return *this;
            }
            bool operator!=(const iterator& o) const { return at_ != o.at_; }
            bool operator==(const iterator& o) const { return at_ == o.at_; }

        private:
            void Skip() {
                while (at_ != end_ && !*at_) ++at_;
            }
            Slots::const_iterator at_, end_;
        };
        ObjectList(const Slots& slots, size_t live) : slots_(slots), live_(live) {}
        iterator begin() const { return {slots_.begin(), slots_.end()}; }
        iterator end() const { return {slots_.end(), slots_.end()}; }
        size_t size() const { return live_; }
        bool empty() const { return live_ == 0; }

    private:
        const Slots& slots_;
        size_t live_;
    };
    ObjectList objects() const { return {objects_, liveObjects_}; }
    // Every live component of exactly type T (not subclasses), in creation order.
    template <class T>
    std::vector<T*> ComponentsOfType() const {
        std::vector<T*> out;
        for (auto& o : objects())
            for (auto& c : o->components()) {
                const Component& comp = *c;
                if (typeid(comp) == typeid(T) && !comp.destroyPending())
                    out.push_back(static_cast<T*>(c.get()));
            }
        return out;
    }
    // The templates loaded so far (and loads one by name; nullptr with a message if broken).
    const ObjectTemplate* FindTemplate(const std::string& name, std::string* error = nullptr);

    // ---- Services ----------------------------------------------------------------------
    Random& random() { return random_; }
    SettingsStore& store() { return *store_; }
    MainLoopQueue& queue() { return *queue_; }
    // What the world was made with (modules read their services from here).
    const WorldServices& services() const { return services_; }
    Reachability network() const { return network_; }
    void SetNetwork(Reachability r) { network_ = r; }
    const std::string& assetsDir() const { return assetsDir_; }
    Vec2 screenSize() const { return screenSize_; }
    void SetScreenSize(Vec2 s) { screenSize_ = s; }

    // The world's system of type T (a WorldSystem with a T(World&) constructor), made on first
    // use; FindSystem does not make it.
    template <class T>
    T& System() {
        if (T* t = FindSystem<T>()) return *t;
        auto made = std::make_unique<T>(*this);
        T& ref = *made;
        systems_.emplace_back(&typeid(T), std::move(made));
        return ref;
    }
    // Calls the system's Step at that step of every frame from now on.
    void StepAt(FrameStep step, WorldSystem& system);
    // Systems that every world makes before it loads a scene, so that they take part in the
    // load (the navigation mesh): registered once per process, like component classes.
    template <class T>
    static void MakeBeforeScenes() {
        SceneSystemMakers().push_back([](World& w) { w.System<T>(); });
    }
    template <class T>
    T* FindSystem() const {
        // Components ask for their systems many times a frame: a type is found by the address
        // of its record first, and by its name only when that fails (a type met through
        // another shared library can have a record of its own).
        for (auto& [type, system] : systems_)
            if (type == &typeid(T)) return static_cast<T*>(system.get());
        for (auto& [type, system] : systems_)
            if (*type == typeid(T)) return static_cast<T*>(system.get());
        return nullptr;
    }

    // ---- Routines and repeating calls (used through Component) --------------------------
    // By bound name (scene data): a name the class does not bind is an error (UnknownName).
    void StartRoutine(Component& owner, std::string_view name);
    void StopRoutine(Component& owner, std::string_view name);
    void StopAllRoutines(Component& owner);
    int RunningRoutines(const Component& owner, std::string_view name) const;
    void InvokeRepeating(Component& owner, std::string_view op, float delay, float period);
    void CancelInvoke(Component& owner, std::string_view op);  // empty op: all
    bool IsInvoking(const Component& owner, std::string_view op) const;
    // By key (the member's MemberKey, which a bound name resolves to): what Component's typed
    // calls use. StartRoutine returns the run's id (0 if nothing started).
    uint64_t StartRoutine(Component& owner, std::string key, std::string name,
                          const std::function<Routine(Component&)>& start);
    void StopRoutineKeyed(Component& owner, std::string_view key);
    void StopRoutineRun(uint64_t id);
    int RunningRoutinesKeyed(const Component& owner, std::string_view key) const;
    void InvokeRepeating(Component& owner, std::string key, std::string name,
                         std::function<void(Component&)> call, float delay, float period);
    void CancelInvokeKeyed(Component& owner, std::string_view key);
    bool IsInvokingKeyed(const Component& owner, std::string_view key) const;

    // Internal: object and component bookkeeping used by GameObject and the loader.
    void Register(GameObject& o);
    void OnTagChanged(GameObject& o, const std::string& oldTag);
    void OnNameChanged(GameObject& o, const std::string& oldName);
    void OnComponentCreated(Component& c);
    void OnObjectShown() { shownSinceFirstFrames_ = true; }
    void CommitStaged(std::vector<std::unique_ptr<GameObject>> staged);
    uint64_t NextObjectId() { return ++lastObjectId_; }

private:
    struct RoutineEntry;
    struct InvokeEntry;
    struct DelayedDestroy {
        Handle<GameObject> object;
        double at;
    };

    static std::vector<std::function<void(World&)>>& SceneSystemMakers();
    void StepSystems(FrameStep step);
    void RunFirstFrames();
    void RunFrames();
    void RunRoutinesAndInvokes();
    void ResumeRoutine(RoutineEntry& e);
    void DropRoutine(RoutineEntry& e);
    void RunAfterFrames();
    void FlushDestroys();
    void MarkForDestroy(GameObject& o);
    void RemoveDestroyed(std::vector<GameObject*>& dying);
    void EndComponent(Component& c);
    void UnloadScene();
    bool ApplyLoadedScene(const std::string& name, std::vector<std::unique_ptr<GameObject>> staged,
                          const SceneSettings& settings, std::string* error);
    bool LoadParsed(const std::string& sceneName, const std::string& file, const std::string& text,
                    std::string* error);

    // Module systems, in the order they were made (destroyed in reverse, after the objects),
    // and those stepped at each frame step.
    std::vector<std::pair<const std::type_info*, std::unique_ptr<WorldSystem>>> systems_;
    std::vector<WorldSystem*> steppers_[kFrameStepCount];
    // Services and their owned defaults.
    WorldServices services_;
    std::unique_ptr<SettingsStore> ownedStore_;
    std::unique_ptr<MainLoopQueue> ownedQueue_;
    SettingsStore* store_;
    MainLoopQueue* queue_;
    Random random_;
    Reachability network_;
    std::string assetsDir_;
    Vec2 screenSize_;

    // Time.
    float deltaTime_ = 0.0f;
    float unscaledDt_ = 0.0f;
    float timeScale_ = 1.0f;
    bool inBackground_ = false;
    double gameTime_ = 0.0;
    double unscaledTime_ = 0.0;
    uint64_t frameCount_ = 0;

    // Scene.
    std::string sceneName_;
    std::string pendingScene_;
    uint64_t sceneLoads_ = 0;
    std::vector<FailedLoad> failedLoads_;
    Vec4 clearColor_{0.55f, 0.78f, 0.95f, 1.0f};
    // Objects in creation order; a destroyed object's place stays empty until the list is
    // compacted (when the empty places outnumber the objects).
    std::vector<std::unique_ptr<GameObject>> objects_;
    size_t liveObjects_ = 0;
    size_t emptySlots_ = 0;
    // Objects by tag and by name, each list in creation order. A removed object leaves its
    // place empty (it knows its place), and a list is compacted once its empty places
    // outnumber its objects, so removing one of thousands of diamonds shifts nothing.
    struct Listed {
        std::vector<GameObject*> items;
        size_t holes = 0;
        size_t live() const { return items.size() - holes; }
    };
    using ListedPlace = size_t GameObject::*;
    static void AddListed(Listed& list, GameObject& o, ListedPlace place);
    static void InsertListed(Listed& list, GameObject& o, ListedPlace place);
    static void EraseListed(Listed& list, GameObject& o, ListedPlace place);
    std::unordered_map<std::string, Listed> byTag_;
    std::unordered_map<std::string, Listed> byName_;
    uint64_t lastObjectId_ = 0;
    // What Destroy marked and the destroy step has not removed yet: the step walks these, not
    // every object.
    bool destroysPending_ = false;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Handle<Component>> componentDestroyQueue_;

    // Callback lists (components in creation order).
    std::vector<Handle<Component>> pendingFirstFrame_;
    std::vector<Handle<Component>> waitingForShow_;  // created on hidden objects
    bool shownSinceFirstFrames_ = false;
    std::vector<Handle<Component>> frameList_;
    std::vector<Handle<Component>> afterFrameList_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    uint64_t lastRoutineId_ = 0;
    std::vector<std::unique_ptr<InvokeEntry>> invokes_;
    std::vector<DelayedDestroy> delayedDestroys_;
};

}  // namespace glint
