// The looks of the game's scenes: themes by scene name, surfaces by block, props clear of every
// walking route, and the shade that blocks cast.
#include "game/art/scene_looks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/nav/nav_system.h"
#include "engine/render/mesh_library.h"
#include "engine/render/render_components.h"
#include "support/harness.h"

namespace glint::test {
namespace {

namespace fs = std::filesystem;

TEST(SceneLooks, ThemesChangeEveryTenLevelsAndEachArenaModeAndTheMenusHaveTheirOwn) {
    struct Case {
        const char* scene;
        int theme;
    } cases[] = {{"Level 1", 0},
                 {"Level 10", 0},
                 {"Level 11", 1},
                 {"Level 50", 4},
                 {"Level 91", 9},
                 {"Level 100", 9},
                 {"Collect Diamonds 3", 10},
                 {"One Diamond 1", 11},
                 {"Catch 4", 12},
                 {"Diamond Rain 2", 13},
                 {"Jumpy Diamonds 1", 14},
                 {"Main Menu", 15},
                 {"Sandbox", 0},
                 {"Level 0", 0},
                 {"Level x", 0}};
    for (const Case& c : cases) EXPECT_EQ(ThemeOfScene(c.scene), c.theme) << c.scene;
    std::set<std::string> names;
    for (int t = 0; t <= 15; ++t) names.insert(ThemeName(t));
    EXPECT_EQ(names.size(), 16u) << "two themes share a name";
}

// A scene file loaded without its navigation mesh (the look reads only blocks), under its own
// name.
void LoadWithoutNavigation(Harness& h, const std::string& scene) {
    std::ifstream in(fs::path(GLINT_ASSETS_DIR) / "scenes" / (scene + ".json"));
    nlohmann::json j = nlohmann::json::parse(in);
    j["navigation"] = false;
    h.LoadText(j.dump(), scene);
}

struct Box {
    Vec3 lo, hi;
    std::string name;
    bool walkable;
};

std::vector<Box> Boxes(World& world) {
    std::vector<Box> out;
    for (auto& o : world.objects()) {
        const Block* b = o->GetComponent<Block>();
        if (!b || !o->activeInHierarchy()) continue;
        const glm::mat4 m = o->transform().LocalToWorld() * glm::scale(glm::mat4(1.0f), b->size);
        Box box{Vec3(INFINITY), Vec3(-INFINITY), o->name(), b->walkable};
        for (int c = 0; c < 8; ++c) {
            const Vec3 q(m * Vec4((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f,
                                  (c & 4) ? 0.5f : -0.5f, 1.0f));
            box.lo = glm::min(box.lo, q);
            box.hi = glm::max(box.hi, q);
        }
        out.push_back(box);
    }
    return out;
}

// Where a prop may stand: outside the arena's footprint; or a low tuft at the foot of the rim,
// closer to it than anyone's middle can come; or on top of a rim wall.
void ExpectPropsClearOfTheArena(World& world, const SceneLook& look) {
    const std::vector<Box> boxes = Boxes(world);
    Vec2 lo(INFINITY), hi(-INFINITY);
    for (const Box& b : boxes) {
        lo = glm::min(lo, Vec2(b.lo.x, b.lo.z));
        hi = glm::max(hi, Vec2(b.hi.x, b.hi.z));
    }
    for (const LookProp& p : look.props) {
        SCOPED_TRACE(p.mesh + " at " + std::to_string(p.position.x) + ", " +
                     std::to_string(p.position.z));
        EXPECT_GT(FindMesh(p.mesh), 0) << "no such mesh";
        const Vec2 q(p.position.x, p.position.z);
        const MeshAsset& asset = MeshAt(FindMesh(p.mesh));
        float top = -INFINITY;
        for (const MeshVertex& v : asset.mesh.vertices) top = std::max(top, v.position.y);
        const float reach = asset.mesh.radius * std::max(p.scale.x, p.scale.z);
        const bool outside =
            q.x + reach < lo.x || q.x - reach > hi.x || q.y + reach < lo.y || q.y - reach > hi.y;
        if (outside) continue;
        bool onRim = false, atRimFoot = false, onOther = false;
        for (const Box& b : boxes) {
            const bool rim = b.name.rfind("Wall North", 0) == 0 ||
                             b.name.rfind("Wall South", 0) == 0 ||
                             b.name.rfind("Wall East", 0) == 0 || b.name.rfind("Wall West", 0) == 0;
            const bool over = q.x >= b.lo.x && q.x <= b.hi.x && q.y >= b.lo.z && q.y <= b.hi.z;
            if (rim && over && std::fabs(p.position.y - b.hi.y) < 0.01f) onRim = true;
            const float gap = std::max({b.lo.x - q.x, q.x - b.hi.x, b.lo.z - q.y, q.y - b.hi.z});
            if (rim && gap > 0.0f && gap < 0.35f) atRimFoot = true;
            if (!rim && !b.walkable && gap < 0.3f) onOther = true;
        }
        EXPECT_FALSE(onOther) << "a prop against an obstacle or inner wall";
        EXPECT_TRUE(onRim || (atRimFoot && top * p.scale.y < 0.8f))
            << "a prop inside the arena, away from its rim";
    }
}

TEST(SceneLooks, EveryLevelAndArenaIsStyledAndItsPropsStandClearOfTheWalkingRoutes) {
    std::vector<std::string> scenes;
    for (int n = 1; n <= 100; ++n) scenes.push_back("Level " + std::to_string(n));
    for (const char* stem :
         {"Collect Diamonds", "One Diamond", "Catch", "Diamond Rain", "Jumpy Diamonds"})
        for (int v = 1; v <= 4; ++v) scenes.push_back(std::string(stem) + " " + std::to_string(v));
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        Harness h;
        LoadWithoutNavigation(h, scene);
        const SceneLook look = MakeSceneLook(h.world());
        ASSERT_TRUE(look.styled);
        EXPECT_TRUE(look.ground);
        EXPECT_GT(look.props.size(), 40u);
        ExpectPropsClearOfTheArena(h.world(), look);
        // Each block wears the surface of its kind.
        for (auto& o : h.world().objects()) {
            const Block* b = o->GetComponent<Block>();
            if (!b) continue;
            const int s = look.surfaceOf(*b);
            EXPECT_GE(s, 0);
            EXPECT_LT(s, static_cast<int>(look.surfaces.size()));
            const std::pair<const char*, int> kinds[] = {
                {"Floor", 0}, {"Wall North", 1}, {"Obstacle", 2}, {"Platform", 4}};
            for (auto [prefix, surface] : kinds)
                if (o->name().rfind(prefix, 0) == 0) {
                    EXPECT_EQ(s, surface) << o->name();
                }
        }
    }
}

TEST(SceneLooks, TheMainMenusPropsLeaveTheStageAndTheViewOfItOpen) {
    Harness h;
    h.Load("Main Menu");
    const SceneLook look = MakeSceneLook(h.world());
    ASSERT_TRUE(look.styled);
    EXPECT_GT(look.props.size(), 20u);
    for (const LookProp& p : look.props) {
        SCOPED_TRACE(p.mesh);
        if (glm::length(Vec2(p.position.x, p.position.z)) > 100.0f) continue;  // the far hills
        const bool low = p.mesh == "prop_flowers";
        // Behind the stage (it ends at z 2), or far to the sides, or flowers on the lawn.
        if (!low) {
            EXPECT_TRUE(p.position.z > 5.0f || std::fabs(p.position.x) > 13.0f);
        }
        EXPECT_FALSE(std::fabs(p.position.x) < 4.0f && p.position.z < 2.0f && p.position.z > -1.5f)
            << "on the stage";
    }
}

// The props are drawn from a sequence seeded by the scene's name, one draw at a time, so every
// build lays them out alike: the desktop's compiler, the browser's and a phone's take a call's
// arguments in different orders. Pinned: the first scattered prop of Level 1, its first hill's
// size and the menu's first flowers, as the desktop lays them out.
TEST(SceneLooks, ThePropsStandAlikeWhicheverCompilerBuiltTheGame) {
    auto first = [](const SceneLook& look, const std::string& prefix) -> const LookProp& {
        for (const LookProp& p : look.props)
            if (p.mesh.rfind(prefix, 0) == 0) return p;
        static const LookProp none;
        ADD_FAILURE() << "no prop " << prefix;
        return none;
    };
    Harness level;
    LoadWithoutNavigation(level, "Level 1");
    const SceneLook look = MakeSceneLook(level.world());
    const LookProp& scattered = look.props.front();
    const LookProp& hill = first(look, "prop_hill");
    Harness menu;
    menu.Load("Main Menu");
    const SceneLook menuLook = MakeSceneLook(menu.world());
    const LookProp& flowers = first(menuLook, "prop_flowers");
    constexpr float kNear = 1e-3f;
    EXPECT_EQ(scattered.mesh, "prop_tree");
    EXPECT_NEAR(scattered.position.x, 2.9503f, kNear);
    EXPECT_NEAR(scattered.position.z, -26.6193f, kNear);
    EXPECT_NEAR(hill.scale.x, 67.1846f, kNear);
    EXPECT_NEAR(hill.scale.y, 35.1390f, kNear);
    EXPECT_NEAR(hill.scale.z, 58.3028f, kNear);
    EXPECT_NEAR(flowers.position.x, 2.8536f, kNear);
    EXPECT_NEAR(flowers.position.z, -3.6270f, kNear);
}

TEST(SceneLooks, ScenesWithoutBlocksKeepThePlainLook) {
    Harness h;
    h.LoadText(R"({"navigation": false, "objects": [{"name": "Camera",
        "components": [{"type": "Camera"}]}]})");
    EXPECT_FALSE(MakeSceneLook(h.world()).styled);
}

