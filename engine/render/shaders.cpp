#include "engine/render/shaders.h"

#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace glint {

const char* ShaderPreamble(GlFlavour flavour) {
    return flavour == GlFlavour::Es ? "#version 300 es\nprecision highp float;\n"
                                    : "#version 330 core\n";
}

namespace {

// Shared lighting: a warm sun, a sky/ground hemisphere fill and a soft rim.
#define GLINT_LIGHTING                                                                        \
    "uniform vec3 uLightDir;\n"                                                               \
    "uniform vec3 uCamPos;\n"                                                                 \
    "vec3 Light(vec3 base, vec3 n, vec3 world, float gloss, float shine) {\n"                 \
    "    float diff = max(dot(n, uLightDir), 0.0);\n"                                         \
    "    vec3 hemi = mix(vec3(0.42, 0.38, 0.36), vec3(0.62, 0.70, 0.82), n.y * 0.5 + 0.5);\n" \
    "    vec3 col = base * (hemi + diff * vec3(0.62, 0.58, 0.50));\n"                         \
    "    vec3 v = normalize(uCamPos - world);\n"                                              \
    "    vec3 h = normalize(uLightDir + v);\n"                                                \
    "    col += gloss * pow(max(dot(n, h), 0.0), shine) * vec3(1.0, 0.98, 0.92);\n"           \
    "    float rim = 1.0 - max(dot(n, v), 0.0);\n"                                            \
    "    col += base * rim * rim * rim * 0.22;\n"                                             \
    "    return col;\n"                                                                       \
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

}  // namespace

const ShaderSource kLitInstancedShader = {
    "lit",
    GLINT_MESH_INPUTS GLINT_INSTANCE_INPUTS
    "uniform mat4 uViewProj;\n"
    "uniform float uTime;\n"
    "uniform vec3 uMaterial;\n"  // gloss, sharpness, glow
    "out vec3 vNormal;\n"
    "out vec3 vWorld;\n"
    "out vec4 vColor;\n"
    "out vec3 vSpec;\n"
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
    "    vWorld = vec3(dot(iRow0, p4), dot(iRow1, p4), dot(iRow2, p4));\n"
    "    vNormal = vec3(dot(iRow0.xyz, n), dot(iRow1.xyz, n), dot(iRow2.xyz, n));\n"
    "    vColor = aColor * iColor;\n"
    // A glint: the highlight flares now and then, each object at its own moment.
    "    float flare = pow(max(sin(uTime * 2.1 + iParams.y * 3.0), 0.0), 24.0);\n"
    "    vSpec = vec3(uMaterial.x * (1.0 + 2.5 * flare), uMaterial.y, uMaterial.z);\n"
    "    gl_Position = uViewProj * vec4(vWorld, 1.0);\n"
    "}\n",
    "in vec3 vNormal;\n"
    "in vec3 vWorld;\n"
    "in vec4 vColor;\n"
    "in vec3 vSpec;\n"
    "out vec4 fragColor;\n" GLINT_LIGHTING
    "void main() {\n"
    "    vec3 n = normalize(vNormal);\n"
    "    vec3 col = Light(vColor.rgb, n, vWorld, vSpec.x, vSpec.y);\n"
    "    fragColor = vec4(col + vColor.rgb * vSpec.z, 1.0);\n"
    "}\n",
};

const ShaderSource kPosedShader = {
    "posed",
    GLINT_MESH_INPUTS
    "uniform mat4 uViewProj;\n"
    "uniform mat4 uModel;\n"
    "uniform mat4 uParts[8];\n"
    "uniform vec4 uTint;\n"
    "out vec3 vNormal;\n"
    "out vec3 vWorld;\n"
    "out vec4 vColor;\n"
    "void main() {\n"
    "    int part = int(aPart + 0.5);\n"
    "    mat4 m = uModel * uParts[part];\n"
    "    vec4 w = m * vec4(aPos, 1.0);\n"
    "    vWorld = w.xyz;\n"
    "    vNormal = mat3(m) * aNormal;\n"
    "    vColor = aColor * uTint;\n"
    "    gl_Position = uViewProj * w;\n"
    "}\n",
    "in vec3 vNormal;\n"
    "in vec3 vWorld;\n"
    "in vec4 vColor;\n"
    "uniform vec2 uMaterial;\n"  // gloss, sharpness
    "out vec4 fragColor;\n" GLINT_LIGHTING
    "void main() {\n"
    "    fragColor = vec4(Light(vColor.rgb, normalize(vNormal), vWorld, uMaterial.x, uMaterial.y), "
    "1.0);\n"
    "}\n",
};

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
    "    fragColor = vec4(Light(base, normalize(vNormal), vWorld, 0.05, 16.0), 1.0);\n"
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

unsigned CompileProgram(const ShaderSource& source, GlFlavour flavour, std::string* error) {
    auto compile = [&](GLenum type, const char* body, const char* what) -> GLuint {
        const GLuint s = glCreateShader(type);
        const char* parts[2] = {ShaderPreamble(flavour), body};
        glShaderSource(s, 2, parts, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            if (error)
                *error = std::string("shader '") + source.name + "' (" + what +
                         ") does not compile: " + InfoLog(s, false);
            glDeleteShader(s);
            return 0;
        }
        return s;
    };
    const GLuint vs = compile(GL_VERTEX_SHADER, source.vertex, "vertex");
    if (!vs) return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, source.fragment, "fragment");
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (error)
            *error = std::string("shader '") + source.name + "' does not link: " + InfoLog(p, true);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace glint
