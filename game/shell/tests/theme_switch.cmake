orvane_add_test(NAME shell_theme_switch_tests LABEL shell WINDOW LOCALES
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ThemeSwitchTests.cpp
  LIBS shell Qt6::Test)
