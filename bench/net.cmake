orvane_add_bench(NAME bench_net SOURCES bench_net.cpp LIBS engine net)
