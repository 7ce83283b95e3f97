normfond_test(reference reference app db ui_test_support)
