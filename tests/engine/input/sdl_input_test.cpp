// Device events to widgets: SDL events made by hand go through the window's input handler into
// a loaded scene, so fingers, mouse, keys and window state are checked without a window.
#include "engine/input/sdl_input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input_router.h"
#include "engine/ui/layout.h"
#include "engine/ui/widgets.h"
#include "support/harness.h"

namespace glint::test {
namespace {

// Two arrow buttons bottom-left; a hidden button over the right one; a key shortcut on Right.
constexpr const char* kScene = R"({"navigation": false, "objects": [
    {"name": "Left", "components": [{"type": "Button", "anchorMin": [0, 1], "anchorMax": [0, 1],
        "pivot": [0, 1], "position": [40, -40], "size": [120, 120]}]},
    {"name": "Right", "components": [{"type": "Button", "anchorMin": [0, 1], "anchorMax": [0, 1],
        "pivot": [0, 1], "position": [180, -40], "size": [120, 120]},
        {"type": "KeyShortcut", "keys": ["d", "right"]}]},
    {"name": "Ghost", "shown": false, "components": [{"type": "Button", "anchorMin": [0, 1],
        "anchorMax": [0, 1], "pivot": [0, 1], "position": [180, -40], "size": [120, 120]}]}
]})";

const Vec2 kPixels{1280.0f, 720.0f};

class WindowInput : public ::testing::Test {
protected:
    void SetUp() override { h.LoadText(kScene); }

    Vec2 Centre(const char* name) {
        const Rect r = WidgetPixelRect(h.Get<Button>(name), InputRouter::Of(h.world()).screen());
        return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    }
    WindowRequest Send(const SDL_Event& e, Vec2 points = kPixels) {
        return input.Handle(e, h.world(), kPixels, points);
    }
    WindowRequest Finger(Uint32 type, SDL_FingerID finger, Vec2 pixel) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = finger;
        e.tfinger.x = pixel.x / kPixels.x;
        e.tfinger.y = pixel.y / kPixels.y;
        return Send(e);
    }
    WindowRequest Mouse(Uint32 type, Vec2 point, Uint32 which = 0, Vec2 points = kPixels) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(point.x);
        e.button.y = static_cast<Sint32>(point.y);
        return Send(e, points);
    }
    WindowRequest Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        return Send(e);
    }
    WindowRequest Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return Send(e);
    }
    bool Pressed(const char* name) { return h.Get<Button>(name).pressed(); }

    Harness h;
    SdlInput input;
};

TEST_F(WindowInput, TwoFingersHoldTwoButtonsAndEachReleasesItsOwn) {
    Finger(SDL_FINGERDOWN, 1, Centre("Left"));
    Finger(SDL_FINGERDOWN, 2, Centre("Right"));
    EXPECT_TRUE(Pressed("Left"));
    EXPECT_TRUE(Pressed("Right"));  // the hidden button over it takes nothing
    EXPECT_FALSE(Pressed("Ghost"));
    EXPECT_EQ(input.fingersDown(), 2u);

    Finger(SDL_FINGERUP, 1, Centre("Left"));
    EXPECT_FALSE(Pressed("Left"));
    EXPECT_TRUE(Pressed("Right"));

    // A finger that slides off its button and lifts elsewhere still lets go of it.
    Finger(SDL_FINGERUP, 2, {900.0f, 100.0f});
    EXPECT_FALSE(Pressed("Right"));
    EXPECT_EQ(input.fingersDown(), 0u);

    // A lift never seen going down (it went down before the window had focus) is ignored.
    EXPECT_EQ(Finger(SDL_FINGERUP, 9, Centre("Left")), WindowRequest::None);
}

TEST_F(WindowInput, FingersGetSmallPointerIdsThatAreReused) {
    // The router sees one pointer per finger: the ids show in which finger pressed a button
    // only through behaviour, so check that a third finger after a lift does not disturb the
    // finger still down.
    Finger(SDL_FINGERDOWN, 50, Centre("Left"));
    Finger(SDL_FINGERDOWN, 51, {900.0f, 100.0f});  // on nothing
    Finger(SDL_FINGERUP, 51, {900.0f, 100.0f});
    Finger(SDL_FINGERDOWN, 52, Centre("Right"));
    EXPECT_TRUE(Pressed("Left"));
    EXPECT_TRUE(Pressed("Right"));
    Finger(SDL_FINGERUP, 52, Centre("Right"));
    EXPECT_TRUE(Pressed("Left"));
    EXPECT_FALSE(Pressed("Right"));
}

TEST_F(WindowInput, TouchIsNeverAlsoAMouseClick) {
    Finger(SDL_FINGERDOWN, 1, Centre("Left"));
    // The copy SDL makes of the first finger as a mouse press, on another button.
    Mouse(SDL_MOUSEBUTTONDOWN, Centre("Right"), SDL_TOUCH_MOUSEID);
    EXPECT_FALSE(Pressed("Right"));
    Finger(SDL_FINGERUP, 1, Centre("Left"));
    EXPECT_FALSE(Pressed("Left"));
}

