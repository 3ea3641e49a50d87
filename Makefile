# Thin front for CMake + Ninja. Every target first makes sure the packages are there
# (scripts/setup returns at once when nothing is missing).
#
#   make            build everything into build/
#   make run        build, then play (ARGS="..." replaces the default arguments)
#   make test       build, then run all tests (under Xvfb when there is no display)
#   make bench      build, then run the benchmarks
#   make clean      remove build/
#
# Variables: BUILD_DIR (build), WERROR (OFF; ON turns warnings into errors),
# CMAKE_FLAGS (extra cache settings, e.g. -DRINGSQUAD_SANITIZE=ON), JOBS (all cores).

BUILD_DIR   ?= build
WERROR      ?= OFF
CMAKE_FLAGS ?=
JOBS        ?= $(shell nproc 2>/dev/null || echo 2)

# What `make run` plays: the game in a window (without a display or GL 3.3 the program says
# so in one line and plays 60 seconds headless instead).
RUN_ARGS ?=
ARGS     ?= $(RUN_ARGS)
BENCH_ARGS ?=

# Tests that draw want a screen: with none, they get a virtual one from Xvfb (24-bit, so
# screenshots keep full colour) and draw in hidden windows through Mesa's software GL. Where
# there is a display already, or no xvfb-run, ctest runs as it is and the tests pick SDL's
# offscreen driver when DISPLAY is unset (tests/support/software_gl.h).
XVFB_RUN := $(if $(DISPLAY),,$(shell command -v xvfb-run 2>/dev/null))
TEST_SCREEN := $(if $(XVFB_RUN),$(XVFB_RUN) -a -s "-screen 0 1280x1024x24")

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
	$(TEST_SCREEN) ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: build
	$(BUILD_DIR)/ringsquad_bench $(BENCH_ARGS)

clean:
	rm -rf $(BUILD_DIR)
