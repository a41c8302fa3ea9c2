#include "engine/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/input/input_router.h"
#include "engine/nav/nav_system.h"
#include "engine/render/meshes.h"
#include "engine/render/pictures.h"
#include "engine/render/render_components.h"
#include "engine/render/text.h"
#include "engine/scene/world.h"
#include "engine/ui/layout.h"
#include "engine/ui/widgets.h"

namespace glint {

namespace {

static_assert(sizeof(MeshVertex) == 32, "the vertex layout below assumes 32-byte vertices");

constexpr float kSpinSpeed = 1.7f;  // radians per second for spinning pickups
constexpr int kPictureCell = 128;
constexpr int kPictureColumns = 8;
const Vec3 kLightDir = glm::normalize(Vec3(-0.45f, 1.0f, -0.6f));

struct InstanceData {
    float row[3][4];
    float color[4];
    float params[4];  // spin speed, phase, highlight strength, highlight sharpness
};
struct ShadowData {
    float spot[4];   // ground point, radius
    float shade[4];  // darkness
};
static_assert(sizeof(InstanceData) == 80);
static_assert(sizeof(ShadowData) == 32);

struct CacheKey {
    uint64_t id = 0;
    uint32_t version = 0;
    uint32_t color = 0;
    uint32_t flags = 0;
    bool operator==(const CacheKey&) const = default;
};

uint32_t PackColor(Vec4 c) {
    auto b = [](float v) {
        return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return b(c.x) | b(c.y) << 8 | b(c.z) << 16 | b(c.w) << 24;
}

void FillRows(const glm::mat4& m, InstanceData& d) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) d.row[r][c] = m[c][r];
}

struct GpuMesh {
    GLuint vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    float radius = 0.5f;
};

GpuMesh Upload(const MeshData& m) {
    GpuMesh g;
    glBindVertexArray(0);  // the index buffer binding belongs to the bound vertex array
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
                 m.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint16_t)), m.indices.data(),
                 GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(m.indices.size());
    g.radius = m.radius;
    return g;
}

void* Offset(size_t bytes) { return reinterpret_cast<void*>(bytes); }

// Binds the mesh's vertex attributes (and index buffer) into the current vertex array.
void MeshAttribs(const GpuMesh& m) {
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glEnableVertexAttribArray(kAttrPosition);
    glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, 32, Offset(0));
    glEnableVertexAttribArray(kAttrNormal);
    glVertexAttribPointer(kAttrNormal, 3, GL_FLOAT, GL_FALSE, 32, Offset(12));
    glEnableVertexAttribArray(kAttrColor);
    glVertexAttribPointer(kAttrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, 32, Offset(24));
    glEnableVertexAttribArray(kAttrPart);
    glVertexAttribPointer(kAttrPart, 1, GL_FLOAT, GL_FALSE, 32, Offset(28));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
}

void InstanceAttribs(GLuint vbo) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    for (unsigned i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(kAttrRow0 + i);
        glVertexAttribPointer(kAttrRow0 + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              Offset(i * 16));
        glVertexAttribDivisor(kAttrRow0 + i, 1);
    }
}

void ShadowAttribs(GLuint vbo) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    for (unsigned i = 0; i < 2; ++i) {
        glEnableVertexAttribArray(4 + i);
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(ShadowData), Offset(i * 16));
        glVertexAttribDivisor(4 + i, 1);
    }
}

// Grows a buffer to hold `bytes` (keeping nothing) or updates a part of it.
void EnsureCapacity(GLuint vbo, size_t& capacity, size_t bytes) {
    if (bytes <= capacity) return;
    capacity = std::max<size_t>(bytes, capacity * 2);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
}

float Luminance(Vec4 c) { return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z; }

// One kind of mesh drawn instanced, with the instance data of every object that shows it.
// Entries keep their place from frame to frame: an object whose placement, colour and flags
// are unchanged costs a comparison, and only changed entries are sent to the GPU.
struct Batch {
    GpuMesh mesh;
    float highlight = 0.2f, sharpness = 16.0f;
    GLuint vao = 0, instanceVbo = 0, shadowVao = 0, shadowVbo = 0, markerVao = 0;
    bool markerOnMinimap = false;  // drawn as a flat dot on the minimap
    size_t instanceCapacity = 0, shadowCapacity = 0;
    std::vector<CacheKey> keys;
    std::vector<InstanceData> instances;
    std::vector<ShadowData> shadows;
    size_t count = 0;
    size_t dirtyBegin = SIZE_MAX, dirtyEnd = 0;
    bool reallocated = false;

    void Create(const GpuMesh& m, const GpuMesh& shadowQuad) {
        mesh = m;
        glGenBuffers(1, &instanceVbo);
        glGenBuffers(1, &shadowVbo);
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        MeshAttribs(mesh);
        InstanceAttribs(instanceVbo);
        glGenVertexArrays(1, &shadowVao);
        glBindVertexArray(shadowVao);
        MeshAttribs(shadowQuad);
        ShadowAttribs(shadowVbo);
        glGenVertexArrays(1, &markerVao);
        glBindVertexArray(markerVao);
        MeshAttribs(shadowQuad);
        InstanceAttribs(instanceVbo);
        glBindVertexArray(0);
    }
    void Begin() {
        count = 0;
        dirtyBegin = SIZE_MAX;
        dirtyEnd = 0;
    }
    // The slot for the next entry; true when its cached data must be rebuilt.
    bool Next(const CacheKey& key, size_t& slot) {
        slot = count++;
        if (slot < keys.size() && keys[slot] == key) return false;
        if (slot >= keys.size()) {
            keys.resize(slot + 1);
            instances.resize(slot + 1);
            shadows.resize(slot + 1);
        }
        keys[slot] = key;
        dirtyBegin = std::min(dirtyBegin, slot);
        dirtyEnd = std::max(dirtyEnd, slot + 1);
        return true;
    }
    void Invalidate() { keys.clear(); }
    int Upload() {
        const size_t before = instanceCapacity;
        EnsureCapacity(instanceVbo, instanceCapacity, count * sizeof(InstanceData));
        EnsureCapacity(shadowVbo, shadowCapacity, count * sizeof(ShadowData));
        if (instanceCapacity != before) {
            dirtyBegin = 0;  // a new buffer holds nothing yet
            dirtyEnd = count;
        }
        if (dirtyBegin >= dirtyEnd || count == 0) return 0;
        dirtyEnd = std::min(dirtyEnd, count);
        const size_t n = dirtyEnd - dirtyBegin;
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(dirtyBegin * sizeof(InstanceData)),
                        static_cast<GLsizeiptr>(n * sizeof(InstanceData)), &instances[dirtyBegin]);
        glBindBuffer(GL_ARRAY_BUFFER, shadowVbo);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(dirtyBegin * sizeof(ShadowData)),
                        static_cast<GLsizeiptr>(n * sizeof(ShadowData)), &shadows[dirtyBegin]);
        return static_cast<int>(n);
    }
};

