// The art made in code, checked without a window: meshes are closed and well formed, the
// characters differ and take their poses, pictures stay inside their cells and point the right
// way, and text lays out where a label asks.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <map>
#include <tuple>

#include "engine/render/meshes.h"
#include "engine/render/text.h"

namespace glint {
namespace {

// ---- Meshes ------------------------------------------------------------------------------

struct NamedMesh {
    const char* name;
    MeshData mesh;
    bool realNormals;  // burst shards keep flight directions in their normals
};

std::vector<NamedMesh> AllMeshes() {
    std::vector<NamedMesh> out = {{"diamond", MakeDiamondMesh(), true},
                                  {"coin", MakeCoinMesh(), true},
                                  {"spawn", MakeSpawnMesh(), true},
                                  {"box", MakeBoxMesh(), true},
                                  {"placeholder", MakePlaceholderMesh(), true},
                                  {"diamond_burst", MakeBurstMesh(false), false},
                                  {"coin_burst", MakeBurstMesh(true), false}};
    for (int k = 0; k < kCharacterKinds; ++k)
        out.push_back({"character", MakeCharacterMesh(k), true});
    return out;
}

using Key = std::tuple<long, long, long>;
Key Quantise(Vec3 p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

TEST(RenderArt, MeshesAreClosedNonDegenerateAndFaceOutward) {
    for (const NamedMesh& m : AllMeshes()) {
        SCOPED_TRACE(m.name);
        const auto& v = m.mesh.vertices;
        const auto& idx = m.mesh.indices;
        ASSERT_FALSE(idx.empty());
        ASSERT_EQ(idx.size() % 3, 0u);
        // Every edge is shared by exactly one triangle running the other way: no holes and a
        // consistent winding, so back faces can be culled.
        std::map<std::pair<Key, Key>, int> edges;
        for (size_t t = 0; t < idx.size(); t += 3) {
            for (int k = 0; k < 3; ++k) ASSERT_LT(idx[t + k], v.size());
            const Vec3 a = v[idx[t]].position, b = v[idx[t + 1]].position,
                       c = v[idx[t + 2]].position;
            const Vec3 n = glm::cross(b - a, c - a);
            EXPECT_GT(glm::length(n), 1e-6f) << "degenerate triangle " << t / 3;
            if (m.realNormals) {
                EXPECT_NEAR(glm::length(v[idx[t]].normal), 1.0f, 1e-3f);
                EXPECT_GT(glm::dot(glm::normalize(n), v[idx[t]].normal), 0.99f)
                    << "normal disagrees with the winding of triangle " << t / 3;
            }
            const Key ka = Quantise(a), kb = Quantise(b), kc = Quantise(c);
            ++edges[{ka, kb}];
            ++edges[{kb, kc}];
            ++edges[{kc, ka}];
        }
        for (const auto& [edge, count] : edges) {
            const auto reverse = edges.find({edge.second, edge.first});
            ASSERT_NE(reverse, edges.end()) << "an open edge";
            EXPECT_EQ(reverse->second, count);
        }
    }
}

TEST(RenderArt, DiamondStaysCheapAndPickupsHaveAShadowSize) {
    const MeshData d = MakeDiamondMesh();
    const size_t triangles = d.indices.size() / 3;
    EXPECT_GE(triangles, 8u);
    EXPECT_LE(triangles, 24u);
    EXPECT_GT(d.radius, 0.2f);
    EXPECT_GT(MakeCoinMesh().radius, 0.2f);
}

TEST(RenderArt, MeshNamesMapToKinds) {
    struct Case {
        const char* name;
        MeshKind kind;
        int character;
    } cases[] = {{"diamond", MeshKind::Diamond, -1},
                 {"coin", MeshKind::Coin, -1},
                 {"spawn", MeshKind::Spawn, -1},
                 {"character0", MeshKind::Character, 0},
                 {"character3", MeshKind::Character, 3},
                 {"character4", MeshKind::Unknown, -1},
                 {"character", MeshKind::Unknown, -1},
                 {"characterX", MeshKind::Unknown, -1},
                 {"diamond_burst", MeshKind::DiamondBurst, -1},
                 {"coin_burst", MeshKind::CoinBurst, -1},
                 {"", MeshKind::Unknown, -1}};
    for (const Case& c : cases) {
        int character = -1;
        EXPECT_EQ(ClassifyMesh(c.name, &character), c.kind) << c.name;
        EXPECT_EQ(character, c.character) << c.name;
    }
}

// The average colour of a mesh's faces.
Vec3 AverageColour(const MeshData& m) {
    Vec3 sum(0.0f);
    for (const MeshVertex& v : m.vertices) sum += Vec3(v.color[0], v.color[1], v.color[2]);
    return sum / (255.0f * static_cast<float>(m.vertices.size()));
}

TEST(RenderArt, TheFourCharactersLookDifferent) {
    // Yellow, blue, red, green: each has its own dominant colour, and the heights differ.
    const Vec3 yellow = AverageColour(MakeCharacterMesh(0));
    EXPECT_GT(yellow.x, yellow.z + 0.3f);
    EXPECT_GT(yellow.y, yellow.z + 0.3f);
    const Vec3 blue = AverageColour(MakeCharacterMesh(1));
    EXPECT_GT(blue.z, blue.x);
    const Vec3 red = AverageColour(MakeCharacterMesh(2));
    EXPECT_GT(red.x, red.y + 0.2f);
    const Vec3 green = AverageColour(MakeCharacterMesh(3));
    EXPECT_GT(green.y, green.x);
    EXPECT_GT(CharacterRigOf(1).height, CharacterRigOf(0).height + 0.3f);  // the tall one
    EXPECT_EQ(MakeCharacterMesh(-1).vertices.size(), MakeCharacterMesh(0).vertices.size());
    EXPECT_EQ(MakeCharacterMesh(99).vertices.size(), MakeCharacterMesh(0).vertices.size());
}

// Where a point of a part ends up in a pose.
Vec3 Posed(const CharacterPose& pose, int part, Vec3 p) { return Vec3(pose[part] * Vec4(p, 1.0f)); }

TEST(RenderArt, PosesFollowTheAnimationState) {
    for (int kind = 0; kind < kCharacterKinds; ++kind) {
        SCOPED_TRACE(kind);
        const CharacterRig rig = CharacterRigOf(kind);
        const Vec3 hand = rig.shoulderRight - Vec3(0, 0.4f, 0);  // a hanging arm's end
        const Vec3 foot = rig.hipRight - Vec3(0, rig.hipRight.y, 0);
        const Vec3 face = rig.neck + Vec3(0, 0.2f, 0.25f);
        CharacterPose idle, idle2, run0, run1, jump, win0, win1, lose, unknown, badClock;
        PoseCharacter(kind, "Idle", 0.3f, idle);
        PoseCharacter(kind, "Idle", 0.9f, idle2);
        PoseCharacter(kind, "Running", 0.0f + 0.14f, run0);
        PoseCharacter(kind, "Running", 0.14f + 0.2856f, run1);  // half a stride later
        PoseCharacter(kind, "Jumping", 0.2f, jump);
        PoseCharacter(kind, "Winning", 0.3f, win0);
        PoseCharacter(kind, "Winning", 0.6f, win1);
        PoseCharacter(kind, "Losing", 0.5f, lose);
        PoseCharacter(kind, "Dancing", 0.3f, unknown);
        PoseCharacter(kind, "Idle", std::nanf(""), badClock);

        // Idle breathes: a small movement, hands stay down.
        EXPECT_GT(glm::length(Posed(idle, kPartHead, face) - Posed(idle2, kPartHead, face)),
                  0.001f);
        EXPECT_LT(Posed(idle, kPartArmRight, hand).y, rig.shoulderRight.y);
        // Running swings the legs: a foot moves far between two moments of the stride.
        EXPECT_GT(
            std::fabs(Posed(run0, kPartLegRight, foot).z - Posed(run1, kPartLegRight, foot).z),
            0.2f);
        // Legs swing against each other.
        EXPECT_LT(Posed(run0, kPartLegRight, foot).z * Posed(run0, kPartLegLeft, foot).z, 0.0f);
        // Jumping and winning raise the arms above the shoulders.
        EXPECT_GT(Posed(jump, kPartArmRight, hand).y, rig.shoulderRight.y);
        EXPECT_GT(Posed(jump, kPartArmLeft, rig.shoulderLeft - Vec3(0, 0.4f, 0)).y,
                  rig.shoulderLeft.y);
        EXPECT_GT(Posed(win0, kPartArmRight, hand).y, rig.shoulderRight.y);
        // Jumping tucks the knees: feet come forward and up.
        EXPECT_GT(Posed(jump, kPartLegRight, foot).y, 0.1f);
        // Winning hops.
        EXPECT_NE(Posed(win0, kPartBody, rig.neck).y, Posed(win1, kPartBody, rig.neck).y);
        // Losing hangs the head: the face is lower than when idle.
        EXPECT_LT(Posed(lose, kPartHead, face).y, Posed(idle, kPartHead, face).y - 0.05f);
        // Unknown states stand idle; a broken clock still gives a finite pose.
        EXPECT_EQ(Posed(unknown, kPartArmRight, hand), Posed(idle, kPartArmRight, hand));
        for (int p = 0; p < kCharacterParts; ++p)
            EXPECT_TRUE(std::isfinite(Posed(badClock, p, face).y));
    }
}

// ---- Text --------------------------------------------------------------------------------

TEST(RenderText, Utf8DecodesAndSurvivesBrokenBytes) {
    struct Case {
        std::string text;
        std::vector<uint32_t> code;
    } cases[] = {{"Ab", {'A', 'b'}},
                 {"\xC3\xA9", {0xE9}},              // é
                 {"\xE2\x82\xAC!", {0x20AC, '!'}},  // €!
                 {"\xF0\x9F\x92\x8E", {0x1F48E}},   // a gem emoji
                 {"a\xFFz", {'a', 0xFFFD, 'z'}},    // a stray byte
                 {"x\xE2\x82", {'x', 0xFFFD}},      // cut off at the end
                 {"\xC3(", {0xFFFD, '('}},          // a lead byte without its tail
                 {"", {}}};
    std::vector<uint32_t> out;
    for (const Case& c : cases) {
        DecodeUtf8(c.text, out);
        EXPECT_EQ(out, c.code) << c.text;
    }
}

class RenderTextLayout : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!font.Load(kRegularFontPath, atlas, &error)) GTEST_SKIP() << error;
    }
    GlyphAtlas atlas;
    Font font;
};

