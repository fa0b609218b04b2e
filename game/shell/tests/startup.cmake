orvane_add_test(NAME shell_startup_tests LABEL shell WINDOW
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartupTests.cpp
  LIBS shell)
# The test starts the game's program.
add_dependencies(shell_startup_tests Orvane)
