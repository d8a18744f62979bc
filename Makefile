# The two set-up commands: `make run` and `make test`. Both install what a
# fresh machine lacks, configure, build and go.
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test install package docs bench fuzz compat clean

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

# A Debian package in $(BUILD)/.
package: build
	@cd $(BUILD) && cpack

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
	rm -rf $(BUILD)
