// Frame cost of the real renderer at 1280 x 720: a full game frame with 3,000 diamonds in view
// (with an arena of blocks, four running characters, 15 widgets with text and the minimap
// camera), beside two floors measured in the same run on the same window: a frame that only
// clears the screen, and a bare instanced draw of the same 3,000 gem meshes with a trivial
// shader. Every frame ends with a swap and glFinish, so the times are the GPU's too.
//
// The same comparison for a catch match at its worst: the game's "Catch 1" with 3,000 walking
// diamonds, each frame a step of the match and its drawing through the follow camera, against
// the bare draw of the same gems from the same camera.
//
// Needs a display: under Xvfb (xvfb-run) it uses X11 with a hidden window; with no X server it
// asks SDL for its offscreen (EGL) driver. When neither works the benchmarks skip.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/core/settings_store.h"
#include "engine/engine.h"
#include "engine/nav/nav_factory.h"
#include "engine/render/display.h"
#include "engine/render/mesh_library.h"
#include "engine/render/render_components.h"
#include "engine/scene/binding.h"
#include "engine/scene/world.h"
#include "game/arena/diamond_spawners.h"
#include "game/art/art.h"
#include "game/common/progress_record.h"
#include "game/register.h"

namespace glint {
namespace {

constexpr int kDiamonds = 3000;

std::string Scene() {
    std::string objects;
    auto add = [&](const std::string& o) {
        if (!objects.empty()) objects += ",\n";
        objects += o;
    };
    add(R"({"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "Block",
        "size": [40, 1, 40], "color": "#8fd694", "walkable": true}]})");
    const char* walls[] = {
        "[0, 1, 20.5], \"size\": [42, 2, 1]", "[0, 1, -20.5], \"size\": [42, 2, 1]",
        "[20.5, 1, 0], \"size\": [1, 2, 40]", "[-20.5, 1, 0], \"size\": [1, 2, 40]"};
    for (const char* w : walls) {
        std::string pos = w;
        const size_t split = pos.find("], ");
        add(R"({"name": "Wall", "position": )" + pos.substr(0, split + 1) +
            R"(, "components": [{"type": "Block", )" + pos.substr(split + 3) +
            R"(, "color": "#f2e8cf"}]})");
    }
    for (int i = 0; i < 6; ++i)
        add(R"({"name": "Crate", "position": [)" + std::to_string(-15 + i * 6) +
            R"(, 0.75, 8], "components": [{"type": "Block", "size": [1.5, 1.5, 1.5], "color": "#f28482"}]})");
    // 3,000 diamonds in a 60 x 50 grid over the floor.
    for (int i = 0; i < kDiamonds; ++i) {
        const float x = -18.0f + 0.6f * static_cast<float>(i % 60);
        const float z = -14.0f + 0.6f * static_cast<float>(i / 60);
        add(R"({"name": "Diamond", "position": [)" + std::to_string(x) + ", 0.8, " +
            std::to_string(z) +
            R"(], "components": [{"type": "MeshRenderer", "mesh": "diamond", "color": "#5fe3ff", "spin": true}]})");
    }
    for (int k = 0; k < 4; ++k)
        add(R"({"name": "Runner", "position": [)" + std::to_string(-6 + 4 * k) +
            R"(, 0, -16], "components": [{"type": "Animator", "defaultState": "Running"},
            {"type": "MeshRenderer", "mesh": "character)" +
            std::to_string(k) + R"("}]})");
    add(R"({"name": "Main Camera", "position": [0, 22, -34], "rotation": [35, 0, 0],
        "components": [{"type": "Camera", "fieldOfView": 55}]})");
    // Widgets: a score panel with text, a timer bar, icons, four arrows, two labelled buttons
    // and the minimap.
    auto widget = [&](const std::string& type, const std::string& fields) {
        add(R"({"name": "W", "components": [{"type": ")" + type + "\", " + fields + "}]}");
    };
    widget(
        "Panel",
        R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [24, 24], "size": [300, 80], "color": "#1d2b53cc", "cornerRadius": 20)");
    widget(
        "TextLabel",
        R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [40, 24], "size": [270, 80], "text": "Diamonds 1234", "fontSize": 40, "bold": true, "align": "left")");
    widget(
        "Panel",
        R"("anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "position": [0, 30], "size": [400, 28], "color": "#00000066", "cornerRadius": 14)");
    widget(
        "Image",
        R"("anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "position": [-50, 30], "size": [300, 28], "color": "#ffd23f", "fill": "horizontal", "fillAmount": 0.6, "cornerRadius": 14)");
    widget(
        "TextLabel",
        R"("anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "position": [0, 64], "size": [300, 40], "text": "0:42", "fontSize": 32)");
    widget(
        "Image",
        R"("anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "position": [-240, 30], "size": [56, 56], "picture": "star")");
    widget(
        "Button",
        R"("anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "position": [250, 30], "size": [64, 64], "picture": "sound_on", "cornerRadius": 16)");
    widget(
        "Button",
        R"("anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "position": [330, 30], "size": [64, 64], "picture": "pause", "color": "#3a86ff", "cornerRadius": 16)");
    const char* arrows[][3] = {{"[0, 1]", "[40, -40]", "arrow_left"},
                               {"[0, 1]", "[180, -40]", "arrow_right"},
                               {"[1, 1]", "[-40, -180]", "arrow_up"},
                               {"[1, 1]", "[-40, -40]", "arrow_down"}};
    for (auto& a : arrows)
        widget("Button",
               std::string(R"("anchorMin": )") + a[0] + R"(, "anchorMax": )" + a[0] +
                   R"(, "pivot": )" + a[0] + R"(, "position": )" + a[1] +
                   R"(, "size": [120, 120], "color": "#e63946", "cornerRadius": 24, "picture": ")" +
                   a[2] + "\"");
    widget(
        "Button",
        R"("anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "position": [-130, -40], "size": [220, 80], "label": "JUMP", "picture": "jump", "color": "#ffd23f", "cornerRadius": 40)");
    widget(
        "Button",
        R"("anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "position": [130, -40], "size": [220, 80], "label": "SPEED", "picture": "speed", "color": "#2a9d8f", "cornerRadius": 40)");
    add(R"({"name": "Map", "components": [{"type": "Image", "anchorMin": [1, 0], "anchorMax": [1, 0],
        "pivot": [1, 0], "position": [-24, 24], "size": [240, 240], "cornerRadius": 12}]})");
    add(R"({"name": "Map Camera", "position": [0, 40, 0], "rotation": [90, 0, 0],
        "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 21, "display": "Map", "depth": 1}]})");
    return "{\"navigation\": false, \"objects\": [\n" + objects + "\n]}";
}

