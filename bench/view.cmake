orvane_add_bench(NAME bench_view SOURCES bench_view.cpp LIBS scene res Qt6::Widgets)
# The scene is measured on the game's own art.
if(TARGET game_art)
  add_dependencies(bench_view game_art)
endif()
