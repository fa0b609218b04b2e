# Two copies of the game play a network match on one display; the test starts the second copy itself.
find_package(Qt6 QUIET COMPONENTS Test)
orvane_add_test(NAME shell_network_match_tests LABEL shell WINDOW LOCALES TIMEOUT 2400
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NetworkMatchTests.cpp
  LIBS shell Qt6::Test)
set_tests_properties(shell_network_match_tests shell_network_match_tests_ru PROPERTIES LABELS "shell;net")
