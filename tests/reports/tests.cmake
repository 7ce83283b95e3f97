# Exports and reports, read back by readers of their own: openpyxl and Python's csv module
# (Debian's /usr/bin/python3) and poppler's pdftotext.
normfond_test(reports reports reports_window app ui_test_support)
target_compile_definitions(test_reports PRIVATE NORMFOND_ADMIN="$<TARGET_FILE:normfond-admin>")
add_dependencies(test_reports normfond-admin)
# The window tests open the card index window as the card window's own tests do.
target_include_directories(test_reports PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/cards)
