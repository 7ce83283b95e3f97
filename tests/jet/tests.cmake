# The reader of old Jet databases and the import of the six tables from them.
# The small Jet databases the reader is tested on are kept in the shared folder beside the
# checkout; a git worktree made elsewhere finds them beside the checkout it was made from.
# Tests that read them fail, naming the folder, when it is not there.
set(NORMFOND_JET_FIXTURES_DIR "" CACHE PATH
    "Folder of the small Jet databases the reader is tested on (empty: the shared folder beside the checkout)")
set(NORMFOND_JET_FIXTURES "${NORMFOND_JET_FIXTURES_DIR}")
if(NOT NORMFOND_JET_FIXTURES)
  set(NORMFOND_JET_FIXTURES "${CMAKE_SOURCE_DIR}/../shared/fixtures/jet")
  execute_process(COMMAND git rev-parse --path-format=absolute --git-common-dir
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE git_common_dir
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE git_failed ERROR_QUIET)
  get_filename_component(first_checkout "${git_common_dir}" DIRECTORY)
  if(NOT IS_DIRECTORY "${NORMFOND_JET_FIXTURES}" AND NOT git_failed
     AND IS_DIRECTORY "${first_checkout}/../shared/fixtures/jet")
    set(NORMFOND_JET_FIXTURES "${first_checkout}/../shared/fixtures/jet")
  endif()
  get_filename_component(NORMFOND_JET_FIXTURES "${NORMFOND_JET_FIXTURES}" ABSOLUTE)
endif()
normfond_test(jet jet db platform_data)
target_compile_definitions(test_jet PRIVATE NORMFOND_JET_FIXTURES="${NORMFOND_JET_FIXTURES}")
# The import command's tests (tests/tools) refuse these files too.
target_compile_definitions(test_tools PRIVATE NORMFOND_JET_FIXTURES="${NORMFOND_JET_FIXTURES}")
# The first run's import (tests/app) reads the sample card index these tests make.
target_sources(test_app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/jet/MemorySource.cpp
                                ${CMAKE_CURRENT_SOURCE_DIR}/jet/CardIndexSample.cpp
                                ${CMAKE_CURRENT_SOURCE_DIR}/jet/JetFixtures.cpp)
target_include_directories(test_app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/jet)
target_compile_definitions(test_app PRIVATE NORMFOND_JET_FIXTURES="${NORMFOND_JET_FIXTURES}")
