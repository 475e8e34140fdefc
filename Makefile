# Front of the build. `make run` and `make test` do the whole set-up themselves.
SHELL := /bin/bash
.DEFAULT_GOAL := build

BUILD  ?= build
export QV_BUILD := $(BUILD)
NATIVE := $(BUILD)/native
EM     := $(BUILD)/em
WWW    := $(BUILD)/www
JOBS   ?= $(shell nproc)

export NODE_PATH := /usr/share/nodejs

# ccache, when the machine has it, serves compilations already made in another
# checkout (paths are taken relative to the checkout's root).
CCACHE ?= $(shell command -v ccache 2>/dev/null)
ifneq ($(CCACHE),)
export CCACHE_BASEDIR := $(CURDIR)
export EM_COMPILER_WRAPPER := $(CCACHE)
CMAKE_LAUNCHER := -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE)
endif

EM_TOOLCHAIN := /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

WIN    := $(BUILD)/windows

.PHONY: FORCE setup build build-only wasm www native sanitize run serveur test bench fuzz clean windows windows-only setup-windows

setup:
	@bash scripts/setup.sh

build: setup
	@$(MAKE) --no-print-directory build-only BUILD=$(BUILD)

# Order matters: the host embeds the staged page, which holds the engine module.
build-only:
	@$(MAKE) --no-print-directory -j$(JOBS) wasm BUILD=$(BUILD)
	@$(MAKE) --no-print-directory www BUILD=$(BUILD)
	@$(MAKE) --no-print-directory native BUILD=$(BUILD)

# WebAssembly build of the engine, from the same CMake description as the
# native one (ccache reaches it through EM_COMPILER_WRAPPER, above).
wasm:
	@cmake -S . -B $(EM) -DCMAKE_TOOLCHAIN_FILE=$(EM_TOOLCHAIN) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(EM) -j$(JOBS)

www:
	@bash scripts/stage-www.sh

native:
	@cmake -S . -B $(NATIVE) $(CMAKE_LAUNCHER) -DCMAKE_BUILD_TYPE=Release -DQV_BIN_DIR=$(CURDIR)/$(BUILD)/bin -DQV_WWW_DIR=$(CURDIR)/$(WWW) >/dev/null
	@cmake --build $(NATIVE) -j$(JOBS)
	@ln -sfn native/compile_commands.json $(BUILD)/compile_commands.json

# The engine's GoogleTest suite built again under AddressSanitizer and
# UndefinedBehaviorSanitizer, in its own tree (build/asan, clang, engine and
# tests only), and run (scripts/sanitize.sh): a fault found fails the test it
# happened in, with the sanitizer's report. Warnings are shown but do not stop
# this build (the release build is the gate). `make test` runs it too.
sanitize: setup
	@JOBS=$(JOBS) bash scripts/sanitize.sh

# The Windows host and its installer, cross-built from the same sources (not
# part of `make run`): $(WIN)/bin/tovelisk.exe and $(WIN)/Tovelisk-Setup.exe.
setup-windows:
	@bash scripts/setup-windows.sh

windows: setup setup-windows
	@$(MAKE) --no-print-directory -j$(JOBS) wasm BUILD=$(BUILD)
	@$(MAKE) --no-print-directory www BUILD=$(BUILD)
	@$(MAKE) --no-print-directory windows-only BUILD=$(BUILD)

windows-only:
	@cmake -S . -B $(WIN)/cmake $(CMAKE_LAUNCHER) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DQV_BIN_DIR=$(CURDIR)/$(WIN)/bin -DQV_WWW_DIR=$(CURDIR)/$(WWW) \
	  -DQV_HTTPLIB_DIR=$(CURDIR)/$(WIN)/httplib >/dev/null
	@cmake --build $(WIN)/cmake -j$(JOBS)
	@makensis -V2 -DVERSION=$$(node -p 'require("./package.json").version') -DEXE=$(CURDIR)/$(WIN)/bin/tovelisk.exe \
	  -DICONE=$(CURDIR)/$(WIN)/cmake/host/tovelisk.ico \
	  -DSORTIE=$(CURDIR)/$(WIN)/Tovelisk-Setup.exe installer/tovelisk.nsi

run: build
	$(BUILD)/bin/tovelisk

# The service server on SQLite, for the page of this machine (README).
SERVEUR_DATA    ?= $(HOME)/.local/share/Tovelisk-serveur
SERVEUR_LISTEN  ?= 127.0.0.1:47380
SERVEUR_ORIGINS ?= http://127.0.0.1:47321,http://localhost:47321
serveur: build
	$(BUILD)/bin/tovelisk-serveur --data $(SERVEUR_DATA) --listen $(SERVEUR_LISTEN) --origins $(SERVEUR_ORIGINS)

test: build
	@bash scripts/run-tests.sh

bench: build
	@bash scripts/bench.sh

fuzz: build
	@bash scripts/fuzz.sh

clean:
	rm -rf $(BUILD)