// ---- The shade map ------------------------------------------------------------------------

TEST(ShadeMap, AWallShadesTheFloorOnTheSideAwayFromTheSunAndDarkensItsFoot) {
    // A floor with its top at 0 and a wall 2 high along z at x 0; the sun low in the west.
    auto box = [](Vec3 center, Vec3 size) {
        const glm::mat4 m =
            glm::translate(glm::mat4(1.0f), center) * glm::scale(glm::mat4(1.0f), size);
        return ShadeBox{glm::inverse(m), center - size * 0.5f, center + size * 0.5f};
    };
    const std::vector<ShadeBox> boxes = {box({0, -0.5f, 0}, {20, 1, 20}),
                                         box({0, 1, 0}, {1, 2, 10})};
    ShadeMap map;
    BuildShadeMap(boxes, glm::normalize(Vec3(-1, 1, 0)), 0.25f, map);
    ASSERT_GT(map.width, 0);
    struct Case {
        Vec3 at;
        float sunAtMost, sunAtLeast;  // how much sun reaches it
        const char* what;
    } cases[] = {
        {{1.2f, 0, 0}, 0.2f, 0.0f, "floor just east of the wall (sun from the west)"},
        {{2.0f, 0, 0}, 0.3f, 0.0f, "floor a wall's height east"},
        {{4.0f, 0, 0}, 1.0f, 0.95f, "floor beyond the shadow"},
        {{-1.5f, 0, 0}, 1.0f, 0.95f, "floor on the sunny side"},
        {{1.2f, 0, 7.0f}, 1.0f, 0.95f, "floor east, past the wall's end"},
        {{0, 2.0f, 0}, 1.0f, 0.95f, "the wall's top"},
        {{1.6f, 1.8f, 0}, 1.0f, 0.9f, "a point east of the wall, above its shadow"},
        {{30.0f, 0, 0}, 1.0f, 1.0f, "outside the map"},
    };
    for (const Case& c : cases) {
        EXPECT_LE(map.SunAt(c.at), c.sunAtMost) << c.what;
        EXPECT_GE(map.SunAt(c.at), c.sunAtLeast) << c.what;
    }
    // Contact shade: darker at the wall's foot on both sides, open away from it and on top.
    EXPECT_LT(map.ContactAt({0.7f, 0, 0}), 0.8f);
    EXPECT_LT(map.ContactAt({-0.7f, 0, 0}), 0.8f);
    EXPECT_GT(map.ContactAt({-4.0f, 0, 0}), 0.97f);
    EXPECT_GT(map.ContactAt({0, 2.0f, 0}), 0.97f);
    // No boxes: nothing is shaded.
    ShadeMap none;
    BuildShadeMap({}, Vec3(0, 1, 0), 0.25f, none);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.SunAt({0, 0, 0}), 1.0f);
}

