# Compiles through ccache when it is installed (tools/install-deps.sh installs it), for every
# preset. The cache lives in the user's cache folder unless CCACHE_DIR says otherwise, so clones
# and worktrees of this project share it; paths are hashed relative to the source tree, so a
# second clone hits what the first one compiled. GLINT_CCACHE=OFF turns it off.
option(GLINT_CCACHE "Compile through ccache when it is installed" ON)
if(GLINT_CCACHE)
  find_program(GLINT_CCACHE_PROGRAM ccache)
  if(GLINT_CCACHE_PROGRAM)
    if(DEFINED ENV{CCACHE_DIR})
      set(glint_ccache_dir "$ENV{CCACHE_DIR}")
    elseif(DEFINED ENV{XDG_CACHE_HOME})
      set(glint_ccache_dir "$ENV{XDG_CACHE_HOME}/glint/ccache")
    elseif(DEFINED ENV{HOME})
      set(glint_ccache_dir "$ENV{HOME}/.cache/glint/ccache")
    else()
      set(glint_ccache_dir "${PROJECT_SOURCE_DIR}/build/ccache")
    endif()
    set(glint_launcher ${CMAKE_COMMAND} -E env "CCACHE_DIR=${glint_ccache_dir}"
        "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${GLINT_CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${glint_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${glint_launcher})
    message(STATUS "ccache: ${GLINT_CCACHE_PROGRAM}, cache in ${glint_ccache_dir}")
  endif()
endif()
