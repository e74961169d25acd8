# The two commands for a user: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
MAKEFLAGS += --no-print-directory
# The sanitizer and fuzzing builds of `make test`, beside the main one.
ASAN_BUILD ?= $(BUILD)-asan
FUZZ_BUILD ?= $(BUILD)-fuzz
FUZZ_SECONDS ?= 30
FUZZERS = fuzz_command_interpreter fuzz_leading_number fuzz_read_song
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1 \
    LSAN_OPTIONS=suppressions=$(CURDIR)/sanitizers/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all setup configure build run test check format format-check fuzz bench package clean

all: build

# What each job needs from Debian, installed when missing.
setup:
	@bash scripts/setup.sh run

configure: setup
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target deskclock
	@$(BUILD)/deskclock

# Every C++ source of the project, for clang-format.
SOURCES = $(shell git ls-files '*.cpp' '*.h' 2>/dev/null || find . -path ./$(BUILD) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
CLANG_FORMAT ?= clang-format-14

format:
	@bash scripts/setup.sh format
	@$(CLANG_FORMAT) -i $(SOURCES)

format-check:
	@$(CLANG_FORMAT) --dry-run --Werror $(SOURCES) || \
	    { echo "Some sources drifted from .clang-format: run 'make format'."; exit 1; }

# The fast tests alone (the unit and widget tests), in seconds.
check: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L '^fast$$'

test:
	@bash scripts/setup.sh test
	@$(MAKE) build
	@$(MAKE) format-check
	@rm -f $(BUILD)/figures/*.txt $(ASAN_BUILD)/figures/*.txt
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@test -f $(ASAN_BUILD)/CMakeCache.txt || cmake -S . -B $(ASAN_BUILD) \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDESKCLOCK_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS) >/dev/null
	@echo "Under AddressSanitizer, LeakSanitizer and UBSan (the end-to-end tests run in the first pass only):"
	@cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) -E '^e2e_'
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || cmake -S . -B $(FUZZ_BUILD) \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDESKCLOCK_FUZZ=ON \
	    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZERS) >/dev/null
	@bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)
	@bash sanitizers/summary.sh $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

# Longer fuzzing than the test's: LONG_FUZZ_SECONDS per target (600 unless set).
fuzz:
	@bash scripts/setup.sh test
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || cmake -S . -B $(FUZZ_BUILD) \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDESKCLOCK_FUZZ=ON \
	    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZERS) >/dev/null
	@bash fuzz/run.sh $(FUZZ_BUILD) $(or $(LONG_FUZZ_SECONDS),600)

package:
	@bash scripts/setup.sh package
	@$(MAKE) build
	@cd $(BUILD) && cpack

bench:
	@bash scripts/setup.sh bench
	@$(MAKE) build
	@bash bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)
