// The layout check's screens in a real window, on three of its shapes (a phone upright, a phone
// sideways, a tablet upright): the game runs under a virtual X server (Xvfb, Mesa's software
// OpenGL) and its screenshot shows every pressable widget's face where the engine's layout puts
// it, with nothing drawn over it, and every text that the layout leaves in view drawn, with the
// contrast the check asks for against what the frame shows behind it, the 3D scene included.
// Skipped when xvfb-run is not installed (tools/install-deps.sh --with-test-tools).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/input/input_router.h"
#include "engine/ui/widgets.h"
#include "support/harness.h"
#include "support/screen_check.h"
#include "window/window_run.h"

namespace glint::test {
namespace {

float Luminance(Vec3 c) { return RelativeLuminance(Vec4(c, 1.0f)); }
float Contrast(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }

// Inside the frame, a few pixels in from the edges of `r`.
Rect Within(const Screenshot& shot, Rect r, float in) {
    return {std::max(0.0f, r.x0 + in), std::max(0.0f, r.y0 + in),
            std::min(static_cast<float>(shot.w), r.x1 - in),
            std::min(static_cast<float>(shot.h), r.y1 - in)};
}

// The text's ink as the frame shows it: pixels near its colour are its strokes, the rest of its
// box (the pill, card or scene behind, the light text's soft shadow) is what it stands on. The
// contrast of its colour against the middle of what it stands on, and how many strokes showed.
float RealContrast(const Screenshot& shot, const SeenWidget& text, int& strokes) {
    const Vec3 ink(text.color);
    std::vector<float> behind;
    strokes = 0;
    const Rect r = Within(shot, text.rect, 1.0f);
    for (int y = static_cast<int>(r.y0); y < static_cast<int>(r.y1); ++y)
        for (int x = static_cast<int>(r.x0); x < static_cast<int>(r.x1); ++x) {
            const Vec3 c = shot.At(static_cast<float>(x), static_cast<float>(y));
            if (glm::length(c - ink) < 0.15f)
                ++strokes;
            else if (glm::length(c - ink) > 0.35f)
                behind.push_back(Luminance(c));
        }
    if (behind.empty()) return 21.0f;
    std::nth_element(behind.begin(), behind.begin() + static_cast<long>(behind.size() / 2),
                     behind.end());
    return Contrast(Luminance(ink), behind[behind.size() / 2]);
}

class PhoneShapesWindow : public WindowTest {};

TEST_F(PhoneShapesWindow, ButtonsShowUncoveredAndTextsReadWhereTheLayoutPutsThem) {
    // A scene on each shape: the upright play screen on a common phone, a 20:9 arena sideways,
    // the main menu on a tablet. The window is the whole screen: no safe area on the desktop.
    const std::pair<const char*, const char*> runs[] = {
        {"412x915", "Level 1"}, {"844x390", "Collect Diamonds 1"}, {"768x1024", "Main Menu"}};
    for (const auto& [name, scene] : runs) {
        PhoneShape shape;
        for (const PhoneShape& s : PhoneShapes())
            if (s.name == name) shape = s;
        ASSERT_EQ(shape.name, name);
        shape.insetsDp = {};
        SCOPED_TRACE(std::string(scene) + " on " + shape.name);
        ScreenLayout layout = shape.Layout();
        const int w = static_cast<int>(layout.pixels.x), h = static_cast<int>(layout.pixels.y);
        const Screenshot shot =
            RunWindowed(WindowedRun("shape_" + shape.name + "_" + scene, scene, 1.5)
                            .Size(w, h)
                            .Flags("--seed 3"));
        if (shot.rgb.empty()) continue;
        ASSERT_EQ(shot.w, w);
        // The same screen laid out in the test: the window reports no density under Xvfb.
        layout.dpi = 0.0f;
        // A fresh record, as the run's: the power-ups of a level opened directly are none.
        Harness game;
        game.world().SetScreenSize(layout.pixels);
        InputRouter::Of(game.world()).screen() = layout;
        game.Load(scene);
        game.Step(2);
        const ScreenContents seen = SeenOn(game.world(), layout);
        ASSERT_GE(seen.pressable.size(), 3u);
        ASSERT_GE(seen.texts.size(), 3u);
        for (const SeenWidget& b : seen.pressable) {
            if (b.color.w < 0.95f) continue;  // a see-through face shows the scene
            // Low on its right side: below the glossy band, clear of its picture and label.
            const Rect& r = b.rect;
            const Vec3 got = shot.At(r.x1 - r.width() * 0.05f, r.y0 + r.height() * 0.72f);
            EXPECT_LT(glm::length(got - Vec3(b.color)), 0.1f)
                << b.path << ": its face shows " << got.x << " " << got.y << " " << got.z;
        }
        for (const SeenWidget& t : seen.texts) {
            if (t.color.w < 0.95f) continue;
            int strokes = 0;
            const float contrast = RealContrast(shot, t, strokes);
            EXPECT_GT(strokes, 10) << t.path << " is not drawn where the layout puts it";
            EXPECT_GE(contrast, 4.5f) << t.path << " stands out by " << contrast << ":1";
        }
    }
}

}  // namespace
}  // namespace glint::test
