// The next arena match, as the chooser and the mode screens pick it: each keeps its own order
// of draws (the chooser the variant first; a mode screen the mode at its next button and the
// variant when the match opens), so a seed replays the same series of matches either way.
#include "game/common/match_chooser.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/settings_store.h"
#include "game/common/progress_record.h"

namespace glint::test {
namespace {

TEST(MatchChooserTest, TheChooserDrawsTheVariantFirstAndTheScreensTheModeFirst) {
    for (uint64_t seed : {1u, 7u, 1018u}) {
        SCOPED_TRACE(seed);
        MemoryStore store;
        store.SetInt(keys::kUnlockedModes, 4);
        Random random(seed), replay(seed);
        MatchChooser chooser(store, random);

        const MatchChooser::Match picked = chooser.FromChooser(kRandomModeEntry, 3);
        const int variant = replay.Range(1, 5);
        EXPECT_EQ(picked.variant, variant);
        EXPECT_EQ(picked.position, replay.Range(0, 3));  // unlocked 4, but only 3 stems named
        EXPECT_EQ(store.GetInt(keys::kSingleMode), 1);

        EXPECT_EQ(chooser.NextMode(2), replay.Range(0, 4));
        EXPECT_EQ(chooser.Variant(), replay.Range(1, 5));

        // A chosen mode: "SingleMode" 0, and the screens play that mode again.
        EXPECT_EQ(chooser.FromChooser(1, 5).position, 1);
        EXPECT_EQ(store.GetInt(keys::kSingleMode), 0);
        EXPECT_EQ(chooser.NextMode(3), 3);
    }
}

}  // namespace
}  // namespace glint::test
