# The two commands of the README. Both run scripts/setup first, so a fresh machine needs nothing else.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: run test setup format fuzz

setup:
	BUILD_DIR=$(abspath $(BUILD_DIR)) scripts/setup

# The build stages the game's data into $(BUILD_DIR)/assets (archives and settings.xml, as shipped); the
# program finds that folder beside its own.
run: setup
	$(BUILD_DIR)/game/game

# Tests never touch the user's files: HOME and the XDG folders point into a temporary folder.
test: setup
	@tmp=$$(mktemp -d) && trap 'rm -rf "$$tmp"' EXIT && \
	HOME=$$tmp XDG_DATA_HOME=$$tmp/data XDG_CONFIG_HOME=$$tmp/config XDG_CACHE_HOME=$$tmp/cache \
	XDG_RUNTIME_DIR=$$tmp SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 \
	xvfb-run -a -s "-screen 0 1024x768x24" \
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Every fuzzing harness for FUZZ_SECONDS (default 60), in a build of its own (build-fuzz/, clang).
fuzz:
	scripts/fuzz
