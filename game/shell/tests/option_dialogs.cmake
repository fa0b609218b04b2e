orvane_add_test(NAME shell_option_dialog_tests LABEL shell WINDOW WM
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/OptionDialogTests.cpp
  LIBS shell res)
