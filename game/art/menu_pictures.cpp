// The menus' icons: back and close, the main menu's shop and skins buttons, the five arena
// modes and the random pick, the dummy offer and the rewarded-ad badge.
#include "engine/render/pictures.h"
#include "game/art/art.h"

namespace glint {

using namespace paint;

namespace {

constexpr Color kGem = Rgb(0x44d7f5);
constexpr Color kGemLight = Rgb(0x9cf0ff);

// A small cut gem centred on `c`, `s` across, with its light crown.
void Gem(PictureCanvas& k, P c, float s, Color body = kGem, Color crown = kGemLight) {
    const P p = (k.p() - c) / s;
    const float gem = Polygon(
        p, {{-0.42f, 0.5f}, {0.42f, 0.5f}, {0.78f, 0.12f}, {0.0f, -0.78f}, {-0.78f, 0.12f}});
    k.Outlined(gem * s, body);
    k.Paint(std::max(gem, -(p.y - 0.12f)) * s, crown);
}

// A rounded figure: head and shoulders.
float Figure(P p, P c, float s) {
    const P q = (p - c) / s;
    const float head = Circle(q, {0.0f, 0.38f}, 0.3f);
    const float body = Box(q, {0.0f, -0.42f}, {0.5f, 0.34f}, 0.3f);
    return std::min(head, body) * s;
}

}  // namespace

void RegisterMenuPictures() {
    RegisterPicture("back", [](PictureCanvas& c) {
        const P p = c.p();
        c.Outlined(Polyline(p, {{0.3f, 0.62f}, {-0.32f, 0.0f}, {0.3f, -0.62f}}, 0.17f), kWhite);
    });
    RegisterPicture("close", [](PictureCanvas& c) {
        const P p = c.p();
        c.Outlined(std::min(Segment(p, {-0.5f, 0.5f}, {0.5f, -0.5f}, 0.15f),
                            Segment(p, {-0.5f, -0.5f}, {0.5f, 0.5f}, 0.15f)),
                   kWhite);
    });
    RegisterPicture("shop", [](PictureCanvas& c) {
        // A shopping bag with two handles and a coin badge.
        const P p = c.p();
        c.Outlined(Arc(p, {0.0f, 0.22f}, 0.3f, 0.0f, kPi, 0.07f), Rgb(0xffffff));
        c.Outlined(Box(p, {0.0f, -0.22f}, {0.62f, 0.5f}, 0.12f), Rgb(0xff7a59));
        c.Paint(Box(p, {0.0f, 0.2f}, {0.62f, 0.08f}, 0.04f), Rgb(0xe0553a));
        c.Outlined(Circle(p, {0.0f, -0.3f}, 0.24f), Rgb(0xffd23f));
        c.Paint(Star(p, {0.0f, -0.31f}, 0.14f, 0.06f), Rgb(0xfff1a6));
    });
    RegisterPicture("skins", [](PictureCanvas& c) {
        // A T-shirt.
        const P p = c.p();
        const float shirt = Polygon(p, {{-0.3f, 0.66f},
                                        {-0.82f, 0.36f},
                                        {-0.6f, -0.02f},
                                        {-0.42f, 0.08f},
                                        {-0.42f, -0.7f},
                                        {0.42f, -0.7f},
                                        {0.42f, 0.08f},
                                        {0.6f, -0.02f},
                                        {0.82f, 0.36f},
                                        {0.3f, 0.66f}});
        c.Outlined(shirt, Rgb(0x7b6cff));
        c.Paint(Arc(p, {0.0f, 0.7f}, 0.22f, kPi, 2.0f * kPi, 0.06f), Rgb(0xb8afff));
        c.Paint(Star(p, {0.0f, -0.16f}, 0.3f, 0.13f), Rgb(0xffd23f));
    });
    RegisterPicture("video_ad", [](PictureCanvas& c) {
        // A screen with a play mark: "watch an ad".
        const P p = c.p();
        c.Outlined(Box(p, {0.0f, 0.04f}, {0.78f, 0.56f}, 0.14f), kWhite);
        c.Paint(Polygon(p, {{-0.2f, 0.34f}, {0.34f, 0.04f}, {-0.2f, -0.26f}}), Rgb(0xff5a7a));
        c.Outlined(Box(p, {0.0f, -0.72f}, {0.36f, 0.07f}, 0.05f), kWhite);
    });
    RegisterPicture("dice", [](PictureCanvas& c) {
        const P p = c.p();
        c.Outlined(Box(p, {0.0f, 0.0f}, {0.66f, 0.66f}, 0.18f), kWhite);
        for (P dot : {P(-0.34f, 0.34f), P(0.34f, 0.34f), P(0.0f, 0.0f), P(-0.34f, -0.34f),
                      P(0.34f, -0.34f)})
            c.Paint(Circle(p, dot, 0.12f), Rgb(0x7b6cff));
    });
    RegisterPicture("dummy", [](PictureCanvas& c) {
        // Two friends side by side, the second one see-through: the friendly copy.
        const P p = c.p();
        c.Outlined(Figure(p, {0.28f, 0.0f}, 0.78f), Rgb(0xa8e6ff, 0.8f));
        c.Outlined(Figure(p, {-0.3f, -0.06f}, 0.82f), Rgb(0x3ccf6e));
        c.Outlined(Circle(p, {0.5f, 0.56f}, 0.18f), Rgb(0xff5a7a));
    });
    RegisterPicture("mode_collect", [](PictureCanvas& c) {
        Gem(c, {-0.42f, -0.3f}, 0.5f);
        Gem(c, {0.42f, -0.3f}, 0.5f);
        Gem(c, {0.0f, 0.36f}, 0.56f);
    });
    RegisterPicture("mode_catch", [](PictureCanvas& c) {
        // A gem on the run, with speed lines behind it.
        const P p = c.p();
        for (float y : {0.3f, 0.0f, -0.3f})
            c.Outlined(Segment(p, {-0.86f, y}, {-0.36f + (y == 0.0f ? 0.1f : 0.0f), y}, 0.06f),
                       kWhite);
        Gem(c, {0.3f, 0.02f}, 0.78f, Rgb(0x7ee081), Rgb(0xc7f5c8));
    });
    RegisterPicture("mode_rain", [](PictureCanvas& c) {
        // A cloud raining gems.
        const P p = c.p();
        const float cloud = std::min(
            {Circle(p, {-0.32f, 0.42f}, 0.28f), Circle(p, {0.06f, 0.56f}, 0.34f),
             Circle(p, {0.42f, 0.4f}, 0.26f), Box(p, {0.04f, 0.3f}, {0.6f, 0.16f}, 0.14f)});
        c.Outlined(cloud, Rgb(0xe8f1ff));
        Gem(c, {-0.4f, -0.3f}, 0.34f);
        Gem(c, {0.12f, -0.58f}, 0.34f);
        Gem(c, {0.5f, -0.18f}, 0.3f);
    });
    RegisterPicture("mode_one", [](PictureCanvas& c) {
        // One big gem under a crown: whoever takes it wins.
        const P p = c.p();
        c.Outlined(Polygon(p, {{-0.42f, 0.52f},
                               {-0.46f, 0.86f},
                               {-0.2f, 0.66f},
                               {0.0f, 0.9f},
                               {0.2f, 0.66f},
                               {0.46f, 0.86f},
                               {0.42f, 0.52f}}),
                   Rgb(0xffd23f));
        Gem(c, {0.0f, -0.16f}, 0.86f, Rgb(0xff5a7a), Rgb(0xffa8b8));
    });
    RegisterPicture("mode_jumpy", [](PictureCanvas& c) {
        // A gem above the arc of its hop, with the ground it bounced from.
        const P p = c.p();
        c.Outlined(Arc(p, {0.0f, -0.64f}, 0.62f, 0.25f, kPi - 0.25f, 0.05f), Rgb(0xffffff, 0.9f));
        c.Outlined(Box(p, {0.0f, -0.74f}, {0.78f, 0.07f}, 0.05f), Rgb(0x8fd694));
        Gem(c, {0.0f, 0.3f}, 0.64f, Rgb(0xb98cff), Rgb(0xe0ccff));
    });
}

}  // namespace glint
