# The two commands of the README: `make run` and `make test`. `make bench` runs the benchmarks.
JOBS  ?= $(shell nproc)
GEN   := -G Ninja

.PHONY: run test bench deps

deps:
	@sh tools/install-deps.sh

run: deps
	cmake -S . -B build $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_BENCH=OFF
	cmake --build build -j $(JOBS) --target Orvane
	cd build/disc/Install && ./Orvane

test: deps
	cmake -S . -B build-test $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_SANITIZE=ON -DORVANE_BENCH=OFF
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build-bench $(GEN) -DCMAKE_BUILD_TYPE=Release -DORVANE_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	@cd build-bench && for b in bench/bench_*; do [ -x "$$b" ] || continue; echo "== $$b"; \
	  ORVANE_GAME_DIR=$$PWD/disc/Install LIBGL_ALWAYS_SOFTWARE=1 \
	  xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX" "$$b" || exit 1; done
