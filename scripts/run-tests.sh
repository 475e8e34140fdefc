#!/usr/bin/env bash
# Runs every suite (GoogleTest, node's test runner, browser tests) and ends with
# one line "N passed, N failed" over all of them. Exits non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")/.."
B=${QV_BUILD:-build}
logs=$B/test-logs
mkdir -p "$logs"
passed=0; failed=0; broken=()

count() {  # suite-name log-file kind
  local name=$1 log=$2 kind=$3 p=0 f=0
  if [ "$kind" = gtest ]; then
    p=$(grep -E '^\[  PASSED  \] [0-9]+ test' "$log" | tail -1 | grep -oE '[0-9]+' | head -1)
    # The brief output has no failure summary: count the failed tests by name.
    f=$(grep -E '^\[  FAILED  \] [A-Za-z_0-9/]+\.[A-Za-z_0-9/]+' "$log" | awk '{print $4}' | sort -u | wc -l)
  else
    p=$(grep -E '^ℹ pass [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+')
    f=$(grep -E '^ℹ fail [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+')
  fi
  p=${p:-0}; f=${f:-0}
  passed=$((passed + p)); failed=$((failed + f))
  echo "== $name: $p passed, $f failed"
}

run_suite() {  # name kind command...
  local name=$1 kind=$2; shift 2
  local log="$logs/$name.log"
  echo "== $name"
  "$@" > >(tee "$log") 2>&1
  local rc=$?
  count "$name" "$log" "$kind"
  if [ $rc -ne 0 ]; then broken+=("$name (exit $rc)"); fi
}

node_files() { find "$@" -type f \( -name '*.test.mjs' -o -name '*.test.cjs' -o -name '*.test.js' \) 2>/dev/null | sort; }

# The Windows host under Wine. Its tools (scripts/setup-windows.sh), its
# cross-build and a throwaway Wine prefix are made in the background, at low
# priority, while the other suites run; its tests (the host test files, run
# against tovelisk.exe) come last, when the loopback port is free.
windows_prefixe=$(mktemp -d "${TMPDIR:-/tmp}/qv-wine-XXXXXX")
windows_preparer() {
  bash scripts/setup-windows.sh && make --no-print-directory windows-only BUILD="$B" &&
    WINEPREFIX=$windows_prefixe WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' DISPLAY='' \
      /usr/lib/wine/wine64 wineboot -i && WINEPREFIX=$windows_prefixe /usr/lib/wine/wineserver -w
}
(renice -n 10 "$BASHPID" >/dev/null; windows_preparer) >"$logs/windows-build.log" 2>&1 &
windows_pid=$!
windows_tests() {
  echo "== windows build"
  if wait "$windows_pid"; then
    mapfile -t hote < <(node_files tests/host)
    WINEPREFIX=$windows_prefixe QV_HOTE_WINDOWS=$B/windows/bin/tovelisk.exe \
      run_suite windows node node --test --test-concurrency=1 --test-timeout=900000 --test-reporter=spec "${hote[@]}"
    WINEPREFIX=$windows_prefixe /usr/lib/wine/wineserver -k 2>/dev/null
  else
    echo "windows set-up or build failed: $logs/windows-build.log"; broken+=("windows build")
  fi
  rm -rf "$windows_prefixe"
}

run_suite engine gtest "$B/bin/engine_tests" --gtest_brief=1

mapfile -t unit < <(node_files tests/unit)
[ ${#unit[@]} -gt 0 ] && run_suite unit node node --test --test-reporter=spec "${unit[@]}"

# The service server on both of its stores: a throwaway PostgreSQL cluster is
# started for the suite and stopped after it (the tests make one database each).
mapfile -t serveur < <(node_files tests/server)
if [ ${#serveur[@]} -gt 0 ]; then
  pgdir=$(mktemp -d "${TMPDIR:-/tmp}/qv-pg-XXXXXX")
  if TOVELISK_TEST_PG=$(bash scripts/pg-temp.sh start "$pgdir"); then
    export TOVELISK_TEST_PG
    run_suite server node node --test --test-concurrency=1 --test-timeout=600000 --test-reporter=spec "${serveur[@]}"
    unset TOVELISK_TEST_PG
  else
    broken+=("server (PostgreSQL did not start)")
  fi
  bash scripts/pg-temp.sh stop "$pgdir"
fi

# Browser and host tests share the fixed loopback port: one file at a time.
# A test that hangs (a browser that stops answering) fails after 15 minutes
# instead of holding up the rest. The limit also bounds each file as a whole:
# the longest, the translation harvest, takes about 5 minutes.
mapfile -t browser < <(node_files tests/host tests/browser)
[ ${#browser[@]} -gt 0 ] && run_suite browser node node --test --test-concurrency=1 --test-timeout=900000 --test-reporter=spec "${browser[@]}"

windows_tests

if [ ${#broken[@]} -gt 0 ]; then
  echo "suites that failed: ${broken[*]}"
  [ "$failed" -eq 0 ] && failed=1
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
