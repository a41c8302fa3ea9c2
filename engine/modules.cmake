# The engine's modules and the modules each may use: the one place the layering is written.
# engine/CMakeLists.txt makes a library of each module that links only these, and the include
# check (cmake/CheckIncludes.cmake, run by every build) fails on an include outside them, so an
# upward include or a cycle stops the build. A module may use what its modules use in turn.
# Files directly in engine/ are the engine as a whole (they may use every module).
set(GLINT_ENGINE_MODULES core time platform store scene data tween physics anim audio nav ui input
                         render ads)
set(GLINT_USES_core "")
set(GLINT_USES_time core)
set(GLINT_USES_platform core)
set(GLINT_USES_store core)
set(GLINT_USES_scene core time platform)
set(GLINT_USES_data scene)
set(GLINT_USES_tween scene)
set(GLINT_USES_physics scene)
set(GLINT_USES_anim scene)
set(GLINT_USES_audio scene)
set(GLINT_USES_nav scene)
set(GLINT_USES_ui scene)
set(GLINT_USES_input ui)
set(GLINT_USES_render input anim)
set(GLINT_USES_ads ui audio)

# Outside the engine: game/ uses the engine, app/ the game; tests and benchmarks use anything.
set(GLINT_LAYER_engine engine)
set(GLINT_LAYER_game engine game)
set(GLINT_LAYER_app engine game app)
