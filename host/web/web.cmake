# The browser build (emcmake): muralo.html with its .js, .wasm and .data (the font and the
# menus, preloaded), the service worker that keeps them for a reload offline, the web app
# manifest and the icons. Included from the top-level CMakeLists.txt when EMSCRIPTEN is set.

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

# The page's scripts: page_files.js and page.js run once for the page, before the program's
# module factory; page_module.js inside each start of the program; page_controls.js after the
# factory, to start it.
set(MURALO_WEB_PAGE_SCRIPTS page_files.js page.js page_module.js page_controls.js)
target_link_options(muralo PRIVATE
  -sASYNCIFY
  # Modal loops (a box opened from a menu opened from the main loop) sit deep.
  -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  # Each start of the program is a new module, so the page can start it again from scratch.
  -sMODULARIZE=1
  -sEXPORT_NAME=createMuralo
  -sINITIAL_MEMORY=16777216
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  -sMINIFY_HTML=0
  "SHELL:--shell-file ${MURALO_WEB_DIR}/shell.html"
  "SHELL:--extern-pre-js ${MURALO_WEB_DIR}/page_files.js"
  "SHELL:--extern-pre-js ${MURALO_WEB_DIR}/page.js"
  "SHELL:--pre-js ${MURALO_WEB_DIR}/page_module.js"
  "SHELL:--extern-post-js ${MURALO_WEB_DIR}/page_controls.js"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/6X6.BLF@/share/muralo/6X6.BLF"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/MURALO.MNU@/share/muralo/MURALO.MNU")
list(TRANSFORM MURALO_WEB_PAGE_SCRIPTS PREPEND ${MURALO_WEB_DIR}/ OUTPUT_VARIABLE muralo_web_scripts)
set_property(TARGET muralo APPEND PROPERTY LINK_DEPENDS ${MURALO_WEB_DIR}/shell.html
  ${muralo_web_scripts} ${CMAKE_BINARY_DIR}/6X6.BLF ${CMAKE_BINARY_DIR}/MURALO.MNU)

# The icons of the desktop package's sprite at the sizes a page and an installed app want.
set(muralo_web_extras ${CMAKE_BINARY_DIR}/muralo.webmanifest)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/muralo.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy ${MURALO_WEB_DIR}/muralo.webmanifest ${CMAKE_BINARY_DIR}/
  DEPENDS ${MURALO_WEB_DIR}/muralo.webmanifest)
set(muralo_web_files muralo.html muralo.js muralo.wasm muralo.data muralo.webmanifest)
foreach(size 16 32 192 512)
  math(EXPR factor "${size} / 16")
  set(icon ${CMAKE_BINARY_DIR}/icons/muralo-${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
    COMMAND ${MURALO_CONVERT} pic2png ${CMAKE_SOURCE_DIR}/data/muralo-icon.pic ${icon}
      --scale ${factor} --transparent
    DEPENDS ${MURALO_CONVERT_TARGET} ${CMAKE_SOURCE_DIR}/data/muralo-icon.pic)
  list(APPEND muralo_web_extras ${icon})
  list(APPEND muralo_web_files icons/muralo-${size}.png)
endforeach()
add_custom_target(muralo_web_extras DEPENDS ${muralo_web_extras})
add_dependencies(muralo muralo_web_extras)

list(JOIN muralo_web_files "," muralo_web_file_list)
add_custom_command(TARGET muralo POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DDIR=${CMAKE_BINARY_DIR} -DTEMPLATE=${MURALO_WEB_DIR}/muralo-sw.js
    "-DFILES=${muralo_web_file_list}" -P ${MURALO_WEB_DIR}/make_sw.cmake
  COMMENT "Writing the page's service worker")
