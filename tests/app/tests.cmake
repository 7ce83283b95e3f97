normfond_test(app app platform_ui ui_test_support)
# The program itself, started as the user starts it.
add_dependencies(test_app normfond)
target_compile_definitions(test_app PRIVATE NORMFOND_PROGRAM="${CMAKE_BINARY_DIR}/src/app/normfond")
