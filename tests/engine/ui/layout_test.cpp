// Widget layout: the play rig's touch buttons stay thumb-sized and apart on every screen shape
// held either way, other widgets keep fitting the reference layout, and the list of shown
// widgets keeps drawing order as widgets come, go, hide and change parents.
#include "engine/ui/layout.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/widgets.h"
#include "support/harness.h"

namespace glint::test {
namespace {

constexpr const char* kButtons[] = {"UpButton", "DownButton", "LeftButton", "RightButton"};

bool Overlap(const Rect& a, const Rect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

TEST(LayoutTest, TouchButtonsAreSizedByTheShorterSideFrom4x3To21x9InBothOrientations) {
    Harness h;
    h.Load("Sandbox");
    struct Case {
        Vec2 pixels;
        float side;  // the buttons' side in pixels
    } cases[] = {
        {{1280, 720}, 130.0f},
        {{720, 1280}, 130.0f},  // 16:9 both ways
        // 4:3 takes the landscape layouts either way up: touch targets as large as the
        // layout's units, which the shorter side would make larger still.
        {{1024, 768}, 104.0f},
        {{768, 1024}, 78.0f},
        {{2560, 1080}, 195.0f},
        {{1080, 2560}, 195.0f},  // 21:9
        {{2400, 1080}, 195.0f},
        {{1080, 2400}, 195.0f},  // a tall phone
        {{640, 360}, 65.0f},
        {{360, 640}, 65.0f},  // a small window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pixels.x) + " x " + std::to_string(c.pixels.y));
        ScreenLayout screen;
        screen.pixels = c.pixels;
        std::vector<Rect> rects;
        for (const char* name : kButtons) {
            const Rect r = WidgetPixelRect(h.Get<Button>(name), screen);
            EXPECT_NEAR(r.width(), c.side, 0.05f) << name;
            EXPECT_NEAR(r.height(), c.side, 0.05f) << name;
            EXPECT_GE(r.x0, 0.0f) << name;
            EXPECT_GE(r.y0, 0.0f) << name;
            EXPECT_LE(r.x1, c.pixels.x) << name;
            EXPECT_LE(r.y1, c.pixels.y) << name;
            for (const Rect& other : rects) EXPECT_FALSE(Overlap(r, other)) << name;
            rects.push_back(r);
        }
        // Corner margins grow with the buttons: the turn buttons' margin is 40 touch units.
        const float touch = c.side / 130.0f;
        const Rect left = WidgetPixelRect(h.Get<Button>("LeftButton"), screen);
        EXPECT_NEAR(left.x0, 40.0f * touch, 0.05f);
        EXPECT_NEAR(left.y1, c.pixels.y - 40.0f * touch, 0.05f);
        // A notch on the left pushes them in.
        screen.safe.left = 90;
        EXPECT_NEAR(WidgetPixelRect(h.Get<Button>("LeftButton"), screen).x0, 90 + 40 * touch,
                    0.05f);
    }
}

TEST(LayoutTest, WhereTheDisplayTellsItsDensityAButtonIsNeverNarrowerThanAThumb) {
    Harness h;
    h.Load("Sandbox");
    ScreenLayout screen;
    screen.pixels = {480, 800};  // a small phone upright
    const float bySide = WidgetPixelRect(h.Get<Button>("UpButton"), screen).width();
    EXPECT_NEAR(bySide, 130.0f * 480 / 720, 0.05f);
    screen.dpi = 160.0f;  // a low-density screen: the shorter side is already thumb-sized
    EXPECT_NEAR(WidgetPixelRect(h.Get<Button>("UpButton"), screen).width(), bySide, 0.05f);
    screen.dpi = 480.0f;  // dense pixels: 9 mm is 170 of them
    EXPECT_NEAR(WidgetPixelRect(h.Get<Button>("UpButton"), screen).width(), 9 / 25.4f * 480, 0.1f);
}

TEST(LayoutTest, WidgetsThatAreNotTouchTargetsFitTheReferenceLayout) {
    // The minimap (not under the touch targets) shrinks with the fitted layout in portrait.
    Harness h;
    h.Load("Sandbox");
    h.Object("MiniMap").SetActive(true);
    for (Vec2 pixels : {Vec2{1280, 720}, Vec2{720, 1280}, Vec2{1024, 768}, Vec2{3200, 1440}}) {
        ScreenLayout screen;
        screen.pixels = pixels;
        const float fit = std::min(pixels.x / 1280.0f, pixels.y / 720.0f);
        const Rect map = WidgetPixelRect(h.Get<Image>("MiniMap"), screen);
        EXPECT_NEAR(map.width(), 240 * fit, 0.05f) << pixels.x;
        EXPECT_NEAR(map.x1, pixels.x - 24 * fit, 0.05f) << pixels.x;
        EXPECT_NEAR(WidgetScale(h.Get<Image>("MiniMap"), screen), fit, 1e-5f);
    }
}

TEST(LayoutTest, TheShownWidgetListKeepsDrawingOrderThroughChanges) {
    Harness h;
    auto panel = [](const char* name, const char* extra = "") {
        return std::string(R"({"name": ")") + name + "\"" + extra +
               R"(, "components": [{"type": "Panel", "size": [100, 100]}])";
    };
    h.LoadText(std::string(R"({"navigation": false, "objects": [)") + panel("A") +
               R"(, "children": [)" + panel("A1") + "}," + panel("A2") + "}]}," + panel("B") +
               "}," + panel("C", R"(, "shown": false)") + "}]}");
    auto names = [&] {
        std::vector<Widget*> shown;
        CollectWidgets(h.world(), shown);
        std::string out;
        for (Widget* w : shown) out += w->gameObject().name() + " ";
        return out;
    };
    EXPECT_EQ(names(), "A A1 A2 B ");
    h.Object("C").SetActive(true);
    h.Object("A").SetActive(false);
    EXPECT_EQ(names(), "B C ") << "a hidden parent hides its children";
    h.Object("A").SetActive(true);
    h.Object("A1").SetParent(&h.Object("C"));
    EXPECT_EQ(names(), "A A2 B C A1 ");
    // The topmost shown widget takes the pointer: A1 now lies over C, both at the centre.
    ScreenLayout screen;
    EXPECT_EQ(HitTest(h.world(), screen, {640, 360}), &h.Get<Panel>("A1"));
    h.world().Destroy(&h.Object("A1"));
    h.Step();
    EXPECT_EQ(names(), "A A2 B C ");
    EXPECT_EQ(HitTest(h.world(), screen, {640, 360}), &h.Get<Panel>("C"));
}

// The overlay layer draws above every scene widget and is hit first, also above widgets made
// after it (a scene loaded behind an ad); while a modal overlay is up, keys press only its
// shortcuts, and once it goes they reach the scene again.
TEST(LayoutTest, TheOverlayStaysAboveLaterWidgetsAndTakesTheKeysWhileUp) {
    Harness h;
    h.LoadText(R"({"navigation": false, "objects": [
        {"name": "Ad", "components": [{"type": "Overlay"}, {"type": "Panel", "size": [300, 300]},
                                      {"type": "Button", "size": [50, 50]},
                                      {"type": "KeyShortcut", "keys": ["escape"]}]}]})");
    World& w = h.world();
    GameObject* later = w.CreateObject("Later");
    later->AddComponent<Button>()->size = {200.0f, 200.0f};
    later->AddComponent<KeyShortcut>()->keys = {"enter", "escape"};
    std::vector<Widget*> shown;
    CollectWidgets(w, shown);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(&shown.front()->gameObject(), later) << "a later scene widget drew over the overlay";
    ScreenLayout screen;
    EXPECT_EQ(&HitTest(w, screen, {640, 360})->gameObject(), &h.Object("Ad"));

