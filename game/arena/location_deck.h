#pragma once
// A deck of scene objects drawn at random without repetition: each object comes once per round,
// and the deck is dealt afresh from the scene as soon as its last entry is drawn (so the first
// draw of a round may repeat the last of the one before). The rivals draw their destinations
// this way, the catch diamonds and the location spawners their diamond locations.
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace glint {

class GameObject;
class World;

using LocationDeck = std::vector<Handle<GameObject>>;

// Empties the deck and deals every shown object tagged `tag` into it, in the scene's order.
void RefillDeck(World& world, LocationDeck& deck, const std::string& tag);

// Draws one entry at random and takes it out, refilling the deck when that empties it. Objects
// gone from the scene since the deal are dropped and another is drawn. nullptr when the scene
// holds no object with the tag.
GameObject* DrawFromDeck(World& world, LocationDeck& deck, const std::string& tag);

// The same for something that has just touched `touched` and heads on from it: drawing that
// very object would leave it standing there for good (it never touches it again), so that one
// is put by and another drawn, unless the scene holds no other.
GameObject* DrawNextFrom(World& world, LocationDeck& deck, const std::string& tag,
                         const GameObject* touched);

}  // namespace glint
