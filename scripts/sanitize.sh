#!/usr/bin/env bash
# The engine's GoogleTest suite built again under AddressSanitizer and
# UndefinedBehaviorSanitizer, in its own tree ($QV_BUILD/asan, clang, no
# optimisation), and run in JOBS processes at once.
#
# A fault the sanitizers find ends the process in the test that made it: that
# test counts as failed, its report is printed, and the tests after it run in
# a new process. A leak is only seen when a process ends normally: the tests
# of that process are then run one by one to name the ones that leak.
#
# Prints, as GoogleTest's brief output does, the failed tests with their
# reports, then "[  PASSED  ] N tests." and one "[  FAILED  ] Suite.Test" line
# per failed test. Exits 0 when every test passed, 1 when one failed, 2 when
# the tree did not build.
set -uo pipefail
cd "$(dirname "$0")/.."
B=${QV_BUILD:-build}
SAN=$B/asan
JOBS=${JOBS:-$(nproc)}
CXX_SAN=${CXX_SAN:-clang++-14}

mkdir -p "$SAN"
# Built with clang: it builds this tree in half the time GCC takes, and its
# UndefinedBehaviorSanitizer also checks conversions of floating numbers out
# of their integer's range. Unoptimised, the build and one run take less time
# together than with -O1 (the run is slower, the build twice as fast).
if ! { cmake -S . -B "$SAN" -DCMAKE_CXX_COMPILER="$CXX_SAN" -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON \
         -DQV_WERROR=OFF -DQV_BIN_DIR="$PWD/$SAN/bin" &&
       cmake --build "$SAN" -j"$JOBS" --target engine_tests; } >"$SAN/build.log" 2>&1; then
  tail -40 "$SAN/build.log"
  echo "sanitized build failed: $SAN/build.log"
  exit 2
fi

grep 'warning:' "$SAN/build.log" | sort -u
echo "sanitized build: ${SECONDS} s"
debut=$SECONDS
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
T=$SAN/bin/engine_tests
work=$SAN/runs
rm -rf "$work"; mkdir -p "$work"

# Every test in the order the program runs them (any filter keeps that order).
"$T" --gtest_list_tests >"$work/list.txt" 2>&1 || { cat "$work/list.txt"; exit 2; }
mapfile -t tests < <(awk '/^[^ ]/ { suite = $1 } /^  [^ ]/ { print suite $1 }' "$work/list.txt")

# Whatever a run printed inside tests that did not pass: the test's output and
# its FAILED line, or, for the test a fault stopped, everything to the end.
failures() {
  awk '/^\[ RUN      \] / { buf = $0 "\n"; inside = 1; next }
       inside && /^\[       OK \] / { inside = 0; next }
       inside && /^\[  FAILED  \] / { printf "%s%s\n", buf, $0; inside = 0; next }
       inside { buf = buf $0 "\n" }
       END { if (inside) printf "%s", buf }' "$1"
}

