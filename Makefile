# make run          - install what running and building need, build the
#                     program (no tests) and run the demo
# make test         - install what is missing, build, and run every test: the
#                     plain build, the ungathered immediate-mode build, the
#                     same suite under ASan/UBSan/LSan, a minute of fuzzing,
#                     the Windows build under Wine and the browser build in
#                     headless Chromium and in Firefox ESR
# make test-fresh   - the README's commands in clean Debian roots, and the
#                     .deb installed alone (CI runs it after make test)
# make test-fresh-trixie, make test-next - the same on Debian 13 and on
#                     Debian's testing release
# make test-fresh-sdl3 - the same on Debian 13 with SDL 2 as sdl2-compat
# make package      - particle-fountain_<version>_amd64.deb, checked by lintian
# make windows-package - the Windows zip and installer in build-windows/
# make web          - the browser build; build-web/site/ is the folder to
#                     deploy, and make web-run serves it
# make test-arm64   - the arm64 cross build and its tests under qemu-aarch64
# make package-arm64 - the arm64 .deb, checked by lintian
# make release      - every download of the commit checked out, into
#                     build-release/<version>/: the Debian packages, the
#                     Windows zip and installer, the source, the web site
#                     with its download page, SHA256SUMS
# make release-verify RELEASE=DIR - a downloaded release made again in a
#                     clean root from its own source and buildinfo, and
#                     compared file by file
# make release-check - the release made twice with other paths, times,
#                     umask, time zone and locale: identical byte for byte;
#                     then served and tested as downloaded
# make bench        - the frame-cost benchmark
# make bench-instructions - the instructions a frame's hand-over takes,
#                     beside the floor's (callgrind; the load does not count)
# make test-stress  - the X11, end-to-end and Wayland tests, rounds over,
#                     under stress-ng
# make test-loaded  - all of make test from fresh clones, rounds over, on two
#                     cores beside stress-ng --cpu 4 (about an hour a round)
# make test-loaded-gui - CI's rows with real windows, compositors, browsers
#                     and roots, rounds over, on two cores beside stress-ng
#                     --cpu 4 (after make release)
# make fuzz-long    - a fuzzing campaign (FUZZ_SECONDS; FUZZER=dib_sdl_fuzzer
#                     for the one beside SDL's reader) that keeps its corpus
# make soak         - the program's memory over 100 000 frames and 50 rebuilds
# The builds are CMake's presets (CMakePresets.json), each in its own
# directory: build, build-immediate, build-sanitize, build-fuzz,
# build-windows, build-web, build-package. Every test is a CTest test with
# a label (plain, x11, e2e, wayland, release, windows, web, firefox, fuzz;
# sources, the checks of the sources that the plain build alone runs).
JOBS ?= $(shell nproc)
DEPS = scripts/install-deps

.PHONY: all run build test test-plain test-immediate test-sanitize test-stress test-loaded test-fresh \
	test-fresh-trixie test-next test-fresh-sdl3 fuzz arm64 test-arm64 package-arm64 \
	fuzz-build fuzz-long soak release release-check release-verify host-tools test-loaded-gui \
	windows windows-package test-windows web web-run test-web bench-web package bench bench-instructions clean

all: build

# The program alone, for running it.
run:
	$(DEPS) run build
	cmake --preset plain -DFOUNTAIN_BUILD_TESTS=OFF
	cmake --build --preset plain -j $(JOBS)
	@# The program's status is the last message's (27 after Escape), not a
	@# failure: shown, and only a program ended by a signal fails make.
	@status=0; ./build/particle-fountain || status=$$?; \
		echo "make run: particle-fountain ended with status $$status"; [ $$status -lt 128 ]

# The program with its tests.
build:
	$(DEPS) run build test wayland
	cmake --preset plain -DFOUNTAIN_BUILD_TESTS=ON
	cmake --build --preset plain -j $(JOBS)

FUZZ_SECONDS ?= 60
export FUZZ_SECONDS

# Each stage ends by listing what it skipped, and why (tests/harness/skips).
test: test-plain test-immediate test-sanitize fuzz test-windows test-web

test-plain: build
	ctest --preset plain -j $(JOBS)
	@tests/harness/skips build

# The build that hands immediate mode to GL as it comes, ungathered: the
# tests that need no display, which are those it can change.
test-immediate:
	$(DEPS) run build test
	cmake --preset immediate
	cmake --build --preset immediate -j $(JOBS)
	ctest --preset immediate -j $(JOBS)
	@tests/harness/skips build-immediate

