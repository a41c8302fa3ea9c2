# Runs the include check on small trees with the real module and subsystem graphs: a clean tree
# passes, and each injected bad include (or a cycle in a graph) fails it, naming the file and
# the include.
#   cmake -DSOURCE=<source folder> -DWORK=<scratch folder> -P include_check_test.cmake
set(checker ${SOURCE}/cmake/CheckIncludes.cmake)

function(make_tree name)
  file(REMOVE_RECURSE ${WORK}/${name})
  file(COPY ${SOURCE}/engine/modules.cmake DESTINATION ${WORK}/${name}/engine)
  file(COPY ${SOURCE}/game/subsystems.cmake DESTINATION ${WORK}/${name}/game)
  file(WRITE ${WORK}/${name}/game/classic/rules.cpp
       "#include \"game/screens/play_flow.h\"\n#include \"game/common/progress_record.h\"\n")
  file(WRITE ${WORK}/${name}/engine/scene/world.cpp
       "#include \"engine/scene/world.h\"\n#include \"engine/core/math.h\"\n#include <vector>\n")
  file(WRITE ${WORK}/${name}/engine/render/gl.cpp "#include \"engine/anim/animator.h\"\n")
  file(WRITE ${WORK}/${name}/game/a.cpp "#include \"engine/render/display.h\"\n")
  file(WRITE ${WORK}/${name}/engine/engine.cpp "#include \"engine/render/display.h\"\n")
endfunction()

function(run name expect_ok)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK}/${name} -P ${checker}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect_ok AND NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: a clean tree failed the check:\n${err}")
  endif()
  if(NOT expect_ok AND rc EQUAL 0)
    message(FATAL_ERROR "${name}: the check passed a bad tree")
  endif()
  foreach(mention IN LISTS ARGN)
    string(FIND "${err}" "${mention}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name}: '${mention}' not in:\n${err}")
    endif()
  endforeach()
endfunction()

make_tree(clean)
run(clean TRUE)

make_tree(upward)
file(APPEND ${WORK}/upward/engine/scene/world.cpp "#include \"engine/render/display.h\"\n")
run(upward FALSE "engine/scene/world.cpp" "engine/scene may not use engine/render")

# The renderer draws debug lines from the scene's neutral list, never from the navigation.
make_tree(render_into_nav)
file(APPEND ${WORK}/render_into_nav/engine/render/gl.cpp "#include \"engine/nav/nav_system.h\"\n")
run(render_into_nav FALSE "engine/render/gl.cpp" "engine/render may not use engine/nav")

make_tree(into_game)
file(WRITE ${WORK}/into_game/engine/core/log.h "#include \"game/register.h\"\n")
run(into_game FALSE "engine/core/log.h" "engine/ may not use game/")

make_tree(game_into_app)
file(WRITE ${WORK}/game_into_app/game/b.cpp "  #  include \"app/options.h\"\n")
run(game_into_app FALSE "game/b.cpp" "game/ may not use app/")

make_tree(unknown_module)
file(WRITE ${WORK}/unknown_module/engine/gadgets/g.cpp "\n")
run(unknown_module FALSE "engine/gadgets is not a module")

make_tree(cycle)
file(APPEND ${WORK}/cycle/engine/modules.cmake "set(GLINT_USES_core scene)\n")
run(cycle FALSE "cycle")

# The game's subsystems: an include back up the graph, and a cycle in it.
make_tree(game_upward)
file(WRITE ${WORK}/game_upward/game/player/pickup.cpp "#include \"game/classic/dia_nav.h\"\n")
run(game_upward FALSE "game/player/pickup.cpp" "game/player may not use game/classic")

make_tree(game_sideways)
file(WRITE ${WORK}/game_sideways/game/ads/shop_ad.cpp "#include \"game/menus/shop_script.h\"\n")
run(game_sideways FALSE "game/ads/shop_ad.cpp" "game/ads may not use game/menus")

make_tree(unknown_subsystem)
file(WRITE ${WORK}/unknown_subsystem/game/gadgets/g.cpp "\n")
run(unknown_subsystem FALSE "game/gadgets is not a subsystem")

make_tree(game_cycle)
file(APPEND ${WORK}/game_cycle/game/subsystems.cmake "set(GLINT_GAME_USES_common arena)\n")
run(game_cycle FALSE "subsystem graph has a cycle")
