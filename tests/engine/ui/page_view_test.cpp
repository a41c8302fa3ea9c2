// Paged views: pages turned by a drag (which never clicks the button it started on), the mouse
// wheel, buttons and keys; the turn buttons and page markers follow; SDL's motion and wheel
// events reach the view.
#include "engine/ui/page_view.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input_router.h"
#include "engine/input/sdl_input.h"
#include "engine/ui/layout.h"
#include "support/harness.h"

namespace glint::test {
namespace {

// Three full-screen pages, each with a big button in the middle that jumps to the last page
// when clicked (so a drag that wrongly clicks shows up as page 2).
std::string Scene() {
    std::string pages;
    for (int p = 0; p < 3; ++p) {
        if (p) pages += ",";
        pages += R"({"name": "Page )" + std::to_string(p) + R"(", "components": [{"type": "Panel",
            "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}], "children": [
            {"name": "Tap )" +
                 std::to_string(p) + R"(", "components": [{"type": "Button",
                "size": [400, 300], "onClick": [{"target": "Pages", "component": "PageView",
                "operation": "ShowPage", "arg": 2}]}]}]})";
    }
    return R"({"navigation": false, "objects": [
        {"name": "Pages", "components": [{"type": "PageView", "anchorMin": [0, 0],
            "anchorMax": [1, 1], "size": [0, -200], "pages": ["Page 0", "Page 1", "Page 2"],
            "previousButton": "Back", "nextButton": "Next", "markers": ["Dot 0", "Dot 1", "Dot 2"],
            "markerColor": "#000000", "currentMarkerColor": "#ffffff"}],
         "children": [)" +
           pages + R"(]},
        {"name": "Back", "components": [{"type": "Button", "anchorMin": [0, 1], "anchorMax": [0, 1],
            "pivot": [0, 1], "size": [100, 80], "onClick": [{"target": "Pages",
            "component": "PageView", "operation": "PreviousPage"}]},
            {"type": "KeyShortcut", "keys": ["left"]}]},
        {"name": "Next", "components": [{"type": "Button", "anchorMin": [1, 1], "anchorMax": [1, 1],
            "pivot": [1, 1], "size": [100, 80], "onClick": [{"target": "Pages",
            "component": "PageView", "operation": "NextPage"}]},
            {"type": "KeyShortcut", "keys": ["right"]}]},
        {"name": "Dot 0", "components": [{"type": "Panel", "anchorMin": [0.5, 1],
            "anchorMax": [0.5, 1], "position": [-40, -40], "size": [20, 20]}]},
        {"name": "Dot 1", "components": [{"type": "Panel", "anchorMin": [0.5, 1],
            "anchorMax": [0.5, 1], "position": [0, -40], "size": [20, 20]}]},
        {"name": "Dot 2", "components": [{"type": "Panel", "anchorMin": [0.5, 1],
            "anchorMax": [0.5, 1], "position": [40, -40], "size": [20, 20]}]}]})";
}

class PageViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.LoadText(Scene());
        h.Step();
    }
    PageView& View() { return h.Get<PageView>("Pages"); }
    InputRouter& Input() { return InputRouter::Of(h.world()); }
    // A drag of `travel` pixels that starts on the middle of the screen, over the page's button.
    void Drag(Vec2 travel, int steps = 4) {
        const Vec2 from{640, 360};
        Input().PointerDownAt(7, from);
        for (int i = 1; i <= steps; ++i)
            Input().PointerMoveAt(7, from + travel * (static_cast<float>(i) / steps));
        Input().PointerUpAt(7, from + travel);
    }
    std::vector<bool> ShownPages() {
        std::vector<bool> out;
        for (int p = 0; p < 3; ++p)
            out.push_back(h.Object("Page " + std::to_string(p)).activeInHierarchy());
        return out;
    }
    Harness h;
};

