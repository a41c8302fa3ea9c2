#pragma once
// The renderer's shaders. Sources are written in the subset shared by desktop OpenGL 3.3 and
// OpenGL ES 3.0: only the first line differs, and it is added when a shader is compiled.
#include <string>

namespace glint {

enum class GlFlavour { Desktop, Es };

// The version (and, for ES, precision) lines put in front of every shader source.
const char* ShaderPreamble(GlFlavour flavour);

struct ShaderSource {
    const char* name;
    const char* vertex;
    const char* fragment;
};

// Attribute locations shared by the mesh shaders (bound by layout qualifiers in the sources).
enum ShaderAttrib : unsigned {
    kAttrPosition = 0,
    kAttrNormal = 1,
    kAttrColor = 2,
    kAttrPart = 3,
    kAttrRow0 = 4,  // per instance: the model matrix as three rows, then colour and params
    kAttrRow1 = 5,
    kAttrRow2 = 6,
    kAttrInstColor = 7,
    kAttrParams = 8,
};

extern const ShaderSource kLitInstancedShader;  // solid meshes: lit, spun, glinting, glowing
extern const ShaderSource kPosedShader;         // posed meshes: one matrix per part
extern const ShaderSource kBlockShader;         // arena boxes with edge shading and floor checks
extern const ShaderSource kStyledBlockShader;   // arena boxes in a scene's look (one a pattern)
extern const ShaderSource kShadowShader;        // soft blob shadows on the ground
extern const ShaderSource kBurstShader;         // burst particles flying out and fading
extern const ShaderSource kSkyShader;           // the background gradient
extern const ShaderSource kStyledSkyShader;     // the sky of a scene's look
extern const ShaderSource kStyledLandShader;    // the land round the arena in a scene's look
extern const ShaderSource kMarkerShader;        // meshes on the minimap as flat round dots
extern const ShaderSource kFlatShader;          // the navigation debug view
extern const ShaderSource kUiShader;            // widgets: rounded rects, pictures, text

// Compiles and links a program; 0 with `error` set (the driver's log) on failure. `defines`
// (lines such as "#define PATTERN 2\n") go between the version line and the source.
unsigned CompileProgram(const ShaderSource& source, GlFlavour flavour, std::string* error,
                        const std::string& defines = "");

}  // namespace glint
