#include "engine/render/shaders.h"

#include <epoxy/gl.h>

#include <string>
#include <utility>
#include <vector>

namespace glint {

const char* ShaderPreamble(GlFlavour flavour) {
    return flavour == GlFlavour::Es ? "#version 300 es\nprecision highp float;\n"
                                    : "#version 330 core\n";
}

namespace {

// Shared lighting, worked out per vertex (every face of the low-poly models is flat, so a
// vertex's normal is its face's): a sun, a sky/ground hemisphere fill, a highlight and a soft
// rim, and the haze that fades far things into the horizon. `sun` is the share of sunlight
// that reaches the object (the shade map). The scene's look sets the colours; the plain look is
// a warm sun in a blue sky, no haze.
#define GLINT_LIGHT_UNIFORMS                                                           \
    "uniform vec3 uLightDir;\n"                                                        \
    "uniform vec3 uCamPos;\n"                                                          \
    "uniform vec3 uSunColor;\n"                                                        \
    "uniform vec3 uSkyFill;\n"                                                         \
    "uniform vec3 uGroundFill;\n"                                                      \
    "uniform vec4 uHaze;\n" /* the horizon's colour, and the haze's scale (0: none) */ \
    "uniform float uHazeStart;\n"

#define GLINT_LIGHTING                                                                    \
    GLINT_LIGHT_UNIFORMS                                                                  \
    "vec3 Fill(vec3 n) { return mix(uGroundFill, uSkyFill, n.y * 0.5 + 0.5); }\n"         \
    "float HazeOf(vec3 world) {\n"                                                        \
    "    float d = max(length(world - uCamPos) - uHazeStart, 0.0) * uHaze.w;\n"           \
    "    return d * d / (1.0 + d * d);\n"                                                 \
    "}\n"                                                                                 \
    "vec3 Light(vec3 base, vec3 n, vec3 world, float gloss, float shine, float sun) {\n"  \
    "    float diff = max(dot(n, uLightDir), 0.0) * sun;\n"                               \
    "    vec3 col = base * (Fill(n) + diff * uSunColor);\n"                               \
    "    vec3 v = normalize(uCamPos - world);\n"                                          \
    "    vec3 h = normalize(uLightDir + v);\n"                                            \
    "    col += gloss * sun * pow(max(dot(n, h), 0.0), shine) * vec3(1.0, 0.98, 0.92);\n" \
    "    float rim = 1.0 - max(dot(n, v), 0.0);\n"                                        \
    "    col += base * rim * rim * rim * 0.22;\n"                                         \
    "    return col;\n"                                                                   \
    "}\n"

#define GLINT_MESH_INPUTS                     \
    "layout(location = 0) in vec3 aPos;\n"    \
    "layout(location = 1) in vec3 aNormal;\n" \
    "layout(location = 2) in vec4 aColor;\n"  \
    "layout(location = 3) in float aPart;\n"

#define GLINT_INSTANCE_INPUTS                \
    "layout(location = 4) in vec4 iRow0;\n"  \
    "layout(location = 5) in vec4 iRow1;\n"  \
    "layout(location = 6) in vec4 iRow2;\n"  \
    "layout(location = 7) in vec4 iColor;\n" \
    "layout(location = 8) in vec4 iParams;\n"

#define GLINT_COLOR_FRAGMENT               \
    "in vec3 vColor;\n"                    \
    "out vec4 fragColor;\n"                \
    "void main() {\n"                      \
    "    fragColor = vec4(vColor, 1.0);\n" \
    "}\n"

}  // namespace

const ShaderSource kLitInstancedShader = {
    "lit",
    GLINT_MESH_INPUTS GLINT_INSTANCE_INPUTS GLINT_LIGHTING
    "uniform mat4 uViewProj;\n"
    "uniform float uTime;\n"
    "uniform vec3 uMaterial;\n"  // gloss, sharpness, glow
    "out vec3 vColor;\n"
    "void main() {\n"
    "    vec3 p = aPos;\n"
    "    vec3 n = aNormal;\n"
    "    if (iParams.x != 0.0) {\n"  // spin about the object's own vertical axis
    "        float a = iParams.x * uTime + iParams.y;\n"
    "        float c = cos(a), s = sin(a);\n"
    "        p = vec3(c * p.x + s * p.z, p.y, -s * p.x + c * p.z);\n"
    "        n = vec3(c * n.x + s * n.z, n.y, -s * n.x + c * n.z);\n"
    "    }\n"
    "    vec4 p4 = vec4(p, 1.0);\n"
    "    vec3 world = vec3(dot(iRow0, p4), dot(iRow1, p4), dot(iRow2, p4));\n"
    "    n = normalize(vec3(dot(iRow0.xyz, n), dot(iRow1.xyz, n), dot(iRow2.xyz, n)));\n"
    "    vec3 base = aColor.rgb * iColor.rgb;\n"
    // A glint: the highlight flares now and then, each object at its own moment.
    "    float flare = pow(max(sin(uTime * 2.1 + iParams.y * 3.0), 0.0), 24.0);\n"
    "    vec3 col = Light(base, n, world, uMaterial.x * (1.0 + 2.5 * flare), uMaterial.y, "
    "iParams.z) + base * uMaterial.z;\n"
    "    vColor = mix(col, uHaze.rgb, HazeOf(world));\n"
    "    gl_Position = uViewProj * vec4(world, 1.0);\n"
    "}\n",
    GLINT_COLOR_FRAGMENT,
};

const ShaderSource kPosedShader = {
    "posed",
    GLINT_MESH_INPUTS GLINT_LIGHTING
    "uniform mat4 uViewProj;\n"
    "uniform mat4 uModel;\n"
    "uniform mat4 uParts[8];\n"
    "uniform vec4 uTint;\n"
    "uniform vec3 uMaterial;\n"  // gloss, sharpness, sunlight that reaches it
    "out vec3 vColor;\n"
    "void main() {\n"
    "    int part = int(aPart + 0.5);\n"
    "    mat4 m = uModel * uParts[part];\n"
    "    vec4 w = m * vec4(aPos, 1.0);\n"
    "    vec3 n = normalize(mat3(m) * aNormal);\n"
    "    vec3 col = Light(aColor.rgb * uTint.rgb, n, w.xyz, uMaterial.x, uMaterial.y, "
    "uMaterial.z);\n"
    "    vColor = mix(col, uHaze.rgb, HazeOf(w.xyz));\n"
    "    gl_Position = uViewProj * w;\n"
    "}\n",
    GLINT_COLOR_FRAGMENT,
};

// Arena boxes in the plain look: their colour, edges a little darker, walkable tops with a
// faint checker of one-unit tiles.
const ShaderSource kBlockShader = {
    "block",
    GLINT_MESH_INPUTS GLINT_INSTANCE_INPUTS
    "uniform mat4 uViewProj;\n"
    "out vec3 vNormal;\n"
    "out vec3 vLocalNormal;\n"
    "out vec3 vWorld;\n"
    "out vec3 vLocal;\n"
    "out vec3 vHalf;\n"
    "out vec4 vColor;\n"
    "out float vWalkable;\n"
    "void main() {\n"
    "    vec4 p4 = vec4(aPos, 1.0);\n"
    "    vWorld = vec3(dot(iRow0, p4), dot(iRow1, p4), dot(iRow2, p4));\n"
    "    vNormal = vec3(dot(iRow0.xyz, aNormal), dot(iRow1.xyz, aNormal), dot(iRow2.xyz, "
    "aNormal));\n"
    "    vec3 size = vec3(length(vec3(iRow0.x, iRow1.x, iRow2.x)),\n"
    "                     length(vec3(iRow0.y, iRow1.y, iRow2.y)),\n"
    "                     length(vec3(iRow0.z, iRow1.z, iRow2.z)));\n"
    "    vLocal = aPos * size;\n"
    "    vHalf = size * 0.5;\n"
    "    vLocalNormal = aNormal;\n"
    "    vColor = iColor;\n"
    "    vWalkable = iParams.x;\n"
    "    gl_Position = uViewProj * vec4(vWorld, 1.0);\n"
    "}\n",
    "in vec3 vNormal;\n"
    "in vec3 vLocalNormal;\n"
    "in vec3 vWorld;\n"
    "in vec3 vLocal;\n"
    "in vec3 vHalf;\n"
    "in vec4 vColor;\n"
    "in float vWalkable;\n"
    "out vec4 fragColor;\n" GLINT_LIGHTING
    "void main() {\n"
    "    vec3 base = vColor.rgb;\n"
    // Edges of each face darken a little, so boxes read as boxes.
    "    vec3 e = vHalf - abs(vLocal) + abs(vLocalNormal) * 1000.0;\n"
    "    float edge = min(e.x, min(e.y, e.z));\n"
    "    base *= 1.0 - 0.16 * (1.0 - smoothstep(0.0, 0.09, edge));\n"
    // Walkable tops get a faint checker of one-unit tiles: movement over them shows.
    "    if (vWalkable > 0.5 && vLocalNormal.y > 0.5) {\n"
    "        vec2 cell = floor(vWorld.xz);\n"
    "        float check = mod(cell.x + cell.y, 2.0);\n"
    "        base *= 1.0 - 0.055 * check;\n"
    "    }\n"
    "    fragColor = vec4(Light(base, normalize(vNormal), vWorld, 0.05, 16.0, 1.0), 1.0);\n"
    "}\n",
};

// Arena boxes in a scene's look, one program per surface pattern (PATTERN, a SurfacePattern);
// a pass draws the instances whose surface has the pass's pattern (uPattern) and folds the
// rest away. A box wears its surface's pattern on walkable tops and on the sides of walls;
// caps on walls, lips and faces of raised floors in the trim colour; bevelled top edges; the
// contact shade and soft shadows of the shade map; the haze. No branches by pixel: the
// software renderer runs every side of one.
const ShaderSource kStyledBlockShader = {
    "styled block",
    GLINT_MESH_INPUTS GLINT_INSTANCE_INPUTS
    "uniform mat4 uViewProj;\n"
    "uniform vec3 uLightDir;\n"
    "uniform vec3 uSunColor;\n"
    "uniform vec3 uSkyFill;\n"
    "uniform vec3 uGroundFill;\n"
    "uniform vec4 uShadeRect;\n"
    "uniform vec4 uHaze;\n"
    "uniform float uHazeStart;\n"
    "uniform int uPattern;\n"
    "uniform vec4 uSurfColor[8];\n"   // colour, pattern
    "uniform vec4 uSurfAccent[8];\n"  // accent, scale
    "uniform vec4 uSurfTrim[8];\n"    // trim, trim height
    "uniform vec4 uSurfMix[8];\n"     // share of the block's colour, variation, stripes
    "out float vHeight;\n"            // in the world
    "out vec3 vLocal;\n"
    "out vec2 vShadeUv;\n"
    "out vec2 vUv;\n"  // on the face, in units of the pattern's scale
    "out float vHazed;\n"
    "flat out vec3 vMask;\n"  // top, side, walkable
    "flat out vec3 vHalf;\n"
    "flat out vec3 vBase;\n"
    "flat out vec3 vAccent;\n"
    "flat out vec3 vTrim;\n"
    "flat out vec4 vSurf;\n"  // scale, trim height, variation, stripes
    "flat out vec3 vFill;\n"
    "flat out vec3 vSun;\n"
    "flat out vec3 vEdgeAxes;\n"
    "void main() {\n"
    "    int s = int(iParams.y + 0.5);\n"
    "    if (int(uSurfColor[s].a + 0.5) != uPattern) {\n"
    "        gl_Position = vec4(0.0, 0.0, -2.0, 1.0);\n"  // another pass draws it
    "        return;\n"
    "    }\n"
    "    vec4 p4 = vec4(aPos, 1.0);\n"
    "    vec3 world = vec3(dot(iRow0, p4), dot(iRow1, p4), dot(iRow2, p4));\n"
    "    vHeight = world.y;\n"
    "    vec3 n = normalize(vec3(dot(iRow0.xyz, aNormal), dot(iRow1.xyz, aNormal), "
    "dot(iRow2.xyz, aNormal)));\n"
    "    vec3 size = vec3(length(vec3(iRow0.x, iRow1.x, iRow2.x)),\n"
    "                     length(vec3(iRow0.y, iRow1.y, iRow2.y)),\n"
    "                     length(vec3(iRow0.z, iRow1.z, iRow2.z)));\n"
    "    vLocal = aPos * size;\n"
    "    vHalf = size * 0.5;\n"
    "    float top = step(0.5, aNormal.y);\n"
    "    float side = 1.0 - step(0.5, abs(aNormal.y));\n"
    "    vMask = vec3(top, side, step(0.5, iParams.x));\n"
    // The face's own axes: x and z on tops and bottoms, along the face and up on sides.
    "    vUv = (side > 0.5 ? (abs(aNormal.x) > 0.5 ? vLocal.zy : vLocal.xy) : vLocal.xz) /\n"
    "          uSurfAccent[s].a;\n"
    "    vEdgeAxes = abs(aNormal) * 1000.0;\n"
    "    vBase = mix(uSurfColor[s].rgb, iColor.rgb, uSurfMix[s].x);\n"
    "    vAccent = uSurfAccent[s].rgb;\n"
    "    vTrim = uSurfTrim[s].rgb;\n"
    "    vSurf = vec4(uSurfAccent[s].a, uSurfTrim[s].a, uSurfMix[s].y, uSurfMix[s].z);\n"
    "    vFill = mix(uGroundFill, uSkyFill, n.y * 0.5 + 0.5);\n"
    "    vSun = uSunColor * max(dot(n, uLightDir), 0.0);\n"
    // Sides look up the shade a little way out from the face, clear of the box's own cells.
    "    vShadeUv = (world.xz + n.xz * 0.15 - uShadeRect.xy) * uShadeRect.zw;\n"
    "    gl_Position = uViewProj * vec4(world, 1.0);\n"
    // The haze, by the distance along the view, worked out at the corners: it changes little
    // over a face (the arenas lie mostly nearer than where it begins), and per pixel it would
    // cost as much as the pattern.
    "    float hz = max(gl_Position.w - uHazeStart, 0.0) * uHaze.w;\n"
    "    vHazed = hz * hz / (1.0 + hz * hz);\n"
    "}\n",
    "in float vHeight;\n"
    "in vec3 vLocal;\n"
    "in vec2 vShadeUv;\n"
    "in vec2 vUv;\n"
    "in float vHazed;\n"
    "flat in vec3 vMask;\n"
    "flat in vec3 vHalf;\n"
    "flat in vec3 vBase;\n"
    "flat in vec3 vAccent;\n"
    "flat in vec3 vTrim;\n"
    "flat in vec4 vSurf;\n"
    "flat in vec3 vFill;\n"
    "flat in vec3 vSun;\n"
    "flat in vec3 vEdgeAxes;\n"
    "uniform vec4 uHaze;\n"
    "uniform vec2 uShadeAmount;\n"  // shadow strength, contact shade
    "uniform sampler2D uShadeMap;\n"
    "uniform sampler2D uNoise;\n"
    "out vec4 fragColor;\n"
    // A cheap hash of a cell: every operation here runs for every pixel of a patterned face.
    "float Hash(vec2 p) {\n"
    "    vec2 q = fract(p * vec2(0.1031, 0.1030));\n"
    "    q += dot(q, q.yx + 33.33);\n"
    "    return fract((q.x + q.y) * q.x);\n"
    "}\n"
    "float Hash1(float x) {\n"  // of a row
    "    x = fract(x * 0.1031);\n"
    "    x *= x + 33.33;\n"
    "    return fract(x * (x + x));\n"
    "}\n"
    // A smooth wave of period 1, cheaper than a sine.
    "float Wave(float x) {\n"
    "    float t = abs(fract(x) * 2.0 - 1.0);\n"
    "    return t * t * (3.0 - 2.0 * t) * 2.0 - 1.0;\n"
    "}\n"
    "void main() {\n"
    "    float top = vMask.x, side = vMask.y, walk = vMask.z;\n"
    "    vec2 uv = vUv;\n"
    "    float below = vHalf.y - vLocal.y;\n"  // down from the top
    "    vec3 e = vHalf - abs(vLocal) + vEdgeAxes;\n"
    "    float edge = min(e.x, min(e.y, e.z));\n"
    // The grain (fine, and broad patches): from the shade map over the arena, from the
    // noise texture on the land beyond it.
    "#ifdef LAND\n"
    "    vec4 shade = vec4(1.0, 0.0, 0.0, 1.0);\n"
    "    vec4 noise = texture(uNoise, uv * (vSurf.x * 0.19));\n"
    "    vec2 grain = vec2(noise.r, noise.a);\n"
    "#else\n"
    "    vec4 shade = texture(uShadeMap, vShadeUv);\n"
    "    vec2 grain = mix(vec2(0.5), shade.ba, top);\n"
    "#endif\n"
    "    vec3 pat = vBase;\n"
    "#if PATTERN >= 1 && PATTERN <= 4\n"
    "    vec2 p = uv;\n"
    "    vec2 cell = floor(p);\n"
    "    vec2 f = p - cell;\n"
    "    float len = 1.0;\n"
    "#if PATTERN == 2\n"  // boards along x, ends staggered by row, with a grain
    "    float run = p.x * 0.125 + Hash1(cell.y + 3.0);\n"
    "    cell.x = floor(run);\n"
    "    f.x = fract(run) * 8.0;\n"
    "    len = 8.0;\n"
    "    pat *= 0.94 + 0.06 * Wave(p.y * 3.02 + Wave(p.x * 0.095) * 0.32);\n"
    "#elif PATTERN == 3 || PATTERN == 4\n"  // courses of bricks, or of stones of two sizes
    "#if PATTERN == 3\n"
    "    float k = 0.5;\n"
    "#else\n"
    "    float k = 0.38 + 0.25 * Hash1(cell.y + 9.0);\n"
    "#endif\n"
    "    float run = p.x * k + 0.5 * mod(cell.y, 2.0);\n"
    "    cell.x = floor(run);\n"
    "    len = 1.0 / k;\n"
    "    f.x = fract(run) * len;\n"
    "#endif\n"
    "    vec2 w = max(fwidth(p), vec2(1e-4));\n"
    "    vec2 iw = 1.0 / w;\n"  // pixels a unit of the pattern
    "    float fade = clamp(1.5 - 6.0 * max(w.x, w.y), 0.0, 1.0);\n"
    "    float d = min(min(f.x, len - f.x) * iw.x, min(f.y, 1.0 - f.y) * iw.y);\n"
    "#if PATTERN == 2\n"
    "    float grout = 0.025 * min(iw.x, iw.y);\n"
    "#else\n"
    "    float grout = 0.05 * min(iw.x, iw.y);\n"
    "#endif\n"
    // The seam's edge ramps over one pixel.
    "    float seam = clamp(grout + 1.0 - d, 0.0, 1.0) * fade;\n"
    "    pat *= 1.0 + vSurf.z * (Hash(cell) * 2.0 - 1.0) * fade;\n"
    "    pat = mix(pat, vAccent, seam * 0.85);\n"
    "#elif PATTERN == 5\n"  // grass: soft patches of the accent colour, mown in stripes
    "    pat = mix(pat, vAccent, smoothstep(0.3, 0.7, grain.y) * min(vSurf.z * 5.0, 1.0));\n"
    "    float x = uv.x * (1.0 / 3.0);\n"
    "    float fw = max(fwidth(x), 1e-4);\n"
    "    float band = clamp((abs(fract(x) - 0.5) - 0.25) / fw + 0.5, 0.0, 1.0);\n"
    "    pat *= 1.0 + vSurf.w * (band * 2.0 - 1.0) * clamp(1.0 - fw * 3.0, 0.0, 1.0);\n"
    "#endif\n"
    "    pat *= 0.93 + 0.14 * grain.x;\n"
    // Where the pattern shows; elsewhere the trim: caps of walls, lips and faces of raised
    // floors, and the cap band at the top of walls' sides.
    "    float patterned = walk * top + (1.0 - walk) * side;\n"
    "    vec3 trim = vTrim * mix(1.0, below < 0.07 ? 1.08 : 0.8, walk * side);\n"
    "    vec3 base = mix(trim, pat, patterned);\n"
    "    base = mix(base, vTrim, (1.0 - walk) * side * step(below, vSurf.y));\n"
    // Top edges catch the light, as if bevelled.
    "    base *= 1.0 + 0.16 * (1.0 - smoothstep(0.0, 0.05, mix(below, edge, top)));\n"
    "    float t = clamp((-1.0 + 8.0 * shade.g - vHeight + 0.1) / 0.25, 0.0, 1.0);\n"
    "    float sun = 1.0 - uShadeAmount.x * t * t * (3.0 - 2.0 * t);\n"
    "    float contact = mix(mix(1.0, 0.45 + 0.55 * smoothstep(0.0, 0.7, vLocal.y + vHalf.y), "
    "side), shade.r, top);\n"
    "    float ao = 1.0 - uShadeAmount.y * (1.0 - contact);\n"
    "    vec3 col = base * (vFill * ao + vSun * sun);\n"
    "    fragColor = vec4(mix(col, uHaze.rgb, vHazed), 1.0);\n"
    "}\n",
};

const ShaderSource kShadowShader = {
    "shadow",
    "layout(location = 0) in vec3 aPos;\n"
    "layout(location = 4) in vec4 iSpot;\n"   // ground point and radius
    "layout(location = 5) in vec4 iShade;\n"  // x: darkness
    "uniform mat4 uViewProj;\n"
    "out vec2 vUv;\n"
    "out float vAlpha;\n"
    "void main() {\n"
    "    vUv = aPos.xz;\n"
    "    vAlpha = iShade.x;\n"
    "    vec3 w = iSpot.xyz + vec3(aPos.x * iSpot.w, 0.0, aPos.z * iSpot.w);\n"
    "    gl_Position = uViewProj * vec4(w, 1.0);\n"
    "}\n",
    "in vec2 vUv;\n"
    "in float vAlpha;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "    float r = length(vUv);\n"
    "    float a = vAlpha * (1.0 - smoothstep(0.25, 1.0, r));\n"
    "    fragColor = vec4(0.05, 0.08, 0.16, a);\n"
    "}\n",
};

const ShaderSource kBurstShader = {
    "burst",
    GLINT_MESH_INPUTS GLINT_INSTANCE_INPUTS
    "uniform mat4 uViewProj;\n"
    "out vec4 vColor;\n"
    "void main() {\n"
    "    float t = iParams.x;\n"  // seconds since the burst began, of iParams.y
    "    float life = clamp(t / max(iParams.y, 0.01), 0.0, 1.0);\n"
    "    float speed = 2.2 + 2.0 * aPart;\n"
    "    vec3 origin = vec3(iRow0.w, iRow1.w, iRow2.w);\n"
    "    vec3 fly = aNormal * speed * t * (1.0 - 0.35 * life) + vec3(0.0, -1.6 * t * t, 0.0);\n"
    "    float a = t * (5.0 + 4.0 * aPart);\n"
    "    float c = cos(a), s = sin(a);\n"
    "    vec3 p = vec3(c * aPos.x - s * aPos.y, s * aPos.x + c * aPos.y, aPos.z);\n"
    "    p *= (1.0 - 0.6 * life) * length(vec3(iRow0.x, iRow1.x, iRow2.x));\n"
    "    vColor = vec4(aColor.rgb * iColor.rgb * (1.2 - 0.3 * life), 1.0 - life * life);\n"
    "    gl_Position = uViewProj * vec4(origin + fly + p, 1.0);\n"
    "}\n",
    "in vec4 vColor;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "    fragColor = vColor;\n"
    "}\n",
};

// The background in the plain look: a gradient from top to bottom of the screen.
const ShaderSource kSkyShader = {
    "sky",
    "out float vHeight;\n"
    "void main() {\n"
    // One triangle covering the screen, no vertex data.
    "    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));\n"
    "    vHeight = p.y * 0.5 + 0.5;\n"
    "    gl_Position = vec4(p, 0.999, 1.0);\n"
    "}\n",
    "in float vHeight;\n"
    "uniform vec3 uTop;\n"
    "uniform vec3 uBottom;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "    fragColor = vec4(mix(uBottom, uTop, clamp(vHeight, 0.0, 1.0)), 1.0);\n"
    "}\n",
};

// The sky of a scene's look: a dome round the camera drawn behind everything, coloured per
// vertex from the zenith's colour down to the horizon's (the haze's, so that far land and props
// melt into it) with a glow round the sun. The fragment program only passes the colour on: the
// software rasteriser pays for each pixel's program, and the gradient needs nothing finer.
const ShaderSource kStyledSkyShader = {
    "styled sky",
    "layout(location = 0) in vec3 aPos;\n"  // a direction
    "uniform mat4 uViewProj;\n"
    "uniform vec3 uCamPos;\n"
    "uniform vec3 uTop;\n"
    "uniform vec3 uLightDir;\n"
    "uniform vec3 uSunColor;\n"
    "uniform vec4 uHaze;\n"
    "out vec3 vColor;\n"
    "void main() {\n"
    "    float up = max(aPos.y, 0.0);\n"
    "    vec3 col = mix(uHaze.rgb, uTop, sqrt(up));\n"
    "    float s = max(dot(aPos, uLightDir), 0.0);\n"
    "    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;\n"
    "    vColor = col + uSunColor * 0.35 * s8 * s8;\n"
    "    vec4 p = uViewProj * vec4(uCamPos + aPos * 10.0, 1.0);\n"
    "    gl_Position = vec4(p.xy, p.w * 0.9999, p.w);\n"
    "}\n",
    "in vec3 vColor;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "    fragColor = vec4(vColor, 1.0);\n"
    "}\n",
};

// The land of a scene's look: a plain of one lit colour round the arena's floor out to the
// horizon, hazed by each vertex's distance from the camera. Drawn behind everything like the
// sky, so that whatever stands on the land hides it; the sky's dome stops at the horizon.
const ShaderSource kStyledLandShader = {
    "styled land",
    "layout(location = 0) in vec3 aPos;\n"  // x and z on the land
    "uniform mat4 uViewProj;\n"
    "uniform vec3 uCamPos;\n"
    "uniform vec4 uHaze;\n"
    "uniform float uHazeStart;\n"
    "uniform vec4 uLand;\n"  // lit colour, height of its top
    "out vec3 vColor;\n"
    "void main() {\n"
    "    vec3 w = vec3(aPos.x, uLand.w, aPos.z);\n"
    "    float hz = max(length(w - uCamPos) - uHazeStart, 0.0) * uHaze.w;\n"
    "    vColor = mix(uLand.rgb, uHaze.rgb, hz * hz / (1.0 + hz * hz));\n"
    "    vec4 p = uViewProj * vec4(w, 1.0);\n"
    "    gl_Position = vec4(p.xy, p.w * 0.9999, p.w);\n"
    "}\n",
    "in vec3 vColor;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "    fragColor = vec4(vColor, 1.0);\n"
    "}\n",
};

const ShaderSource kMarkerShader = {
    "marker",
    "layout(location = 0) in vec3 aPos;\n" GLINT_INSTANCE_INPUTS
    "uniform mat4 uViewProj;\n"
    "out vec2 vUv;\n"
    "out vec4 vColor;\n"
    "void main() {\n"
    "    vec3 origin = vec3(iRow0.w, iRow1.w, iRow2.w);\n"
    "    float size = 0.5 * length(vec3(iRow0.x, iRow1.x, iRow2.x));\n"
    "    vUv = aPos.xz;\n"
    "    vColor = iColor;\n"
    "    gl_Position = uViewProj * vec4(origin + vec3(aPos.x, 0.0, aPos.z) * size, 1.0);\n"
    "}\n",
    "in vec2 vUv;\n"
    "in vec4 vColor;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "    float r = length(vUv);\n"
    "    if (r > 1.0) discard;\n"
    "    fragColor = vec4(mix(vColor.rgb, vec3(1.0), smoothstep(0.55, 0.75, r)), 1.0);\n"
    "}\n",
};

const ShaderSource kFlatShader = {
    "flat",
    "layout(location = 0) in vec3 aPos;\n"
    "uniform mat4 uViewProj;\n"
    "void main() {\n"
    "    gl_Position = uViewProj * vec4(aPos, 1.0);\n"
    "}\n",
    "uniform vec4 uColor;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "    fragColor = uColor;\n"
    "}\n",
};

const ShaderSource kUiShader = {
    "ui",
    "layout(location = 0) in vec2 aPos;\n"
    "layout(location = 1) in vec2 aUv;\n"
    "layout(location = 2) in vec2 aLocal;\n"
    "layout(location = 3) in vec4 aColor;\n"
    "layout(location = 4) in vec4 aShape;\n"  // mode, half width, half height, corner radius
    "layout(location = 5) in vec4 aExtra;\n"  // ring thickness, radial fill, text scale
    "uniform vec2 uScreen;\n"
    "out vec2 vUv;\n"
    "out vec2 vLocal;\n"
    "out vec4 vColor;\n"
    "out vec4 vShape;\n"
    "out vec4 vExtra;\n"
    "void main() {\n"
    "    vUv = aUv;\n"
    "    vLocal = aLocal;\n"
    "    vColor = aColor;\n"
    "    vShape = aShape;\n"
    "    vExtra = aExtra;\n"
    "    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, "
    "1.0);\n"
    "}\n",
    "in vec2 vUv;\n"
    "in vec2 vLocal;\n"
    "in vec4 vColor;\n"
    "in vec4 vShape;\n"
    "in vec4 vExtra;\n"
    "uniform sampler2D uPictures;\n"
    "uniform sampler2D uGlyphs;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "    int mode = int(vShape.x + 0.5);\n"
    "    vec4 c = vColor;\n"
    "    if (vExtra.y < 1.0) {\n"  // radial fill: clockwise from the top
    "        float turn = atan(vLocal.x, -vLocal.y) / 6.2831853 + 0.5;\n"
    "        if (turn > vExtra.y) discard;\n"
    "    }\n"
    "    if (mode == 1) {\n"  // a picture (premultiplied in its atlas)
    "        vec4 t = texture(uPictures, vUv);\n"
    "        fragColor = vec4(t.rgb * c.rgb, t.a) * c.a;\n"
    "        return;\n"
    "    }\n"
    "    float alpha;\n"
    "    if (mode == 2) {\n"  // a glyph from the distance atlas
    "        float d = (texture(uGlyphs, vUv).r - 0.50196) * vExtra.z;\n"
    "        alpha = clamp(d + 0.5, 0.0, 1.0);\n"
    "    } else {\n"  // a rounded rectangle, or its outline
    "        vec2 q = abs(vLocal) - vShape.yz + vShape.w;\n"
    "        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.w;\n"
    "        alpha = clamp(0.5 - d, 0.0, 1.0);\n"
    "        if (vExtra.x > 0.0) alpha *= clamp(0.5 + d + vExtra.x, 0.0, 1.0);\n"
    "    }\n"
    "    fragColor = vec4(c.rgb, 1.0) * (c.a * alpha);\n"
    "}\n",
};

namespace {
// The driver's compile or link messages for a shader or a program.
std::string InfoLog(GLuint object, bool program) {
    GLint len = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &len);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    else
        glGetShaderInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}
}  // namespace