// One window and one world for every benchmark of the run.
struct Rig {
    std::unique_ptr<Display> display;
    std::unique_ptr<World> world;
    std::string error;

    static Rig& Get() {
        static Rig rig;
        return rig;
    }

private:
    Rig() {
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The art first: the window's renderer lays out the pictures it finds registered.
        RegisterEngineComponents();
        RegisterGameArt();
        WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        display = OpenWindowDisplay(o, &error);
        if (!display) return;
        WorldServices s;
        s.screenSize = display->PixelSize();
        world = std::make_unique<World>(s);
        if (!world->LoadSceneFromText("Bench", Scene(), &error)) {
            display.reset();
            return;
        }
        world->Step(1.0f / 60.0f);
    }
};

void Present() {
    SDL_GL_SwapWindow(SDL_GL_GetCurrentWindow());
    glFinish();
}

// Mean seconds per frame of each benchmark, to report the full frame against the floors.
double g_clearSeconds = 0, g_bareSeconds = 0;

template <class F>
double TimeFrames(benchmark::State& state, F&& frame) {
    using Clock = std::chrono::steady_clock;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        frame();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    return state.iterations() ? total / static_cast<double>(state.iterations()) : 0.0;
}

bool Ready(benchmark::State& state) {
    Rig& rig = Rig::Get();
    if (!rig.display) {
        state.SkipWithError(("no display for the renderer: " + rig.error).c_str());
        return false;
    }
    return true;
}

