// The real game in a real window: runs the built `glint` under a virtual X server (Xvfb, with
// Mesa's software OpenGL), takes its screenshot and checks what it shows against the scene's
// own layout. Skipped when xvfb-run is not installed (tools/install-deps.sh --with-test-tools).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/input/input_router.h"
#include "engine/ui/layout.h"
#include "engine/ui/widgets.h"
#include "support/harness.h"
#include "window/window_run.h"

namespace glint::test {
namespace {

const std::string kAssets = GLINT_FIXTURES_DIR "/window/assets";

// Runs the fixture arena for `seconds`.
Screenshot RunGame(const std::string& name, double seconds, const std::string& env = "") {
    return RunWindowed(WindowedRun(name, "Arena", seconds).Assets(kAssets).Env(env));
}

// The fixture's widget rectangles, from the engine's own layout of the same scene.
Rect PixelRectOf(const std::string& object) {
    Harness h(kAssets);
    h.Load("Arena");
    ScreenLayout screen;
    screen.pixels = {1280, 720};
    return WidgetPixelRect(*h.Object(object).GetComponent<Widget>(), screen);
}

Vec3 Hex(uint32_t v) { return Vec3((v >> 16) & 255, (v >> 8) & 255, v & 255) / 255.0f; }

void ExpectColour(const Screenshot& s, Vec2 at, Vec3 want, const std::string& what) {
    const Vec3 got = s.At(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_LT(glm::length(got - want), 0.06f)
        << what << " at " << at.x << "," << at.y << ": got " << got.x << " " << got.y << " "
        << got.z << ", want " << want.x << " " << want.y << " " << want.z;
}

// A real frame has thousands of distinct colours (shading, text, shadows); a blank one few.
void ExpectNotBlank(const Screenshot& s) {
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 2 < s.rgb.size(); i += 3)
        colours.insert(s.rgb[i] << 16 | s.rgb[i + 1] << 8 | s.rgb[i + 2]);
    EXPECT_GT(colours.size(), 2000u) << "the frame is nearly blank";
}

// Checks a frame of the fixture: varied, with the arrow buttons, the map and the score label
// where the layout puts them.
void CheckArena(const Screenshot& s) {
    ASSERT_EQ(s.w, 1280);
    ASSERT_EQ(s.h, 720);
    ExpectNotBlank(s);

    // Each arrow button's face, left of its arrow and below its glossy top band.
    struct Button {
        const char* name;
        uint32_t colour;
    } buttons[] = {{"Left", 0xe63946}, {"Right", 0x2a9d8f}, {"Up", 0x3a86ff}, {"Down", 0x8338ec}};
    for (const Button& b : buttons) {
        const Rect r = PixelRectOf(b.name);
        ExpectColour(s, {r.x0 + r.width() * 0.1f, r.y0 + r.height() * 0.7f}, Hex(b.colour), b.name);
        // The arrow itself is white.
        ExpectColour(s, {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2 + 6}, Vec3(1.0f), b.name);
    }
    // The minimap: its camera's clear colour beyond the floor's south edge, the lit floor in
    // the middle, its white frame at the edge.
    const Rect map = PixelRectOf("Map");
    ExpectColour(s, {(map.x0 + map.x1) / 2, map.y1 - 8}, Hex(0x335577), "map background");
    const Vec3 middle = s.At(static_cast<int>((map.x0 + map.x1) / 2) + 30,
                             static_cast<int>((map.y0 + map.y1) / 2) + 30);
    EXPECT_GT(middle.y, middle.x + 0.1f) << "the floor seen from above";
    EXPECT_GT(middle.y, middle.z + 0.1f) << "the floor seen from above";
    ExpectColour(s, {(map.x0 + map.x1) / 2, map.y0 + 1.5f}, Vec3(1.0f), "map frame");
    // The score label: white text on its dark panel.
    const Rect label = PixelRectOf("Score");
    int white = 0;
    for (int y = static_cast<int>(label.y0); y < static_cast<int>(label.y1); ++y)
        for (int x = static_cast<int>(label.x0); x < static_cast<int>(label.x1); ++x)
            if (glm::length(s.At(x, y) - Vec3(1.0f)) < 0.1f) ++white;
    EXPECT_GT(white, 400) << "no text in the score label";
}

class WindowRun : public WindowTest {};

TEST_F(WindowRun, DrawsTheArenaWidgetsAndMapAndTheViewMoves) {
    const Screenshot early = RunGame("early", 0.4);
    CheckArena(early);
    const Screenshot later = RunGame("later", 1.6);
    CheckArena(later);
    // Gems spin and characters move between the two: the arena part of the frame changed,
    // while a corner of the sky did not.
    int changed = 0;
    for (int y = 200; y < 520; ++y)
        for (int x = 300; x < 1000; ++x)
            if (glm::length(early.At(x, y) - later.At(x, y)) > 0.05f) ++changed;
    EXPECT_GT(changed, 300) << "nothing moved";
    EXPECT_LT(glm::length(early.At(640, 120) - later.At(640, 120)), 0.01f);
}

TEST_F(WindowRun, TheSandboxShowsTheButtonsWhereTheLayoutPutsThemAndTheViewFollowsAWalk) {
    const Screenshot still = RunWindowed(WindowedRun("still", "Sandbox", 2.0).Flags("--seed 5"));
    const Screenshot walked = RunWindowed(WindowedRun("walked", "Sandbox", 2.0)
                                              .Script("0.2 key-down w\n1.8 key-up w\n")
                                              .Flags("--seed 5"));
    ASSERT_EQ(still.w, 1280);
    ASSERT_EQ(walked.w, 1280);
    ExpectNotBlank(walked);
    // The four touch buttons: a light face with a dark arrow outline inside each rectangle.
    Harness h;
    h.Load("Sandbox");
    ScreenLayout screen;
    screen.pixels = {1280, 720};
    for (const char* name : {"UpButton", "DownButton", "LeftButton", "RightButton"}) {
        const Rect r = WidgetPixelRect(*h.Object(name).GetComponent<Widget>(), screen);
        int light = 0, dark = 0;
        for (int y = static_cast<int>(r.y0) + 4; y < static_cast<int>(r.y1) - 4; ++y)
            for (int x = static_cast<int>(r.x0) + 4; x < static_cast<int>(r.x1) - 4; ++x) {
                const Vec3 c = walked.At(x, y);
                light += c.x > 0.8f && c.y > 0.8f && c.z > 0.8f;
                dark += c.x < 0.3f && c.y < 0.3f && c.z < 0.4f;
            }
        const int area = static_cast<int>(r.width() * r.height());
        EXPECT_GT(light, area / 4) << name << " has no button face";
        EXPECT_GT(dark, 100) << name << " has no arrow";
    }
    // The character walked: the follow camera moved, so the arena part of the view changed.
    int changed = 0;
    for (int y = 150; y < 540; y += 2)
        for (int x = 340; x < 1000; x += 2)
            if (glm::length(still.At(x, y) - walked.At(x, y)) > 0.05f) ++changed;
    EXPECT_GT(changed, 12000) << "the view did not follow the walk";  // of ~64,000 samples
}

TEST_F(WindowRun, TheOpenGlEsShadersDrawTheSameScene) {
    CheckArena(RunGame("es", 0.4, "GLINT_GL=es"));
}

// A headless run of the same size lays the screens out as the window does: the dumps list the
// same widgets with the same rectangles, on a phone held upright (where the menus move and
// grow their parts) and on a wide one.
TEST_F(WindowRun, AHeadlessRunOfTheWindowsSizeDumpsTheSameWidgetRectangles) {
    for (auto [w, h] : {std::pair{720, 1280}, std::pair{1200, 540}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        const std::string name = "dump-" + size;
        const auto windowDump = WindowRunFolder(name + "-state.json");
        RunWindowed(WindowedRun(name, "Main Menu", 0.5)
                        .Size(w, h)
                        .Flags("--seed 3 --dump-state '" + windowDump.string() + "'"));
        const auto folder = WindowRunFolder(name + "-headless");
        const std::string cmd = "'" GLINT_BINARY "' --headless --scene 'Main Menu' --seed 3 " +
                                std::string("--seconds 0.5 --width ") + std::to_string(w) +
                                " --height " + std::to_string(h) + " --data-dir '" +
                                (folder / "data").string() + "' --dump-state '" +
                                (folder / "state.json").string() + "' > /dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream inWindow(windowDump), inHeadless(folder / "state.json");
        const auto window = nlohmann::json::parse(inWindow);
        const auto headless = nlohmann::json::parse(inHeadless);
        EXPECT_EQ(window["screen"], headless["screen"]);
        EXPECT_EQ(window["screen"]["width"], w);
        ASSERT_GT(window["widgets"].size(), 5u);
        EXPECT_EQ(window["widgets"], headless["widgets"]);
    }
}

}  // namespace
}  // namespace glint::test
