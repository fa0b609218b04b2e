orvane_add_test(NAME shell_startup_tests LABEL shell WINDOW LOCALES
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartupTests.cpp
  LIBS shell)
# The test starts the game's program.
add_dependencies(shell_startup_tests Orvane)
# It looks for message boxes of the started game through the X server.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVANE_XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(shell_startup_tests PRIVATE PkgConfig::ORVANE_XCB)
