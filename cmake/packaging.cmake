# Installing: the programs and their data, the toolkit as a library with its headers, a CMake
# package and a pkg-config file, manual pages, a desktop entry and an icon; and a Debian package
# of all that through CPack.
include(CMakePackageConfigHelpers)

set(MURALO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/muralo)

if(TARGET muralo)
  install(TARGETS muralo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT editor)
  install(FILES ${CMAKE_BINARY_DIR}/MURALO.MNU DESTINATION ${CMAKE_INSTALL_DATADIR}/muralo
    COMPONENT editor)
endif()
if(TARGET muralo-convert)
  install(TARGETS muralo-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT editor)
endif()
install(FILES ${CMAKE_BINARY_DIR}/6X6.BLF DESTINATION ${CMAKE_INSTALL_DATADIR}/muralo
  COMPONENT editor)

# The toolkit: the static libraries under the names a program links them by.
set_target_properties(muralo_toolkit PROPERTIES EXPORT_NAME toolkit OUTPUT_NAME muralo)
set_target_properties(muralo_script_host PROPERTIES EXPORT_NAME script_host
  OUTPUT_NAME muralo_script_host)
set(muralo_exported muralo_toolkit muralo_script_host)
if(TARGET muralo_sdl_host)
  set_target_properties(muralo_sdl_host PROPERTIES EXPORT_NAME sdl_host
    OUTPUT_NAME muralo_sdl_host)
  list(APPEND muralo_exported muralo_sdl_host)
endif()
install(TARGETS ${muralo_exported} EXPORT muralo_targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT muralo_targets NAMESPACE muralo:: FILE muralo-targets.cmake
  DESTINATION ${MURALO_CMAKE_DIR} COMPONENT dev)

# The public headers, one a subsystem, included as <muralo/graphics.h>; nothing private or
# test-only lies in include/muralo.
install(DIRECTORY include/muralo DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev)

set(MURALO_WITH_SDL_HOST 0)
if(TARGET muralo_sdl_host)
  set(MURALO_WITH_SDL_HOST 1)
endif()
set(MURALO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/muralo)
configure_package_config_file(cmake/muralo-config.cmake.in
  ${CMAKE_BINARY_DIR}/muralo-config.cmake INSTALL_DESTINATION ${MURALO_CMAKE_DIR}
  PATH_VARS MURALO_DATA_DIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/muralo-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/muralo-config.cmake
  ${CMAKE_BINARY_DIR}/muralo-config-version.cmake DESTINATION ${MURALO_CMAKE_DIR}
  COMPONENT dev)

set(MURALO_PC_HOST_LIBS "-lmuralo_script_host")
set(MURALO_PC_REQUIRES "libpng zlib")
if(TARGET muralo_sdl_host)
  set(MURALO_PC_HOST_LIBS "-lmuralo_sdl_host ${MURALO_PC_HOST_LIBS}")
  set(MURALO_PC_REQUIRES "sdl2 libpng zlib")
endif()
# The prefix is found from where the file lies, so an install tree can be moved.
file(RELATIVE_PATH MURALO_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
configure_file(cmake/muralo.pc.in ${CMAKE_BINARY_DIR}/muralo.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/muralo.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT dev)

# Manual pages, compressed as Debian wants them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(muralo_manpages)
foreach(page muralo.1 muralo-convert.1 muralo-game.1)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${page}.gz
    COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_SOURCE_DIR}/docs/man/${page} > ${CMAKE_BINARY_DIR}/${page}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/${page})
  list(APPEND muralo_manpages ${CMAKE_BINARY_DIR}/${page}.gz)
endforeach()
add_custom_target(muralo_manpages ALL DEPENDS ${muralo_manpages})
install(FILES ${muralo_manpages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT editor)

if(TARGET muralo)
  install(FILES data/muralo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
    COMPONENT editor)
endif()

# The icon is a 16 x 16 sprite drawn in the editor (data/icon.script replays the drawing); the
# converter enlarges it by whole pixels for each size of the icon theme.
if(TARGET muralo-convert)
  set(muralo_icons)
  foreach(factor 1 2 3 4)
    math(EXPR size "16 * ${factor}")
    set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/muralo.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND muralo-convert pic2png ${CMAKE_SOURCE_DIR}/data/muralo-icon.pic ${icon}
        --scale ${factor} --transparent
      DEPENDS muralo-convert ${CMAKE_SOURCE_DIR}/data/muralo-icon.pic)
    list(APPEND muralo_icons ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      COMPONENT editor)
  endforeach()
  add_custom_target(muralo_icons ALL DEPENDS ${muralo_icons})
endif()

# What Debian wants beside the programs: the copyright and a changelog in the package's doc folder.
set(muralo_docdir ${CMAKE_INSTALL_DATADIR}/doc)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
add_custom_target(muralo_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
foreach(component editor dev)
  set(package muralo)
  if(component STREQUAL dev)
    set(package muralo-dev)
  endif()
  install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/changelog.gz
    DESTINATION ${muralo_docdir}/${package} COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME muralo)
set(CPACK_PACKAGE_VENDOR "the muralo maintainers")
set(CPACK_PACKAGE_CONTACT "muralo maintainers <maintainers@users.noreply.c-seed-6cc1e392.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL editor dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
set(CPACK_DEBIAN_EDITOR_PACKAGE_NAME muralo)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME muralo-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# The font the toolkit draws text with comes with the programs.
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "muralo (= ${PROJECT_VERSION}), libsdl2-dev, libpng-dev")
set(CPACK_COMPONENT_EDITOR_DESCRIPTION "256-colour sprite editor in the style of DOS mode 19
muralo edits small palette-indexed pictures (1 to 100 by 1 to 100 pixels)
on a 320 by 200 screen of the VGA's 256-colour mode, shown in a window: a
zoomed grid, a palette panel, freehand, fill, shape and recolouring tools,
and menus read from a text file. It reads and writes its raw DOS picture
and palette files and PNG; muralo-convert moves pictures, palettes and
fonts between those formats and GIMP, JASC-PAL and Adobe palettes.")
set(CPACK_COMPONENT_DEV_DESCRIPTION "graphics toolkit of the muralo sprite editor (development files)
The static library, headers, CMake package and pkg-config file of the small
graphics toolkit that muralo is built on: pixel write modes, rectangles,
lines, circles, flood fill, picture blits (scaled, rotated, tiled), a
bit-packed font format, palettes and keyboard, mouse and timer services,
all on a small virtual PC shown in a window or driven by a script.")
include(CPack)