TEST_F(RenderTextLayout, WidthsGrowWithTextAndSize) {
    const float one = font.Measure("Diamonds", 32.0f);
    EXPECT_GT(one, 60.0f);
    EXPECT_NEAR(font.Measure("Diamonds", 64.0f), one * 2.0f, 0.5f);
    EXPECT_GT(font.Measure("Diamonds 12", 32.0f), one);
    EXPECT_NEAR(font.Measure("Diamonds\nab", 32.0f), one, 0.01f);  // the widest line
    EXPECT_EQ(font.Measure("", 32.0f), 0.0f);
    EXPECT_EQ(font.Measure("abc", 0.0f), 0.0f);
    EXPECT_EQ(font.Measure("abc", std::nanf("")), 0.0f);
    // A character the font lacks takes the place of '?'.
    EXPECT_NEAR(font.Measure("a\xE4\xB8\x80", 32.0f), font.Measure("a?", 32.0f), 0.01f);
}

TEST_F(RenderTextLayout, LinesAlignInTheirBoxAndCentreVertically) {
    const Rect box{100, 200, 500, 260};
    const float width = font.Measure("Score", 40.0f);
    struct Case {
        TextAlign align;
        float left;  // where the line starts
    } cases[] = {{TextAlign::Left, box.x0},
                 {TextAlign::Center, (box.x0 + box.x1 - width) / 2},
                 {TextAlign::Right, box.x1 - width}};
    for (const Case& c : cases) {
        std::vector<GlyphQuad> q;
        font.Layout("Score", 40.0f, box, c.align, q);
        ASSERT_EQ(q.size(), 5u);
        // Glyph boxes carry a few pixels of distance padding around the ink.
        EXPECT_NEAR(q.front().x0, c.left, 40.0f * 0.25f);
        EXPECT_NEAR(q.back().x1, c.left + width, 40.0f * 0.25f);
        float top = 1e9f, bottom = -1e9f;
        for (const GlyphQuad& g : q) {
            top = std::min(top, g.y0);
            bottom = std::max(bottom, g.y1);
        }
        EXPECT_NEAR((top + bottom) / 2, (box.y0 + box.y1) / 2, 6.0f);
    }
    EXPECT_EQ(ParseTextAlign("left"), TextAlign::Left);
    EXPECT_EQ(ParseTextAlign("right"), TextAlign::Right);
    EXPECT_EQ(ParseTextAlign("centre"), TextAlign::Center);
    EXPECT_EQ(ParseTextAlign("sideways"), TextAlign::Center);
}

