/*
 * Builds four low-poly figures from ellipsoids, cylinders and boxes, and works out the matrices
 * that move them. CharacterRigOf is the shared source of joint positions: MakeCharacterMesh hangs
 * the limbs from them and PoseCharacter turns the limbs about them, so both must be given the same
 * kind. Each shape belongs to the part last set on the builder, and a pose yields one matrix per
 * part. The models face +z with y up, the soles at y = 0 and the left side at -x.
 */
#include "game/art/characters.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace glint {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Eyes on a head whose front surface is at z = `front`, centred at height `y`.
void Eyes(MeshBuilder& b, float y, float front, float spacing, float size, int part) {
    b.SetPart(part);
    for (float side : {-1.0f, 1.0f}) {
        b.SetColor(Hex(0xffffff));
        b.Ellipsoid({side * spacing, y, front - size * 0.3f}, Vec3(size, size * 1.2f, size * 0.6f),
                    6, 4);
        b.SetColor(Hex(0x1d2433));
        // The pupil must reach further forward than the white or it would be buried in it. For
        // size 0.055 the white ends 0.0165 in front of the head's surface and the pupil 0.0275.
        b.Ellipsoid({side * spacing, y - size * 0.1f, front + size * 0.15f},
                    Vec3(size * 0.55f, size * 0.7f, size * 0.35f), 6, 4);
    }
}

}  // namespace

CharacterRig CharacterRigOf(int kind) {
    switch (kind) {
        case 1:  // tall, thin, with a hat
            return {{0, 1.3f, 0},      {-0.34f, 1.22f, 0}, {0.34f, 1.22f, 0},
                    {-0.14f, 0.6f, 0}, {0.14f, 0.6f, 0},   2.1f};
        case 2:  // red, with ears
            return {{0, 1.02f, 0},      {-0.36f, 0.85f, 0}, {0.36f, 0.85f, 0},
                    {-0.17f, 0.38f, 0}, {0.17f, 0.38f, 0},  1.8f};
        case 3:  // robot
            return {{0, 1.17f, 0},      {-0.44f, 1.08f, 0}, {0.44f, 1.08f, 0},
                    {-0.18f, 0.52f, 0}, {0.18f, 0.52f, 0},  1.95f};
        default:  // round and yellow
            return {{0, 1.0f, 0},      {-0.42f, 0.7f, 0}, {0.42f, 0.7f, 0},
                    {-0.16f, 0.3f, 0}, {0.16f, 0.3f, 0},  1.5f};
    }
}

