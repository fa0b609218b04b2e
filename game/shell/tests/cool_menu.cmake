orvane_add_test(NAME shell_menu_tests LABEL shell WINDOW
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/MenuDrawingTests.cpp
  LIBS shell res)