TEST_F(RenderTextLayout, SeveralLinesStackAroundTheMiddle) {
    const Rect box{0, 0, 400, 300};
    std::vector<GlyphQuad> one, two;
    font.Layout("A", 30.0f, box, TextAlign::Center, one);
    font.Layout("A\nA", 30.0f, box, TextAlign::Center, two);
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(two.size(), 2u);
    const float line = font.LineHeight(30.0f);
    EXPECT_NEAR(two[1].y0 - two[0].y0, line, 0.01f);
    EXPECT_NEAR((two[0].y0 + two[1].y0) / 2, one[0].y0, 0.01f);
    // Spaces advance but draw nothing.
    std::vector<GlyphQuad> spaced;
    font.Layout("A A", 30.0f, box, TextAlign::Left, spaced);
    EXPECT_EQ(spaced.size(), 2u);
}

TEST(RenderText, AMissingFontFailsWithAMessageAndLaysOutNothing) {
    GlyphAtlas atlas;
    Font font;
    std::string error;
    EXPECT_FALSE(font.Load("/no/such/font.ttf", atlas, &error));
    EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos);
    EXPECT_FALSE(font.Load(GLINT_FIXTURES_DIR "/window/assets/scenes/Arena.json", atlas, &error));
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
    std::vector<GlyphQuad> q;
    font.Layout("text", 20.0f, {0, 0, 100, 100}, TextAlign::Left, q);
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(font.Measure("text", 20.0f), 0.0f);
}

}  // namespace
}  // namespace glint
