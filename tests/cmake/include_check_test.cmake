# Runs the include check on small trees with the real module graph: a clean tree passes, and
# each injected bad include (or a cycle in the graph) fails it, naming the file and the include.
#   cmake -DSOURCE=<source folder> -DWORK=<scratch folder> -P include_check_test.cmake
set(checker ${SOURCE}/cmake/CheckIncludes.cmake)

function(make_tree name)
  file(REMOVE_RECURSE ${WORK}/${name})
  file(COPY ${SOURCE}/engine/modules.cmake DESTINATION ${WORK}/${name}/engine)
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