test-sanitize:
	$(DEPS) run build test wayland sanitize
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)
	@tests/harness/skips build-sanitize

# The X11, end-to-end and Wayland tests STRESS_ROUNDS times over while
# stress-ng keeps every core busy: none may fail or hang. Not part of make
# test (it takes about half an hour).
STRESS_ROUNDS ?= 20
test-stress: build
	tests/harness/stress build $(STRESS_ROUNDS)

# make test from a fresh clone of HEAD, LOADED_ROUNDS times in a row, each
# round held to LOADED_CORES beside two CPU-bound processes per core there.
LOADED_CORES ?= 0,1
LOADED_ROUNDS ?= 3
LOADED_DIR ?= /tmp/loaded-rounds
test-loaded:
	$(DEPS) test
	tests/harness/loaded-rounds $(LOADED_CORES) $(LOADED_ROUNDS) $(LOADED_DIR)

# The rows of CI that drive real windows, compositors, browsers and clean
# roots (tests/harness/loaded-gui), LOADED_ROUNDS times on LOADED_CORES
# beside two CPU-bound processes per core there; the download tests take
# the release that make release made (or FOUNTAIN_RELEASE_DIR).
test-loaded-gui: build windows web tests/web/node_modules
	tests/harness/loaded-gui $(LOADED_CORES) $(LOADED_ROUNDS) $(LOADED_DIR)-gui

# The bitmap decoder under libFuzzer, from the committed seeds, for
# FUZZ_SECONDS, and beside it the same beside SDL's own BMP reader: each
# campaign runs on one core for its time, so the two run side by side.
fuzz: fuzz-build
	ctest --preset fuzz -j 2
	@tests/harness/skips build-fuzz

fuzz-build:
	$(DEPS) run build sanitize
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

# A campaign of FUZZ_SECONDS (make fuzz-long FUZZ_SECONDS=600) whose
# corpus is kept, outside the build, in FUZZ_CORPUS between runs; what it
# finds is merged in.
# FUZZER=dib_sdl_fuzzer runs the decoder beside SDL's reader instead, with
# a corpus of its own.
FUZZER ?= dib_fuzzer
FUZZ_CORPUS ?= fuzz-corpus$(if $(filter dib_sdl_fuzzer,$(FUZZER)),-sdl)
fuzz-long: fuzz-build
	tests/harness/fuzz-long build-fuzz/tests/fuzz/$(FUZZER) $(FUZZ_SECONDS) $(FUZZ_CORPUS)

# The real program for 100 000 frames under Xvfb, an F1 rebuild every
# 2000, its resident set and heap printed every 10 000 frames (about a
# quarter of an hour).
soak: build
	tests/harness/with-xvfb 640x480x16 build/tests/memory_soak 100000 2000 10000 --check

# Medians of five repetitions; the summary at the end compares them.
bench: build
	./build/bench/fountain-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

bench-instructions: build
	$(DEPS) bench
	bench/instructions build/bench/fountain-bench

# The Windows program, cross-built with mingw-w64, tested under Wine with a
# prefix of its own in the build directory.
# WINDOWS_TESTS=OFF leaves the Windows unit tests out (make release).
WINDOWS_TESTS ?= ON
windows:
	$(DEPS) build windows
	cmake --preset windows -DFOUNTAIN_BUILD_TESTS=$(WINDOWS_TESTS)
	cmake --build --preset windows -j $(JOBS)

# make windows-package: the zip and the 64-bit NSIS installer, from CPack.
windows-package: windows
	rm -f build-windows/particle-fountain-*-win64*
	cd build-windows && cpack

# The Windows build's unit tests, then the program and its release driven
# from the plain build (its e2e_tests and screenshot helpers).
test-windows: windows-package build
	ctest --preset windows -j $(JOBS)
	@tests/harness/skips build-windows
	ctest --preset windows-program -j $(JOBS)
	@tests/harness/skips build

# The browser build: a static folder, build-web/site/ (index.html, the
# scripts, the .wasm, the packed Data/Particle.bmp and the icon), that any
# web server can serve.
WEB_PORT ?= 8080
# WEB_DOWNLOADS=ON: the site is a release's, with its downloads beside it
# (make release); the browser build alone offers none.
WEB_DOWNLOADS ?= OFF
web:
	$(DEPS) build web
	cmake --preset web -DFOUNTAIN_WEB_DOWNLOADS=$(WEB_DOWNLOADS)
	cmake --build --preset web -j $(JOBS)

