#include "engine/scene/binding.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/scene/component.h"

namespace glint {

const FieldInfo* ClassInfo::Field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}
namespace {
bool& UnknownNamesFatal() {
    static bool fatal = false;
    return fatal;
}
}  // namespace

void SetUnknownNamesFatal(bool fatal) { UnknownNamesFatal() = fatal; }

void UnknownName(std::string_view type, std::string_view what, std::string_view name) {
    LogError("scene",
             std::string(type) + " has no " + std::string(what) + " '" + std::string(name) + "'");
    if (UnknownNamesFatal()) std::abort();
}

const OperationInfo* ClassInfo::Operation(std::string_view n) const {
    for (auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}
const RoutineInfo* ClassInfo::FindRoutine(std::string_view n) const {
    for (auto& r : routines)
        if (r.name == n) return &r;
    return nullptr;
}

std::string OneOf(const std::string& value, std::initializer_list<const char*> allowed) {
    std::string list;
    for (const char* a : allowed) {
        if (value == a) return {};
        list += std::string(list.empty() ? "" : ", ") + "\"" + a + "\"";
    }
    return "'" + value + "' is not one of " + list;
}

std::string NotNegative(float value) {
    return value >= 0.0f ? std::string() : "must not be negative, got " + std::to_string(value);
}

const ClassInfo* ComponentRegistry::Find(std::string_view name) const {
    for (auto& c : classes_)
        if (c->name == name) return c.get();
    return nullptr;
}
const ClassInfo* ComponentRegistry::Find(std::type_index type) const {
    for (auto& c : classes_)
        if (c->type == type) return c.get();
    return nullptr;
}
void ComponentRegistry::Add(std::unique_ptr<ClassInfo> info) {
    for (auto& c : classes_)
        if (c->name == info->name) {
            // Components, repeating calls and buttons point into a class's record, so a record
            // never goes while the process runs. The same class again changes nothing; another
            // class under the name takes it over for what is made from now on, and the old
            // record stays for what was made before.
            if (c->type == info->type) return;
            retired_.push_back(std::move(c));
            c = std::move(info);
            return;
        }
    classes_.push_back(std::move(info));
}

ComponentRegistry& Registry() {
    static ComponentRegistry registry;
    return registry;
}

}  // namespace glint
