file(GLOB ui_support_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/uisupport/*.cpp)
add_library(ui_test_support STATIC ${ui_support_sources})
target_include_directories(ui_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/uisupport)
target_link_libraries(ui_test_support PUBLIC platform_ui test_support Qt6::Test GTest::gtest)

normfond_test(ui platform_ui ui_test_support)
