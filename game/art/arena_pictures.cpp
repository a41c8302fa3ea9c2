// The arena screens' icons: the four characters' faces for the live ranking, the clock, home
// and the next-match arrow.
#include "engine/render/pictures.h"
#include "game/art/art.h"

namespace glint {

using namespace paint;

namespace {

// A round face in a character's colours, with eyes and a smile, so each ranking row says at a
// glance whose it is.
void Face(PictureCanvas& c, Color skin, Color rim, int character) {
    const P p = c.p();
    c.Outlined(Circle(p, {0.0f, 0.0f}, 0.8f), rim);
    c.Paint(Circle(p, {0.0f, 0.04f}, 0.66f), skin);
    switch (character) {
        case 0:  // the chick: a tuft and a beak
            c.Outlined(Polygon(p, {{-0.08f, 0.66f}, {0.0f, 0.82f}, {0.1f, 0.66f}}), Rgb(0xff9f1c));
            c.Outlined(Polygon(p, {{-0.16f, -0.08f}, {0.16f, -0.08f}, {0.0f, -0.3f}}),
                       Rgb(0xff9f1c));
            break;
        case 1:  // the boy: a cap brim
            c.Paint(std::max(Circle(p, {0.0f, 0.04f}, 0.66f), -(p.y - 0.36f)), Rgb(0x1f3b8c));
            c.Paint(Arc(p, {0.0f, -0.12f}, 0.28f, -2.6f, -0.55f, 0.05f), kInk);
            break;
        case 2:  // the fox: ears
            c.Outlined(Polygon(p, {{-0.62f, 0.3f}, {-0.5f, 0.84f}, {-0.18f, 0.6f}}), rim);
            c.Outlined(Polygon(p, {{0.62f, 0.3f}, {0.5f, 0.84f}, {0.18f, 0.6f}}), rim);
            c.Paint(Circle(p, {0.0f, -0.2f}, 0.09f), kInk);
            break;
        default:  // the robot: an antenna and a visor
            c.Outlined(Segment(p, {0.0f, 0.66f}, {0.0f, 0.76f}, 0.05f), Rgb(0xb8c4cc));
            c.Outlined(Circle(p, {0.0f, 0.78f}, 0.06f), Rgb(0xff4d4d));
            c.Paint(Box(p, {0.0f, 0.16f}, {0.46f, 0.16f}, 0.1f), Rgb(0x3b4a54));
            break;
    }
    const Color eyes = character == 3 ? Rgb(0x4df0ff) : kInk;
    c.Paint(Circle(p, {-0.24f, 0.16f}, 0.09f), eyes);
    c.Paint(Circle(p, {0.24f, 0.16f}, 0.09f), eyes);
    if (character != 0 && character != 1)
        c.Paint(Arc(p, {0.0f, -0.06f}, 0.3f, -2.5f, -0.64f, 0.05f), kInk);
}

}  // namespace

void RegisterArenaPictures() {
    RegisterPicture("face0", [](PictureCanvas& c) { Face(c, Rgb(0xfff1b8), Rgb(0xf5c02a), 0); });
    RegisterPicture("face1", [](PictureCanvas& c) { Face(c, Rgb(0xffd9b8), Rgb(0x3a7bfd), 1); });
    RegisterPicture("face2", [](PictureCanvas& c) { Face(c, Rgb(0xfff1e6), Rgb(0xe63946), 2); });
    RegisterPicture("face3", [](PictureCanvas& c) { Face(c, Rgb(0xb8c4cc), Rgb(0x43c467), 3); });
    RegisterPicture("clock", [](PictureCanvas& c) {
        const P p = c.p();
        c.Outlined(Circle(p, {0.0f, 0.0f}, 0.78f), kWhite);
        c.Paint(Arc(p, {0.0f, 0.0f}, 0.62f, 0.0f, 2.0f * kPi, 0.03f), Rgb(0x8a9bb8));
        c.Paint(std::min(Segment(p, {0.0f, 0.0f}, {0.0f, 0.5f}, 0.07f),
                         Segment(p, {0.0f, 0.0f}, {0.34f, -0.12f}, 0.07f)),
                kInk);
        c.Paint(Circle(p, {0.0f, 0.0f}, 0.09f), Rgb(0xff5a5a));
    });
    RegisterPicture("home", [](PictureCanvas& c) {
        const P p = c.p();
        const float house = std::min(Polygon(p, {{-0.8f, 0.08f}, {0.0f, 0.8f}, {0.8f, 0.08f}}),
                                     Box(p, {0.0f, -0.32f}, {0.56f, 0.44f}, 0.04f));
        c.Outlined(house, kWhite);
        c.Paint(Box(p, {0.0f, -0.44f}, {0.16f, 0.32f}, 0.05f), Rgb(0xff9f1c));
    });
    RegisterPicture("next", [](PictureCanvas& c) {
        const P p = c.p();
        c.Outlined(std::min(Polyline(p, {{-0.6f, 0.55f}, {-0.08f, 0.0f}, {-0.6f, -0.55f}}, 0.13f),
                            Polyline(p, {{0.02f, 0.55f}, {0.54f, 0.0f}, {0.02f, -0.55f}}, 0.13f)),
                   kWhite);
    });
}

}  // namespace glint
