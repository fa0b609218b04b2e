# Two copies of the game play a network match on one display; the test starts the second copy itself.
find_package(Qt6 QUIET COMPONENTS Test)
orvane_add_test(NAME shell_network_match_tests LABEL shell WINDOW LOCALES TIMEOUT 2400
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NetworkMatchTests.cpp
  LIBS shell Qt6::Test)
set_tests_properties(shell_network_match_tests shell_network_match_tests_ru PROPERTIES LABELS "shell;net")
# At the end of this two-process run the leak checker's stop-the-world tracer has crashed now and then
# (signal 11 inside the tracer, after both games passed), failing a passing run. The same game, frame and
# network-window paths are leak-checked by the app and network-window tests, so leak checking is off here.
set_property(TEST shell_network_match_tests shell_network_match_tests_ru PROPERTY ENVIRONMENT_MODIFICATION
  "ASAN_OPTIONS=string_append::detect_leaks=0")
