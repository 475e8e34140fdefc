#!/usr/bin/env bash
# Runs every suite (GoogleTest, the same under the sanitizers, node's test
# runner, browser and host tests) and ends with one line "N passed, N failed"
# over all of them. Exits non-zero on any failure.
#
# The suites run one after the other, but for two things that make the whole
# fit a two-core machine: the sanitized engine suite is built and run in the
# background at the lowest priority, in the time the other suites leave the
# processors idle (the browser tests wait on the browser much of the time),
# and counted at the end; the browser and host test files run QV_TEST_JOBS at
# a time (2 by default), each on a port of its own.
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
    # One summary per run of node's test runner: a suite of several runs adds them.
    p=$(grep -E '^ℹ pass [0-9]+' "$log" | awk '{s += $3} END {print s + 0}')
    f=$(grep -E '^ℹ fail [0-9]+' "$log" | awk '{s += $3} END {print s + 0}')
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

# Work run in the background (a command or a function of this script):
# start_bg starts it, its output going to its log only; wait_bg waits for it
# and returns its exit code; finish_bg, for a suite, waits for it, then shows
# and counts it. The caller sets its priority (nice, or renice inside).
declare -A bg_pid
start_bg() {  # name command...
  local name=$1; shift
  echo "== $name: started in the background"
  "$@" >"$logs/$name.log" 2>&1 &
  bg_pid[$name]=$!
}
wait_bg() {  # name
  wait "${bg_pid[$1]}"
}
finish_bg() {  # name kind
  local name=$1 kind=$2
  echo "== $name"
  wait_bg "$name"
  local rc=$?
  cat "$logs/$name.log"
  count "$name" "$logs/$name.log" "$kind"
  if [ $rc -ne 0 ]; then broken+=("$name (exit $rc)"); fi
}

# Test files of node's runner, `workers` at a time, the longest first, each
# worker on a port of its own: TOVELISK_PORT (47321 when unset) for the first,
# the ports after it for the others. A file's output is shown whole when it
# ends. Extra environment for the files may precede the call.
run_files() {  # name workers files...
  local name=$1 workers=$2; shift 2
  local dir=$logs/$name log=$logs/$name.log
  rm -rf "$dir"; mkdir -p "$dir"; : >"$log"
  [ "$workers" -gt $# ] && workers=$#
  echo "== $name ($workers files at a time)"
  longest_first "$@" >"$dir/queue"
  local base=${TOVELISK_PORT:-47321} w pids=()
  for ((w = 0; w < workers; w++)); do file_worker "$dir" $((base + w)) "$log" & pids+=($!); done
  wait "${pids[@]}"
  count "$name" "$log" node
  local f
  while read -r f; do broken+=("$name: $f"); done < <(cat "$dir"/broken 2>/dev/null)
  # Durations kept for the order of the next run, the newest of each file.
  cat "$B/test-durations" "$dir/durations" 2>/dev/null |
    awk '{ d[$2] = $1 } END { for (f in d) print d[f], f }' | sort -k2 >"$dir/durations.all"
  mv "$dir/durations.all" "$B/test-durations"
}

file_worker() {  # dir port log
  local dir=$1 port=$2 log=$3 f
  while f=$( (flock 8; f=$(head -1 "$dir/queue"); [ -n "$f" ] && sed -i 1d "$dir/queue" && echo "$f") 8>"$dir/queue.lock"); do
    local out=$dir/${f//\//_}.log debut=$SECONDS
    TOVELISK_PORT=$port node --test --test-concurrency=1 --test-timeout=900000 --test-reporter=spec "$f" >"$out" 2>&1
    local rc=$? duree=$((SECONDS - debut))
    (
      flock 9
      { echo "-- $f ($duree s, port $port)"; cat "$out"; } | tee -a "$log"
      echo "$duree $f" >>"$dir/durations"
      [ $rc -ne 0 ] && echo "$f (exit $rc)" >>"$dir/broken"
    ) 9>"$dir/output.lock"
  done
}

# The files in the order to start them: by their durations in the last run,
# longest first, files without one first of all;
# without any figure (a fresh clone), the files known to be long first.
LONG_FILES=(tests/browser/harvest.test.mjs tests/browser/dessins.test.mjs tests/browser/compte.test.mjs)
longest_first() {
  local f
  if [ -s "$B/test-durations" ]; then
    for f in "$@"; do
      awk -v f="$f" '$2 == f { d = $1 } END { print (d == "" ? 999999 : d), f }' "$B/test-durations"
    done | sort -s -k1,1nr | awk '{print $2}'
  else
    for f in "${LONG_FILES[@]}"; do printf '%s\n' "$@" | grep -qxF "$f" && echo "$f"; done
    for f in "$@"; do printf '%s\n' "${LONG_FILES[@]}" | grep -qxF "$f" || echo "$f"; done
  fi
}

node_files() { find "$@" -type f \( -name '*.test.mjs' -o -name '*.test.cjs' -o -name '*.test.js' \) 2>/dev/null | sort; }

# The sanitized engine suite (scripts/sanitize.sh) builds its own tree: started
# first, so that it has the most time to use, at the lowest priority.
start_bg sanitize nice -n 19 bash scripts/sanitize.sh

# The Windows host under Wine. Its tools (scripts/setup-windows.sh), its
# cross-build and a throwaway Wine prefix are made in the background, at low
# priority (above the sanitized suite's, which is needed only at the end),
# while the other suites run; its tests (the host test files, run against
# tovelisk.exe) come after the browser tests, one file at a time.
windows_prefixe=$(mktemp -d "${TMPDIR:-/tmp}/qv-wine-XXXXXX")
windows_preparer() {
  renice -n 10 "$BASHPID" >/dev/null
  bash scripts/setup-windows.sh && make --no-print-directory windows-only BUILD="$B" &&
    WINEPREFIX=$windows_prefixe WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' DISPLAY='' \
      /usr/lib/wine/wine64 wineboot -i && WINEPREFIX=$windows_prefixe /usr/lib/wine/wineserver -w
}
start_bg windows-build windows_preparer
windows_tests() {
  echo "== windows build"
  if wait_bg windows-build; then
    mapfile -t hote < <(node_files tests/host)
    WINEPREFIX=$windows_prefixe QV_HOTE_WINDOWS=$B/windows/bin/tovelisk.exe \
      run_files windows 1 "${hote[@]}"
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

# Browser and host tests. A test that hangs (a browser that stops answering)
# fails after 15 minutes instead of holding up the rest. The limit also bounds
# each file as a whole: the longest, the translation harvest, takes about 5
# minutes on two cores.
mapfile -t browser < <(node_files tests/host tests/browser)
[ ${#browser[@]} -gt 0 ] && run_files browser "${QV_TEST_JOBS:-2}" "${browser[@]}"

windows_tests

finish_bg sanitize gtest

if [ ${#broken[@]} -gt 0 ]; then
  echo "suites that failed: ${broken[*]}"
  [ "$failed" -eq 0 ] && failed=1
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