// A small buffer of instances rebuilt every frame (bursts, character shadows).
template <class T>
struct DynamicInstances {
    GLuint vao = 0, vbo = 0;
    size_t capacity = 0;
    std::vector<T> items;
    void Upload() {
        EnsureCapacity(vbo, capacity, items.size() * sizeof(T));
        if (items.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(items.size() * sizeof(T)),
                        items.data());
    }
};

struct UiVertex {
    float pos[2];
    float uv[2];
    float local[2];
    uint8_t color[4];
    float shape[4];  // mode, half width, half height, corner radius
    float extra[4];  // outline thickness, radial fill, text distance scale
};
static_assert(sizeof(UiVertex) == 60);

enum UiMode { kUiRect = 0, kUiPicture = 1, kUiGlyph = 2 };

struct Program {
    GLuint id = 0;
    GLint viewProj = -1, time = -1, lightDir = -1, camPos = -1;
    GLint model = -1, parts = -1, tint = -1;
    GLint top = -1, bottom = -1, color = -1, screen = -1, pictures = -1, glyphs = -1;
    void Locate() {
        viewProj = glGetUniformLocation(id, "uViewProj");
        time = glGetUniformLocation(id, "uTime");
        lightDir = glGetUniformLocation(id, "uLightDir");
        camPos = glGetUniformLocation(id, "uCamPos");
        model = glGetUniformLocation(id, "uModel");
        parts = glGetUniformLocation(id, "uParts");
        tint = glGetUniformLocation(id, "uTint");
        top = glGetUniformLocation(id, "uTop");
        bottom = glGetUniformLocation(id, "uBottom");
        color = glGetUniformLocation(id, "uColor");
        screen = glGetUniformLocation(id, "uScreen");
        pictures = glGetUniformLocation(id, "uPictures");
        glyphs = glGetUniformLocation(id, "uGlyphs");
    }
};

// A walkable box top that blob shadows fall on.
struct Ground {
    Vec3 center;
    glm::mat3 toLocal;
    Vec3 half;
    Vec3 up;  // the top face's normal
};

}  // namespace

struct GlRenderer::Impl {
    // ---- GPU resources -------------------------------------------------------------------
    GlFlavour flavour = GlFlavour::Desktop;
    Program lit, character, block, shadow, burst, sky, marker, flat, ui;
    GpuMesh shadowQuad;
    std::array<GpuMesh, kCharacterKinds> characterMeshes;
    std::array<GLuint, kCharacterKinds> characterVaos{};
    enum BatchId { kDiamond, kCoin, kSpawn, kPlaceholder, kBatches };
    std::array<Batch, kBatches> batches;
    Batch blocks;
    GpuMesh burstMeshes[2];
    DynamicInstances<InstanceData> bursts[2];
    DynamicInstances<ShadowData> characterShadows;
    GLuint skyVao = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    size_t uiCapacity = 0, uiIndexQuads = 0;
    GLuint navVao = 0, navVbo = 0;
    size_t navCapacity = 0;
    GLuint pictureTex = 0, glyphTex = 0;
    uint32_t glyphVersion = 0;

    // ---- Art made at start -----------------------------------------------------------------
    std::unordered_map<std::string, int> pictureIndex;
    int placeholderPicture = 0;
    int pictureRows = 1;
    GlyphAtlas glyphAtlas;
    Font regular, bold;
    bool fontWarned = false;
    std::unordered_set<std::string> warnedMeshes, warnedPictures;

    // ---- The prepared frame ----------------------------------------------------------------
    struct CameraPass {
        glm::mat4 viewProj{1.0f};
        Vec3 eye{0.0f};
        int x = 0, y = 0, w = 0, h = 0;
        bool minimap = false;
        bool sky = false;
        bool clearColor = true;
        Vec4 clear{0.0f};
    };
    struct CharacterDraw {
        int kind = 0;
        glm::mat4 model{1.0f};
        CharacterPose pose;
        Vec4 tint{1.0f};
    };
    struct UiSegment {
        size_t firstQuad = 0, quads = 0;
        int minimapAfter = -1;
    };
    struct Frame {
        int width = 0, height = 0;
        float time = 0.0f;
        Vec4 background{0.0f};  // the scene's colour behind widgets when it has no camera
        std::vector<CameraPass> mainPasses, mapPasses;
        std::vector<CharacterDraw> characters;
        std::vector<UiSegment> ui;
        size_t navTriangleVerts = 0, navLineVerts = 0;
        bool nav = false;
        bool valid = false;
    } frame;

    // Scratch kept between frames so a frame allocates nothing once sizes settle.
    std::vector<MeshRenderer*> meshList;
    std::vector<Camera*> cameraList;
    std::vector<Ground> grounds;
    std::vector<Widget*> widgets;
    std::vector<UiVertex> uiVerts;
    std::vector<GlyphQuad> glyphs;
    std::vector<Vec3> navVerts, navTris;
    std::vector<std::vector<Vec3>> navPaths;
    std::vector<std::pair<const Widget*, int>> minimapWidgets;
    struct Seen {
        double born;
        uint64_t frame;
    };
    std::unordered_map<uint64_t, Seen> burstSeen;
    uint64_t frameNumber = 0;
    uint64_t groundSignature = 0;
    RenderStats* stats = nullptr;

