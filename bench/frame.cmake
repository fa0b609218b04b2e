if(TARGET shell)
  orvane_add_bench(NAME bench_frame SOURCES bench_frame.cpp LIBS shell)
  target_compile_definitions(bench_frame PRIVATE ORVANE_GAME_DIR="${ORVANE_GAME_DIR}")
endif()
