#include "engine/render/pictures.h"
#include "game/art/art.h"

namespace glint {

using namespace paint;

namespace {

// One gem facing the viewer, centred at `c`, `s` wide.
void Gem(PictureCanvas& canvas, P c, float s, Color body, Color crown) {
    const P p = (canvas.p() - c) / s;
    const float gem = Polygon(
        p, {{-0.42f, 0.5f}, {0.42f, 0.5f}, {0.78f, 0.12f}, {0.0f, -0.78f}, {-0.78f, 0.12f}});
    canvas.Outlined(gem * s, body);
    canvas.Paint(std::max(gem, -(p.y - 0.12f)) * s, crown);
}

}  // namespace

// The pictures of the house-ad cards.
void RegisterAdPictures() {
    RegisterPicture("ad_gems", [](PictureCanvas& c) {
        Gem(c, {-0.45f, -0.2f}, 0.5f, Rgb(0xff6b9a), Rgb(0xffc2d6));
        Gem(c, {0.45f, -0.2f}, 0.5f, Rgb(0x7ee081), Rgb(0xc8f7c9));
        Gem(c, {0.0f, 0.22f}, 0.62f, Rgb(0x44d7f5), Rgb(0x9cf0ff));
        c.Paint(Star(c.p(), {0.62f, 0.68f}, 0.16f, 0.06f), kWhite);
    });
}

}  // namespace glint
