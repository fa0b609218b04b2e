find_package(Qt6 QUIET COMPONENTS Test)
orvane_add_test(NAME shell_app_tests LABEL shell WINDOW LOCALES
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AppTests.cpp
  LIBS shell Qt6::Test)
