# The command-line companion, run as a separate process.
normfond_test(tools db platform_data)
target_compile_definitions(test_tools PRIVATE NORMFOND_ADMIN="$<TARGET_FILE:normfond-admin>")
add_dependencies(test_tools normfond-admin)
# The copy's writing is also tried in the test's own process.
target_sources(test_tools PRIVATE ${CMAKE_SOURCE_DIR}/tools/CardIndexCopy.cpp)
target_include_directories(test_tools PRIVATE ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(test_tools PRIVATE jet)
