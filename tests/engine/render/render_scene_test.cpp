// The renderer's front end without a window: what is drawn follows objects as they are created,
// shown, hidden, moved, changed and destroyed, and a frame rebuilds only what changed.
#include "engine/render/render_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/world.h"
#include "engine/ui/widgets.h"
#include "support/harness.h"

namespace glint::test {
namespace {

// The test's own meshes: a solid one shown as dots on maps, a posable one whose pose lifts its
// first part by the state time, and a burst of a second.
void RegisterTestMeshes() {
    static bool done = [] {
        RegisterMesh("test gem", [] {
            MeshAsset a;
            MeshBuilder(a.mesh).Box(Vec3(0.0f), Vec3(0.2f));
            a.mesh.radius = 0.4f;
            a.material.onMap = MapStyle::Dot;
            return a;
        });
        RegisterMesh("test block", [] {
            MeshAsset a;
            MeshBuilder(a.mesh).Box(Vec3(0.0f), Vec3(0.5f));
            return a;
        });
        RegisterMesh("test figure", [] {
            MeshAsset a;
            MeshBuilder(a.mesh).Box(Vec3(0.0f), Vec3(0.3f));
            a.material.effect = MeshEffect::Posed;
            a.pose = [](std::string_view state, float t, MeshPose& out) {
                out[0] = Translate({0, state == "Running" ? 10.0f + t : t, 0});
            };
            return a;
        });
        RegisterMesh("test burst", [] {
            MeshAsset a;
            MeshBuilder(a.mesh).Box(Vec3(0.0f), Vec3(0.05f));
            a.material.effect = MeshEffect::Burst;
            a.material.burstSeconds = 1.0f;
            return a;
        });
        return true;
    }();
    (void)done;
}

std::string Gem(const std::string& name, Vec3 at, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(at.x) + ", " +
           std::to_string(at.y) + ", " + std::to_string(at.z) + "]" + extra +
           R"(, "components": [{"type": "MeshRenderer", "mesh": "test gem"}]})";
}

class RenderSceneTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestMeshes(); }

    void Load(const std::vector<std::string>& objects) {
        std::string list = R"({"name": "Floor", "position": [0, -0.5, 0], "components": [
            {"type": "Block", "size": [40, 1, 40], "walkable": true}]})";
        for (const std::string& o : objects) list += "," + o;
        h.LoadText(R"({"navigation": false, "objects": [)" + list + "]}");
        h.Step();
    }
    RenderScene& scene() { return h.world().System<RenderScene>(); }
    const InstanceBatch& Batch(const char* mesh) {
        for (const InstanceBatch& b : scene().batches())
            if (b.mesh == FindMesh(mesh)) return b;
        static const InstanceBatch none;
        return none;
    }
    void Frame() { scene().Prepare(in, plan, stats); }
    // Where the batch's instances stand, sorted.
    std::vector<Vec3> Positions(const char* mesh) {
        std::vector<Vec3> out;
        for (const InstanceData& d : Batch(mesh).instances)
            out.push_back({d.row[0][3], d.row[1][3], d.row[2][3]});
        std::sort(out.begin(), out.end(), [](Vec3 a, Vec3 b) { return a.x < b.x; });
        return out;
    }

    Harness h;
    RenderScene::Inputs in;
    FramePlan plan;
    RenderStats stats;
};

TEST_F(RenderSceneTest, AStillSceneRebuildsNothingAndAMoveRebuildsOnlyThatObject) {
    std::vector<std::string> gems;
    for (int i = 0; i < 50; ++i) gems.push_back(Gem("G" + std::to_string(i), {i * 1.0f, 1, 0}));
    gems.push_back(R"({"name": "Parent", "position": [0, 0, 5], "children": [)" +
                   Gem("Child", {1, 1, 0}) + "]}");
    Load(gems);
    Frame();
    EXPECT_EQ(stats.instancesUpdated, 52) << "the first frame builds every block and gem";
    EXPECT_EQ(Batch("test gem").count(), 51u);
    Frame();
    EXPECT_EQ(stats.instancesUpdated, 0);
    EXPECT_TRUE(Batch("test gem").uploads.empty());

    h.Object("G7").transform().SetPosition({7, 3, 0});
    h.Object("G7").transform().SetPosition({7, 4, 0});  // twice in a frame: rebuilt once
    Frame();
    EXPECT_EQ(stats.instancesUpdated, 1);
    ASSERT_EQ(Batch("test gem").uploads.size(), 1u);
    const auto [begin, end] = Batch("test gem").uploads[0];
    EXPECT_EQ(end - begin, 1u);
    EXPECT_EQ(Batch("test gem").instances[begin].row[1][3], 4.0f);

    // A parent's move moves what hangs below it.
    h.Object("Parent").transform().SetPosition({0, 0, 9});
    Frame();
    EXPECT_EQ(stats.instancesUpdated, 1);
    const std::vector<Vec3> at = Positions("test gem");
    EXPECT_NE(std::find(at.begin(), at.end(), Vec3(1, 1, 9)), at.end());
}

