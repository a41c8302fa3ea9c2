#pragma once
// Bindings: each component class declares once, in a static Bind function, the fields that
// scene data may set and the operations and routines that buttons, repeating calls and timed
// routines reach by name:
//
//   void Door::Bind(Binder<Door>& b) {
//       b.field("Speed", &Door::Speed);
//       b.operation("Open", &Door::Open);
//       b.routine("OpenSlowly", &Door::OpenSlowly);
//   }
//
// The scene loader, button bindings, Component::InvokeRepeating and Component::StartRoutine all
// read this table. A name that is not in it is an error, never a silent no-op.
#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/time/routine.h"

namespace glint {

class Component;
class GameObject;
class LoadContext;

enum class ArgKind { None, Int, Float, Text };

// Whether a routine or operation name that the class does not bind (stopped, cancelled or
// started by name) ends the process after its error message, as the test builds ask; otherwise
// the error is logged and nothing happens.
void SetUnknownNamesFatal(bool fatal);
// Logs "`type` has no `what` 'name'" and, when fatal, aborts.
void UnknownName(std::string_view type, std::string_view what, std::string_view name);

// The argument of an operation reached by name (a button binding's optional argument).
struct OpArg {
    ArgKind kind = ArgKind::None;
    int i = 0;
    float f = 0.0f;
    std::string text;
};

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> set;
};

// The identity of a member function, by its bytes: what was started by a member (a routine, a
// repeating call), by name or from C++, is found again by this key. Keys are compared only
// among one component's routines or calls, where the bytes tell its members apart, whichever
// class in its hierarchy named the member (a base's member bound on a derived class keeps its
// bytes).
template <class F>
std::string MemberKey(F fn) {
    return std::string(reinterpret_cast<const char*>(&fn), sizeof fn);
}

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
    std::string key;  // MemberKey of the member, for operations without arguments
};

// A rule over a component's values, checked by the loader once every field is set: returns
// what is wrong ("" when nothing is), and the load error names `field`.
struct CheckInfo {
    std::string field;
    std::function<std::string(const Component&)> problem;
};

struct RoutineInfo {
    std::string name;
    std::function<Routine(Component&)> start;
    std::string key;  // MemberKey of the member
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::function<bool(const Component&)> isInstance;  // dynamic type test
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<RoutineInfo> routines;
    std::vector<CheckInfo> checks;
    // Whether the class (or a base between it and Component) overrides the trigger hook, so
    // the broadphase can skip pairs where neither side listens.
    bool listensToTriggers = true;
    // The tags of the objects whose trigger entries the class reacts to; empty: every tag.
    // Entries of other objects never reach it, and the broadphase never tests those pairs.
    std::vector<std::string> triggerTags;
    // Where the class's creation callbacks run within one scene load or instantiation: lower
    // first, file order among equals (see Binder::creationOrder).
    int creationOrder = 0;

    const FieldInfo* Field(std::string_view n) const;
    const OperationInfo* Operation(std::string_view n) const;
    const RoutineInfo* FindRoutine(std::string_view n) const;
};

template <class T>
struct FieldCodec;  // defined in engine/scene/field_codecs.h

template <class T>
class Binder {
public:
    explicit Binder(ClassInfo& info) : info_(info) {}

    template <class F>
    void field(const char* name, F T::*member) {
        info_.fields.push_back(
            {name, [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                 FieldCodec<F>::Read(j, static_cast<T&>(c).*member, ctx);
             }});
    }
    void operation(const char* name, void (T::*fn)()) {
        info_.operations.push_back(
            {name, ArgKind::None, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); },
             MemberKey(fn)});
    }
    void operation(const char* name, void (T::*fn)(int)) {
        info_.operations.push_back(
            {name, ArgKind::Int,
             [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.i); }, ""});
    }
    void operation(const char* name, void (T::*fn)(float)) {
        info_.operations.push_back(
            {name, ArgKind::Float,
             [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.f); }, ""});
    }
    void operation(const char* name, void (T::*fn)(std::string)) {
        info_.operations.push_back(
            {name, ArgKind::Text,
             [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.text); }, ""});
    }
    // A rule the scene data must keep, checked after every field of the component is set
    // (defaults included); `problem` returns what is wrong, or "" when nothing is.
    template <class Problem>
    void check(const char* field, Problem problem) {
        info_.checks.push_back({field, [problem](const Component& c) {
                                    return std::string(problem(static_cast<const T&>(c)));
                                }});
    }
    // Runs this class's creation callbacks before (lower) or after (higher) those of other
    // classes created in the same pass, whatever the file order; 0 by default. A class that
    // creates what others look for at their creation (the player character) goes first.
    void creationOrder(int order) { info_.creationOrder = order; }
    // Narrows OnTriggerEnter to objects with these tags (see ClassInfo::triggerTags).
    void triggerTags(std::vector<std::string> tags) { info_.triggerTags = std::move(tags); }
    void routine(const char* name, Routine (T::*fn)()) {
        info_.routines.push_back(
            {name, [fn](Component& c) { return (static_cast<T&>(c).*fn)(); }, MemberKey(fn)});
    }
    // Adds the bindings of a base class.
    template <class Base>
    void inherit() {
        Binder<Base> b(info_);
        Base::Bind(b);
    }

private:
    ClassInfo& info_;
};

// What check() rules usually say: "" when `value` is one of `allowed`, else a message listing
// them.
std::string OneOf(const std::string& value, std::initializer_list<const char*> allowed);
// "" when `value` >= 0, else a message.
std::string NotNegative(float value);

// True when T declares OnTriggerEnter itself or inherits it from a class other than
// Component: name lookup then finds a member of that class, not Component's.
template <class T>
constexpr bool OverridesTriggerHook();

// Every component class the scene data may name. Registering is idempotent (a class registered
// again keeps its record), and a record, once made, lives as long as the process.
class ComponentRegistry {
public:
    template <class T>
    void Register(const char* name) {
        auto info = std::make_unique<ClassInfo>();
        info->name = name;
        info->type = typeid(T);
        info->make = [] { return std::make_unique<T>(); };
        info->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        info->listensToTriggers = OverridesTriggerHook<T>();
        Binder<T> b(*info);
        T::Bind(b);
        Add(std::move(info));
    }
    const ClassInfo* Find(std::string_view name) const;
    const ClassInfo* Find(std::type_index type) const;
    template <class T>
    const ClassInfo* Find() const {
        return Find(std::type_index(typeid(T)));
    }

private:
    void Add(std::unique_ptr<ClassInfo> info);
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::vector<std::unique_ptr<ClassInfo>> retired_;  // replaced, still pointed into
};

// The process-wide registry. The engine's own components are registered by
// RegisterEngineComponents(); the game adds its own before the first scene loads.
ComponentRegistry& Registry();
// Declared here too for the code that has always found it here; it belongs to the engine as a
// whole (engine/engine.h, defined by the glint_engine target).
void RegisterEngineComponents();

}  // namespace glint
