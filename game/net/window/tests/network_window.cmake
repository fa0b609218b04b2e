orvane_add_test(NAME netwindow_tests LABEL net WINDOW
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NetworkDlgTests.cpp
  LIBS netwindow)
