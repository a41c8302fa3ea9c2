# `glint` as a web page: index.html, index.js, index.wasm and index.data (the preloaded
# assets and fonts) in build/web/site/.
set(web_site "${PROJECT_BINARY_DIR}/site")
add_executable(glint ${PROJECT_SOURCE_DIR}/app/web_main.cpp)
target_link_libraries(glint PRIVATE glint_app)
set_target_properties(glint PROPERTIES OUTPUT_NAME index SUFFIX ".html"
  RUNTIME_OUTPUT_DIRECTORY "${web_site}")
set(web_shell "${CMAKE_CURRENT_LIST_DIR}/shell.html")
set(web_fonts /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
              /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(preload "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets")
foreach(font ${web_fonts})
  list(APPEND preload "SHELL:--preload-file ${font}@${font}")
endforeach()
target_link_options(glint PRIVATE
  ${preload}
  "SHELL:--shell-file ${web_shell}"
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sMINIFY_HTML=0
  -lidbfs.js
  "SHELL:--js-library ${PROJECT_SOURCE_DIR}/engine/platform/web_platform.js"
  "SHELL:--js-library ${PROJECT_SOURCE_DIR}/app/web_main.js"
  "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString']"
  # SDL's browser audio calls these from its inline JavaScript, which declares no dependencies.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/sdl_audio_library_funcs.json")
# Relink when the shell page, the JavaScript libraries or the assets change.
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set_property(TARGET glint APPEND PROPERTY LINK_DEPENDS ${web_shell} ${web_assets}
  ${PROJECT_SOURCE_DIR}/engine/platform/web_platform.js ${PROJECT_SOURCE_DIR}/app/web_main.js)
