# Read by cpack once for each generator it runs.
if(CPACK_GENERATOR STREQUAL "DEB")
  # Only the Debian package installs under /usr and wants its files laid out
  # the Debian way.
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_PRE_BUILD_SCRIPTS "${CPACK_FONTGLANCE_CMAKE_DIR}/deb_layout.cmake")
  set(CPACK_POST_BUILD_SCRIPTS "${CPACK_FONTGLANCE_CMAKE_DIR}/deb_archive.cmake")
elseif(CPACK_INSTALLED_DIRECTORIES AND NOT EXISTS "${CPACK_FONTGLANCE_SOURCE_DIR}/.git")
  # The source tarball of a tree outside git (an unpacked tarball, say): every
  # file but build trees and a run's output, matched from the top of the tree.
  string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" top "${CPACK_FONTGLANCE_SOURCE_DIR}")
  set(CPACK_IGNORE_FILES "^${top}/build[^/]*/" "^${top}/preview\\.png$"
                         "^${top}/glyph-[0-9]+\\.bmp$")
elseif(CPACK_INSTALLED_DIRECTORIES)
  # The source tarball of a git checkout holds exactly its tracked files (as they
  # are in the work tree), never build trees or files left lying about: they are
  # copied to a stage of their own, which is packed instead of the tree.
  # One name a line, unquoted: the project's own file names hold no line breaks
  # or semicolons.
  execute_process(COMMAND git -C "${CPACK_FONTGLANCE_SOURCE_DIR}" -c core.quotePath=false ls-files
                  OUTPUT_VARIABLE tracked RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "git ls-files failed in ${CPACK_FONTGLANCE_SOURCE_DIR}")
  endif()
  file(REMOVE_RECURSE "${CPACK_FONTGLANCE_SOURCE_STAGE}")
  string(REPLACE "\n" ";" tracked "${tracked}")
  foreach(file IN LISTS tracked)
    if(file AND EXISTS "${CPACK_FONTGLANCE_SOURCE_DIR}/${file}")
      get_filename_component(dir "${file}" DIRECTORY)
      file(COPY "${CPACK_FONTGLANCE_SOURCE_DIR}/${file}"
           DESTINATION "${CPACK_FONTGLANCE_SOURCE_STAGE}/${dir}")
    endif()
  endforeach()
  set(CPACK_INSTALLED_DIRECTORIES "${CPACK_FONTGLANCE_SOURCE_STAGE};/")
  set(CPACK_IGNORE_FILES "")
endif()
