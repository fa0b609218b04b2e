find_package(Qt6 QUIET COMPONENTS Test)
orvane_add_test(NAME shell_network_tests LABEL shell WINDOW LOCALES
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NetworkCommandTests.cpp
  LIBS shell Qt6::Test)