void BM_ClearOnly(benchmark::State& state) {
    if (!Ready(state)) return;
    const Vec2 size = Rig::Get().display->PixelSize();
    g_clearSeconds = TimeFrames(state, [&] {
        glViewport(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
        glClearColor(0.55f, 0.78f, 0.95f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Present();
    });
}
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);

GLuint Compile(GLenum type, const char* src) {
    const GLuint s = glCreateShader(type);
    const char* parts[2] = {
        epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n",
        src};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    return s;
}

// Mean seconds of a frame that clears and draws the gem mesh at each position of `offsets`
// (x, y, z after each other) with a trivial shader, seen through `vp`.
double BareGems(benchmark::State& state, const std::vector<float>& offsets, const glm::mat4& vp) {
    const Vec2 size = Rig::Get().display->PixelSize();
    const MeshData& gem = MeshAt(FindMesh("diamond")).mesh;
    const GLsizei count = static_cast<GLsizei>(offsets.size() / 3);
    GLuint vao, vbo, ibo, inst;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gem.vertices.size() * sizeof(MeshVertex)),
                 gem.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glGenBuffers(1, &inst);
    glBindBuffer(GL_ARRAY_BUFFER, inst);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(offsets.size() * sizeof(float)),
                 offsets.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glVertexAttribDivisor(1, 1);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(gem.indices.size() * 2),
                 gem.indices.data(), GL_STATIC_DRAW);
    const GLuint prog = glCreateProgram();
    glAttachShader(prog,
                   Compile(GL_VERTEX_SHADER,
                           "layout(location = 0) in vec3 aPos;\n"
                           "layout(location = 1) in vec3 aAt;\n"
                           "uniform mat4 uViewProj;\n"
                           "void main() { gl_Position = uViewProj * vec4(aPos + aAt, 1.0); }\n"));
    glAttachShader(prog, Compile(GL_FRAGMENT_SHADER,
                                 "out vec4 fragColor;\n"
                                 "void main() { fragColor = vec4(0.37, 0.89, 1.0, 1.0); }\n"));
    glLinkProgram(prog);
    glUseProgram(prog);
    glUniformMatrix4fv(glGetUniformLocation(prog, "uViewProj"), 1, GL_FALSE, &vp[0][0]);
    glEnable(GL_DEPTH_TEST);
    const double seconds = TimeFrames(state, [&] {
        glViewport(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
        glClearColor(0.55f, 0.78f, 0.95f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(gem.indices.size()),
                                GL_UNSIGNED_SHORT, nullptr, count);
        Present();
    });
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glDeleteProgram(prog);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteBuffers(1, &inst);
    glDeleteVertexArrays(1, &vao);
    return seconds;
}

void BM_BareInstancedGems(benchmark::State& state) {
    if (!Ready(state)) return;
    const Vec2 size = Rig::Get().display->PixelSize();
    // The same grid and camera as the full frame.
    std::vector<float> offsets;
    for (int i = 0; i < kDiamonds; ++i)
        offsets.insert(offsets.end(), {-18.0f + 0.6f * static_cast<float>(i % 60), 0.8f,
                                       -14.0f + 0.6f * static_cast<float>(i / 60)});
    const float aspect = size.x / size.y;
    const Vec3 eye(0, 22, -34);
    const Vec3 fwd = EulerToQuat({35, 0, 0}) * kForward;
    const glm::mat4 vp = glm::perspectiveLH_NO(glm::radians(55.0f), aspect, 0.1f, 300.0f) *
                         glm::lookAtLH(eye, eye + fwd, Vec3(0, 1, 0));
    g_bareSeconds = BareGems(state, offsets, vp);
}
BENCHMARK(BM_BareInstancedGems)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void ReportAgainstFloors(benchmark::State& state, double seconds) {
    if (g_bareSeconds > 0) state.counters["x_bare_draw"] = seconds / g_bareSeconds;
    if (g_clearSeconds > 0) state.counters["x_clear_only"] = seconds / g_clearSeconds;
}

// The game's frame: gems standing still (spinning in the shader), characters animating.
void BM_FullFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    Rig& rig = Rig::Get();
    ReportAgainstFloors(state, TimeFrames(state, [&] {
                            rig.display->Render(*rig.world);
                            glFinish();
                        }));
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The worst case: every gem moves every frame, so every instance is rebuilt and sent.
void BM_FullFrameAllGemsMoving(benchmark::State& state) {
    if (!Ready(state)) return;
    Rig& rig = Rig::Get();
    std::vector<GameObject*> gems;
    for (auto& o : rig.world->objects())
        if (o->name() == "Diamond") gems.push_back(o.get());
    float phase = 0;
    ReportAgainstFloors(state, TimeFrames(state, [&] {
                            phase += 0.01f;
                            for (GameObject* g : gems) {
                                Vec3 p = g->transform().localPosition();
                                p.y = 0.8f + 0.2f * std::sin(phase + p.x);
                                g->transform().SetLocalPosition(p);
                            }
                            rig.display->Render(*rig.world);
                            glFinish();
                        }));
}
BENCHMARK(BM_FullFrameAllGemsMoving)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// ---- A catch match at its worst ------------------------------------------------------------

