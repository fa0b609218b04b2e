orvane_add_bench(NAME bench_d3d SOURCES bench_d3d.cpp LIBS d3dx8 d3d8)
