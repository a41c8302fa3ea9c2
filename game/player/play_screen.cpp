#include "game/player/play_screen.h"

#include <array>
#include <memory>

#include "game/player/mode_index.h"

namespace glint {

namespace {

struct Slot {
    std::weak_ptr<LifeToken> life;
    PlayScreen* screen = nullptr;
};

std::array<Slot, mode::kJumpy + 1>& Slots() {
    static std::array<Slot, mode::kJumpy + 1> slots;
    return slots;
}

bool InRange(int modeIndex) { return modeIndex >= mode::kClassic && modeIndex <= mode::kJumpy; }

}  // namespace

void ClaimScreen(int modeIndex, const Tracked& life, PlayScreen& screen) {
    if (!InRange(modeIndex)) return;
    Slot& slot = Slots()[static_cast<size_t>(modeIndex)];
    if (!slot.life.expired()) return;
    slot.life = life.LifeWatch();
    slot.screen = &screen;
}

PlayScreen* ScreenForMode(int modeIndex) {
    if (!InRange(modeIndex)) return nullptr;
    const Slot& slot = Slots()[static_cast<size_t>(modeIndex)];
    return slot.life.expired() ? nullptr : slot.screen;
}

}  // namespace glint
