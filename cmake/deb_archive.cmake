# Run by CPack after it has written the Debian package: CPack gives the
# package's three ar members the modes the builder's umask left on their files
# (0600 at umask 077, 0664 at 002). They are packed again with GNU ar's
# deterministic mode: 0644, owner 0, time 0, whatever the umask.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(members "${CPACK_TOPLEVEL_DIRECTORY}/deb-members")
  file(REMOVE_RECURSE "${members}")
  file(MAKE_DIRECTORY "${members}")
  execute_process(COMMAND ar x "${package}" WORKING_DIRECTORY "${members}"
                  COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE "${package}")
  # debian-binary must come first.
  execute_process(COMMAND ar rcD "${package}" debian-binary control.tar.gz data.tar.gz
                  WORKING_DIRECTORY "${members}" COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${members}")
endforeach()
