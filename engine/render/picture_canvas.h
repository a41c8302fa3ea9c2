#pragma once
// The toolkit for pictures drawn in code: signed-distance shapes (negative inside, in picture
// units: a cell spans -1..1 with y up) painted over each other with edges smoothed over one
// pixel. A picture is a function that paints into a PictureCanvas; the renderer rasterises
// every registered picture once at start (pictures.h).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <initializer_list>

namespace glint::paint {

using P = glm::vec2;
inline constexpr float kPi = 3.14159265358979323846f;

float Circle(P p, P c, float r);
float Box(P p, P c, P half, float round = 0.0f);
float Segment(P p, P a, P b, float th);
float Polyline(P p, std::initializer_list<P> pts, float th);
// Any simple polygon (either winding).
float Polygon(P p, std::initializer_list<P> pts);
// A stroke along a circle arc from angle a0 to a1 (radians, counter-clockwise), round caps.
float Arc(P p, P c, float r, float a0, float a1, float th);
// A five-pointed star, one point straight up (turned by `rotation` radians).
float Star(P p, P c, float outer, float inner, float rotation = 0.0f);

struct Color {
    float r, g, b, a;
};
constexpr Color Rgb(uint32_t hex, float a = 1.0f) {
    return {static_cast<float>((hex >> 16) & 255) / 255.0f,
            static_cast<float>((hex >> 8) & 255) / 255.0f, static_cast<float>(hex & 255) / 255.0f,
            a};
}
inline constexpr Color kWhite = Rgb(0xffffff);
inline constexpr Color kInk = Rgb(0x23304a);  // the dark outline of light icons
inline constexpr float kOutline = 0.09f;

// One pixel of a picture: shapes are painted over each other, premultiplied.
class PictureCanvas {
public:
    PictureCanvas(P p, float pixel) : p_(p), pixel_(pixel) {}
    // The pixel's centre in picture units.
    P p() const { return p_; }
    void Paint(float d, Color c);
    // A light shape with a dark outline around it.
    void Outlined(float d, Color fill, Color outline = kInk) {
        Paint(d - kOutline, outline);
        Paint(d, fill);
    }
    void Store(uint8_t* out) const;

private:
    P p_;
    float pixel_;
    float r_ = 0, g_ = 0, b_ = 0, a_ = 0;
};

}  // namespace glint::paint
