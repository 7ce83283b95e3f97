# The tests that need a PostgreSQL server. One server serves the whole run: the fixture's
# setup starts it, its cleanup stops it (also after failures), and each test makes a
# database of its own on it.
file(GLOB postgres_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/postgres/*.cpp)
# The copy's writing is also tried in the test's own process, hence the admin tool's sources.
add_executable(test_postgres ${postgres_sources} ${CMAKE_CURRENT_SOURCE_DIR}/tools/AdminProcess.cpp
  ${CMAKE_SOURCE_DIR}/tools/CardIndexCopy.cpp ${CMAKE_SOURCE_DIR}/tools/ServerWriter.cpp)
target_include_directories(test_postgres PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tools ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(test_postgres PRIVATE cards app jet db ui_test_support test_support GTest::gtest GTest::gmock)
target_compile_definitions(test_postgres PRIVATE NORMFOND_ADMIN="$<TARGET_FILE:normfond-admin>")
add_dependencies(test_postgres normfond-admin)
set(pg_state ${CMAKE_CURRENT_BINARY_DIR}/postgres-server.state)
add_test(NAME postgres_server_start COMMAND test_postgres --start-server ${pg_state})
add_test(NAME postgres_server_stop COMMAND test_postgres --stop-server ${pg_state})
set_tests_properties(postgres_server_start PROPERTIES FIXTURES_SETUP postgres_server)
set_tests_properties(postgres_server_stop PROPERTIES FIXTURES_CLEANUP postgres_server)
target_compile_definitions(test_postgres PRIVATE NORMFOND_TEST_PG_STATE="${pg_state}")
gtest_discover_tests(test_postgres DISCOVERY_TIMEOUT 60 PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" FIXTURES_REQUIRED postgres_server)
