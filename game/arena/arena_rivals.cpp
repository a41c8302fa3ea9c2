#include "game/arena/arena_rivals.h"

#include "engine/scene/world.h"
#include "game/arena/location_deck.h"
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

void ArenaRival::RefreshDestinationList() { RefillDeck(world(), Destinations, "Destination"); }

// With no destination in the scene the rival stands where it is (nothing to draw, nothing
// retried). A destination object gone from the scene is dropped and another drawn.
void ArenaRival::ChangeDistination() { HeadOnFrom(nullptr); }

// A destination touched sends the rival on, never back to the one it stands in.
void ArenaRival::HeadOnFrom(const GameObject* touched) {
    GameObject* target = DrawNextFrom(world(), Destinations, "Destination", touched);
    NavAgent* a = agent.get();
    if (target && a) a->SetDestination(target->transform().position());
}

void ArenaRival::OnTriggerEnter(GameObject& other) {
    if (other.tag() == "Destination") HeadOnFrom(&other);
    // A diamond already taken this frame (by the player or another rival) counts once.
    if (other.tag() == "Diamond" && !other.destroyPending()) {
        if (PlayScreen* screen = ScreenForMode(world(), modeIndex_))
            screen->AddScore(CharacterIndex);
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
