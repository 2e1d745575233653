# The two everyday commands: `make run` and `make test`.
BUILD_DIR ?= build
ASAN_BUILD_DIR ?= build-sanitize
TSAN_BUILD_DIR ?= build-thread
JOBS ?= 2
DATA ?= examples
FUZZ_SECONDS ?= 60

.PHONY: run test deps deps-test build test-sanitize test-thread bench fuzz clean

# What building the checker needs; the tests add GoogleTest.
deps:
	@bash scripts/ensure-deps.sh

deps-test:
	@bash scripts/ensure-deps.sh libgtest-dev chromium parallel pybind11-dev python3-dev python3-pytest python3-jsonschema

# Every program of app/ (each folder but common/ is one, named as its target): no tests, no tools,
# so GoogleTest need not be installed. A build directory that `make test` configured is reused as
# it is.
PROGRAMS := $(filter-out common,$(notdir $(wildcard app/*)))

run: deps
	@[ -f $(BUILD_DIR)/CMakeCache.txt ] || cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(BUILD_DIR) --target $(PROGRAMS) -j $(JOBS)
	./$(BUILD_DIR)/checker $(DATA)

# Everything, tests and the Python module included (turns them on in a directory that `make run`
# configured).
build: deps-test
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DCHECKER_PYTHON=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps-test
	cmake -S . -B $(ASAN_BUILD_DIR) -DCMAKE_BUILD_TYPE=Debug -DCHECKER_SANITIZE=ON
	cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)
	cd $(ASAN_BUILD_DIR) && ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The paths that run work beside the caller, under ThreadSanitizer (scripts/thread-check.sh).
test-thread: deps-test
	cmake -S . -B $(TSAN_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DCHECKER_SANITIZE_THREAD=ON
	cmake --build $(TSAN_BUILD_DIR) -j $(JOBS) --target scale_tests checker audit gen_instance
	bash scripts/thread-check.sh $(TSAN_BUILD_DIR)

bench: build
	bash bench/run.sh $(BUILD_DIR)

# Every fuzz target for FUZZ_SECONDS seconds (clang builds them in build-fuzz/).
fuzz:
	bash fuzz/run.sh $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR) $(TSAN_BUILD_DIR) build-fuzz
