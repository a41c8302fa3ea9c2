#pragma once
// A box of arena geometry: floors and ramps (walkable tops) and walls and obstacles. The
// renderer draws it as a box of `size` with the object's placement; the navigation mesh is
// built from the blocks of a scene.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace glint {

class Block : public Component {
public:
    static void Bind(Binder<Block>& b);
    Vec3 size{1.0f};
    Vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
    bool walkable = false;
};

}  // namespace glint
