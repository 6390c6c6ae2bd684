# The browser build (emcmake): muralo.html with its .js and .wasm (the font and the menus
# embedded in the code's data), the service worker that keeps them for a reload offline, the web app
# manifest and the icons; and beside it the example game's page, muralo-game.html. Included from
# the top-level CMakeLists.txt when EMSCRIPTEN is set.

set(MURALO_WEB_DIR ${CMAKE_SOURCE_DIR}/host/web)
file(GLOB MURALO_WEB_SOURCES CONFIGURE_DEPENDS ${MURALO_WEB_DIR}/*.cpp)
# The page's zlib is pako (web_zlib_page.cpp); the system's is for the native builds.
list(REMOVE_ITEM MURALO_WEB_SOURCES ${MURALO_WEB_DIR}/web_zlib_system.cpp)
# The editor's own GIF files, not every page's.
list(REMOVE_ITEM MURALO_WEB_SOURCES ${MURALO_WEB_DIR}/web_gif.cpp)
add_library(muralo_web_host STATIC ${MURALO_WEB_SOURCES} ${CMAKE_SOURCE_DIR}/host/pick_host.cpp)
# The page records and replays sessions with the script host's recorder and player, which name
# screens by this host's CRC: the two libraries need each other.
target_link_libraries(muralo_web_host PUBLIC muralo_toolkit muralo_script_host)
target_link_libraries(muralo_script_host PRIVATE muralo_web_host)
target_compile_definitions(muralo_web_host PRIVATE MURALO_HAVE_WEB=1)

# The page's scripts: page_files.js in the page's head (make_shell.cmake puts it there, minified
# by Debian's esbuild) and page.js run once for the page, before the program's module factory;
# page_module.js inside each start of the program; page_controls.js after the factory, to start
# it.
set(MURALO_WEB_SCRIPTS page.js page_module.js page_controls.js)
list(TRANSFORM MURALO_WEB_SCRIPTS PREPEND ${MURALO_WEB_DIR}/)

# pako's zlib functions for the page's PNG codec, from Debian's node-pako, bundled by Debian's
# esbuild into one script, which the page loads when the program first needs it.
find_program(MURALO_ESBUILD esbuild REQUIRED)
set(MURALO_ZLIB_JS ${CMAKE_BINARY_DIR}/zlib.js)
add_custom_command(OUTPUT ${MURALO_ZLIB_JS}
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${MURALO_ESBUILD}
    ${MURALO_WEB_DIR}/zlib.js --bundle --minify --target=es2019 --format=iife
    --global-name=muraloZlib --log-level=warning --outfile=${MURALO_ZLIB_JS}
  DEPENDS ${MURALO_WEB_DIR}/zlib.js
  COMMENT "Bundling pako's zlib for the page")
add_custom_target(muralo_zlib_js DEPENDS ${MURALO_ZLIB_JS})

set(MURALO_FILES_JS ${CMAKE_BINARY_DIR}/page_files.min.js)
add_custom_command(OUTPUT ${MURALO_FILES_JS}
  COMMAND ${MURALO_ESBUILD} ${MURALO_WEB_DIR}/page_files.js --minify --target=es2019
    --log-level=warning --outfile=${MURALO_FILES_JS}
  DEPENDS ${MURALO_WEB_DIR}/page_files.js
  COMMENT "Minifying the page's folder script")

# A program as a page: the page's host, its shell, the page's scripts and the data files, each
# given as FILE@PATH-IN-THE-PAGE. The files are small (the font, the menus, the game's sprites):
# they are embedded in the code's data, so the program need not fetch them once it runs.
function(muralo_web_page target template)
  set(shell ${CMAKE_BINARY_DIR}/${target}-shell.html)
  add_custom_command(OUTPUT ${shell}
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${template} -DSCRIPT=${MURALO_FILES_JS} -DOUT=${shell}
      -P ${MURALO_WEB_DIR}/make_shell.cmake
    DEPENDS ${template} ${MURALO_FILES_JS} ${MURALO_WEB_DIR}/make_shell.cmake
    COMMENT "Writing the shell of ${target}")
  add_custom_target(${target}_shell DEPENDS ${shell})
  add_dependencies(${target} ${target}_shell)
  target_link_libraries(${target} PRIVATE muralo_web_host)
  set_target_properties(${target} PROPERTIES SUFFIX .html)
  # Debian's emscripten finds its JavaScript tools (acorn, terser) only through NODE_PATH.
  set_property(TARGET ${target} PROPERTY RULE_LAUNCH_LINK
    "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
  target_link_options(${target} PRIVATE
    -sASYNCIFY
    # Modal loops (a box opened from a menu opened from the main loop) sit deep.
    -sASYNCIFY_STACK_SIZE=65536
    # Asyncify instruments every function that may be on the stack when the host sleeps, and
    # takes any indirect call to be one. These never are: the allocator (its new-handler is an
    # indirect call, so everything that allocates would count), the C library's files and
    # formatting, the C++ run-time's type checks, shared pointers, static
    # destructors, the signal mask and the safe save's attribute copy. (fsync is not among
    # them: emscripten's may sleep while a mounted file system is written.)
    "SHELL:-sASYNCIFY_REMOVE=@${MURALO_WEB_DIR}/asyncify_remove.txt"
    # The smaller allocator and optimising the code for size: the page is small to fetch and
    # quick to compile, and nothing it draws needs more speed.
    -sMALLOC=emmalloc
    -Oz
    -sTEXTDECODER=2
    -sENVIRONMENT=web
    -sEXIT_RUNTIME=0
    # Each start of the program is a new module, so the page can start it again from scratch.
    -sMODULARIZE=1
    -sEXPORT_NAME=createMuralo
    -sINITIAL_MEMORY=16777216
    -sALLOW_MEMORY_GROWTH=1
    -sFORCE_FILESYSTEM=1
    -sMINIFY_HTML=0
    "SHELL:--shell-file ${shell}"
    "SHELL:--extern-pre-js ${MURALO_WEB_DIR}/page.js"
    "SHELL:--pre-js ${MURALO_WEB_DIR}/page_module.js"
    "SHELL:--extern-post-js ${MURALO_WEB_DIR}/page_controls.js")
  set(depends ${shell} ${MURALO_WEB_SCRIPTS} ${MURALO_WEB_DIR}/asyncify_remove.txt)
  foreach(data ${ARGN})
    target_link_options(${target} PRIVATE "SHELL:--embed-file ${data}")
    string(REGEX REPLACE "@.*" "" file ${data})
    list(APPEND depends ${file})
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${depends})
  # emcc minifies the script's whitespace only; esbuild shortens its local names as well.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${MURALO_ESBUILD} $<TARGET_FILE_DIR:${target}>/${target}.js --minify --target=es2019
      --log-level=warning --allow-overwrite --outfile=$<TARGET_FILE_DIR:${target}>/${target}.js
    COMMENT "Minifying ${target}.js")
endfunction()

muralo_web_page(muralo ${MURALO_WEB_DIR}/shell.html
  ${CMAKE_BINARY_DIR}/6X6.BLF@/share/muralo/6X6.BLF
  ${CMAKE_BINARY_DIR}/MURALO.MNU@/share/muralo/MURALO.MNU)
# The editor reads and writes PNG; the game does not.
add_dependencies(muralo muralo_zlib_js)

# The editor's GIF codec: the npm packages of host/web/gif (scripts/setup_web.sh installs them
# as locked) bundled into one script at build time, which the page loads when the program first
# reads or writes a GIF.
set(MURALO_GIF_DIR ${MURALO_WEB_DIR}/gif)
set(MURALO_GIF_BUNDLE ${CMAKE_BINARY_DIR}/gif_codec.js)
add_custom_command(OUTPUT ${MURALO_GIF_BUNDLE}
  COMMAND ${MURALO_GIF_DIR}/node_modules/.bin/esbuild ${MURALO_GIF_DIR}/gif_codec.js --bundle
    --format=iife --global-name=muraloGif --target=es2017 --minify --log-level=warning
    --outfile=${MURALO_GIF_BUNDLE}
  DEPENDS ${MURALO_GIF_DIR}/gif_codec.js ${MURALO_GIF_DIR}/package-lock.json
  COMMENT "Bundling the page's GIF codec")
add_custom_target(muralo_gif_bundle DEPENDS ${MURALO_GIF_BUNDLE})
add_dependencies(muralo muralo_gif_bundle)
target_sources(muralo PRIVATE ${MURALO_WEB_DIR}/web_gif.cpp)

# The icons of the desktop package's sprite at the sizes a page and an installed app want.
set(muralo_web_extras ${CMAKE_BINARY_DIR}/muralo.webmanifest)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/muralo.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy ${MURALO_WEB_DIR}/muralo.webmanifest ${CMAKE_BINARY_DIR}/
  DEPENDS ${MURALO_WEB_DIR}/muralo.webmanifest)
set(muralo_web_files muralo.html muralo.js muralo.wasm zlib.js gif_codec.js muralo.webmanifest)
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

# The service worker keeps the editor's page; the game's files it keeps as they are fetched.
list(JOIN muralo_web_files "," muralo_web_file_list)
add_custom_command(TARGET muralo POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DDIR=${CMAKE_BINARY_DIR} -DTEMPLATE=${MURALO_WEB_DIR}/muralo-sw.js
    "-DFILES=${muralo_web_file_list}" -P ${MURALO_WEB_DIR}/make_sw.cmake
  COMMENT "Writing the page's service worker")

# The game finds its pictures and the font where the page embeds them.
set(MURALO_GAME_DIR ${CMAKE_SOURCE_DIR}/examples/game)
add_executable(muralo-game ${MURALO_GAME_DIR}/game.cpp)
add_dependencies(muralo-game muralo_data muralo_web_extras)
target_compile_definitions(muralo-game PRIVATE MURALO_GAME_DATADIR="/share/muralo/game"
  MURALO_FONT_DIR="/share/muralo")
file(GLOB MURALO_GAME_SPRITES CONFIGURE_DEPENDS ${MURALO_GAME_DIR}/sprites/*.pic)
set(game_data ${CMAKE_BINARY_DIR}/6X6.BLF@/share/muralo/6X6.BLF)
foreach(sprite ${MURALO_GAME_SPRITES})
  get_filename_component(name ${sprite} NAME)
  list(APPEND game_data ${sprite}@/share/muralo/game/${name})
endforeach()
muralo_web_page(muralo-game ${MURALO_GAME_DIR}/game.html ${game_data})
