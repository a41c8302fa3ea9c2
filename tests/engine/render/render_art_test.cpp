// The engine's art libraries, checked without a window: meshes by name, and text laid out where a
// label asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <glm/glm.hpp>
#include <map>
#include <tuple>

#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_library.h"
#include "engine/render/text.h"
#include "tests/support/temp_dir.h"

namespace glint {
namespace {

// ---- The mesh library --------------------------------------------------------------------

TEST(MeshLibrary, NamesFindTheirMeshUnknownNamesDoNotAndReRegisteringReplaces) {
    auto cube = [](float half) {
        return [half] {
            MeshAsset a;
            MeshBuilder(a.mesh).Box(Vec3(0.0f), Vec3(half));
            a.material.gloss = half;
            return a;
        };
    };
    RegisterMesh("test cube", cube(0.5f));
    const int index = FindMesh("test cube");
    ASSERT_GT(index, kPlaceholderMesh);
    EXPECT_EQ(MeshNames()[static_cast<size_t>(index)], "test cube");
    EXPECT_EQ(MeshAt(index).mesh.indices.size(), 36u);  // six faces of two triangles
    EXPECT_EQ(MeshAt(index).material.gloss, 0.5f);

    const uint32_t version = MeshLibraryVersion();
    RegisterMesh("test cube", cube(2.0f));
    EXPECT_EQ(FindMesh("test cube"), index) << "a name keeps its index";
    EXPECT_EQ(MeshAt(index).material.gloss, 2.0f);
    EXPECT_NE(MeshLibraryVersion(), version);

    EXPECT_EQ(FindMesh("no such mesh"), -1);
    EXPECT_EQ(FindMesh(""), -1) << "the placeholder has no name to ask for";
    // Out of range gives the placeholder, never a crash.
    EXPECT_EQ(MeshAt(-5).mesh.indices.size(), MeshAt(kPlaceholderMesh).mesh.indices.size());
    EXPECT_EQ(MeshAt(1 << 20).mesh.indices.size(), MeshAt(kPlaceholderMesh).mesh.indices.size());
}

// The land must leave the floor's footprint open (else it covers the floor) and reach the
// horizon; faces that touch only the indices a mesh has.
TEST(SkyAndLand, TheLandRingLeavesTheFootprintOpenAndReachesTheHorizon) {
    const Vec4 hole(-10.0f, -4.0f, 6.0f, 12.0f);
    struct Case {
        Vec4 hole;
        bool open;
    } cases[] = {{hole, true}, {Vec4(1.0f, 1.0f, 0.0f, 0.0f), false}};  // the second: no hole
    for (const Case& c : cases) {
        const MeshData m = MakeLandRing(c.hole, Vec2(3.0f, 5.0f));
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        float farthest = 0.0f;
        for (const MeshVertex& v : m.vertices) {
            EXPECT_EQ(v.position.y, 0.0f);
            if (c.open) {
                const bool inside = v.position.x > hole.x + 1e-3f &&
                                    v.position.x < hole.z - 1e-3f &&
                                    v.position.z > hole.y + 1e-3f && v.position.z < hole.w - 1e-3f;
                EXPECT_FALSE(inside) << v.position.x << ", " << v.position.z;
            }
            farthest = std::max(farthest,
                                glm::length(glm::vec2(v.position.x - 3.0f, v.position.z - 5.0f)));
        }
        EXPECT_GT(farthest, 1e5f);
        for (uint16_t i : m.indices) EXPECT_LT(i, m.vertices.size());
        // Every face's centre lies outside the footprint: no face spans it.
        for (size_t t = 0; c.open && t < m.indices.size(); t += 3) {
            glm::vec3 centre(0.0f);
            for (size_t k = 0; k < 3; ++k) centre += m.vertices[m.indices[t + k]].position / 3.0f;
            EXPECT_FALSE(centre.x > hole.x && centre.x < hole.z && centre.z > hole.y &&
                         centre.z < hole.w)
                << "face " << t / 3;
        }
    }
}

// The dome's faces from its "above the horizon" index on lie at or above the horizon, and
// those before it at or below: the land covers exactly the band that is left out.
TEST(SkyAndLand, TheDomesBandUnderTheHorizonEndsWhereItSays) {
    uint32_t above = 0;
    const MeshData dome = MakeSkyDome(&above);
    ASSERT_GT(above, 0u);
    ASSERT_LT(above, dome.indices.size());
    for (const MeshVertex& v : dome.vertices) EXPECT_NEAR(glm::length(v.position), 1.0f, 1e-5f);
    for (size_t i = 0; i < dome.indices.size(); ++i) {
        const float y = dome.vertices[dome.indices[i]].position.y;
        if (i < above)
            EXPECT_LE(y, 1e-6f) << "index " << i;
        else
            EXPECT_GE(y, -1e-6f) << "index " << i;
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
    // Files shorter than a font's header (the start of a TrueType tag) are refused unread.
    test::TempDir dir("glint-font");
    for (const std::string& bytes : {std::string(), std::string("\0\1\0", 3)}) {
        const std::string path = (dir.path() / "short.ttf").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        error.clear();
        EXPECT_FALSE(font.Load(path, atlas, &error)) << bytes.size() << " bytes";
        EXPECT_NE(error.find("not a TrueType font"), std::string::npos) << error;
    }
    std::vector<GlyphQuad> q;
    font.Layout("text", 20.0f, {0, 0, 100, 100}, TextAlign::Left, q);
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(font.Measure("text", 20.0f), 0.0f);
}

}  // namespace
}  // namespace glint