MeshData MakeCharacterMesh(int kind) {
    // The switch below has no default, so an unclamped kind would give a mesh without shapes.
    if (kind < 0 || kind >= kCharacterKinds) kind = 0;
    MeshData m;
    MeshBuilder b(m);
    const CharacterRig rig = CharacterRigOf(kind);
    // Arms hang down from the shoulders and legs from the hips: each limb is built along -y
    // from its joint, so a pose turns it about the joint.
    auto limb = [&](int part, Vec3 joint, float length, float radius, Rgb color, Rgb endColor,
                    float endSize) {
        b.SetPart(part);
        b.SetColor(color);
        b.Cylinder(joint - Vec3(0, length, 0), radius * 0.9f, radius, length, 6);
        b.SetColor(endColor);
        b.Ellipsoid(joint - Vec3(0, length, 0), Vec3(endSize), 6, 4);
    };
    // An arm from each shoulder, ending in a hand.
    auto arms = [&](float length, float radius, Rgb color, Rgb hand, float handSize) {
        limb(kPartArmLeft, rig.shoulderLeft, length, radius, color, hand, handSize);
        limb(kPartArmRight, rig.shoulderRight, length, radius, color, hand, handSize);
    };
    // A leg from each hip, with an ankle and a foot on the ground.
    auto legs = [&](float length, float radius, Rgb color, float ankle, Rgb shoe, Vec3 half) {
        for (int side : {0, 1}) {
            const int part = side ? kPartLegRight : kPartLegLeft;
            const Vec3 hip = side ? rig.hipRight : rig.hipLeft;
            limb(part, hip, length, radius, color, color, ankle);
            // The shoe gets no SetPart of its own: limb has just selected this leg's part, so the
            // shoe swings with the leg.
            b.SetColor(shoe);
            // Centring the box at its own half height puts the sole at y = 0. The shift of 0.4
            // half lengths makes the toe longer than the heel: a half length of 0.16 runs from z =
            // -0.096 to 0.224.
            b.Box(Vec3(hip.x, half.y, half.z * 0.4f), half);
        }
    };
    switch (kind) {
        case 0: {
            const Rgb yellow = Hex(0xffd23f), orange = Hex(0xff8c1a);
            b.SetPart(kPartBody);
            b.SetColor(yellow);
            b.Ellipsoid({0, 0.68f, 0}, {0.46f, 0.44f, 0.42f}, 10, 7);
            b.SetColor(Hex(0xfff1b8));
            // The belly shows only in front, where it reaches z = 0.44 against the body's 0.42.
            b.Ellipsoid({0, 0.6f, 0.2f}, {0.3f, 0.28f, 0.24f}, 8, 5);  // belly
            b.SetPart(kPartHead);
            b.SetColor(yellow);
            b.Ellipsoid({0, 1.18f, 0}, {0.3f, 0.28f, 0.28f}, 10, 6);
            b.SetColor(Hex(0xff9f1c));  // little tuft
            b.Cylinder({0, 1.4f, 0}, 0.07f, 0.0f, 0.14f, 5);
            b.SetColor(orange);  // beak
            // Cylinders grow along +y, so a quarter turn about the beak's base points the cone
            // along +z. The placement stays in force until replaced, and without the reset below
            // the eyes would be turned too.
            b.SetPlacement(About({0, 1.12f, 0.26f}, RotX(90.0f)));
            b.Cylinder({0, 1.12f, 0.26f}, 0.08f, 0.0f, 0.14f, 4);
            b.SetPlacement(glm::mat4(1.0f));
            Eyes(b, 1.24f, 0.26f, 0.12f, 0.055f, kPartHead);
            for (int side : {0, 1}) {
                const Vec3 sh = side ? rig.shoulderRight : rig.shoulderLeft;
                b.SetPart(side ? kPartArmRight : kPartArmLeft);
                b.SetColor(Hex(0xf5c02a));  // wings
                // The wing reaches 0.05 above the shoulder, so it overlaps the body there and
                // still turns about the joint as an arm part.
                b.Ellipsoid(sh + Vec3(side ? 0.04f : -0.04f, -0.17f, 0), {0.09f, 0.22f, 0.16f}, 6,
                            4);
            }
            legs(0.24f, 0.05f, orange, 0.05f, orange, {0.09f, 0.04f, 0.14f});
            break;
        }
        case 1: {
            const Rgb blue = Hex(0x3a7bfd), navy = Hex(0x1f3b8c), skin = Hex(0xffd9b8);
            b.SetPart(kPartBody);
            b.SetColor(blue);
            b.Cylinder({0, 0.58f, 0}, 0.24f, 0.29f, 0.7f, 8, kPi / 8);
            b.SetColor(Hex(0xffffff));  // collar
            b.Cylinder({0, 1.24f, 0}, 0.2f, 0.16f, 0.07f, 8, kPi / 8);
            b.SetPart(kPartHead);
            b.SetColor(skin);
            b.Ellipsoid({0, 1.52f, 0}, {0.24f, 0.26f, 0.24f}, 10, 6);
            b.SetColor(navy);  // top hat: brim, crown, band
            b.Cylinder({0, 1.7f, 0}, 0.36f, 0.36f, 0.05f, 12);
            b.Cylinder({0, 1.75f, 0}, 0.2f, 0.22f, 0.33f, 10);
            b.SetColor(Hex(0xffc93c));
            // The band is slightly wider than the crown, whose radius here is about 0.2 to 0.205,
            // so it is not hidden inside.
            b.Cylinder({0, 1.76f, 0}, 0.215f, 0.215f, 0.07f, 10);
            Eyes(b, 1.54f, 0.23f, 0.09f, 0.05f, kPartHead);
            b.SetColor(Hex(0xe07a5f));
            b.Box({0, 1.42f, 0.22f}, {0.06f, 0.018f, 0.02f});  // mouth
            arms(0.55f, 0.07f, blue, skin, 0.08f);
            legs(0.56f, 0.09f, navy, 0.06f, Hex(0x2b2d42), {0.1f, 0.05f, 0.16f});
            break;
        }
        case 2: {
            const Rgb red = Hex(0xe63946), dark = Hex(0xa4161a), cream = Hex(0xfff1e6);
            b.SetPart(kPartBody);
            b.SetColor(red);
            b.Ellipsoid({0, 0.7f, 0}, {0.36f, 0.38f, 0.32f}, 10, 6);
            b.SetColor(cream);
            b.Ellipsoid({0, 0.66f, 0.16f}, {0.22f, 0.25f, 0.2f}, 8, 5);
            b.SetPart(kPartHead);
            b.SetColor(red);
            b.Ellipsoid({0, 1.28f, 0}, {0.34f, 0.3f, 0.3f}, 10, 6);
            b.SetColor(cream);  // muzzle
            b.Ellipsoid({0, 1.2f, 0.2f}, {0.16f, 0.11f, 0.12f}, 8, 4);
            b.SetColor(Hex(0x3d0c11));  // nose
            b.Ellipsoid({0, 1.25f, 0.32f}, {0.045f, 0.035f, 0.03f}, 6, 3);
            for (float side : {-1.0f, 1.0f}) {  // pointed ears, tilted outward
                const Vec3 base(side * 0.2f, 1.48f, 0);
                // A negative turn about z tips +y towards +x, hence the minus sign: the right
                // ear's tip moves from x = 0.2 to about 0.29, and the left mirrors it.
                b.SetPlacement(About(base, RotZ(-side * 18.0f)));
                b.SetColor(dark);
                b.Cylinder(base, 0.12f, 0.0f, 0.3f, 4, kPi / 4);
                b.SetPlacement(glm::mat4(1.0f));
            }
            Eyes(b, 1.34f, 0.27f, 0.12f, 0.055f, kPartHead);
            arms(0.34f, 0.07f, red, cream, 0.08f);
            legs(0.32f, 0.09f, dark, 0.05f, cream, {0.1f, 0.05f, 0.15f});
            break;
        }
        case 3: {
            const Rgb green = Hex(0x43c467), grey = Hex(0xb8c4cc), dark = Hex(0x3b4a54);
            b.SetPart(kPartBody);
            b.SetColor(green);
            b.Box({0, 0.85f, 0}, {0.35f, 0.3f, 0.24f});
            b.SetColor(Hex(0xfcbf49));  // chest light
            b.Box({0, 0.92f, 0.245f}, {0.12f, 0.08f, 0.02f});
            b.SetColor(dark);
            b.Box({0, 0.54f, 0}, {0.26f, 0.04f, 0.18f});  // waist
            b.SetPart(kPartHead);
            b.SetColor(grey);
            b.Box({0, 1.4f, 0}, {0.26f, 0.22f, 0.22f});
            b.SetColor(dark);  // visor
            // Head, visor and eyes end at z = 0.22, 0.245 and 0.262, each layer starting inside
            // the one behind it, so no gaps show and no two front faces coincide.
            b.Box({0, 1.42f, 0.225f}, {0.2f, 0.09f, 0.02f});
            b.SetColor(Hex(0x4df0ff));  // eyes
            b.Box({-0.09f, 1.42f, 0.25f}, {0.045f, 0.04f, 0.012f});
            b.Box({0.09f, 1.42f, 0.25f}, {0.045f, 0.04f, 0.012f});
            b.SetColor(dark);  // antenna
            b.Cylinder({0, 1.62f, 0}, 0.025f, 0.025f, 0.2f, 5);
            b.SetColor(Hex(0xff4d4d));
            b.Ellipsoid({0, 1.86f, 0}, Vec3(0.06f), 6, 4);
            for (int side : {0, 1}) {
                const Vec3 sh = side ? rig.shoulderRight : rig.shoulderLeft;
                b.SetPart(side ? kPartArmRight : kPartArmLeft);
                b.SetColor(grey);
                // The box's centre lies one half height below the shoulder, so its top edge sits
                // on the pivot, as with the limbs built by limb.
                b.Box(sh + Vec3(0, -0.22f, 0), {0.07f, 0.22f, 0.08f});
                b.SetColor(green);
                b.Box(sh + Vec3(0, -0.47f, 0), {0.09f, 0.06f, 0.09f});
                b.SetPart(side ? kPartLegRight : kPartLegLeft);
                const Vec3 hip = side ? rig.hipRight : rig.hipLeft;
                b.SetColor(dark);
                b.Box(hip + Vec3(0, -0.24f, 0), {0.08f, 0.24f, 0.09f});
                b.SetColor(green);
                b.Box({hip.x, 0.05f, 0.04f}, {0.11f, 0.05f, 0.15f});
            }
            break;
        }
    }
    m.radius = 0.5f;  // the blob shadow under the feet
    return m;
}

