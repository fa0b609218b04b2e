orvane_add_bench(NAME bench_records SOURCES bench_records.cpp LIBS engine)