// A still screen is the same picture frame after frame (so nothing is drawn); a move, a
// changed colour, or the clock moving under spinning meshes is a new one. Paused, the clock
// stands and the picture stays.
TEST_F(RenderSceneTest, AStillFrameIsTheSamePictureAndAnyChangeIsANewOne) {
    Load({Gem("Gem", {1, 1, 0}),
          R"({"name": "Main", "position": [0, 5, -10], "components": [{"type": "Camera"}]})"});
    Frame();
    FramePlan shown = plan;
    auto same = [&] {
        Frame();
        const bool s = SamePicture(shown, plan, scene().batches());
        shown = plan;
        return s;
    };
    EXPECT_TRUE(same());
    h.world().SetTimeScale(0.0f);
    h.Step(3);
    EXPECT_TRUE(same()) << "paused: the clock stands";
    h.Object("Gem").transform().SetPosition({1, 2, 0});
    EXPECT_FALSE(same()) << "moved";
    EXPECT_TRUE(same());
    h.Object("Main").transform().SetPosition({0, 6, -10});
    EXPECT_FALSE(same()) << "the camera moved";
    h.Object("Gem").GetComponent<MeshRenderer>()->SetColor(Vec4(1, 0, 0, 1));
    EXPECT_FALSE(same()) << "recoloured";
    h.world().SetTimeScale(1.0f);
    h.Step();
    EXPECT_FALSE(same()) << "the clock moved under a drawn mesh";
    h.Object("Gem").SetActive(false);
    EXPECT_FALSE(same()) << "hidden";
}

TEST_F(RenderSceneTest, HiddenAndDestroyedObjectsLeaveAndTheBatchStaysTrue) {
    Load({Gem("A", {1, 1, 0}), Gem("B", {2, 1, 0}), Gem("C", {3, 1, 0}),
          Gem("Hidden", {4, 1, 0}, R"(, "shown": false)")});
    Frame();
    EXPECT_EQ(Batch("test gem").count(), 3u) << "created hidden: not drawn";
    h.Object("Hidden").SetActive(true);
    h.Object("A").SetActive(false);
    Frame();
    EXPECT_EQ(Positions("test gem"), (std::vector<Vec3>{{2, 1, 0}, {3, 1, 0}, {4, 1, 0}}));
    // Destroying the first slot moves the last into it; moving that one afterwards must
    // change its own instance, not a stale one.
    h.world().Destroy(&h.Object("B"));
    h.Step();
    h.Object("Hidden").transform().SetPosition({4, 5, 0});
    Frame();
    EXPECT_EQ(Positions("test gem"), (std::vector<Vec3>{{3, 1, 0}, {4, 5, 0}}));
    // A renderer destroyed alone leaves too; the object stays.
    h.world().Destroy(h.Object("C").GetComponent<MeshRenderer>());
    h.Step();
    Frame();
    EXPECT_EQ(Positions("test gem"), (std::vector<Vec3>{{4, 5, 0}}));
}

