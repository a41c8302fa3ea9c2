#pragma once
// What the five arena modes differ in, as one table read in one place: the mode screens, the
// rival spawners and the rivals all run one shared implementation and look up their mode's
// row here. Everything not in a row is the same in every mode.
#include <array>

namespace glint {

class ArenaRival;
class GameObject;
class World;

// A further step of stopping or resuming the arena (the diamond sources of the modes whose
// diamonds keep coming); nullptr: none.
using ArenaStep = void (*)(World&);

struct ArenaMode {
    int modeIndex;  // written into the player character by the screen at its creation
    // The mode's own position in the mode list: where the next-match choice starts.
    int ownListPosition;
    // Four scores, their texts, the rows and the live ranking; without them (one diamond) the
    // winner is whoever takes the diamond.
    bool scored;
    bool hasJump;   // the super-jump power-up, its button, counter and text
    float mapMark;  // the reward mark that also shows the minimap
    // Whether taking the last diamond completes the match (otherwise it ends by time).
    bool lastDiamondCompletes;
    // Called every 0.25 s from the first frame, stopped by EndLevel and restarted by
    // ResumeLevel, in this order; nullptr: unused slot.
    std::array<const char*, 2> repeatingCalls;
    // The mode's rival component on a rival or dummy object, or nullptr.
    ArenaRival* (*rivalOn)(GameObject&);
    // Further stops in EndLevel: right after the rivals, and as its last step; likewise for
    // ResumeLevel.
    ArenaStep stopAfterRivals, stopLast, resumeAfterRivals, resumeLast;
    // The rival spawner: whether each drawn spawn point is taken out for the rest of the set,
    // and whether the mode's single diamond is placed first.
    bool spawnerTakesPointsOut;
    bool spawnerLocatesDiamond;
};

// The row of an arena ModeIndex (1 to 5); any other value gives the collect-diamonds row.
const ArenaMode& ArenaModeOf(int modeIndex);

}  // namespace glint
