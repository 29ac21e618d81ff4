# Read by cpack once for each generator it runs.
if(CPACK_GENERATOR STREQUAL "DEB")
  # Only the Debian package installs under /usr and wants its files laid out
  # the Debian way.
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_PRE_BUILD_SCRIPTS "${CPACK_FONTGLANCE_CMAKE_DIR}/deb_layout.cmake")
  set(CPACK_POST_BUILD_SCRIPTS "${CPACK_FONTGLANCE_CMAKE_DIR}/deb_archive.cmake")
endif()
