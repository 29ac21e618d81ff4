# Run by CPack on the staged tree of the Debian package before it is packed:
# Debian wants the man page and a changelog compressed with gzip -9n, and a
# binary without the .comment section (the compiler's version string); the
# modes are set here, whatever the builder's umask, so that the package's bytes
# depend only on the sources and SOURCE_DATE_EPOCH.
set(root "${CPACK_TEMPORARY_DIRECTORY}")
set(share "${root}${CPACK_PACKAGING_INSTALL_PREFIX}/share")
set(binary "${root}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/fontglance")
execute_process(COMMAND gzip -9nf "${share}/man/man1/fontglance.1" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND gzip -9nc "${CPACK_FONTGLANCE_CHANGELOG}"
                OUTPUT_FILE "${share}/doc/fontglance/changelog.gz" COMMAND_ERROR_IS_FATAL ANY)
# Debian's copyright file carries the licence; a second copy is lintian's
# extra-license-file.
file(REMOVE "${share}/doc/fontglance/LICENSE")
# CPack's strip keeps the .comment section (the compiler's version), which a
# package has no use for.
execute_process(COMMAND strip --remove-section=.comment "${binary}" COMMAND_ERROR_IS_FATAL ANY)
file(CHMOD_RECURSE "${root}"
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                           WORLD_READ WORLD_EXECUTE
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(CHMOD "${binary}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                   WORLD_READ WORLD_EXECUTE)
