#pragma once
// The four player characters (skins 0 to 3): low-poly models made in code, in six posable
// parts, and their poses for the animation states "Idle", "Running", "Jumping", "Winning" and
// "Losing". Registered as the posable meshes "character0".."character3".
#include <string_view>

#include "engine/render/mesh_library.h"

namespace glint {

// The posable parts of a character; each gets its own matrix in a pose.
enum CharacterPart : int {
    kPartBody = 0,
    kPartHead,
    kPartArmLeft,
    kPartArmRight,
    kPartLegLeft,
    kPartLegRight,
    kCharacterParts
};
static_assert(kCharacterParts <= kMaxPoseParts);
inline constexpr int kCharacterKinds = 4;

MeshData MakeCharacterMesh(int kind);  // 0..3; out of range: 0

// The pose of a character in an animation state after `stateTime` seconds of it. Unknown
// states pose as "Idle"; a clock that is not a number poses the state's first moment.
void PoseCharacter(int kind, std::string_view state, float stateTime, MeshPose& out);

// Where the pivots of the character's joints are (model space): used by the pose and tests.
struct CharacterRig {
    Vec3 neck, shoulderLeft, shoulderRight, hipLeft, hipRight;
    float height;  // top of the head (hat included)
};
CharacterRig CharacterRigOf(int kind);

}  // namespace glint
