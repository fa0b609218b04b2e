# orvane_add_test(NAME name LABEL module SOURCES ... [LIBS ...] [WINDOW] [WM] [LOCALES])
# One GoogleTest executable, registered with CTest under the module's label.
# WINDOW tests need an X display: each runs on a virtual X server of its own (tests/with-display.sh).
# WM runs a window test under a window manager (openbox), as users have it.
# Every test runs with a home folder of its own (tests/with-home.sh), never that of whoever runs the suite.
# LOCALES registers the program a second time as NAME_ru, under LANG=ru_RU.UTF-8 (a decimal comma): for
# the tests that start a built program or load the Art folder.
set(ORVANE_LSAN_SUPP ${CMAKE_SOURCE_DIR}/tests/lsan.supp)
# intercept_tls_get_addr=0: the sanitizer runtime of GCC 12 (LLVM's up to 16) takes any block of a
# dlopened library's thread-locals that malloc returned 16 bytes into a page for a glibc 2.19 block with a
# header before it, and reads its bounds from what is the allocator's chunk header. The leak checker's
# tracer then scans those made-up bounds at exit and dies, failing a passing window test. The blocks are
# reachable from the thread's own data anyway, so no leak hides. Drop this once the toolchain's runtime
# is newer than that.
set(ORVANE_ASAN_OPTIONS detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0)
function(orvane_add_test)
  cmake_parse_arguments(T "WINDOW;WM;LOCALES" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 900)
  endif()
  set(env "LSAN_OPTIONS=suppressions=${ORVANE_LSAN_SUPP}:print_suppressions=0;ASAN_OPTIONS=${ORVANE_ASAN_OPTIONS};UBSAN_OPTIONS=print_stacktrace=1;ORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR};ORVANE_GAME_DIR=${ORVANE_GAME_DIR};LIBGL_ALWAYS_SOFTWARE=1")
  if(T_WM)
    list(APPEND env "ORVANE_WM=openbox")
  endif()
  set(names ${T_NAME})
  if(T_LOCALES)
    list(APPEND names ${T_NAME}_ru)
  endif()
  foreach(name IN LISTS names)
    if(T_WINDOW)
      add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tests/with-home.sh ${CMAKE_SOURCE_DIR}/tests/with-display.sh
                                     $<TARGET_FILE:${T_NAME}>)
    else()
      add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tests/with-home.sh $<TARGET_FILE:${T_NAME}>)
    endif()
    set(test_env ${env})
    if(name STREQUAL "${T_NAME}_ru")
      list(APPEND test_env "LANG=ru_RU.UTF-8" "LC_ALL=")
    else()
      list(APPEND test_env "LANG=C.UTF-8" "LC_ALL=")
    endif()
    set_tests_properties(${name} PROPERTIES
      LABELS "${T_LABEL}"
      TIMEOUT ${T_TIMEOUT}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      ENVIRONMENT "${test_env}")
  endforeach()
endfunction()
