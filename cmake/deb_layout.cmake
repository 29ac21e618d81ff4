# Run by CPack on the staged tree before it is packed: Debian wants the man
# page and a changelog compressed with gzip -9n, and a binary without notes.
set(share "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share")
execute_process(COMMAND gzip -9nf "${share}/man/man1/fontglance.1" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND gzip -9nc "${CPACK_FONTGLANCE_CHANGELOG}"
                OUTPUT_FILE "${share}/doc/fontglance/changelog.gz" COMMAND_ERROR_IS_FATAL ANY)
# CPack's strip keeps the compiler's .comment section, which a package has no use for.
execute_process(COMMAND strip --remove-section=.comment
                        "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/fontglance"
                COMMAND_ERROR_IS_FATAL ANY)
