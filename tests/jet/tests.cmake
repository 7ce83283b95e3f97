# The reader of old Jet databases and the import of the six tables from them.
set(NORMFOND_JET_FIXTURES "${CMAKE_SOURCE_DIR}/../shared/fixtures/jet" CACHE PATH
    "Folder of the small Jet databases the reader is tested on")
normfond_test(jet jet db platform_data)
target_compile_definitions(test_jet PRIVATE NORMFOND_JET_FIXTURES="${NORMFOND_JET_FIXTURES}")
# The import command's tests (tests/tools) refuse these files too.
target_compile_definitions(test_tools PRIVATE NORMFOND_JET_FIXTURES="${NORMFOND_JET_FIXTURES}")
