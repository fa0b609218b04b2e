# The frame's and the dialogs' geometry as a window manager frames them.
find_package(Qt6 QUIET COMPONENTS Test)
orvane_add_test(NAME shell_wm_geometry_tests LABEL shell WINDOW WM
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WindowManagerGeometryTests.cpp
  LIBS shell Qt6::Test)
