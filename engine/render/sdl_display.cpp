// The game's window: SDL2 with an OpenGL 3.3 core context (or OpenGL ES 3.0 where desktop
// OpenGL is not offered), drawing through GlRenderer and turning device events into input.
//
// Environment switches for developers: GLINT_GL=es asks for the ES context first (to check
// the portable shaders on a desktop); GLINT_NAV_DEBUG=1 starts with the navigation view on
// (F3 toggles it).
#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input_router.h"
#include "engine/input/sdl_input.h"
#include "engine/render/display.h"
#include "engine/render/gl_renderer.h"
#include "engine/scene/world.h"

namespace glint {

namespace {

class SdlDisplay final : public Display {
public:
    ~SdlDisplay() override {
        renderer_.reset();  // its GL objects go with the context
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open(const WindowOptions& o, std::string* error) {
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (error) *error = std::string("no video: ") + SDL_GetError();
            return false;
        }
        videoStarted_ = true;
        fullscreen_ = o.fullscreen;
        const char* want = std::getenv("GLINT_GL");
        const bool esFirst = want && std::strcmp(want, "es") == 0;
        std::string firstError;
        if (!CreateWindow(o, esFirst, &firstError)) {
            std::string secondError;
            if (!CreateWindow(o, !esFirst, &secondError)) {
                if (error)
                    *error = "no OpenGL 3.3 or OpenGL ES 3.0 context: " + firstError + "; " +
                             secondError;
                return false;
            }
        }
        const GlFlavour flavour = epoxy_is_desktop_gl() ? GlFlavour::Desktop : GlFlavour::Es;
        if (SDL_GL_SetSwapInterval(o.vsync ? 1 : 0) != 0 && o.vsync)
            LogInfo("render", "vsync is not available here");
        LogInfo("render", std::string("OpenGL: ") +
                              reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        renderer_ = std::make_unique<GlRenderer>();
        if (!renderer_->Init(flavour, error)) return false;
        const char* nav = std::getenv("GLINT_NAV_DEBUG");
        renderer_->SetNavDebug(nav && std::strcmp(nav, "1") == 0);
        return true;
    }

    bool PumpEvents(World& world) override {
        bool quit = false;
        // Touch targets keep a thumb's width where the display tells its density.
        InputRouter::Of(world).screen().dpi = PixelDensity();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (input_.Handle(e, world, PixelSize(), PointSize())) {
                case WindowRequest::Quit:
                    quit = true;
                    break;
                case WindowRequest::ToggleFullscreen:
                    fullscreen_ = !fullscreen_;
                    SDL_SetWindowFullscreen(window_,
                                            fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                    break;
                case WindowRequest::ToggleNavDebug:
                    renderer_->SetNavDebug(!renderer_->navDebug());
                    break;
                case WindowRequest::None:
                    break;
            }
        }
        return quit;
    }

    void Render(World& world) override {
        if (!Visible()) return;
        const Vec2 size = PixelSize();
        if (size.x < 1 || size.y < 1) return;
        // A still screen is left as it is: the same picture is neither drawn nor swapped in.
        if (input_.TakeExposed() || size != drawn_) renderer_->Invalidate();
        drawn_ = size;
        if (renderer_->Render(world, size)) SDL_GL_SwapWindow(window_);
    }

    bool Visible() const override { return input_.visible(); }

    Vec2 PixelSize() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    bool SaveScreenshot(const std::string& path, std::string* error) override {
        if (drawn_.x < 1) {
            if (error) *error = "no frame has been drawn yet";
            return false;
        }
        // The presented buffer is gone after the swap; the renderer still holds everything
        // the last frame drew, so it draws it once more into the back buffer to read it.
        renderer_->Redraw();
        const int w = static_cast<int>(drawn_.x), h = static_cast<int>(drawn_.y);
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // OpenGL rows run bottom-up; PNG rows top-down. The frame is opaque.
        std::vector<uint8_t> flipped(pixels.size());
        const size_t row = static_cast<size_t>(w) * 4;
        for (int y = 0; y < h; ++y)
            std::memcpy(&flipped[static_cast<size_t>(h - 1 - y) * row],
                        &pixels[static_cast<size_t>(y) * row], row);
        for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
        if (!stbi_write_png(path.c_str(), w, h, 4, flipped.data(), static_cast<int>(row))) {
            if (error) *error = "cannot write " + path;
            return false;
        }
        return true;
    }

private:
    // Pixels per inch of the drawable (points scaled to pixels on high-density screens), or 0
    // when the display does not say.
    float PixelDensity() const {
#ifdef __EMSCRIPTEN__
        constexpr bool browser = true;
#else
        constexpr bool browser = false;
#endif
        float dpi = 0.0f;
        const int display = SDL_GetWindowDisplayIndex(window_);
        if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || !(dpi > 0.0f))
            dpi = 0.0f;
        return DrawableDensity(dpi, PixelSize(), PointSize(), browser);
    }

    Vec2 PointSize() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    bool CreateWindow(const WindowOptions& o, bool es, std::string* error) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        if (!es) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
        if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   o.width, o.height, flags);
        if (!window_) {
            if (error) *error = SDL_GetError();
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            if (error) *error = SDL_GetError();
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            return false;
        }
        SDL_GL_MakeCurrent(window_, context_);
        return true;
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool videoStarted_ = false;
    bool fullscreen_ = false;
    Vec2 drawn_{0.0f};
    std::unique_ptr<GlRenderer> renderer_;
    SdlInput input_;
};

}  // namespace

std::unique_ptr<Display> OpenWindowDisplay(const WindowOptions& options, std::string* error) {
    auto display = std::make_unique<SdlDisplay>();
    if (!display->Open(options, error)) return nullptr;
    return display;
}

}  // namespace glint
