# make run          - install what is missing, build, and run the demo
# make test         - install what is missing, build, and run every test: the
#                     plain build, the ungathered immediate-mode build, the
#                     same suite under ASan/UBSan/LSan, a
#                     minute of fuzzing, the Windows build under Wine and the
#                     browser build in headless Chromium
# make test-fresh   - the README's commands in clean Debian roots, and the
#                     .deb installed alone (CI runs it after make test)
# make package      - particle-fountain_<version>_amd64.deb, checked by lintian
# make windows-package - the Windows zip and installer in build-windows/
# make web          - the browser build; build-web/site/ is the folder to
#                     deploy, and make web-run serves it
# make bench        - the frame-cost benchmark
# make test-stress  - the Xvfb tests 20 times over under stress-ng
# The builds are CMake's presets (CMakePresets.json), each in its own
# directory: build, build-sanitize, build-fuzz, build-windows, build-web,
# build-package.
BUILD = build
JOBS ?= $(shell nproc)

.PHONY: all deps build run test test-plain test-immediate test-sanitize test-stress test-fresh fuzz \
	windows windows-package test-windows web web-run test-web bench-web package bench clean

all: build

deps:
	scripts/install-deps base

build: deps
	cmake --preset plain
	cmake --build --preset plain -j $(JOBS)

# The demo finds Data/Particle.bmp relative to the working directory.
run: build
	./$(BUILD)/particle-fountain

FUZZ_SECONDS ?= 60

test: test-plain test-immediate test-sanitize fuzz test-windows test-web

test-plain: build
	ctest --preset plain -j $(JOBS)

# The build that hands immediate mode to GL as it comes, ungathered: the
# same tests but those of the window system, which it does not change.
test-immediate: deps
	cmake --preset immediate
	cmake --build --preset immediate -j $(JOBS)
	ctest --preset immediate -j $(JOBS)

test-sanitize: deps
	scripts/install-deps sanitize
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

# The Xvfb and end-to-end tests STRESS_ROUNDS times over while stress-ng
# keeps every core busy: none may fail or hang. Not part of make test (it
# takes about half an hour).
STRESS_ROUNDS ?= 20
test-stress: build
	tests/stress $(BUILD) $(STRESS_ROUNDS)

# The bitmap decoder under libFuzzer, from a corpus of valid files.
fuzz: deps
	scripts/install-deps sanitize
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	mkdir -p $(BUILD)-fuzz/corpus
	$(BUILD)-fuzz/tests/fuzz/dib_corpus $(BUILD)-fuzz/corpus
	$(BUILD)-fuzz/tests/fuzz/dib_fuzzer -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
		$(BUILD)-fuzz/corpus

# Medians of five repetitions; the summary at the end compares them.
bench: build
	./$(BUILD)/bench/fountain-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

# The Windows program, cross-built with mingw-w64, tested under Wine with a
# prefix of its own in the build directory.
WINE_ENV = WINEPREFIX=$(CURDIR)/$(BUILD)-windows/wineprefix WINEDEBUG=-all \
	WINEDLLOVERRIDES=mscoree,mshtml=

windows:
	scripts/install-deps base windows
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS)

# make windows-package: the zip and the 64-bit NSIS installer, from CPack.
windows-package: windows
	rm -f $(BUILD)-windows/particle-fountain-*-win64*
	cd $(BUILD)-windows && cpack

test-windows: windows-package build
	$(WINE_ENV) tests/with-xvfb 1024x768x24 wineboot -i
	$(WINE_ENV) ctest --preset windows -j $(JOBS)
	$(WINE_ENV) FOUNTAIN_COMMAND="wine $(CURDIR)/$(BUILD)-windows/particle-fountain.exe" \
		tests/with-xvfb 1024x768x24 $(BUILD)/tests/e2e_tests --gtest_filter='Wine.*'
	$(WINE_ENV) wineserver -k || true
	tests/with-xvfb 1024x768x24 tests/windows-release $(BUILD)-windows $(BUILD)

# The browser build: a static folder, build-web/site/ (index.html, the
# scripts, the .wasm, the packed Data/Particle.bmp and the icon), that any
# web server can serve. Emscripten's
# optimiser needs Debian's Node.js modules where node is not Debian's own
# (the preset sets NODE_PATH).
WEB_PORT ?= 8080
web:
	scripts/install-deps web
	cmake --preset web
	cmake --build --preset web -j $(JOBS)

web-run: web
	node tests/web/serve.js $(BUILD)-web/site $(WEB_PORT)

# In Debian's headless Chromium, driven by puppeteer-core (pinned in
# tests/web/package-lock.json).
tests/web/node_modules: tests/web/package-lock.json
	cd tests/web && npm ci --no-audit --no-fund
	touch $@

test-web: web tests/web/node_modules
	ctest --preset web

bench-web: web tests/web/node_modules
	node tests/web/bench.js $(BUILD)-web/bench

# The Debian package, built with the distribution's hardening flags (CMake
# takes them from CXXFLAGS and LDFLAGS when it first configures; a fresh
# directory each time, so that they are always the current ones).
PACKAGE_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package:
	scripts/install-deps base fresh
	rm -rf $(BUILD)-package
	CXXFLAGS="$$($(PACKAGE_FLAGS) CXXFLAGS) $$($(PACKAGE_FLAGS) CPPFLAGS)" \
		LDFLAGS="$$($(PACKAGE_FLAGS) LDFLAGS)" cmake --preset package
	cmake --build --preset package -j $(JOBS)
	rm -f $(BUILD)-package/*.deb
	cd $(BUILD)-package && cpack -G DEB
	lintian --fail-on error --info $(BUILD)-package/*.deb

test-fresh: package build
	scripts/test-fresh $(BUILD)-package/particle-fountain_*_amd64.deb $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD)-immediate $(BUILD)-sanitize $(BUILD)-fuzz $(BUILD)-windows $(BUILD)-package $(BUILD)-web
