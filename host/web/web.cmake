# The browser build (emcmake): muralo.html with its .js, .wasm and .data (the font and the
# menus, preloaded), and beside it the example game's page, muralo-game.html. Included from the
# top-level CMakeLists.txt when EMSCRIPTEN is set.

set(MURALO_WEB_DIR ${CMAKE_SOURCE_DIR}/host/web)
file(GLOB MURALO_WEB_SOURCES CONFIGURE_DEPENDS ${MURALO_WEB_DIR}/*.cpp)
add_library(muralo_web_host STATIC ${MURALO_WEB_SOURCES} ${CMAKE_SOURCE_DIR}/host/pick_host.cpp)
target_link_libraries(muralo_web_host PUBLIC muralo_toolkit)
target_compile_definitions(muralo_web_host PRIVATE MURALO_HAVE_WEB=1)

# A program as a page: the page's host, its shell, page.js and the data files preloaded, each
# given as FILE@PATH-IN-THE-PAGE.
function(muralo_web_page target shell)
  target_link_libraries(${target} PRIVATE muralo_web_host)
  set_target_properties(${target} PROPERTIES SUFFIX .html)
  # Debian's emscripten finds its JavaScript tools (acorn, terser) only through NODE_PATH.
  set_property(TARGET ${target} PROPERTY RULE_LAUNCH_LINK
    "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
  target_link_options(${target} PRIVATE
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
    "SHELL:--shell-file ${shell}"
    "SHELL:--pre-js ${MURALO_WEB_DIR}/page.js")
  set(depends ${shell} ${MURALO_WEB_DIR}/page.js)
  foreach(data ${ARGN})
    target_link_options(${target} PRIVATE "SHELL:--preload-file ${data}")
    string(REGEX REPLACE "@.*" "" file ${data})
    list(APPEND depends ${file})
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${depends})
endfunction()

muralo_web_page(muralo ${MURALO_WEB_DIR}/shell.html
  ${CMAKE_BINARY_DIR}/6X6.BLF@/share/muralo/6X6.BLF
  ${CMAKE_BINARY_DIR}/MURALO.MNU@/share/muralo/MURALO.MNU)

# The game finds its pictures and the font where the page preloads them.
set(MURALO_GAME_DIR ${CMAKE_SOURCE_DIR}/examples/game)
add_executable(muralo-game ${MURALO_GAME_DIR}/game.cpp)
add_dependencies(muralo-game muralo_data)
target_compile_definitions(muralo-game PRIVATE MURALO_GAME_DATADIR="/share/muralo/game"
  MURALO_FONT_DIR="/share/muralo")
file(GLOB MURALO_GAME_SPRITES CONFIGURE_DEPENDS ${MURALO_GAME_DIR}/sprites/*.pic)
set(game_data ${CMAKE_BINARY_DIR}/6X6.BLF@/share/muralo/6X6.BLF)
foreach(sprite ${MURALO_GAME_SPRITES})
  get_filename_component(name ${sprite} NAME)
  list(APPEND game_data ${sprite}@/share/muralo/game/${name})
endforeach()
muralo_web_page(muralo-game ${MURALO_GAME_DIR}/game.html ${game_data})
