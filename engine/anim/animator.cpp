/*
 * Stores only a state name and its start time; elapsed time is worked out on request, so no
 * per-frame update is needed.
 */
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/scene/field_codecs.h"
#include "engine/scene/world.h"

namespace glint {

void Animator::Bind(Binder<Animator>& b) {
    b.field("states", &Animator::states);
    b.field("defaultState", &Animator::defaultState);
    b.check("defaultState", [](const Animator& a) {
        // An empty result means the check passed.
        if (a.states.empty() ||
            std::find(a.states.begin(), a.states.end(), a.defaultState) != a.states.end())
            return std::string();
        return "'" + a.defaultState + "' is not among the states";
    });
}

void Animator::OnCreate() {
    state_ = defaultState;
    startedAt_ = world().time();
}

// The name is not compared with `states`, so an unlisted one is stored as given.
void Animator::Play(const std::string& state) {
    state_ = state;
    startedAt_ = world().time();
}

// Subtracts in double and narrows only the difference, keeping precision when world time is large.
float Animator::StateTime() const { return static_cast<float>(world().time() - startedAt_); }

}  // namespace glint
