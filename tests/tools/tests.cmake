# The command-line companion, run as a separate process.
normfond_test(tools db platform_data)
target_compile_definitions(test_tools PRIVATE NORMFOND_ADMIN="$<TARGET_FILE:normfond-admin>")
add_dependencies(test_tools normfond-admin)