void PoseCharacter(int kind, std::string_view state, float t, MeshPose& out) {
    const CharacterRig rig = CharacterRigOf(kind);
    // The negated comparison catches NaN as well as negative times, since NaN compares false;
    // isfinite is left to stop positive infinity.
    if (!(t >= 0.0f) || !std::isfinite(t)) t = 0.0f;  // a bad clock poses the first frame
    // Angles are in degrees. Positive lean and headPitch tip forward, but limbs hang along -y, so
    // a negative swing brings a hand or foot forward. armRaise lifts both arms sideways from
    // hanging.
    float bob = 0.0f, lean = 0.0f, breathe = 1.0f, headPitch = 0.0f;
    float armRaise = 8.0f, armSwingL = 0.0f, armSwingR = 0.0f;
    float legSwingL = 0.0f, legSwingR = 0.0f;
    if (state == "Running") {
        const float s = std::sin(t * 11.0f);
        // Each arm swings against the leg on its own side: when s is 1, the left leg is 38 degrees
        // forward and the left arm 40 degrees back.
        legSwingL = -38.0f * s;
        legSwingR = 38.0f * s;
        armSwingL = 40.0f * s;
        armSwingR = -40.0f * s;
        armRaise = 14.0f;
        // The cosine makes the body lowest at full stride and highest as the legs pass, twice in
        // each cycle of about 0.57 seconds.
        bob = 0.07f * std::fabs(std::cos(t * 11.0f));
        lean = 10.0f;
    } else if (state == "Jumping") {
        armRaise = 150.0f;
        armSwingL = armSwingR = -10.0f;
        legSwingL = legSwingR = -55.0f;  // knees tucked: feet forward and up
        bob = 0.12f;
        breathe = 1.04f;
    } else if (state == "Winning") {
        armRaise = 145.0f + 15.0f * std::sin(t * 12.0f);
        bob = 0.28f * std::fabs(std::sin(t * 5.0f));
        headPitch = -12.0f;
        // The same sine as the hop, so the feet kick forward most at its top and return as it
        // lands.
        legSwingL = -10.0f * std::fabs(std::sin(t * 5.0f));
        legSwingR = legSwingL;
    } else if (state == "Losing") {
        lean = 12.0f;
        headPitch = 28.0f;
        armRaise = 4.0f;
        armSwingL = armSwingR = -18.0f;  // hanging forward
        bob = -0.08f;
        breathe = 0.96f + 0.01f * std::sin(t * 1.5f);
    } else {  // Idle
        const float b = std::sin(t * 2.4f);
        breathe = 1.0f + 0.025f * b;
        bob = 0.015f * b;
        armRaise = 8.0f + 3.0f * b;
    }
    // Leaning and stretching about the midpoint of the hips keeps the torso joined to the legs,
    // which do neither.
    const Vec3 hips = (rig.hipLeft + rig.hipRight) * 0.5f;
    const glm::mat4 root = Translate({0, bob, 0});
    // The stretch acts before the lean, so it runs along the spine. With a jump's 1.04, the tall
    // figure's neck goes from 1.3 to 0.6 + 0.7 * 1.04 = 1.328, before the bob is added.
    const glm::mat4 body =
        root * About(hips, RotX(lean) * glm::scale(glm::mat4(1.0f), Vec3(1, breathe, 1)));
    out[kPartBody] = body;
    out[kPartHead] = body * About(rig.neck, RotX(headPitch));
    // Swing comes first, while the arm still hangs, and the raise about z then keeps its forward
    // offset. In the other order a negative swing would tip arms raised to 150 degrees backward.
    out[kPartArmLeft] = body * About(rig.shoulderLeft, RotZ(-armRaise) * RotX(armSwingL));
    out[kPartArmRight] = body * About(rig.shoulderRight, RotZ(armRaise) * RotX(armSwingR));
    // Legs hang from root, not body: they rise and sink with the bob, but a lean or breath must
    // not tilt or stretch them.
    out[kPartLegLeft] = root * About(rig.hipLeft, RotX(legSwingL));
    out[kPartLegRight] = root * About(rig.hipRight, RotX(legSwingR));
}

}  // namespace glint
