# Makes the Debian package of the build tree in PACKAGE_DIR, removing any package made before.
file(REMOVE_RECURSE ${PACKAGE_DIR})
execute_process(COMMAND ${CPACK} -G DEB --config ${CONFIG} -B ${PACKAGE_DIR} COMMAND_ERROR_IS_FATAL ANY)
