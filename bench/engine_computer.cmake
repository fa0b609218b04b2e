orvane_add_bench(NAME bench_computer SOURCES bench_computer.cpp LIBS engine)
