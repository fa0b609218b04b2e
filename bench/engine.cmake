orvane_add_bench(NAME bench_engine SOURCES bench_engine.cpp LIBS engine)
