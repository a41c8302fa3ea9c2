#include "app/state_dump.h"

#include "engine/anim/animator.h"
#include "engine/core/settings_store.h"
#include "engine/scene/world.h"
#include "engine/ui/widgets.h"

namespace glint {

nlohmann::json DumpState(World& world) {
    using nlohmann::json;
    json out;
    out["scene"] = world.activeSceneName();
    out["timeScale"] = world.timeScale();
    out["time"] = world.time();
    out["frames"] = world.frameCount();
    json objects = json::array();
    json texts = json::array();
    for (auto& o : world.objects()) {
        if (o->destroyPending()) continue;
        const Vec3 p = o->transform().position();
        json j;
        j["name"] = o->name();
        j["tag"] = o->tag();
        j["shown"] = o->activeInHierarchy();
        j["position"] = {p.x, p.y, p.z};
        j["heading"] = o->transform().yaw();
        if (auto* a = o->GetComponent<Animator>())
            j["animation"] = a->state();
        else
            j["animation"] = nullptr;
        objects.push_back(std::move(j));
        for (TextLabel* t : o->GetComponents<TextLabel>())
            texts.push_back(
                {{"object", o->name()}, {"text", t->text}, {"shown", o->activeInHierarchy()}});
    }
    out["objects"] = std::move(objects);
    out["texts"] = std::move(texts);
    json stored = json::object();
    for (auto& [k, v] : world.store().All()) stored[k] = v;
    out["store"] = std::move(stored);
    return out;
}

}  // namespace glint
