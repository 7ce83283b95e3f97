normfond_test(editing editing db ui_test_support)
