# The two set-up commands of the README, installation, and the developer targets.
RELEASE_DIR := build/release
TEST_DIR    := build/sanitize
JOBS        ?= 2

.PHONY: run test build clean windows windows-test

# Also the man page, build/release/install_files/scengen.1 (man -l reads it).
build:
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DSCENGEN_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target scengen scengen_man_and_completion

run: build
	./$(RELEASE_DIR)/scengen

# The browser test and bench of `scengen view` drive Debian's Chromium with
# chromedriver and python3-selenium; a machine without them gets them here.
BROWSER_PACKAGES := chromium chromium-driver python3-selenium

.PHONY: browser
browser:
	@if [ ! -x /usr/bin/chromium ] || [ ! -x /usr/bin/chromedriver ] || \
	    ! /usr/bin/python3 -c 'import selenium' 2>/dev/null; then \
	  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $(BROWSER_PACKAGES); \
	fi

test: browser
	@command -v groff >/dev/null && command -v man >/dev/null || (apt-get update && apt-get install -y groff-base man-db)
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DSCENGEN_SANITIZE=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf build

# Installation, as for any command-line tool: PREFIX (an absolute path,
# default /usr/local) and DESTDIR as usual; see install/install.cmake for
# what goes where. `make uninstall` (with the same DESTDIR) removes what the
# last `make install` put in place, as listed in
# build/release/install_manifest.txt.
PREFIX ?= /usr/local

.PHONY: install uninstall
install:
	@case "$(PREFIX)" in /*) ;; *) echo "make install: PREFIX must be an absolute path, not '$(PREFIX)'" >&2; exit 1;; esac
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DSCENGEN_TESTS=OFF "-DCMAKE_INSTALL_PREFIX=$(PREFIX)"
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target scengen scengen_man_and_completion
	DESTDIR="$(DESTDIR)" cmake --install $(RELEASE_DIR)

uninstall:
	DESTDIR="$(DESTDIR)" cmake -DSCENGEN_MANIFEST=$(RELEASE_DIR)/install_manifest.txt -P install/uninstall.cmake

# The author's manual in docs/ is what 'scengen help TOPIC' prints; a test
# checks that the two agree. Regenerate the files after changing the grammar,
# the fault catalogue or the manual's text.
MANUAL_TOPICS := line train placement faults

.PHONY: docs
docs: build
	for topic in $(MANUAL_TOPICS); do ./$(RELEASE_DIR)/scengen help $$topic > docs/$$topic.md || exit 1; done

# Fuzzing: builds the libFuzzer programs with clang in build/fuzz and runs
# each for FUZZ_SECONDS (see fuzz/run_fuzzers.sh). `make test` runs only a
# short replay of the seeds and fixed mutations of them.
FUZZ_SECONDS ?= 60

.PHONY: fuzz
fuzz:
	FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) fuzz/run_fuzzers.sh

# Benchmarks, built in Release without sanitizers in build/bench: the
# microbenchmarks (Google Benchmark), then the whole-run benchmark, which
# prints each median time, its ratio to a plain copy of the same files, and
# each peak resident memory (see bench/whole_run.py). BENCH_RUNS pairs of
# processes are timed for each figure. Last, the page of `view` for the
# 1000 km route in headless Chromium (see bench/view_page.py).
BENCH_DIR  := build/bench
BENCH_RUNS ?= 21

.PHONY: bench
bench: browser
	@dpkg -s libbenchmark-dev >/dev/null 2>&1 || (apt-get update && apt-get install -y libbenchmark-dev)
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DSCENGEN_TESTS=OFF
	cmake --build $(BENCH_DIR) -j $(JOBS) --target scengen scengen_measure scengen_make_scenario scengen_microbench
	./$(BENCH_DIR)/scengen_microbench
	python3 bench/whole_run.py --build $(BENCH_DIR) --runs $(BENCH_RUNS)
	/usr/bin/python3 bench/view_page.py --build $(BENCH_DIR)

# Windows: `make windows` cross-builds build/windows/scengen.exe with
# Debian's MinGW-w64 (one statically linked file; windows/toolchain.cmake).
# The documents are embedded by the scengen_embed of the Linux build.
# `make windows-test` runs it under Wine against the Linux Release build of
# the same commit (see windows/compare_under_wine.py). Both install what
# they lack with apt-get.
WINDOWS_DIR      := build/windows
WINDOWS_TEST_DIR := build/windows-test

windows:
	@command -v x86_64-w64-mingw32-g++-posix >/dev/null || (apt-get update && apt-get install -y --no-install-recommends g++-mingw-w64-x86-64-posix)
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DSCENGEN_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target scengen_embed
	cmake -S . -B $(WINDOWS_DIR) -DCMAKE_BUILD_TYPE=Release -DSCENGEN_TESTS=OFF -DCMAKE_TOOLCHAIN_FILE=windows/toolchain.cmake \
	  -DSCENGEN_EMBED_TOOL=$(abspath $(RELEASE_DIR))/scengen_embed
	cmake --build $(WINDOWS_DIR) -j $(JOBS) --target scengen

windows-test: windows
	@(command -v wine64 >/dev/null || test -x /usr/lib/wine/wine64) && test -x /usr/bin/python3 || \
	  (apt-get update && apt-get install -y --no-install-recommends wine64 python3)
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target scengen scengen_make_scenario
	cmake --build $(WINDOWS_DIR) -j $(JOBS) --target scengen_hold_lock
	/usr/bin/python3 windows/compare_under_wine.py --linux-build $(RELEASE_DIR) --windows-build $(WINDOWS_DIR) \
	  --work $(WINDOWS_TEST_DIR)
