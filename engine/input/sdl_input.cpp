/*
 * Turns SDL events into pointer, wheel and key calls on the world's InputRouter, and window events
 * into requests or visibility flags. Positions are converted to drawable pixels first, since the
 * router works in those. A finger keeps one pointer id from its down event to its up event through
 * the fingers_ list, and mouseDown_ does the same job for the left button. Losing focus or leaving
 * the screen clears these records together with the router's own, so the two sides agree on what
 * is held.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/input/input_router.h"
#include "engine/scene/world.h"

namespace glint {

// Keys that share a name count as one key to the router: with both Enter keys held there is a
// single press, and letting go of either one ends it. An empty name makes Handle drop the event.
std::string_view SdlInput::KeyName(int32_t key) {
    switch (key) {
        case SDLK_w:
            return "w";
        case SDLK_a:
            return "a";
        case SDLK_s:
            return "s";
        case SDLK_d:
            return "d";
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        case SDLK_LEFT:
            return "left";
        case SDLK_RIGHT:
            return "right";
        case SDLK_ESCAPE:
            return "escape";
        case SDLK_AC_BACK:
            return "escape";  // the phone's back button
        case SDLK_SPACE:
            return "space";
        case SDLK_RETURN:
            return "enter";
        case SDLK_KP_ENTER:
            return "enter";
        default:
            return "";
    }
}

int SdlInput::PointerForNewFinger() {
    // The smallest free pointer id, so ids stay small and are reused as fingers lift.
    for (int id = kFirstFingerPointer;; ++id) {
        // With 100 and 102 in use, the next finger gets 101. Starting at 100 keeps fingers clear
        // of the mouse's 0, and the router numbers its key presses from 1000.
        const bool used = std::any_of(fingers_.begin(), fingers_.end(),
                                      [id](const Finger& f) { return f.pointer == id; });
        if (!used) return id;
    }
}

// The router releases its pointers as not over their widgets. Forgetting the fingers and the mouse
// button here makes their late up events find nothing to release.
void SdlInput::ReleaseEverything(World& world) {
    InputRouter::Of(world).ReleaseAll();
    fingers_.clear();
    mouseDown_ = false;
}

WindowRequest SdlInput::Handle(const SDL_Event& e, World& world, Vec2 pixels, Vec2 points) {
    InputRouter& input = InputRouter::Of(world);
    input.screen().pixels = pixels;
    // Mouse positions are multiplied by this: a window 800 points wide drawn 1600 pixels wide
    // gives 2, so x = 100 becomes 200. A window without size uses 1 instead of dividing by zero.
    const Vec2 pointScale{points.x > 0 ? pixels.x / points.x : 1.0f,
                          points.y > 0 ? pixels.y / points.y : 1.0f};
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            return WindowRequest::Quit;

        case SDL_FINGERDOWN: {
            // Finger positions run from 0 to 1 across the window, so 0.5 on a 1080 pixel width is
            // 540.
            const Vec2 at{e.tfinger.x * pixels.x, e.tfinger.y * pixels.y};
            const int pointer = PointerForNewFinger();
            fingers_.push_back({e.tfinger.touchId, e.tfinger.fingerId, pointer});
            input.PointerDownAt(pointer, at);
            return WindowRequest::None;
        }
        case SDL_FINGERUP: {
            auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) {
                return f.touch == e.tfinger.touchId && f.finger == e.tfinger.fingerId;
            });
            if (it == fingers_.end()) return WindowRequest::None;  // went down before focus
            // Copied out because the erase ends the iterator, and erased before the router runs
            // any handlers.
            const int pointer = it->pointer;
            fingers_.erase(it);
            input.PointerUpAt(pointer, {e.tfinger.x * pixels.x, e.tfinger.y * pixels.y});
            return WindowRequest::None;
        }

        case SDL_FINGERMOTION: {
            auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) {
                return f.touch == e.tfinger.touchId && f.finger == e.tfinger.fingerId;
            });
            if (it != fingers_.end())
                input.PointerMoveAt(it->pointer, {e.tfinger.x * pixels.x, e.tfinger.y * pixels.y});
            return WindowRequest::None;
        }
        case SDL_MOUSEMOTION:
            // Movement matters only during a press that began here. Mouse events made from touches
            // are skipped because SDL_FINGERMOTION already reports them.
            if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_)
                input.PointerMoveAt(kMousePointer, {static_cast<float>(e.motion.x) * pointScale.x,
                                                    static_cast<float>(e.motion.y) * pointScale.y});
            return WindowRequest::None;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return WindowRequest::None;
            // SDL reports reversed values when the system scrolls the other way, so they are
            // negated to give the router one meaning of up. preciseY keeps fractions of a notch:
            // 0.5 when flipped arrives as -0.5.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input.WheelAt({static_cast<float>(e.wheel.mouseX) * pointScale.x,
                           static_cast<float>(e.wheel.mouseY) * pointScale.y},
                          e.wheel.preciseY * flip);
            return WindowRequest::None;
        }

        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touch screens also send mouse events for the first finger: the finger already
            // counted, so these are dropped.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return WindowRequest::None;
            const Vec2 at{static_cast<float>(e.button.x) * pointScale.x,
                          static_cast<float>(e.button.y) * pointScale.y};
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                mouseDown_ = true;
                // An up event counts only after a down event seen here, so one that arrives after
                // ReleaseEverything is ignored.
                input.PointerDownAt(kMousePointer, at);
            } else if (mouseDown_) {
                mouseDown_ = false;
                input.PointerUpAt(kMousePointer, at);
            }
            return WindowRequest::None;
        }

        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode key = e.key.keysym.sym;
            // Tested before the function keys, so holding F11 or F3 toggles once rather than on
            // each repeat.
            if (e.type == SDL_KEYDOWN && e.key.repeat) return WindowRequest::None;
            if (e.type == SDL_KEYDOWN && key == SDLK_F11) return WindowRequest::ToggleFullscreen;
            if (e.type == SDL_KEYDOWN && key == SDLK_F3) return WindowRequest::ToggleNavDebug;
            const std::string_view name = KeyName(key);
            if (name.empty()) return WindowRequest::None;
            if (e.type == SDL_KEYDOWN) {
                input.KeyDown(std::string(name));
            } else {
                input.KeyUp(std::string(name));
            }
            return WindowRequest::None;
        }

        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                // The up events of whatever is held may now go to another window, so everything is
                // let go at once. The flags stay as they are, because a window without focus can
                // still be in view.
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    ReleaseEverything(world);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised_ = true;
                    ReleaseEverything(world);
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                    hidden_ = true;
                    ReleaseEverything(world);
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                    // minimised_ is left alone: only a restored or maximised event clears it, and
                    // visible() needs all three flags to be false.
                    hidden_ = false;
                    exposed_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimised_ = false;
                    hidden_ = false;
                    exposed_ = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    exposed_ = true;
                    break;
                default:
                    break;
            }
            return WindowRequest::None;

        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            // Both events do the same work, and the second finds nothing left to release.
            background_ = true;
            ReleaseEverything(world);
            return WindowRequest::None;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            background_ = false;
            return WindowRequest::None;

        default:
            return WindowRequest::None;
    }
}

}  // namespace glint
