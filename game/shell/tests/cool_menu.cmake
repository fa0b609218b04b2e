# Opens the frame's popups from the built Install folder, so it also runs under a Russian desktop.
find_package(Qt6 QUIET COMPONENTS Test)
orvane_add_test(NAME shell_menu_tests LABEL shell WINDOW LOCALES
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/MenuDrawingTests.cpp
  LIBS shell res Qt6::Test)
