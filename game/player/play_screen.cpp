/*
 * Keeps one slot per mode in each world, pairing a raw screen pointer with a weak watch on that
 * screen's life. A claim fills a slot only when its watch has expired, and a lookup checks the
 * same watch before handing the pointer out.
 */
#include "game/player/play_screen.h"

#include <array>
#include <memory>

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/common/mode_index.h"

namespace glint {

namespace {

struct Slot {
    std::weak_ptr<LifeToken> life;
    PlayScreen* screen = nullptr;
};

// The six slots of one world.
struct ScreenSlots : WorldSystem {
    explicit ScreenSlots(World&) {}
    std::array<Slot, mode::kJumpy + 1> slots;
};

bool InRange(int modeIndex) { return modeIndex >= mode::kClassic && modeIndex <= mode::kJumpy; }

}  // namespace

void ClaimScreen(World& world, int modeIndex, const Tracked& life, PlayScreen& screen) {
    if (!InRange(modeIndex)) return;
    Slot& slot = world.System<ScreenSlots>().slots[static_cast<size_t>(modeIndex)];
    // A slot never filled also counts as expired, so a first claim and one after the old screen's
    // end take the same path.
    if (!slot.life.expired()) {
        if (slot.screen != &screen)
            LogWarning("game", "a second screen of mode " + std::to_string(modeIndex) +
                                   " in scene '" + world.activeSceneName() +
                                   "': the first stays the one the mode reaches");
        return;
    }
    slot.life = life.LifeWatch();
    slot.screen = &screen;
}

PlayScreen* ScreenForMode(const World& world, int modeIndex) {
    // Only a claim creates the slots, so a world without one answers nullptr.
    const ScreenSlots* slots = world.FindSystem<ScreenSlots>();
    if (!slots || !InRange(modeIndex)) return nullptr;
    const Slot& slot = slots->slots[static_cast<size_t>(modeIndex)];
    return slot.life.expired() ? nullptr : slot.screen;
}

}  // namespace glint