// A headless run never draws: gems that come and go by the thousand (a bot playing level after
// level) must not pile up in the list of instances waiting for a rebuild.
TEST_F(RenderSceneTest, WithNobodyDrawingTheRebuildListStaysWithinTheBatch) {
    std::vector<std::string> gems;
    for (int i = 0; i < 20; ++i) gems.push_back(Gem("G" + std::to_string(i), {float(i), 1, 0}));
    for (int round = 0; round < 300; ++round) {
        Load(gems);
        h.world().Destroy(&h.Object("G" + std::to_string(round % 20)));
        h.Step();
    }
    EXPECT_LE(scene().PendingRebuilds(), 2u * (20 + 1) + 2u * 64u);  // two batches: blocks, gems
    Frame();
    EXPECT_EQ(Batch("test gem").count(), 19u);
}

TEST_F(RenderSceneTest, SettersReachTheDrawListsAndAnUnknownMeshDrawsThePlaceholder) {
    Load({Gem("A", {1, 1, 0}), R"({"name": "Odd", "components": [
        {"type": "MeshRenderer", "mesh": "no such mesh"}]})"});
    Frame();
    EXPECT_EQ(scene().batches()[1].mesh, FindMesh("test gem"));
    bool placeholder = false;
    for (const InstanceBatch& b : scene().batches())
        placeholder = placeholder || (b.mesh == kPlaceholderMesh && b.count() == 1);
    EXPECT_TRUE(placeholder);

    MeshRenderer& r = h.Get<MeshRenderer>("A");
    r.SetColor({1, 0, 0, 1});
    Frame();
    EXPECT_EQ(stats.instancesUpdated, 1);
    EXPECT_EQ(Batch("test gem").instances[0].color[1], 0.0f);
    r.SetSpin(true);
    Frame();
    EXPECT_GT(Batch("test gem").instances[0].params[0], 0.0f);
    // Another mesh, of another kind: it moves from the batch to the posed draws.
    r.SetMesh("test figure");
    Frame();
    EXPECT_EQ(Batch("test gem").count(), 0u);
    EXPECT_EQ(plan.posed.size(), 1u);
}

TEST_F(RenderSceneTest, ShadowsFindTheGroundAndFollowItWhenItMoves) {
    Load({Gem("A", {1, 2, 0}), Gem("Off", {100, 2, 0})});
    Frame();
    const InstanceBatch& b = Batch("test gem");
    auto shadowOf = [&](float x) {
        for (uint32_t i = 0; i < b.count(); ++i)
            if (b.instances[i].row[0][3] == x) return b.shadows[i];
        return ShadowData{};
    };
    EXPECT_NEAR(shadowOf(1).spot[1], 0.0f, 0.05f) << "on the floor's top";
    EXPECT_GT(shadowOf(1).shade[0], 0.0f);
    EXPECT_EQ(shadowOf(100).shade[0], 0.0f) << "no ground under it: no shadow";
    // The floor rises: every shadow finds it again, though no gem moved.
    h.Object("Floor").transform().SetPosition({0, 0.5f, 0});
    Frame();
    EXPECT_EQ(stats.instancesUpdated, 3);  // the floor and both gems
    EXPECT_NEAR(shadowOf(1).spot[1], 1.0f, 0.05f);
}

TEST_F(RenderSceneTest, PosedMeshesTakeTheirAnimatorsPoseAndBurstsFadeAfterTheirLifetime) {
    Load({R"({"name": "Runner", "components": [
            {"type": "Animator", "defaultState": "Running"},
            {"type": "MeshRenderer", "mesh": "test figure"}]})",
          R"({"name": "Stander", "components": [{"type": "MeshRenderer", "mesh": "test figure"}]})",
          R"({"name": "Pop", "components": [{"type": "MeshRenderer", "mesh": "test burst"}]})"});
    Frame();
    ASSERT_EQ(plan.posed.size(), 2u);
    std::vector<float> lifts = {plan.posed[0].pose[0][3].y, plan.posed[1].pose[0][3].y};
    std::sort(lifts.begin(), lifts.end());
    EXPECT_LT(lifts[0], 10.0f) << "no animator: posed as Idle";
    EXPECT_GE(lifts[1], 10.0f) << "the animator's state";
    EXPECT_EQ(plan.posed[0].pose[5], glm::mat4(1.0f)) << "parts the pose leaves are still";
    ASSERT_EQ(plan.bursts.size(), 1u);
    const float born = plan.bursts[0].instances[0].params[0];
    h.StepSeconds(0.5);
    Frame();
    EXPECT_NEAR(plan.bursts[0].instances[0].params[0] - born, 0.5f, 0.02f);
    EXPECT_EQ(plan.bursts[0].instances[0].params[1], 1.0f);
    h.StepSeconds(0.6);
    Frame();
    EXPECT_TRUE(plan.bursts.empty()) << "spent";
    // Shown again, it bursts again.
    h.Object("Pop").SetActive(false);
    h.Object("Pop").SetActive(true);
    Frame();
    EXPECT_EQ(plan.bursts.size(), 1u);
}

