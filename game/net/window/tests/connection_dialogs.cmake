find_package(Qt6 QUIET COMPONENTS Test)
orvane_add_test(NAME netwindow_dialog_tests LABEL net WINDOW
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConnectionDialogTests.cpp
  LIBS netwindow Qt6::Test)
