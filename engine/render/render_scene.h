#pragma once
// The renderer's front end: a world's draw lists, kept up to date as mesh, block and camera
// components are created, shown, hidden, moved, changed and destroyed (they report themselves,
// render_components.h), and turned each frame into a FramePlan for the back end.
//
// What is kept: one instance batch per solid mesh (an object keeps its slot until it leaves;
// only the slots of objects that moved or changed are rebuilt and uploaded), the arena's blocks
// and the ground their walkable tops make for blob shadows, the posed meshes and bursts (drawn
// anew each frame, as they animate), the cameras, and the scene's look (scene_look.h: made when
// a scene is first drawn, with its props' batches and the shade map of its blocks, made again
// only when blocks change). A frame in which nothing moved costs a look at each list, not at
// each object.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/render/frame_plan.h"
#include "engine/render/render_components.h"
#include "engine/render/scene_look.h"
#include "engine/render/ui_builder.h"
#include "engine/scene/world.h"

namespace glint {

class RenderScene : public WorldSystem {
public:
    explicit RenderScene(World& world);

    // ---- Reported by the components ------------------------------------------------------
    void Add(MeshRenderer& r);
    void Remove(MeshRenderer& r);
    void Changed(MeshRenderer& r);  // moved, or colour, shadow or spin changed
    void Add(Block& b);
    void Remove(Block& b);
    void Changed(Block& b);
    void Add(Camera& c);
    void Remove(Camera& c);

    // ---- The arena's blocks, for geometry queries ----------------------------------------
    struct BlockBox {
        glm::mat4 toLocal{1.0f};  // world to the block's unit cube (-0.5..0.5)
        Vec3 lo{0.0f}, hi{0.0f};  // world bounds
        const Block* block = nullptr;
    };
    // The shown blocks' boxes, brought up to date.
    const std::vector<BlockBox>& BlockBoxes();
    // The boxes that may meet the world-space box [lo, hi], each once (found through a grid
    // on the ground plane: a camera's many segment tests a frame look at the blocks near
    // them, not at every block of a large level).
    void BlocksNear(Vec3 lo, Vec3 hi, std::vector<const BlockBox*>& out);

    // ---- One frame -----------------------------------------------------------------------
    struct Inputs {
        Vec2 pixels{1280.0f, 720.0f};
        bool navDebug = false;
        UiArt* art = nullptr;  // null: no widgets are planned
    };
    // Brings the batches up to date (their `uploads` list what changed since the last call)
    // and plans the frame.
    void Prepare(const Inputs& in, FramePlan& plan, RenderStats& stats);
    // Index 0 is the blocks' batch, then one per solid mesh (and one per mesh of the look's
    // props).
    const std::vector<InstanceBatch>& batches() const { return data_; }
    // The look of the scene drawn last (scene_look.h), made when the scene was first drawn,
    // and the shade its blocks cast.
    const SceneLook& look() const { return look_; }
    const ShadeMap& shadeMap() const { return shade_; }

    // A new scene: its look is made when it is first drawn.
    void CommitScene() override { lookPending_ = true; }
    // Instances waiting for the next Prepare to rebuild them (with repeats); stays within the
    // batches' sizes however long nobody draws.
    size_t PendingRebuilds() const;
    uint64_t id() const { return id_; }

private:
    enum List { kSolid = 0, kPosed, kBurst, kBlock, kSpent };
    struct Ground {
        Vec3 center;
        glm::mat3 toLocal;
        Vec3 half;
        Vec3 up;  // the top face's normal
    };
    // Members and change flags of one batch; its instances are data_[batch].
    struct Kept {
        std::vector<Component*> members;
        std::vector<uint8_t> dirtyFlags;
        std::vector<uint32_t> dirty;
        int mesh = -1;
        // The look's props: instances of no component, placed with the look, one batch for each
        // mesh and sector round the arena, with the world bounds of its props, so that views
        // skip the sectors they do not see.
        bool props = false;
        int sector = 0;
        Vec3 lo{0.0f}, hi{0.0f};
    };
    struct Burst {
        MeshRenderer* renderer;
        double born;
    };

    int BatchFor(int mesh);
    void Insert(int batch, Component& c, DrawSlot& slot);
    void Erase(DrawSlot& slot);
    void MarkDirty(int batch, uint32_t index);
    void MarkAllDirty();  // every solid mesh and block
    void MakeLook();
    void BuildShade();
    void PlaceProps();
    int PropBatch(int mesh, int sector);
    void CountPatterns();
    void FillLookUniforms(FramePlan& plan) const;
    void RebuildGrounds();
    void RebuildDirty(int batch, RenderStats& stats);
    void FillSolid(const MeshRenderer& r, InstanceData& d, ShadowData& s) const;
    void FillBlock(const Block& b, InstanceData& d) const;
    bool GroundBelow(Vec3 p, float& y) const;
    void Shadow(Vec3 at, float radius, ShadowData& s) const;
    void ShadowOn(Vec3 at, float radius, float ground, ShadowData& s) const;
    void PlanPosedAndBursts(FramePlan& plan);
    void PlanViews(const ScreenLayout& screen, FramePlan& plan);
    void PlanNav(FramePlan& plan);

    World& world_;
    uint64_t id_;
    uint64_t serial_ = 0;
    bool navDebug_ = false;
    std::vector<InstanceBatch> data_;
    std::vector<Kept> kept_;
    std::vector<int> batchOfMesh_;  // by library index, -1: none yet
    std::vector<MeshRenderer*> posed_;
    std::vector<Burst> bursts_;
    std::vector<Camera*> cameras_;
    std::vector<Ground> grounds_;
    uint64_t groundSignature_ = 0;
    bool groundsDirty_ = true;
    std::vector<BlockBox> boxes_;
    std::unordered_map<uint64_t, std::vector<uint32_t>> boxGrid_;  // box indices by cell
    std::vector<uint32_t> bigBoxes_;                               // those over many cells
    std::vector<uint32_t> boxSeen_;                                // BlocksNear's marks
    uint32_t boxVisit_ = 0;
    bool boxesDirty_ = true;
    SceneLook look_;
    bool lookPending_ = true;
    ShadeMap shade_;
    Vec4 landHole_{0.0f};  // LandHoleOf the blocks, made with the shade map
    bool shadeDirty_ = false;
    std::vector<int> propBatches_;
    uint32_t blockPatterns_ = 0;
    InstanceData groundInstance_{};
    std::unordered_set<std::string> warnedMeshes_;
    UiBuilder ui_;
    std::vector<Widget*> widgets_;
    std::vector<std::pair<const Widget*, int>> maps_;
};

}  // namespace glint
