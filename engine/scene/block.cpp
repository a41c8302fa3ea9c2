/*
 * Lets scene data set a block's dimensions, colour and walkable flag by name.
 */
#include "engine/scene/block.h"

#include "engine/scene/field_codecs.h"

namespace glint {

void Block::Bind(Binder<Block>& b) {
    b.field("size", &Block::size);
    b.field("color", &Block::color);
    b.field("walkable", &Block::walkable);
}

}  // namespace glint
