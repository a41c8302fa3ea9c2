#pragma once
// Triangles and lines that a module wants shown over the scene while a debug view is on (the
// navigation mesh and the agents' paths), kept per world. The renderer says each frame whether
// it draws the list and draws what it holds; the modules that fill it know nothing of drawing,
// and the renderer nothing of what they are.
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/world_system.h"

namespace glint {

class World;

class DebugLines : public WorldSystem {
public:
    explicit DebugLines(World&) {}
    // Whether the list is drawn: set by the renderer each frame, read by the modules that
    // fill it (they fill it only then).
    bool wanted = false;
    std::vector<Vec3> triangles;  // three corners each
    std::vector<Vec3> lines;      // two ends each
};

}  // namespace glint
