normfond_test(app app platform_ui ui_test_support)
