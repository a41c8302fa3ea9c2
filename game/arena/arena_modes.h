#pragma once
// What the five arena modes differ in, as one table read in one place: the mode screens, the
// rival spawners and the rivals all run one shared implementation and look up their mode's
// row here. The data of each row is the shared mode table (game/common/modes.h); this adds the
// arena components each mode stops and resumes.
#include <array>

#include "game/common/modes.h"

namespace glint {

class ArenaRival;
class GameObject;
class World;

// A further step of stopping or resuming the arena (the diamond sources of the modes whose
// diamonds keep coming); nullptr: none.
using ArenaStep = void (*)(World&);

// A mode's row of data (game/common/modes.h) with what the game does with it.
struct ArenaMode : ModeRow {
    // The mode's rival component on a rival or dummy object, or nullptr.
    ArenaRival* (*rivalOn)(GameObject&);
    // Further stops in EndLevel: right after the rivals, and as its last step; likewise for
    // ResumeLevel.
    ArenaStep stopAfterRivals, stopLast, resumeAfterRivals, resumeLast;
};

// The row of an arena ModeIndex (1 to 5); any other value gives the collect-diamonds row.
const ArenaMode& ArenaModeOf(int modeIndex);

}  // namespace glint
