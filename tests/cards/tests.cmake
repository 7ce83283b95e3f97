normfond_test(cards cards app db ui_test_support)
