# Thin front for CMake + Ninja. Every target first makes sure the packages are there
# (scripts/setup returns at once when nothing is missing).
#
#   make            build everything into build/
#   make run        build, then play (ARGS="..." replaces the default arguments)
#   make test       build, then run all tests (under Xvfb when there is no display)
#   make test-shuffled  build, then run the test program with its tests in an order drawn afresh
#   make bench      build, then run the benchmarks
#   make fuzzers    build the libFuzzer programs into build/fuzz (Clang, ASan + UBSan)
#   make fuzz       build them, then run each for FUZZ_SECONDS (fuzz/run)
#   make clean      remove build/
#
# Variables: BUILD_DIR (build), WERROR (OFF; ON turns warnings into errors),
# CMAKE_FLAGS (extra cache settings, e.g. -DRINGSQUAD_SANITIZE=ON), JOBS (all cores),
# SHUFFLE_SEED (the order of test-shuffled; a new one each time),
# FUZZ_SECONDS (300 per target), FUZZ_TARGETS (all: data_asset prefs font command_line), FUZZ_FLAGS (extra
# libFuzzer flags, e.g. "-fork=1 -ignore_crashes=1" to go on past a finding).

BUILD_DIR   ?= build
WERROR      ?= OFF
CMAKE_FLAGS ?=
JOBS        ?= $(shell nproc 2>/dev/null || echo 2)

# What `make run` plays: the game in a window. With no display the bot plays a demo level
# headless instead, leaving pictures in $(BUILD_DIR)/shots (drawn by SDL's offscreen driver and
# Mesa's software GL) and its progress in a data folder of its own, so a player's saved chapter
# is never touched and each demo starts on chapter 1.
RUN_ARGS ?=
ARGS     ?= $(RUN_ARGS)
HAS_DISPLAY := $(or $(DISPLAY),$(WAYLAND_DISPLAY))
DEMO_DATA := $(BUILD_DIR)/demo-data
DEMO_ARGS ?= --headless --autoplay --levels 1 --shots $(BUILD_DIR)/shots --data-dir $(DEMO_DATA)
BENCH_ARGS ?=

FUZZ_DIR     ?= $(BUILD_DIR)/fuzz
FUZZ_SECONDS ?= 300
FUZZ_TARGETS ?=
FUZZ_FLAGS   ?=

# Tests that draw want a screen: with none, they get a virtual one from Xvfb (24-bit, so
# screenshots keep full colour) and draw in hidden windows through Mesa's software GL. Where
# there is a display already, or no xvfb-run, ctest runs as it is and the tests pick SDL's
# offscreen driver when DISPLAY is unset (tests/support/software_gl.h).
XVFB_RUN := $(if $(DISPLAY),,$(shell command -v xvfb-run 2>/dev/null))
TEST_SCREEN := $(if $(XVFB_RUN),$(XVFB_RUN) -a -s "-screen 0 1280x1024x24")

.PHONY: build setup configure run test test-shuffled bench fuzzers fuzz clean
.DEFAULT_GOAL := build

setup:
	@scripts/setup

# Re-running cmake on a configured tree takes a moment and keeps it in step with the flags given.
configure: setup
	cmake -S . -B $(BUILD_DIR) -G Ninja -DRINGSQUAD_WERROR=$(WERROR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
ifeq ($(strip $(HAS_DISPLAY)$(ARGS)),)
	@echo "no display: the bot plays a demo level headless; pictures go to $(BUILD_DIR)/shots"
	rm -rf $(DEMO_DATA)
	SDL_VIDEODRIVER=offscreen $(BUILD_DIR)/ringsquad $(DEMO_ARGS)
else
	$(BUILD_DIR)/ringsquad $(ARGS)
endif

test: build
	$(TEST_SCREEN) ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# Every test starts from the same state, so any order passes: a test that leans on what one
# before it left fails here. The program prints the seed; SHUFFLE_SEED=N plays that order again.
SHUFFLE_SEED ?= $(shell shuf -i 1-99999 -n 1)
test-shuffled: build
	$(TEST_SCREEN) $(BUILD_DIR)/ringsquad_tests --gtest_shuffle --gtest_random_seed=$(SHUFFLE_SEED)

bench: build
	$(BUILD_DIR)/ringsquad_bench $(BENCH_ARGS)

# A build of its own with Clang (CXX counts when FUZZ_DIR is first configured). -O1 with line
# tables: fast enough per run, quick to compile, readable reports; without NDEBUG, so assert()
# and the JSON library's own checks stay on. Only the fuzzers and what they link are built.
fuzzers: setup
	CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DRINGSQUAD_WERROR=$(WERROR) -DRINGSQUAD_FUZZ=ON \
	    -DRINGSQUAD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 $(CMAKE_FLAGS)
	cmake --build $(FUZZ_DIR) --target fuzzers -j $(JOBS)

fuzz: fuzzers
	FUZZ_FLAGS="$(FUZZ_FLAGS)" fuzz/run $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD_DIR)
