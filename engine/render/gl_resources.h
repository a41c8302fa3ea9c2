#pragma once
// Small pieces of the GL back end: meshes in GPU buffers, vertex layouts, growing buffers and
// shader programs with their uniform locations. Needs a current OpenGL context.
#include <epoxy/gl.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/render/mesh_builder.h"

namespace glint {

struct GpuMesh {
    GLuint vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

// Uploads into `g`'s buffers (made on first use, reused after).
void UploadMesh(const MeshData& m, GpuMesh& g);
// Binds a mesh's vertex attributes (and index buffer) into the current vertex array.
void MeshAttribs(const GpuMesh& m);
// Per-instance attributes: an InstanceData (three matrix rows, colour, params) or a ShadowData.
void InstanceAttribs(GLuint vbo);
void ShadowAttribs(GLuint vbo);
// Widget vertices (UiVertex) and plain positions (the navigation view).
void UiAttribs(GLuint vbo);
void PositionAttribs(GLuint vbo);

// Grows a buffer to hold `bytes` (its contents are lost); true when it grew.
bool EnsureCapacity(GLuint vbo, size_t& capacity, size_t bytes);
// Replaces bytes [offset, offset + size) of a buffer.
void SubData(GLuint vbo, size_t offset, size_t size, const void* data);

struct ShaderSource;

// A shader program, compiled when it is first drawn with (a screen compiles only what it
// draws; the software renderer spends most of a launch compiling).
struct Program {
    const ShaderSource* source = nullptr;
    bool failed = false;  // compiling it failed (said once): its draws are skipped
    std::string defines;  // lines such as "#define PATTERN 2\n" put before the source
    GLuint id = 0;
    GLint viewProj = -1, time = -1, lightDir = -1, camPos = -1, material = -1;
    GLint model = -1, parts = -1, tint = -1;
    GLint top = -1, bottom = -1, color = -1, screen = -1, pictures = -1, glyphs = -1;
    // The scene's look (LookUniforms).
    GLint sunColor = -1, skyFill = -1, groundFill = -1, haze = -1, hazeStart = -1;
    GLint shadeRect = -1, shadeAmount = -1, styled = -1, shadeMap = -1, noise = -1;
    GLint surfColor = -1, surfAccent = -1, surfTrim = -1, surfMix = -1;
    GLint inverseViewProj = -1, pattern = -1, land = -1;
    void Locate();
};

// A buffer of instances rebuilt every frame, with the vertex array that draws it.
template <class T>
struct DynamicInstances {
    GLuint vao = 0, vbo = 0;
    size_t capacity = 0;
    int mesh = -1;  // the mesh its vertex array binds
    void Upload(const std::vector<T>& items) {
        EnsureCapacity(vbo, capacity, items.size() * sizeof(T));
        if (!items.empty()) SubData(vbo, 0, items.size() * sizeof(T), items.data());
    }
};

}  // namespace glint
