/*
 * Draws the game's icons from distance shapes and enters them by name in the picture registry. A
 * painter takes the current point from its canvas, measures its distance to a few simple shapes
 * and hands that distance over with a colour. Distances are negative inside a shape, so std::min
 * joins shapes, std::max keeps what they share, and adding or subtracting a constant shrinks or
 * grows one. Later calls paint over earlier ones, so the order inside a painter runs from back to
 * front. Coordinates have y pointing up.
 */
#include "engine/render/pictures.h"

#include "game/art/art.h"

namespace glint {

using namespace paint;

namespace {

// Digits as strokes in a -1..1 box, for the rank badges.
float Digit(P p, int digit, float th) {
    switch (digit) {
        case 1:
            return std::min(Polyline(p, {{-0.3f, 0.5f}, {0.08f, 0.82f}, {0.08f, -0.82f}}, th),
                            Segment(p, {-0.32f, -0.82f}, {0.45f, -0.82f}, th));
        case 2:
            // Arc angles run counter-clockwise from the +x axis. At -0.55 this arc starts near
            // (0.38, 0.13), almost on the polyline's first point, so the bowl runs into the
            // diagonal.
            return std::min(Arc(p, {0.0f, 0.36f}, 0.44f, -0.55f, 2.8f, th),
                            Polyline(p, {{0.36f, 0.1f}, {-0.48f, -0.82f}, {0.5f, -0.82f}}, th));
        case 3:
            // The bowls meet at the waist: the upper arc starts at y = 0.42 - 0.38 = 0.04 and the
            // lower one ends at y = -0.4 + 0.43 = 0.03, both at x = 0.
            return std::min(Arc(p, {0.0f, 0.42f}, 0.38f, -1.57f, 2.6f, th),
                            Arc(p, {0.0f, -0.4f}, 0.43f, -2.6f, 1.57f, th));
        case 4:
            return std::min(
                Polyline(p, {{0.22f, -0.85f}, {0.22f, 0.82f}, {-0.52f, -0.3f}, {0.58f, -0.3f}}, th),
                1e9f);
        default:
            // A distance this large lies outside any stroke, so an unlisted digit leaves the badge
            // without a number.
            return 1e9f;
    }
}

void Arrow(PictureCanvas& c, float angle) {
    // An arrow pointing up, turned by `angle`.
    const P p = c.p();
    const float cs = std::cos(angle), sn = std::sin(angle);
    // Turning the point by minus `angle` turns the shape by plus `angle`, counter-clockwise. With
    // a quarter turn the point (-0.78, 0) becomes (0, 0.78), the tip of the head, so the arrow
    // points left.
    const P q(p.x * cs + p.y * sn, -p.x * sn + p.y * cs);
    const float head = Polygon(q, {{0.0f, 0.78f}, {-0.62f, 0.08f}, {0.62f, 0.08f}});
    // The shaft's top at y = -0.32 + 0.44 = 0.12 lies above the head's base at 0.08, so the two
    // overlap and join without a seam.
    const float shaft = Box(q, {0.0f, -0.32f}, {0.22f, 0.44f}, 0.06f);
    c.Outlined(std::min(head, shaft) + 0.0f, kWhite);
}

void Speaker(PictureCanvas& c) {
    const P p = c.p();
    // Box and cone are joined before they are outlined, so no outline runs between them.
    const float body =
        std::min(Box(p, {-0.5f, 0.0f}, {0.16f, 0.2f}, 0.03f),
                 Polygon(p, {{-0.42f, 0.2f}, {-0.05f, 0.52f}, {-0.05f, -0.52f}, {-0.42f, -0.2f}}));
    c.Outlined(body, kWhite);
}

void PaintRank(PictureCanvas& c, int n) {
    static constexpr Color kMedal[4] = {Rgb(0xffc933), Rgb(0xd3dbe3), Rgb(0xe0965a), Rgb(0x7fb3ff)};
    static constexpr Color kRim[4] = {Rgb(0xd69a00), Rgb(0x98a6b3), Rgb(0xa8602c), Rgb(0x4a7fd6)};
    const P p = c.p();
    // The mask keeps the index within the four colours: n = 4 gives 3, and n = 5 would wrap to 0.
    // Digit has strokes only for 1 to 4, so a higher rank needs both a new digit and new colours.
    const Color medal = kMedal[(n - 1) & 3], rim = kRim[(n - 1) & 3];
    // Ribbon tails behind the medal.
    c.Outlined(Polygon(p, {{-0.5f, -0.2f},
                           {-0.12f, -0.2f},
                           {-0.28f, -0.92f},
                           {-0.44f, -0.74f},
                           {-0.62f, -0.86f}}),
               Rgb(0xe84a5f));
    // The left tail with x negated; change the points of both together.
    c.Outlined(
        Polygon(p,
                {{0.5f, -0.2f}, {0.12f, -0.2f}, {0.28f, -0.92f}, {0.44f, -0.74f}, {0.62f, -0.86f}}),
        Rgb(0xe84a5f));
    // Painted after the tails to hide their upper ends: the corner (0.5, -0.2) is about 0.59 from
    // the medal's centre, inside the radius of 0.7.
    c.Outlined(Circle(p, {0.0f, 0.12f}, 0.7f), rim);
    c.Paint(Circle(p, {0.0f, 0.12f}, 0.56f), medal);
    c.Paint(Arc(p, {0.0f, 0.12f}, 0.46f, 1.9f, 2.9f, 0.035f), Rgb(0xffffff, 0.7f));  // shine
    // Moves the medal's centre to the origin and enlarges by 1 / 0.4, so the digit's box of -1..1
    // covers 0.4 either side of that centre.
    const P digitSpace = (p - P(0.0f, 0.12f)) / 0.4f;
    // The enlarged space also stretches distances by 2.5. Multiplying by 0.4 brings them back to
    // the picture's units, so the edge is as sharp as the other shapes'; the stroke of 0.17
    // becomes 0.068.
    c.Paint(Digit(digitSpace, n, 0.17f) * 0.4f, kInk);
}

}  // namespace

// The game's icons: sound switch, lock, tick, rank badges, the four steering arrows, pause and
// play, coin, diamond and the power-ups.
void RegisterGamePictures() {
    RegisterPicture("sound_on", [](PictureCanvas& c) {
        Speaker(c);
        const P p = c.p();
        c.Outlined(Arc(p, {-0.05f, 0.0f}, 0.32f, -0.8f, 0.8f, 0.06f), kWhite);
        c.Outlined(Arc(p, {-0.05f, 0.0f}, 0.6f, -0.85f, 0.85f, 0.06f), kWhite);
    });
    RegisterPicture("sound_off", [](PictureCanvas& c) {
        Speaker(c);
        const P p = c.p();
        // One union for both strokes of the cross: outlined one by one, the second would draw its
        // outline across the first.
        c.Outlined(std::min(Segment(p, {0.2f, 0.28f}, {0.72f, -0.28f}, 0.07f),
                            Segment(p, {0.2f, -0.28f}, {0.72f, 0.28f}, 0.07f)),
                   Rgb(0xff5a5a));
    });
    RegisterPicture("lock", [](PictureCanvas& c) {
        const P p = c.p();
        // The shackle goes first because the body must cover its open ends, which stop at y =
        // 0.12, just under the body's top at -0.3 + 0.44 = 0.14.
        c.Outlined(Arc(p, {0.0f, 0.12f}, 0.34f, 0.0f, kPi, 0.09f), Rgb(0xc9d1d9));
        c.Outlined(Box(p, {0.0f, -0.3f}, {0.55f, 0.44f}, 0.12f), Rgb(0xffc933));
        c.Paint(
            std::min(
                Circle(p, {0.0f, -0.2f}, 0.12f),
                Polygon(p, {{-0.06f, -0.22f}, {0.06f, -0.22f}, {0.1f, -0.52f}, {-0.1f, -0.52f}})),
            kInk);
    });
    RegisterPicture("tick", [](PictureCanvas& c) {
        const P p = c.p();
        c.Outlined(Circle(p, {0.0f, 0.0f}, 0.8f), Rgb(0x3ccf6e));
        c.Paint(Polyline(p, {{-0.42f, 0.02f}, {-0.12f, -0.3f}, {0.45f, 0.34f}}, 0.11f), kWhite);
    });
    RegisterPicture("rank1", [](PictureCanvas& c) { PaintRank(c, 1); });
    RegisterPicture("rank2", [](PictureCanvas& c) { PaintRank(c, 2); });
    RegisterPicture("rank3", [](PictureCanvas& c) { PaintRank(c, 3); });
    RegisterPicture("rank4", [](PictureCanvas& c) { PaintRank(c, 4); });
    RegisterPicture("arrow_up", [](PictureCanvas& c) { Arrow(c, 0.0f); });
    RegisterPicture("arrow_down", [](PictureCanvas& c) { Arrow(c, kPi); });
    RegisterPicture("arrow_left", [](PictureCanvas& c) { Arrow(c, kPi * 0.5f); });
    RegisterPicture("arrow_right", [](PictureCanvas& c) { Arrow(c, -kPi * 0.5f); });
    RegisterPicture("pause", [](PictureCanvas& c) {
        const P p = c.p();
        c.Outlined(std::min(Box(p, {-0.27f, 0.0f}, {0.16f, 0.6f}, 0.06f),
                            Box(p, {0.27f, 0.0f}, {0.16f, 0.6f}, 0.06f)),
                   kWhite);
    });
    RegisterPicture("play", [](PictureCanvas& c) {
        const P p = c.p();
        // Adding 0.02 to the distance pulls the triangle's edges in by that much.
        c.Outlined(Polygon(p, {{-0.4f, 0.62f}, {0.62f, 0.0f}, {-0.4f, -0.62f}}) + 0.02f, kWhite);
    });
    RegisterPicture("coin", [](PictureCanvas& c) {
        const P p = c.p();
        c.Outlined(Circle(p, {0.0f, 0.0f}, 0.78f), Rgb(0xe0a800));
        c.Paint(Circle(p, {0.0f, 0.0f}, 0.6f), Rgb(0xffd23f));
        c.Paint(Star(p, {0.0f, -0.02f}, 0.36f, 0.16f), Rgb(0xfff1a6));
        // The shine runs along the middle of the darker rim, between the face's radius of 0.6 and
        // the coin's 0.78.
        c.Paint(Arc(p, {0.0f, 0.0f}, 0.68f, 1.9f, 2.8f, 0.04f), Rgb(0xffffff, 0.8f));
    });
    RegisterPicture("diamond", [](PictureCanvas& c) {
        const P p = c.p();
        const float gem = Polygon(
            p, {{-0.42f, 0.5f}, {0.42f, 0.5f}, {0.78f, 0.12f}, {0.0f, -0.78f}, {-0.78f, 0.12f}});
        c.Outlined(gem, Rgb(0x44d7f5));
        // Facets: a lighter crown and the table.
        c.Paint(std::max(gem, -(p.y - 0.12f)), Rgb(0x9cf0ff));
        c.Paint(Polygon(p, {{-0.2f, 0.5f}, {0.2f, 0.5f}, {0.0f, 0.12f}}), Rgb(0xe8fcff));
        // Taking the larger distance clips the facet lines to the gem; without it the stroke's
        // width would stick out at the top corners.
        c.Paint(
            std::max(
                gem,
                Polyline(
                    p,
                    {{-0.42f, 0.5f}, {-0.2f, 0.12f}, {0.0f, -0.78f}, {0.2f, 0.12f}, {0.42f, 0.5f}},
                    0.025f)),
            Rgb(0x1aa6c8));
    });
    RegisterPicture("speed", [](PictureCanvas& c) {
        const P p = c.p();
        c.Outlined(Polygon(p, {{0.12f, 0.85f},
                               {-0.5f, -0.08f},
                               {-0.04f, -0.08f},
                               {-0.16f, -0.85f},
                               {0.5f, 0.14f},
                               {0.04f, 0.14f}}),
                   Rgb(0xffd23f));
    });
    RegisterPicture("jump", [](PictureCanvas& c) {
        const P p = c.p();
        const float chevrons =
            std::min(Polyline(p, {{-0.5f, -0.05f}, {0.0f, 0.42f}, {0.5f, -0.05f}}, 0.12f),
                     Polyline(p, {{-0.5f, -0.5f}, {0.0f, -0.03f}, {0.5f, -0.5f}}, 0.12f));
        c.Outlined(chevrons, Rgb(0x7ee081));
        c.Outlined(Box(p, {0.0f, 0.7f}, {0.42f, 0.06f}, 0.05f), kWhite);
    });
    RegisterPicture("map", [](PictureCanvas& c) {
        const P p = c.p();
        const float a =
            Polygon(p, {{-0.75f, 0.5f}, {-0.25f, 0.62f}, {-0.25f, -0.6f}, {-0.75f, -0.72f}});
        const float b =
            Polygon(p, {{-0.25f, 0.62f}, {0.25f, 0.5f}, {0.25f, -0.72f}, {-0.25f, -0.6f}});
        const float d =
            Polygon(p, {{0.25f, 0.5f}, {0.75f, 0.62f}, {0.75f, -0.6f}, {0.25f, -0.72f}});
        // Ink under all three panels, grown by kOutline, gives one outline round the whole sheet.
        // The panels are then filled without outlines of their own, so their shared edges stay
        // plain folds.
        c.Paint(std::min(std::min(a, b), d) - kOutline, kInk);
        c.Paint(a, Rgb(0x9be59b));
        c.Paint(b, Rgb(0x7fd0ff));
        c.Paint(d, Rgb(0x9be59b));
        c.Outlined(std::min(Circle(p, {0.1f, 0.22f}, 0.2f),
                            Polygon(p, {{-0.06f, 0.12f}, {0.26f, 0.12f}, {0.1f, -0.28f}})),
                   Rgb(0xff5a5a));
        c.Paint(Circle(p, {0.1f, 0.22f}, 0.07f), kWhite);
    });
    RegisterPicture("guide", [](PictureCanvas& c) {
        // An open book.
        const P p = c.p();
        const float left =
            Polygon(p, {{-0.78f, 0.5f}, {-0.04f, 0.38f}, {-0.04f, -0.62f}, {-0.78f, -0.5f}});
        const float right =
            Polygon(p, {{0.04f, 0.38f}, {0.78f, 0.5f}, {0.78f, -0.5f}, {0.04f, -0.62f}});
        // The same way of outlining as for the map, with the ink also running into the narrow gap
        // between the pages.
        c.Paint(std::min(left, right) - kOutline, kInk);
        c.Paint(left, kWhite);
        c.Paint(right, Rgb(0xf1f4ff));
        for (float y : {0.22f, 0.0f, -0.22f}) {
            // Each line drops by 0.08 towards the spine, much as the pages' edges slope.
            c.Paint(Segment(p, {-0.62f, y + 0.08f}, {-0.18f, y}, 0.03f), Rgb(0x8a9bb8));
            c.Paint(Segment(p, {0.18f, y}, {0.62f, y + 0.08f}, 0.03f), Rgb(0x8a9bb8));
        }
    });
    RegisterPicture("star", [](PictureCanvas& c) {
        const P p = c.p();
        c.Outlined(Star(p, {0.0f, -0.05f}, 0.82f, 0.36f), Rgb(0xffd23f));
        // Both radii shrink by about the same factor (0.5 / 0.82 and 0.22 / 0.36 are both near
        // 0.61), so the inner star keeps the outer one's proportions.
        c.Paint(Star(p, {0.0f, -0.05f}, 0.5f, 0.22f), Rgb(0xffe680));
    });
}

}  // namespace glint