unsigned CompileProgram(const ShaderSource& source, GlFlavour flavour, std::string* error,
                        const std::string& defines) {
    auto compile = [&](GLenum type, const char* body) {
        const GLuint s = glCreateShader(type);
        const char* parts[3] = {ShaderPreamble(flavour), defines.c_str(), body};
        glShaderSource(s, 3, parts, nullptr);
        glCompileShader(s);
        return s;
    };
    // Both stages compile and the program links before anything is asked of the driver: each
    // status query waits for the work queued before it (in a browser, a round trip to the
    // process that compiles), so a good program asks once, for its link status. A stage that
    // did not compile makes the link fail, and only then are the stages asked which it was.
    const GLuint vs = compile(GL_VERTEX_SHADER, source.vertex);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, source.fragment);
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok && error) {
        const std::pair<GLuint, const char*> stages[] = {{vs, "vertex"}, {fs, "fragment"}};
        *error = std::string("shader '") + source.name + "' does not link: " + InfoLog(p, true);
        for (const auto& [shader, what] : stages) {
            GLint compiled = 0;
            glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
            if (!compiled) {
                *error = std::string("shader '") + source.name + "' (" + what +
                         ") does not compile: " + InfoLog(shader, false);
                break;
            }
        }
    }
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (!ok) {
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace glint
