#pragma once
// Segment tests against the arena's blocks (the Block components of shown objects), for game
// code that needs a line of sight: a follow camera that keeps its character in view, a check
// that a spot can be seen from another.
#include "engine/core/math.h"

namespace glint {

class Block;
class World;

struct BlockHit {
    float fraction = 1.0f;  // along the segment (0..1) where it enters the first block
    Vec3 point{0.0f};
    const Block* block = nullptr;
};

// Whether the segment from `from` to `to` enters a block; one that starts inside a block hits
// it at fraction 0. `hit`, when given, describes the nearest block entered.
bool SegmentHitsBlock(World& world, Vec3 from, Vec3 to, BlockHit* hit = nullptr);

}  // namespace glint
