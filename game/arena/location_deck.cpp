/*
 * Deals tagged scene objects at random, each once per round. A deck is refilled the moment it runs
 * empty, so the search for something other than the touched object can already look into the next
 * round.
 */
#include "game/arena/location_deck.h"

#include "engine/scene/world.h"

namespace glint {

namespace {
bool HoldsOtherThan(const LocationDeck& deck, const GameObject* object) {
    for (const Handle<GameObject>& h : deck)
        if (h.get() != object) return true;
    return false;
}
}  // namespace

void RefillDeck(World& world, LocationDeck& deck, const std::string& tag) {
    deck.clear();
    for (GameObject* o : world.FindAllWithTag(tag))
        if (!o->destroyPending()) deck.push_back(o);
}

GameObject* DrawFromDeck(World& world, LocationDeck& deck, const std::string& tag) {
    while (!deck.empty()) {
        const int n = static_cast<int>(deck.size());
        const size_t i = static_cast<size_t>(world.random().Range(0, n));
        GameObject* drawn = deck[i].get();
        deck.erase(deck.begin() + static_cast<std::ptrdiff_t>(i));
        // Comes before the test below, so that when the last entry is gone from the scene the loop
        // still has a fresh deal to draw from.
        if (deck.empty()) RefillDeck(world, deck, tag);
        if (drawn && !drawn->destroyPending()) return drawn;
    }
    return nullptr;
}

GameObject* DrawNextFrom(World& world, LocationDeck& deck, const std::string& tag,
                         const GameObject* touched) {
    GameObject* next = DrawFromDeck(world, deck, tag);
    // With A alone in the scene, the refilled deck holds only A, so A is returned instead of
    // looping for ever.
    while (next && next == touched && HoldsOtherThan(deck, touched))
        next = DrawFromDeck(world, deck, tag);
    return next;
}

}  // namespace glint
