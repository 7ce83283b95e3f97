normfond_test(app app platform_ui ui_test_support)
# The program itself, started as the user starts it.
add_dependencies(test_app normfond)
target_compile_definitions(test_app PRIVATE NORMFOND_PROGRAM="${CMAKE_BINARY_DIR}/src/app/normfond")
# The frame's placement on smaller screens than the tests' usual one.
foreach(screen 1024x768 800x600)
  add_test(NAME MainWindowOnScreen${screen} COMMAND test_app --gtest_filter=MainWindowTest.LiesOnItsScreen*)
  set_tests_properties(MainWindowOnScreen${screen} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;NORMFOND_TEST_SCREEN=${screen}")
endforeach()
