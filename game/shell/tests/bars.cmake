find_package(Qt6 QUIET COMPONENTS Test)
orvane_add_test(NAME shell_bars_tests LABEL shell WINDOW
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BarsTests.cpp
  LIBS shell Qt6::Test)