TEST_F(PageViewTest, DragsTurnPagesWithoutClickingWhatTheyStartedOn) {
    struct Case {
        Vec2 travel;
        int page;
    };
    // Leftward or upward: forward; rightward or downward: back; short: a tap on the button.
    const Case cases[] = {
        {{-200, 0}, 1}, {{0, -150}, 1}, {{200, 0}, 0},
        {{0, 150}, 0},  {{-40, 10}, 0},  // moved past the drag start but short of a swipe
        {{-5, 3}, 2},                    // barely moved: still a press, and the button clicks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.travel.x) + "," + std::to_string(c.travel.y));
        View().ShowPage(0);
        Drag(c.travel);
        EXPECT_EQ(View().CurrentPage(), c.page);
    }
    View().ShowPage(2);
    Drag({-300, 0});
    EXPECT_EQ(View().CurrentPage(), 2) << "no page past the last";
    EXPECT_EQ(ShownPages(), (std::vector<bool>{false, false, true}));
}

TEST_F(PageViewTest, TheWheelTurnsOnePagePerNotchAndTouchpadFractionsAddUp) {
    const Vec2 over{640, 360};
    Input().WheelAt(over, -1.0f);
    EXPECT_EQ(View().CurrentPage(), 1);
    Input().WheelAt(over, 1.0f);
    EXPECT_EQ(View().CurrentPage(), 0);
    for (int i = 0; i < 3; ++i) Input().WheelAt(over, -0.4f);
    EXPECT_EQ(View().CurrentPage(), 1);
    // Turning back drops what was left over the other way.
    Input().WheelAt(over, 0.5f);
    Input().WheelAt(over, 0.5f);
    EXPECT_EQ(View().CurrentPage(), 0);
    // Away from the view (over the turn buttons' row) the wheel does nothing.
    Input().WheelAt({640, 700}, -3.0f);
    EXPECT_EQ(View().CurrentPage(), 0);
}

TEST_F(PageViewTest, ButtonsKeysAndMarkersFollowThePage) {
    EXPECT_FALSE(h.Get<Button>("Back").interactable);
    EXPECT_TRUE(h.Get<Button>("Next").interactable);
    EXPECT_EQ(ShownPages(), (std::vector<bool>{true, false, false}));
    h.KeyDown("right");
    h.KeyUp("right");
    h.Click("Next");
    EXPECT_EQ(View().CurrentPage(), 2);
    EXPECT_FALSE(h.Get<Button>("Next").interactable);
    EXPECT_TRUE(h.Get<Button>("Back").interactable);
    EXPECT_EQ(h.Get<Panel>("Dot 2").color, Vec4(1.0f));
    EXPECT_EQ(h.Get<Panel>("Dot 0").color, Vec4(0, 0, 0, 1));
    h.KeyDown("left");
    h.KeyUp("left");
    EXPECT_EQ(View().CurrentPage(), 1);
    // The new page slides in and comes to rest where the scene put it.
    h.Step(30);
    EXPECT_EQ(h.Get<Panel>("Page 1").position, Vec2(0.0f));
}

TEST_F(PageViewTest, SdlFingerMotionAndWheelEventsReachTheView) {
    SdlInput sdl;
    const Vec2 px{1280, 720};
    auto finger = [&](Uint32 type, float x) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 3;
        e.tfinger.fingerId = 1;
        e.tfinger.x = x / px.x;
        e.tfinger.y = 0.5f;
        sdl.Handle(e, h.world(), px, px);
    };
    finger(SDL_FINGERDOWN, 700);
    finger(SDL_FINGERMOTION, 600);
    finger(SDL_FINGERMOTION, 450);
    finger(SDL_FINGERUP, 450);
    EXPECT_EQ(View().CurrentPage(), 1);

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.0f;
    wheel.wheel.mouseX = 640;
    wheel.wheel.mouseY = 360;
    sdl.Handle(wheel, h.world(), px, px);
    EXPECT_EQ(View().CurrentPage(), 0);
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    sdl.Handle(wheel, h.world(), px, px);
    EXPECT_EQ(View().CurrentPage(), 1);
}

}  // namespace
}  // namespace glint::test
