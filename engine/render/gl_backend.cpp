/*
 * Draws one FramePlan at a time with OpenGL. Init has to succeed first; after that each frame goes
 * through Upload, which brings buffers, vertex arrays and textures up to date, and then Execute,
 * which draws the plan's views and widget segments from them. Counts come from the plan but vertex
 * arrays from the last Upload, so both calls need the same plan. Meshes, batches and all programs
 * but the widgets' are made at first use and kept, and version numbers decide when a copy is sent
 * again. Draws reach their shader through SetCommon, which compiles it if needed and reports
 * failure so that the draw is skipped.
 */
#include "engine/render/gl_backend.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "engine/core/log.h"

namespace glint {

namespace {

// Texture units of the 3D shaders (the widgets use 0 and 1).
constexpr GLint kShadeUnit = 2;
// Ready writes these unit numbers into a program's samplers once, and Execute binds the two
// textures once a frame, so nothing drawn in between may bind other textures to these units.
constexpr GLint kNoiseUnit = 3;
// Must be a multiple of every lattice spacing in MakeNoise, or the wrapped lattice would not meet
// itself at the edges of the tile.
constexpr int kNoiseSize = 64;
// StyledBlock puts the land variants after the others, so styledBlocks_ needs twice this many
// slots.
constexpr int kSurfacePatterns = 6;  // SurfacePattern's values

// With an index buffer bound, GL reads the pointer argument of a draw as a byte offset into that
// buffer; this makes the cast.
void* Offset(size_t bytes) { return reinterpret_cast<void*>(bytes); }

// Leaves the new vertex array bound, so that the attribute calls following it are recorded there.
// The caller unbinds it when done.
GLuint NewVao() {
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    return vao;
}

// Makes only the name; the storage comes with the first upload.
GLuint NewBuffer() {
    GLuint b = 0;
    glGenBuffers(1, &b);
    return b;
}

// Works on the texture bound to the active unit. A texture with a single level needs a filter
// without mipmaps here, otherwise GL counts it as incomplete.
void TextureParams(GLint minFilter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

// ---- Set-up -------------------------------------------------------------------------------

bool GlBackend::Init(GlFlavour flavour, std::string* error) {
    // Kept because Ready compiles the other programs later and needs the same flavour.
    flavour_ = flavour;
    struct {
        Program* p;
        const ShaderSource* s;
    } programs[] = {{&lit_, &kLitInstancedShader},
                    {&posed_, &kPosedShader},
                    {&block_, &kBlockShader},
                    {&shadow_, &kShadowShader},
                    {&burst_, &kBurstShader},
                    {&sky_, &kSkyShader},
                    {&marker_, &kMarkerShader},
                    {&flat_, &kFlatShader},
                    {&ui_, &kUiShader},
                    {&styledSky_, &kStyledSkyShader},
                    {&styledLand_, &kStyledLandShader}};
    // Ready refuses a program without a source, so each one gets its source here even though it is
    // compiled much later.
    for (auto& entry : programs) {
        *entry.p = Program{};
        entry.p->source = entry.s;
    }
    // Every screen draws widgets: that one is compiled now, and a renderer whose shaders do
    // not compile at all fails here. The others wait for their first draw.
    ui_.id = CompileProgram(kUiShader, flavour_, error);
    // Leaves before any buffer or texture is made.
    if (!ui_.id) return false;
    ui_.Locate();
    // A flat quad of -1..1 on the ground plane: blob shadows and minimap dots.
    MeshData quad;
    for (auto [x, z] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
        MeshVertex v;
        v.position = {x, 0.0f, z};
        quad.vertices.push_back(v);
    }
    // Wound to face up: for 0, 2, 1 the edges from the first corner are (2, 0, 2) and (2, 0, 0),
    // and their cross product is (0, 4, 0).
    quad.indices = {0, 2, 1, 0, 3, 2};
    // Both meshes come before the vertex arrays below, which are set up from their buffers.
    UploadMesh(quad, quad_);
    UploadMesh(MakeBoxMesh(), box_);

    posedShadows_.vbo = NewBuffer();
    posedShadows_.vao = NewVao();
    MeshAttribs(quad_);
    ShadowAttribs(posedShadows_.vbo);
    // Gets no attributes: the plain sky draws three vertices that its shader places without any
    // buffer, but a vertex array still has to be bound for the draw.
    skyVao_ = NewVao();
    uiVbo_ = NewBuffer();
    uiIbo_ = NewBuffer();
    uiVao_ = NewVao();
    UiAttribs(uiVbo_);
    // The index buffer binding belongs to the vertex array, so it is made while uiVao_ is bound.
    // UploadUi can then refill the buffer without setting up the array again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    navVbo_ = NewBuffer();
    navVao_ = NewVao();
    PositionAttribs(navVbo_);
    glBindVertexArray(0);
    uint32_t aboveHorizon = 0;
    const MeshData dome = MakeSkyDome(&aboveHorizon);
    // The position in the dome's index list where the part above the horizon starts. DrawSky
    // begins there when the land covers what lies below.
    domeAboveLand_ = static_cast<GLsizei>(aboveHorizon);
    UploadMesh(dome, dome_);
    domeVao_ = NewVao();
    MeshAttribs(dome_);
    // Stays empty for now; DrawSky fills in its attributes when it builds the land ring.
    landVao_ = NewVao();
    glBindVertexArray(0);
    ground_.vbo = NewBuffer();
    ground_.vao = NewVao();
    MeshAttribs(box_);
    InstanceAttribs(ground_.vbo);
    glBindVertexArray(0);
    glGenTextures(1, &pictureTex_);
    glGenTextures(1, &glyphTex_);
    glGenTextures(1, &shadeTex_);
    MakeNoise();
    // Gives the shade texture its one open texel, so that it can be sampled even before a scene
    // brings a map.
    UploadShade(nullptr);
    return true;
}

// Finds the block program for a pattern, with the land variants six slots further on: pattern 2 is
// slot 2, or slot 8 for land. The pattern must lie in 0..5. The defines are written once, before
// the first compile, and stay with the slot.
Program& GlBackend::StyledBlock(int pattern, bool land) {
    const size_t slot = static_cast<size_t>(pattern + (land ? kSurfacePatterns : 0));
    Program& p = styledBlocks_[slot];
    if (!p.source) {
        p.source = &kStyledBlockShader;
        p.defines =
            "#define PATTERN " + std::to_string(pattern) + "\n" + (land ? "#define LAND\n" : "");
    }
    // Not expected to fail (the sources are the same on every driver that drew the plain
    // ones): the plain block program draws it then, once said.
    return Ready(p) ? p : block_;
}

// A tiling noise texture for the surfaces' grain and the clouds: smooth value noise with its
// lattice every 4 (red), 16 (green), 8 (blue) and 32 (alpha) texels, two octaves each.
void GlBackend::MakeNoise() {
    // A repeatable hash of a lattice point and channel to 0..1. The sums are unsigned so that
    // their overflow wraps in a defined way, and the low 16 bits divided by 65535 reach both ends
    // of the range.
    auto lattice = [](int x, int y, int channel) {
        uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                     static_cast<uint32_t>(channel) * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
    };
    // Blends the four lattice points around (x, y), easing the weights so that the slope is zero
    // at each point and no creases show. With spacing 4, x = 5 gives fx = 1.25, tx = 0.25, and
    // after easing 0.0625 * 2.5 = 0.156.
    auto value = [&](float x, float y, int spacing, int channel) {
        const int cells = kNoiseSize / spacing;
        const float fx = x / static_cast<float>(spacing), fy = y / static_cast<float>(spacing);
        const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
        float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
        tx = tx * tx * (3.0f - 2.0f * tx);
        ty = ty * ty * (3.0f - 2.0f * ty);
        // Wraps the lattice so that the tile repeats without a seam: at spacing 4 there are 16
        // cells, and point 16 is point 0 again. The second remainder folds negative indices into
        // range as well.
        auto at = [&](int i, int k) {
            return lattice((i % cells + cells) % cells, (k % cells + cells) % cells, channel);
        };
        const float a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
        const float b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
        return a + (b - a) * ty;
    };
    std::vector<uint8_t> texels(kNoiseSize * kNoiseSize * 4);
    const int spacings[4] = {4, 16, 8, 32};
    for (int y = 0; y < kNoiseSize; ++y)
        for (int x = 0; x < kNoiseSize; ++x)
            for (int c = 0; c < 4; ++c) {
                const int sp = spacings[c];
                // The weights add up to 1, which keeps the sum in 0..1 apart from rounding. The
                // second octave has half the spacing and takes channels 4 to 7 of the hash, so it
                // does not repeat the pattern of the first.
                const float v = 0.65f * value(static_cast<float>(x), static_cast<float>(y), sp, c) +
                                0.35f * value(static_cast<float>(x), static_cast<float>(y),
                                              std::max(2, sp / 2), c + 4);
                texels[static_cast<size_t>((y * kNoiseSize + x) * 4 + c)] =
                    static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
            }
    glGenTextures(1, &noiseTex_);
    glBindTexture(GL_TEXTURE_2D, noiseTex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kNoiseSize, kNoiseSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeats instead of clamping as TextureParams would, which is what the wrapped lattice is
    // made for.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

// The shade map's texels, or one open texel when the scene has none.
void GlBackend::UploadShade(const ShadeMap* shade) {
    // A missing map counts as version 0 and is not skipped by the test below. Storing that 0 also
    // matters: after map 7, then none, then map 7 again, the versions differ and the map is sent
    // once more.
    const uint32_t version = shade ? shade->version : 0;
    if (shade && version == shadeVersion_) return;
    shadeVersion_ = version;
    static const uint8_t kOpen[4] = {255, 0, 0, 255};
    // A map with no area is treated like a missing one, since its texels cannot fill even one
    // pixel.
    const bool has = shade && shade->width > 0 && shade->depth > 0;
    glBindTexture(GL_TEXTURE_2D, shadeTex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, has ? shade->width : 1, has ? shade->depth : 1, 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, has ? shade->texels.data() : kOpen);
    TextureParams(GL_LINEAR);
}

// Returns the GPU copy of a library mesh, made on first request; a negative index means the box. A
// later call may grow meshes_, so use the reference at once, as the callers here do, and do not
// store it.
const GpuMesh& GlBackend::Mesh(int index) {
    if (index < 0) return box_;
    if (MeshLibraryVersion() != libraryVersion_) {
        // Meshes were registered or replaced: make every copy again (vertex arrays keep
        // pointing at the same buffers).
        libraryVersion_ = MeshLibraryVersion();
        // Only meshes that already have a copy are refreshed; the rest are read from the library
        // when first asked for.
        for (size_t i = 0; i < meshes_.size(); ++i)
            if (meshes_[i].vbo) UploadMesh(MeshAt(static_cast<int>(i)).mesh, meshes_[i]);
    }
    if (index >= static_cast<int>(meshes_.size())) meshes_.resize(static_cast<size_t>(index) + 1);
    GpuMesh& g = meshes_[static_cast<size_t>(index)];
    if (!g.vbo) UploadMesh(MeshAt(index).mesh, g);
    return g;
}

// Returns the buffers and vertex arrays of batch slot `index`, making them on first use. Slots
// outlive the frame, so a batch that keeps its place and mesh needs no set-up again.
GlBackend::GpuBatch& GlBackend::Batch(size_t index, int mesh) {
    if (index >= batches_.size()) batches_.resize(index + 1);
    GpuBatch& g = batches_[index];
    if (!g.instanceVbo) {
        g.instanceVbo = NewBuffer();
        g.shadowVbo = NewBuffer();
        g.vao = NewVao();
        g.shadowVao = NewVao();
        MeshAttribs(quad_);
        ShadowAttribs(g.shadowVbo);
        g.dotVao = NewVao();
        MeshAttribs(quad_);
        InstanceAttribs(g.instanceVbo);
    }
    // Only this array depends on the mesh. The shadow and dot arrays draw the shared quad whatever
    // the batch holds, so a change of mesh leaves them as they are.
    if (g.mesh != mesh) {
        const GpuMesh& m = Mesh(mesh);
        glBindVertexArray(g.vao);
        MeshAttribs(m);
        InstanceAttribs(g.instanceVbo);
        g.mesh = mesh;
    }
    glBindVertexArray(0);
    return g;
}

// One vertex array per mesh, where 0 means not made yet. It has no instance attributes because
// posed figures get their matrices as uniforms. The index is used directly, so unlike in Mesh it
// must not be negative.
GLuint GlBackend::PosedVao(int mesh) {
    if (mesh >= static_cast<int>(posedVaos_.size()))
        posedVaos_.resize(static_cast<size_t>(mesh) + 1, 0);
    GLuint& vao = posedVaos_[static_cast<size_t>(mesh)];
    if (!vao) {
        const GpuMesh& m = Mesh(mesh);
        vao = NewVao();
        MeshAttribs(m);
        glBindVertexArray(0);
    }
    return vao;
}

// ---- Uploads ------------------------------------------------------------------------------

void GlBackend::Upload(const FramePlan& plan, const std::vector<InstanceBatch>& batches,
                       UiArt& art) {
    // A plan that does not follow the last one uploaded here (another world, a frame missed)
    // gets every batch in full.
    const bool full = plan.source != lastSource_ || plan.serial != lastSerial_ + 1;
    // Remembered for the next call: after serial 41 from the same source, 42 may send only the
    // changed ranges, while 43, or 41 again, sends everything.
    lastSource_ = plan.source;
    lastSerial_ = plan.serial;
    for (size_t b = 0; b < batches.size(); ++b) {
        const InstanceBatch& src = batches[b];
        GpuBatch& g = Batch(b, src.mesh);
        const size_t n = src.count();
        bool all = full;
        // The call stands left of the || so that it runs even when `all` is already true; the
        // other way round a full upload would skip the capacity check. A true result forces the
        // whole batch to be sent.
        all = EnsureCapacity(g.instanceVbo, g.instanceCapacity, n * sizeof(InstanceData)) || all;
        all = EnsureCapacity(g.shadowVbo, g.shadowCapacity, n * sizeof(ShadowData)) || all;
        // Sends instances begin..end and their shadows, so both lists must be equally long. The
        // end is cut to the present count: with 10 instances, 8..14 sends 8..10 and 12..14 sends
        // nothing. That also keeps an empty batch from indexing its lists.
        auto send = [&](size_t begin, size_t end) {
            end = std::min(end, n);
            if (begin >= end) return;
            SubData(g.instanceVbo, begin * sizeof(InstanceData),
                    (end - begin) * sizeof(InstanceData), &src.instances[begin]);
            SubData(g.shadowVbo, begin * sizeof(ShadowData), (end - begin) * sizeof(ShadowData),
                    &src.shadows[begin]);
        };
        if (all) {
            send(0, n);
        } else {
            for (auto [begin, end] : src.uploads) send(begin, end);
        }
    }
    // Never shrinks, so slots keep their buffers for later frames. Drawing goes by the plan's
    // bursts, which leaves the spare slots unused.
    if (bursts_.size() < plan.bursts.size()) bursts_.resize(plan.bursts.size());
    for (size_t i = 0; i < plan.bursts.size(); ++i) {
        DynamicInstances<InstanceData>& d = bursts_[i];
        if (!d.vbo) d.vbo = NewBuffer();
        // The vertex array is tied to one mesh and is set up again only when the burst in this
        // slot uses another.
        if (d.mesh != plan.bursts[i].mesh) {
            if (!d.vao) d.vao = NewVao();
            const GpuMesh& m = Mesh(plan.bursts[i].mesh);
            glBindVertexArray(d.vao);
            MeshAttribs(m);
            InstanceAttribs(d.vbo);
            glBindVertexArray(0);
            d.mesh = plan.bursts[i].mesh;
        }
        d.Upload(plan.bursts[i].instances);
    }
    posedShadows_.Upload(plan.posedShadows);
    UploadShade(plan.shade);
    if (plan.ground) ground_.Upload(std::vector<InstanceData>{plan.groundInstance});
    // Makes the arrays and mesh copies now, so that drawing finds them ready.
    for (const PosedDraw& p : plan.posed) PosedVao(p.mesh);
    if (!plan.navVertices.empty()) {
        EnsureCapacity(navVbo_, navCapacity_, plan.navVertices.size() * sizeof(Vec3));
        SubData(navVbo_, 0, plan.navVertices.size() * sizeof(Vec3), plan.navVertices.data());
    }
    UploadUi(plan, art);
}

void GlBackend::UploadUi(const FramePlan& plan, UiArt& art) {
    // Widgets come as four vertices a quad; the index list below relies on that order.
    const size_t quads = plan.uiVertices.size() / 4;
    EnsureCapacity(uiVbo_, uiCapacity_, plan.uiVertices.size() * sizeof(UiVertex));
    SubData(uiVbo_, 0, plan.uiVertices.size() * sizeof(UiVertex), plan.uiVertices.data());
    if (quads > uiIndexQuads_) {
        // One shared list of quad indices, grown when needed.
        uiIndexQuads_ = std::max<size_t>(quads, uiIndexQuads_ * 2 + 64);
        std::vector<uint32_t> idx;
        idx.reserve(uiIndexQuads_ * 6);
        // Two triangles share the corners 0 and 2, so quad 3 becomes 12, 13, 14, 12, 14, 15. The
        // indices have 32 bits because 16 would end at 16384 quads.
        for (uint32_t q = 0; q < uiIndexQuads_; ++q)
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(q * 4 + k);
        glBindVertexArray(uiVao_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(0);
    }
    UploadTextures(art);
}

// Sends each atlas only when its version differs from the last one sent. It binds to the active
// texture unit, which Execute and DrawUi leave at 0, away from the shade and noise units.
void GlBackend::UploadTextures(UiArt& art) {
    if (art.pictures && art.pictures->version() != pictureVersion_) {
        pictureVersion_ = art.pictures->version();
        glBindTexture(GL_TEXTURE_2D, pictureTex_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // The smaller levels are averaged here, 2 x 2 pixels each (the pixels are premultiplied,
        // so a plain average is right): the software renderer's own mipmap pass compiles a
        // shader, which cost more than the whole atlas.
        constexpr int kLevels = 3;  // cells stay apart down to 16 px
        int w = art.pictures->width(), h = art.pictures->height();
        const std::vector<uint8_t>* level = &art.pictures->pixels();
        // Two buffers take turns, since each level is read while the next is written: level 1 goes
        // to the first, level 2 is made from it in the second, and level 3 goes back to the first.
        std::vector<uint8_t> smaller[2];
        for (int l = 0; l <= kLevels; ++l) {
            glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         level->data());
            if (l == kLevels) break;
            const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
            std::vector<uint8_t>& next = smaller[l % 2];
            next.resize(static_cast<size_t>(nw) * nh * 4);
            const uint8_t* src = level->data();
            for (int y = 0; y < nh; ++y)
                for (int x = 0; x < nw; ++x) {
                    // Byte offsets of the 2 x 2 block's upper left pixel and of the one below it.
                    // In a level 8 wide, x = 1 and y = 0 give a = 8 and b = 40, so columns 2 and 3
                    // of rows 0 and 1 are averaged.
                    const size_t a = (static_cast<size_t>(2 * y) * w + 2 * x) * 4;
                    const size_t b = a + static_cast<size_t>(w) * 4;
                    uint8_t* out = &next[(static_cast<size_t>(y) * nw + x) * 4];
                    // The sum is taken in int, so four bytes cannot overflow, and the + 2 rounds
                    // to nearest: 1, 1, 2, 2 gives 8 / 4 = 2.
                    for (int c = 0; c < 4; ++c)
                        out[c] = static_cast<uint8_t>(
                            (src[a + c] + src[a + 4 + c] + src[b + c] + src[b + 4 + c] + 2) / 4);
                }
            level = &next;
            w = nw;
            h = nh;
        }
        // GL otherwise expects levels down to 1 x 1 and would count a larger atlas as incomplete
        // under the mipmap filter.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kLevels);
        TextureParams(GL_LINEAR_MIPMAP_LINEAR);
    }
    GlyphAtlas* glyphs = art.glyphs;
    if (glyphs && glyphs->version != glyphVersion_) {
        // GL reads width * height bytes from this pointer, so an atlas without pixels yet is
        // filled with zeros first.
        if (glyphs->pixels.empty())
            glyphs->pixels.assign(static_cast<size_t>(glyphs->width) * glyphs->height, 0);
        glBindTexture(GL_TEXTURE_2D, glyphTex_);
        // Rows of one-byte pixels follow each other without padding; at alignment 4 a row of 5
        // would be read as 8 bytes. The four-byte uploads set their own alignment again.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // UINT32_MAX stands for nothing sent yet, and only then is storage allocated. Later
        // versions overwrite it in place, so the atlas has to keep its size.
        if (glyphVersion_ == UINT32_MAX) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, glyphs->width, glyphs->height, 0, GL_RED,
                         GL_UNSIGNED_BYTE, glyphs->pixels.data());
            TextureParams(GL_LINEAR);
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, glyphs->width, glyphs->height, GL_RED,
                            GL_UNSIGNED_BYTE, glyphs->pixels.data());
        }
        glyphVersion_ = glyphs->version;
    }
}

// ---- Drawing ------------------------------------------------------------------------------

void GlBackend::Execute(const FramePlan& plan, RenderStats& stats) {
    // An invalid plan leaves both the screen and the last statistics as they were.
    if (!plan.valid) return;
    stats.drawCalls = 0;
    stats.meshInstances = 0;
    stats.characters = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear obeys the scissor and the depth mask, so whatever an earlier frame left there is
    // undone before anything is cleared.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, plan.width, plan.height);
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE0 + kShadeUnit);
    glBindTexture(GL_TEXTURE_2D, shadeTex_);
    glActiveTexture(GL_TEXTURE0 + kNoiseUnit);
    glBindTexture(GL_TEXTURE_2D, noiseTex_);
    // Back to unit 0, so that later binds do not replace the noise texture.
    glActiveTexture(GL_TEXTURE0);
    if (plan.mainViews.empty()) {
        // No camera (a menu): the sky colour behind the widgets.
        glClearColor(plan.background.x, plan.background.y, plan.background.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawSky(plan, nullptr, plan.background, stats);
    }
    for (const CameraView& view : plan.mainViews) DrawView(plan, view, false, stats);
    // Widgets and maps alternate: a map is drawn right after its segment, over those widgets and
    // under the next ones. A mapAfter outside the list, such as -1, means no map follows.
    for (const UiSegment& seg : plan.ui) {
        DrawUi(plan, seg, stats);
        if (seg.mapAfter >= 0 && seg.mapAfter < static_cast<int>(plan.mapViews.size()))
            DrawView(plan, plan.mapViews[static_cast<size_t>(seg.mapAfter)], true, stats);
    }
    glBindVertexArray(0);
}

// Clears depth each time, and colour only on request, so that a view can be laid over a picture
// already there.
void GlBackend::Clear(const CameraView& view, bool withColor) {
    glDepthMask(GL_TRUE);
    if (withColor) {
        glClearColor(view.clear.x, view.clear.y, view.clear.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
}

// The background, drawn at the far plane after the opaque scene so that only the pixels
// nothing covers pay for it: the look's sky seen through `view`, or (no view, or the plain
// look) a gradient of the clear colour.
void GlBackend::DrawSky(const FramePlan& plan, const CameraView* view, Vec4 clear,
                        RenderStats& stats) {
    const Vec3 c(clear);
    const bool styled = view && plan.look.styled;
    // The plain gradient comes from the clear colour alone: a channel of 0.4 gives 0.312 at the
    // top and 0.7 at the bottom, halfway to white.
    const Vec3 top = styled ? plan.look.skyTop : c * 0.78f;
    const Vec3 bottom = glm::mix(c, Vec3(1.0f), 0.5f);
    glEnable(GL_DEPTH_TEST);
    // Uncovered pixels hold the cleared depth, which equals the far plane; a plain less-than test
    // would reject the sky there.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    if (styled) {
        // The dome, from the horizon up when the land lies below it, then the land: each only
        // where nothing else was drawn, and no pixel rasterised by both.
        const LookUniforms& l = plan.look;
        // The land counts only when its height, land.w, is not above the eye. Its shader is asked
        // for last, so it compiles only when needed, and if that fails the dome is drawn whole,
        // from index 0.
        const bool land = l.land.w <= view->eye.y && Ready(styledLand_);
        if (SetCommon(styledSky_, plan, *view, false)) {
            glUniform3fv(styledSky_.top, 1, glm::value_ptr(top));
            const GLsizei first = land ? domeAboveLand_ : 0;
            glBindVertexArray(domeVao_);
            // Indices take two bytes, so a start at index 300 is byte offset 600.
            glDrawElements(GL_TRIANGLES, dome_.indexCount - first, GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * 2u));
            ++stats.drawCalls;
        }
        if (land && SetCommon(styledLand_, plan, *view, false)) {
            // The ring is rebuilt only when the hole changes. It does not follow the camera in
            // between.
            if (!(l.landHole == landMadeFor_)) {
                // The ring's centre is the middle of the shade map. shadeRect holds a corner and
                // one over the size, so x = -20 with z = 0.025 gives -20 + 0.5 / 0.025 = 0.
                // Without a map both sizes may be zero, and the eye's place is taken to avoid the
                // division.
                const Vec2 around = l.shadeRect.z > 0.0f && l.shadeRect.w > 0.0f
                                        ? Vec2(l.shadeRect.x + 0.5f / l.shadeRect.z,
                                               l.shadeRect.y + 0.5f / l.shadeRect.w)
                                        : Vec2(view->eye.x, view->eye.z);
                UploadMesh(MakeLandRing(l.landHole, around), land_);
                glBindVertexArray(landVao_);
                MeshAttribs(land_);
                landMadeFor_ = l.landHole;
            }
            glUniform4fv(styledLand_.land, 1, glm::value_ptr(l.land));
            glBindVertexArray(landVao_);
            glDrawElements(GL_TRIANGLES, land_.indexCount, GL_UNSIGNED_SHORT, nullptr);
            ++stats.drawCalls;
        }
        glDepthMask(GL_TRUE);
        return;
    }
    if (!Ready(sky_)) return;
    glUseProgram(sky_.id);
    glUniform3fv(sky_.top, 1, glm::value_ptr(top));
    glUniform3fv(sky_.bottom, 1, glm::value_ptr(bottom));
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
}

// Compiles a program on first use. A failure is remembered, so it is logged once and not tried
// again at every draw.
bool GlBackend::Ready(Program& p) {
    if (p.id) return true;
    if (p.failed || !p.source) return false;
    std::string error;
    p.id = CompileProgram(*p.source, flavour_, &error, p.defines);
    if (!p.id) {
        p.failed = true;
        LogError("render", error + "; what it draws is left out");
        return false;
    }
    p.Locate();
    // Sampler units are stored in the program itself, so setting them once after the compile is
    // enough, but the program must be current for it. A location below 0 means the shader has no
    // such uniform.
    glUseProgram(p.id);
    if (p.shadeMap >= 0) glUniform1i(p.shadeMap, kShadeUnit);
    if (p.noise >= 0) glUniform1i(p.noise, kNoiseUnit);
    return true;
}

// Makes `p` current and fills in those shared uniforms that its shader has. Callers set their own
// uniforms only after this, because glUniform writes to the current program, and on false they
// must not draw, as an earlier program may still be current.
bool GlBackend::SetCommon(Program& p, const FramePlan& plan, const CameraView& view, bool map) {
    if (!Ready(p)) return false;
    const LookUniforms& l = plan.look;
    glUseProgram(p.id);
    if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    if (p.time >= 0) glUniform1f(p.time, plan.time);
    if (p.lightDir >= 0) glUniform3fv(p.lightDir, 1, glm::value_ptr(l.sunDirection));
    if (p.camPos >= 0) glUniform3fv(p.camPos, 1, glm::value_ptr(view.eye));
    if (p.sunColor >= 0) glUniform3fv(p.sunColor, 1, glm::value_ptr(l.sunColor));
    if (p.skyFill >= 0) glUniform3fv(p.skyFill, 1, glm::value_ptr(l.skyFill));
    if (p.groundFill >= 0) glUniform3fv(p.groundFill, 1, glm::value_ptr(l.groundFill));
    // Maps look straight down from high up: no haze there.
    if (p.haze >= 0)
        glUniform4f(p.haze, l.skyHorizon.x, l.skyHorizon.y, l.skyHorizon.z,
                    map ? 0.0f : l.hazeScale);
    if (p.hazeStart >= 0) glUniform1f(p.hazeStart, l.hazeStart);
    if (p.shadeRect >= 0) glUniform4fv(p.shadeRect, 1, glm::value_ptr(l.shadeRect));
    if (p.shadeAmount >= 0) glUniform2f(p.shadeAmount, l.shadowStrength, l.contactShade);
    // Each of these four sends kMaxSurfaces entries starting at the first, so the look's lists
    // must be at least that long and without gaps.
    if (p.surfColor >= 0)
        glUniform4fv(p.surfColor, kMaxSurfaces, glm::value_ptr(l.surfaceColor[0]));
    if (p.surfAccent >= 0)
        glUniform4fv(p.surfAccent, kMaxSurfaces, glm::value_ptr(l.surfaceAccent[0]));
    if (p.surfTrim >= 0) glUniform4fv(p.surfTrim, kMaxSurfaces, glm::value_ptr(l.surfaceTrim[0]));
    if (p.surfMix >= 0) glUniform4fv(p.surfMix, kMaxSurfaces, glm::value_ptr(l.surfaceMix[0]));
    return true;
}

void GlBackend::DrawView(const FramePlan& plan, const CameraView& view, bool map,
                         RenderStats& stats) {
    glViewport(view.x, view.y, view.w, view.h);
    // glClear ignores the viewport, so a view over part of the window needs the scissor, set
    // before Clear, to spare the rest.
    if (view.scissor) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(view.x, view.y, view.w, view.h);
    }
    Clear(view, view.clearColor);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind counter-clockwise in world axes; the left-handed view mirrors that.
    glFrontFace(GL_CW);
    // Items run in the plan's order and share GL state, so that order is part of the result:
    // opaque kinds belong before the see-through ones.
    for (const DrawItem& item : view.items) DrawOne(plan, view, item, map, stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    // The full window again, for the widgets or views that follow.
    glViewport(0, 0, plan.width, plan.height);
}

void GlBackend::DrawOne(const FramePlan& plan, const CameraView& view, const DrawItem& item,
                        bool map, RenderStats& stats) {
    // A negative index becomes 0, so that it never indexes a list from below.
    const size_t b = static_cast<size_t>(std::max(item.index, 0));
    auto instanced = [&](GLuint vao, GLsizei indices, size_t count) {
        glBindVertexArray(vao);
        glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(count));
        ++stats.drawCalls;
    };
    // The see-through layers blend over the opaque scene without writing depth.
    auto seeThrough = [] {
        // Stays in force for the following items; DrawView puts blending and depth writes back
        // after the last one, and turns culling on again when the next view starts.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
    };
    switch (item.kind) {
        case DrawKind::Solid: {
            const Material& m = MeshAt(batches_[b].mesh).material;
            if (!SetCommon(lit_, plan, view, map)) break;
            glUniform3f(lit_.material, m.gloss, m.sharpness, m.glow);
            // The instances already lie in the batch's buffer, so a single call draws them all.
            instanced(batches_[b].vao, Mesh(batches_[b].mesh).indexCount, plan.batchCounts[b]);
            stats.meshInstances += static_cast<int>(plan.batchCounts[b]);
            break;
        }
        // Uses the same instance buffer as Solid, but with the flat quad in place of the mesh.
        case DrawKind::Dots:
            glDisable(GL_CULL_FACE);
            if (!SetCommon(marker_, plan, view, map)) break;
            instanced(batches_[b].dotVao, quad_.indexCount, plan.batchCounts[b]);
            stats.meshInstances += static_cast<int>(plan.batchCounts[b]);
            glEnable(GL_CULL_FACE);
            break;
        case DrawKind::Posed:
            if (!SetCommon(posed_, plan, view, map)) break;
            // One draw call for each figure, since its pose matrices are uniforms and cannot vary
            // within a call.
            for (const PosedDraw& p : plan.posed) {
                if (map && !p.onMap) continue;
                const Material& m = MeshAt(p.mesh).material;
                // The third value is the figure's own p.sun here, where Solid passes the
                // material's glow.
                glUniform3f(posed_.material, m.gloss, m.sharpness, p.sun);
                glUniformMatrix4fv(posed_.model, 1, GL_FALSE, glm::value_ptr(p.model));
                glUniformMatrix4fv(posed_.parts, kMaxPoseParts, GL_FALSE,
                                   glm::value_ptr(p.pose[0]));
                glUniform4fv(posed_.tint, 1, glm::value_ptr(p.tint));
                glBindVertexArray(PosedVao(p.mesh));
                glDrawElements(GL_TRIANGLES, Mesh(p.mesh).indexCount, GL_UNSIGNED_SHORT, nullptr);
                ++stats.drawCalls;
                ++stats.characters;
            }
            break;
        case DrawKind::Blocks:
            // Blocks lie in batch 0 whatever the item's index is; for styled looks the index only
            // picks the passes.
            if (!plan.look.styled) {
                if (!SetCommon(block_, plan, view, map)) break;
                instanced(batches_[0].vao, box_.indexCount, plan.blockCount);
                break;
            }
            // One pass a pattern: each draws the blocks of its pattern and folds the rest away;
            // the widest block's pattern goes in a pass of its own, after the props.
            for (int pattern = 0; pattern < kSurfacePatterns; ++pattern) {
                // One bit a pattern: a mask of 10 has bits 1 and 3, so patterns 1 and 3 are drawn.
                if (!(plan.look.blockPatterns & (1u << pattern))) continue;
                // Item index 1 draws the widest block's pattern and any other index the remaining
                // ones. With patterns 1 and 3 in use and 3 the widest, index 0 draws 1 and index 1
                // draws 3.
                if ((pattern == plan.look.widestPattern) != (item.index == 1)) continue;
                Program& p = StyledBlock(pattern, false);
                if (!SetCommon(p, plan, view, map)) continue;
                glUniform1i(p.pattern, pattern);
                instanced(batches_[0].vao, box_.indexCount, plan.blockCount);
            }
            break;
        case DrawKind::Ground: {
            // Kept in 0..5, as StyledBlock turns it straight into a slot.
            const int pattern = std::clamp(plan.look.groundPattern, 0, kSurfacePatterns - 1);
            Program& p = StyledBlock(pattern, true);
            if (!SetCommon(p, plan, view, map)) break;
            glUniform1i(p.pattern, static_cast<int>(pattern));
            instanced(ground_.vao, box_.indexCount, 1);
            break;
        }
        case DrawKind::Sky:
            DrawSky(plan, &view, view.clear, stats);
            break;
        case DrawKind::Shadows:
            seeThrough();
            if (!SetCommon(shadow_, plan, view, map)) break;
            // There is one shadow for each instance, so the batch's count serves for both.
            instanced(batches_[b].shadowVao, quad_.indexCount, plan.batchCounts[b]);
            break;
        case DrawKind::PosedShadows:
            seeThrough();
            if (!SetCommon(shadow_, plan, view, map)) break;
            instanced(posedShadows_.vao, quad_.indexCount, plan.posedShadows.size());
            break;
        case DrawKind::Burst:
            seeThrough();
            if (!SetCommon(burst_, plan, view, map)) break;
            // The same index picks the burst's buffers here and its instances in the plan, as
            // Upload filled them in that order.
            instanced(bursts_[b].vao, Mesh(bursts_[b].mesh).indexCount,
                      plan.bursts[b].instances.size());
            break;
        case DrawKind::Nav:
            seeThrough();
            if (!SetCommon(flat_, plan, view, map)) break;
            glBindVertexArray(navVao_);
            // The vertex list holds triangles first and line ends after them: with 34 vertices and
            // 30 of them for triangles, 10 triangles and then 2 lines are drawn.
            if (plan.navTriangleVertices) {
                glUniform4f(flat_.color, 0.1f, 0.45f, 1.0f, 0.35f);
                glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(plan.navTriangleVertices));
                ++stats.drawCalls;
            }
            if (plan.navVertices.size() > plan.navTriangleVertices) {
                // The lines ignore depth so that they show through the scene; the test is turned
                // on again for the items after them.
                glDisable(GL_DEPTH_TEST);
                glUniform4f(flat_.color, 1.0f, 0.25f, 0.2f, 0.95f);
                glDrawArrays(
                    GL_LINES, static_cast<GLint>(plan.navTriangleVertices),
                    static_cast<GLsizei>(plan.navVertices.size() - plan.navTriangleVertices));
                ++stats.drawCalls;
                glEnable(GL_DEPTH_TEST);
            }
            break;
    }
}

void GlBackend::DrawUi(const FramePlan& plan, const UiSegment& seg, RenderStats& stats) {
    // A segment without quads may still have a map after it, which Execute draws on its own.
    if (!seg.quads) return;
    glViewport(0, 0, plan.width, plan.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // y points down on screen, which turns the winding over
    glEnable(GL_BLEND);
    // The colours are premultiplied, so the source is added as it is; multiplying by alpha again
    // would darken soft edges.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Needs no Ready, since Init does not succeed without this program.
    glUseProgram(ui_.id);
    glUniform2f(ui_.screen, static_cast<float>(plan.width), static_cast<float>(plan.height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pictureTex_);
    glUniform1i(ui_.pictures, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, glyphTex_);
    glUniform1i(ui_.glyphs, 1);
    // Leaves unit 0 active, which the texture uploads of the next frame count on.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    // Six indices of four bytes each a quad, so a segment starting at quad 10 begins at byte 240
    // of the shared list.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(seg.quads * 6), GL_UNSIGNED_INT,
                   Offset(seg.firstQuad * 6 * sizeof(uint32_t)));
    ++stats.drawCalls;
    glDisable(GL_BLEND);
}

}  // namespace glint
