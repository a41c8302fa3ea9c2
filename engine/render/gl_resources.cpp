/*
 * Wraps the raw OpenGL calls for buffers, vertex layouts and uniform lookups. The layout functions
 * write into whichever vertex array is bound, so a caller binds its own first, then adds the mesh
 * attributes and, for instanced drawing, the per-instance ones after them. EnsureCapacity and
 * SubData work as a pair for data that changes: the first makes room, the second fills it.
 */
#include "engine/render/gl_resources.h"

#include <algorithm>

#include "engine/render/frame_plan.h"
#include "engine/render/shaders.h"

namespace glint {

// Position 12 bytes, normal 12, colour 4 and part 4 make 32; MeshAttribs has that stride and the
// offsets 0, 12, 24 and 28 written out as numbers.
static_assert(sizeof(MeshVertex) == 32, "the vertex layout below assumes 32-byte vertices");

namespace {
// While a buffer is bound to GL_ARRAY_BUFFER, OpenGL reads the pointer argument of
// glVertexAttribPointer as a byte offset into that buffer.
void* Offset(size_t bytes) { return reinterpret_cast<void*>(bytes); }
}  // namespace

// A second upload replaces the storage but keeps the buffer names, so vertex arrays already set up
// on `g` stay valid. No vertex array is bound on return; the caller must bind one before drawing
// or setting attributes.
void UploadMesh(const MeshData& m, GpuMesh& g) {
    glBindVertexArray(0);  // the index buffer binding belongs to the bound vertex array
    if (!g.vbo) glGenBuffers(1, &g.vbo);
    if (!g.ibo) glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
                 m.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint16_t)), m.indices.data(),
                 GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(m.indices.size());
}

// Each glVertexAttribPointer call records the buffer bound at that moment, and the index buffer
// binding is part of the vertex array too, so binding the array later is enough to draw the mesh.
void MeshAttribs(const GpuMesh& m) {
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glEnableVertexAttribArray(kAttrPosition);
    glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, 32, Offset(0));
    glEnableVertexAttribArray(kAttrNormal);
    glVertexAttribPointer(kAttrNormal, 3, GL_FLOAT, GL_FALSE, 32, Offset(12));
    glEnableVertexAttribArray(kAttrColor);
    // GL_TRUE scales the bytes to 0..1 for the shader: 255 becomes 1.0.
    glVertexAttribPointer(kAttrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, 32, Offset(24));
    glEnableVertexAttribArray(kAttrPart);
    glVertexAttribPointer(kAttrPart, 1, GL_FLOAT, GL_FALSE, 32, Offset(28));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
}

namespace {
// `vec4s` per-instance vec4 attributes from kAttrRow0 on, packed in records of `stride` bytes.
void PerInstance(GLuint vbo, unsigned vec4s, GLsizei stride) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    for (unsigned i = 0; i < vec4s; ++i) {
        glEnableVertexAttribArray(kAttrRow0 + i);
        glVertexAttribPointer(kAttrRow0 + i, 4, GL_FLOAT, GL_FALSE, stride, Offset(i * 16));
        // Divisor 1 moves the attribute on once per instance instead of once per vertex. Each vec4
        // takes 16 bytes, so the third one (i = 2) starts at byte 32 of its record.
        glVertexAttribDivisor(kAttrRow0 + i, 1);
    }
}
}  // namespace

void InstanceAttribs(GLuint vbo) { PerInstance(vbo, 5, sizeof(InstanceData)); }

void ShadowAttribs(GLuint vbo) { PerInstance(vbo, 2, sizeof(ShadowData)); }

void UiAttribs(GLuint vbo) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Position, texture place, local position, colour, shape, extra (UiVertex in order).
    const struct {
        GLint size;
        GLenum type;
        size_t offset;
    } fields[] = {{2, GL_FLOAT, 0},          {2, GL_FLOAT, 8},  {2, GL_FLOAT, 16},
                  {4, GL_UNSIGNED_BYTE, 24}, {4, GL_FLOAT, 28}, {4, GL_FLOAT, 44}};
    // The array index is also the attribute location, so the order of `fields` must match both
    // UiVertex and the shader's locations 0 to 5. Only the colour is in bytes, and it is
    // normalised.
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, fields[i].size, fields[i].type,
                              fields[i].type == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE,
                              sizeof(UiVertex), Offset(fields[i].offset));
    }
}

void PositionAttribs(GLuint vbo) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), Offset(0));
}

// At least doubles on growth, so a slowly rising size does not reallocate every time: from 1000
// bytes, a request for 1200 gives 2000 and one for 5000 gives 5000. The buffer name stays the
// same, so vertex arrays need no change, but after true all of the contents must be sent again,
// not only the changed part.
bool EnsureCapacity(GLuint vbo, size_t& capacity, size_t bytes) {
    if (bytes <= capacity) return false;
    capacity = std::max<size_t>(bytes, capacity * 2);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    return true;
}

// The range must lie within the storage made earlier, since glBufferSubData cannot grow a buffer.
void SubData(GLuint vbo, size_t offset, size_t size, const void* data) {
    if (!size) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size),
                    data);
}

// Needs `id` to be a linked program, and must run again if it is linked anew. A uniform that the
// program lacks or does not use gets -1, which the glUniform calls ignore, so one list serves
// every program.
void Program::Locate() {
    viewProj = glGetUniformLocation(id, "uViewProj");
    time = glGetUniformLocation(id, "uTime");
    lightDir = glGetUniformLocation(id, "uLightDir");
    camPos = glGetUniformLocation(id, "uCamPos");
    material = glGetUniformLocation(id, "uMaterial");
    model = glGetUniformLocation(id, "uModel");
    parts = glGetUniformLocation(id, "uParts");
    tint = glGetUniformLocation(id, "uTint");
    top = glGetUniformLocation(id, "uTop");
    bottom = glGetUniformLocation(id, "uBottom");
    color = glGetUniformLocation(id, "uColor");
    screen = glGetUniformLocation(id, "uScreen");
    pictures = glGetUniformLocation(id, "uPictures");
    glyphs = glGetUniformLocation(id, "uGlyphs");
    sunColor = glGetUniformLocation(id, "uSunColor");
    skyFill = glGetUniformLocation(id, "uSkyFill");
    groundFill = glGetUniformLocation(id, "uGroundFill");
    haze = glGetUniformLocation(id, "uHaze");
    hazeStart = glGetUniformLocation(id, "uHazeStart");
    shadeRect = glGetUniformLocation(id, "uShadeRect");
    shadeAmount = glGetUniformLocation(id, "uShadeAmount");
    styled = glGetUniformLocation(id, "uStyled");
    shadeMap = glGetUniformLocation(id, "uShadeMap");
    noise = glGetUniformLocation(id, "uNoise");
    surfColor = glGetUniformLocation(id, "uSurfColor");
    surfAccent = glGetUniformLocation(id, "uSurfAccent");
    surfTrim = glGetUniformLocation(id, "uSurfTrim");
    surfMix = glGetUniformLocation(id, "uSurfMix");
    inverseViewProj = glGetUniformLocation(id, "uInverseViewProj");
    pattern = glGetUniformLocation(id, "uPattern");
    land = glGetUniformLocation(id, "uLand");
}

}  // namespace glint