TEST_F(RenderSceneTest, CamerasBecomeViewsInDepthOrderAndMapsDrawDotsIntoTheirWidget) {
    Load({Gem("A", {0, 1, 0}),
          R"({"name": "Map", "components": [{"type": "Image", "anchorMin": [1, 0],
              "anchorMax": [1, 0], "pivot": [1, 0], "position": [-20, 20], "size": [200, 200]}]})",
          R"({"name": "Top", "position": [0, 30, 0], "rotation": [90, 0, 0], "components": [
              {"type": "Camera", "orthographic": true, "display": "Map", "depth": 1}]})",
          R"({"name": "Over", "position": [0, 5, -10], "components": [
              {"type": "Camera", "depth": 5, "clearColor": "#ff0000"}]})",
          R"({"name": "Main", "position": [0, 5, -10], "components": [{"type": "Camera"}]})"});
    Frame();
    ASSERT_EQ(plan.mainViews.size(), 2u);
    ASSERT_EQ(plan.mapViews.size(), 1u);
    EXPECT_TRUE(plan.mainViews[0].clearColor) << "the lowest depth clears";
    EXPECT_FALSE(plan.mainViews[1].clearColor) << "the higher one draws over it";
    auto has = [](const CameraView& v, DrawKind k) {
        return std::any_of(v.items.begin(), v.items.end(),
                           [k](const DrawItem& i) { return i.kind == k; });
    };
    EXPECT_TRUE(has(plan.mainViews[0], DrawKind::Solid));
    EXPECT_TRUE(has(plan.mainViews[0], DrawKind::Shadows));
    EXPECT_TRUE(has(plan.mainViews[0], DrawKind::Sky));
    const CameraView& map = plan.mapViews[0];
    EXPECT_TRUE(has(map, DrawKind::Dots));
    EXPECT_FALSE(has(map, DrawKind::Solid));
    EXPECT_FALSE(has(map, DrawKind::Shadows));
    // The map's viewport is its widget's rectangle, counted from the bottom.
    EXPECT_EQ(map.w, 200);
    EXPECT_EQ(map.x, 1280 - 20 - 200);
    EXPECT_EQ(map.y, 720 - 20 - 200);
    // Hiding the widget hides the map; hiding a camera drops its view.
    h.Object("Map").SetActive(false);
    h.Object("Over").SetActive(false);
    Frame();
    EXPECT_EQ(plan.mainViews.size(), 1u);
    EXPECT_TRUE(plan.mapViews.empty());
}

TEST(CameraFieldOfView, SpansTheShorterSideSoUprightScreensSeeTheSameWidth) {
    Camera cam;
    cam.fieldOfView = 55.0f;
    EXPECT_FLOAT_EQ(VerticalFieldOfView(cam, 16.0f / 9.0f), 55.0f);
    EXPECT_FLOAT_EQ(VerticalFieldOfView(cam, 1.0f), 55.0f);
    // Upright, 55 degrees across the width: the horizontal angle of the upright view equals the
    // vertical angle of the landscape one.
    const float upright = 9.0f / 16.0f;
    const float v = glm::radians(VerticalFieldOfView(cam, upright));
    EXPECT_NEAR(glm::degrees(2.0f * std::atan(std::tan(v * 0.5f) * upright)), 55.0f, 1e-3f);
    // A very tall view stays under the limit, and broken numbers fall back.
    EXPECT_LE(VerticalFieldOfView(cam, 0.01f), 170.0f);
    cam.fieldOfView = std::nanf("");
    EXPECT_FLOAT_EQ(VerticalFieldOfView(cam, 2.0f), 60.0f);
}

}  // namespace
}  // namespace glint::test
