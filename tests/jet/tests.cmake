# The reader of old Jet databases and the import of the six tables from them.
set(NORMFOND_JET_FIXTURES "${CMAKE_SOURCE_DIR}/../shared/fixtures/jet" CACHE PATH
    "Folder of the small Jet databases the reader is tested on")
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
