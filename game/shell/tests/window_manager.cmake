# The frame's and the dialogs' geometry as a window manager frames them.
find_package(Qt6 QUIET COMPONENTS Test)
orvane_add_test(NAME shell_wm_geometry_tests LABEL shell WINDOW WM
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WindowManagerGeometryTests.cpp
  LIBS shell Qt6::Test)
# It asks the window manager to maximise and restore the frame through the X server, as a pager does.
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::ORVANE_XCB)
  pkg_check_modules(ORVANE_XCB REQUIRED IMPORTED_TARGET xcb)
endif()
target_link_libraries(shell_wm_geometry_tests PRIVATE PkgConfig::ORVANE_XCB)
# It clicks through the X server (XTest), so the window manager sees the click as the user's.
if(NOT TARGET PkgConfig::ORVANE_XCB_XTEST)
  pkg_check_modules(ORVANE_XCB_XTEST REQUIRED IMPORTED_TARGET xcb-xtest)
endif()
target_link_libraries(shell_wm_geometry_tests PRIVATE PkgConfig::ORVANE_XCB_XTEST)