web-run: web
	node tests/web/serve.js build-web/site $(WEB_PORT)

# In Debian's headless Chromium and, the tests that matter most, in its
# Firefox ESR on Xvfb, driven by puppeteer-core (pinned in
# tests/web/package-lock.json).
tests/web/node_modules: tests/web/package-lock.json
	cd tests/web && npm ci --no-audit --no-fund
	touch $@

test-web: web tests/web/node_modules
	ctest --preset web -j $(JOBS)
	@tests/harness/skips build-web

bench-web: web tests/web/node_modules
	node tests/web/bench.js build-web/bench

# The Debian package, built with the distribution's hardening flags (CMake
# takes them from CXXFLAGS and LDFLAGS when it first configures; a fresh
# directory each time, so that they are always the current ones).
PACKAGE_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package:
	$(DEPS) run build fresh
	rm -rf build-package
	CXXFLAGS="$$($(PACKAGE_FLAGS) CXXFLAGS) $$($(PACKAGE_FLAGS) CPPFLAGS)" \
		LDFLAGS="$$($(PACKAGE_FLAGS) LDFLAGS)" cmake --preset package
	cmake --build --preset package -j $(JOBS)
	rm -f build-package/*.deb
	cd build-package && cpack -G DEB
	lintian --fail-on error --info build-package/*.deb

test-fresh: package build
	scripts/test-fresh build-package/particle-fountain_*_amd64.deb build

# The same in clean roots of Debian 13 and of Debian's testing release,
# from deb.debian.org, each building its own package.
test-fresh-trixie: build
	scripts/test-fresh - build trixie

test-next: build
	scripts/test-fresh - build forky

# Debian 13's root with SDL 2 as sdl2-compat over SDL 3.
test-fresh-sdl3: build
	FRESH_WEB=no FRESH_SDL=compat scripts/test-fresh - build trixie

# arm64, cross-built with Debian's toolchain against the arm64 libraries
# (install-deps adds arm64 to dpkg's architectures); its tests run under
# qemu-aarch64, and the plain build supplies the tools that run while
# building and testing.
arm64: build
	$(DEPS) arm64
	cmake --preset arm64
	cmake --build --preset arm64 -j $(JOBS)

test-arm64: arm64
	ctest --preset arm64 -j $(JOBS)

# The cross build's packaging runs one tool of the plain build, the icon
# renderer: that alone is built (and a new plain build leaves its tests
# out; make build puts them back).
host-tools:
	$(DEPS) run build
	cmake --preset plain $(if $(wildcard build/CMakeCache.txt),,-DFOUNTAIN_BUILD_TESTS=OFF)
	cmake --build --preset plain --target fountain-frames -j $(JOBS)

package-arm64: host-tools
	$(DEPS) arm64 fresh
	rm -rf build-package-arm64
	CXXFLAGS="$$(DEB_HOST_ARCH=arm64 $(PACKAGE_FLAGS) CXXFLAGS) $$(DEB_HOST_ARCH=arm64 $(PACKAGE_FLAGS) CPPFLAGS)" \
		LDFLAGS="$$(DEB_HOST_ARCH=arm64 $(PACKAGE_FLAGS) LDFLAGS)" cmake --preset package-arm64
	cmake --build --preset package-arm64 -j $(JOBS)
	rm -f build-package-arm64/*.deb
	cd build-package-arm64 && DEB_HOST_ARCH=arm64 cpack -G DEB
	lintian --fail-on error --info build-package-arm64/*.deb

# The release, made from the commit's source tarball (scripts/release;
# signing and its settings are described there and in docs/release.md).
RELEASE_DIR ?= build-release
release:
	scripts/release "$(RELEASE_DIR)"

# A downloaded release (RELEASE, its folder) made again from its own source
# tarball in a clean root of the Debian release it was made on, and
# compared file by file (scripts/release-verify).
release-verify:
	scripts/release-verify "$(RELEASE)"

# The release made twice with reprotest's variations and compared, then
# tested as downloaded (scripts/release-check).
release-check:
	scripts/release-check

clean:
	rm -rf build build-immediate build-sanitize build-fuzz build-windows build-package build-web \
		build-arm64 build-package-arm64 build-release
