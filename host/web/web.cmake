# The browser build (emcmake): muralo.html with its .js, .wasm and .data (the font and the
# menus, preloaded). Included from the top-level CMakeLists.txt when EMSCRIPTEN is set.

set(MURALO_WEB_DIR ${CMAKE_SOURCE_DIR}/host/web)
file(GLOB MURALO_WEB_SOURCES CONFIGURE_DEPENDS ${MURALO_WEB_DIR}/*.cpp)
add_library(muralo_web_host STATIC ${MURALO_WEB_SOURCES} ${CMAKE_SOURCE_DIR}/host/pick_host.cpp)
target_link_libraries(muralo_web_host PUBLIC muralo_toolkit)
target_compile_definitions(muralo_web_host PRIVATE MURALO_HAVE_WEB=1)
target_link_libraries(muralo PRIVATE muralo_web_host)
set_target_properties(muralo PROPERTIES SUFFIX .html)

# Debian's emscripten finds its JavaScript tools (acorn, terser) only through NODE_PATH.
set_property(TARGET muralo PROPERTY RULE_LAUNCH_LINK
  "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

target_link_options(muralo PRIVATE
  -sASYNCIFY
  # Modal loops (a box opened from a menu opened from the main loop) sit deep.
  -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  -sINITIAL_MEMORY=16777216
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  -sMINIFY_HTML=0
  -lidbfs.js
  "SHELL:--shell-file ${MURALO_WEB_DIR}/shell.html"
  "SHELL:--pre-js ${MURALO_WEB_DIR}/page.js"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/6X6.BLF@/share/muralo/6X6.BLF"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/MURALO.MNU@/share/muralo/MURALO.MNU")
set_property(TARGET muralo APPEND PROPERTY LINK_DEPENDS
  ${MURALO_WEB_DIR}/shell.html ${MURALO_WEB_DIR}/page.js
  ${CMAKE_BINARY_DIR}/6X6.BLF ${CMAKE_BINARY_DIR}/MURALO.MNU)
