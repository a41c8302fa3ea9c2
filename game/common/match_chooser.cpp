/*
 * Draws arena matches from the shared random source and keeps in the store whether the next mode
 * is drawn again or repeated.
 */
#include "game/common/match_chooser.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/settings_store.h"
#include "game/common/progress_record.h"

namespace glint {

MatchChooser::Match MatchChooser::FromChooser(int choosenMode, int namedModes) {
    Match m;
    m.variant = Variant();  // drawn first, before any mode draw
    if (choosenMode == kRandomModeEntry) {
        // The upper bound is exclusive: 5 unlocked modes and 3 named ones draw 0 to 2.
        m.position = random_.Range(0, std::min(ReadUnlockedModes(store_), namedModes));
        store_.SetInt(keys::kSingleMode, 1);
    } else {
        m.position = choosenMode;
        store_.SetInt(keys::kSingleMode, 0);
    }
    return m;
}

int MatchChooser::NextMode(int current) {
    return ReadSingleMode(store_) ? random_.Range(0, ReadUnlockedModes(store_)) : current;
}

// With four variants this is Range(1, 5), which gives 1 to 4.
int MatchChooser::Variant() { return random_.Range(1, kVariants + 1); }

std::string MatchChooser::SceneName(const std::string& stem, int variant) {
    return stem + std::to_string(variant);
}

}  // namespace glint
