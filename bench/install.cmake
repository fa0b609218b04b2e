orvane_add_bench(NAME bench_install SOURCES bench_install.cpp LIBS installer)
