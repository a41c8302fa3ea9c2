#pragma once
// Components: the behaviour attached to scene objects.
//
// The world calls these hooks (the full frame order is written once, in world.cpp):
//   OnCreate        when the component's object is created (scene load or Instantiate), after
//                   every field from the scene data is set; hidden or shown alike
//   OnFirstFrame    before its first OnFrame, in the first frame in which its object is shown
//   OnFrame         every frame while its object is shown
//   OnAfterFrame    every frame while shown, after every OnFrame, routine, tween and agent step
//   OnTriggerEnter  when another object's trigger volume starts to overlap its object's
//   OnPointerDown/Up  a pointer (finger, mouse, mapped key) pressed or released on its widget
//   OnEnd           just before the component is destroyed (with its object, its scene, or alone)
//   OnAppBackground when the app goes to the background (minimised, another app in front, a
//                   full-screen ad) and when it returns; shown and hidden objects alike
//   OnShownChanged  when its object goes from shown to hidden or back
//   OnTagChanged    when its object's tag changes
// Any hook may create, destroy, show and hide objects (the world's walks work on snapshots);
// each component hears each change of shown state and of background state once, in order.
// A hidden object's components get no per-frame callbacks, no trigger and no pointer events;
// their routines, repeating calls and tweens run on.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/scene/binding.h"

namespace glint {

class GameObject;
class Transform;
class World;
struct ClassInfo;

// One run of a routine started from C++, to stop exactly that run.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

struct PointerEvent {
    int pointer = 0;         // one id per finger, mouse or mapped key
    Vec2 position{0.0f};     // screen position in pixels (0,0 top-left); 0 for mapped keys
    bool overTarget = true;  // on pointer-up: still over the widget it went down on
};

class Component : public Tracked {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    const ClassInfo* classInfo() const { return info_; }
    std::string_view TypeName() const;
    bool destroyPending() const { return destroyPending_; }
    // OnCreate has run (components of a scene being loaded wait for it).
    bool created() const { return created_; }
    // The class does not override OnTriggerEnter (the default hook ran once and said so).
    bool ignoresTriggers() const { return noTrigger_; }

    // Timed routines and repeating calls of this component, from C++ by member: a member the
    // class does not have does not compile. A routine started by name (from scene data) and one
    // started by its member are the same routine: either way stops both.
    template <class T>
    RoutineHandle StartRoutine(Routine (T::*fn)()) {
        return StartRoutineBy(MemberKey(fn),
                              [fn](Component& c) { return (static_cast<T&>(c).*fn)(); });
    }
    template <class T>
    void StopRoutine(Routine (T::*fn)()) {
        StopRoutineBy(MemberKey(fn));
    }
    void StopRoutine(RoutineHandle run);
    template <class T>
    int RunningRoutines(Routine (T::*fn)()) const {
        return RunningRoutinesBy(MemberKey(fn));
    }
    template <class T>
    void InvokeRepeating(void (T::*fn)(), float delay, float period) {
        InvokeBy(
            MemberKey(fn), [fn](Component& c) { (static_cast<T&>(c).*fn)(); }, delay,
            period < 0.0f ? 0.0f : period);
    }
    template <class T>
    void CancelInvoke(void (T::*fn)()) {
        CancelInvokeBy(MemberKey(fn));
    }
    template <class T>
    bool IsInvoking(void (T::*fn)()) const {
        return IsInvokingBy(MemberKey(fn));
    }

    // The same by their bound names, for what scene data names. A name the class does not
    // bind is an error (fatal in the test builds, see SetUnknownNamesFatal).
    void StartRoutine(std::string_view name);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    void InvokeRepeating(std::string_view operation, float delay, float period);
    void Invoke(std::string_view operation, float delay);
    void CancelInvoke(std::string_view operation);
    void CancelInvoke();  // all of this component's
    bool IsInvoking(std::string_view operation) const;
    // Calls a bound operation by name; false when the class has no such operation.
    bool CallOperation(std::string_view name, const OpArg& arg = {});

    // Hooks, overridden by component classes.
    virtual void OnCreate() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() { noFrame_ = true; }
    virtual void OnAfterFrame() { noAfterFrame_ = true; }
    virtual void OnTriggerEnter(GameObject& /*other*/) { noTrigger_ = true; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnEnd() {}
    // Called when the object goes from shown to hidden or back.
    virtual void OnShownChanged(bool /*shown*/) {}
    // Called when the app goes to the background (true) and comes back (false).
    virtual void OnAppBackground(bool /*inBackground*/) {}
    // Called when the object's tag changes (trigger volumes file objects by tag).
    virtual void OnTagChanged() {}

private:
    RoutineHandle StartRoutineBy(std::string key, std::function<Routine(Component&)> start);
    void StopRoutineBy(const std::string& key);
    int RunningRoutinesBy(const std::string& key) const;
    void InvokeBy(std::string key, std::function<void(Component&)> call, float delay, float period);
    void CancelInvokeBy(const std::string& key);
    bool IsInvokingBy(const std::string& key) const;

    friend class GameObject;
    friend class World;
    GameObject* object_ = nullptr;
    const ClassInfo* info_ = nullptr;
    bool created_ = false;
    bool started_ = false;
    bool destroyPending_ = false;
    bool ended_ = false;  // OnEnd has run (or is running)
    // What this component was last told of its object's shown state and of the app's
    // background state, so a change made while the world tells others is heard once, in order.
    bool shownKnown_ = true;
    bool backgroundKnown_ = false;
    // Set by the default hooks the first time they run: the world then stops calling them.
    bool noFrame_ = false;
    bool noAfterFrame_ = false;
    bool noTrigger_ = false;
};

}  // namespace glint

namespace glint {
template <class T>
constexpr bool OverridesTriggerHook() {
    return !std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(GameObject&)>;
}
}  // namespace glint
