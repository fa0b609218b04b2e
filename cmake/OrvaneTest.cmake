# orvane_add_test(NAME name LABEL module SOURCES ... [LIBS ...] [WINDOW])
# One GoogleTest executable, registered with CTest under the module's label.
# WINDOW tests need an X display: each runs on a virtual X server of its own (tests/with-display.sh).
set(ORVANE_LSAN_SUPP ${CMAKE_SOURCE_DIR}/tests/lsan.supp)
function(orvane_add_test)
  cmake_parse_arguments(T "WINDOW" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(T_WINDOW)
    add_test(NAME ${T_NAME} COMMAND ${CMAKE_SOURCE_DIR}/tests/with-display.sh $<TARGET_FILE:${T_NAME}>)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 900)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${T_LABEL}"
    TIMEOUT ${T_TIMEOUT}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${ORVANE_LSAN_SUPP}:print_suppressions=0;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1;ORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR};ORVANE_GAME_DIR=${ORVANE_GAME_DIR};LIBGL_ALWAYS_SOFTWARE=1")
endfunction()
