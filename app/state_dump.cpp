/*
 * Builds one JSON value from the world as it stands at the call. DumpState goes once over the
 * objects, filling the object and text lists together, then adds the screen, the widgets from
 * DumpWidgets and the stored keys. Objects waiting to be destroyed are left out of the lists,
 * while inactive ones stay in the object and text lists with "shown" false.
 */
#include "app/state_dump.h"

#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/settings_store.h"
#include "engine/input/input_router.h"
#include "engine/scene/world.h"
#include "engine/ui/layout.h"
#include "engine/ui/widgets.h"

namespace glint {

namespace {

// The first matching cast wins. A type derived from one of these must be tested before its base,
// or it is reported as the base.
const char* WidgetKind(const Widget& w) {
    if (dynamic_cast<const Button*>(&w)) return "Button";
    if (dynamic_cast<const TextLabel*>(&w)) return "TextLabel";
    if (dynamic_cast<const Image*>(&w)) return "Image";
    if (dynamic_cast<const Panel*>(&w)) return "Panel";
    return "Widget";
}

// The shown widgets in drawing order (later ones lie on top), each with its rectangle in window
// pixels from the top-left, whether presses go to it, and what it says.
nlohmann::json DumpWidgets(World& world) {
    using nlohmann::json;
    // The same layout that DumpState writes under "screen", so widget rectangles and screen size
    // can be compared directly.
    const ScreenLayout& screen = InputRouter::Of(world).screen();
    std::vector<Widget*> shown;
    CollectWidgets(world, shown);
    json out = json::array();
    for (const Widget* w : shown) {
        // A widget can be removed alone or along with its object, so both marks are checked.
        if (w->destroyPending() || w->gameObject().destroyPending()) continue;
        const Rect r = WidgetPixelRect(*w, screen);
        json j;
        j["object"] = w->gameObject().name();
        j["kind"] = WidgetKind(*w);
        j["x"] = r.x0;
        j["y"] = r.y0;
        j["width"] = r.width();
        j["height"] = r.height();
        j["pressable"] = w->raycastTarget;
        if (auto* b = dynamic_cast<const Button*>(w)) {
            // Separate from "pressable": a button may take the press, being a raycast target, and
            // still have "interactable" false.
            j["interactable"] = b->interactable;
            if (!b->label.empty()) j["text"] = b->label;
        }
        // A label has "text" even when it is empty, while a button without a label has no such
        // key.
        if (auto* t = dynamic_cast<const TextLabel*>(w)) j["text"] = t->text;
        out.push_back(std::move(j));
    }
    return out;
}

}  // namespace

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
        // The key is written as null for an object without an Animator, so a reader finds it on
        // each object.
        if (auto* a = o->GetComponent<Animator>())
            j["animation"] = a->state();
        else
            j["animation"] = nullptr;
        objects.push_back(std::move(j));
        // One entry per label component: an object with two labels gives two entries under the
        // same name, one without labels gives none.
        for (TextLabel* t : o->GetComponents<TextLabel>())
            texts.push_back(
                {{"object", o->name()}, {"text", t->text}, {"shown", o->activeInHierarchy()}});
    }
    out["objects"] = std::move(objects);
    out["texts"] = std::move(texts);
    const ScreenLayout& screen = InputRouter::Of(world).screen();
    out["screen"] = {{"width", screen.pixels.x},
                     {"height", screen.pixels.y},
                     {"safeArea",
                      {{"left", screen.safe.left},
                       {"top", screen.safe.top},
                       {"right", screen.safe.right},
                       {"bottom", screen.safe.bottom}}}};
    out["widgets"] = DumpWidgets(world);
    // Starts as an object so that an empty store is dumped as {} and not as null.
    json stored = json::object();
    for (auto& [k, v] : world.store().All()) stored[k] = v;
    out["store"] = std::move(stored);
    return out;
}

}  // namespace glint
