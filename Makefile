# make run   - install what is missing, build, and run the demo
# make test  - install what is missing, build, and run every test
# make bench - the frame-cost benchmark
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build run test bench clean

all: build

deps:
	scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

# The demo finds Data/Particle.bmp relative to the working directory.
run: build
	./$(BUILD)/particle-fountain

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Medians of five repetitions; the summary at the end compares them.
bench: build
	./$(BUILD)/bench/fountain-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

clean:
	rm -rf $(BUILD)