    EXPECT_TRUE(ModalOverlayUp(w));
    Button& ad = *h.Object("Ad").GetComponent<Button>();
    Button& scene = *later->GetComponent<Button>();
    h.KeyDown("escape");
    EXPECT_TRUE(ad.pressed());
    EXPECT_FALSE(scene.pressed());
    h.KeyUp("escape");
    h.KeyDown("enter");
    EXPECT_FALSE(scene.pressed()) << "a key reached the scene behind the overlay";
    h.KeyUp("enter");

    w.Destroy(&h.Object("Ad"));
    h.Step();
    EXPECT_FALSE(ModalOverlayUp(w));
    h.KeyDown("enter");
    EXPECT_TRUE(scene.pressed());
    h.KeyUp("enter");
}

TEST(LayoutTest, TheDrawableDensityCountsTheDevicePixelRatioOnce) {
    const struct {
        float reported;
        Vec2 pixels, points;
        bool browser;
        float dpi;
    } cases[] = {
        {96, {1280, 720}, {1280, 720}, false, 96},     // a desktop window
        {110, {2560, 1440}, {1280, 720}, false, 220},  // a high-density window: pixels per point
        {0, {1280, 720}, {1280, 720}, false, 0},       // a display that does not say
        // A phone at ratio 2.625 in a browser: the page draws 2 pixels per CSS pixel (a dp,
        // 1/160 inch); the display's report of 96 x 2.625 counted the ratio twice (504).
        {96 * 2.625f, {824, 1830}, {412, 915}, true, 320},
        {96 * 3.0f, {1080, 2400}, {360, 800}, true, 480},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(DrawableDensity(c.reported, c.pixels, c.points, c.browser), c.dpi);
}

}  // namespace
}  // namespace glint::test
