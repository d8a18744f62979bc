# The two set-up commands: `make run` and `make test`. Both install what a
# fresh machine lacks, configure, build and go.
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test install package docs bench fuzz compat clean windows test-windows

all: build

# Debian packages the build and the tests need.
DEPS = cmake g++ make pkg-config libgtest-dev libvterm-dev groff man-db dpkg-dev tmux ncurses-term \
       ansilove libpng-dev
deps:
	@missing=$$(for p in $(DEPS); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi; \
	  $$SUDO apt-get update -qq && $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi

configure: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	@cmake --build $(BUILD) -j$$(nproc)

run: build
	@./$(BUILD)/vantrel

# The compatibility tests (label compat) run with `make compat`.
test: build
	@cd $(BUILD) && ctest --output-on-failure -j$$(nproc) -LE compat

# make install PREFIX=/some/where
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package in $(BUILD)/, and the Windows zip in $(WINDOWS_BUILD)/.
package: build windows
	@cd $(BUILD) && cpack
	@cmake --build $(WINDOWS_BUILD) --target manual_text
	@cd $(WINDOWS_BUILD) && cpack

# The Windows build, cross-compiled with mingw-w64: a static
# $(WINDOWS_BUILD)/vantrel.exe that needs no DLL beside it. GoogleTest's
# sources (googletest) for its unit tests, groff for the manual as text.
WINDOWS_BUILD ?= build-windows
WINDOWS_DEPS = cmake make g++-mingw-w64-x86-64-posix googletest groff
windows:
	@$(MAKE) --no-print-directory deps DEPS="$(WINDOWS_DEPS)"
	@[ -f $(WINDOWS_BUILD)/CMakeCache.txt ] || \
	  cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
	@cmake --build $(WINDOWS_BUILD) -j$$(nproc) --target vantrel

# The Windows build's tests under wine (Debian's wine64): its unit tests,
# the redirected process tests and transcripts against the .exe, both builds
# on the same inputs, the console on a pty; see tests/wine/run.sh.
WINE_DEPS = wine wine64
test-windows: build windows
	@$(MAKE) --no-print-directory deps DEPS="$(WINE_DEPS)"
	@cmake --build $(WINDOWS_BUILD) -j$$(nproc)
	@cmake -S . -B $(BUILD) -DVANTREL_WINE_TESTS=ON -DVANTREL_WINDOWS_BUILD=$(CURDIR)/$(WINDOWS_BUILD) >/dev/null
	@cmake --build $(BUILD) -j$$(nproc) --target wine_tests wine_process_tests
	@tests/wine/run.sh $(BUILD) $(WINDOWS_BUILD) $$(sed -n 's/^project(vantrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# The README's pictures, taken from the real program in a terminal emulator.
DOCS_DEPS = python3-pil fonts-dejavu-core
docs: build
	@missing=$$(for p in $(DOCS_DEPS); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then apt-get install -y -qq $$missing; fi
	@/usr/bin/python3 tools/screenshots.py $(BUILD)/tests/capture_screens $(CURDIR)/$(BUILD)/vantrel docs

# Figures beside their references; see docs/performance.md.
bench:
	@bash bench/run.sh

# Fuzzing: libFuzzer needs clang and its runtime (libclang_rt.fuzzer, which
# libclang-rt-dev brings for the default clang). Each target runs FUZZ_SECONDS.
FUZZ_DEPS = cmake make clang libclang-rt-dev
FUZZ_SECONDS ?= 60
fuzz:
	@$(MAKE) --no-print-directory deps DEPS="$(FUZZ_DEPS)"
	@./fuzz/run.sh all $(FUZZ_SECONDS)

# The program in real terminal emulators (tests/compat): tmux with two TERMs,
# GNU screen, and under Xvfb xterm, rxvt-unicode, st, PuTTY's pterm, sakura
# (VTE), kitty, alacritty, mlterm and Konsole; kitty and alacritty draw with
# Mesa's OpenGL in software. An emulator still missing after the install is
# skipped with a line saying so. CI=1: tmux and screen only, no X.
# VANTREL=path tests another build of the program. The matrix is also in
# $(BUILD)/compat-matrix.txt.
COMPAT_DEPS = tmux screen ncurses-term
COMPAT_X_DEPS = xvfb xdotool x11-apps xfonts-base fonts-dejavu-core \
                libgl1-mesa-dri libglx-mesa0 libegl-mesa0 \
                xterm rxvt-unicode stterm pterm sakura kitty alacritty mlterm konsole
COMPAT_FILTER = $(if $(CI),--gtest_filter=*/tmux_*:*/screen)
compat: build
	@$(MAKE) --no-print-directory deps DEPS="$(COMPAT_DEPS) $(if $(CI),,$(COMPAT_X_DEPS))" || \
	  echo "compat: packages missing; the emulators without them are skipped"
	@COMPAT_MATRIX=$(BUILD)/compat-matrix.txt VANTREL_COMPAT_BINARY=$(VANTREL) \
	  ./$(BUILD)/tests/compat/compat_tests $(COMPAT_FILTER)

clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD)
