# `glint` as a web page, linked into build/web/page/ (index.html, index.js, index.wasm and
# index.data with the preloaded assets and fonts), then made into the served site in
# build/web/site/ by site.mjs: hashed names, icons, manifest, service worker, precompressed
# copies.
set(web_page "${PROJECT_BINARY_DIR}/page")
set(web_site "${PROJECT_BINARY_DIR}/site")
set(web_icons "${PROJECT_BINARY_DIR}/icons")

# The icons, drawn by the game's art code: a small program run under node at build time.
add_executable(glint_icons ${PROJECT_SOURCE_DIR}/app/web_icons.cpp)
target_link_libraries(glint_icons PRIVATE glint_game PkgConfig::STB)
target_link_options(glint_icons PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1)
add_custom_command(OUTPUT ${web_icons}/icon-192.png ${web_icons}/icon-512.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${web_icons}
  COMMAND node --no-experimental-fetch $<TARGET_FILE:glint_icons> ${web_icons} 192 512
  DEPENDS glint_icons VERBATIM)
add_custom_target(glint_icon_files DEPENDS ${web_icons}/icon-192.png ${web_icons}/icon-512.png)

add_executable(glint ${PROJECT_SOURCE_DIR}/app/web_main.cpp)
target_link_libraries(glint PRIVATE glint_app)
set_target_properties(glint PROPERTIES OUTPUT_NAME index SUFFIX ".html"
  RUNTIME_OUTPUT_DIRECTORY "${web_page}")
add_dependencies(glint glint_icon_files glint_web_fonts)
add_custom_command(TARGET glint POST_BUILD
  COMMAND node ${CMAKE_CURRENT_LIST_DIR}/site.mjs ${web_page} ${web_icons} ${web_site}
  VERBATIM)
set(web_shell "${CMAKE_CURRENT_LIST_DIR}/shell.html")
set(preload "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets")
# The page carries the two fonts with only the characters the game can show: Latin letters
# with their accents, punctuation, currency signs, arrows, geometric shapes and the
# replacement character (the game's texts are ASCII). The whole fonts were 1.4 MB of the data
# file (about 470 KB of its 580 KB compressed); these are 110 KB. Each glyph's outline and
# metrics and the line metrics are the installed font's own; the hinting, kerning and layout
# tables, which the text baker never reads, are left out. Under their installed paths, so the
# game reads them as on the desktop; a character outside them shows the missing-glyph box
# (tests/web/fonts.test.mjs checks the game's texts against font-chars.txt).
find_program(GLINT_PYFTSUBSET pyftsubset REQUIRED)  # Debian's fonttools
set(web_font_list ${CMAKE_CURRENT_LIST_DIR}/font-chars.txt)
file(STRINGS ${web_font_list} web_font_chars LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${web_font_list})
set(web_font_files)
foreach(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
             /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
  get_filename_component(name ${font} NAME)
  set(subset "${PROJECT_BINARY_DIR}/fonts/${name}")
  add_custom_command(OUTPUT ${subset}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/fonts
    COMMAND ${GLINT_PYFTSUBSET} ${font} --unicodes=${web_font_chars} --no-hinting
            --notdef-outline --drop-tables+=FFTM --output-file=${subset}
    DEPENDS ${font} ${web_font_list} VERBATIM)
  list(APPEND web_font_files ${subset})
  list(APPEND preload "SHELL:--preload-file ${subset}@${font}")
endforeach()
add_custom_target(glint_web_fonts DEPENDS ${web_font_files})
target_link_options(glint PRIVATE
  ${preload}
  "SHELL:--shell-file ${web_shell}"
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  # The renderer uses core WebGL2 only: enabling every extension the browser offers, one call
  # each, took 50 ms in a profile of a phone's start-up (4x slowed CPU) for nothing.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0 -sGL_SUPPORT_SIMPLE_ENABLE_EXTENSIONS=0
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sMINIFY_HTML=0
  -lidbfs.js
  "SHELL:--js-library ${PROJECT_SOURCE_DIR}/engine/platform/web_platform.js"
  "SHELL:--js-library ${PROJECT_SOURCE_DIR}/app/web_main.js"
  "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString','ccall']"
  # SDL's browser audio calls these from its inline JavaScript, which declares no dependencies.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/sdl_audio_library_funcs.json")
# Relink when the shell page, the JavaScript libraries, the assets or the fonts change.
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set_property(TARGET glint APPEND PROPERTY LINK_DEPENDS ${web_shell} ${web_assets}
  ${PROJECT_SOURCE_DIR}/engine/platform/web_platform.js ${PROJECT_SOURCE_DIR}/app/web_main.js
  ${CMAKE_CURRENT_LIST_DIR}/site.mjs ${CMAKE_CURRENT_LIST_DIR}/sw.js
  ${web_icons}/icon-192.png ${web_icons}/icon-512.png ${web_font_files})
