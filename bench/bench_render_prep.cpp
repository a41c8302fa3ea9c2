// The renderer's per-frame preparation with 3,000 objects that do not change: a frame with no
// camera (so nothing is drawn but a clear and the sky) over a world of 0 or 3,000 still gems.
// The difference between the two is what the renderer spends finding out what to draw.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/gl_renderer.h"
#include "engine/scene/binding.h"
#include "engine/scene/world.h"
#include "game/art/art.h"

namespace glint {
namespace {

std::string StillGems(int count) {
    std::string objects;
    for (int i = 0; i < count; ++i) {
        if (!objects.empty()) objects += ",\n";
        objects +=
            R"({"name": "Gem", "position": [)" + std::to_string(i % 60) + ", 0.8, " +
            std::to_string(i / 60) +
            R"(], "components": [{"type": "MeshRenderer", "mesh": "diamond", "spin": true}]})";
    }
    return "{\"navigation\": false, \"objects\": [" + objects + "]}";
}

struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<GlRenderer> renderer;
    std::string error;
    static Window& Get() {
        static Window w;
        return w;
    }

private:
    Window() {
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) {
            error = SDL_GetError();
            return;
        }
        context = SDL_GL_CreateContext(window);
        if (!context) {
            error = SDL_GetError();
            return;
        }
        SDL_GL_SetSwapInterval(0);
        RegisterEngineComponents();
        RegisterGameArt();
        renderer = std::make_unique<GlRenderer>();
        if (!renderer->Init(GlFlavour::Desktop, &error)) renderer.reset();
    }
};

void BM_RendererPrepareNoCamera(benchmark::State& state) {
    Window& w = Window::Get();
    if (!w.renderer) {
        state.SkipWithError(("no OpenGL context: " + w.error).c_str());
        return;
    }
    World world(WorldServices{});
    std::string error;
    if (!world.LoadSceneFromText("Bench", StillGems(static_cast<int>(state.range(0))), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    world.Step(1.0f / 60.0f);
    for (int i = 0; i < 5; ++i) w.renderer->Render(world, {1280, 720});
    glFinish();
    for (auto _ : state) {
        w.renderer->Render(world, {1280, 720});
        glFinish();
    }
}
BENCHMARK(BM_RendererPrepareNoCamera)->Arg(0)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glint