TEST_F(WindowInput, TheMouseIsOnePointerInWindowPoints) {
    Mouse(SDL_MOUSEBUTTONDOWN, Centre("Left"));
    EXPECT_TRUE(Pressed("Left"));
    Mouse(SDL_MOUSEBUTTONUP, Centre("Left"));
    EXPECT_FALSE(Pressed("Left"));
    // On a high-DPI screen a window of 640 x 360 points has 1280 x 720 pixels.
    const Vec2 c = Centre("Right");
    Mouse(SDL_MOUSEBUTTONDOWN, c / 2.0f, 0, kPixels / 2.0f);
    EXPECT_TRUE(Pressed("Right"));
    Mouse(SDL_MOUSEBUTTONUP, c / 2.0f, 0, kPixels / 2.0f);
    EXPECT_FALSE(Pressed("Right"));
}

TEST_F(WindowInput, KeysMapToNamesWithoutRepeats) {
    Key(SDL_KEYDOWN, SDLK_RIGHT);
    EXPECT_TRUE(Pressed("Right"));
    Key(SDL_KEYDOWN, SDLK_RIGHT, true);  // held: the repeat is not a second press
    Key(SDL_KEYUP, SDLK_RIGHT);
    EXPECT_FALSE(Pressed("Right"));
    Key(SDL_KEYDOWN, SDLK_d);
    EXPECT_TRUE(Pressed("Right"));
    Key(SDL_KEYUP, SDLK_d);
    EXPECT_FALSE(Pressed("Right"));

    struct Case {
        SDL_Keycode key;
        const char* name;
    } cases[] = {{SDLK_w, "w"},         {SDLK_a, "a"},          {SDLK_s, "s"},
                 {SDLK_d, "d"},         {SDLK_UP, "up"},        {SDLK_DOWN, "down"},
                 {SDLK_LEFT, "left"},   {SDLK_RIGHT, "right"},  {SDLK_ESCAPE, "escape"},
                 {SDLK_SPACE, "space"}, {SDLK_RETURN, "enter"}, {SDLK_KP_ENTER, "enter"},
                 {SDLK_q, ""},          {SDLK_F11, ""}};
    for (const Case& c : cases) EXPECT_EQ(SdlInput::KeyName(c.key), c.name) << c.name;

    EXPECT_EQ(Key(SDL_KEYDOWN, SDLK_F11), WindowRequest::ToggleFullscreen);
    EXPECT_EQ(Key(SDL_KEYDOWN, SDLK_F3), WindowRequest::ToggleNavDebug);
    EXPECT_EQ(Key(SDL_KEYDOWN, SDLK_F3, true), WindowRequest::None);
}

TEST_F(WindowInput, LosingFocusReleasesEverythingHeld) {
    Finger(SDL_FINGERDOWN, 1, Centre("Left"));
    Key(SDL_KEYDOWN, SDLK_RIGHT);
    ASSERT_TRUE(Pressed("Left"));
    ASSERT_TRUE(Pressed("Right"));
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(Pressed("Left"));
    EXPECT_FALSE(Pressed("Right"));
    EXPECT_EQ(input.fingersDown(), 0u);
    // The finger's late lift changes nothing; the key can be pressed again.
    Finger(SDL_FINGERUP, 1, Centre("Left"));
    Key(SDL_KEYDOWN, SDLK_RIGHT);
    EXPECT_TRUE(Pressed("Right"));
}

TEST_F(WindowInput, VisibilityFollowsMinimiseHideAndBackground) {
    EXPECT_TRUE(input.visible());
    struct Step {
        Uint32 type;
        Uint8 window;
        bool visible;
    } steps[] = {{SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, false},
                 {SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, true},
                 {SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN, false},
                 {SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN, true},
                 {SDL_APP_WILLENTERBACKGROUND, 0, false},
                 {SDL_APP_DIDENTERFOREGROUND, 0, true}};
    for (const Step& s : steps) {
        SDL_Event e{};
        e.type = s.type;
        e.window.event = s.window;
        Send(e);
        EXPECT_EQ(input.visible(), s.visible) << s.type << "/" << int(s.window);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(Send(quit), WindowRequest::Quit);
}

TEST_F(WindowInput, CornerButtonsStayOnScreenFrom4x3To21x9) {
    // Anchored to the bottom-left corner, the buttons keep their margin on every screen shape,
    // and the safe area (a phone's notch) pushes them in.
    for (Vec2 pixels : {Vec2{1024, 768}, Vec2{1280, 720}, Vec2{2560, 1080}, Vec2{3200, 1440}}) {
        ScreenLayout screen;
        screen.pixels = pixels;
        const float s = screen.Scale();
        const Rect left = WidgetPixelRect(h.Get<Button>("Left"), screen);
        EXPECT_NEAR(left.x0, 40 * s, 0.01f) << pixels.x;
        EXPECT_NEAR(left.y1, pixels.y - 40 * s, 0.01f) << pixels.x;
        screen.safe.left = 90;
        EXPECT_NEAR(WidgetPixelRect(h.Get<Button>("Left"), screen).x0, 90 + 40 * s, 0.01f);
    }
}

}  // namespace
}  // namespace glint::test
