// The renderer's per-frame preparation with 3,000 objects that do not change.
//
// BM_FrontEndPrepare times the front end alone (no window needed): bringing the draw lists up to
// date and planning a frame with a main camera, over 3,000 still gems, and with 30 of them
// moving each frame. BM_RendererPrepareNoCamera times whole frames with no camera (nothing is
// drawn but a clear and the sky) over 0 and 3,000 still gems in a hidden window: the difference
// is what finding out what to draw costs, measured the same way before and after the renderer
// kept its draw lists.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/gl_renderer.h"
#include "engine/render/render_scene.h"
#include "engine/scene/binding.h"
#include "engine/scene/world.h"
#include "game/art/art.h"

namespace glint {
namespace {

std::string StillGems(int count, bool camera = false) {
    std::string objects =
        camera ? R"({"name": "Cam", "position": [30, 20, -20], "rotation": [35, 0, 0],
        "components": [{"type": "Camera"}]})"
               : "";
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
        w.renderer->Invalidate();  // the same picture every time: drawn all the same
        w.renderer->Render(world, {1280, 720});
        glFinish();
    }
}
BENCHMARK(BM_RendererPrepareNoCamera)->Arg(0)->Arg(3000)->Unit(benchmark::kMicrosecond);

// Arg: how many of the 3,000 gems move every frame.
void BM_FrontEndPrepare(benchmark::State& state) {
    static bool registered = [] {
        RegisterEngineComponents();
        RegisterGameArt();
        return true;
    }();
    (void)registered;
    World world(WorldServices{});
    std::string error;
    if (!world.LoadSceneFromText("Bench", StillGems(3000, true), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<GameObject*> movers;
    for (auto& o : world.objects())
        if (o->name() == "Gem" && static_cast<int>(movers.size()) < state.range(0))
            movers.push_back(o.get());
    world.Step(1.0f / 60.0f);
    RenderScene& scene = world.System<RenderScene>();
    RenderScene::Inputs in;
    FramePlan plan;
    RenderStats stats;
    scene.Prepare(in, plan, stats);
    float phase = 0.0f;
    for (auto _ : state) {
        phase += 0.01f;
        for (GameObject* g : movers) {
            Vec3 p = g->transform().localPosition();
            p.y = 0.8f + 0.2f * std::sin(phase + p.x);
            g->transform().SetLocalPosition(p);
        }
        scene.Prepare(in, plan, stats);
        benchmark::DoNotOptimize(plan.batchCounts.data());
    }
    state.counters["updated"] = stats.instancesUpdated;
}
BENCHMARK(BM_FrontEndPrepare)->Arg(0)->Arg(30)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glint
