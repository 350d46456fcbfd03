# What cmake --install puts where, and the Debian package made from it with
# cpack -G DEB. The textures, the icon and the compressed manual pages are
# made at build time, so that an install only copies files.

set(VANTOREL_MAINTAINER "Vantorel developers <vantorel@example.org>"
    CACHE STRING "The maintainer named in the Debian package")

set(staging ${PROJECT_BINARY_DIR}/install-files)

# The four textures, written by the project's own generator into share/vantorel
# of the build tree: a program in the build tree's app/ finds them there just as
# an installed one finds its data folder beside its bin/.
set(data_build_dir ${PROJECT_BINARY_DIR}/share/vantorel)
set(texture_names bricks_regular.bmp bricks_graffity.bmp bricks_copyright.bmp ground.bmp)
list(TRANSFORM texture_names PREPEND ${data_build_dir}/ OUTPUT_VARIABLE texture_files)
add_custom_command(OUTPUT ${texture_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${data_build_dir}
  COMMAND vantorel-textures ${data_build_dir}
  DEPENDS vantorel-textures
  COMMENT "Generating the textures to install")

# The levels of our own, copied beside the textures: the build tree's program
# finds them by their plain names (--level maze) as an installed one does.
file(GLOB level_sources ${PROJECT_SOURCE_DIR}/levels/*.level)
set(level_files)
foreach(source IN LISTS level_sources)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${data_build_dir}/levels/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${data_build_dir}/levels/${name}
    DEPENDS ${source}
    COMMENT "Copying the level ${name}")
  list(APPEND level_files ${data_build_dir}/levels/${name})
endforeach()

# The icon: the graffiti wall close up, 256 x 256, rendered by the frame tool.
# Named by the application id, as the desktop entry and the metainfo are.
set(icon_file ${staging}/icon/org.vantorel.Vantorel.png)
add_custom_command(OUTPUT ${icon_file}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${staging}/icon
  COMMAND vantorel-shot --size 256x256 --pos 17200,4400 --heading 4.75 --out ${icon_file}
  WORKING_DIRECTORY ${data_build_dir}
  DEPENDS vantorel-shot ${texture_files}
  COMMENT "Rendering the icon")

# Manual pages, compressed as Debian keeps them (gzip -n: no name or time
# stamp, so the same page gives the same bytes).
set(man_pages vantorel.6 vantorel-headless.6 vantorel-textures.1 vantorel-texcheck.1 vantorel-levelcheck.1
    vantorel-shot.1 vantorel-bench.1)
set(man_files)
foreach(page IN LISTS man_pages)
  set(compressed ${staging}/man/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${staging}/man
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/man/${page} ${staging}/man/${page}
    COMMAND gzip -9 -n -f ${staging}/man/${page}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page}
    COMMENT "Compressing the manual page ${page}")
  list(APPEND man_files ${compressed})
endforeach()

# The change log of the package, compressed like the manual pages.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${staging}/doc/changelog @ONLY)
add_custom_command(OUTPUT ${staging}/doc/changelog.gz
  COMMAND gzip -9 -n -k -f ${staging}/doc/changelog
  DEPENDS ${staging}/doc/changelog
  COMMENT "Compressing the change log")

add_custom_target(vantorel_install_files ALL DEPENDS ${texture_files} ${level_files} ${icon_file} ${man_files}
                  ${staging}/doc/changelog.gz)

# vantorel-headless must lie beside vantorel: vantorel --headless runs it.
install(TARGETS vantorel vantorel-headless vantorel-textures vantorel-texcheck vantorel-levelcheck vantorel-shot
        vantorel-bench RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${texture_files} DESTINATION ${VANTOREL_DATA_DIR})
install(FILES ${level_files} DESTINATION ${VANTOREL_DATA_DIR}/levels)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.vantorel.Vantorel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.vantorel.Vantorel.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${icon_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
foreach(page IN LISTS man_pages)
  string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${page})
  install(FILES ${staging}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
# share/doc/vantorel (the package's name), not GNUInstallDirs' DOCDIR, which
# follows the project name.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${staging}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/vantorel)

# The Debian package: vantorel_<version>_amd64.deb, installed under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantorel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person walk through a small walled level")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VANTOREL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
A full-screen, first-person walk through a level of 40 by 20 cells, drawn
every frame by its own software renderer: one ray per screen column,
MIP-mapped and bilinear-filtered brick walls and a perspective floor. Walk
with the arrow keys, turn with the mouse, and switch the rendering options
with single keys; a help panel (in Russian) shows their state.
.
The package also holds the tools that generate and check the textures,
render single frames into image files and time the renderer.")
# The shared libraries the binaries link (SDL2, SDL2_ttf, fontconfig, the C
# and C++ run-time) as dpkg-shlibdeps finds them, and a font for the text.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine | fonts-dejavu-core")
# Debian's place for the binaries of a game, and its strip step.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_layout.cmake)
set(CPACK_VANTOREL_STRIP ${CMAKE_STRIP})
include(CPack)
