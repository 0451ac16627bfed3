# make run      builds the program and opens the window on a sample directory
# make test     installs what is missing, builds, and runs every test
# make windows  cross-builds zorgul.exe and the tests for Windows
BUILD   ?= build
WINBUILD ?= build-windows
ASAN    ?= build-asan
WORK    ?= work
RECORDS ?= 200000
JOBS    ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: deps configure build run test test-unit test-sanitize fuzz bench clean windows test-windows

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

# The unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DZORGUL_SANITIZE=ON -DZORGUL_BENCH=OFF
	cmake --build $(ASAN) -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN) --output-on-failure -j$(JOBS)

# The table reader under libFuzzer for a bounded time.
fuzz: deps
	bash stream/fuzz/run-fuzz.sh $(FUZZ_SECONDS)

# The Windows build: one self-contained zorgul.exe (and the tests), made with
# mingw-w64 on this machine; its tests run under Wine.
windows: deps
	cmake -S . -B $(WINBUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(WINBUILD) -j$(JOBS)

# Every test of the Windows build under Wine with an X server of its own,
# then one scripted run of the window checked against the Linux zorgul-find.
test-windows: windows build
	bash scripts/test-windows.sh $(WINBUILD) $(BUILD) $(JOBS)

# The Linux tests come last, so that ctest's closing line is the last line.
test: build test-sanitize fuzz test-windows test-unit

bench: build
	bash bench/run-bench.sh

clean:
	rm -rf $(BUILD) $(ASAN) $(WINBUILD) build-fuzz
