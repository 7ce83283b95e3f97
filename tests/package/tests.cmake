# The Debian package made from this build tree, built once (the fixture) for every test of
# it: its contents, lintian's verdict, and both programs run from the unpacked package.
set(package_dir ${CMAKE_BINARY_DIR}/package-test)
add_test(NAME package_build
         COMMAND ${CMAKE_COMMAND} -DPACKAGE_DIR=${package_dir} -DCPACK=${CMAKE_CPACK_COMMAND}
                 -DCONFIG=${CMAKE_BINARY_DIR}/CPackConfig.cmake -P ${CMAKE_CURRENT_SOURCE_DIR}/package/BuildPackage.cmake)
set_tests_properties(package_build PROPERTIES FIXTURES_SETUP deb)

file(GLOB package_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/package/*.cpp)
add_executable(test_package ${package_test_sources})
target_link_libraries(test_package PRIVATE test_support GTest::gtest)
target_compile_definitions(test_package PRIVATE NORMFOND_PACKAGE_DIR="${package_dir}")
gtest_discover_tests(test_package PROPERTIES FIXTURES_REQUIRED deb DISCOVERY_TIMEOUT 60)
