orvane_add_bench(NAME bench_scene SOURCES bench_scene.cpp LIBS scene d3d8 Qt6::Widgets)
if(TARGET game_art)
  add_dependencies(bench_scene game_art)
endif()