    // =========================================================================================
    bool Init(GlFlavour f, std::string* error) {
        flavour = f;
        struct {
            Program* p;
            const ShaderSource* s;
        } programs[] = {
            {&lit, &kLitInstancedShader}, {&character, &kCharacterShader}, {&block, &kBlockShader},
            {&shadow, &kShadowShader},    {&burst, &kBurstShader},         {&sky, &kSkyShader},
            {&marker, &kMarkerShader},    {&flat, &kFlatShader},           {&ui, &kUiShader}};
        for (auto& entry : programs) {
            entry.p->id = CompileProgram(*entry.s, flavour, error);
            if (!entry.p->id) return false;
            entry.p->Locate();
        }

        MeshData quad;
        for (auto [x, z] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
            MeshVertex v;
            v.position = {x, 0.0f, z};
            quad.vertices.push_back(v);
        }
        quad.indices = {0, 2, 1, 0, 3, 2};
        shadowQuad = Upload(quad);

        batches[kDiamond].Create(Upload(MakeDiamondMesh()), shadowQuad);
        batches[kDiamond].highlight = 1.3f;
        batches[kDiamond].sharpness = 48.0f;
        batches[kDiamond].markerOnMinimap = true;
        batches[kCoin].Create(Upload(MakeCoinMesh()), shadowQuad);
        batches[kCoin].highlight = 0.8f;
        batches[kCoin].sharpness = 32.0f;
        batches[kCoin].markerOnMinimap = true;
        batches[kSpawn].Create(Upload(MakeSpawnMesh()), shadowQuad);
        batches[kSpawn].highlight = 0.1f;
        batches[kPlaceholder].Create(Upload(MakePlaceholderMesh()), shadowQuad);
        blocks.Create(Upload(MakeBoxMesh()), shadowQuad);

        for (int k = 0; k < kCharacterKinds; ++k) {
            characterMeshes[k] = Upload(MakeCharacterMesh(k));
            glGenVertexArrays(1, &characterVaos[k]);
            glBindVertexArray(characterVaos[k]);
            MeshAttribs(characterMeshes[k]);
        }
        for (int i = 0; i < 2; ++i) {
            burstMeshes[i] = Upload(MakeBurstMesh(i == 1));
            glGenBuffers(1, &bursts[i].vbo);
            glGenVertexArrays(1, &bursts[i].vao);
            glBindVertexArray(bursts[i].vao);
            MeshAttribs(burstMeshes[i]);
            InstanceAttribs(bursts[i].vbo);
        }
        glGenBuffers(1, &characterShadows.vbo);
        glGenVertexArrays(1, &characterShadows.vao);
        glBindVertexArray(characterShadows.vao);
        MeshAttribs(shadowQuad);
        ShadowAttribs(characterShadows.vbo);

        glGenVertexArrays(1, &skyVao);

        glGenVertexArrays(1, &uiVao);
        glBindVertexArray(uiVao);
        glGenBuffers(1, &uiVbo);
        glGenBuffers(1, &uiIbo);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
        const GLsizei stride = sizeof(UiVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, Offset(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(8));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, Offset(16));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(24));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, Offset(28));
        glEnableVertexAttribArray(5);
        glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, Offset(44));

        glGenVertexArrays(1, &navVao);
        glBindVertexArray(navVao);
        glGenBuffers(1, &navVbo);
        glBindBuffer(GL_ARRAY_BUFFER, navVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), Offset(0));
        glBindVertexArray(0);

        BuildPictures();
        std::string fontError;
        if (!regular.Load(kRegularFontPath, glyphAtlas, &fontError))
            LogWarning("render", fontError + "; text will not be drawn");
        if (!bold.Load(kBoldFontPath, glyphAtlas, &fontError))
            LogWarning("render", fontError + "; bold text uses the regular font");
        glGenTextures(1, &glyphTex);
        glBindTexture(GL_TEXTURE_2D, glyphTex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (glyphAtlas.pixels.empty())
            glyphAtlas.pixels.assign(static_cast<size_t>(glyphAtlas.width) * glyphAtlas.height, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, glyphAtlas.width, glyphAtlas.height, 0, GL_RED,
                     GL_UNSIGNED_BYTE, glyphAtlas.pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glyphVersion = glyphAtlas.version;
        return true;
    }

    void BuildPictures() {
        const auto& names = PictureNames();
        const int cells = static_cast<int>(names.size()) + 1;  // and the placeholder
        pictureRows = (cells + kPictureColumns - 1) / kPictureColumns;
        const int w = kPictureColumns * kPictureCell, h = pictureRows * kPictureCell;
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 0);
        for (int i = 0; i < cells; ++i) {
            const int cx = (i % kPictureColumns) * kPictureCell;
            const int cy = (i / kPictureColumns) * kPictureCell;
            uint8_t* at = pixels.data() + (static_cast<size_t>(cy) * w + cx) * 4;
            if (i < static_cast<int>(names.size())) {
                RasterisePicture(names[static_cast<size_t>(i)], kPictureCell, at, w * 4);
                pictureIndex[names[static_cast<size_t>(i)]] = i;
            } else {
                RasterisePicture("", kPictureCell, at, w * 4);
                placeholderPicture = i;
            }
        }
        glGenTextures(1, &pictureTex);
        glBindTexture(GL_TEXTURE_2D, pictureTex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 3);  // cells stay apart down to 16 px
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // =========================================================================================
    // Preparing a frame from the world.
    // =========================================================================================
    void Prepare(World& world, Vec2 pixels, bool navDebug) {
        ++frameNumber;
        frame.width = std::max(1, static_cast<int>(pixels.x));
        frame.height = std::max(1, static_cast<int>(pixels.y));
        frame.time = static_cast<float>(world.time());
        frame.background = world.clearColor();
        frame.valid = true;

        // One walk over the scene: what is shown and drawable.
        meshList.clear();
        cameraList.clear();
        grounds.clear();
        blocks.Begin();
        uint64_t signature = 1469598103934665603ull;
        for (const auto& owned : world.objects()) {
            GameObject& o = *owned;
            if (!o.activeInHierarchy() || o.destroyPending()) continue;
            for (const auto& c : o.components()) {
                const Component& comp = *c;
                if (comp.destroyPending()) continue;
                const std::type_info& type = typeid(comp);
                if (type == typeid(MeshRenderer)) {
                    meshList.push_back(static_cast<MeshRenderer*>(c.get()));
                } else if (type == typeid(Block)) {
                    AddBlock(o, *static_cast<Block*>(c.get()), signature);
                } else if (type == typeid(Camera)) {
                    cameraList.push_back(static_cast<Camera*>(c.get()));
                }
            }
        }
        if (signature != groundSignature) {
            // The ground moved: every shadow must find it again.
            groundSignature = signature;
            for (Batch& b : batches) b.Invalidate();
        }

        for (Batch& b : batches) b.Begin();
        frame.characters.clear();
        for (auto& burstList : bursts) burstList.items.clear();
        characterShadows.items.clear();
        for (MeshRenderer* mr : meshList) AddMesh(world, *mr);
        for (auto it = burstSeen.begin(); it != burstSeen.end();)
            it = it->second.frame == frameNumber ? std::next(it) : burstSeen.erase(it);

        int updated = blocks.Upload();
        for (Batch& b : batches) updated += b.Upload();
        for (auto& burstList : bursts) burstList.Upload();
        characterShadows.Upload();

        PrepareCameras(world);
        PrepareWidgets(world);
        PrepareNav(world, navDebug);

        stats->instancesUpdated = updated;
        stats->blocks = static_cast<int>(blocks.count);
    }

    void AddBlock(GameObject& o, const Block& b, uint64_t& signature) {
        const Transform& t = o.transform();
        CacheKey key{o.id(), t.version(), PackColor(b.color), b.walkable ? 1u : 0u};
        size_t slot;
        blocks.Next(key, slot);
        {
            // Blocks are few and their size is not in the key: their data is rebuilt every
            // frame and sent only when it differs.
            const glm::mat4 m = t.LocalToWorld() * glm::scale(glm::mat4(1.0f), b.size);
            InstanceData& d = blocks.instances[slot];
            InstanceData before = d;
            FillRows(m, d);
            d.color[0] = b.color.x;
            d.color[1] = b.color.y;
            d.color[2] = b.color.z;
            d.color[3] = b.color.w;
            d.params[0] = b.walkable ? 1.0f : 0.0f;
            d.params[1] = d.params[2] = d.params[3] = 0.0f;
            if (std::memcmp(&before, &d, sizeof d) != 0) {
                blocks.dirtyBegin = std::min(blocks.dirtyBegin, slot);
                blocks.dirtyEnd = std::max(blocks.dirtyEnd, slot + 1);
            }
            if (b.walkable) {
                Ground g;
                g.center = Vec3(m[3]);
                const glm::mat3 rot = glm::mat3_cast(t.rotation());
                g.toLocal = glm::transpose(rot);
                g.half = Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])),
                              glm::length(Vec3(m[2]))) *
                         0.5f;
                g.up = rot * kUp;
                grounds.push_back(g);
                const float* raw = &d.row[0][0];
                for (int i = 0; i < 12; ++i) {
                    uint32_t bits;
                    std::memcpy(&bits, raw + i, 4);
                    signature = (signature ^ bits) * 1099511628211ull;
                }
            }
        }
    }

    // The height of the walkable surface under `p`, if any.
    bool GroundBelow(Vec3 p, float& y) const {
        bool found = false;
        for (const Ground& g : grounds) {
            if (g.up.y < 0.3f) continue;
            const Vec3 local = g.toLocal * (p - g.center);
            if (std::fabs(local.x) > g.half.x || std::fabs(local.z) > g.half.z) continue;
            // The top plane through centre + up * half height, at p's x and z.
            const Vec3 top = g.center + g.up * g.half.y;
            const float h = top.y - (g.up.x * (p.x - top.x) + g.up.z * (p.z - top.z)) / g.up.y;
            if (h > p.y + 0.05f) continue;
            if (!found || h > y) y = h;
            found = true;
        }
        return found;
    }

    void Shadow(Vec3 at, float radius, ShadowData& s) const {
        float ground = 0.0f;
        if (radius <= 0.0f || !GroundBelow(at, ground)) {
            s = ShadowData{};
            return;
        }
        const float height = std::max(0.0f, at.y - ground);
        s.spot[0] = at.x;
        s.spot[1] = ground + 0.015f;
        s.spot[2] = at.z;
        s.spot[3] = radius * (1.0f + 0.06f * height);
        s.shade[0] = 0.42f * std::clamp(1.0f - height / 6.0f, 0.3f, 1.0f);
        s.shade[1] = s.shade[2] = s.shade[3] = 0.0f;
    }

    void AddMesh(World& world, MeshRenderer& mr) {
        GameObject& o = mr.gameObject();
        int characterKind = 0;
        const MeshKind kind = ClassifyMesh(mr.mesh, &characterKind);
        const Transform& t = o.transform();
        switch (kind) {
            case MeshKind::Character: {
                CharacterDraw d;
                d.kind = characterKind;
                d.model = t.LocalToWorld();
                d.tint = mr.color;
                const Animator* anim = o.GetComponent<Animator>();
                PoseCharacter(characterKind, anim ? std::string_view(anim->state()) : "Idle",
                              anim ? anim->StateTime() : frame.time, d.pose);
                frame.characters.push_back(d);
                if (mr.shadow) {
                    ShadowData s;
                    const Vec3 scale = t.localScale();
                    Shadow(Vec3(d.model[3]) + Vec3(0, 0.1f, 0), 0.5f * std::max(scale.x, scale.z),
                           s);
                    characterShadows.items.push_back(s);
                }
                return;
            }
            case MeshKind::DiamondBurst:
            case MeshKind::CoinBurst: {
                auto [it, fresh] = burstSeen.try_emplace(o.id(), Seen{world.time(), frameNumber});
                it->second.frame = frameNumber;
                const float age = static_cast<float>(world.time() - it->second.born);
                if (age >= kBurstSeconds) return;
                InstanceData d;
                FillRows(t.LocalToWorld(), d);
                d.color[0] = mr.color.x;
                d.color[1] = mr.color.y;
                d.color[2] = mr.color.z;
                d.color[3] = mr.color.w;
                d.params[0] = age;
                d.params[1] = d.params[2] = d.params[3] = 0.0f;
                bursts[kind == MeshKind::CoinBurst ? 1 : 0].items.push_back(d);
                return;
            }
            default:
                break;
        }
        BatchId id = kPlaceholder;
        if (kind == MeshKind::Diamond) id = kDiamond;
        if (kind == MeshKind::Coin) id = kCoin;
        if (kind == MeshKind::Spawn) id = kSpawn;
        if (kind == MeshKind::Unknown && warnedMeshes.insert(mr.mesh).second)
            LogWarning("render", "unknown mesh '" + mr.mesh + "' (object '" + o.name() +
                                     "'): drawn as a small white box");
        Batch& b = batches[id];
        const CacheKey key{o.id(), t.version(), PackColor(mr.color),
                           (mr.spin ? 1u : 0u) | (mr.shadow ? 2u : 0u)};
        size_t slot;
        if (!b.Next(key, slot)) return;
        const glm::mat4 m = t.LocalToWorld();
        InstanceData& d = b.instances[slot];
        FillRows(m, d);
        d.color[0] = mr.color.x;
        d.color[1] = mr.color.y;
        d.color[2] = mr.color.z;
        d.color[3] = mr.color.w;
        d.params[0] = mr.spin ? kSpinSpeed : 0.0f;
        d.params[1] = std::fmod(static_cast<float>(o.id() % 1000) * 2.39996f, 6.2831853f);
        d.params[2] = b.highlight;
        d.params[3] = b.sharpness;
        const float scale = std::max(glm::length(Vec3(m[0])), glm::length(Vec3(m[2])));
        Shadow(Vec3(m[3]), mr.shadow ? b.mesh.radius * scale : 0.0f, b.shadows[slot]);
    }

    void PrepareCameras(World& world) {
        frame.mainPasses.clear();
        frame.mapPasses.clear();
        minimapWidgets.clear();
        std::stable_sort(cameraList.begin(), cameraList.end(),
                         [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
        const ScreenLayout screen = Screen(world);
        for (Camera* cam : cameraList) {
            CameraPass pass;
            const Widget* target = cam->display.get();
            if (target) {
                // A camera bound to a hidden widget draws nothing.
                if (target->destroyPending() || !target->gameObject().activeInHierarchy()) continue;
                const Rect r = WidgetPixelRect(*target, screen);
                pass.x = static_cast<int>(std::floor(r.x0));
                pass.w = static_cast<int>(std::ceil(r.x1)) - pass.x;
                pass.h = static_cast<int>(std::ceil(r.y1) - std::floor(r.y0));
                pass.y = frame.height - static_cast<int>(std::ceil(r.y1));
                if (pass.w <= 0 || pass.h <= 0) continue;
                pass.minimap = true;
            } else {
                pass.x = 0;
                pass.y = 0;
                pass.w = frame.width;
                pass.h = frame.height;
                pass.sky = frame.mainPasses.empty();
            }
            pass.clearColor = pass.minimap || frame.mainPasses.empty();
            pass.clear = cam->clearColor;
            const Transform& t = cam->transform();
            pass.eye = t.position();
            const float aspect = static_cast<float>(pass.w) / static_cast<float>(pass.h);
            // Broken camera numbers (zero, negative, not a number) fall back to sane ones.
            auto sane = [](float v, float lo, float hi, float fallback) {
                return std::isfinite(v) && v >= lo ? std::min(v, hi) : fallback;
            };
            const float nearClip = sane(cam->nearClip, 0.001f, 1e4f, 0.1f);
            const float farClip =
                std::max(sane(cam->farClip, 0.01f, 1e6f, 300.0f), nearClip + 0.01f);
            glm::mat4 proj;
            if (cam->orthographic) {
                const float hs = sane(cam->orthographicSize, 0.01f, 1e5f, 10.0f);
                proj = glm::orthoLH_NO(-hs * aspect, hs * aspect, -hs, hs, nearClip, farClip);
            } else {
                const float fov =
                    std::clamp(sane(cam->fieldOfView, 1.0f, 170.0f, 60.0f), 1.0f, 170.0f);
                proj = glm::perspectiveLH_NO(glm::radians(fov), aspect, nearClip, farClip);
            }
            const glm::mat4 view = glm::lookAtLH(pass.eye, pass.eye + t.forward(), t.up());
            pass.viewProj = proj * view;
            if (pass.minimap) {
                minimapWidgets.push_back({target, static_cast<int>(frame.mapPasses.size())});
                frame.mapPasses.push_back(pass);
            } else {
                frame.mainPasses.push_back(pass);
            }
        }
        stats->cameras = static_cast<int>(frame.mainPasses.size() + frame.mapPasses.size());
    }

    static ScreenLayout Screen(World& world) {
        ScreenLayout s = world.input().screen();
        return s;
    }

    // ---- Widgets -------------------------------------------------------------------------------

    void UiQuad(const Rect& r, const float uv[4], Vec4 color, UiMode mode, float radius,
                float ring = 0.0f, float radial = 1.0f, float textScale = 0.0f, float pad = 0.0f) {
        const float cx = (r.x0 + r.x1) * 0.5f, cy = (r.y0 + r.y1) * 0.5f;
        const float hw = r.width() * 0.5f, hh = r.height() * 0.5f;
        radius = std::clamp(radius, 0.0f, std::min(hw, hh));
        const float xs[2] = {r.x0 - pad, r.x1 + pad}, ys[2] = {r.y0 - pad, r.y1 + pad};
        const float us[2] = {uv[0], uv[2]}, vs[2] = {uv[1], uv[3]};
        auto byte = [](float v) {
            return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
        };
        const int order[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (auto [ix, iy] : order) {
            UiVertex v;
            v.pos[0] = xs[ix];
            v.pos[1] = ys[iy];
            v.uv[0] = us[ix];
            v.uv[1] = vs[iy];
            v.local[0] = xs[ix] - cx;
            v.local[1] = ys[iy] - cy;
            v.color[0] = byte(color.x);
            v.color[1] = byte(color.y);
            v.color[2] = byte(color.z);
            v.color[3] = byte(color.w);
            v.shape[0] = static_cast<float>(mode);
            v.shape[1] = hw;
            v.shape[2] = hh;
            v.shape[3] = radius;
            v.extra[0] = ring;
            v.extra[1] = radial;
            v.extra[2] = textScale;
            v.extra[3] = 0.0f;
            uiVerts.push_back(v);
        }
    }

    void UiRect(const Rect& r, Vec4 color, float radius, float ring = 0.0f, float radial = 1.0f) {
        if (color.w <= 0.0f || r.width() <= 0.0f || r.height() <= 0.0f) return;
        static const float kNoUv[4] = {0, 0, 0, 0};
        UiQuad(r, kNoUv, color, kUiRect, radius, ring, radial, 0.0f, 1.0f);
    }

    int PictureOf(const std::string& name) {
        auto it = pictureIndex.find(name);
        if (it != pictureIndex.end()) return it->second;
        if (warnedPictures.insert(name).second)
            LogWarning("render", "unknown picture '" + name + "': drawn as a placeholder");
        return placeholderPicture;
    }

    // A picture fitted (square) into `r`, optionally filled in part.
    void UiPicture(const Rect& r, const std::string& name, Vec4 tint, std::string_view fill,
                   float amount) {
        if (tint.w <= 0.0f) return;
        const int index = PictureOf(name);
        const float side = std::min(r.width(), r.height());
        if (side <= 0.0f) return;
        const float cx = (r.x0 + r.x1) * 0.5f, cy = (r.y0 + r.y1) * 0.5f;
        Rect box{cx - side * 0.5f, cy - side * 0.5f, cx + side * 0.5f, cy + side * 0.5f};
        const float aw = static_cast<float>(kPictureColumns * kPictureCell);
        const float ah = static_cast<float>(pictureRows * kPictureCell);
        float uv[4] = {static_cast<float>((index % kPictureColumns) * kPictureCell) / aw,
                       static_cast<float>((index / kPictureColumns) * kPictureCell) / ah, 0, 0};
        uv[2] = uv[0] + kPictureCell / aw;
        uv[3] = uv[1] + kPictureCell / ah;
        amount = std::clamp(std::isfinite(amount) ? amount : 1.0f, 0.0f, 1.0f);
        float radial = 1.0f;
        if (fill == "horizontal") {
            box.x1 = box.x0 + side * amount;
            uv[2] = uv[0] + (uv[2] - uv[0]) * amount;
        } else if (fill == "vertical") {
            box.y0 = box.y1 - side * amount;
            uv[1] = uv[3] - (uv[3] - uv[1]) * amount;
        } else if (fill == "radial") {
            radial = amount;
        }
        if (box.width() <= 0.0f || box.height() <= 0.0f) return;
        UiQuad(box, uv, tint, kUiPicture, 0.0f, 0.0f, radial);
    }

    void UiText(const std::string& text, float pixelSize, const Rect& box, TextAlign align,
                bool useBold, Vec4 color) {
        Font& font = useBold && bold.loaded() ? bold : regular;
        if (!font.loaded() || text.empty() || color.w <= 0.0f || !(pixelSize > 0.5f)) return;
        glyphs.clear();
        font.Layout(text, pixelSize, box, align, glyphs);
        const float distanceScale = 255.0f / Font::kDistanceScale * pixelSize / Font::kBakeSize;
        // Light text gets a soft drop shadow so it reads over the bright arena.
        if (Luminance(color) > 0.55f) {
            const float off = std::max(1.0f, pixelSize * 0.06f);
            const Vec4 shade{0.05f, 0.07f, 0.15f, 0.45f * color.w};
            for (const GlyphQuad& g : glyphs) {
                const float uv[4] = {g.u0, g.v0, g.u1, g.v1};
                UiQuad({g.x0, g.y0 + off, g.x1, g.y1 + off}, uv, shade, kUiGlyph, 0, 0, 1,
                       distanceScale * 0.6f);
            }
        }
        for (const GlyphQuad& g : glyphs) {
            const float uv[4] = {g.u0, g.v0, g.u1, g.v1};
            UiQuad({g.x0, g.y0, g.x1, g.y1}, uv, color, kUiGlyph, 0, 0, 1, distanceScale);
        }
    }

    void DrawWidget(const Widget& w, const ScreenLayout& screen, int& minimapPass) {
        const float scale = screen.Scale();
        Rect r = WidgetPixelRect(w, screen);
        const float radius = w.cornerRadius * scale;
        minimapPass = -1;
        for (auto& [widget, pass] : minimapWidgets)
            if (widget == &w) minimapPass = pass;
        const std::type_info& type = typeid(w);
        if (minimapPass >= 0) return;  // its camera's view, then its frame, come next
        if (type == typeid(Panel) || type == typeid(Widget)) {
            UiRect(r, w.color, radius);
        } else if (type == typeid(Image)) {
            const auto& img = static_cast<const Image&>(w);
            if (img.picture.empty()) {
                float amount =
                    std::clamp(std::isfinite(img.fillAmount) ? img.fillAmount : 1.0f, 0.0f, 1.0f);
                Rect f = r;
                float radial = 1.0f;
                if (img.fill == "horizontal") f.x1 = f.x0 + r.width() * amount;
                if (img.fill == "vertical") f.y0 = f.y1 - r.height() * amount;
                if (img.fill == "radial") radial = amount;
                UiRect(f, w.color, radius, 0.0f, radial);
            } else {
                UiPicture(r, img.picture, w.color, img.fill, img.fillAmount);
            }
        } else if (type == typeid(TextLabel)) {
            const auto& label = static_cast<const TextLabel&>(w);
            UiText(label.text, label.fontSize * scale, r, ParseTextAlign(label.align), label.bold,
                   w.color);
        } else if (type == typeid(Button)) {
            DrawButton(static_cast<const Button&>(w), r, radius, scale);
        } else {
            UiRect(r, w.color, radius);
        }
    }

    void DrawButton(const Button& b, Rect r, float radius, float scale) {
        Vec4 face = b.color;
        if (!b.interactable) {
            const float l = Luminance(face);
            const Vec3 grey(0.35f + 0.45f * l);
            face = Vec4(glm::mix(Vec3(face), grey, 0.85f), face.w * 0.75f);
        }
        const bool pressed = b.pressed() && b.interactable;
        const float lip = std::clamp(r.height() * 0.06f, 2.0f, 8.0f * std::max(scale, 0.5f));
        if (pressed) {
            r.y0 += lip;
            r.y1 += lip;
            face = Vec4(Vec3(face) * 0.8f, face.w);
        }
        if (face.w > 0.01f) {
            if (!pressed)
                UiRect({r.x0, r.y0 + lip, r.x1, r.y1 + lip}, Vec4(Vec3(face) * 0.62f, face.w),
                       radius);
            UiRect(r, face, radius);
            // A light band on the upper half: the glossy casual look.
            UiRect({r.x0 + 2, r.y0 + 2, r.x1 - 2, r.y0 + r.height() * 0.45f},
                   Vec4(1, 1, 1, 0.12f * face.w), std::max(0.0f, radius - 2));
        }
        const Vec4 tint = b.interactable ? Vec4(1.0f) : Vec4(0.75f, 0.75f, 0.75f, 0.6f);
        Rect textBox = r;
        if (!b.picture.empty()) {
            if (b.label.empty()) {
                const float side = std::min(r.width(), r.height()) * 0.7f;
                const float cx = (r.x0 + r.x1) * 0.5f, cy = (r.y0 + r.y1) * 0.5f;
                UiPicture({cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2}, b.picture,
                          tint, "none", 1.0f);
            } else {
                const float side = r.height() * 0.7f;
                const float x0 = r.x0 + r.height() * 0.15f, cy = (r.y0 + r.y1) * 0.5f;
                UiPicture({x0, cy - side / 2, x0 + side, cy + side / 2}, b.picture, tint, "none",
                          1.0f);
                textBox.x0 = x0 + side;
            }
        }
        if (!b.label.empty()) {
            Vec4 ink = face.w > 0.1f && Luminance(face) > 0.62f ? Vec4(0.13f, 0.16f, 0.24f, 1.0f)
                                                                : Vec4(1.0f);
            if (!b.interactable) ink.w = 0.7f;
            UiText(b.label, b.fontSize * scale, textBox, TextAlign::Center, true, ink);
        }
    }

    void PrepareWidgets(World& world) {
        const ScreenLayout screen = Screen(world);
        CollectWidgets(world, widgets);
        uiVerts.clear();
        frame.ui.clear();
        UiSegment seg;
        for (Widget* w : widgets) {
            int minimapPass = -1;
            DrawWidget(*w, screen, minimapPass);
            if (minimapPass >= 0) {
                seg.quads = uiVerts.size() / 4 - seg.firstQuad;
                seg.minimapAfter = minimapPass;
                frame.ui.push_back(seg);
                seg = UiSegment{};
                seg.firstQuad = uiVerts.size() / 4;
                // The frame around the map, drawn over its edge.
                const Rect r = WidgetPixelRect(*w, screen);
                const float s = screen.Scale();
                UiRect(r, w->color, w->cornerRadius * s, std::max(2.0f, 4.0f * s));
            }
        }
        seg.quads = uiVerts.size() / 4 - seg.firstQuad;
        frame.ui.push_back(seg);
        stats->widgets = static_cast<int>(widgets.size());

        // Upload vertices, and grow the shared quad index list when needed.
        const size_t quads = uiVerts.size() / 4;
        EnsureCapacity(uiVbo, uiCapacity, uiVerts.size() * sizeof(UiVertex));
        if (!uiVerts.empty()) {
            glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
            glBufferSubData(GL_ARRAY_BUFFER, 0,
                            static_cast<GLsizeiptr>(uiVerts.size() * sizeof(UiVertex)),
                            uiVerts.data());
        }
        if (quads > uiIndexQuads) {
            uiIndexQuads = std::max<size_t>(quads, uiIndexQuads * 2 + 64);
            std::vector<uint32_t> idx;
            idx.reserve(uiIndexQuads * 6);
            for (uint32_t q = 0; q < uiIndexQuads; ++q)
                for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(q * 4 + k);
            glBindVertexArray(uiVao);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                         GL_STATIC_DRAW);
            glBindVertexArray(0);
        }
        if (glyphAtlas.version != glyphVersion) {
            glyphVersion = glyphAtlas.version;
            glBindTexture(GL_TEXTURE_2D, glyphTex);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, glyphAtlas.width, glyphAtlas.height, GL_RED,
                            GL_UNSIGNED_BYTE, glyphAtlas.pixels.data());
        }
    }

    void PrepareNav(World& world, bool on) {
        frame.nav = on && !frame.mainPasses.empty();
        frame.navTriangleVerts = frame.navLineVerts = 0;
        if (!frame.nav) return;
        navTris.clear();
        world.nav().DebugTriangles(navTris);
        navPaths.clear();
        world.nav().DebugPaths(navPaths);
        navVerts.clear();
        for (const Vec3& p : navTris) navVerts.push_back(p + Vec3(0, 0.04f, 0));
        frame.navTriangleVerts = navVerts.size() - navVerts.size() % 3;
        navVerts.resize(frame.navTriangleVerts);
        for (const auto& path : navPaths)
            for (size_t i = 1; i < path.size(); ++i) {
                navVerts.push_back(path[i - 1] + Vec3(0, 0.12f, 0));
                navVerts.push_back(path[i] + Vec3(0, 0.12f, 0));
            }
        frame.navLineVerts = navVerts.size() - frame.navTriangleVerts;
        EnsureCapacity(navVbo, navCapacity, navVerts.size() * sizeof(Vec3));
        if (!navVerts.empty()) {
            glBindBuffer(GL_ARRAY_BUFFER, navVbo);
            glBufferSubData(GL_ARRAY_BUFFER, 0,
                            static_cast<GLsizeiptr>(navVerts.size() * sizeof(Vec3)),
                            navVerts.data());
        }
    }

    // =========================================================================================
    // Drawing the prepared frame.
    // =========================================================================================
    void Execute() {
        if (!frame.valid) return;
        RenderStats& s = *stats;
        s.drawCalls = 0;
        s.meshInstances = 0;
        s.characters = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, frame.width, frame.height);
        glDepthMask(GL_TRUE);
        if (frame.mainPasses.empty()) {
            // No camera (a menu): the sky colour behind the widgets.
            CameraPass bg;
            bg.w = frame.width;
            bg.h = frame.height;
            bg.clear = frame.background;
            bg.sky = true;
            Clear(bg);
            DrawSky(bg);
        }
        for (const CameraPass& pass : frame.mainPasses) DrawPass(pass, true);
        for (const UiSegment& seg : frame.ui) {
            DrawUi(seg);
            if (seg.minimapAfter >= 0 &&
                seg.minimapAfter < static_cast<int>(frame.mapPasses.size()))
                DrawPass(frame.mapPasses[static_cast<size_t>(seg.minimapAfter)], false);
        }
        glBindVertexArray(0);
    }

    void Clear(const CameraPass& pass) {
        glDepthMask(GL_TRUE);
        if (pass.clearColor || pass.sky) {
            glClearColor(pass.clear.x, pass.clear.y, pass.clear.z, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
    }

    // The background gradient, drawn at the far plane after the opaque scene so that only the
    // pixels nothing covers pay for it.
    void DrawSky(const CameraPass& pass) {
        const Vec3 c(pass.clear);
        const Vec3 top = c * 0.78f;
        const Vec3 bottom = glm::mix(c, Vec3(1.0f), 0.5f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(sky.id);
        glUniform3fv(sky.top, 1, glm::value_ptr(top));
        glUniform3fv(sky.bottom, 1, glm::value_ptr(bottom));
        glBindVertexArray(skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats->drawCalls;
        glDepthMask(GL_TRUE);
    }

    void SetCommon(const Program& p, const CameraPass& pass) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(pass.viewProj));
        if (p.time >= 0) glUniform1f(p.time, frame.time);
        if (p.lightDir >= 0) glUniform3fv(p.lightDir, 1, glm::value_ptr(kLightDir));
        if (p.camPos >= 0) glUniform3fv(p.camPos, 1, glm::value_ptr(pass.eye));
    }

    void DrawPass(const CameraPass& pass, bool main) {
        RenderStats& s = *stats;
        glViewport(pass.x, pass.y, pass.w, pass.h);
        if (pass.minimap) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(pass.x, pass.y, pass.w, pass.h);
        }
        glDepthMask(GL_TRUE);
        Clear(pass);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Meshes wind counter-clockwise in world axes; the left-handed view mirrors that.
        glFrontFace(GL_CW);

        // Near things first, the big floor last, so hidden floor pixels are never shaded.
        SetCommon(lit, pass);
        for (const Batch& b : batches) {
            if (!b.count || (pass.minimap && b.markerOnMinimap)) continue;
            glBindVertexArray(b.vao);
            glDrawElementsInstanced(GL_TRIANGLES, b.mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                    static_cast<GLsizei>(b.count));
            ++s.drawCalls;
            s.meshInstances += static_cast<int>(b.count);
        }
        if (pass.minimap) {
            // Thousands of pickups are a few pixels each on the map: flat dots say as much
            // at a tenth of the triangles.
            glDisable(GL_CULL_FACE);
            SetCommon(marker, pass);
            for (const Batch& b : batches) {
                if (!b.count || !b.markerOnMinimap) continue;
                glBindVertexArray(b.markerVao);
                glDrawElementsInstanced(GL_TRIANGLES, shadowQuad.indexCount, GL_UNSIGNED_SHORT,
                                        nullptr, static_cast<GLsizei>(b.count));
                ++s.drawCalls;
                s.meshInstances += static_cast<int>(b.count);
            }
            glEnable(GL_CULL_FACE);
        }
        if (!frame.characters.empty()) {
            SetCommon(character, pass);
            for (const CharacterDraw& c : frame.characters) {
                glUniformMatrix4fv(character.model, 1, GL_FALSE, glm::value_ptr(c.model));
                glUniformMatrix4fv(character.parts, kCharacterParts, GL_FALSE,
                                   glm::value_ptr(c.pose[0]));
                glUniform4fv(character.tint, 1, glm::value_ptr(c.tint));
                glBindVertexArray(characterVaos[static_cast<size_t>(c.kind)]);
                glDrawElements(GL_TRIANGLES,
                               characterMeshes[static_cast<size_t>(c.kind)].indexCount,
                               GL_UNSIGNED_SHORT, nullptr);
                ++s.drawCalls;
                ++s.characters;
            }
        }
        if (blocks.count) {
            SetCommon(block, pass);
            glBindVertexArray(blocks.vao);
            glDrawElementsInstanced(GL_TRIANGLES, blocks.mesh.indexCount, GL_UNSIGNED_SHORT,
                                    nullptr, static_cast<GLsizei>(blocks.count));
            ++s.drawCalls;
        }
        if (pass.sky) DrawSky(pass);

        // See-through layers: shadows on the ground, then bursts.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        SetCommon(shadow, pass);
        for (const Batch& b : batches) {
            if (!b.count || pass.minimap) continue;  // seen from above they hide under their dots
            glBindVertexArray(b.shadowVao);
            glDrawElementsInstanced(GL_TRIANGLES, shadowQuad.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                    static_cast<GLsizei>(b.count));
            ++s.drawCalls;
        }
        if (!characterShadows.items.empty() && !pass.minimap) {
            glBindVertexArray(characterShadows.vao);
            glDrawElementsInstanced(GL_TRIANGLES, shadowQuad.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                    static_cast<GLsizei>(characterShadows.items.size()));
            ++s.drawCalls;
        }
        SetCommon(burst, pass);
        for (int i = 0; i < 2; ++i) {
            if (bursts[i].items.empty()) continue;
            glBindVertexArray(bursts[i].vao);
            glDrawElementsInstanced(GL_TRIANGLES, burstMeshes[i].indexCount, GL_UNSIGNED_SHORT,
                                    nullptr, static_cast<GLsizei>(bursts[i].items.size()));
            ++s.drawCalls;
        }
        if (main && frame.nav && (frame.navTriangleVerts || frame.navLineVerts)) {
            SetCommon(flat, pass);
            glBindVertexArray(navVao);
            if (frame.navTriangleVerts) {
                glUniform4f(flat.color, 0.1f, 0.45f, 1.0f, 0.35f);
                glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(frame.navTriangleVerts));
                ++s.drawCalls;
            }
            if (frame.navLineVerts) {
                glDisable(GL_DEPTH_TEST);
                glUniform4f(flat.color, 1.0f, 0.25f, 0.2f, 0.95f);
                glDrawArrays(GL_LINES, static_cast<GLint>(frame.navTriangleVerts),
                             static_cast<GLsizei>(frame.navLineVerts));
                ++s.drawCalls;
            }
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, frame.width, frame.height);
    }

    void DrawUi(const UiSegment& seg) {
        if (!seg.quads) return;
        glViewport(0, 0, frame.width, frame.height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);  // y points down on screen, which turns the winding over
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(ui.id);
        glUniform2f(ui.screen, static_cast<float>(frame.width), static_cast<float>(frame.height));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, pictureTex);
        glUniform1i(ui.pictures, 0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, glyphTex);
        glUniform1i(ui.glyphs, 1);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(uiVao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(seg.quads * 6), GL_UNSIGNED_INT,
                       Offset(seg.firstQuad * 6 * sizeof(uint32_t)));
        ++stats->drawCalls;
        glDisable(GL_BLEND);
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) { impl_->stats = &stats_; }
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(GlFlavour flavour, std::string* error) { return impl_->Init(flavour, error); }

void GlRenderer::Render(World& world, Vec2 pixels) {
    if (pixels.x < 1.0f || pixels.y < 1.0f) return;
    impl_->Prepare(world, pixels, navDebug_);
    impl_->Execute();
}

void GlRenderer::Redraw() { impl_->Execute(); }

}  // namespace glint
