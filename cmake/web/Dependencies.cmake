# The browser build's dependencies. tools/web-deps.sh builds SDL2, SQLite and Recast/Detour
# from Debian's sources into a sysroot and links Debian's header-only libraries into it; this
# file gives them the target names the desktop build's find modules give, so the engine's and
# the game's CMake files are the same for both builds.
set(GLINT_WEB_SYSROOT "${PROJECT_SOURCE_DIR}/build/web-deps/sysroot"
    CACHE PATH "The sysroot tools/web-deps.sh built")
if(NOT EXISTS "${GLINT_WEB_SYSROOT}/.built")
  message(FATAL_ERROR "No web sysroot in ${GLINT_WEB_SYSROOT}: run tools/web-deps.sh first")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${GLINT_WEB_SYSROOT}")
set(web_include "${GLINT_WEB_SYSROOT}/include")

# No std::thread in the browser build; code that needs a thread has a path without one.
add_library(Threads::Threads INTERFACE IMPORTED)

find_package(SDL2 REQUIRED CONFIG PATHS "${GLINT_WEB_SYSROOT}/lib/cmake/SDL2" NO_DEFAULT_PATH)
# (SDL's own config names its static library SDL2::SDL2 when no shared one was built.)

foreach(header_only glm::glm nlohmann_json::nlohmann_json CLI11::CLI11)
  add_library(${header_only} INTERFACE IMPORTED)
  target_include_directories(${header_only} SYSTEM INTERFACE "${web_include}")
endforeach()

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES
  IMPORTED_LOCATION "${GLINT_WEB_SYSROOT}/lib/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${web_include}")

foreach(lib Recast Detour DetourCrowd)
  add_library(recast::${lib} STATIC IMPORTED)
  set_target_properties(recast::${lib} PROPERTIES
    IMPORTED_LOCATION "${GLINT_WEB_SYSROOT}/lib/lib${lib}.a"
    INTERFACE_INCLUDE_DIRECTORIES "${web_include}/recastnavigation")
endforeach()

# OpenGL ES 3 from the browser (WebGL2) in place of libepoxy.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_include_directories(PkgConfig::EPOXY SYSTEM INTERFACE
  "${CMAKE_CURRENT_LIST_DIR}/include")

add_library(glint_web_stb STATIC "${CMAKE_CURRENT_LIST_DIR}/stb_implementation.c")
target_include_directories(glint_web_stb SYSTEM PUBLIC "${web_include}/stb")
target_compile_options(glint_web_stb PRIVATE -w)
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_link_libraries(PkgConfig::STB INTERFACE glint_web_stb)

# The compiler's gaps (see include/coroutine); exceptions are off by default in emcc.
include_directories(BEFORE SYSTEM "${CMAKE_CURRENT_LIST_DIR}/include")
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
