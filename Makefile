# make run   builds the program and opens the window on a sample directory
# make test  installs what is missing, builds, and runs every test
BUILD   ?= build
ASAN    ?= build-asan
WORK    ?= work
RECORDS ?= 200000
JOBS    ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: deps configure build run test test-unit test-sanitize fuzz bench clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# The window opens in $(WORK), where a sample directory is made once.
run: build
	mkdir -p $(WORK)
	test -f $(WORK)/phone.dbf || $(BUILD)/tools/zorgul-sample --records $(RECORDS) $(WORK)
	cd $(WORK) && $(abspath $(BUILD))/app/zorgul

test-unit: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# The unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# with the leak check: only the system libraries' own leaks are suppressed.
test-sanitize: deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DZORGUL_SANITIZE=ON -DZORGUL_BENCH=OFF
	cmake --build $(ASAN) -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/app/win/SystemLeaks.supp \
	  UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN) --output-on-failure -j$(JOBS)

# The table reader under libFuzzer for a bounded time.
fuzz: deps
	bash stream/fuzz/run-fuzz.sh $(FUZZ_SECONDS)

test: build test-sanitize fuzz test-unit

bench: build
	bash bench/run-bench.sh

clean:
	rm -rf $(BUILD) $(ASAN) build-fuzz
