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

ENGINE_SRC := $(wildcard engine/src/*.cpp)
# Modules of the engine (engine/NAME/): public headers in include/, private ones in src/.
TABLEUR_SRC := $(wildcard engine/tableur/src/*.cpp)
ARTICLES_SRC := $(wildcard engine/articles/src/*.cpp)
EM_OBJ     := $(patsubst engine/src/%.cpp,$(EM)/obj/%.o,$(ENGINE_SRC)) $(EM)/obj/bindings.o \
              $(patsubst engine/tableur/src/%.cpp,$(EM)/obj/tableur/%.o,$(TABLEUR_SRC)) \
              $(patsubst engine/articles/src/%.cpp,$(EM)/obj/articles/%.o,$(ARTICLES_SRC))
# Optimised as the native release build is (-O3, assertions of the JSON library
# off). The prebuilt C++ library of this toolchain is not optimised: with the
# library's extern templates disabled, the string code is compiled with ours
# (a third of a calculation went into unoptimised string calls and checks).
EMFLAGS    := -std=c++20 -O3 -DNDEBUG -D_LIBCPP_DISABLE_EXTERN_TEMPLATE -fwasm-exceptions -ffp-contract=off -I$(EM)/include -Iengine/src -Iengine/tableur/include
EMLINK     := -O3 -fwasm-exceptions -sMODULARIZE=1 -sEXPORT_NAME=createEngine -sALLOW_MEMORY_GROWTH=1 \
              -sENVIRONMENT=web,node -sEXPORTED_FUNCTIONS=_qv_appeler,_qv_appeler_octets,_qv_longueur,_qv_tas,_malloc,_free \
              -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8,HEAPU8

.PHONY: FORCE setup build build-only wasm www native run test bench fuzz clean

setup:
	@bash scripts/setup.sh

build: setup
	@$(MAKE) --no-print-directory build-only BUILD=$(BUILD)

# Order matters: the host embeds the staged page, which holds the engine module.
build-only:
	@$(MAKE) --no-print-directory -j$(JOBS) wasm BUILD=$(BUILD)
	@$(MAKE) --no-print-directory www BUILD=$(BUILD)
	@$(MAKE) --no-print-directory native BUILD=$(BUILD)

# WebAssembly build of the engine, from the same sources as the native one.
$(EM)/include/nlohmann:
	@mkdir -p $(EM)/include && ln -sfn /usr/include/nlohmann $@

# Objects depend on the flags they were compiled with: a change of flags
# (exception model, optimisation) rebuilds them instead of mixing models.
$(EM)/flags: FORCE
	@mkdir -p $(EM)
	@echo '$(EMFLAGS) | $(EMLINK)' | cmp -s - $@ || echo '$(EMFLAGS) | $(EMLINK)' > $@

$(EM)/obj/%.o: engine/src/%.cpp $(EM)/flags | $(EM)/include/nlohmann
	@mkdir -p $(dir $@)
	emcc $(EMFLAGS) -MMD -MP -c $< -o $@

# The module's own objects see its private headers; nothing else does.
$(EM)/obj/tableur/%.o: engine/tableur/src/%.cpp $(EM)/flags
	@mkdir -p $(dir $@)
	emcc $(EMFLAGS) -Iengine/tableur/src -MMD -MP -c $< -o $@

# The entry table (api.cpp) and the articles module see the module's public headers.
$(EM)/obj/api.o: engine/src/api.cpp $(EM)/flags | $(EM)/include/nlohmann
	@mkdir -p $(dir $@)
	emcc $(EMFLAGS) -Iengine/articles/include -MMD -MP -c $< -o $@

$(EM)/obj/articles/%.o: engine/articles/src/%.cpp $(EM)/flags | $(EM)/include/nlohmann
	@mkdir -p $(dir $@)
	emcc $(EMFLAGS) -Iengine/articles/include -Iengine/articles/src -MMD -MP -c $< -o $@

$(EM)/obj/bindings.o: engine/wasm/bindings.cpp $(EM)/flags | $(EM)/include/nlohmann
	@mkdir -p $(dir $@)
	emcc $(EMFLAGS) -MMD -MP -c $< -o $@

-include $(EM_OBJ:.o=.d)

$(EM)/engine.js: $(EM_OBJ)
	emcc $(EMLINK) $(EM_OBJ) -o $@

wasm: $(EM)/engine.js

www:
	@bash scripts/stage-www.sh

native:
	@cmake -S . -B $(NATIVE) $(CMAKE_LAUNCHER) -DCMAKE_BUILD_TYPE=Release -DQV_BIN_DIR=$(CURDIR)/$(BUILD)/bin -DQV_WWW_DIR=$(CURDIR)/$(WWW) >/dev/null
	@cmake --build $(NATIVE) -j$(JOBS)

run: build
	$(BUILD)/bin/tovelisk

test: build
	@bash scripts/run-tests.sh

bench: build
	@bash scripts/bench.sh

fuzz: build
	@bash scripts/fuzz.sh

clean:
	rm -rf $(BUILD)
