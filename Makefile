# The README's two commands install what is missing first, then:
#   make run      builds the program and opens the window on a sample directory
#   make test     builds and runs every test: as built, under the sanitizers,
#                 the search's threads under ThreadSanitizer, the table
#                 reader under the fuzzer, and the Windows build
#                 under Wine
# and besides them:
#   make deps     installs from Debian's packages what is missing
#   make windows  cross-builds zorgul.exe, the tools and their tests for Windows,
#                 with the portable zip and the installer (windows-package)
#   make test-windows  runs the Windows build's tests under Wine
#   make package  builds the .deb in $(BUILD)
#   make bench    builds the benchmarks and times the search
#   make screenshot  takes the README's picture of the window (dist/screenshot.png)
#   make format   formats every C and C++ file as .clang-format says
#   make lint     checks the format and runs clang-tidy (.clang-tidy)
# The builds are the presets of CMakePresets.json, in the folders named here.
BUILD   ?= build
WINBUILD ?= build-windows
ASAN    ?= build-asan
TSAN    ?= build-tsan
FUZZ    ?= build-fuzz
WORK    ?= work
RECORDS ?= 200000
JOBS    ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: deps configure build run test test-unit test-sanitize test-threads fuzz bench package clean windows \
        windows-package test-windows format lint screenshot

deps:
	bash scripts/install-deps.sh

configure:
	cmake --preset release -B $(BUILD)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# The window opens in $(WORK), where a sample directory is made once. Only the
# program and the sample maker are built, so no test library is needed.
run: configure
	cmake --build $(BUILD) -j$(JOBS) --target zorgul zorgul-sample
	mkdir -p $(WORK)
	test -f $(WORK)/phone.dbf || $(BUILD)/tools/zorgul-sample --records $(RECORDS) $(WORK)
	cd $(WORK) && $(abspath $(BUILD))/app/zorgul

# The README's picture: the window on an X server of its own, a surname
# typed and Enter pressed on a sample directory of a fixed seed.
screenshot: configure
	cmake --build $(BUILD) -j$(JOBS) --target zorgul zorgul-sample
	bash scripts/screenshot.sh $(BUILD) dist/screenshot.png

# The tests as built; BUILD_TESTING=ON insists on GoogleTest.
test-unit:
	cmake --preset release -B $(BUILD) -DBUILD_TESTING=ON
	cmake --build $(BUILD) -j$(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# The unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# with the leak check: only the system libraries' own leaks are suppressed.
test-sanitize:
	cmake --preset sanitize -B $(ASAN)
	cmake --build $(ASAN) -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/win/testing/qt/SystemLeaks.supp \
	  UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN) --output-on-failure -j$(JOBS)

# The search's worker threads under ThreadSanitizer, briefly: only the
# table's tests are built, and of them only those that search with threads
# (against a plain filter, through a failed read, beside another process that
# reads the file, over a file that another program changes).
THREAD_TESTS = WorkerPoolTest.*:TStreamDbfSearchTest.AFailedReadEndsTheSearch:TStreamDbfSearchTest.ThreadedSearchesWhileAnotherProcessReadsTheFile:TStreamDbfSearchTest.AgreesWithAPlainFilter:TStreamDbfFollowTest.TheTableReadsItsFileAsItIsNow
test-threads:
	cmake --preset threads -B $(TSAN)
	cmake --build $(TSAN) -j$(JOBS) --target stream_tests
	TSAN_OPTIONS=halt_on_error=1 $(TSAN)/stream/stream_tests --gtest_filter='$(THREAD_TESTS)'

# The path of a directory's files under libFuzzer for a bounded time.
fuzz:
	JOBS=$(JOBS) ZORGUL_FUZZ_BUILD=$(abspath $(FUZZ)) bash fuzz/run-fuzz.sh $(FUZZ_SECONDS)

# The Windows build: one self-contained zorgul.exe, the tools and the tests,
# made with mingw-w64 on this machine; its tests run under Wine.
windows:
	cmake --preset windows -B $(WINBUILD)
	cmake --build $(WINBUILD) -j$(JOBS)
	cmake --build $(WINBUILD) --target windows-package

# The zip and the MSI of the Windows programs, in $(WINBUILD).
windows-package: windows

# Every test of the Windows build under Wine with an X server of its own,
# then one scripted run of the window checked against the Linux zorgul-find.
test-windows: windows build
	bash scripts/test-windows.sh $(WINBUILD) $(BUILD) $(JOBS)

# Every C and C++ file of the tree, formatted as .clang-format says.
format:
	find core stream directory win app tools testing fuzz bench dist \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) \
	  -exec clang-format -i {} +

# The format, then clang-tidy (.clang-tidy) over every file that the release
# build and the Windows build compile, which holds the functions outside the
# tests to at most 100 lines too; a finding fails the check.
lint: build windows
	bash scripts/lint.sh $(BUILD) $(WINBUILD) $(JOBS)

# The Linux tests come last, so that ctest's closing line is the last line.
test: lint test-sanitize test-threads fuzz test-windows test-unit

bench:
	cmake --preset bench -B $(BUILD)
	cmake --build $(BUILD) -j$(JOBS)
	BUILD=$(BUILD) bash bench/run-bench.sh

# The .deb of the program, its tools, menu entry, icons and manual pages.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN) $(TSAN) $(FUZZ) $(WINBUILD)
