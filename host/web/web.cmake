# The browser build (emcmake): muralo.html with its .js, .wasm and .data (the font and the
# menus, preloaded). Included from the top-level CMakeLists.txt when EMSCRIPTEN is set.

set(MURALO_WEB_DIR ${CMAKE_SOURCE_DIR}/host/web)
file(GLOB MURALO_WEB_SOURCES CONFIGURE_DEPENDS ${MURALO_WEB_DIR}/*.cpp)
# The page's zlib is pako (web_zlib_page.cpp); the system's is for the native builds.
list(REMOVE_ITEM MURALO_WEB_SOURCES ${MURALO_WEB_DIR}/web_zlib_system.cpp)
add_library(muralo_web_host STATIC ${MURALO_WEB_SOURCES} ${CMAKE_SOURCE_DIR}/host/pick_host.cpp)
target_link_libraries(muralo_web_host PUBLIC muralo_toolkit)
target_compile_definitions(muralo_web_host PRIVATE MURALO_HAVE_WEB=1)
target_link_libraries(muralo PRIVATE muralo_web_host)
set_target_properties(muralo PROPERTIES SUFFIX .html)

# pako's zlib functions, from Debian's node-pako, bundled by Debian's esbuild into one script
# that runs before page.js.
find_program(MURALO_ESBUILD esbuild REQUIRED)
set(MURALO_ZLIB_JS ${CMAKE_BINARY_DIR}/zlib.js)
add_custom_command(OUTPUT ${MURALO_ZLIB_JS}
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${MURALO_ESBUILD}
    ${MURALO_WEB_DIR}/zlib.js --bundle --minify --target=es2019 --format=iife --global-name=muraloZlib
    --log-level=warning --outfile=${MURALO_ZLIB_JS}
  DEPENDS ${MURALO_WEB_DIR}/zlib.js
  COMMENT "Bundling pako's zlib for the page")
add_custom_target(muralo_zlib_js DEPENDS ${MURALO_ZLIB_JS})
add_dependencies(muralo muralo_zlib_js)

# Debian's emscripten finds its JavaScript tools (acorn, terser) only through NODE_PATH.
set_property(TARGET muralo PROPERTY RULE_LAUNCH_LINK
  "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

target_link_options(muralo PRIVATE
  -sASYNCIFY
  # Modal loops (a box opened from a menu opened from the main loop) sit deep.
  -sASYNCIFY_STACK_SIZE=65536
  # Asyncify instruments every function that may be on the stack when the host sleeps, and
  # takes any indirect call to be one. These never are: the allocator (its new-handler is an
  # indirect call, so everything that allocates would count), the C library's files and
  # formatting, the C++ run-time's type checks and shared pointers, static destructors, the
  # signal mask and the safe save's attribute copy. (fsync is not among them: on the folder it
  # sleeps while IndexedDB is written.) Left out, the program is a fifth smaller and compiles
  # that much sooner.
  "SHELL:-sASYNCIFY_REMOVE=@${MURALO_WEB_DIR}/asyncify_remove.txt"
  # The smaller allocator and optimising the code for size: the page is small to fetch and
  # quick to compile, and nothing it draws needs more speed.
  -sMALLOC=emmalloc
  -Oz
  -sTEXTDECODER=2
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  -sINITIAL_MEMORY=16777216
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  -sMINIFY_HTML=0
  -lidbfs.js
  "SHELL:--shell-file ${MURALO_WEB_DIR}/shell.html"
  "SHELL:--pre-js ${MURALO_ZLIB_JS}"
  "SHELL:--pre-js ${MURALO_WEB_DIR}/page.js"
  "SHELL:--embed-file ${CMAKE_BINARY_DIR}/6X6.BLF@/share/muralo/6X6.BLF"
  "SHELL:--embed-file ${CMAKE_BINARY_DIR}/MURALO.MNU@/share/muralo/MURALO.MNU")
# emcc minifies the script's whitespace only; esbuild shortens its local names as well.
add_custom_command(TARGET muralo POST_BUILD
  COMMAND ${MURALO_ESBUILD} ${CMAKE_BINARY_DIR}/muralo.js --minify --target=es2019
    --log-level=warning --allow-overwrite --outfile=${CMAKE_BINARY_DIR}/muralo.js
  COMMENT "Minifying muralo.js")
set_property(TARGET muralo APPEND PROPERTY LINK_DEPENDS
  ${MURALO_WEB_DIR}/shell.html ${MURALO_WEB_DIR}/page.js ${MURALO_ZLIB_JS}
  ${MURALO_WEB_DIR}/asyncify_remove.txt
  ${CMAKE_BINARY_DIR}/6X6.BLF ${CMAKE_BINARY_DIR}/MURALO.MNU)