// "Catch 1" on the game's navigation, filled with 3,000 walking diamonds through its spawner.
struct CatchArena {
    MemoryStore store;
    SilentAudio audio;
    std::unique_ptr<NavSystem> nav = MakeNavSystem();
    std::unique_ptr<World> world;
    std::string error;

    static CatchArena& Get() {
        static CatchArena arena;
        return arena;
    }
    // The positions of the walking diamonds and the follow camera's view of them, as the
    // renderer sets it up.
    std::vector<float> GemPositions() const {
        std::vector<float> out;
        for (GameObject* o : world->FindAllWithTag("Diamond")) {
            const Vec3 p = o->transform().position();
            out.insert(out.end(), {p.x, p.y, p.z});
        }
        return out;
    }
    glm::mat4 CameraViewProj(Vec2 size) const {
        GameObject* cam = world->FindByName("Main Camera");
        const Camera* c = cam ? cam->GetComponent<Camera>() : nullptr;
        if (!c) return glm::mat4(1.0f);
        const Transform& t = cam->transform();
        return glm::perspectiveLH_NO(glm::radians(c->fieldOfView), size.x / size.y, c->nearClip,
                                     c->farClip) *
               glm::lookAtLH(t.position(), t.position() + t.forward(), t.up());
    }

private:
    CatchArena() {
        if (!Rig::Get().display) return;
        RegisterGameComponents();
        WriteFirstRunDefaults(store);
        WorldServices s;
        s.store = &store;
        s.audio = &audio;
        s.nav = nav.get();
        s.assetsDir = GLINT_ASSETS_DIR;
        s.screenSize = Rig::Get().display->PixelSize();
        world = std::make_unique<World>(s);
        if (!world->LoadSceneNow("Catch 1", &error)) {
            world.reset();
            return;
        }
        world->Step(1.0f / 60.0f);
        for (int i = 0; i < 150; ++i) {
            for (int k = 0; k < 20 && CatchDiamondsSpawner::Instance(*world); ++k)
                CatchDiamondsSpawner::Instance(*world)->SpawnDiamonds();
            world->Step(1.0f / 60.0f);
        }
        for (int i = 0; i < 120; ++i) world->Step(1.0f / 60.0f);
    }
};

bool CatchReady(benchmark::State& state) {
    if (!Ready(state)) return false;
    if (!CatchArena::Get().world) {
        state.SkipWithError(("Catch 1 did not load: " + CatchArena::Get().error).c_str());
        return false;
    }
    return true;
}

double g_catchBareSeconds = 0;

void BM_CatchArenaBareGems(benchmark::State& state) {
    if (!CatchReady(state)) return;
    const CatchArena& arena = CatchArena::Get();
    const std::vector<float> gems = arena.GemPositions();
    g_catchBareSeconds =
        BareGems(state, gems, arena.CameraViewProj(Rig::Get().display->PixelSize()));
    state.counters["gems"] = static_cast<double>(gems.size() / 3);
}
BENCHMARK(BM_CatchArenaBareGems)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A frame of the match, drawn: what the characters take is made up between frames so the
// arena stays at 3,000. Reports the drawing against the bare draw, and the whole frame too.
void BM_CatchArenaFrame(benchmark::State& state) {
    if (!CatchReady(state)) return;
    using Clock = std::chrono::steady_clock;
    World& world = *CatchArena::Get().world;
    double drawing = 0, whole = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t live = world.FindAllWithTag("Diamond").size();
        for (size_t i = live; i < 3000 && CatchDiamondsSpawner::Instance(world); ++i)
            CatchDiamondsSpawner::Instance(world)->SpawnDiamonds();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        world.Step(1.0f / 60.0f);
        const auto t1 = Clock::now();
        Rig::Get().display->Render(world);
        glFinish();
        const auto t2 = Clock::now();
        drawing += std::chrono::duration<double>(t2 - t1).count();
        whole += std::chrono::duration<double>(t2 - t0).count();
    }
    const double n =
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["draw_ms"] = drawing / n * 1e3;
    state.counters["frame_ms"] = whole / n * 1e3;
    if (g_catchBareSeconds > 0) {
        state.counters["draw_x_bare"] = drawing / n / g_catchBareSeconds;
        state.counters["frame_x_bare"] = whole / n / g_catchBareSeconds;
    }
    state.counters["diamonds"] = static_cast<double>(world.FindAllWithTag("Diamond").size());
}
BENCHMARK(BM_CatchArenaFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace glint
