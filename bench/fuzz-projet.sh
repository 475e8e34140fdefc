#!/usr/bin/env bash
# Longer fuzzing of the project record's repair (stored texts of any shape).
# With clang and libFuzzer (Debian's clang-14 and libclang-rt-14-dev), a
# coverage-guided run under AddressSanitizer and UndefinedBehaviorSanitizer for
# QV_FUZZ_SECONDS (120 by default), seeded by tests/fuzz/projet; otherwise the
# suite's own mutation loop for QV_FUZZ_N rounds (200000 by default).
# New inputs go to $QV_BUILD/fuzz/projet; a failing input is saved there too.
set -euo pipefail
cd "$(dirname "$0")/.."
B=${QV_BUILD:-build}
CXX=""
for c in clang++-14 clang++; do command -v "$c" >/dev/null && CXX=$c && break; done
RT=$(ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a 2>/dev/null | head -1 || true)
if [ -z "$CXX" ] || [ -z "$RT" ]; then
  echo "fuzz-projet: no clang with libFuzzer here; mutation loop of the test suite instead"
  QV_FUZZ_N=${QV_FUZZ_N:-200000} "$B/bin/engine_tests" --gtest_brief=1 --gtest_filter='ProjetFuzz.*'
  exit $?
fi
W=$B/fuzz/projet
mkdir -p "$W/obj" "$W/corpus"
SRC="engine/src/projet.cpp engine/src/projet_api.cpp engine/src/projet_catalogue.cpp engine/src/projet_defauts.cpp
     engine/src/projet_effets.cpp engine/src/projet_lecture.cpp engine/src/catalogue.cpp engine/src/nombres.cpp
     engine/src/texte.cpp engine/tests/projet_fuzz_test.cpp"
FLAGS="-std=c++20 -O1 -g -ffp-contract=off -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -Iengine/src -DQV_LIBFUZZER"
objs=()
for s in $SRC; do
  o=$W/obj/$(basename "$s" .cpp).o
  if [ ! -f "$o" ] || [ -n "$(find "$s" engine/src -newer "$o" -name '*.[ch]pp' -o -newer "$o" -name '*.inc' | head -1)" ]; then
    $CXX $FLAGS -c "$s" -o "$o"
  fi
  objs+=("$o")
done
$CXX -fsanitize=fuzzer,address,undefined "${objs[@]}" -o "$W/cible"
cd "$W"
./cible -max_total_time="${QV_FUZZ_SECONDS:-120}" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix=./echec- -print_final_stats=1 corpus "$OLDPWD/tests/fuzz/projet" 2>&1 | grep -vE '^#[0-9]+\s+(NEW|REDUCE|pulse)' | tail -25
