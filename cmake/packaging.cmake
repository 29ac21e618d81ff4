# Install rules and the Debian package:
#   cmake --install <build> --prefix <P>
#   cpack --config <build>/CPackConfig.cmake -G DEB   (in the directory that gets the .deb)
include(GNUInstallDirs)

configure_file(dist/fontglance.1.in fontglance.1 @ONLY)
install(TARGETS fontglance RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/fontglance.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES dist/completion.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME fontglance)
install(FILES README.md LICENSE dist/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The pictures the README shows, where its links find them.
install(FILES docs/preview.png docs/waterfall.png docs/grid.png docs/shaping.png docs/math-grid.png
              docs/instances.png docs/comparison.png docs/sheet.png
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

set(CPACK_PACKAGE_NAME fontglance)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "fontglance developers <fontglance@example.org>")
set(CPACK_PACKAGE_FILE_NAME fontglance)  # the DEB generator names it below
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "command-line font previewer over SDL 1.2")
# CPack puts the summary first and indents these lines; an empty line becomes " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Give it a font file, a point size and a text: it opens a 640x480 window
with a 256-colour palette, draws a caption naming the font file and the text
centred, and prints the font's height and the text's height on standard
output. Every mouse click stamps the text again; a key (not a modifier alone)
or closing the window ends the run.

Two views show the whole font: -waterfall draws the text at each size of a
ladder, and -grid a Unicode block's characters (or every block's) as a code
chart, the codes it cannot show shaded.

Without a window, -o writes the first frame of any of them as a PNG or BMP
image, -info prints the font's facts (faces, names, format, metrics, coverage
of every Unicode plane by block, the characters of a text it lacks), and -dump
writes the glyphs of the character codes 48 to 122 as BMP files into the
current directory. It works with classic SDL 1.2 and with sdl12-compat.")
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_FONTGLANCE_CHANGELOG ${PROJECT_SOURCE_DIR}/dist/changelog)
set(CPACK_FONTGLANCE_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_generators.cmake)
include(CPack)

# The source tarball: cmake --build <build> --target source-tarball writes
# <build>/fontglance-<version>.tar.gz, the same bytes from the same sources.
add_custom_target(source-tarball
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT_DIR=${PROJECT_BINARY_DIR}
          -DNAME=fontglance-${PROJECT_VERSION} -P ${CMAKE_CURRENT_LIST_DIR}/source_tarball.cmake
  VERBATIM)
