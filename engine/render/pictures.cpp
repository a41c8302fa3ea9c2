#include "engine/render/pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>

namespace glint {

namespace {

using P = glm::vec2;
constexpr float kPi = 3.14159265358979323846f;

// ---- Signed distances (negative inside), in picture units: the cell spans -1..1, y up ----

float Circle(P p, P c, float r) { return glm::length(p - c) - r; }

float Box(P p, P c, P half, float round = 0.0f) {
    const P q = glm::abs(p - c) - half + P(round);
    return glm::length(glm::max(q, P(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - round;
}

float Segment(P p, P a, P b, float th) {
    const P pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - th;
}

float Polyline(P p, std::initializer_list<P> pts, float th) {
    float d = 1e9f;
    const P* prev = nullptr;
    for (const P& q : pts) {
        if (prev) d = std::min(d, Segment(p, *prev, q, th));
        prev = &q;
    }
    return d;
}

// Any simple polygon (either winding).
float Polygon(P p, std::initializer_list<P> pts) {
    const P* v = pts.begin();
    const size_t n = pts.size();
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const P e = v[j] - v[i], w = p - v[i];
        const P b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// A stroke along a circle arc from angle a0 to a1 (radians, counter-clockwise), round caps.
float Arc(P p, P c, float r, float a0, float a1, float th) {
    const P q = p - c;
    float a = std::atan2(q.y, q.x);
    while (a < a0) a += 2.0f * kPi;
    if (a <= a1) return std::fabs(glm::length(q) - r) - th;
    const P e0 = c + r * P(std::cos(a0), std::sin(a0));
    const P e1 = c + r * P(std::cos(a1), std::sin(a1));
    return std::min(glm::length(p - e0), glm::length(p - e1)) - th;
}

float Star(P p, P c, float outer, float inner, float rotation = 0.0f) {
    // Five points, one straight up.
    P v[10];
    for (int i = 0; i < 10; ++i) {
        const float a = kPi * 0.5f + rotation + static_cast<float>(i) * kPi / 5.0f;
        v[i] = c + (i % 2 ? inner : outer) * P(std::cos(a), std::sin(a));
    }
    return Polygon(p, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
}

struct Color {
    float r, g, b, a;
};
constexpr Color Rgb(uint32_t hex, float a = 1.0f) {
    return {static_cast<float>((hex >> 16) & 255) / 255.0f,
            static_cast<float>((hex >> 8) & 255) / 255.0f, static_cast<float>(hex & 255) / 255.0f,
            a};
}
constexpr Color kWhite = Rgb(0xffffff);
constexpr Color kInk = Rgb(0x23304a);  // the dark outline of light icons
constexpr float kOutline = 0.09f;

// Paints shapes over each other, premultiplied, with edges smoothed over one pixel.
class Canvas {
public:
    Canvas(P p, float pixel) : p_(p), pixel_(pixel) {}
    P p() const { return p_; }
    void Paint(float d, Color c) {
        const float cov = std::clamp(0.5f - d / pixel_, 0.0f, 1.0f) * c.a;
        r_ = c.r * cov + r_ * (1.0f - cov);
        g_ = c.g * cov + g_ * (1.0f - cov);
        b_ = c.b * cov + b_ * (1.0f - cov);
        a_ = cov + a_ * (1.0f - cov);
    }
    // A light shape with a dark outline around it.
    void Outlined(float d, Color fill, Color outline = kInk) {
        Paint(d - kOutline, outline);
        Paint(d, fill);
    }
    void Store(uint8_t* out) const {
        auto b = [](float v) {
            return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        out[0] = b(r_);
        out[1] = b(g_);
        out[2] = b(b_);
        out[3] = b(a_);
    }

private:
    P p_;
    float pixel_;
    float r_ = 0, g_ = 0, b_ = 0, a_ = 0;
};

// Digits as strokes in a -1..1 box, for the rank badges.
float Digit(P p, int digit, float th) {
    switch (digit) {
        case 1:
            return std::min(Polyline(p, {{-0.3f, 0.5f}, {0.08f, 0.82f}, {0.08f, -0.82f}}, th),
                            Segment(p, {-0.32f, -0.82f}, {0.45f, -0.82f}, th));
        case 2:
            return std::min(Arc(p, {0.0f, 0.36f}, 0.44f, -0.55f, 2.8f, th),
                            Polyline(p, {{0.36f, 0.1f}, {-0.48f, -0.82f}, {0.5f, -0.82f}}, th));
        case 3:
            return std::min(Arc(p, {0.0f, 0.42f}, 0.38f, -1.57f, 2.6f, th),
                            Arc(p, {0.0f, -0.4f}, 0.43f, -2.6f, 1.57f, th));
        case 4:
            return std::min(
                Polyline(p, {{0.22f, -0.85f}, {0.22f, 0.82f}, {-0.52f, -0.3f}, {0.58f, -0.3f}}, th),
                1e9f);
        default:
            return 1e9f;
    }
}

void Arrow(Canvas& c, float angle) {
    // An arrow pointing up, turned by `angle`.
    const P p = c.p();
    const float cs = std::cos(angle), sn = std::sin(angle);
    const P q(p.x * cs + p.y * sn, -p.x * sn + p.y * cs);
    const float head = Polygon(q, {{0.0f, 0.78f}, {-0.62f, 0.08f}, {0.62f, 0.08f}});
    const float shaft = Box(q, {0.0f, -0.32f}, {0.22f, 0.44f}, 0.06f);
    c.Outlined(std::min(head, shaft) + 0.0f, kWhite);
}

void Speaker(Canvas& c) {
    const P p = c.p();
    const float body =
        std::min(Box(p, {-0.5f, 0.0f}, {0.16f, 0.2f}, 0.03f),
                 Polygon(p, {{-0.42f, 0.2f}, {-0.05f, 0.52f}, {-0.05f, -0.52f}, {-0.42f, -0.2f}}));
    c.Outlined(body, kWhite);
}

void PaintRank(Canvas& c, int n) {
    static constexpr Color kMedal[4] = {Rgb(0xffc933), Rgb(0xd3dbe3), Rgb(0xe0965a), Rgb(0x7fb3ff)};
    static constexpr Color kRim[4] = {Rgb(0xd69a00), Rgb(0x98a6b3), Rgb(0xa8602c), Rgb(0x4a7fd6)};
    const P p = c.p();
    const Color medal = kMedal[(n - 1) & 3], rim = kRim[(n - 1) & 3];
    // Ribbon tails behind the medal.
    c.Outlined(Polygon(p, {{-0.5f, -0.2f},
                           {-0.12f, -0.2f},
                           {-0.28f, -0.92f},
                           {-0.44f, -0.74f},
                           {-0.62f, -0.86f}}),
               Rgb(0xe84a5f));
    c.Outlined(
        Polygon(p,
                {{0.5f, -0.2f}, {0.12f, -0.2f}, {0.28f, -0.92f}, {0.44f, -0.74f}, {0.62f, -0.86f}}),
        Rgb(0xe84a5f));
    c.Outlined(Circle(p, {0.0f, 0.12f}, 0.7f), rim);
    c.Paint(Circle(p, {0.0f, 0.12f}, 0.56f), medal);
    c.Paint(Arc(p, {0.0f, 0.12f}, 0.46f, 1.9f, 2.9f, 0.035f), Rgb(0xffffff, 0.7f));  // shine
    const P digitSpace = (p - P(0.0f, 0.12f)) / 0.4f;
    c.Paint(Digit(digitSpace, n, 0.17f) * 0.4f, kInk);
}

struct Entry {
    const char* name;
    std::function<void(Canvas&)> paint;
};

const std::vector<Entry>& Entries() {
    static const std::vector<Entry> entries = {
        {"sound_on",
         [](Canvas& c) {
             Speaker(c);
             const P p = c.p();
             c.Outlined(Arc(p, {-0.05f, 0.0f}, 0.32f, -0.8f, 0.8f, 0.06f), kWhite);
             c.Outlined(Arc(p, {-0.05f, 0.0f}, 0.6f, -0.85f, 0.85f, 0.06f), kWhite);
         }},
        {"sound_off",
         [](Canvas& c) {
             Speaker(c);
             const P p = c.p();
             c.Outlined(std::min(Segment(p, {0.2f, 0.28f}, {0.72f, -0.28f}, 0.07f),
                                 Segment(p, {0.2f, -0.28f}, {0.72f, 0.28f}, 0.07f)),
                        Rgb(0xff5a5a));
         }},
        {"lock",
         [](Canvas& c) {
             const P p = c.p();
             c.Outlined(Arc(p, {0.0f, 0.12f}, 0.34f, 0.0f, kPi, 0.09f), Rgb(0xc9d1d9));
             c.Outlined(Box(p, {0.0f, -0.3f}, {0.55f, 0.44f}, 0.12f), Rgb(0xffc933));
             c.Paint(
                 std::min(
                     Circle(p, {0.0f, -0.2f}, 0.12f),
                     Polygon(p,
                             {{-0.06f, -0.22f}, {0.06f, -0.22f}, {0.1f, -0.52f}, {-0.1f, -0.52f}})),
                 kInk);
         }},
        {"tick",
         [](Canvas& c) {
             const P p = c.p();
             c.Outlined(Circle(p, {0.0f, 0.0f}, 0.8f), Rgb(0x3ccf6e));
             c.Paint(Polyline(p, {{-0.42f, 0.02f}, {-0.12f, -0.3f}, {0.45f, 0.34f}}, 0.11f),
                     kWhite);
         }},
        {"rank1", [](Canvas& c) { PaintRank(c, 1); }},
        {"rank2", [](Canvas& c) { PaintRank(c, 2); }},
        {"rank3", [](Canvas& c) { PaintRank(c, 3); }},
        {"rank4", [](Canvas& c) { PaintRank(c, 4); }},
        {"arrow_up", [](Canvas& c) { Arrow(c, 0.0f); }},
        {"arrow_down", [](Canvas& c) { Arrow(c, kPi); }},
        {"arrow_left", [](Canvas& c) { Arrow(c, kPi * 0.5f); }},
        {"arrow_right", [](Canvas& c) { Arrow(c, -kPi * 0.5f); }},
        {"pause",
         [](Canvas& c) {
             const P p = c.p();
             c.Outlined(std::min(Box(p, {-0.27f, 0.0f}, {0.16f, 0.6f}, 0.06f),
                                 Box(p, {0.27f, 0.0f}, {0.16f, 0.6f}, 0.06f)),
                        kWhite);
         }},
        {"play",
         [](Canvas& c) {
             const P p = c.p();
             c.Outlined(Polygon(p, {{-0.4f, 0.62f}, {0.62f, 0.0f}, {-0.4f, -0.62f}}) + 0.02f,
                        kWhite);
         }},
        {"coin",
         [](Canvas& c) {
             const P p = c.p();
             c.Outlined(Circle(p, {0.0f, 0.0f}, 0.78f), Rgb(0xe0a800));
             c.Paint(Circle(p, {0.0f, 0.0f}, 0.6f), Rgb(0xffd23f));
             c.Paint(Star(p, {0.0f, -0.02f}, 0.36f, 0.16f), Rgb(0xfff1a6));
             c.Paint(Arc(p, {0.0f, 0.0f}, 0.68f, 1.9f, 2.8f, 0.04f), Rgb(0xffffff, 0.8f));
         }},
        {"diamond",
         [](Canvas& c) {
             const P p = c.p();
             const float gem = Polygon(
                 p,
                 {{-0.42f, 0.5f}, {0.42f, 0.5f}, {0.78f, 0.12f}, {0.0f, -0.78f}, {-0.78f, 0.12f}});
             c.Outlined(gem, Rgb(0x44d7f5));
             // Facets: a lighter crown and the table.
             c.Paint(std::max(gem, -(p.y - 0.12f)), Rgb(0x9cf0ff));
             c.Paint(Polygon(p, {{-0.2f, 0.5f}, {0.2f, 0.5f}, {0.0f, 0.12f}}), Rgb(0xe8fcff));
             c.Paint(std::max(gem, Polyline(p,
                                            {{-0.42f, 0.5f},
                                             {-0.2f, 0.12f},
                                             {0.0f, -0.78f},
                                             {0.2f, 0.12f},
                                             {0.42f, 0.5f}},
                                            0.025f)),
                     Rgb(0x1aa6c8));
         }},
        {"speed",
         [](Canvas& c) {
             const P p = c.p();
             c.Outlined(Polygon(p, {{0.12f, 0.85f},
                                    {-0.5f, -0.08f},
                                    {-0.04f, -0.08f},
                                    {-0.16f, -0.85f},
                                    {0.5f, 0.14f},
                                    {0.04f, 0.14f}}),
                        Rgb(0xffd23f));
         }},
        {"jump",
         [](Canvas& c) {
             const P p = c.p();
             const float chevrons =
                 std::min(Polyline(p, {{-0.5f, -0.05f}, {0.0f, 0.42f}, {0.5f, -0.05f}}, 0.12f),
                          Polyline(p, {{-0.5f, -0.5f}, {0.0f, -0.03f}, {0.5f, -0.5f}}, 0.12f));
             c.Outlined(chevrons, Rgb(0x7ee081));
             c.Outlined(Box(p, {0.0f, 0.7f}, {0.42f, 0.06f}, 0.05f), kWhite);
         }},
        {"map",
         [](Canvas& c) {
             const P p = c.p();
             const float a =
                 Polygon(p, {{-0.75f, 0.5f}, {-0.25f, 0.62f}, {-0.25f, -0.6f}, {-0.75f, -0.72f}});
             const float b =
                 Polygon(p, {{-0.25f, 0.62f}, {0.25f, 0.5f}, {0.25f, -0.72f}, {-0.25f, -0.6f}});
             const float d =
                 Polygon(p, {{0.25f, 0.5f}, {0.75f, 0.62f}, {0.75f, -0.6f}, {0.25f, -0.72f}});
             c.Paint(std::min(std::min(a, b), d) - kOutline, kInk);
             c.Paint(a, Rgb(0x9be59b));
             c.Paint(b, Rgb(0x7fd0ff));
             c.Paint(d, Rgb(0x9be59b));
             c.Outlined(std::min(Circle(p, {0.1f, 0.22f}, 0.2f),
                                 Polygon(p, {{-0.06f, 0.12f}, {0.26f, 0.12f}, {0.1f, -0.28f}})),
                        Rgb(0xff5a5a));
             c.Paint(Circle(p, {0.1f, 0.22f}, 0.07f), kWhite);
         }},
        {"guide",
         [](Canvas& c) {
             // An open book.
             const P p = c.p();
             const float left =
                 Polygon(p, {{-0.78f, 0.5f}, {-0.04f, 0.38f}, {-0.04f, -0.62f}, {-0.78f, -0.5f}});
             const float right =
                 Polygon(p, {{0.04f, 0.38f}, {0.78f, 0.5f}, {0.78f, -0.5f}, {0.04f, -0.62f}});
             c.Paint(std::min(left, right) - kOutline, kInk);
             c.Paint(left, kWhite);
             c.Paint(right, Rgb(0xf1f4ff));
             for (float y : {0.22f, 0.0f, -0.22f}) {
                 c.Paint(Segment(p, {-0.62f, y + 0.08f}, {-0.18f, y}, 0.03f), Rgb(0x8a9bb8));
                 c.Paint(Segment(p, {0.18f, y}, {0.62f, y + 0.08f}, 0.03f), Rgb(0x8a9bb8));
             }
         }},
        {"star",
         [](Canvas& c) {
             const P p = c.p();
             c.Outlined(Star(p, {0.0f, -0.05f}, 0.82f, 0.36f), Rgb(0xffd23f));
             c.Paint(Star(p, {0.0f, -0.05f}, 0.5f, 0.22f), Rgb(0xffe680));
         }},
    };
    return entries;
}

void Placeholder(Canvas& c) {
    const P p = c.p();
    c.Paint(Box(p, {0.0f, 0.0f}, {0.78f, 0.78f}, 0.18f), Rgb(0x8e99a8));
    c.Paint(Box(p, {0.0f, 0.0f}, {0.64f, 0.64f}, 0.1f), Rgb(0xd5dbe3));
    c.Paint(Circle(p, {0.0f, 0.0f}, 0.14f), Rgb(0x8e99a8));
}

}  // namespace

const std::vector<std::string>& PictureNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Entry& e : Entries()) out.emplace_back(e.name);
        return out;
    }();
    return names;
}

bool IsKnownPicture(std::string_view name) {
    for (const Entry& e : Entries())
        if (name == e.name) return true;
    return false;
}

bool RasterisePicture(std::string_view name, int size, uint8_t* rgba, int strideBytes) {
    if (size <= 0 || !rgba) return false;
    const Entry* entry = nullptr;
    for (const Entry& e : Entries())
        if (name == e.name) entry = &e;
    const float pixel = 2.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        uint8_t* row = rgba + static_cast<ptrdiff_t>(y) * strideBytes;
        for (int x = 0; x < size; ++x) {
            uint8_t* out = row + x * 4;
            if (x == 0 || y == 0 || x == size - 1 || y == size - 1) {
                // The margin stays clear so that neighbours in an atlas never bleed in.
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            const P p((static_cast<float>(x) + 0.5f) * pixel - 1.0f,
                      1.0f - (static_cast<float>(y) + 0.5f) * pixel);
            Canvas c(p, pixel);
            if (entry) {
                entry->paint(c);
            } else {
                Placeholder(c);
            }
            c.Store(out);
        }
    }
    return entry != nullptr;
}

}  // namespace glint
