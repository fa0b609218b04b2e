if(TARGET shell)
  orvane_add_bench(NAME bench_background SOURCES bench_background.cpp LIBS shell)
  target_compile_definitions(bench_background PRIVATE ORVANE_GAME_DIR="${ORVANE_GAME_DIR}")
endif()
