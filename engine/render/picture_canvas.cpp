/*
 * Draws antialiased pictures one pixel at a time from signed distances. The shape functions return
 * how far a point is from a shape's edge; Paint turns that distance into coverage and blends a
 * colour over what the pixel holds, and Store writes the result as four bytes. Later Paint calls
 * land on top, so shapes go from back to front.
 */
#include "engine/render/picture_canvas.h"

namespace glint::paint {

// ---- Signed distances (negative inside), in picture units: the cell spans -1..1, y up ----

float Circle(P p, P c, float r) { return glm::length(p - c) - r; }

float Box(P p, P c, P half, float round) {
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
        // Tests whether a sideways ray from p crosses this edge, going up or down. Each crossing
        // flips the sign, so an odd count means inside. d stays squared until the end.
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
    // The angle now lies at or after a0, so sweeps past pi work: from 1.5 pi to 2.5 pi, a point at
    // angle 0 has become 2 pi and is inside.
    if (a <= a1) return std::fabs(glm::length(q) - r) - th;
    const P e0 = c + r * P(std::cos(a0), std::sin(a0));
    const P e1 = c + r * P(std::cos(a1), std::sin(a1));
    return std::min(glm::length(p - e0), glm::length(p - e1)) - th;
}

float Star(P p, P c, float outer, float inner, float rotation) {
    // Five points, one straight up.
    P v[10];
    for (int i = 0; i < 10; ++i) {
        const float a = kPi * 0.5f + rotation + static_cast<float>(i) * kPi / 5.0f;
        v[i] = c + (i % 2 ? inner : outer) * P(std::cos(a), std::sin(a));
    }
    return Polygon(p, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
}

void PictureCanvas::Paint(float d, Color c) {
    // Coverage is one half on the edge, full from pixel_ / 2 inside and zero from pixel_ / 2
    // outside. The sums hold colour already multiplied by alpha, and Store writes it that way.
    const float cov = std::clamp(0.5f - d / pixel_, 0.0f, 1.0f) * c.a;
    r_ = c.r * cov + r_ * (1.0f - cov);
    g_ = c.g * cov + g_ * (1.0f - cov);
    b_ = c.b * cov + b_ * (1.0f - cov);
    a_ = cov + a_ * (1.0f - cov);
}

void PictureCanvas::Store(uint8_t* out) const {
    auto b = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    out[0] = b(r_);
    out[1] = b(g_);
    out[2] = b(b_);
    out[3] = b(a_);
}

}  // namespace glint::paint