// The land's pass leaves out what the widest square floor standing on the land hides.
TEST(LandHole, IsTheWidestFloorSquareToTheAxesThatStandsOnTheLand) {
    auto box = [](Vec3 center, Vec3 size, float yaw = 0.0f) {
        const glm::mat4 m = glm::translate(glm::mat4(1.0f), center) *
                            glm::rotate(glm::mat4(1.0f), glm::radians(yaw), Vec3(0, 1, 0)) *
                            glm::scale(glm::mat4(1.0f), size);
        Vec3 lo(INFINITY), hi(-INFINITY);
        for (int i = 0; i < 8; ++i) {
            const Vec3 c = Vec3(m * Vec4((i & 1) - 0.5f, (i >> 1 & 1) - 0.5f, (i >> 2) - 0.5f, 1));
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        return ShadeBox{glm::inverse(m), lo, hi};
    };
    const ShadeBox floor = box({0, -0.5f, 0}, {20, 1, 10});
    struct Case {
        std::vector<ShadeBox> boxes;
        Vec4 hole;  // x0 >= x1: none
        const char* what;
    } cases[] = {
        {{}, Vec4(0), "no blocks"},
        {{floor}, Vec4(-9.95f, -4.95f, 9.95f, 4.95f), "one floor, drawn in a little"},
        {{floor, box({0, 1.0f, 0}, {40, 0.5f, 40})},
         Vec4(-9.95f, -4.95f, 9.95f, 4.95f),
         "a wider platform above the land leaves the floor's"},
        {{floor, box({0, -0.5f, 0}, {30, 1, 30}, 45.0f)},
         Vec4(-9.95f, -4.95f, 9.95f, 4.95f),
         "a wider floor turned off the axes leaves the floor's"},
        {{floor, box({0, -0.5f, 0}, {30, 1, 12}, 90.0f)},
         Vec4(-5.95f, -14.95f, 5.95f, 14.95f),
         "a wider floor turned a quarter is square to the axes"},
        {{box({0, -1.0f, 0}, {20, 1, 20})}, Vec4(0), "a floor under the land"},
    };
    for (const Case& c : cases) {
        const Vec4 hole = LandHoleOf(c.boxes, -0.08f);
        if (c.hole.x >= c.hole.z) {
            EXPECT_GE(hole.x, hole.z) << c.what;
            continue;
        }
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(hole[i], c.hole[i], 1e-3f) << c.what;
    }
}

}  // namespace
}  // namespace glint::test