# Leaks are seen when a process ends: the tests named after $2 (whose process
# leaked) run again by twenties, then one by one in a twenty that leaked, to
# tell which of them leak ($1 and $2 as in run_part below).
leaks() {
  local d=$1 out=$2; shift 2
  local all=("$@") i
  if [ $# -gt 20 ]; then
    for ((i = 0; i < $#; i += 20)); do leaks "$d" "$out" "${all[@]:i:20}"; done
    return
  fi
  local filter
  filter=$(IFS=:; echo "$*")
  if "$T" --gtest_filter="$filter" >"$out.part" 2>&1 && ! grep -q 'ERROR: LeakSanitizer' "$out.part"; then
    printf '%s\n' "$@" >>"$d/ok"
  elif [ $# -eq 1 ]; then
    { echo "[ RUN      ] $1"; grep -vE '^\[' "$out.part"; echo "[  FAILED  ] $1 (a sanitizer found a fault)"; } >>"$d/report"
    echo "$1" >>"$d/failed"
  else
    for i in "${all[@]}"; do leaks "$d" "$out" "$i"; done
  fi
}

# Runs the tests named in $1/list (one a line), in as few processes as faults
# allow. Writes $1/ok (tests passed), $1/failed (tests failed) and the reports
# to $1/report; $1/N.* are the files of the Nth process.
run_part() {
  local d=$1 n=0
  : >"$d/ok"; : >"$d/failed"; : >"$d/report"
  mapfile -t rest <"$d/list"
  while [ ${#rest[@]} -gt 0 ]; do
    n=$((n + 1))
    local out=$d/$n.log filter
    filter=$(IFS=:; echo "${rest[*]}")
    "$T" --gtest_filter="$filter" >"$out" 2>&1
    local rc=$?
    grep -oE '^\[       OK \] [^ ]+' "$out" | awk '{print $4}' >"$d/$n.ok"
    grep -oE '^\[  FAILED  \] [^ ]+\.[^ ]+' "$out" | awk '{print $4}' | sort -u >"$d/$n.failed"
    failures "$out" >>"$d/report"
    local last
    last=$(grep -E '^\[ RUN      \] ' "$out" | tail -1 | awk '{print $4}')
    if [ $rc -ne 0 ] && [ -n "$last" ] && ! grep -qxF "$last" "$d/$n.ok" "$d/$n.failed"; then
      # A fault stopped the process in $last: the tests after it run again.
      echo "[  FAILED  ] $last (stopped by a sanitizer)" >>"$d/report"
      echo "$last" >>"$d/$n.failed"
      cat "$d/$n.ok" >>"$d/ok"; cat "$d/$n.failed" >>"$d/failed"
      local i found=-1
      for i in "${!rest[@]}"; do [ "${rest[$i]}" = "$last" ] && { found=$i; break; }; done
      [ $found -lt 0 ] && { echo "[  FAILED  ] $last: not in the list" >>"$d/report"; return; }
      rest=("${rest[@]:$((found + 1))}")
      continue
    fi
    cat "$d/$n.failed" >>"$d/failed"
    if grep -q 'ERROR: LeakSanitizer' "$out"; then
      mapfile -t passed <"$d/$n.ok"
      leaks "$d" "$out" "${passed[@]}"
    else
      cat "$d/$n.ok" >>"$d/ok"
      if [ $rc -ne 0 ] && [ ! -s "$d/$n.failed" ]; then
        { tail -30 "$out"; echo "[  FAILED  ] the sanitized tests ended with exit $rc, no test failed"; } >>"$d/report"
      fi
    fi
    return
  done
}

parts=$JOBS
[ "$parts" -gt ${#tests[@]} ] && parts=${#tests[@]}
[ "$parts" -lt 1 ] && parts=1
for ((k = 0; k < parts; k++)); do mkdir -p "$work/$k"; : >"$work/$k/list"; done
for i in "${!tests[@]}"; do echo "${tests[$i]}" >>"$work/$((i % parts))/list"; done
pids=()
for ((k = 0; k < parts; k++)); do run_part "$work/$k" & pids+=($!); done
wait "${pids[@]}"

ok=$(cat "$work"/*/ok | wc -l)
nfailed=$(cat "$work"/*/failed | sort -u | wc -l)
cat "$work"/*/report
echo "sanitized tests: $((SECONDS - debut)) s"
echo "[==========] ${#tests[@]} tests under AddressSanitizer and UndefinedBehaviorSanitizer, in $parts processes."
echo "[  PASSED  ] $ok tests."
if [ "$nfailed" -gt 0 ] || grep -q '^\[  FAILED  \] the sanitized' "$work"/*/report; then
  echo "[  FAILED  ] $nfailed tests, listed below:"
  sort -u "$work"/*/failed | sed 's/^/[  FAILED  ] /'
  exit 1
fi
[ "$ok" -eq ${#tests[@]} ] || { echo "only $ok of ${#tests[@]} tests ran"; exit 1; }
exit 0
