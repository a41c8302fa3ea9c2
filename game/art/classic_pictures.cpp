#include "engine/render/pictures.h"
#include "game/art/art.h"

namespace glint {

using namespace paint;

// The icons of the classic level screen's panels: home, retry, next level, the clock of the
// timer and the video mark of the ad offers.
void RegisterClassicPictures() {
    RegisterPicture("home", [](PictureCanvas& c) {
        const P p = c.p();
        const float roof = Polygon(p, {{0.0f, 0.78f}, {0.8f, 0.02f}, {-0.8f, 0.02f}});
        const float walls = Box(p, {0.0f, -0.36f}, {0.52f, 0.42f}, 0.04f);
        c.Outlined(std::min(roof, walls), kWhite);
        c.Paint(Box(p, {0.0f, -0.5f}, {0.15f, 0.28f}, 0.05f), Rgb(0xff8c42));
    });
    RegisterPicture("retry", [](PictureCanvas& c) {
        // A circular arrow, open at the top right, with its head there.
        const P p = c.p();
        const float ring = Arc(p, {0.0f, 0.0f}, 0.52f, 1.1f, 1.1f + 5.0f, 0.13f);
        const float head = Polygon(p, {{0.12f, 0.9f}, {0.52f, 0.3f}, {-0.06f, 0.28f}});
        c.Outlined(std::min(ring, head), kWhite);
    });
    RegisterPicture("next", [](PictureCanvas& c) {
        const P p = c.p();
        const float first = Polygon(p, {{-0.72f, 0.6f}, {0.02f, 0.0f}, {-0.72f, -0.6f}});
        const float second = Polygon(p, {{-0.06f, 0.6f}, {0.68f, 0.0f}, {-0.06f, -0.6f}});
        c.Outlined(std::min(first, second), kWhite);
    });
    RegisterPicture("clock", [](PictureCanvas& c) {
        const P p = c.p();
        c.Outlined(
            std::min(Circle(p, {0.0f, -0.06f}, 0.7f), Box(p, {0.0f, 0.78f}, {0.16f, 0.1f}, 0.04f)),
            kWhite);
        c.Paint(Circle(p, {0.0f, -0.06f}, 0.56f), Rgb(0xfff6e0));
        c.Paint(std::min(Segment(p, {0.0f, -0.06f}, {0.0f, 0.34f}, 0.07f),
                         Segment(p, {0.0f, -0.06f}, {0.28f, -0.2f}, 0.07f)),
                kInk);
    });
    RegisterPicture("video", [](PictureCanvas& c) {
        const P p = c.p();
        c.Outlined(Box(p, {0.0f, 0.0f}, {0.78f, 0.56f}, 0.18f), kWhite);
        c.Paint(Polygon(p, {{-0.22f, 0.32f}, {0.36f, 0.0f}, {-0.22f, -0.32f}}), Rgb(0xff4d6d));
    });
}

}  // namespace glint
