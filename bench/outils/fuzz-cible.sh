#!/usr/bin/env bash
# Runs one fuzz target: fuzz-cible.sh NAME SUITE ROUNDS SOURCE...
# With clang and libFuzzer (Debian's clang-14 and libclang-rt-14-dev), a
# coverage-guided run of engine/tests/NAME_fuzz_test.cpp and the given engine
# sources under AddressSanitizer and UndefinedBehaviorSanitizer for
# QV_FUZZ_SECONDS (120 by default), seeded by tests/fuzz/NAME; otherwise the
# test suite's own mutation loop (gtest suite SUITE) for QV_FUZZ_N rounds
# (ROUNDS by default). New inputs go to $QV_BUILD/fuzz/NAME; a failing input is
# saved there too.
set -euo pipefail
cd "$(dirname "$0")/../.."
NOM=$1 SUITE=$2 TOURS=$3
shift 3
B=${QV_BUILD:-build}
CXX=""
for c in clang++-14 clang++; do command -v "$c" >/dev/null && CXX=$c && break; done
RT=$(ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a 2>/dev/null | head -1 || true)
if [ -z "$CXX" ] || [ -z "$RT" ]; then
  echo "fuzz-$NOM: no clang with libFuzzer here; mutation loop of the test suite instead"
  QV_FUZZ_N=${QV_FUZZ_N:-$TOURS} "$B/bin/engine_tests" --gtest_brief=1 --gtest_filter="$SUITE.*"
  exit $?
fi
W=$B/fuzz/$NOM
mkdir -p "$W/obj" "$W/corpus"
FLAGS="-std=c++20 -O1 -g -ffp-contract=off -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined $(for d in engine/*/ engine/*/interne/; do printf -- '-I%s ' "$d"; done)-Iengine/tableur/include -Iengine/tableur/src -DQV_LIBFUZZER"
objs=()
for s in "$@" "engine/tests/${NOM}_fuzz_test.cpp"; do
  o=$W/obj/$(basename "$s" .cpp).o
  if [ ! -f "$o" ] || [ -n "$(find "$s" engine engine/tests/fuzz_outils.hpp -newer "$o" \( -name '*.[ch]pp' -o -name '*.inc' \) | head -1)" ]; then
    $CXX $FLAGS -c "$s" -o "$o"
  fi
  objs+=("$o")
done
$CXX -fsanitize=fuzzer,address,undefined "${objs[@]}" -o "$W/cible"
cd "$W"
./cible -max_total_time="${QV_FUZZ_SECONDS:-120}" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix=./echec- -print_final_stats=1 corpus "$OLDPWD/tests/fuzz/$NOM" 2>&1 | grep -vE '^#[0-9]+\s+(NEW|REDUCE|pulse)' | tail -25
