#pragma once
// A box of a scene's solid geometry (floors, ramps, walls), as the modules other than the one
// that draws it read it: the navigation mesh is built from a scene's boxes. The renderer's Block
// component is one; any component class may be one by deriving from this as well.
#include "engine/core/math.h"

namespace glint {

class SceneBox {
public:
    // Full extents along the object's own axes, before the object's scale.
    virtual Vec3 BoxSize() const = 0;
    // Whether its upward faces are ground to walk on (otherwise it is blocked out).
    virtual bool BoxWalkable() const = 0;

protected:
    ~SceneBox() = default;
};

}  // namespace glint
