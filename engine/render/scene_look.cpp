#include "engine/render/scene_look.h"

#include <algorithm>
#include <cmath>

namespace glint {

namespace {

SceneLookMaker& Maker() {
    static SceneLookMaker maker;
    return maker;
}

// How far into a shadow a point at height `y` is, where the shadow reaches `shadow` high: soft
// over a few centimetres on either side of the edge. The block shader does the same sum.
float InShadow(float shadow, float y) {
    const float t = std::clamp((shadow - y + 0.1f) / 0.25f, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Smooth noise in 0..1 over the ground, its lattice `spacing` units apart.
float ValueNoise(float x, float z, float spacing, uint32_t seed) {
    auto lattice = [seed](int i, int k) {
        uint32_t h = static_cast<uint32_t>(i) * 374761393u + static_cast<uint32_t>(k) * 668265263u +
                     seed * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
    };
    const float fx = x / spacing, fz = z / spacing;
    const int ix = static_cast<int>(std::floor(fx)), iz = static_cast<int>(std::floor(fz));
    float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
    tx = tx * tx * (3.0f - 2.0f * tx);
    tz = tz * tz * (3.0f - 2.0f * tz);
    const float a = lattice(ix, iz) + (lattice(ix + 1, iz) - lattice(ix, iz)) * tx;
    const float b = lattice(ix, iz + 1) + (lattice(ix + 1, iz + 1) - lattice(ix, iz + 1)) * tx;
    return a + (b - a) * tz;
}

// One pass of a box blur of `radius` cells along x (step 1) or z (step `w`) over a grid.
void BoxBlur(std::vector<float>& v, int w, int d, int radius, bool alongX) {
    std::vector<float> out(v.size());
    const int n = alongX ? w : d;
    const int lines = alongX ? d : w;
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> float& {
            i = std::clamp(i, 0, n - 1);
            return alongX ? v[static_cast<size_t>(line * w + i)]
                          : v[static_cast<size_t>(i * w + line)];
        };
        float sum = 0.0f;
        for (int i = -radius; i <= radius; ++i) sum += at(i);
        for (int i = 0; i < n; ++i) {
            const size_t o =
                alongX ? static_cast<size_t>(line * w + i) : static_cast<size_t>(i * w + line);
            out[o] = sum / static_cast<float>(2 * radius + 1);
            sum += at(i + radius + 1) - at(i - radius);
        }
    }
    v.swap(out);
}

}  // namespace

void SetSceneLookMaker(SceneLookMaker maker) { Maker() = std::move(maker); }
const SceneLookMaker& SceneLookMakerInUse() { return Maker(); }

// ---- The shade map -------------------------------------------------------------------------

namespace {
// Bilinear sample of channel `c` of the map at world (x, z), as a texture with clamped edges
// and texel centres at the cells' middles would give it.
float Sample(const ShadeMap& m, float x, float z, int c) {
    if (m.width <= 0 || m.depth <= 0) return c == 0 ? 1.0f : 0.0f;
    const float fx = (x - m.x0) / m.cell - 0.5f, fz = (z - m.z0) / m.cell - 0.5f;
    const int ix = static_cast<int>(std::floor(fx)), iz = static_cast<int>(std::floor(fz));
    const float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
    auto texel = [&](int i, int k) {
        i = std::clamp(i, 0, m.width - 1);
        k = std::clamp(k, 0, m.depth - 1);
        return m.texels[static_cast<size_t>((k * m.width + i) * 4 + c)] / 255.0f;
    };
    const float a = texel(ix, iz) + (texel(ix + 1, iz) - texel(ix, iz)) * tx;
    const float b = texel(ix, iz + 1) + (texel(ix + 1, iz + 1) - texel(ix, iz + 1)) * tx;
    return a + (b - a) * tz;
}
}  // namespace

float ShadeMap::SunAt(Vec3 p) const {
    if (width <= 0) return 1.0f;
    const float shadow = kLowest + kSpan * Sample(*this, p.x, p.z, 1);
    return 1.0f - InShadow(shadow, p.y);
}

float ShadeMap::ContactAt(Vec3 p) const { return Sample(*this, p.x, p.z, 0); }

void BuildShadeMap(const std::vector<ShadeBox>& boxes, Vec3 sun, float cell, ShadeMap& map) {
    const uint32_t version = map.version + 1;
    map = ShadeMap{};
    map.version = version;
    if (boxes.empty() || !(cell > 0.0f)) return;
    // 1. The grid: every box's footprint and room round it for the shadows it throws.
    constexpr float kMargin = 3.0f;
    constexpr int kMaxCells = 512;
    Vec2 lo(INFINITY), hi(-INFINITY);
    float lowestTop = INFINITY;
    for (const ShadeBox& b : boxes) {
        lo = glm::min(lo, Vec2(b.lo.x, b.lo.z));
        hi = glm::max(hi, Vec2(b.hi.x, b.hi.z));
        lowestTop = std::min(lowestTop, b.hi.y);
    }
    lo -= Vec2(kMargin);
    hi += Vec2(kMargin);
    const float span = std::max(hi.x - lo.x, hi.y - lo.y);
    cell = std::max(cell, span / kMaxCells);
    map.cell = cell;
    map.x0 = lo.x;
    map.z0 = lo.y;
    map.width = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / cell)));
    map.depth = std::max(1, static_cast<int>(std::ceil((hi.y - lo.y) / cell)));
    const int w = map.width, d = map.depth;
    const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(d);

    // 2. The height of the top surface over each cell's middle: where a line dropped from high
    // above first enters a box (turned boxes included). Open cells lie at the lowest top.
    std::vector<float> top(cells, lowestTop);
    constexpr float kHigh = 1000.0f;
    for (const ShadeBox& b : boxes) {
        const int i0 = std::max(0, static_cast<int>((b.lo.x - map.x0) / cell));
        const int i1 = std::min(w - 1, static_cast<int>((b.hi.x - map.x0) / cell));
        const int k0 = std::max(0, static_cast<int>((b.lo.z - map.z0) / cell));
        const int k1 = std::min(d - 1, static_cast<int>((b.hi.z - map.z0) / cell));
        const Vec3 dir = Vec3(b.toLocal * Vec4(0.0f, -1.0f, 0.0f, 0.0f));
        for (int k = k0; k <= k1; ++k)
            for (int i = i0; i <= i1; ++i) {
                const float x = map.x0 + (static_cast<float>(i) + 0.5f) * cell;
                const float z = map.z0 + (static_cast<float>(k) + 0.5f) * cell;
                const Vec3 o = Vec3(b.toLocal * Vec4(x, kHigh, z, 1.0f));
                float enter = -INFINITY, leave = INFINITY;
                bool miss = false;
                for (int a = 0; a < 3 && !miss; ++a) {
                    if (std::fabs(dir[a]) < 1e-8f) {
                        miss = std::fabs(o[a]) > 0.5f;
                        continue;
                    }
                    float t0 = (-0.5f - o[a]) / dir[a], t1 = (0.5f - o[a]) / dir[a];
                    if (t0 > t1) std::swap(t0, t1);
                    enter = std::max(enter, t0);
                    leave = std::min(leave, t1);
                }
                if (miss || enter > leave || leave < 0.0f) continue;
                float& h = top[static_cast<size_t>(k * w + i)];
                h = std::max(h, kHigh - enter);
            }
    }

    // 3. Contact shade: where the neighbourhood stands higher than the cell itself (the foot
    // of a wall, the floor beside a platform), a soft blur of the heights rises above it.
    std::vector<float> around = top;
    const int radius = std::max(1, static_cast<int>(std::lround(0.35f / cell)));
    for (int pass = 0; pass < 2; ++pass) {
        BoxBlur(around, w, d, radius, true);
        BoxBlur(around, w, d, radius, false);
    }

    // 4. Shadow heights: looking from each cell towards the sun, the highest that a surface
    // along the way stands above the line to the sun.
    Vec2 flat(sun.x, sun.z);
    const float flatLen = glm::length(flat);
    std::vector<float> shadow(cells, ShadeMap::kLowest);
    if (sun.y > 0.0f && flatLen > 1e-4f) {
        flat /= flatLen;
        const float drop = sun.y / flatLen * cell;  // the sun line rises this much a cell
        float highest = -INFINITY, lowest = INFINITY;
        for (float h : top) {
            highest = std::max(highest, h);
            lowest = std::min(lowest, h);
        }
        const int steps = std::min(64, static_cast<int>(std::ceil((highest - lowest) / drop)));
        for (int k = 0; k < d; ++k)
            for (int i = 0; i < w; ++i) {
                float s = ShadeMap::kLowest;
                for (int n = 1; n <= steps; ++n) {
                    const int si = i + static_cast<int>(std::lround(flat.x * n));
                    const int sk = k + static_cast<int>(std::lround(flat.y * n));
                    if (si < 0 || sk < 0 || si >= w || sk >= d) break;
                    s = std::max(s, top[static_cast<size_t>(sk * w + si)] - drop * n);
                }
                shadow[static_cast<size_t>(k * w + i)] = s;
            }
        BoxBlur(shadow, w, d, 1, true);
        BoxBlur(shadow, w, d, 1, false);
    }

    // 5. Texels; the outermost ring open, so that beyond the grid nothing is shaded. Blue and
    // alpha carry the surfaces' grain and broad patches, so that one look-up gives all four.
    map.texels.assign(cells * 4, 255);
    for (int k = 0; k < d; ++k)
        for (int i = 0; i < w; ++i) {
            const size_t c = static_cast<size_t>(k * w + i);
            uint8_t* t = &map.texels[c * 4];
            const bool edge = i == 0 || k == 0 || i == w - 1 || k == d - 1;
            const float occlusion = std::clamp((around[c] - top[c]) / 0.6f, 0.0f, 1.0f);
            const float code = (shadow[c] - ShadeMap::kLowest) / ShadeMap::kSpan;
            t[0] = edge ? 255 : static_cast<uint8_t>(std::lround((1.0f - occlusion) * 255.0f));
            t[1] =
                edge ? 0 : static_cast<uint8_t>(std::lround(std::clamp(code, 0.0f, 1.0f) * 255.0f));
            const float x = map.x0 + (static_cast<float>(i) + 0.5f) * cell;
            const float z = map.z0 + (static_cast<float>(k) + 0.5f) * cell;
            t[2] = static_cast<uint8_t>(std::lround(ValueNoise(x, z, 0.45f, 1) * 255.0f));
            t[3] = static_cast<uint8_t>(std::lround(ValueNoise(x, z, 3.2f, 2) * 255.0f));
        }
}

Vec4 LandHoleOf(const std::vector<ShadeBox>& boxes, float groundHeight) {
    constexpr float kInset = 0.05f;
    Vec4 best(0.0f);
    float bestArea = 0.0f;
    for (const ShadeBox& b : boxes) {
        if (b.lo.y > groundHeight || b.hi.y <= groundHeight) continue;
        const Vec3 size = b.hi - b.lo;
        // A box turned off the axes fills less than its bounds: its volume tells.
        const float volume = size.x * size.y * size.z;
        const float own = 1.0f / std::fabs(glm::determinant(glm::mat3(b.toLocal)));
        if (!(volume > 0.0f) || std::fabs(own - volume) > 1e-3f * volume) continue;
        const float area = (size.x - 2.0f * kInset) * (size.z - 2.0f * kInset);
        if (size.x <= 2.0f * kInset || size.z <= 2.0f * kInset || area <= bestArea) continue;
        bestArea = area;
        best = Vec4(b.lo.x + kInset, b.lo.z + kInset, b.hi.x - kInset, b.hi.z - kInset);
    }
    return best;
}

}  // namespace glint
