# Writes the source tarball <OUTPUT_DIR>/<NAME>.tar.gz, every file under <NAME>/:
#   cmake -DSOURCE_DIR=<tree> -DOUTPUT_DIR=<dir> -DNAME=fontglance-<version> -P source_tarball.cmake
# In a git checkout it holds the tracked files, dated by the last commit; in an
# unpacked tarball, every file but build trees (any directory that holds a
# CMakeCache.txt) and what the tree's own .gitignore names, dated by the
# source-date-epoch file the tarball carries. Of .gitignore's syntax it reads
# blank lines and # comments, * and ? within a name, [...] sets, a leading /
# (or one inside) anchoring a pattern to the top, and a trailing / for
# directories; a line that uses more (!, **, \) stops the tarball, never
# guessed at. A user's global excludes are not the project's and are not read. Its bytes depend on nothing else: names sorted, owner 0,
# modes 0755 and 0644, no time in the gzip header.
set(stamp source-date-epoch)
if(EXISTS "${SOURCE_DIR}/.git")
  # One name a line, unquoted: the project's own file names hold no line breaks
  # or semicolons.
  execute_process(COMMAND git -C "${SOURCE_DIR}" -c core.quotePath=false ls-files
                  OUTPUT_VARIABLE files COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" files "${files}")
  execute_process(COMMAND git -C "${SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
else()
  if(NOT EXISTS "${SOURCE_DIR}/${stamp}")
    message(FATAL_ERROR "${SOURCE_DIR} is neither a git checkout nor an unpacked tarball "
                        "(no ${stamp})")
  endif()
  file(READ "${SOURCE_DIR}/${stamp}" epoch)
  string(STRIP "${epoch}" epoch)
  set(ignored "")
  if(EXISTS "${SOURCE_DIR}/.gitignore")
    file(STRINGS "${SOURCE_DIR}/.gitignore" patterns)
    foreach(pattern IN LISTS patterns)
      string(STRIP "${pattern}" pattern)
      if(pattern STREQUAL "" OR pattern MATCHES "^#")
        continue()
      endif()
      if(pattern MATCHES "^!|\\*\\*|\\\\")
        message(FATAL_ERROR ".gitignore: '${pattern}' uses more than the tarball reads")
      endif()
      set(tail "(/|$)")
      if(pattern MATCHES "/$")
        set(tail "/")
        string(REGEX REPLACE "/$" "" pattern "${pattern}")
      endif()
      set(head "(^|/)")
      if(pattern MATCHES "/")
        set(head "^")
        string(REGEX REPLACE "^/" "" pattern "${pattern}")
      endif()
      string(REGEX REPLACE "([.+()^$|{}])" "\\\\\\1" pattern "${pattern}")
      string(REPLACE "*" "[^/]*" pattern "${pattern}")
      string(REPLACE "?" "[^/]" pattern "${pattern}")
      list(APPEND ignored "${head}${pattern}${tail}")
    endforeach()
  endif()
  file(GLOB_RECURSE caches RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*/CMakeCache.txt")
  file(GLOB_RECURSE all RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
  set(files "")
  foreach(file IN LISTS all)
    set(keep TRUE)
    foreach(cache IN LISTS caches)
      get_filename_component(tree "${cache}" DIRECTORY)
      string(FIND "${file}" "${tree}/" at)
      if(at EQUAL 0)
        set(keep FALSE)
      endif()
    endforeach()
    if(file STREQUAL "${stamp}")
      set(keep FALSE)
    endif()
    foreach(regex IN LISTS ignored)
      if(file MATCHES "${regex}")
        set(keep FALSE)
      endif()
    endforeach()
    if(keep)
      list(APPEND files "${file}")
    endif()
  endforeach()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "no time stamp for the tarball: '${epoch}'")
endif()

set(stage "${OUTPUT_DIR}/source-stage")
file(REMOVE_RECURSE "${stage}")
foreach(file IN LISTS files)
  if(file AND EXISTS "${SOURCE_DIR}/${file}" AND NOT IS_DIRECTORY "${SOURCE_DIR}/${file}")
    get_filename_component(dir "${file}" DIRECTORY)
    file(COPY "${SOURCE_DIR}/${file}" DESTINATION "${stage}/${NAME}/${dir}")
  endif()
endforeach()
file(WRITE "${stage}/${NAME}/${stamp}" "${epoch}\n")
execute_process(
  COMMAND tar --sort=name --format=gnu --mtime=@${epoch} --owner=0 --group=0 --numeric-owner
          --mode=u+rw,go-w,go+rX -cf - -C "${stage}" "${NAME}"
  COMMAND gzip -9n
  OUTPUT_FILE "${OUTPUT_DIR}/${NAME}.tar.gz" COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE "${stage}")
message(STATUS "Wrote ${OUTPUT_DIR}/${NAME}.tar.gz")
