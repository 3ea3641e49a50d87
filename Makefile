# Thin front for CMake + Ninja. Every target first makes sure the packages are there
# (scripts/setup returns at once when nothing is missing).
#
#   make            build everything into build/
#   make run        build, then play (ARGS="..." replaces the default arguments)
#   make test       build, then run all tests
#   make bench      build, then run the benchmarks
#   make clean      remove build/
#
# Variables: BUILD_DIR (build), WERROR (OFF; ON turns warnings into errors),
# CMAKE_FLAGS (extra cache settings, e.g. -DRINGSQUAD_SANITIZE=ON), JOBS (all cores).

BUILD_DIR   ?= build
WERROR      ?= OFF
CMAKE_FLAGS ?=
JOBS        ?= $(shell nproc 2>/dev/null || echo 2)

# What `make run` plays. No window yet: a ten-second headless run that prints the scene loads.
RUN_ARGS ?= --headless --seconds 10
ARGS     ?= $(RUN_ARGS)
BENCH_ARGS ?=

.PHONY: build setup configure run test bench clean
.DEFAULT_GOAL := build

setup:
	@scripts/setup

# Re-running cmake on a configured tree takes a moment and keeps it in step with the flags given.
configure: setup
	cmake -S . -B $(BUILD_DIR) -G Ninja -DRINGSQUAD_WERROR=$(WERROR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/ringsquad $(ARGS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: build
	$(BUILD_DIR)/ringsquad_bench $(BENCH_ARGS)

clean:
	rm -rf $(BUILD_DIR)
