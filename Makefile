# The commands of the README. Each runs scripts/setup first, so a fresh machine needs nothing else.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-asan
JOBS ?= $(shell nproc)

.PHONY: run test sanitize setup format fuzz

setup:
	BUILD_DIR=$(abspath $(BUILD_DIR)) scripts/setup

# The build stages the game's data into $(BUILD_DIR)/assets (archives and settings.xml, as shipped); the
# program finds that folder beside its own.
run: setup
	$(BUILD_DIR)/game/game

# Tests never touch the user's files: HOME and the XDG folders point into a temporary folder.
# The display server must not reset when its last client leaves: a test that connects while it resets
# is refused (between two tests, or between two games one test starts).
# $(call suite,<build folder>,<further environment>,<further ctest arguments>)
suite = @tmp=$$(mktemp -d) && trap 'rm -rf "$$tmp"' EXIT && \
	HOME=$$tmp XDG_DATA_HOME=$$tmp/data XDG_CONFIG_HOME=$$tmp/config XDG_CACHE_HOME=$$tmp/cache \
	XDG_RUNTIME_DIR=$$tmp SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 $(2) \
	xvfb-run -a -s "-screen 0 1024x768x24 -noreset" \
	ctest --test-dir $(1) --output-on-failure -j $(JOBS) $(3)

test: setup
	$(call suite,$(BUILD_DIR))

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer in a folder of its own
# ($(SANITIZE_DIR)); any report fails its test. The one suppression is a leak of the system's D-Bus
# library (scripts/sanitize.supp). SANITIZE_TESTS takes further ctest arguments: CI gives "-LE gl", the
# tests without a display.
sanitize:
	BUILD_DIR=$(abspath $(SANITIZE_DIR)) CMAKE_ARGS="-DHM_SANITIZE=ON $(CMAKE_ARGS)" scripts/setup
	$(call suite,$(SANITIZE_DIR),LSAN_OPTIONS=suppressions=$(abspath scripts/sanitize.supp):print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1,$(SANITIZE_TESTS))

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Every fuzzing harness for FUZZ_SECONDS (default 60), in a build of its own (build-fuzz/, clang).
fuzz:
	scripts/fuzz
