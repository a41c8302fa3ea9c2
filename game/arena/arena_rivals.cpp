#include "game/arena/arena_rivals.h"

#include "engine/scene/world.h"
#include "game/player/play_screen.h"

namespace glint {

void ArenaRival::OnCreate() {
    if (!agent) agent = gameObject().GetComponent<NavAgent>();
    RefreshDestinationList();
}

void ArenaRival::OnFirstFrame() {
    Anim = gameObject().GetComponent<Animator>();
    ChangeDistination();
}

void ArenaRival::RefreshDestinationList() {
    Destinations.clear();
    for (GameObject* d : world().FindAllWithTag("Destination"))
        if (!d->destroyPending()) Destinations.push_back(d);
}

// With no destination in the scene the rival stands where it is (nothing to draw, nothing
// retried). A destination object gone from the scene is dropped and another drawn.
void ArenaRival::ChangeDistination() {
    while (!Destinations.empty()) {
        const int n = static_cast<int>(Destinations.size());
        const size_t i = static_cast<size_t>(world().random().Range(0, n));
        GameObject* target = Destinations[i].get();
        Destinations.erase(Destinations.begin() + static_cast<std::ptrdiff_t>(i));
        if (Destinations.empty()) RefreshDestinationList();
        if (!target || target->destroyPending()) continue;
        if (NavAgent* a = agent.get()) a->SetDestination(target->transform().position());
        return;
    }
}

void ArenaRival::OnTriggerEnter(GameObject& other) {
    if (other.tag() == "Destination") ChangeDistination();
    // A diamond already taken this frame (by the player or another rival) counts once.
    if (other.tag() == "Diamond" && !other.destroyPending()) {
        if (PlayScreen* screen = ScreenForMode(modeIndex_)) screen->AddScore(CharacterIndex);
        world().Destroy(&other);
    }
}

// Both may come before the rival's first frame (a match stopped in the frame it was populated).
void ArenaRival::StopEnemy() {
    if (!Anim) Anim = gameObject().GetComponent<Animator>();
    if (Animator* a = Anim.get()) a->Play("Idle");
    if (NavAgent* a = agent.get()) a->SetStopped(true);
}

void ArenaRival::ResumeEnemy() {
    if (!Anim) Anim = gameObject().GetComponent<Animator>();
    if (Animator* a = Anim.get()) a->Play("Running");
    if (NavAgent* a = agent.get()) a->SetStopped(false);
    ChangeDistination();
}

}  // namespace glint
