#pragma once
// The renderer's back end: turns FramePlans into OpenGL calls (3.3 core or ES 3.0). It owns
// every GPU object: the shaders, the library's meshes (uploaded on first use and again when the
// library changes), one set of instance buffers per front-end batch (only the changed runs are
// sent), the per-frame buffers, and the picture and glyph textures.
#include <epoxy/gl.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/frame_plan.h"
#include "engine/render/gl_resources.h"
#include "engine/render/shaders.h"
#include "engine/render/ui_builder.h"

namespace glint {

class GlBackend {
public:
    GlBackend() = default;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    // Needs a current OpenGL context: compiles the shaders and makes the fixed buffers.
    bool Init(GlFlavour flavour, std::string* error);
    // Sends what the plan needs to the GPU: the runs of `batches` that changed (everything when
    // the previous frame of the same front end was not uploaded here), the frame's own data, and
    // the atlases when they grew.
    void Upload(const FramePlan& plan, const std::vector<InstanceBatch>& batches, UiArt& art);
    // Draws an uploaded plan into the default framebuffer.
    void Execute(const FramePlan& plan, RenderStats& stats);

private:
    struct GpuBatch {
        GLuint vao = 0, shadowVao = 0, dotVao = 0, instanceVbo = 0, shadowVbo = 0;
        size_t instanceCapacity = 0, shadowCapacity = 0;
        int mesh = -2;  // the mesh its vertex arrays bind (-1: the block box)
    };
    const GpuMesh& Mesh(int index);  // -1: the block box
    GpuBatch& Batch(size_t index, int mesh);
    GLuint PosedVao(int mesh);
    void UploadUi(const FramePlan& plan, UiArt& art);
    void UploadTextures(UiArt& art);

    void Clear(const CameraView& view, bool withColor);
    void DrawSky(const FramePlan& plan, const CameraView* view, Vec4 clear, RenderStats& stats);
    // Compiles the program on its first use; false when it cannot be had.
    bool Ready(Program& p);
    bool SetCommon(Program& p, const FramePlan& plan, const CameraView& view, bool map);
    void UploadShade(const ShadeMap* shade);
    void MakeNoise();
    void DrawView(const FramePlan& plan, const CameraView& view, bool map, RenderStats& stats);
    void DrawOne(const FramePlan& plan, const CameraView& view, const DrawItem& item, bool map,
                 RenderStats& stats);
    void DrawUi(const FramePlan& plan, const UiSegment& seg, RenderStats& stats);

    GlFlavour flavour_ = GlFlavour::Desktop;
    Program lit_, posed_, block_, shadow_, burst_, sky_, marker_, flat_, ui_;
    // The look's programs: the sky, and the blocks' by pattern, on the arena and on the land
    // (made when first needed).
    Program& StyledBlock(int pattern, bool land);
    Program styledSky_, styledLand_;
    std::array<Program, 12> styledBlocks_;
    GpuMesh dome_;
    GLuint domeVao_ = 0;
    GLsizei domeAboveLand_ = 0;  // the first index of the dome's faces above its lowest band
    // The land round the arena's floor, made again when the floor's footprint changes.
    GpuMesh land_;
    GLuint landVao_ = 0;
    Vec4 landMadeFor_{NAN};
    GpuMesh box_, quad_;
    std::vector<GpuMesh> meshes_;  // by library index
    std::vector<GLuint> posedVaos_;
    uint32_t libraryVersion_ = 0;
    std::vector<GpuBatch> batches_;
    uint64_t lastSource_ = 0, lastSerial_ = 0;
    std::vector<DynamicInstances<InstanceData>> bursts_;
    DynamicInstances<ShadowData> posedShadows_;
    GLuint skyVao_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    size_t uiCapacity_ = 0, uiIndexQuads_ = 0;
    GLuint navVao_ = 0, navVbo_ = 0;
    size_t navCapacity_ = 0;
    GLuint pictureTex_ = 0, glyphTex_ = 0;
    GLuint noiseTex_ = 0, shadeTex_ = 0;
    uint32_t shadeVersion_ = UINT32_MAX;
    DynamicInstances<InstanceData> ground_;
    uint32_t glyphVersion_ = UINT32_MAX;
    uint32_t pictureVersion_ = 0;
};

}  // namespace glint
